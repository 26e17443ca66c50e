// The listening modes: the follower's detector chain and blends, the
// envelope's gate, button and notes, and the pitch follower.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "LFOTestSupport.h"
#include "dsp/spectral/NPitchAnalyzer.h"
#include "modulation/NLFOPitchMapping.h"
#include "modulation/NLFOTransients.h"
#include "multiparams/NParameterLink.h"

using namespace lfotest;

namespace lfodetectiontest {

void Set(NParameterDouble& parameter, double value) {
  parameter.Value().SetValue(value);
  parameter.ApplyStoredValue();
}

// Two channels of n samples.
struct Stereo {
  Stereo(int32_t n, float left, float right) : l(size_t(n), left), r(size_t(n), right) {}
  float** data() { return pointers; }
  std::vector<float> l, r;
  float* pointers[2] = {l.data(), r.data()};
};

// A sine of f Hz at 48 kHz from sample start on, in both channels.
Stereo Sine(double f, int64_t start, int32_t n, float gain = 0.5f) {
  Stereo s(n, 0, 0);
  for (int32_t i = 0; i < n; ++i)
    s.l[size_t(i)] = s.r[size_t(i)] =
        gain * static_cast<float>(std::sin(2 * M_PI * f * double(start + i) / 48000));
  return s;
}

// A modulator of the given mode with a link on T1, enabled and set up.
struct ModeFixture {
  explicit ModeFixture(int32_t mode, bool audioInput = true) : plugin(1, audioInput) {
    NLFO& m = plugin.Mod(0);
    LoadLinks(m, {"T1"});
    m.Enabled.SetState(true);
    m.Mode = mode;
    m.Setup();
  }
  NLFO& mod() { return plugin.Mod(0); }
  LFOPlugin plugin;
};

TEST(LFOFollower, MeanSquareMaximizeAndDirect) {
  // Maximize turns {1, 0} into 1 * 1/2: the detector sees what a plain
  // mean square of sqrt(0.5) on both channels gives it.
  ModeFixture maximized(kLFOEnvelope), plain(kLFOEnvelope);
  Stereo edge(256, 1.0f, 0.0f), even(256, std::sqrt(0.5f), std::sqrt(0.5f));
  const float* a = nullptr;
  const float* b = nullptr;
  for (int block = 0; block < 20; ++block) {
    a = maximized.mod().DetectLevel(edge.data(), 256, 2, false, 20, 20000, 0.7071, true);
    b = plain.mod().DetectLevel(even.data(), 256, 2, false, 20, 20000, 0.7071, false);
  }
  ASSERT_TRUE(a && b);
  for (int32_t i = 0; i < 256; ++i)
    ASSERT_NEAR(a[i], b[i], 1e-6) << i;
  EXPECT_EQ(maximized.mod().followerLevel, a[255]);
  // Below the threshold Maximize gives 0.
  Stereo quiet(256, 0.01f, 0.01f);
  for (int block = 0; block < 100; ++block)
    a = maximized.mod().DetectLevel(quiet.data(), 256, 2, false, 20, 20000, 0.7071, true);
  EXPECT_LT(a[255], 1e-3);
  // Direct: the midpoint of the smallest and the largest sample.
  Stereo direct(64, 0.1f, 0.1f);
  direct.l[5] = -0.2f;
  direct.r[9] = 0.6f;
  EXPECT_EQ(plain.mod().DetectLevel(direct.data(), 64, 2, true, 20, 20000, 0.7071, false), nullptr);
  EXPECT_NEAR(plain.mod().followerLevel, 0.2, 1e-7);
  // Nothing from an empty block.
  EXPECT_EQ(plain.mod().DetectLevel(direct.data(), 0, 2, false, 20, 20000, 0.7071, false), nullptr);
}

TEST(LFOFollower, BandPassRule) {
  ModeFixture f(kLFOEnvelope);
  const struct {
    double min, max;
    bool high, low;
  } cases[] = {{1000, 20000, true, false},   {20.5, 20000, false, false},
               {30000, 20000, false, false}, {20, 5000, false, true},
               {20, 19999.5, false, false},  {100, 2000, true, true}};
  Stereo s(32, 0.1f, 0.1f);
  for (const auto& c : cases) {
    f.mod().DetectLevel(s.data(), 32, 2, false, c.min, c.max, 0.7071, false);
    EXPECT_EQ(f.mod().detector->sideChain.highPassActive, c.high) << c.min;
    EXPECT_EQ(f.mod().detector->sideChain.lowPassActive, c.low) << c.max;
  }
}

TEST(LFOFollower, PitchAndTransientBlends) {
  ModeFixture f(kLFOEnvelope);
  NLFO& m = f.mod();
  // No analyzer yet: the pitch is the last value, 0.5 here, so h = 0.25.
  m.pitch.lastPitch = 0.5;
  Set(m.PitchModulation, 0.5);
  std::vector<float> x(16, 0.04f);
  EXPECT_FALSE(m.ModulateDetectorInput(nullptr, 16, x.data()));
  EXPECT_NEAR(x[0], 0.1, 1e-6); // sqrt(0.04 * 0.25)
  Set(m.PitchModulation, 1);
  EXPECT_FALSE(m.ModulateDetectorInput(nullptr, 16, x.data()));
  EXPECT_NEAR(x[3], 0.25, 1e-7);
  // Transient modulation 1, "Basic": the detector's output replaces x.
  Set(m.PitchModulation, 0);
  Set(m.TransientModulation, 1);
  m.TransientMode = 1;
  NLFOTransients reference;
  reference.Setup(48000);
  std::vector<float> signal(4000), expected(4000);
  for (size_t i = 0; i < signal.size(); ++i)
    signal[i] = i < 2000 ? 1e-4f : 0.3f;
  reference.Process(signal.data(), expected.data(), 4000, false);
  std::vector<float> y = signal;
  EXPECT_TRUE(m.ModulateDetectorInput(nullptr, 4000, y.data()));
  for (size_t i = 0; i < y.size(); ++i)
    ASSERT_NEAR(y[i], std::max(expected[i], 1e-4f), 1e-6) << i;
  // And the chain squares the detector output at its end.
  Stereo s(64, 0.3f, 0.3f);
  const float* squared = m.DetectLevel(s.data(), 64, 2, false, 20, 20000, 0.7071, false);
  ASSERT_NE(squared, nullptr);
  EXPECT_GE(squared[63], 0);
}

TEST(LFOFollower, MappedLevelWithOneBlockOfLatency) {
  ModeFixture f(kLFOEnvelope);
  NLFO& m = f.mod();
  m.follower.FollowerMode = 0; // Linear over -50 .. 0 dB
  m.follower.Project = false;
  Set(m.follower.Attack, 0);
  Set(m.follower.Release, 0);
  Set(m.follower.RMSLength, 0);
  m.UpdateDetector();
  Stereo loud(512, 1.0f, 1.0f);
  m.Process(loud.data(), 512, 2);
  // The first block still shows the level of before (0 maps to -1).
  EXPECT_NEAR(f.plugin.Target(0).GetNormalized(), 0.0, 1e-9);
  EXPECT_NEAR(m.followerLevel, 1.0, 1e-3);
  m.Process(loud.data(), 512, 2);
  EXPECT_GT(f.plugin.Target(0).GetNormalized(), 0.99);
}

// Silent main and side-chain inputs, a loud feed bus: the follower hears
// the bus only when its channel is chosen and exists, and the side-chain is
// not chosen; a used bus is consumed.
TEST(LFOFollower, FeedbackChannelReplacesTheInput) {
  const struct {
    int32_t channel;
    bool sideChain;
    int32_t busChannels, busSamples, room;
    bool heard;
  } cases[] = {
      {2, false, 2, 512, 512, true},   // bus 2 of 4
      {2, false, 1, 512, 512, true},   // fewer entries than channels
      {2, false, 2, 8192, 512, true},  // announces more than its buffers hold
      {2, false, 2, 4096, 4096, true}, // a block longer than the detector's
      {0, false, 2, 512, 512, false},  // none chosen
      {5, false, 2, 512, 512, false},  // beyond the list
      {99, false, 2, 512, 512, false}, // hostile setting
      {-3, false, 2, 512, 512, false}, // hostile setting
      {2, true, 2, 512, 512, false},   // the side-chain is read instead
      {2, false, 0, 512, 512, false},  // no channels: nothing detected
      {2, false, 2, -7, 512, false},   // a negative count reads nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.channel << " " << c.sideChain << " " << c.busChannels << " " << c.busSamples);
    FeedbackPlugin plugin(4);
    plugin.SetBusCounts(2, 1);
    NLFO& m = plugin.Mod(0);
    LoadLinks(m, {"T1"});
    m.Enabled.SetState(true);
    m.Mode = kLFOEnvelope;
    m.follower.Project = false;
    Set(m.follower.Attack, 0);
    Set(m.follower.Release, 0);
    Set(m.follower.RMSLength, 0);
    m.SideChain.SetState(c.sideChain);
    m.FeedbackChannel = c.channel;
    m.Setup();
    plugin.Feed(1, c.busChannels, c.busSamples, c.room, 1.0f);
    std::vector<float> silence(512, 0.0f);
    float* inputs[4] = {silence.data(), silence.data(), silence.data(), silence.data()};
    m.Process(inputs, 512, 2);
    EXPECT_NEAR(m.followerLevel, c.heard ? 1.0 : 0.0, 1e-3);
    const bool used = c.channel == 2 && !c.sideChain;
    EXPECT_EQ(plugin.feeds[1].samples, used ? 0 : c.busSamples);
    EXPECT_EQ(plugin.feeds[1].channels, used ? 0 : c.busChannels);
  }
}

// The feed buses are read on the audio thread: a consumed bus is only
// touched, nothing is made.
TEST(LFOFollower, FeedbackChannelAllocatesNothing) {
  FeedbackPlugin plugin(16);
  NLFO& m = plugin.Mod(0);
  LoadLinks(m, {"T1"});
  m.Enabled.SetState(true);
  m.Mode = kLFOEnvelope;
  m.FeedbackChannel = 16;
  m.Setup();
  plugin.Feed(15, 2, 512, 512, 0.5f);
  std::vector<float> silence(512, 0.0f);
  float* inputs[2] = {silence.data(), silence.data()};
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int i = 0; i < 10; ++i) {
      plugin.feeds[15].samples = 512;
      plugin.feeds[15].channels = 2;
      m.Process(inputs, 512, 2);
    }
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_GT(m.followerLevel, 0.0);
}

TEST(LFOEnvelope, AudioGateStartsAndStops) {
  ModeFixture f(kLFOMIDIEnvelope);
  NLFO& m = f.mod();
  ASSERT_EQ(m.envelope.triggerSource, 1);
  m.envelope.Project = false;
  Stereo quiet(480, 1e-4f, 1e-4f), loud(480, 0.5f, 0.5f);
  m.Process(quiet.data(), 480, 2);
  EXPECT_EQ(m.envelope.gate, 0);
  for (int block = 0; block < 20; ++block)
    m.Process(loud.data(), 480, 2);
  EXPECT_EQ(m.envelope.gate, 1);
  EXPECT_GT(m.envelopeLevel, 0.9);
  for (int block = 0; block < 200; ++block)
    m.Process(quiet.data(), 480, 2);
  EXPECT_EQ(m.envelope.gate, 0);
  EXPECT_LT(m.envelopeLevel, 0.01);
}

TEST(LFOEnvelope, ButtonAndNotesWithoutInputs) {
  ModeFixture f(kLFOMIDIEnvelope, false);
  NLFO& m = f.mod();
  ASSERT_FALSE(m.HasAudioInput());
  m.Process(nullptr, 0, 2);
  Stereo silence(480, 0, 0);
  m.envelope.Trigger.SetState(true);
  for (int block = 0; block < 10; ++block)
    m.Process(silence.data(), 480, 2);
  EXPECT_GT(m.envelopeLevel, 0.9);
  EXPECT_EQ(m.Mode, kLFOMIDIEnvelope); // stays: MIDI and the button drive it
  m.envelope.Trigger.SetState(false);
  for (int block = 0; block < 200; ++block)
    m.Process(silence.data(), 480, 2);
  EXPECT_LT(m.envelopeLevel, 0.01);
  // MIDI: channel 2 only, notes 60 to 72.
  m.envelope.MIDIChannel = 2;
  m.envelope.MIDINoteMin = 60;
  m.envelope.MIDINoteMax = 72;
  const struct {
    int32_t channel, note;
    bool starts;
  } notes[] = {{0, 64, false}, {1, 59, false}, {1, 73, false}, {1, 64, true}};
  for (const auto& n : notes) {
    m.envelope.voice.ResetToIdle();
    m.envelope.gate = 0;
    NMIDINoteEvent on = MakeNoteEvent(0, 0, n.channel, n.note, kMIDINoteOn, 1.0);
    on.activeCount = 1;
    m.ProcessNote(on);
    EXPECT_EQ(m.envelope.voice.Time > -1e10, n.starts) << n.channel << " " << n.note;
  }
}

TEST(LFOEnvelope, ModesThatNeedInputsFallBackToNormal) {
  for (const int32_t mode : {kLFOEnvelope, kLFOPitch}) {
    ModeFixture f(mode, false);
    f.mod().Process(nullptr, 0, 2);
    EXPECT_EQ(f.mod().Mode, kLFONormal) << mode;
  }
}

// Feeds seconds of a sine to a "Pitch" modulator and returns its value.
double PitchValue(NLFO& m, double hz, double seconds) {
  const int32_t n = 480;
  for (int64_t done = 0; done < int64_t(seconds * 48000); done += n) {
    Stereo s = Sine(hz, done, n);
    m.Process(s.data(), n, 2);
  }
  return m.pitch.lastPitch;
}

TEST(LFOPitch, LogFormShiftRangeAndAutoTune) {
  using NLFOPitchMapping::LogForm;
  const double lo = NLFOPitchMapping::kDefaultMinimum, hi = NLFOPitchMapping::kDefaultMaximum;
  {
    ModeFixture f(kLFOPitch);
    ASSERT_NE(f.mod().pitch.analyzer, nullptr);
    EXPECT_EQ(f.mod().pitch.analyzer->frameLength, 4096);
    EXPECT_NEAR(PitchValue(f.mod(), 440, 1.0), LogForm(440, lo, hi), 0.01);
    // Below 20 Hz (or nothing detected): the last value stands.
    const double last = f.mod().pitch.lastPitch;
    for (const double detected : {19.0, -1.0}) {
      f.mod().pitch.analyzer->settings.resultFrequency = detected;
      f.mod().Process(nullptr, 0, 2);
      EXPECT_EQ(f.mod().pitch.lastPitch, last);
    }
  }
  {
    ModeFixture f(kLFOPitch);
    f.mod().pitch.ShiftOctaves.GetValue().SetValue(1);
    EXPECT_NEAR(PitchValue(f.mod(), 440, 1.0), LogForm(880, lo, hi), 0.01);
  }
  {
    ModeFixture f(kLFOPitch);
    Set(f.mod().pitch.MinFrequency, 3);
    Set(f.mod().pitch.MaxFrequency, 3);
    EXPECT_NEAR(PitchValue(f.mod(), 440, 1.0), LogForm(440, lo, hi), 0.01);
  }
  {
    ModeFixture f(kLFOPitch);
    NLFO& m = f.mod();
    m.pitch.AutoTuneEnable = true;
    Set(m.pitch.AutoTuneDepth, 1);
    Set(m.pitch.AutoTuneSpeed, 1);
    // Full depth at once: the value is that of the detected pitch's nearest
    // note, exactly.
    const double value = PitchValue(m, 452, 1.0);
    const double detected = NLFOPitchMapping::NoteOf(m.pitch.analyzer->settings.resultFrequency);
    const double mapped = std::pow(10.0, (value + 1) / 2 * (hi - lo) + lo);
    EXPECT_NEAR(NLFOPitchMapping::NoteOf(mapped), std::round(detected), 1e-6);
    EXPECT_GT(std::fabs(detected - std::round(detected)), 0.05);
  }
}

TEST(LFOPitch, FrameLengthFollowsTheRate) {
  LFOPlugin plugin(1);
  NLFO& m = plugin.Mod(0);
  m.Mode = kLFOPitch;
  plugin.SetSampleRate(32000);
  plugin.Setup();
  ASSERT_NE(m.pitch.analyzer, nullptr);
  EXPECT_EQ(m.pitch.analyzer->frameLength, 2048);
}

} // namespace lfodetectiontest
