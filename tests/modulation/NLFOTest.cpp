/*
 * Checks a modulator through its life: the parameters it declares, what switching it on does to
 * its link targets, how its links are stored, and when its detector exists. Most tests build an
 * LFOPlugin, which creates and registers the modulators, then reach a parameter by its full name
 * or through Mod(i). LoadLinks fills a modulator's link list by parameter name, where T1 is
 * Target(0), T2 is Target(1) and so on. Kept target values, pending flags and the detector live on
 * between steps, so the order of calls inside a test matters.
 */
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "LFOTestSupport.h"
#include "TestText.h"
#include "multiparams/NLinkRangeParameter.h"
#include "multiparams/NParameterLink.h"

using namespace lfotest;

namespace {

// The bit is NParameterBase::kPublic under a local name. The envelope set declares it on its
// parameters, and the registry clears it again when they are registered.
constexpr uint8_t kHiddenFlag = NParameterBase::kPublic;

// The tables call a parameter immediate when its kDiscrete bit is set; the other flags are masked
// out.
bool Immediate(const NParameterBase& parameter) {
  return (parameter.GetFlags(0) & NParameterBase::kDiscrete) != 0;
}

// The cast is not checked at run time, so the name looked up must belong to a parameter declared
// as a double.
NParameterDouble& AsDouble(NParameterBase* parameter) {
  EXPECT_NE(parameter, nullptr);
  return *static_cast<NParameterDouble*>(parameter);
}

} // namespace

// A count of 0 is tested beside 2 because creation still counts as done with no modulators, while
// the modulator list exists only when there is at least one.
TEST(LFOCreation, ThePluginMakesItsModulatorsAndTheirMIDIParts) {
  for (int32_t count : {0, 2}) {
    LFOPlugin plugin(count);
    SCOPED_TRACE(count);
    ASSERT_EQ(static_cast<int32_t>(plugin.GetModulators().size()), count);
    EXPECT_EQ(plugin.children.Count(), count);
    EXPECT_TRUE(plugin.ModulatorsCreated());
    EXPECT_FALSE(plugin.IsModulationActive());
    EXPECT_EQ(plugin.GetModulatorList() != nullptr, count > 0);
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_EQ(plugin.Mod(i).index, i);
      // The plug-in's children are the modulators' MIDI processors, in the same order as the
      // modulators themselves.
      EXPECT_EQ(plugin.children[i], &plugin.Mod(i).GetMIDIProcessor());
      EXPECT_EQ(plugin.Mod(i).versionTag, 0);
      EXPECT_EQ(plugin.Mod(i).shapeGroup.versionTag, 5);
    }
  }
  // Names count from 1 while indexes count from 0, so two modulators end at "Mod 2" and "Mod 3" is
  // not found.
  LFOPlugin plugin(2);
  EXPECT_NE(plugin.Find("Modulators - Mod 1 - Enabled"), nullptr);
  EXPECT_NE(plugin.Find("Modulators - Mod 2 - Frequency"), nullptr);
  EXPECT_EQ(plugin.Find("Modulators - Mod 3 - Enabled"), nullptr);
}

TEST(LFOCreation, ModulatorsFromTheHighIdIndexOnTakeTheLateTag) {
  // The third argument is the first index that takes the late tag. With 1, modulator 0 keeps its
  // tags of 0 and 5, and modulator 1 gets 90000 for both.
  LFOPlugin plugin(2, true, 1);
  EXPECT_EQ(plugin.Mod(0).versionTag, 0);
  EXPECT_EQ(plugin.Mod(0).shapeGroup.versionTag, 5);
  EXPECT_EQ(plugin.Mod(1).versionTag, 90000);
  EXPECT_EQ(plugin.Mod(1).shapeGroup.versionTag, 90000);
  EXPECT_EQ(plugin.Find("Modulators - Mod 2 - Frequency")->GetHostOrder(), 90000);
  // Frequency moves from 0 on the first modulator to 90000 here, but Delay has a mark of its own,
  // 100300, which is the same on both modulators.
  EXPECT_EQ(plugin.Find("Modulators - Mod 2 - Follower - Delay")->GetHostOrder(), 100300);
}

TEST(LFOParameters, EveryDeclarationWithAndWithoutAudioInputs) {
  // Ranges and defaults are in the parameter's own units. analysesAudio marks the rows that must
  // be absent from a plug-in without audio inputs, and an empty shortName means none was declared.
  struct Row {
    const char* name;
    double min, max, defaultValue;
    const char* shortName;
    bool immediate;
    bool analysesAudio;
  };
  // The frequencies of the Pitch group are base-10 logarithms: 1.30103 is 20 Hz, 1.69897 is 50 Hz,
  // 3 is 1000 Hz and 4.30103 is 20000 Hz. The follower's bandpass limits are plain Hz. The Q
  // default is one over the square root of two.
  const Row rows[] = {
      {"Modulators - Mod 1 - Frequency", 0.001, 100, 1, "", false, false},
      {"Modulators - Mod 1 - Follower - LFO modulation", 0, 1, 0, "", false, true},
      {"Modulators - Mod 1 - Follower - Level min", -120, 0, -50, "", false, true},
      {"Modulators - Mod 1 - Follower - Level max", -120, 0, 0, "", false, true},
      {"Modulators - Mod 1 - Follower - Attack", 0, 1, 0.01, "", false, true},
      {"Modulators - Mod 1 - Follower - Release", 0, 10, 0.1, "", false, true},
      {"Modulators - Mod 1 - Follower - Hold", 0, 10, 0, "", false, true},
      {"Modulators - Mod 1 - Follower - RMS length", 0, 1, 0.01, "", false, true},
      {"Modulators - Mod 1 - Follower - Delay", 0, 10, 0, "", true, true},
      {"Modulators - Mod 1 - Follower - Phase", 0, 1, 0.75, "", false, true},
      {"Modulators - Mod 1 - Follower - Interval size", 0, 2, 0.5, "", false, true},
      {"Modulators - Mod 1 - Follower - Threshold", 0, 1, 0.025, "", false, true},
      {"Modulators - Mod 1 - Follower - Bandpass min", 20, 20000, 20, "Min", false, true},
      {"Modulators - Mod 1 - Follower - Bandpass max", 20, 20000, 20000, "Max", false, true},
      {"Modulators - Mod 1 - Follower - Bandpass Q", 0.05, 10, 0.7071067811865476, "Q", false,
       true},
      {"Modulators - Mod 1 - Pitch modulation", 0, 1, 0, "", false, true},
      {"Modulators - Mod 1 - Transient modulation", 0, 1, 0, "", false, true},
      {"Modulators - Mod 1 - Envelope - LFO modulation", 0, 1, 0, "", false, false},
      {"Modulators - Mod 1 - Envelope - Threshold on", -80, 0, -40, "", false, true},
      {"Modulators - Mod 1 - Envelope - Threshold off", -80, 0, -60, "", false, true},
      {"Modulators - Mod 1 - Envelope - Detector Attack", 0, 1, 0.01, "Attack", false, true},
      {"Modulators - Mod 1 - Envelope - Detector Release", 0, 10, 0.01, "Release", false, true},
      {"Modulators - Mod 1 - Envelope - Detector Hold", 0, 10, 0.02, "", false, true},
      {"Modulators - Mod 1 - Envelope - RMS length", 0, 1, 0.02, "", false, true},
      {"Modulators - Mod 1 - Envelope - Bandpass Q", 0.05, 10, 0.7071067811865476, "Q", false,
       true},
      {"Modulators - Mod 1 - Envelope - Phase", 0, 1, 0.75, "", false, false},
      {"Modulators - Mod 1 - Envelope - Interval size", 0, 2, 0.5, "", false, false},
      {"Modulators - Mod 1 - Randomizer - Speed", -10, 10, 0, "", false, false},
      {"Modulators - Mod 1 - Randomizer - Smoothness", 0, 1, 1, "", false, false},
      {"Modulators - Mod 1 - Randomizer - Interval size", 0, 2, 0.5, "", false, false},
      {"Modulators - Mod 1 - Pitch - Shift cents", -100, 100, 0, "", false, true},
      {"Modulators - Mod 1 - Pitch - Min frequency", 1.3010299956639813, 4.301029995663981,
       1.3010299956639813, "", false, true},
      {"Modulators - Mod 1 - Pitch - Min recognized frequency", 1.3010299956639813,
       4.301029995663981, 1.6989700043360187, "Min recognized", false, true},
      {"Modulators - Mod 1 - Pitch - Max recognized frequency", 1.3010299956639813,
       4.301029995663981, 3, "Max recognized", false, true},
      {"Modulators - Mod 1 - Pitch - Stabilization", 0, 1, 0.01, "", false, true},
      {"Modulators - Mod 1 - Pitch - Speed", 0, 1, 0.75, "", false, true},
      {"Modulators - Mod 1 - Pitch - Threshold", 0, 1, 0.1, "", false, true},
      {"Modulators - Mod 1 - Pitch - Detection accuracy", 0, 1, 0.8, "", false, true},
      {"Modulators - Mod 1 - Pitch - Auto-tune depth", 0, 1, 0.5, "", false, true},
  };
  for (bool inputs : {true, false}) {
    LFOPlugin plugin(1, inputs);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (inputs ? " with inputs" : " without inputs"));
      NParameterBase* found = plugin.Find(row.name);
      // Without inputs an audio row passes by being absent, and the loop moves on before the null
      // pointer reaches the cast.
      if (!inputs && row.analysesAudio) {
        EXPECT_EQ(found, nullptr);
        continue;
      }
      NParameterDouble& parameter = AsDouble(found);
      EXPECT_DOUBLE_EQ(parameter.Value().GetMin(), row.min);
      EXPECT_DOUBLE_EQ(parameter.Value().GetMax(), row.max);
      EXPECT_DOUBLE_EQ(parameter.Value().GetDefault(), row.defaultValue);
      EXPECT_DOUBLE_EQ(parameter.Value().GetValue(), row.defaultValue);
      EXPECT_EQ(Printable(parameter.GetShortName()), row.shortName);
      EXPECT_EQ(Immediate(parameter), row.immediate);
    }
    NLFO& modulator = plugin.Mod(0);
    // The default trigger source depends on the inputs: 1 when there is audio to listen to, 0 when
    // there is none.
    EXPECT_EQ(modulator.envelope.triggerSource, inputs ? 1 : 0);
    EXPECT_EQ(modulator.Mode, kLFONormal);
    EXPECT_DOUBLE_EQ(modulator.phase, 1.0);
    EXPECT_EQ(modulator.envelope.ActionOn, 0);
    EXPECT_EQ(modulator.envelope.ActionOff, 4);
    EXPECT_EQ(modulator.envelope.MIDINoteMax, 127);
    EXPECT_EQ(modulator.follower.FollowerMode, 2);
    EXPECT_EQ(modulator.shape.Assignable, 0);
  }
  LFOPlugin plugin(1);
  NLFO& modulator = plugin.Mod(0);
  for (NBoolParameter* parameter : {&modulator.Enabled, &modulator.SideChain,
                                    &modulator.MIDIResetParameter, &modulator.envelope.Trigger}) {
    EXPECT_FALSE(parameter->GetState());
    EXPECT_TRUE(Immediate(*parameter));
  }
  EXPECT_EQ(modulator.MIDIResetParameter.GetFlags(0) & kHiddenFlag, 0);
  // The origin is where zero lies in the range. Speed runs from -10 to 10, so zero is at 10/20 =
  // 0.5; Level max runs from -120 to 0, so zero is at the top, 1.0.
  EXPECT_DOUBLE_EQ(modulator.randomizer.Speed.Value().GetNormalizedOrigin(), 0.5);
  EXPECT_DOUBLE_EQ(modulator.follower.LevelMax.Value().GetNormalizedOrigin(), 1.0);
  // The LFO frequency sits on a quartic position curve.
  EXPECT_NEAR(modulator.Frequency.Value().Denormalize(0.5), 0.001 + (100 - 0.001) * 0.0625, 1e-9);
  // The parameter stores the exponent and shows the size: 12 reads as 2^12 = 4096, and the limits
  // 8 and 14 stand for 256 and 16384.
  NPowerOfTwoParameter& fft = modulator.pitch.FFTSize;
  EXPECT_EQ(fft.GetValue().GetMin(), 8);
  EXPECT_EQ(fft.GetValue().GetMax(), 14);
  EXPECT_EQ(fft.GetValue().GetValue(), 12);
  EXPECT_EQ(Printable(fft.GetValueText()), "4096");
  EXPECT_TRUE(Immediate(fft));
  // A normalized value above 1 is clamped to the top of the range, here the exponent 14.
  fft.SetNormalized(2.0);
  EXPECT_EQ(fft.GetValue().GetValue(), 14);
  NParameterList& mode = modulator.pitch.PitchDetectionMode;
  EXPECT_EQ(Printable(mode.GetShortName()), "PitchDetectionMode");
  EXPECT_EQ(mode.GetValue().GetItemCount(), 3);
  EXPECT_EQ(mode.GetHostOrder(), 160500);
  EXPECT_EQ(modulator.pitch.ShiftOctaves.GetValue().GetMin(), -10);
  EXPECT_EQ(modulator.pitch.ShiftSemitones.GetValue().GetMax(), 24);
}

// The mark is the parameter's host order. It does not follow the order of the rows and need not be
// unique: the MIDI reset and the side-chain both carry 120000.
TEST(LFORegistry, GroupsAndMarksPerMode) {
  struct Row {
    const char* name;
    int32_t mark;
  };
  const Row rows[] = {
      {"Modulators - Mod 1 - Enabled", 0},
      {"Modulators - Mod 1 - Frequency", 0},
      {"Modulators - Mod 1 - Synchronization", 110000},
      {"Modulators - Mod 1 - Length", 75},
      {"Modulators - Mod 1 - Count", 100200},
      {"Modulators - Mod 1 - MIDI reset parameter", 120000},
      {"Modulators - Mod 1 - Side-chain", 120000},
      {"Modulators - Mod 1 - Follower - Hold", 62},
      {"Modulators - Mod 1 - Follower - Delay", 100300},
      {"Modulators - Mod 1 - Follower - Level min", 9},
      {"Modulators - Mod 1 - Pitch modulation", 90000},
      {"Modulators - Mod 1 - Envelope - Trigger", 140000},
      {"Modulators - Mod 1 - Envelope - Detector Hold", 90000},
      {"Modulators - Mod 1 - Randomizer - Speed", 10},
      {"Modulators - Mod 1 - Pitch - LFO modulation", 50},
      {"Modulators - Mod 1 - Pitch - Max recognized frequency", 54},
      {"Modulators - Mod 1 - Pitch - Pitch detection mode", 160500},
      {"Modulators - Mod 1 - Pitch - Speed", 74},
      {"Modulators - Mod 1 - Pitch - FFT size", 150000},
  };
  LFOPlugin plugin(1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    NParameterBase* parameter = plugin.Find(row.name);
    // A missing name has to end the test here, because the next line reads through the pointer.
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->GetHostOrder(), row.mark);
  }
  EXPECT_EQ(plugin.Find("Modulators - Mod 1 - Shape - Shape")->GetVersionTag(), 5);
  EXPECT_NE(plugin.Find("Modulators - Mod 1 - Envelope - Attack"), nullptr);
  EXPECT_NE(plugin.Find("Modulators - Mod 1 - Envelope - Tremolo rate"), nullptr);

  // The second argument takes the audio inputs away. The parameters that analyse audio go with
  // them, while the envelope's trigger and the randomizer, which need no audio, stay.
  LFOPlugin instrument(1, false);
  for (const char* name :
       {"Modulators - Mod 1 - Side-chain", "Modulators - Mod 1 - Pitch modulation",
        "Modulators - Mod 1 - Transient modulation", "Modulators - Mod 1 - Follower - Attack",
        "Modulators - Mod 1 - Pitch - Speed", "Modulators - Mod 1 - Envelope - Threshold on"})
    EXPECT_EQ(instrument.Find(name), nullptr) << name;
  EXPECT_NE(instrument.Find("Modulators - Mod 1 - Envelope - Trigger"), nullptr);
  EXPECT_NE(instrument.Find("Modulators - Mod 1 - Randomizer - Smoothness"), nullptr);
}

TEST(LFORegistry, TheRangeBlockComesWithTheWishAndGoesWhenNoLinkUsesIt) {
  LFOPlugin plugin(1);
  NLFO& modulator = plugin.Mod(0);
  // The block does not exist at first. SetRangeParametersWanted states the wish, and the block is
  // checked after RebuildParameters has declared the parameters anew.
  EXPECT_EQ(modulator.GetRangeParameters(), nullptr);
  modulator.SetRangeParametersWanted(true);
  plugin.RebuildParameters();
  ASSERT_NE(modulator.GetRangeParameters(), nullptr);
  EXPECT_EQ(plugin.Find("Modulators - Mod 1 - Parameter 1 Value")->GetHostOrder(), 0);
  EXPECT_EQ(plugin.Find("Modulators - Mod 1 - Parameter 1 MaxValue")->GetHostOrder(), 3);
  EXPECT_EQ(plugin.Find("Modulators - Mod 1 - Parameter 8 Range")->GetHostOrder(), 71);
  // The shape's assignable parameters go the same way when nothing uses them.
  modulator.shape.Assignable = 1;
  // No link points at a range parameter or at an assignable shape parameter yet, so a single call
  // takes back both the wish and the count of 1.
  modulator.DropUnusedRanges();
  EXPECT_FALSE(modulator.AreRangeParametersWanted());
  EXPECT_EQ(modulator.shape.Assignable, 0);
  // A link on one of the proxies keeps the wish.
  modulator.SetRangeParametersWanted(true);
  LoadLinks(plugin.Mod(0), {"Modulators - Mod 1 - Parameter 2 Range"});
  // The targets are resolved between loading the link and dropping, so that the drop finds the
  // link bound to the proxy and keeps the wish.
  plugin.ResolveControllerTargets();
  modulator.DropUnusedRanges();
  EXPECT_TRUE(modulator.AreRangeParametersWanted());
}

TEST(LFOEnvelopeSet, FourteenHiddenParametersBoundBothWays) {
  LFOPlugin plugin(1);
  NLFOEnvelope& envelope = plugin.Mod(0).envelope;
  NADSRParameters& set = envelope.adsrParameters;
  NADSRSettings& settings = envelope.adsr.Settings;
  NParameterDouble* const all[] = {
      &set.delay,         &set.attack,     &set.hold,         &set.decay,      &set.release,
      &set.tremoloFadeIn, &set.sustain,    &set.holdLevel,    &set.smoothing,  &set.tremolo,
      &set.attackShape,   &set.decayShape, &set.releaseShape, &set.tremoloRate};
  for (NParameterDouble* parameter : all) {
    // The name is taken from the parameter itself and put behind the group path, so the test shows
    // that all fourteen are registered under the names they carry.
    EXPECT_NE(
        plugin.Find(
            ("Modulators - Mod 1 - Envelope - " + Printable(parameter->GetName(false))).c_str()),
        nullptr);
  }
  EXPECT_DOUBLE_EQ(set.attack.Value().GetDefault(), 0.02);
  EXPECT_DOUBLE_EQ(set.release.Value().GetDefault(), 0.2);
  EXPECT_DOUBLE_EQ(set.sustain.Value().GetDefault(), 1.0);
  // The rate is held as a base-10 logarithm, so the default stands for 6, not 0.778.
  EXPECT_NEAR(set.tremoloRate.Value().GetDefault(), std::log10(6.0), 1e-12);
  EXPECT_FALSE(envelope.adsr.ImmediateRelease);
  // The parameter writes the setting; the setting's change reaches the
  // parameter.
  set.decay.SetNormalized(0.5);
  // Half the normalized range is converted by the parameter's own curve, and the envelope's edited
  // copy must hold exactly that result. The next check rules out both sides being equal only
  // because they are near zero.
  EXPECT_DOUBLE_EQ(settings.Edited(NADSRSettings::kDecay), set.decay.Value().Denormalize(0.5));
  EXPECT_GT(settings.Edited(NADSRSettings::kDecay), 0.01);
  int signalled = 0;
  // Counts through a pointer, so the test reads the total from its own local variable.
  struct Counter : NEventTarget {
    int* count;
    void On(NParameterEventData&) { ++*count; }
  } counter;
  counter.count = &signalled;
  // The counter is connected only after the parameter was written, so that write is not counted.
  // The setting's event runs synchronously and must raise the parameter's edit event exactly once,
  // without an echo between the two sides.
  set.decay.EditEvent().Connect(counter, &Counter::On);
  NParameterEventData data;
  settings.Event(NADSRSettings::kDecay).ExecuteImmediately(data);
  EXPECT_EQ(signalled, 1);
}

TEST(LFOEnvelopeSet, AttachDeclaresTheSetWithTheFlagByteSet) {
  // The registry takes the flag back from every modulator parameter; the
  // declaration sets it on all fourteen and leaves the reserved slots out.
  LFOPlugin plugin(0);
  // The plug-in has no modulators of its own and this one is attached by hand, not registered, so
  // the flags can be seen as the declaration left them.
  NLFO modulator(plugin);
  modulator.Attach();
  NADSRParameters& set = modulator.envelope.adsrParameters;
  for (NParameterDouble* parameter : std::initializer_list<NParameterDouble*>{
           &set.delay, &set.tremoloFadeIn, &set.holdLevel, &set.tremoloRate, &set.releaseShape})
    EXPECT_NE(parameter->GetFlags(0) & kHiddenFlag, 0) << Printable(parameter->GetName(false));
  EXPECT_EQ(set.flags & NADSRParameters::kReserved, 0);
  EXPECT_EQ(set.GetEnvelope(), &modulator.envelope.adsr.Settings);
}

TEST(LFOEnvelopeSet, WithoutTheExtendedBitTheEnvelopeCommitsItsOwnTremoloRate) {
  NADSR adsr;
  NADSRParameters set;
  // The flags are cleared before Declare, because they decide which settings the set takes over.
  // With none set, the tremolo rate is left to the envelope.
  set.flags = 0;
  set.Declare(adsr.Settings, nullptr);
  // Writing the edited copy alone is not the commit. The event afterwards moves 1.5 to the active
  // copy and marks the settings dirty.
  adsr.Settings.Edited(NADSRSettings::kTremoloRate) = 1.5;
  NParameterEventData data;
  adsr.Settings.Event(NADSRSettings::kTremoloRate).ExecuteImmediately(data);
  EXPECT_DOUBLE_EQ(adsr.Settings.Active(NADSRSettings::kTremoloRate), 1.5);
  EXPECT_TRUE(adsr.Settings.IsDirty());
}

TEST(LFOEnabled, TheActiveFlagFollowsEnabledAndLinks) {
  LFOPlugin plugin(2);
  NLFO& modulator = plugin.Mod(1);
  // Enabled alone is not enough: a modulator without links leaves the plug-in's modulation
  // inactive. The second modulator is used, so the flag cannot depend on the first alone.
  modulator.Enabled.SetNormalized(1);
  EXPECT_FALSE(plugin.IsModulationActive());
  LoadLinks(modulator, {"T1"});
  // The links arrived while Enabled was already on. Switching it off and on again lets the change
  // handler see them.
  modulator.Enabled.SetNormalized(0);
  modulator.Enabled.SetNormalized(1);
  EXPECT_TRUE(plugin.IsModulationActive());
  modulator.Enabled.SetNormalized(0);
  EXPECT_FALSE(plugin.IsModulationActive());
}

TEST(LFOEnabled, RestoreWhenDisabledGivesTheTargetsBackTheirValues) {
  for (bool restore : {true, false}) {
    SCOPED_TRACE(restore);
    LFOPlugin plugin(1);
    NLFO& modulator = plugin.Mod(0);
    LoadLinks(modulator, {"T1", "T2", "T3"});
    // The third link is disabled before the modulator is switched on, so the value of T3 is
    // neither kept nor restored.
    modulator.GetLink(2).SetEnabled(false);
    modulator.RestoreWhenDisabled = restore;
    plugin.Target(0).SetNormalized(0.25);
    plugin.Target(1).SetNormalized(0.5);
    plugin.Target(2).SetNormalized(0.75);
    modulator.Enabled.SetNormalized(1);
    // Switching on twice keeps nothing new.
    plugin.Target(0).SetNormalized(0.3);
    modulator.Enabled.SetNormalized(1);
    for (int i = 0; i < 3; ++i)
      plugin.Target(i).SetNormalized(0.9);
    modulator.Enabled.SetNormalized(0);
    // With restore, T1 returns to 0.25, the value at the first switch-on, and not to the 0.3 it
    // held at the second. Without restore it stays at the 0.9 written last.
    EXPECT_DOUBLE_EQ(plugin.Target(0).GetNormalized(), restore ? 0.25 : 0.9);
    EXPECT_DOUBLE_EQ(plugin.Target(1).GetNormalized(), restore ? 0.5 : 0.9);
    // A disabled link's target keeps its value.
    EXPECT_DOUBLE_EQ(plugin.Target(2).GetNormalized(), 0.9);
  }
}

// Reset connects the Enabled handlers only where they are missing; after
// repeated resets they still keep and restore the targets.
TEST(LFOEnabled, RepeatedResetsKeepTheHandlersAndDropTheLinks) {
  LFOPlugin plugin(1);
  NLFO& modulator = plugin.Mod(0);
  // The resets come before the links and the restore flag are set, because Reset clears both, as
  // the end of the test shows.
  modulator.Reset();
  modulator.Reset();
  LoadLinks(modulator, {"T1"});
  modulator.RestoreWhenDisabled = true;
  plugin.Target(0).SetNormalized(0.2);
  modulator.Enabled.SetNormalized(1);
  plugin.Target(0).SetNormalized(0.6);
  modulator.Enabled.SetNormalized(0);
  EXPECT_DOUBLE_EQ(plugin.Target(0).GetNormalized(), 0.2);
  // Switching off gives the values back but leaves the link in the list; only the Reset that
  // follows removes it.
  EXPECT_EQ(modulator.GetLinkCount(), 1);
  modulator.Reset();
  EXPECT_EQ(modulator.GetLinkCount(), 0);
  EXPECT_FALSE(modulator.RestoreWhenDisabled);
}

TEST(LFOEnabled, DetectorChangesMarkOnlyTheirGroup) {
  LFOPlugin plugin(1);
  NLFO& modulator = plugin.Mod(0);
  for (NParameterDouble* parameter : std::initializer_list<NParameterDouble*>{
           &modulator.follower.Attack, &modulator.follower.Release, &modulator.follower.Hold,
           &modulator.follower.RMSLength, &modulator.follower.Delay}) {
    // Both flags are cleared in every round. Otherwise one parameter's mark would hide that the
    // next parameter sets none.
    modulator.followerSetupPending = modulator.envelopeSetupPending = false;
    parameter->SetNormalized(0.7);
    parameter->ApplyNormalized(0.7);
    EXPECT_TRUE(modulator.followerSetupPending);
    EXPECT_FALSE(modulator.envelopeSetupPending);
  }
  for (NParameterDouble* parameter : std::initializer_list<NParameterDouble*>{
           &modulator.envelope.Attack, &modulator.envelope.Release, &modulator.envelope.Hold,
           &modulator.envelope.RMSLength}) {
    modulator.followerSetupPending = modulator.envelopeSetupPending = false;
    // Here ApplyNormalized is called alone, which shows that the applying step by itself marks the
    // envelope's group as pending.
    parameter->ApplyNormalized(0.4);
    EXPECT_FALSE(modulator.followerSetupPending);
    EXPECT_TRUE(modulator.envelopeSetupPending);
  }
  modulator.Reset();
  EXPECT_FALSE(modulator.followerSetupPending);
}

TEST(LFOEnabled, HostAutomationInsideBlocksAllocatesNothing) {
  LFOPlugin plugin(1);
  NLFO& modulator = plugin.Mod(0);
  LoadLinks(modulator, {"T1", "T2", "T3", "T4"});
  // Restoring is on so that each switch in the measured loop also keeps or gives back the values
  // of the four targets; that work must not allocate either.
  modulator.RestoreWhenDisabled = true;
  // The lookup by name happens outside the measured part. Inside it, the parameter is reached by
  // index.
  const int32_t enabled = plugin.FindParameter(NString("Modulators - Mod 1 - Enabled"));
  ASSERT_GE(enabled, 0);
  // Warm the event records up once.
  modulator.Enabled.ApplyNormalized(1);
  modulator.Enabled.ApplyNormalized(0);
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int block = 0; block < 200; ++block) {
      NParameterBase& parameter = *plugin.GetParameterRecord(enabled).parameter;
      parameter.SetNormalized(block % 2 == 0 ? 1.0 : 0.0);
      parameter.ApplyNormalized(block % 2 == 0 ? 1.0 : 0.0);
    }
  });
  // The count proves something only in builds where the counter sees every allocation, so the
  // check is skipped elsewhere.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  // The last block is number 199, an odd one, which writes 0.0 and leaves the modulator off.
  EXPECT_FALSE(modulator.Enabled.GetState());
}

TEST(LFOLinkLists, EnabledAndLinksRoundTrip) {
  LFOPlugin plugin(1);
  NLFO& modulator = plugin.Mod(0);
  LoadLinks(modulator, {"T1", "T2", "T3"});
  NXmlElement stored(NString("LFO"));
  modulator.StoreParameterList(NStoreContext{NStoreContext::kWrite, &stored});
  // Off is stored by leaving the attribute out, so a missing "Enabled" has to load as off. Each
  // link adds one sub-element.
  EXPECT_FALSE(stored.HasAttribute(NXmlKey("Enabled")));
  EXPECT_EQ(stored.GetSubItems().Count(), 3);
  // The state is changed on purpose before loading: the modulator is switched on and linked to T8,
  // so the load must replace both instead of adding to them.
  modulator.Enabled.SetState(true);
  LoadLinks(modulator, {"T8"});
  modulator.StoreParameterList(NStoreContext{0, &stored});
  EXPECT_FALSE(modulator.Enabled.GetState());
  ASSERT_EQ(modulator.GetLinkCount(), 3);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(modulator.GetLinkTarget(i), plugin.Target(i).GetRegistryIndex());

  modulator.Enabled.SetState(true);
  NXmlElement on(NString("LFO"));
  modulator.StoreParameterList(NStoreContext{NStoreContext::kWrite, &on});
  EXPECT_TRUE(on.HasAttribute(NXmlKey("Enabled")));
  // An element without links empties the list.
  NXmlElement empty(NString("LFO"));
  empty.SetAttribute("Enabled", NVariant(int32_t{1}));
  modulator.StoreParameterList(NStoreContext{0, &empty});
  EXPECT_TRUE(modulator.Enabled.GetState());
  EXPECT_EQ(modulator.GetLinkCount(), 0);
}

TEST(LFOLinkLists, PresetsCarryTheLinks) {
  LFOPlugin plugin(1);
  NLFO& modulator = plugin.Mod(0);
  LoadLinks(modulator, {"T4", "T5"});
  NXmlElement preset(NString("Preset"));
  NString name("Mine");
  ASSERT_TRUE(modulator.EditNewPresetInfo(preset, 0, nullptr, true, name));
  EXPECT_EQ(preset.GetSubItems().Count(), 2);
  // The list is emptied first, so the two links found afterwards can only come from the preset.
  // The one at index 1 is T5, which is Target(4).
  LoadLinks(modulator, {});
  EXPECT_TRUE(modulator.LoadPresetInfo(preset));
  ASSERT_EQ(modulator.GetLinkCount(), 2);
  EXPECT_EQ(modulator.GetLinkTarget(1), plugin.Target(4).GetRegistryIndex());
}

// The sweep makes one allocation after another fail while a modulator is built. A modulator that
// was constructed but failed in Attach or BuildProcessor must still be destroyed cleanly.
TEST(LFOLifetime, AnAllocationFailureAtEachStepOfCreationLeavesNothingBehind) {
  LFOPlugin plugin(0);
  // One whole creation first: what the process sets up once on first use
  // (thread-local caches and their exit hooks) is no part of a modulator.
  std::unique_ptr<NLFO> made = std::make_unique<NLFO>(plugin);
  made->Attach();
  made->BuildProcessor();
  const int64_t runs = allocationtest::SweepAllocationFailures(
      [&] { made.reset(); },
      [&] {
        made = std::make_unique<NLFO>(plugin);
        made->Attach();
        made->BuildProcessor();
      },
      [&](int64_t n, const std::exception_ptr& error) {
        if (error) {
          // The injected failure has to arrive as std::bad_alloc; any other exception would mean
          // that a step on the way changed it.
          EXPECT_EQ(allocationtest::OutcomeOf(error), "std::bad_alloc") << n;
        }
        made.reset();
      });
  // More than ten runs show that the failures really reached many steps of the creation and did
  // not end after the first few.
  EXPECT_GT(runs, 10);
}

TEST(LFOProcessor, ANewDetectorReplacesTheOldAndResetKeepsIt) {
  LFOPlugin plugin(1);
  NLFO& modulator = plugin.Mod(0);
  EXPECT_FALSE(modulator.NeedsProcessor());
  modulator.Mode = kLFOEnvelope;
  EXPECT_TRUE(modulator.NeedsProcessor());
  modulator.BuildProcessor();
  // The raw pointer serves to recognise the detector. After the second BuildProcessor it may no
  // longer be valid, so from there on the test checks only that a detector exists and does not
  // compare addresses, which could be reused.
  NLFODetector* first = modulator.detector.get();
  ASSERT_NE(first, nullptr);
  EXPECT_DOUBLE_EQ(first->sampleRate, plugin.GetProcessingRate());
  EXPECT_EQ(first->fastWindow.Length(), 1);
  first->settings.attack = 0.5;
  // Reset puts the detector's settings back, the attack of 0.5 included, but keeps the object
  // itself.
  modulator.Reset();
  EXPECT_EQ(modulator.detector.get(), first);
  NLevelDetectorSettings defaults;
  defaults.SetDefaults();
  EXPECT_DOUBLE_EQ(first->settings.attack, defaults.attack);
  modulator.BuildProcessor();
  EXPECT_NE(modulator.detector.get(), nullptr);
  modulator.FreeProcessor();
  EXPECT_EQ(modulator.detector, nullptr);

  // Without audio inputs there is nothing to analyse, so even the pitch mode asks for no
  // processor.
  LFOPlugin instrument(1, false);
  instrument.Mod(0).Mode = kLFOPitch;
  EXPECT_FALSE(instrument.Mod(0).NeedsProcessor());
}

TEST(LFOTrigger, NotesAndTheArpeggiatorRestartThePhase) {
  LFOPlugin plugin(1);
  NLFO& modulator = plugin.Mod(0);
  modulator.settings.Phase = 0.25;
  modulator.phase = 0.8;
  // The modulator is still off, so the trigger leaves the phase at 0.8. Once it is on, the same
  // call moves the phase to the start value of 0.25.
  modulator.OnTrigger();
  EXPECT_DOUBLE_EQ(modulator.phase, 0.8);
  modulator.Enabled.SetState(true);
  modulator.OnTrigger();
  EXPECT_DOUBLE_EQ(modulator.phase, 0.25);
  modulator.phase = 0.8;
  // Being enabled is not enough for the arpeggiator: the phase changes only after ArpReset has
  // been set.
  modulator.OnArpeggiatorRestart();
  EXPECT_DOUBLE_EQ(modulator.phase, 0.8);
  modulator.ArpReset = true;
  modulator.OnArpeggiatorRestart();
  EXPECT_DOUBLE_EQ(modulator.phase, 0.25);
}

TEST(LFOModulatorList, ThePluginHostsItsParametersModulations) {
  LFOPlugin plugin(2);
  NPluginModulatorList* list = plugin.GetModulatorList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(Printable(list->GetName(1)), "Mod 2");
  // The lookup ignores case and returns the index from 0, so "mod 2" gives 1.
  EXPECT_EQ(list->FindModulatorByName(NString("mod 2")), 1);
  // The modulators render no output of their own.
  EXPECT_EQ(list->FindOutput(0), nullptr);
  // Index 2 is one past the last modulator and gives null, like a valid index without an output.
  EXPECT_EQ(list->FindOutput(2), nullptr);
  EXPECT_DOUBLE_EQ(list->GetEnvironment().sampleRate, plugin.GetProcessingRate());
  plugin.Target(0).SetModulation(plugin.CreateModulation(plugin.Target(0)));
  EXPECT_NE(plugin.Target(0).GetModulation(), nullptr);
  LFOPlugin none(0);
  EXPECT_EQ(none.GetModulatorList(), nullptr);
  // With no modulators there is no list to host a modulation, so none is created and the caller
  // must expect null.
  EXPECT_EQ(none.CreateModulation(none.Target(0)), nullptr);
}

TEST(LFOLinkLists, AModulatorWhoseLinksAreAllDisabledStaysInTheState) {
  LFOPlugin plugin(2);
  LoadLinks(plugin.Mod(0), {"T1", "T2"});
  plugin.Mod(0).GetLink(0).SetEnabled(false);
  plugin.Mod(0).GetLink(1).SetEnabled(false);
  NXmlElement state(NString("State"));
  // The qualified call runs the store of NAudioPlugin itself, even if the fixture has its own
  // version.
  plugin.NAudioPlugin::Store(NStoreContext{NStoreContext::kWrite, &state});
  ASSERT_TRUE(state.HasSubItem(NString("LFOs")));
  // GetSubItem takes no name; it follows HasSubItem, which has just found "LFOs", so the two calls
  // belong together.
  NXmlElement& group = state.GetSubItem();
  int32_t links = 0;
  // The links are summed over all stored modulators, so the test does not depend on whether the
  // one without links has an element too.
  for (const NXmlElement* modulator = group.GetSubItems().First(); modulator;
       modulator = modulator->Next())
    links += modulator->CountSubItems(NString("Parameter"));
  EXPECT_EQ(links, 2);

  LFOPlugin loaded(2);
  // This link is loaded beforehand so that the load has something to remove: the state holds no
  // links for the second modulator, and its list must end up empty.
  LoadLinks(loaded.Mod(1), {"T3"});
  loaded.NAudioPlugin::Store(NStoreContext{0, &state});
  EXPECT_EQ(loaded.Mod(0).GetLinkCount(), 2);
  EXPECT_FALSE(loaded.Mod(0).GetLink(1).IsEnabled());
  EXPECT_EQ(loaded.Mod(1).GetLinkCount(), 0);
}
