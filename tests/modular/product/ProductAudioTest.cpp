// Audio through the initialised product: noise and sines in blocks of 1 to
// 4096 samples at 48 kHz stereo, with oversampling 1 and 16; a burst then
// silence; host changes from another thread while blocks run; notes while
// another thread is on the parameter lock.

#include <gtest/gtest.h>

#include "SanitizerBuild.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "LockHolder.h"
#include "PoolLockHolder.h"
#include "ProductTestSupport.h"
#include "WaitUntil.h"
#include "core/module/NFrameworkState.h"
#include "core/containers/NRandomState.h"
#include "midi/NMIDIProcessorBase.h"
#include "modular/NAudioPluginModular.h"
#include "modular/product/CustomPlugin.h"
#include "modules/crossover/CrossoverModule.h"
#include "multiparams/NMultiParameter.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace productaudiotest {

constexpr int32_t kRate = 48000;
constexpr int32_t kMaxBlock = 4096;
constexpr int32_t kLengths[] = {1, 7, 64, 333, 1024, 4096, 2, 511, 4095, 100, 32, 2048};

// The sanitizer builds run the same signal over shorter spans.
#if defined(TESTS_UNDER_ASAN) || defined(TESTS_UNDER_TSAN)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr int32_t kSeconds = kSanitized ? 1 : 10;
constexpr int32_t kSilentSamples = kSanitized ? kRate / 2 : 2 * kRate;

// A seeded 15-bit sequence of the framework's generator step.
class Draws {
public:
  explicit Draws(uint64_t seed) : mState(seed) {}
  int32_t Next() {
    mState = NRandomState::Next(mState);
    return static_cast<int32_t>((mState >> 17) & 0x7FFF);
  }

private:
  uint64_t mState;
};

int32_t NoBox(const NString&, const NString&, uint32_t) {
  return kNMessageBoxAnswerOk;
}

// What the outputs held: every sample finite and within the bound, and no
// subnormal one.
struct OutputCheck {
  bool finite = true;
  bool subnormal = false;
  double peak = 0;
  void Take(const float* samples, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      const float x = samples[i];
      finite = finite && std::isfinite(x);
      subnormal = subnormal || std::fpclassify(x) == FP_SUBNORMAL;
      peak = std::max(peak, static_cast<double>(std::fabs(x)));
    }
  }
};

// The notes the product's MIDI decoder hands its receivers, in order; a
// fixed table, so recording allocates nothing.
class NoteRecorder : public NMIDIProcessorBase {
public:
  void ProcessNote(NMIDINoteEvent& event) override {
    if (count < static_cast<int32_t>(std::size(notes)))
      notes[count] = (event.kind == kMIDINoteOn ? 1000 : 0) + event.note;
    ++count;
  }
  std::vector<int32_t> Recorded() const {
    return std::vector<int32_t>(notes, notes + std::min<int32_t>(count, std::size(notes)));
  }
  int32_t notes[16] = {};
  int32_t count = 0;
};

class ProductAudio : public ::testing::Test {
protected:
  void SetUp() override {
    mPrevious = SetMessageBoxHandler(NoBox);
    NMultiParameter::InstallCreator();
    plugin = producttest::MakeProduct(kRate, kMaxBlock);
  }
  void TearDown() override {
    plugin.reset();
    PluginChildCreators() = NPluginChildCreators();
    SetMessageBoxHandler(mPrevious);
  }

  void SetUpWithOversampling(int32_t factor) {
    plugin->SetOversampling(factor);
    plugin->Setup();
    const int32_t stride = std::max(plugin->GetChannelStride(), 2);
    in.assign(static_cast<size_t>(2 * stride), std::vector<float>(kMaxBlock, 0.0f));
    out.assign(static_cast<size_t>(2 * stride), std::vector<float>(kMaxBlock, 0.0f));
    inputs.clear();
    outputs.clear();
    for (auto& channel : in)
      inputs.push_back(channel.data());
    for (auto& channel : out)
      outputs.push_back(channel.data());
  }

  // One block of noise and two sines at level (0: silence).
  void Fill(int32_t samples, double level) {
    for (int32_t i = 0; i < samples; ++i, ++mPhase) {
      const double t = static_cast<double>(mPhase) / kRate;
      const double noise = static_cast<double>(mRandom.Next()) / 32767.0 - 0.5;
      const double sines = 0.5 * std::sin(6.283185307179586 * 110 * t) +
                           0.3 * std::sin(6.283185307179586 * 4400 * t);
      const auto value = static_cast<float>(level * (0.5 * noise + sines));
      in[0][static_cast<size_t>(i)] = value;
      in[1][static_cast<size_t>(i)] = -value;
    }
  }
  void Run(int32_t samples, OutputCheck* check) {
    plugin->ProcessBlock(inputs.data(), outputs.data(), samples, nullptr);
    if (!check) return;
    for (int32_t c = 0; c < 2; ++c)
      check->Take(out[static_cast<size_t>(c)].data(), samples);
  }

  std::unique_ptr<NAudioPlugin> plugin;
  std::vector<std::vector<float>> in, out;
  std::vector<float*> inputs, outputs;

private:
  NMessageBoxHandler mPrevious = nullptr;
  Draws mRandom{12345};
  int64_t mPhase = 0;
};

// Each oversampling factor in its own process: the product runs long.
class ProductAudioAtFactor : public ProductAudio, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ProductAudioAtFactor, NoiseAndSinesStayFiniteBoundedAndFreeOfSubnormals) {
  SetUpWithOversampling(GetParam());
  OutputCheck loud;
  int64_t done = 0;
  for (int32_t block = 0; done < int64_t{kSeconds} * kRate; ++block) {
    const int32_t samples = kLengths[block % std::size(kLengths)];
    Fill(samples, 1.0);
    Run(samples, &loud);
    done += samples;
  }
  EXPECT_TRUE(loud.finite);
  EXPECT_GT(loud.peak, 0.01);
  EXPECT_LT(loud.peak, 16.0);

  // A burst at full scale and more, then silence (two seconds).
  Fill(kMaxBlock, 8.0);
  Run(kMaxBlock, nullptr);
  OutputCheck quiet;
  for (done = 0; done < kSilentSamples; done += 1024) {
    Fill(1024, 0.0);
    Run(1024, &quiet);
  }
  EXPECT_TRUE(quiet.finite);
  EXPECT_FALSE(quiet.subnormal);
}

INSTANTIATE_TEST_SUITE_P(Oversampling, ProductAudioAtFactor, ::testing::Values(1, 16));

TEST_F(ProductAudio, AThousandVariedBlocksAllocateNothing) {
  SetUpWithOversampling(1);
  for (int32_t block = 0; block < 24; ++block) {
    Fill(kMaxBlock, 1.0);
    Run(kMaxBlock, nullptr);
  }
  OutputCheck check;
  // Where nothing is counted, fewer blocks check the output alone.
  const int32_t blocks = allocationtest::CountsEveryBlock() ? 1000 : 200;
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t block = 0; block < blocks; ++block) {
      const int32_t samples = kLengths[block % std::size(kLengths)];
      Fill(samples, block % 97 == 0 ? 0.0 : 1.0);
      Run(samples, &check);
    }
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_TRUE(check.finite);
}

// The host moves every public multiparameter from its own thread while the
// audio thread runs blocks; oversampled, so the blocks read the ceiling's
// level too.
TEST_F(ProductAudio, HostChangesFromAnotherThreadMidBlock) {
  SetUpWithOversampling(2);
  std::vector<int32_t> indices;
  for (int32_t number = 1; number <= 56; ++number)
    indices.push_back(
        plugin->GetParameterIndex(&plugin->GetMultiParameters()[number - 1]->GetHostParameter()));
  std::atomic<bool> running{true};
  std::atomic<int32_t> moves{0};
  std::thread host([&] {
    Draws random(7);
    while (running.load()) {
      const int32_t index = indices[static_cast<size_t>(random.Next()) % indices.size()];
      plugin->SetParameterNormalized(0x7FFFFFFF, index, random.Next() / 32767.0);
      ++moves;
      std::this_thread::yield();
    }
  });
  OutputCheck check;
  // The blocks go on until the host moved 100 parameters beside them.
  const int32_t movesBefore = moves.load();
  int32_t block = 0;
  const auto run = [&] {
    const int32_t samples = kLengths[block % std::size(kLengths)];
    Fill(samples, 1.0);
    Run(samples, &check);
    ++block;
  };
  while (block < (kSanitized ? 100 : 300))
    run();
  WaitUntil([&] {
    run();
    return moves.load() >= movesBefore + 100;
  });
  running = false;
  host.join();
  // Random settings may add up to 100 dB of gain; the output bound holds.
  EXPECT_TRUE(check.finite);
  EXPECT_LE(check.peak, 100000.0);
}

// A rebuild that changes nothing keeps the row delays' contents: a steady
// sine comes out at the same level in every block around it.
TEST_F(ProductAudio, ARebuildThatChangesNothingKeepsTheOutputLevel) {
  SetUpWithOversampling(1);
  constexpr int32_t kBlock = 512;
  int64_t phase = 0;
  const auto blockLevel = [&] {
    for (int32_t i = 0; i < kBlock; ++i, ++phase) {
      const auto value =
          static_cast<float>(0.25 * std::sin(6.283185307179586 * 1000 * phase / kRate));
      in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] = value;
    }
    Run(kBlock, nullptr);
    double energy = 0;
    for (int32_t i = 0; i < kBlock; ++i)
      energy +=
          static_cast<double>(out[0][static_cast<size_t>(i)]) * out[0][static_cast<size_t>(i)];
    return std::sqrt(energy / kBlock);
  };
  auto& host = static_cast<NAudioPluginModular&>(*plugin);
  ASSERT_GT(host.GetInternalLatency(), 0);
  for (int32_t block = 0; block < 2 * kRate / kBlock; ++block)
    blockLevel();
  const double before = blockLevel();
  ASSERT_GT(before, 0.01);
  const int32_t generation = host.GetRoutingGeneration();
  host.UpdateRouting();
  ASSERT_GT(host.GetRoutingGeneration(), generation);
  for (int32_t block = 0; block < 16; ++block)
    EXPECT_NEAR(blockLevel(), before, 0.02 * before) << block;
}

// Notes the host sends while another thread reads under the parameter lock
// (the blocks run, but cannot hand notes on), waits to write it (the blocks
// pass) or reads under the own lock of a module that receives MIDI: none is
// lost or reordered, and each comes out, in order, in the first block after
// the other thread lets go, without an allocation on the audio thread.
TEST_F(ProductAudio, NotesSentWhileAnotherThreadIsOnALockComeOutInOrderLater) {
  SetUpWithOversampling(1);
  NoteRecorder recorder;
  plugin->GetMIDIProcessor().children.Add(&recorder);
  NLockable& lock = plugin->GetParameterLock();
  NLockable* moduleLock = nullptr;
  for (int32_t i = 0; i < plugin->children.Count() && !moduleLock; ++i)
    if (NLockable* own = plugin->children[i]->GetLock(); own && own != &lock) moduleLock = own;
  ASSERT_NE(moduleLock, nullptr);
  const auto send = [&](int32_t position, uint8_t status, uint8_t note) {
    const uint8_t bytes[4] = {status, note, 100, 0};
    plugin->ScheduleMIDIEvent(position, bytes);
  };
  enum Case { kReader, kWaitingWriter, kModuleReader };
  for (const Case c : {kReader, kWaitingWriter, kModuleReader}) {
    SCOPED_TRACE(c);
    recorder.count = 0;
    Fill(512, 1.0);
    Run(512, nullptr);
    std::optional<LockHolder> reader(std::in_place, c == kModuleReader ? *moduleLock : lock, false,
                                     std::chrono::seconds(20));
    std::atomic<bool> written{false};
    std::thread writer;
    if (c == kWaitingWriter) {
      writer = std::thread([&] {
        lock.Acquire(true, true, false);
        lock.Release(true);
        written = true;
      });
      // The writer waits once a new reader is held back for it.
      EXPECT_TRUE(WaitUntil([&] {
        if (!lock.Acquire(false, false, false)) return true;
        lock.Release(false);
        return false;
      }));
    }
    const int64_t allocations = allocationtest::AllocationsDuring([&] {
      send(200, 0x90, 60);
      send(300, 0x80, 60);
      Run(512, nullptr);
      send(100, 0x90, 61);
      Run(512, nullptr);
    });
    EXPECT_EQ(recorder.count, 0);
    EXPECT_FALSE(reader->GaveUp());
    EXPECT_FALSE(written);
    reader.reset();
    if (writer.joinable()) writer.join();
    send(50, 0x80, 61);
    Run(512, nullptr);
    EXPECT_EQ(recorder.Recorded(), (std::vector<int32_t>{1060, 60, 1061, 61}));
    EXPECT_EQ(plugin->GetMIDIQueue().Count(), 0);
    if (allocationtest::CountsEveryBlock()) {
      EXPECT_EQ(allocations, 0);
    }
  }
  plugin->GetMIDIProcessor().RemoveChild(&recorder);
}

// The host moves a crossover frequency while a pool worker is inside the
// pool's lock: the block that applies it returns without waiting for the
// pool, and a later block asks for the build again once the pool is free.
TEST_F(ProductAudio, ACrossoverChangeNeverWaitsForABusyPool) {
  SetUpWithOversampling(1);
  CrossoverModule* crossover = nullptr;
  for (const auto& hosted : static_cast<NAudioPluginModular&>(*plugin).GetHostedPlugins())
    if (hosted->id == NString("Crossover 3"))
      crossover = static_cast<CrossoverModule*>(
          static_cast<NAudioPluginModular::Module&>(*hosted).plugin.get());
  ASSERT_NE(crossover, nullptr);
  std::atomic<int> builds{0};
  crossover->SetBuildHook([](void* count) { ++*static_cast<std::atomic<int>*>(count); }, &builds);
  for (int32_t block = 0; block < 4; ++block) {
    Fill(512, 1.0);
    Run(512, nullptr);
  }
  // Multiparameter 4 drives the first band limit.
  const int32_t limit =
      plugin->GetParameterIndex(&plugin->GetMultiParameters()[3]->GetHostParameter());
  ASSERT_GE(limit, 0);
  // The empty block takes the host's change, the main-thread tick moves the
  // band limit, and the next block resets the crossover.
  std::atomic<int> stage{0};
  std::thread audio;
  {
    const PoolLockHolder busy(GetFrameworkState().GetThreadPool());
    plugin->SetParameterNormalized(0, limit, 0.8);
    audio = std::thread([&] {
      plugin->ProcessBlock(nullptr, nullptr, 0, nullptr);
      stage = 1;
      while (stage.load() != 2)
        std::this_thread::yield();
      Fill(512, 1.0);
      Run(512, nullptr);
      stage = 3;
    });
    EXPECT_TRUE(WaitUntil([&] { return stage.load() == 1; }));
    plugin->RunMainThreadTasks();
    stage = 2;
    EXPECT_TRUE(WaitUntil([&] { return stage.load() == 3; })) << "the block waited for the pool";
    EXPECT_EQ(builds.load(), 0);
  }
  audio.join();
  EXPECT_TRUE(WaitUntil([&] {
    Fill(512, 1.0);
    Run(512, nullptr);
    return builds.load() >= 1 && !crossover->IsBuildPending();
  }));
  EXPECT_EQ(builds.load(), 1);
  crossover->SetBuildHook(nullptr, nullptr);
}

} // namespace productaudiotest
