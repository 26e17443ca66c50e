// What every host expects of an instance, driven through the fake host:
// the lifecycle at every rate, block lengths that do not change the sound,
// state round trips, a UI thread during blocks, no allocation on the audio
// path, the host's floating-point mode, and latency as reported.

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <atomic>
#include <random>
#include <thread>

#include "AaxTestSupport.h"
#include "AllocationCounter.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

using namespace aaxtest;

using AaxHostChecklistTest = AaxTest;

// The output of samples through blocks of the lengths, from one sine.
std::vector<float> Render(Instance& instance, int32_t samples,
                          const std::vector<int32_t>& lengths) {
  // The lengths are used in turn, over and over, and the last block is cut to what remains. With
  // {1, 7, 64, 333, 128, 1000} and 4096 samples, two rounds give 3066, the next five blocks reach
  // 3599, and the 1000 is cut to 497. The list needs a positive length: an empty one has no k % 0,
  // and zeros alone never fill the output.
  std::vector<float> out;
  for (size_t k = 0; static_cast<int32_t>(out.size()) < samples; ++k) {
    const int32_t length =
        std::min(lengths[k % lengths.size()], samples - static_cast<int32_t>(out.size()));
    Block block(length);
    // The sine goes on from the samples already made, so the input is one unbroken wave however it
    // is cut. A new call of Render starts it at sample 0 again.
    block.FillSine(static_cast<int32_t>(out.size()));
    instance.Process(block);
    out.insert(out.end(), block.out[0].begin(), block.out[0].end());
  }
  return out;
}

TEST_F(AaxHostChecklistTest, LifecycleAtEveryRate) {
  for (float rate : {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f}) {
    Instance instance;
    ASSERT_NE(instance.adapter, nullptr);
    ASSERT_TRUE(instance.Start(rate));
    EXPECT_EQ(instance.plugin->GetSampleRate(), rate);
    const std::vector<float> out = Render(instance, 2048, {512});
    for (float sample : out)
      ASSERT_TRUE(std::isfinite(sample));
    // The switch to offline sets the plug-in up again; the block after it shows that the instance
    // still runs. Its samples are not looked at.
    instance.adapter->OnNotification(NAudioPluginAAXAdapter::kNotifyOffline, nullptr, 0);
    Render(instance, 512, {512});
  }
}

TEST_F(AaxHostChecklistTest, BlockLengthsDoNotChangeTheOutput) {
  Instance whole;
  ASSERT_TRUE(whole.Start());
  Instance pieces;
  ASSERT_TRUE(pieces.Start());
  // The value reaches both over a first block of the same length.
  for (Instance* instance : {&whole, &pieces}) {
    instance->adapter->SetParameterNormalizedValue(instance->IdOf(instance->plugin->gain).c_str(),
                                                   0.7);
    // A host's value waits for a block and may be ramped in across it. Taken over 4096 samples in
    // one instance and over 1 in the other, it would make the outputs differ for that reason
    // alone.
    Render(*instance, 64, {64});
  }
  const std::vector<float> one = Render(whole, 4096, {4096});
  const std::vector<float> many = Render(pieces, 4096, {1, 7, 64, 333, 128, 1000});
  ASSERT_EQ(one.size(), many.size());
  // Compared without a tolerance: a rounding that depended on the block length would fail here.
  EXPECT_EQ(one, many);
}

TEST_F(AaxHostChecklistTest, ARestoredStateRendersTheSame) {
  Instance source;
  ASSERT_TRUE(source.Start());
  source.adapter->SetParameterNormalizedValue(source.IdOf(source.plugin->gain).c_str(), 0.65);
  source.adapter->SetParameterNormalizedValue(source.IdOf(source.plugin->mode).c_str(), 0.75);
  Render(source, 64, {64});
  const FourCharCode id = NAudioPluginAAXAdapter::kStateChunkId;
  uint32_t size = 0;
  ASSERT_EQ(source.adapter->GetChunkSize(id, &size), kSuccess);
  std::vector<char> bytes(offsetof(ChunkRecord, data) + size + 8);
  auto* chunk = reinterpret_cast<ChunkRecord*>(bytes.data());
  // size tells GetChunk how much room the record has; left at the vector's zero, the record would
  // be too small for the state.
  chunk->size = static_cast<int32_t>(size);
  ASSERT_EQ(source.adapter->GetChunk(id, chunk), kSuccess);
  Instance target;
  ASSERT_TRUE(target.Start());
  ASSERT_EQ(target.adapter->SetChunk(id, chunk), kSuccess);
  Render(target, 64, {64});
  // The two calls may run in either order, since they share no instance.
  EXPECT_EQ(Render(source, 2048, {256}), Render(target, 2048, {256}));
}

TEST_F(AaxHostChecklistTest, HostileBlocksNeitherCrashNorLeaveANumberThatIsNone) {
  Instance instance;
  ASSERT_TRUE(instance.Start());
  struct Case {
    const char* name;
    int32_t samples;
    float value;
    bool nullChannel;
  };
  // The cases run through one instance in this order, so a NaN or an infinity kept inside the
  // plug-in would show in the finite cases after it. With no samples the check has nothing to
  // read, and only the return from Process counts.
  const Case cases[] = {{"longer than any so far", 8192, 0.25f, false},
                        {"NaN input", 64, std::nanf(""), false},
                        {"infinite input", 64, INFINITY, false},
                        {"a null channel", 64, 0.25f, true},
                        {"no samples", 0, 0.25f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Block block(c.samples);
    for (auto& channel : block.in)
      std::fill(channel.begin(), channel.end(), c.value);
    if (c.nullChannel) block.inPointers[1] = nullptr;
    instance.Process(block);
    for (const auto& channel : block.out)
      for (float sample : channel)
        ASSERT_TRUE(std::isfinite(sample));
  }
  Block negative(16);
  negative.length = -5;
  instance.Process(negative);
}

TEST_F(AaxHostChecklistTest, TheHostsFloatingPointModeIsRestored) {
  Instance instance;
  ASSERT_TRUE(instance.Start());
  Block block(64);
  for (auto& channel : block.in)
    std::fill(channel.begin(), channel.end(), 1e-42f); // subnormal
  // _mm_getcsr reads the whole register: rounding and flush modes and also the sticky exception
  // flags. Process must put back the full saved value, not just clear the modes it set.
  const unsigned int mode = _mm_getcsr();
  instance.Process(block);
  EXPECT_EQ(_mm_getcsr(), mode);
  for (float sample : block.out[0])
    EXPECT_FALSE(std::fpclassify(sample) == FP_SUBNORMAL);
}

TEST_F(AaxHostChecklistTest, TheReportedLatencyIsWhatTheHostIsTold) {
  Instance instance;
  instance.plugin->latency = 128;
  ASSERT_TRUE(instance.Start());
  ASSERT_FALSE(instance.controller.latencies.empty());
  EXPECT_EQ(instance.controller.latencies.back(), 128);
  EXPECT_EQ(instance.controller.latencies.back(), instance.plugin->GetReportedLatency());
  // A later change goes to the host once the plug-in reports it.
  instance.plugin->latency = 40;
  // The offline switch sets the plug-in up again, and with that the new 40 reaches the controller
  // as its last entry.
  instance.adapter->OnNotification(NAudioPluginAAXAdapter::kNotifyOffline, nullptr, 0);
  EXPECT_EQ(instance.controller.latencies.back(), 40);
  EXPECT_EQ(instance.adapter->GetReportedLatency(), 40);
}

// 1000 blocks of varied lengths with MIDI both ways, a transport and host
// value updates between them allocate nothing on the audio path.
TEST_F(AaxHostChecklistTest, VariedBlocksAllocateNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the heap is the sanitizer's";
  Instance instance({.takesMIDI = true, .sendsMIDI = true});
  ASSERT_TRUE(instance.Start());
  const std::string mode = instance.IdOf(instance.plugin->mode);
  FakeMidiNode in;
  FakeMidiNode out;
  std::vector<MidiPacket> packets;
  for (uint32_t i = 0; i < 16; ++i)
    packets.push_back(Packet(i * 20, 0x90, static_cast<uint8_t>(40 + i), 100));
  in.Set(packets);
  instance.controller.transport.playing = true;
  instance.controller.transport.numerator = 6;
  instance.controller.transport.denominator = 8;
  // Held by pointer, so the growing vector moves no Block.
  std::vector<std::unique_ptr<Block>> blocks;
  std::mt19937 random(3);
  for (int i = 0; i < 16; ++i) {
    blocks.push_back(std::make_unique<Block>(1 + static_cast<int32_t>(random() % 1024)));
    blocks.back()->FillSine();
    blocks.back()->context.fields[kFieldMidiInput] = &in;
    blocks.back()->context.fields[kFieldMidiOutput] = &out;
  }
  // 1024 is the longest length the draw above can give, so buffers that grow with the block have
  // their full size before the counting starts.
  Block warm(1024);
  instance.Process(warm);
  int64_t allocations = 0;
  for (int k = 0; k < 1000; ++k) {
    Block& block = *blocks[static_cast<size_t>(k) % blocks.size()];
    instance.adapter->SetParameterNormalizedValue(mode.c_str(), (k % 5) / 4.0);
    instance.adapter->SetParameterNormalizedValue(NAudioPluginAAXAdapter::kBypassId, k % 2);
    instance.controller.transport.ticks += 960000;
    out.posted.clear();
    instance.plugin->QueueOutgoing(1, 0x90, 60, 100);
    // Only Process is counted; the setters, the queued note and the clearing above stay outside.
    allocations += allocationtest::AllocationsDuring([&] { instance.Process(block); });
  }
  EXPECT_EQ(allocations, 0);
  // The list is cleared before each block, so this shows that the last block did post MIDI and the
  // count covered that path.
  EXPECT_FALSE(out.posted.empty());
}

// A UI thread sets and reads parameters while the audio thread runs 500
// blocks, and more until the UI thread has made 200 rounds beside them:
// nothing is torn and nothing waits forever.
TEST_F(AaxHostChecklistTest, AUIThreadSettingParametersDuringBlocks) {
  Instance instance({.sendsMIDI = true});
  ASSERT_TRUE(instance.Start());
  const std::string gain = instance.IdOf(instance.plugin->gain);
  const std::string mode = instance.IdOf(instance.plugin->mode);
  std::atomic<bool> done{false};
  std::atomic<int> rounds{0};
  std::thread ui([&] {
    // i is the number of finished rounds, which the loop below reads through rounds to know how
    // far this thread has come.
    for (int i = 0; !done; i = ++rounds) {
      instance.adapter->SetParameterNormalizedValue(gain.c_str(), (i % 100) / 100.0);
      instance.adapter->UpdateParameterNormalizedValue(mode.c_str(), (i % 5) / 4.0);
      double value = 0;
      instance.adapter->GetParameterNormalizedValue(gain.c_str(), &value);
      std::string text;
      instance.adapter->GetParameterStringFromValue(mode.c_str(), 0.5, &text, 31);
      const uint8_t bytes[4] = {0xB0, 7, static_cast<uint8_t>(i & 0x7F), 0};
      instance.adapter->GenerateMIDIEvent(0, bytes);
      std::this_thread::yield();
    }
  });
  FakeMidiNode out;
  Block block(256);
  block.FillSine();
  block.context.fields[kFieldMidiOutput] = &out;
  for (int k = 0; k < 500 || rounds.load() < 200; ++k) {
    out.posted.clear();
    instance.Process(block);
  }
  // Set before the join, which would otherwise wait forever. No ASSERT stands between the thread's
  // start and its join: leaving the test there would destroy a joinable std::thread, which ends
  // the program.
  done = true;
  ui.join();
  for (float sample : block.out[0])
    ASSERT_TRUE(std::isfinite(sample));
}

} // namespace
