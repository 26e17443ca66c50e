/*
 * Checks the envelope's timing and levels at 48 kHz, first in the shared template and then in
 * voices started from it. Settings are edited, committed and turned into stage ends and curve
 * points by Update; ProcessVoice starts a voice, NextValue reads it and moves it on, and
 * ReleaseVoice sends it to the release. Expected times are in samples, so a stage of 0.01 s is
 * 480. The later tests cover allocation, drawn attack curves and modulation that gives a voice a
 * curve of its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../../params/FakeModulation.h"
#include "AllocationCounter.h"
#include "params/sets/NADSRParameters.h"
#include "signal/adsr/NADSR.h"
#include "signal/generator/NSignalGenerator.h"

namespace {

using S = NADSRSettings;

struct SettableAdsr : NADSR {
  SettableAdsr() {
    SampleRate = 48000;
    Update();
  }
  // CommitEdited takes over all edited settings, so values written through Settings.Edited before
  // this call become active with it. Update must come last, since it builds from the committed
  // values.
  void Set(int32_t setting, double value) {
    Settings.Edited(setting) = value;
    Settings.CommitEdited();
    Update();
  }
};

} // namespace

TEST(ADSR, DefaultStagesAndPointsAt48kHz) {
  SettableAdsr adsr;
  const NADSRVoice& t = adsr.Template;
  // The stage ends add up: attack 480, hold 0, decay 480, sustain 2400 and release 2400 samples
  // give 480, 480, 960, 3360 and 5760.
  EXPECT_EQ(t.DelayEnd, 0);
  EXPECT_NEAR(t.AttackEnd, 480, 1e-9);
  EXPECT_NEAR(t.HoldEnd, 480, 1e-9);
  EXPECT_NEAR(t.DecayEnd, 960, 1e-9);
  EXPECT_NEAR(t.ReleaseStart, 3360, 1e-9);
  EXPECT_NEAR(t.ReleaseEnd, 5760, 1e-9);
  const double points[][2] = {{0, 0}, {480, 1}, {960, 0.5}, {3360 - 1e-10, 0.5}, {5760, 0}};
  ASSERT_EQ(adsr.Envelope.PointCount(), 5);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(adsr.Envelope.Point(i).X, points[i][0], 1e-9) << i;
    EXPECT_EQ(adsr.Envelope.Point(i).Y, points[i][1]) << i;
  }
}

TEST(ADSR, TempoSyncLaddersAt120Bpm) {
  // A beat lasts 0.5 s at 120 bpm, and a time rounds up to the next step of its mode's ladder. In
  // mode 1 the steps double, so 0.25 stays, 0.26 becomes 0.5 and 1.1 becomes 2. Mode 3 has steps
  // of two thirds of those (1/3, 1/6) and mode 5 one and a half times (0.375). Zero and negative
  // times give 0, and mode 0 changes nothing.
  const struct {
    int32_t mode;
    double in, out;
  } cases[] = {{1, 0.3, 0.5},     {1, 0.25, 0.25},   {1, 0.26, 0.5}, {1, 1.1, 2}, {5, 0.3, 0.375},
               {3, 0.3, 1.0 / 3}, {3, 0.1, 1.0 / 6}, {1, 0, 0},      {7, -1, 0},  {0, 0.3, 0.3}};
  NADSR adsr;
  for (const auto& c : cases) {
    adsr.ADSRTempoSync = c.mode;
    EXPECT_NEAR(adsr.SnapTime(c.in), c.out, 1e-12) << c.mode << " " << c.in;
  }
}

TEST(ADSR, HoldDecayEndAndAnchorRules) {
  SettableAdsr adsr;
  adsr.Settings.Edited(S::kAttack) = 10;
  adsr.Set(S::kHold, 0.0001);
  // The hold is at least a thousandth of the attack: 10 s are 480000 samples, so the 4.8 samples
  // asked for become 480.
  EXPECT_NEAR(adsr.Template.HoldEnd - adsr.Template.AttackEnd, 0.001 * 480000, 1e-6);
  SettableAdsr flat;
  flat.Set(S::kSustain, 1);
  // With the sustain at the peak the decay has nowhere to fall, which leaves 4 points instead of
  // 5.
  EXPECT_EQ(flat.Envelope.PointCount(), 4); // no decay-end point
  SettableAdsr zero;
  zero.Set(S::kSustain, 0);
  // A sustain of 0 adds a point at the release start with level 0.5, so that the release has a
  // height to scale from.
  ASSERT_EQ(zero.Envelope.PointCount(), 6);
  EXPECT_EQ(zero.Envelope.Point(4).Y, 0.5); // the release anchor
  EXPECT_NEAR(zero.Envelope.Point(4).X, zero.Template.ReleaseStart, 1e-9);
}

TEST(ADSR, ReleaseReplaysFromTheVoicesLevel) {
  SettableAdsr adsr;
  adsr.Set(S::kSustain, 0);
  NADSRVoice voice;
  adsr.ProcessVoice(voice, 0);
  // The attack is straight: 0.7 at 0.7 of 480 samples.
  adsr.NextValue(voice, 336);
  // NextValue returns the level at the current time and moves on afterwards, so a step of 0 reads
  // the level without changing the time.
  EXPECT_NEAR(adsr.NextValue(voice, 0), 0.7, 1e-9);
  adsr.ImmediateRelease = true;
  adsr.ReleaseVoice(voice, 0, true);
  EXPECT_NEAR(adsr.NextValue(voice, 1), 0.7, 1e-9); // the switch block keeps the level
  EXPECT_TRUE(voice.Released);
  // The anchor stands at 0.5, so starting from 0.7 takes a scale of 0.7 / 0.5 = 1.4.
  EXPECT_NEAR(voice.ReleaseScale, 1.4, 1e-9);
}

TEST(ADSR, ReleaseInTheAttackWithAndWithoutImmediateRelease) {
  for (bool immediate : {true, false}) {
    SettableAdsr adsr;
    adsr.ImmediateRelease = immediate;
    NADSRVoice voice;
    adsr.ProcessVoice(voice, 0);
    adsr.NextValue(voice, 100);
    adsr.ReleaseVoice(voice, 10, true);
    // Without immediate release the voice first finishes attack and decay: from sample 100 to 960
    // is 860, plus the offset of 10, gives 870.
    const double expected = immediate ? 10 : 10 + (960 - 100);
    EXPECT_NEAR(voice.ReleaseCountdown, expected, 1e-9) << immediate;
  }
}

TEST(ADSR, RetriggerAndOffsetStarts) {
  SettableAdsr adsr;
  NADSRVoice voice;
  // An offset start sets the time to -64. The read at that point gives 0, and 256 samples later
  // the time is 192.
  adsr.ProcessVoice(voice, 64);
  EXPECT_EQ(adsr.NextValue(voice, 256), 0);
  EXPECT_EQ(voice.Time, 192);
  adsr.NextValue(voice, 480); // into the decay
  const double level = adsr.NextValue(voice, 0);
  adsr.ProcessVoice(voice, 0);
  // A retrigger goes on from the current level: it enters the straight attack at the time where
  // that level is reached, so the output doesn't jump.
  EXPECT_NEAR(voice.Time, level * 480, 1e-9);
  SettableAdsr delayed;
  delayed.Set(S::kDelay, 1.0 / 48000);
  NADSRVoice second;
  delayed.ProcessVoice(second, 0);
  delayed.NextValue(second, 700);
  delayed.ProcessVoice(second, 5);
  // With a delay stage, even of one sample, the retrigger starts from the beginning at minus the
  // offset.
  EXPECT_EQ(second.Time, -5);
}

TEST(ADSR, TremoloRatesFadeAndRateZero) {
  SettableAdsr adsr;
  adsr.Settings.Edited(S::kTremolo) = 0.5;
  adsr.Settings.CommitEdited();
  adsr.TremoloSync = 16;
  adsr.Update();
  // The increment is in cycles per sample. A quarter note at 120 bpm is 0.5 s, or 2 Hz, and its
  // triplet (16) runs at 3 Hz.
  EXPECT_NEAR(adsr.Template.TremoloIncrement * 48000, 3, 1e-12);
  adsr.TremoloSync = 15;
  adsr.Update();
  EXPECT_NEAR(adsr.Template.TremoloIncrement * 48000, 2, 1e-12);
  adsr.TremoloRandomPhase = true;
  adsr.Update();
  // A random phase could start the tremolo away from zero, so it fades in over 0.02 s, which is
  // 960 samples.
  EXPECT_NEAR(adsr.Template.FadeInRate, 1 / (0.02 * 48000), 1e-15);
  NADSR unset; // no sample rate yet: stages collapse, nothing divides by 0
  unset.Settings.Edited(S::kTremolo) = 0.5;
  unset.Settings.CommitEdited();
  unset.Update();
  EXPECT_EQ(unset.Template.AttackEnd, 0);
  EXPECT_EQ(unset.Template.ReleaseEnd, 1);
  EXPECT_EQ(unset.Template.TremoloIncrement, 0);
}

TEST(ADSR, VoicePathAllocatesNothing) {
  SettableAdsr adsr;
  adsr.Settings.Edited(S::kTremolo) = 0.3;
  adsr.Settings.CommitEdited();
  adsr.ADSRTempoSync = 1;
  adsr.TremoloInReleaseStage = true;
  adsr.Update();
  NADSRVoice voice;
  adsr.ProcessVoice(voice, 0); // the voice's curve takes its room once
  adsr.SetTempo(adsr.Template, 90);
  const int64_t count = allocationtest::AllocationsDuring([&] {
    for (int32_t block = 0; block < 1000; ++block) {
      if (block % 50 == 0) adsr.ProcessVoice(voice, block % 7);
      if (block % 50 == 30) adsr.ReleaseVoice(voice, 3, true);
      // The tempo cycles through 100, 120 and 140, so the synced template has to be rebuilt block
      // after block within the counted part.
      adsr.SetTempo(adsr.Template, 100 + block % 3 * 20);
      const double v = adsr.NextValue(voice, 256);
      ASSERT_TRUE(std::isfinite(v));
    }
  });
  EXPECT_EQ(count, 0);
}

TEST(ADSR, CustomShapeRetriggerFindsTheAttackTimeOfTheLevel) {
  SettableAdsr adsr;
  adsr.CustomShape = true;
  adsr.EnvelopeAttack.Reset(0, 1); // a straight rise, 0 to 1 over the attack
  adsr.Update();
  const double attackEnd = adsr.Template.AttackEnd;
  NADSRVoice voice;
  adsr.ProcessVoice(voice, 0);
  adsr.NextValue(voice, attackEnd + 100); // on the plateau
  adsr.ReleaseVoice(voice, 0, true);
  adsr.NextValue(voice, 1);
  // Goes 30 percent into the release to reach a level between the end values, which the retrigger
  // must then find on the attack curve.
  adsr.NextValue(voice, 0.3 * (voice.ReleaseEnd - voice.ReleaseStart));
  const double level = adsr.NextValue(voice, 0);
  ASSERT_GT(level, 0.1);
  ASSERT_LT(level, 0.9);
  adsr.ProcessVoice(voice, 0);
  // The straight rise makes the expected time simply level times attack length; the tolerance
  // covers the search by halving.
  EXPECT_NEAR(voice.Time, level * attackEnd, 1e-6 * attackEnd); // 40 halvings
  EXPECT_NEAR(adsr.NextValue(voice, 0), level, 1e-6);

  // Falling: a retrigger starts the attack again. Two drawn builds in a row
  // once left the template on the first curve.
  adsr.EnvelopeAttack.Reset(1, 0.5);
  adsr.Update();
  adsr.NextValue(voice, 2 * attackEnd);
  adsr.ProcessVoice(voice, 0);
  EXPECT_EQ(voice.Time, 0);
}

TEST(ADSR, PerVoiceModulationBuildsTheVoicesOwnCurve) {
  SettableAdsr adsr;
  NADSRParameters owner;
  owner.Declare(adsr.Settings);
  auto modulation = std::make_unique<SourceModulation>();
  // The reference is taken before the move; the object lives on in the parameter that now owns it.
  SourceModulation& attack = *modulation;
  attack.SetAmount(0.25);
  owner.attack.SetModulation(std::move(modulation));
  adsr.OwnerParameters = &owner;

  NADSRVoice plain;
  adsr.ProcessVoice(plain, 0, nullptr); // no source: the template
  EXPECT_EQ(plain.AttackEnd, adsr.Template.AttackEnd);
  EXPECT_FALSE(plain.VoiceTremolo);

  NADSRVoice voice;
  adsr.ProcessVoice(voice, 0, &attack.context);
  // The modulation is added to the normalised position, and the sum is then converted to seconds.
  // Adding 0.25 to the seconds themselves would give another length.
  const double position = owner.attack.GetAppliedNormalized() + 0.25;
  const double seconds = owner.attack.Value().Denormalize(position);
  EXPECT_NEAR(voice.AttackEnd, seconds * 48000, 1e-6);
  EXPECT_NEAR(voice.VoiceSettings[S::kSustain], 0.5, 1e-12); // unmodulated: the setting
  EXPECT_TRUE(voice.VoiceTremolo);
  EXPECT_NEAR(adsr.Template.AttackEnd, 480, 1e-9); // the template stays
  adsr.NextValue(voice, voice.AttackEnd / 2);
  EXPECT_NEAR(adsr.NextValue(voice, 0), 0.5, 1e-9);

  // Only a modulated release time or shape rebuilds the curve at the release.
  const double releaseEnd = voice.ReleaseEnd;
  // The source modulates the attack, not the release, so the voice's release end must stay.
  adsr.ReleaseVoice(voice, 0, true, &attack.context);
  EXPECT_EQ(voice.ReleaseEnd, releaseEnd);
  auto releaseModulation = std::make_unique<SourceModulation>();
  releaseModulation->SetAmount(0.5);
  NModulationContext& source = releaseModulation->context;
  owner.release.SetModulation(std::move(releaseModulation));
  NADSRVoice released;
  adsr.ProcessVoice(released, 0, &source);
  adsr.NextValue(released, 100);
  const double before = released.ReleaseEnd - released.ReleaseStart;
  owner.release.GetModulation()->Enabled = false;
  EXPECT_EQ(owner.release.GetActiveModulation(), nullptr);
  owner.release.GetModulation()->Enabled = true;
  // The amount rises from 0.5 to 0.75 between start and release. A longer release afterwards shows
  // that the curve was built again with the newer amount.
  static_cast<SourceModulation*>(owner.release.GetModulation())->SetAmount(0.75);
  adsr.ReleaseVoice(released, 0, true, &source);
  EXPECT_GT(released.ReleaseEnd - released.ReleaseStart, before);
}
