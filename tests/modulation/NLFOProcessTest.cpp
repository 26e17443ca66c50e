// The modulator's block engine: the LFO clock, the links' output, the
// randomizer, the listening modes and the audio thread's rules.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "LFOTestSupport.h"
#include "core/containers/NRandomState.h"
#include "modulation/NLFORandomValues.h"
#include "multiparams/NParameterLink.h"

using namespace lfotest;

namespace lfoprocesstest {

// Sets a parameter's stored and processing value.
void Set(NParameterDouble& parameter, double value) {
  parameter.Value().SetValue(value);
  parameter.ApplyStoredValue();
}

// The shape table as a ramp: entry i holds i / 8192, the guard 1.
void RampShape(NLFO& modulator) {
  float* t = modulator.shape.Wavetable.Cycle();
  for (int32_t i = 0; i <= 8192; ++i)
    t[i] = static_cast<float>(i / 8192.0);
  modulator.shape.TableDirty.store(false);
}

// A link that shows the modulation value m as its target's 0.5 + 0.5 m.
void CentredLinks(NLFO& modulator) {
  for (int32_t i = 0; i < modulator.NParameterLinkOwner::GetLinkCount(); ++i) {
    NParameterLink& link = modulator.GetLink(i);
    link.SetRangeMode(1);
    Set(link.Range(), 1.0);
    link.Range().SetNormalized(1.0);
  }
}

// A modulator with the ramp shape and one centred link on T1, enabled.
struct Fixture {
  explicit Fixture(bool audioInput = true, int32_t modulators = 1)
      : plugin(modulators, audioInput) {
    for (int32_t i = 0; i < modulators; ++i) {
      NLFO& m = plugin.Mod(i);
      LoadLinks(m, {"T1", "T2"});
      CentredLinks(m);
      m.Enabled.SetState(true);
      RampShape(m);
      // The frequency in Hz as the block reads it, beyond the knob's range.
      hz[i] = m.Frequency.GetProcessingValue();
      m.Frequency.BindProcessingVariable(hz[i]);
    }
  }
  NLFO& mod(int32_t i = 0) { return plugin.Mod(i); }
  double Value(int32_t target = 0) { return 2 * plugin.Target(target).GetNormalized() - 1; }
  void Block(int32_t n, int32_t i = 0) {
    std::vector<float> left(static_cast<size_t>(n), 0.0f), right = left;
    float* channels[2] = {left.data(), right.data()};
    mod(i).Process(channels, n, 2);
  }
  LFOPlugin plugin;
  double hz[2] = {0, 0};
};

TEST(LFOClock, SetupEmptyBlockAndFrequency) {
  Fixture f;
  NLFO& m = f.mod();
  m.Setup();
  EXPECT_EQ(m.phase, 1.0);
  f.hz[0] = 480; // 0.01 cycles per sample at 48 kHz
  m.phase = 1.25;
  m.Process(nullptr, 0, 2);
  EXPECT_EQ(m.phase, 1.25); // the empty block writes and moves nothing
  EXPECT_NEAR(f.Value(), 0.25, 1e-6);
  EXPECT_NEAR(f.Value(1), 0.25, 1e-6);
  f.Block(10);
  EXPECT_NEAR(m.phase, 1.35, 1e-12);
  EXPECT_NEAR(m.phaseIncrement, 0.01, 1e-15);
  EXPECT_NEAR(f.Value(), 0.25, 1e-6); // the value of the block's start
  f.hz[0] = 0;
  for (int i = 0; i < 3; ++i)
    f.Block(100);
  EXPECT_NEAR(m.phase, 1.35, 1e-12);
  EXPECT_NEAR(f.Value(), 0.35, 1e-6);
}

TEST(LFOClock, TempoSyncFollowsTheHost) {
  Fixture f;
  NLFO& m = f.mod();
  m.tempoSync.GetSyncParameter().SetState(true);
  NTransportInfo& transport = f.plugin.GetTransport();
  transport.tempo = 120;
  transport.flags = 0;
  f.Block(64);
  // Factor (cycles per whole note) * tempo / (rate * 240).
  EXPECT_NEAR(m.phaseIncrement, m.tempoSync.GetFactor() * 120 / (48000.0 * 240), 1e-15);
  transport.flags = NTransportInfo::kPlaying;
  transport.position = 3.0;
  f.Block(64);
  const double expected = 3.0 / 4 * m.tempoSync.GetFactor() + m.tempoSync.GetPhaseOffset();
  EXPECT_NEAR(f.Value(), expected - std::floor(expected), 1e-4);
}

TEST(LFOClock, SingleShotHoldsOrReturns) {
  for (const bool reset : {false, true}) {
    Fixture f;
    NLFO& m = f.mod();
    m.settings.Enabled = m.settings.SingleShot = true;
    m.settings.SingleShotReset = reset;
    m.phase = 0;
    f.hz[0] = 48000.0 / 100; // a cycle in 100 samples
    for (int i = 0; i < 5; ++i)
      f.Block(64);
    m.Process(nullptr, 0, 2);
    EXPECT_NEAR(f.Value(), reset ? 0.0 : 8191 / 8192.0, 1e-6) << reset;
  }
}

TEST(LFOClock, MIDIResetEdgeAndTrigger) {
  Fixture f;
  NLFO& m = f.mod();
  m.settings.Enabled = true;
  m.settings.Phase = 0.25;
  m.phase = 0.6;
  f.hz[0] = 0;
  m.MIDIResetParameter.SetState(true);
  f.Block(16);
  EXPECT_EQ(m.phase, 0.25);
  m.phase = 0.6;
  f.Block(16); // still on: no second reset
  EXPECT_EQ(m.phase, 0.6);
  m.MIDIResetParameter.SetState(false);
  f.Block(16);
  m.MIDIResetParameter.SetState(true);
  f.Block(16);
  EXPECT_EQ(m.phase, 0.25);
}

TEST(LFOClock, APhaseSyncGroupAlignsItsFollower) {
  Fixture f(true, 2);
  for (int32_t i = 0; i < 2; ++i) {
    f.mod(i).PhaseSyncGroup = 2;
    f.hz[i] = 480;
  }
  f.mod(0).phase = 0.1;
  f.mod(1).phase = 0.7;
  for (int block = 0; block < 3; ++block) {
    for (NPhaseSyncState& record : f.plugin.GetSharedRecord().phaseSync)
      record.StartRound();
    f.Block(32, 0);
    f.Block(32, 1);
  }
  EXPECT_NEAR(f.mod(1).phase - std::floor(f.mod(1).phase),
              f.mod(0).phase - std::floor(f.mod(0).phase), 1e-9);
  // A group outside 1..4 syncs nothing.
  Fixture g(true, 2);
  for (int32_t i = 0; i < 2; ++i)
    g.mod(i).PhaseSyncGroup = 9;
  g.mod(0).phase = 0.1;
  g.mod(1).phase = 0.7;
  g.Block(32, 0);
  g.Block(32, 1);
  EXPECT_NE(g.mod(0).phase, g.mod(1).phase);
}

// A plug-in whose modulator runs before any set-up: processing rate 0.
class UnsetPlugin : public NAudioPlugin {
public:
  UnsetPlugin() : NAudioPlugin(NString("Unset")) {
    target.Declare(this, NString("T1"), NString("T1"), NString());
    NLFO::InstallCreator();
    Config().modulatorCount = 1;
    Initialize();
    PluginChildCreators().modulator = nullptr;
  }
  void Store(const NStoreContext&) override {}
  NLFO& Mod() { return static_cast<NLFO&>(*GetModulators()[0]); }
  NPercentParameter target{0.0, 1.0};
};

TEST(LFOClock, ARateBelowOneMovesNothing) {
  UnsetPlugin plugin;
  NLFO& m = plugin.Mod();
  LoadLinks(m, {"T1"});
  m.Enabled.SetState(true);
  ASSERT_LT(plugin.GetProcessingRate(), 1);
  for (const int32_t mode : {kLFONormal, kLFORandom}) {
    m.Mode = mode;
    m.Setup();
    m.Process(nullptr, 0, 2);
    std::vector<float> silence(64, 0.0f);
    float* channels[2] = {silence.data(), silence.data()};
    m.Process(channels, 64, 2);
    EXPECT_EQ(m.phase, 1.0);
    EXPECT_EQ(m.randomizer.position, 0);
    EXPECT_TRUE(std::isfinite(plugin.target.GetNormalized()));
  }
}

TEST(LFOLinks, ModesInvertShapeAndSharedSettings) {
  const struct {
    int32_t mode;
    double base, range, target, x, expected;
    bool invert;
  } cases[] = {
      {0, 0.5, 0.6, 0, -1, 0.2, false}, {0, 0.5, 0.6, 0, 1, 0.8, false},
      {0, 0.0, 1.0, 0, 1, 0.0, false},  {0, 1.0, 1.0, 0, -1, 1.0, false},
      {1, 0.9, 0.4, 0, 1, 1.0, false},  {1, 0.9, 0.4, 0, -1, 0.6, false},
      {2, 0.3, 0.5, 0, 0, 0.55, false}, {2, 0.8, 0.5, 0, 1, 1.0, false},
      {3, 0.3, 0.5, 0, 1, 0.0, false},  {3, 0.3, 0.2, 0, -1, 0.3, false},
      {4, 0.2, 0, 0.6, 0, 0.4, false},  {4, 0.2, 0, 0.6, 1, 0.6, false},
      {0, 0.5, 0.6, 0, 1, 0.2, true},   {9, 0.4, 0.5, 0, 1, 0.4, false},
  };
  for (const auto& c : cases) {
    Fixture f;
    NLFO& m = f.mod();
    NParameterLink& link = m.GetLink(0);
    link.SetRangeMode(c.mode);
    Set(link.Range(), c.range);
    link.Range().SetNormalized(c.range);
    link.Value().SetNormalized(c.base);
    Set(link.Value(), c.base);
    link.MaxValue().SetNormalized(c.target);
    Set(link.MaxValue(), c.target);
    link.SetInverted(c.invert);
    m.phase = (c.x + 1) / 2 * 8192 / 8193.0; // the ramp reads x back
    float* t = m.shape.Wavetable.Cycle();
    for (int32_t i = 0; i <= 8192; ++i)
      t[i] = static_cast<float>(c.x);
    m.Process(nullptr, 0, 2);
    EXPECT_NEAR(f.plugin.Target(0).GetNormalized(), c.expected, 1e-9)
        << c.mode << " " << c.base << " " << c.x;
  }
}

TEST(LFOLinks, SharedFirstSettingsShapesAndBadTargets) {
  Fixture f;
  NLFO& m = f.mod();
  float* t = m.shape.Wavetable.Cycle();
  for (int32_t i = 0; i <= 8192; ++i)
    t[i] = 0.5f;
  NParameterLink& second = m.GetLink(1);
  second.SetRangeMode(3);
  second.SetUseFirstRange(true); // takes the first link's centred mapping
  second.SetInverted(true);
  m.Process(nullptr, 0, 2);
  EXPECT_NEAR(f.Value(0), 0.5, 1e-6);
  EXPECT_NEAR(f.Value(1), -0.5, 1e-6);
  // A link without a valid target is skipped; the others still write.
  Fixture g;
  LoadLinks(g.mod(), {"T1", "NoSuchParameter", "T2"});
  CentredLinks(g.mod());
  g.mod().Process(nullptr, 0, 2);
  EXPECT_EQ(g.mod().GetLink(1).GetTargetIndex(), -1);
  EXPECT_NEAR(g.Value(1), g.Value(0), 1e-9);
}

TEST(LFORandomizer, SmoothFromASeededState) {
  Fixture f;
  NLFO& m = f.mod();
  m.Mode = kLFORandom;
  NRandomState::Seed(0);
  m.Setup();
  EXPECT_EQ(m.randomizer.points[0], 0u);
  m.Process(nullptr, 0, 2);
  // Position 0: points 0..3, the curve at point 1; 2 * hash(1) / 65535 - 1.
  EXPECT_NEAR(f.Value(), 0.92285, 1e-5);
  EXPECT_NEAR(f.Value(), 2 * 63007 / 65535.0 - 1, 1e-7);
}

TEST(LFORandomizer, StepsNoteChangesAndTrueRandom) {
  Fixture f;
  NLFO& m = f.mod();
  m.Mode = kLFORandom;
  m.randomizer.mode = kRandomSteps;
  Set(m.randomizer.Smoothness, 0.02);
  for (int block = 0; block < 50; ++block) {
    f.Block(4800);
    const double v = f.Value();
    EXPECT_TRUE(std::fabs(v - 1) < 1e-6 || std::fabs(v + 1) < 1e-6) << v;
  }
  // Change on MIDI note: a note-on draws a new value.
  m.randomizer.mode = kRandomOnNote;
  NRandomState::Seed(5);
  NMIDINoteEvent on = MakeNoteEvent(0, 0, 0, 60, kMIDINoteOn, 1.0);
  m.ProcessNote(on);
  NRandomState::Seed(5);
  EXPECT_EQ(m.randomizer.value, NLFORandom::DrawDouble());
  // TrueRandom: a new step shifts the points and draws the newest.
  m.randomizer.mode = kRandomSmooth;
  m.randomizer.TrueRandom = true;
  m.randomizer.points[1] = 11, m.randomizer.points[2] = 12, m.randomizer.points[3] = 13;
  m.randomizer.lastStep = 99;
  f.plugin.GetTransport().flags = NTransportInfo::kPlaying;
  f.plugin.GetTransport().position = 3.5;
  NRandomState::Seed(7);
  f.Block(16);
  NRandomState::Seed(7);
  EXPECT_EQ(m.randomizer.lastStep, 3u);
  EXPECT_EQ(m.randomizer.points[0], 11u);
  EXPECT_EQ(m.randomizer.points[2], 13u);
  EXPECT_EQ(m.randomizer.points[3], NLFORandom::Draw());
}

TEST(LFORandomizer, EachTargetDifferentBeyond64Links) {
  LFOPlugin plugin(1);
  NLFO& m = plugin.Mod(0);
  // Link 0 drives T1, links 1 to 63 T2, link 64 T3.
  NXmlElement element(NString("LFO"));
  for (int32_t i = 0; i < 65; ++i)
    element.AddSubItem(NString("Parameter"))
        .SetAttribute("ParameterName", NVariant(NString(i == 0   ? "T1"
                                                        : i < 64 ? "T2"
                                                                 : "T3")));
  m.StoreLinks(NStoreContext{0, &element});
  CentredLinks(m);
  m.Enabled.SetState(true);
  m.Mode = kLFORandom;
  m.randomizer.EachTargetDifferent = true;
  m.randomizer.mode = kRandomOnNote;
  m.Process(nullptr, 0, 2);
  const double t1 = plugin.Target(0).GetNormalized(), t2 = plugin.Target(1).GetNormalized();
  // Entry 0 is the random value itself; link 64 reuses it.
  EXPECT_NEAR(t1, 0.5 + 0.5 * (2 * m.randomizer.value - 1), 1e-9);
  EXPECT_EQ(plugin.Target(2).GetNormalized(), t1);
  // Entry 63 is hashed from the value.
  const uint64_t key = static_cast<uint64_t>(std::llround(m.randomizer.value * 2147483647));
  EXPECT_NEAR(t2, NLFORandom::Hashed(key + (uint64_t{63} << 8)), 1e-9);
}

} // namespace lfoprocesstest
