// The host's audio entry, the block driver with sleep on silence and the
// locked block stages, through a fake host and plug-ins whose DSP is
// transparent, doubles, or writes one value.

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "BaseInstructionSet.h"
#include "tests/plugin/ChannelModeCases.h"
#include "FakeClock.h"
#include "tests/plugin/FakeHostInterface.h"
#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/RampTestSupport.h"
#include "WaitUntil.h"
#include "core/containers/NBuffer.h"
#include "core/threads/NSRWLock.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NThreadContract.h"
#include "io/streams/NMemoryStream.h"
#include "params/parameters/NParameter.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "text/format/NInstructionSet.h"

namespace {

constexpr unsigned int kFlushToZero = 1u << 15;
constexpr unsigned int kDenormalsAreZero = 1u << 6;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A public parameter whose applied value the test reads.
class LevelParameter : public NParameter {
public:
  explicit LevelParameter(NParameterOwner* owner) {
    Setup(owner, NString("Level"), NString("Level"), NString());
    SetFlag(0, kPublic, true);
  }
  double GetNormalized() const override { return applied; }
  double GetAppliedNormalized() const override { return applied; }
  void ApplyNormalized(double position) noexcept override { applied = position; }

  double applied = 0.0;
};

enum class Dsp { Transparent, Doubling, Constant };

class DriverPlugin : public NAudioPlugin {
public:
  DriverPlugin() : NAudioPlugin(NString("Orvela")), level(this) {}

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override {
    ++blocks;
    lastSamples = samples;
    mxcsr = _mm_getcsr();
    for (int32_t c = 0; c < GetProcessingChannelCount(); ++c)
      for (int32_t i = 0; i < samples; ++i) {
        const float in = inputs && inputs[c] ? inputs[c][i] : 0.0f;
        outputs[c][i] = dsp == Dsp::Constant ? constant : dsp == Dsp::Doubling ? 2 * in : in;
      }
  }
  int32_t GetInternalLatency() override { return latency; }
  int32_t GetTailLength() override { return tail; }
  bool CanSleep() override { return canSleep; }
  void PrepareModulation() override {
    if (throwInStage) {
      // The thrown object's block is the test's own, not the driver's.
      const NAudioAllocationAllowed raising;
      throw std::runtime_error("stage failed");
    }
    NAudioPlugin::PrepareModulation();
  }

  LevelParameter level;
  Dsp dsp = Dsp::Transparent;
  float constant = 0;
  int32_t latency = 0;
  int32_t tail = 0;
  bool canSleep = true;
  bool throwInStage = false;
  int blocks = 0;
  int32_t lastSamples = 0;
  unsigned int mxcsr = 0;
};

// Another thread holds a lock exclusively while it lives, as a set-up does.
class LockHolder {
public:
  explicit LockHolder(NLockable& lock) : mLock(lock), mThread([this] { Hold(); }) {
    WaitUntil([this] { return mHeld.load(); });
  }
  ~LockHolder() {
    mRelease = true;
    mThread.join();
  }

private:
  void Hold() {
    mLock.Acquire(true, true, false);
    mHeld = true;
    while (!mRelease)
      std::this_thread::yield();
    mLock.Release(true);
  }

  NLockable& mLock;
  std::atomic<bool> mHeld{false};
  std::atomic<bool> mRelease{false};
  std::thread mThread;
};

// Two host channels of input and output, the pointer arrays a host passes.
struct StereoBlock {
  explicit StereoBlock(int32_t n, float value = 0)
      : length(n), in{std::vector<float>(static_cast<size_t>(n), value),
                      std::vector<float>(static_cast<size_t>(n), value)},
        out{std::vector<float>(static_cast<size_t>(n), -7.0f),
            std::vector<float>(static_cast<size_t>(n), -7.0f)} {
    Reset();
  }
  // The host gives fresh arrays every block.
  void Reset() {
    inputs[0] = in[0].data();
    inputs[1] = in[1].data();
    outputs[0] = out[0].data();
    outputs[1] = out[1].data();
  }
  void Fill(float value) {
    for (auto& channel : in)
      std::fill(channel.begin(), channel.end(), value);
  }

  int32_t length;
  std::vector<float> in[2];
  std::vector<float> out[2];
  float* inputs[2];
  float* outputs[2];
};

class NAudioPluginDriverTest : public PluginTest {
protected:
  void TearDown() override {
    host.reset();
    PluginTest::TearDown();
  }

  // Attaches a plug-in at rate and sets it up for two channels.
  void Attach(double rate = 44100) {
    auto owned = std::make_unique<DriverPlugin>();
    plugin = owned.get();
    host->AttachPlugin(std::move(owned), NString("VST3"));
    host->SetSampleRate(rate);
    host->SetChannelCounts(2, 2);
    ApplySetup();
  }
  void ApplySetup() { host->ApplySetup(false); }
  void Process(StereoBlock& block) {
    block.Reset();
    host->ProcessAudio(block.inputs, block.outputs, block.length);
  }
  // Silent blocks of n samples until count samples have passed.
  void RunSilence(int64_t count, int32_t n = 512) {
    StereoBlock block(n);
    for (int64_t done = 0; done < count; done += n)
      Process(block);
  }

  std::unique_ptr<FakeHostInterface> host = std::make_unique<FakeHostInterface>();
  DriverPlugin* plugin = nullptr;
};

TEST_F(NAudioPluginDriverTest, ANullFirstOutputProcessesAndWritesNothing) {
  Attach();
  StereoBlock block(64, 0.5f);
  block.Reset();
  block.outputs[0] = nullptr;
  host->ProcessAudio(block.inputs, block.outputs, 64);
  EXPECT_EQ(plugin->blocks, 0);
  EXPECT_EQ(block.out[1][0], -7.0f);
  EXPECT_EQ(block.in[0][0], 0.5f);
}

TEST_F(NAudioPluginDriverTest, TheInputGuardSilencesBrokenChannelsForTheBlock) {
  struct Case {
    float first;
    bool broken;
  };
  for (const Case& test :
       {Case{100001.0f, true}, Case{-100001.0f, true}, Case{100000.0f, false}, Case{kNaN, true}}) {
    SCOPED_TRACE(test.first);
    Attach();
    StereoBlock block(64, 0.25f);
    block.in[0][0] = test.first;
    Process(block);
    EXPECT_EQ(block.out[0][5], test.broken ? 0.0f : 0.25f);
    EXPECT_EQ(block.out[1][5], 0.25f);
    if (!test.broken) {
      EXPECT_EQ(block.out[0][0], test.first);
    }
    host = std::make_unique<FakeHostInterface>();
  }
}

TEST_F(NAudioPluginDriverTest, AMonoInputFeedsBothChannels) {
  Attach();
  host->SetChannelCounts(1, 2);
  ApplySetup();
  ASSERT_EQ(plugin->GetHostChannelCount(), 2);
  StereoBlock block(64, 0.0f);
  block.Fill(0.0f);
  std::fill(block.in[0].begin(), block.in[0].end(), 0.5f);
  block.Reset();
  block.inputs[1] = nullptr;
  host->ProcessAudio(block.inputs, block.outputs, 64);
  EXPECT_EQ(block.inputs[1], block.in[0].data());
  EXPECT_EQ(block.out[0][10], 0.5f);
  EXPECT_EQ(block.out[1][10], 0.5f);
}

TEST_F(NAudioPluginDriverTest, ANullOutputChannelWritesIntoTheOneBefore) {
  Attach();
  StereoBlock block(64, 0.25f);
  std::fill(block.in[1].begin(), block.in[1].end(), 0.5f);
  block.Reset();
  block.outputs[1] = nullptr;
  host->ProcessAudio(block.inputs, block.outputs, 64);
  EXPECT_EQ(block.outputs[1], block.out[0].data());
  EXPECT_EQ(block.out[0][3], 0.5f); // channel 1 wrote last
}

TEST_F(NAudioPluginDriverTest, TheTransportMovesBackByTheReportedLatency) {
  Attach(48000);
  host->ReportLatency(480);
  NTransportInfo& transport = host->GetTransport();
  transport.tempo = 120;
  transport.position = 10.0;
  transport.numerator = 0;
  StereoBlock block(64);
  Process(block);
  EXPECT_NEAR(transport.position, 9.98, 1e-12);
  EXPECT_EQ(transport.numerator, 4);
  EXPECT_EQ(transport.barStart, 8.0);
  EXPECT_NEAR(plugin->GetTransport().position, 9.98, 1e-12);
}

TEST_F(NAudioPluginDriverTest, TheTransportExtrapolatesWhatTheHostDidNotGive) {
  Attach(48000);
  NTransportInfo given;
  given.tempo = 120;
  given.position = 1.0;
  given.samplePosition = 0;
  given.numerator = 3;
  given.flags = NTransportInfo::kPlaying;
  StereoBlock block(512);
  block.Reset();
  plugin->ProcessBlock(block.inputs, block.outputs, 512, &given);
  const NTransportInfo& own = plugin->GetTransport();
  EXPECT_EQ(own.flags & NTransportInfo::kPlayStateChanged, NTransportInfo::kPlayStateChanged);

  NTransportInfo missing; // every field negative
  missing.numerator = missing.denominator = -1;
  missing.flags = NTransportInfo::kPlaying;
  block.Reset();
  plugin->ProcessBlock(block.inputs, block.outputs, 512, &missing);
  EXPECT_EQ(own.tempo, 120);
  EXPECT_NEAR(own.position, 1.0 + 120.0 * 512 / (48000 * 60), 1e-12);
  EXPECT_EQ(own.samplePosition, 512);
  EXPECT_EQ(own.numerator, 3);
  EXPECT_EQ(own.barStart, 0.0);
  EXPECT_EQ(own.flags & NTransportInfo::kPlayStateChanged, 0);
  EXPECT_EQ(own.flags & NTransportInfo::kPositionJumped, 0);

  missing.position = 8.0; // a jump of more than two quarter notes
  block.Reset();
  plugin->ProcessBlock(block.inputs, block.outputs, 512, &missing);
  EXPECT_EQ(own.flags & NTransportInfo::kPositionJumped, NTransportInfo::kPositionJumped);
  EXPECT_EQ(own.barStart, 6.0);
}

// Whatever route a block takes, nothing beyond the bound and nothing that is
// not a number reaches the host.
TEST_F(NAudioPluginDriverTest, OutputsLeaveBoundedOnEveryRoute) {
  enum class Route { Processed, Oversampled, Limited, Busy };
  struct Case {
    Route route;
    float value;
    float expected;
  };
  const Case cases[] = {
      {Route::Processed, 1e9f, 100000.0f},
      {Route::Processed, kNaN, 0.0f},
      {Route::Processed, -kInfinity, -100000.0f},
      {Route::Oversampled, 1e9f, 100000.0f},
      {Route::Oversampled, kNaN, 0.0f},
      {Route::Limited, kNaN, 0.0f},
      {Route::Limited, kInfinity, 100000.0f},
      {Route::Busy, 1e9f, 100000.0f},
      {Route::Busy, kNaN, 0.0f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(static_cast<int>(test.route));
    SCOPED_TRACE(test.value);
    host = std::make_unique<FakeHostInterface>();
    Attach();
    if (test.route == Route::Oversampled) {
      plugin->SetOversampling(2);
      ApplySetup();
      ASSERT_EQ(plugin->Config().oversamplingFactor, 2);
    }
    if (test.route == Route::Limited) {
      plugin->GetGlobalOptions().limiter = true;
      ApplySetup();
    }
    StereoBlock block(256, 0.1f);
    if (test.route == Route::Busy) {
      // The dry input passes; its first sample is sound, the guard lets it by.
      block.in[0][7] = test.value;
      {
        const LockHolder setup(plugin->GetProcessingLock());
        Process(block);
      }
      EXPECT_EQ(plugin->blocks, 0);
      EXPECT_EQ(block.out[0][7], test.expected);
      EXPECT_EQ(block.out[0][8], 0.1f);
      continue;
    }
    plugin->dsp = Dsp::Constant;
    plugin->constant = test.value;
    for (int i = 0; i < 2; ++i)
      Process(block);
    for (int32_t c = 0; c < 2; ++c)
      EXPECT_EQ(block.out[c][200], test.expected);
  }
}

// The bound, bit for bit what std::clamp gives with NaN as +0, for every
// kind of value at every place of a run longer than a vector, at the limits
// the driver uses and at 0.
TEST(NAudioPluginBoundSamples, EqualsTheClampWithNaNAsZero) {
  const float values[] = {0.0f, -0.0f, 1e-40f,    -1e-40f,    0.5f, -0.5f, 1.0f,      -1.0f,
                          1e9f, -1e9f, kInfinity, -kInfinity, kNaN, -kNaN, 100000.0f, -100000.0f};
  for (const float limit : {0.0f, 1.0f, 100000.0f})
    for (int32_t length : {1, 7, 37}) {
      std::vector<float> samples;
      for (int32_t i = 0; i < length; ++i)
        samples.push_back(values[static_cast<size_t>(i) % std::size(values)]);
      std::vector<float> expected = samples;
      for (float& x : expected)
        x = x == x ? std::clamp(x, -limit, limit) : 0.0f;
      NAudioPlugin::BoundSamples(samples.data(), length, limit);
      for (int32_t i = 0; i < length; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(samples[static_cast<size_t>(i)]),
                  std::bit_cast<uint32_t>(expected[static_cast<size_t>(i)]))
            << limit << " " << length << " " << i;
    }
}

// True: the bound runs on the base instruction-set level.
class NAudioPluginBoundLevels : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    if (GetParam()) mBase.emplace();
  }

private:
  std::optional<BaseInstructionSet> mBase;
};

// On the processor's own level and on the base one, bit for bit the scalar
// clamp with NaN as +0: every kind of value at every lane of runs on both
// sides of each vector width, from an aligned and a misaligned start.
TEST_P(NAudioPluginBoundLevels, EveryLengthAndStartGivesTheScalarBound) {
  const float values[] = {kNaN,  0.0f,      -0.0f, 1e-40f,     -1e-40f, 100000.0f, 100001.0f,
                          -1e9f, kInfinity, -kNaN, -kInfinity, -0.5f,   0.75f,     -100000.0f};
  for (const float limit : {0.0f, 1.0f, NAudioPlugin::kOutputBound})
    for (const int32_t start : {0, 1})
      for (const int32_t length : {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 515}) {
        std::vector<float> buffer(static_cast<size_t>(start + length + 1), 0.25f);
        for (int32_t i = 0; i < length; ++i)
          buffer[static_cast<size_t>(start + i)] =
              values[static_cast<size_t>(i) % std::size(values)];
        std::vector<float> expected = buffer;
        for (int32_t i = start; i < start + length; ++i) {
          float& x = expected[static_cast<size_t>(i)];
          x = x == x ? std::clamp(x, -limit, limit) : 0.0f;
        }
        NAudioPlugin::BoundSamples(buffer.data() + start, length, limit);
        for (size_t i = 0; i < buffer.size(); ++i)
          ASSERT_EQ(std::bit_cast<uint32_t>(buffer[i]), std::bit_cast<uint32_t>(expected[i]))
              << limit << " " << start << " " << length << " " << i;
      }
}

INSTANTIATE_TEST_SUITE_P(ProcessorAndBase, NAudioPluginBoundLevels, ::testing::Bool());

TEST_F(NAudioPluginDriverTest, SilenceSendsThePluginToSleepAndOneSoundSampleWakesIt) {
  Attach();
  StereoBlock sound(512, 0.5f);
  Process(sound); // the countdown starts again
  // Two seconds of silence at 44100 Hz; the block that reaches zero sleeps.
  RunSilence(2 * 44100 - 512);
  EXPECT_FALSE(plugin->IsAsleep());
  RunSilence(512);
  EXPECT_TRUE(plugin->IsAsleep());
  const int processed = plugin->blocks;
  StereoBlock block(512);
  Process(block);
  EXPECT_EQ(plugin->blocks, processed);
  EXPECT_EQ(block.out[0][0], 0.0f); // cleared, not left as it was
  EXPECT_EQ(block.out[1][511], 0.0f);
  EXPECT_TRUE(plugin->IsAudioThread());

  block.in[1][300] = 1e-8f;
  Process(block);
  EXPECT_EQ(plugin->blocks, processed + 1);
  EXPECT_FALSE(plugin->IsAsleep());
  EXPECT_EQ(plugin->GetSleepCountdown(), 2 * 44100);
}

// A host loads a state (its sleep option among what it sets) while blocks
// run; the block reads that option before it tries the processing lock.
TEST_F(NAudioPluginDriverTest, AStateLoadBesideRunningBlocksKeepsThemApart) {
  Attach();
  NMemoryStream saved;
  ASSERT_TRUE(host->SaveState(saved));
  NBuffer chunk;
  chunk.Resize(saved.GetSize());
  std::copy_n(saved.GetData(), saved.GetSize(), chunk.GetData());
  std::atomic<bool> running{true};
  std::atomic<int64_t> blocks{0};
  std::thread audio([&] {
    StereoBlock block(64, 0.25f);
    while (running) {
      Process(block);
      blocks.fetch_add(1);
    }
  });
  // Each load waits for a block after the last one, so blocks run beside every load.
  for (int i = 0; i < 50; ++i) {
    const int64_t seen = blocks.load();
    if (!WaitUntil([&] { return blocks.load() > seen; })) break;
    EXPECT_TRUE(host->LoadState(chunk));
  }
  running = false;
  audio.join();
}

TEST_F(NAudioPluginDriverTest, TheTailAndTheTypesAnswerDelaySleep) {
  Attach();
  plugin->tail = 4096;
  StereoBlock sound(512, 0.5f);
  Process(sound);
  RunSilence(2 * 44100 + 4096 - 512);
  EXPECT_FALSE(plugin->IsAsleep());
  RunSilence(512);
  EXPECT_TRUE(plugin->IsAsleep());

  plugin->canSleep = false;
  Process(sound);
  RunSilence(4 * 44100);
  EXPECT_FALSE(plugin->IsAsleep());
  plugin->canSleep = true;
  RunSilence(512);
  EXPECT_TRUE(plugin->IsAsleep());
}

TEST_F(NAudioPluginDriverTest, QueuedMIDIKeepsASleepingPluginProcessing) {
  Attach();
  RunSilence(2 * 44100);
  ASSERT_TRUE(plugin->IsAsleep());
  const uint8_t note[4] = {0x90, 60, 100, 0};
  plugin->ScheduleMIDIEvent(10, note);
  const int processed = plugin->blocks;
  RunSilence(512);
  // Processed, in two sub-blocks around the note.
  EXPECT_EQ(plugin->blocks, processed + 2);
}

TEST_F(NAudioPluginDriverTest, AChildSleepsOnlyWhenItsTypeAllowsIt) {
  DriverPlugin parent;
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    host = std::make_unique<FakeHostInterface>();
    Attach();
    plugin->SetParent(&parent);
    plugin->GetSleepPermissions().allowedAsChild = allowed;
    RunSilence(3 * 44100);
    EXPECT_EQ(plugin->IsAsleep(), allowed);
    plugin->SetParent(nullptr);
  }
}

TEST_F(NAudioPluginDriverTest, ABusyProcessingLockPassesTheDryInputAtOnce) {
  Attach();
  plugin->dsp = Dsp::Doubling;
  plugin->GetGlobalOptions().smartBypass = true;
  StereoBlock block(128, 0.25f);
  {
    const LockHolder setup(plugin->GetProcessingLock());
    Process(block);
  }
  EXPECT_EQ(plugin->blocks, 0);
  EXPECT_EQ(block.out[0][0], 0.25f);
  EXPECT_EQ(block.out[1][127], 0.25f);
  EXPECT_EQ(plugin->GetCrossfadePosition(), 1.0f);
  Process(block);
  EXPECT_EQ(block.out[0][0], 0.5f);
}

TEST_F(NAudioPluginDriverTest, AnEmptyBlockWithNullBuffersAppliesThePendingRamps) {
  Attach();
  const int32_t index = plugin->GetParameterIndex(&plugin->level);
  ASSERT_GE(index, 0);
  {
    NScopedLock lock(plugin->GetParameterLock(), true, true);
    plugin->ScheduleAutomationEvent(300, index, 0.75);
  }
  ASSERT_EQ(plugin->GetRamps().Count(), 1);
  const uint8_t note[4] = {0x90, 60, 100, 0};
  plugin->ScheduleMIDIEvent(0, note);
  host->ProcessAudio(nullptr, nullptr, 0);
  EXPECT_EQ(plugin->level.applied, 0.75);
  EXPECT_EQ(plugin->GetRamps().Count(), 0);
  EXPECT_EQ(plugin->GetMIDIQueue().Count(), 1); // waits for the next block
  EXPECT_EQ(plugin->blocks, 0);
}

TEST_F(NAudioPluginDriverTest, BypassGlidesToTheDrySignalOverFiftyMilliseconds) {
  Attach();
  plugin->dsp = Dsp::Doubling;
  StereoBlock block(512, 0.5f);
  Process(block);
  ASSERT_EQ(block.out[0][0], 1.0f);
  plugin->SetBypass(true);
  std::vector<float> glide;
  for (int i = 0; i < 5; ++i) {
    Process(block);
    glide.insert(glide.end(), block.out[0].begin(), block.out[0].end());
  }
  EXPECT_EQ(glide[0], 1.0f);
  EXPECT_NEAR(glide[1102], 0.75f, 1e-3);
  EXPECT_GT(glide[2200], 0.5f);
  EXPECT_EQ(glide[2210], 0.5f);
  const int processed = plugin->blocks;
  Process(block);
  EXPECT_EQ(plugin->blocks, processed); // no processing once bypassed
  EXPECT_EQ(block.out[1][0], 0.5f);
}

TEST_F(NAudioPluginDriverTest, WithoutSmartBypassTheNextBlockIsDry) {
  Attach();
  plugin->dsp = Dsp::Doubling;
  plugin->GetGlobalOptions().smartBypass = false;
  StereoBlock block(256, 0.5f);
  Process(block);
  plugin->SetBypass(true);
  Process(block);
  EXPECT_EQ(block.out[0][0], 0.5f);
  EXPECT_EQ(block.out[1][255], 0.5f);
  plugin->SetBypass(false);
  Process(block);
  EXPECT_EQ(block.out[0][0], 1.0f);
}

TEST_F(NAudioPluginDriverTest, BypassedWithLatencyTheDryInputIsDelayedAndProcessingGoesOn) {
  Attach();
  plugin->latency = 64;
  ApplySetup();
  ASSERT_EQ(plugin->GetDryLines().size(), 2u);
  plugin->SetBypass(true);
  float next = 1;
  std::vector<float> in;
  std::vector<float> out;
  StereoBlock block(256);
  for (int i = 0; i < 16; ++i) {
    for (int32_t k = 0; k < 256; ++k)
      block.in[0][k] = block.in[1][k] = next++;
    const int before = plugin->blocks;
    Process(block);
    EXPECT_EQ(plugin->blocks, before + 1);
    in.insert(in.end(), block.in[0].begin(), block.in[0].end());
    out.insert(out.end(), block.out[1].begin(), block.out[1].end());
  }
  for (size_t k = 3000; k < out.size(); k += 97)
    EXPECT_EQ(out[k], in[k - 64]);
  EXPECT_EQ(out[0], in[0]); // the glide starts from the undelayed wet signal
}

TEST_F(NAudioPluginDriverTest, FactorFourRoutesFourTimesTheBlock) {
  Attach();
  plugin->SetOversampling(4);
  ApplySetup();
  StereoBlock block(256, 0.25f);
  block.out[0].resize(300, -7.0f);
  Process(block);
  EXPECT_EQ(plugin->lastSamples, 1024);
  EXPECT_EQ(block.out[0][299], -7.0f);
  EXPECT_NE(block.out[0][255], -7.0f);
}

TEST_F(NAudioPluginDriverTest, SurplusChannelsPassUnprocessedAndDelayedByTheLatency) {
  Attach();
  plugin->dsp = Dsp::Doubling;
  plugin->latency = 16;
  host->SetChannelCounts(4, 4);
  ApplySetup();
  ASSERT_EQ(plugin->GetProcessingChannelCount(), 2);
  ASSERT_EQ(plugin->GetSurplusLines().size(), 2u);
  std::vector<float> in[4];
  std::vector<float> out[4];
  float* inputs[4];
  float* outputs[4];
  for (int32_t c = 0; c < 4; ++c) {
    in[c].assign(64, 0.0f);
    out[c].assign(64, -7.0f);
    for (int32_t i = 0; i < 64; ++i)
      in[c][i] = static_cast<float>(c + 1) + static_cast<float>(i) / 64;
    inputs[c] = in[c].data();
    outputs[c] = out[c].data();
  }
  host->ProcessAudio(inputs, outputs, 64);
  EXPECT_EQ(out[0][20], 2 * in[0][20]);
  EXPECT_EQ(out[1][20], 2 * in[1][20]);
  for (int32_t c = 2; c < 4; ++c) {
    EXPECT_EQ(out[c][15], 0.0f);
    EXPECT_EQ(out[c][16], in[c][0]);
    EXPECT_EQ(out[c][63], in[c][47]);
  }
  // A block that finds a set-up running passes every channel dry.
  for (auto& channel : out)
    std::fill(channel.begin(), channel.end(), -7.0f);
  {
    const LockHolder setup(plugin->GetProcessingLock());
    host->ProcessAudio(inputs, outputs, 64);
  }
  for (int32_t c = 0; c < 4; ++c)
    EXPECT_EQ(out[c][5], in[c][5]);
}

TEST_F(NAudioPluginDriverTest, TheLimiterHoldsTheThresholdAndIgnoresWhatIsNotANumber) {
  Attach();
  plugin->GetGlobalOptions().limiter = true;
  ApplySetup();
  ASSERT_TRUE(plugin->IsLimiterOn());
  StereoBlock loud(128, 2.0f);
  Process(loud);
  EXPECT_EQ(loud.out[0][0], static_cast<float>(NAudioPlugin::kLimiterThreshold));
  EXPECT_EQ(loud.out[1][127], 0.9942600727081299f);
  loud.in[0][10] = kNaN;
  Process(loud);
  EXPECT_EQ(loud.out[0][10], 0.0f);
  EXPECT_EQ(loud.out[0][11], 0.9942600727081299f);
  EXPECT_EQ(loud.out[0][127], 0.9942600727081299f);

  host = std::make_unique<FakeHostInterface>();
  Attach();
  plugin->GetGlobalOptions().limiter = true;
  ApplySetup();
  StereoBlock quiet(128, 0.5f);
  Process(quiet);
  EXPECT_EQ(quiet.out[0][0], 0.5f);
  EXPECT_EQ(quiet.out[1][127], 0.5f);
}

TEST_F(NAudioPluginDriverTest, TheHostsFloatingPointModeComesBackAfterEveryBlock) {
  Attach();
  const unsigned int before = _mm_getcsr() & ~(kFlushToZero | kDenormalsAreZero);
  _mm_setcsr(before);
  StereoBlock block(64, 0.25f);
  Process(block);
  EXPECT_EQ(plugin->mxcsr & (kFlushToZero | kDenormalsAreZero), kFlushToZero | kDenormalsAreZero);
  EXPECT_EQ(_mm_getcsr(), before);
  plugin->throwInStage = true; // caught inside; the mode still comes back
  Process(block);
  EXPECT_EQ(_mm_getcsr(), before);
  host->ProcessAudio(nullptr, nullptr, 0);
  EXPECT_EQ(_mm_getcsr(), before);
}

TEST_F(NAudioPluginDriverTest, VaryingOversampledBlocksAllocateNothing) {
  Attach();
  plugin->SetOversampling(2);
  plugin->GetGlobalOptions().limiter = true;
  plugin->GetGlobalOptions().autoGain = true;
  plugin->latency = 32;
  ApplySetup();
  const int32_t index = plugin->GetParameterIndex(&plugin->level);
  StereoBlock block(4096, 0.25f);
  const uint8_t note[4] = {0x90, 60, 100, 0};
  // The process asks the processor once, at the first kernel it resolves.
  GetInstructionSetLevel();
  int64_t allocations = 0;
  std::thread audio([&] {
    int round = 0;
    for (const int32_t n : {64, 512, 17, 4096, 1, 300, 0, 2048, 64}) {
      // The bypass switch is a control-thread edit, outside the count.
      plugin->SetBypass(round == 4 || round == 5);
      allocations += allocationtest::AllocationsDuring([&] {
        {
          NScopedLock lock(plugin->GetParameterLock(), true, true);
          plugin->ScheduleAutomationEvent(n / 2, index, (round % 2) ? 0.2 : 0.8);
        }
        plugin->ScheduleMIDIEvent(3, note);
        block.Reset();
        host->ProcessAudio(block.inputs, block.outputs, n);
      });
      ++round;
    }
  });
  audio.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(plugin->lastSamples, 128);
}

// Every stereo mode, through the host's entry, with the host's input and
// output buffers apart and with the host processing in place.
TEST_F(NAudioPluginDriverTest, ChannelModesRouteBothHostChannels) {
  constexpr int32_t n = 64;
  const auto left = [](int32_t i) { return static_cast<float>(i + 1) / 64; };
  const auto right = [](int32_t i) { return -2.0f * static_cast<float>(i + 1) / 64 + 0.5f; };
  Attach();
  for (const channelmodes::ModeCase& c : channelmodes::kModes) {
    plugin->SetChannelMode(c.mode);
    ApplySetup();
    ASSERT_EQ(plugin->GetEffectiveChannelMode(), c.mode) << c.name;
    for (const Dsp dsp : {Dsp::Transparent, Dsp::Doubling}) {
      plugin->dsp = dsp;
      const float gain = dsp == Dsp::Doubling ? 2.0f : 1.0f;
      for (const bool inPlace : {false, true}) {
        StereoBlock block(n);
        for (int32_t i = 0; i < n; ++i) {
          block.in[0][i] = left(i);
          block.in[1][i] = right(i);
        }
        block.Reset();
        float** outputs = inPlace ? block.inputs : block.outputs;
        host->ProcessAudio(block.inputs, outputs, n);
        const std::vector<float>* out = inPlace ? block.in : block.out;
        for (int32_t i = 0; i < n; ++i) {
          const float l = left(i), r = right(i);
          ASSERT_NEAR(out[0][i], c.left(l, r, gain, l, r), 1e-5)
              << c.name << " gain " << gain << (inPlace ? " in place" : "") << " sample " << i;
          ASSERT_NEAR(out[1][i], c.right(l, r, gain, l, r), 1e-5)
              << c.name << " gain " << gain << (inPlace ? " in place" : "") << " sample " << i;
        }
      }
    }
  }
}

// A host that passes no inputs to an effect, or a block the stand-in
// channels cannot grow for, hears silence instead of its buffers' last block.
bool Silent(const StereoBlock& block) {
  for (const auto& channel : block.out)
    if (!std::all_of(channel.begin(), channel.end(), [](float v) { return v == 0.0f; }))
      return false;
  return true;
}

TEST_F(NAudioPluginDriverTest, NoInputsForAnEffectClearTheOutputs) {
  Attach();
  StereoBlock block(64, 0.5f);
  host->ProcessAudio(nullptr, block.outputs, 64);
  EXPECT_TRUE(Silent(block));
  EXPECT_EQ(plugin->blocks, 0);
}

using NAudioPluginDriverAllocationFailure = NAudioPluginDriverTest;

TEST_F(NAudioPluginDriverAllocationFailure, AStandInChannelThatCannotGrowClearsTheOutputs) {
  Attach();
  // Longer than any block announced, so the stand-in channels must grow.
  StereoBlock longer(1 << 16, 0.5f);
  allocationtest::FailAllocation(1);
  host->ProcessAudio(longer.inputs, longer.outputs, longer.length);
  EXPECT_TRUE(allocationtest::AllocationFailureHappened());
  allocationtest::FailAllocation(0);
  EXPECT_TRUE(Silent(longer));
  EXPECT_EQ(plugin->blocks, 0);
}

// An oversampled block longer than the set-up's largest runs in pieces of
// that length: nothing grows on the audio thread, and the output is the one
// of the same audio sent in blocks of the announced length.
TEST_F(NAudioPluginDriverTest, ALongerOversampledBlockRunsInPiecesOfTheAnnouncedLength) {
  constexpr int32_t kAnnounced = 64, kLength = 1000;
  const auto setUp = [this](FakeHostInterface& on) -> DriverPlugin& {
    auto owned = std::make_unique<DriverPlugin>();
    DriverPlugin& made = *owned;
    on.AttachPlugin(std::move(owned), NString("VST3"));
    on.SetSampleRate(44100);
    on.SetChannelCounts(2, 2);
    made.SetHostMaxBlockLength(kAnnounced);
    made.SetOversampling(4);
    made.dsp = Dsp::Doubling;
    on.ApplySetup(false);
    return made;
  };
  StereoBlock whole(kLength), pieces(kLength);
  for (StereoBlock* block : {&whole, &pieces})
    for (int32_t i = 0; i < kLength; ++i) {
      block->in[0][i] = std::sin(0.05f * static_cast<float>(i));
      block->in[1][i] = 0.5f * std::cos(0.03f * static_cast<float>(i));
    }
  DriverPlugin& one = setUp(*host);
  GetInstructionSetLevel();
  int64_t allocations = -1;
  std::thread audio([&] {
    whole.Reset();
    allocations = allocationtest::AllocationsDuring(
        [&] { one.ProcessBlock(whole.inputs, whole.outputs, kLength, nullptr); });
  });
  audio.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(one.lastSamples, 4 * (kLength % kAnnounced));

  FakeHostInterface other;
  DriverPlugin& reference = setUp(other);
  for (int32_t done = 0; done < kLength; done += kAnnounced) {
    const int32_t length = std::min(kAnnounced, kLength - done);
    float* inputs[2] = {pieces.in[0].data() + done, pieces.in[1].data() + done};
    float* outputs[2] = {pieces.out[0].data() + done, pieces.out[1].data() + done};
    reference.ProcessBlock(inputs, outputs, length, nullptr);
  }
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < kLength; ++i)
      ASSERT_EQ(whole.out[c][i], pieces.out[c][i]) << "channel " << c << " sample " << i;
}

} // namespace

namespace {

// One of the plug-in's locks, counting what the audio thread's acquisitions
// did: a wait asked for, or a try refused.
class CountingLock : public NLockable {
public:
  bool Acquire(bool wait, bool exclusive, bool busyWait) override {
    const bool taken = mLock.Acquire(wait, exclusive, busyWait);
    if (std::this_thread::get_id() == audioThread.load()) {
      if (wait) waits.fetch_add(1);
      if (!taken) refusals.fetch_add(1);
    }
    return taken;
  }
  void Release(bool exclusive) override { mLock.Release(exclusive); }

  std::atomic<std::thread::id> audioThread{};
  std::atomic<int64_t> waits{0};
  std::atomic<int64_t> refusals{0};

private:
  NSRWLock mLock;
};

// Twelve public parameters, whose processing values are kept apart from the
// stored ones, and a DSP that writes one value: a dry block would pass the input.
class StressPlugin : public NAudioPlugin {
public:
  static constexpr int32_t kCount = 12;
  static constexpr float kWet = 0.75f;

  StressPlugin() : NAudioPlugin(NString("Orvela")) {
    const char* names[kCount] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
    for (const char* name : names)
      params.push_back(std::make_unique<RampParameter>(this, name));
  }
  void ProcessBasicPlugin(float**, float** outputs, int32_t samples) noexcept override {
    processed.fetch_add(1, std::memory_order_relaxed);
    for (int32_t c = 0; c < GetProcessingChannelCount(); ++c)
      std::fill(outputs[c], outputs[c] + samples, kWet);
  }

  std::vector<std::unique_ptr<RampParameter>> params;
  std::atomic<int64_t> processed{0};
};

} // namespace

// One thread sends host changes to eight parameters and edits four more
// while the audio thread runs blocks of 1 to 512 samples: no change is lost,
// no block passes dry and no acquisition of the audio thread waits.
TEST_F(PluginTest, HostChangesAndEditsDuringBlocksAreNeverLostNorMakeABlockPass) {
  constexpr int32_t kHostChanges = 100000;
  constexpr int32_t kHostParameters = 8;
  // Frozen, so blocks count as arriving however long the audio thread is
  // descheduled: every change from the host thread takes the queue.
  const FakeClock clock;
  CountingLock processingLock;
  CountingLock parameterLock;
  auto host = std::make_unique<FakeHostInterface>();
  auto owned = std::make_unique<StressPlugin>();
  StressPlugin& plugin = *owned;
  plugin.UseLocks(processingLock, parameterLock);
  host->AttachPlugin(std::move(owned), NString("VST3"));
  host->SetSampleRate(44100);
  host->SetChannelCounts(2, 2);
  host->ApplySetup(false);

  std::atomic<bool> started{false};
  std::atomic<bool> sent{false};
  std::atomic<int64_t> blocks{0};
  int64_t dryBlocks = 0;
  std::thread audio([&] {
    processingLock.audioThread.store(std::this_thread::get_id());
    parameterLock.audioThread.store(std::this_thread::get_id());
    StereoBlock block(512, 0.25f);
    auto run = [&](int32_t samples) {
      const int64_t before = plugin.processed.load(std::memory_order_relaxed);
      block.Reset();
      host->ProcessAudio(block.inputs, block.outputs, samples);
      blocks.fetch_add(1);
      if (plugin.processed.load(std::memory_order_relaxed) == before ||
          block.out[0][static_cast<size_t>(samples - 1)] != StressPlugin::kWet)
        ++dryBlocks;
    };
    run(512);
    started.store(true);
    for (int32_t k = 0; !sent.load(); ++k)
      run(1 + (k * 193) % 512);
    // What waited since the last change plays out: queued changes, ramps to
    // positions of up to 511 and the edits' 20 ms glides.
    for (int k = 0; k < 8; ++k)
      run(512);
  });

  double last[StressPlugin::kCount];
  for (int32_t i = 0; i < StressPlugin::kCount; ++i)
    last[i] = plugin.params[static_cast<size_t>(i)]->value;
  WaitUntil([&] { return started.load(); });
  const int32_t positions[] = {0, NParameterRamp::kEndOfBlock, 17, 511, -3, 1};
  for (int32_t k = 0; k < kHostChanges; ++k) {
    // Blocks run between the changes: every thousandth waits for the next block.
    if (k % 1000 == 0) {
      const int64_t seen = blocks.load();
      if (!WaitUntil([&] { return blocks.load() > seen; })) break;
    }
    const int32_t index = k % kHostParameters;
    const double value = static_cast<double>((int64_t{k} * 7919) % 1001) / 1000.0;
    plugin.SetParameterNormalized(positions[k % 6], index, value);
    last[index] = value;
    if (k % 4 == 0) {
      // An edit in the editor: the stored value, then the deferred change.
      const int32_t edited = kHostParameters + (k / 4) % 4;
      const double edit = static_cast<double>((int64_t{k} * 104729) % 997) / 996.0;
      plugin.params[static_cast<size_t>(edited)]->SetNormalized(edit);
      plugin.SetParameterFromController(edited, edit);
      last[edited] = edit;
    }
  }
  sent.store(true);
  audio.join();

  EXPECT_GT(blocks.load(), 9);
  EXPECT_EQ(dryBlocks, 0);
  for (const CountingLock* lock : {&processingLock, &parameterLock}) {
    EXPECT_EQ(lock->waits.load(), 0);
    EXPECT_EQ(lock->refusals.load(), 0);
  }
  EXPECT_EQ(plugin.GetChangeQueue().Count(), 0);
  for (int32_t i = 0; i < StressPlugin::kCount; ++i) {
    const RampParameter& param = *plugin.params[static_cast<size_t>(i)];
    EXPECT_DOUBLE_EQ(param.value, last[i]) << i;
    EXPECT_DOUBLE_EQ(param.applied, last[i]) << i;
  }
  host.reset();
}
