// The product through the AAX adapter and the library's ACF registration,
// driven by the fake host: its description, state chunks, latency against
// the measured delay, block lengths, no allocation on the audio path and a
// UI thread during blocks.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>

#include "AllocationCounter.h"
#include "BlocksBeside.h"
#include "FakeAaxHost.h"
#include "FakeClock.h"
#include "ProductHostSupport.h"
#include "plugin/HookedLock.h"
#include "plugin/object/NAudioPlugin.h"
#include "tests/LockHolder.h"

namespace productaaxtest {

using namespace aaxtest;
using namespace producthost;

constexpr uint32_t kVtrx = FourChars("Vtrx");
constexpr const char* kOutputLevel = "1";

uint32_t Property(const ComponentDescriptor& component, int32_t id) {
  for (const auto& [key, value] : component.GetProperties()->Properties())
    if (key == id) return value;
  return 0;
}

bool HasField(const ComponentDescriptor& component, int32_t index) {
  for (const auto& field : component.Fields())
    if (field.index == index) return true;
  return false;
}

// One product instance made by the registered procedure and initialised by
// the host.
struct Product {
  Product()
      : adapter(static_cast<NAudioPluginAAXAdapter*>(NAAXDispatchCreateInstance("Orvela", ""))) {
    if (adapter) plugin = adapter->GetPlugin();
  }
  bool Start(float rate = static_cast<float>(kRate)) {
    controller.rate = rate;
    return adapter->Initialize(&controller, &automation) == kSuccess &&
           adapter->InitializeContextField(kFieldPrivateData, privateData, sizeof privateData) ==
               kSuccess;
  }
  void Process(Block& block) {
    block.context.fields[kFieldPrivateData] = privateData;
    AlgorithmContext* contexts[] = {&block.context};
    NAAXProcessCallback(contexts, contexts + 1);
  }
  // The left output of total samples of the test signal in blocks of the
  // lengths, round and round.
  std::vector<float> Render(int32_t total, const std::vector<int32_t>& lengths) {
    std::vector<float> left;
    for (size_t k = 0; static_cast<int32_t>(left.size()) < total; ++k) {
      const int32_t n =
          std::min(lengths[k % lengths.size()], total - static_cast<int32_t>(left.size()));
      Block block(n);
      for (size_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < n; ++i)
          block.in[c][i] = Signal(static_cast<int32_t>(c), static_cast<int64_t>(left.size()) + i);
      Process(block);
      left.insert(left.end(), block.out[0].begin(), block.out[0].end());
    }
    return left;
  }
  int32_t MeasuredDelay() {
    std::vector<float> left;
    for (int32_t done = 0; done < adapter->GetReportedLatency() + 8192; done += kMaxBlock) {
      Block block(kMaxBlock);
      if (done == 0) block.in[0][0] = block.in[1][0] = 1.0f;
      Process(block);
      left.insert(left.end(), block.out[0].begin(), block.out[0].end());
    }
    return PeakOffset(left);
  }
  // The state chunk as the host reads it: the size, then the data.
  std::vector<char> SaveChunk() {
    uint32_t size = 0;
    EXPECT_EQ(adapter->GetChunkSize(NAudioPluginAAXAdapter::kStateChunkId, &size), kSuccess);
    std::vector<char> bytes(offsetof(ChunkRecord, data) + size);
    reinterpret_cast<ChunkRecord*>(bytes.data())->size = static_cast<int32_t>(size);
    EXPECT_EQ(adapter->GetChunk(NAudioPluginAAXAdapter::kStateChunkId,
                                reinterpret_cast<ChunkRecord*>(bytes.data())),
              kSuccess);
    return bytes;
  }
  Result LoadChunk(std::vector<char>& bytes) {
    return adapter->SetChunk(NAudioPluginAAXAdapter::kStateChunkId,
                             reinterpret_cast<ChunkRecord*>(bytes.data()));
  }

  FakeController controller;
  FakeAutomation automation;
  std::unique_ptr<NAudioPluginAAXAdapter, aax::EffectParametersRelease> adapter;
  NAudioPlugin* plugin = nullptr;
  alignas(8) unsigned char privateData[8] = {};
};

using ProductAaxTest = ProductHostTest;

// Mono to mono, mono to stereo and stereo to stereo, each with its type
// ids; one input bus, so no side-chain field.
TEST_F(ProductAaxTest, TheProductIsOneEffectWithThreeComponents) {
  const Registration registration;
  ASSERT_EQ(registration.result, kSuccess);
  ASSERT_EQ(registration.collection->Effects().size(), 1u);
  EXPECT_EQ(registration.collection->Effects()[0].first, "Orvela");
  EXPECT_EQ(registration.collection->ManufacturerName(), "Vantorix");
  const EffectDescriptor& effect = *registration.Effect();
  ASSERT_EQ(effect.Components().size(), 3u);
  const uint32_t stems[3][2] = {{1, 1}, {1, 0x00010002}, {0x00010002, 0x00010002}};
  for (uint32_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    const ComponentDescriptor& component = *effect.Components()[c];
    EXPECT_EQ(Property(component, 51), stems[c][0]);
    EXPECT_EQ(Property(component, 52), stems[c][1]);
    EXPECT_EQ(Property(component, 11), kVtrx);
    EXPECT_EQ(Property(component, 12), FourChars("Orvl"));
    EXPECT_EQ(Property(component, 13), kVtrx + c);
    EXPECT_EQ(Property(component, 14), 0x5E2A7193u + c);
    EXPECT_FALSE(HasField(component, kFieldSideChain));
    EXPECT_FALSE(HasField(component, kFieldMidiOutput));
    EXPECT_TRUE(component.AuxStems().empty());
  }
  // One input bus, one output bus, 1 to 2 channels.
  unsigned char bytes[24];
  std::memset(bytes, 0xAB, sizeof bytes);
  NAAXDispatchGetPluginInformation("Orvela", "", reinterpret_cast<NPluginInformation*>(bytes));
  const unsigned char expected[16] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, expected, 16), 0);
  EXPECT_EQ(bytes[17], 0);
  EXPECT_EQ(bytes[18], 0xAB);
}

// The product takes no MIDI, although the modular host it is built on and
// its modulators mark it as using MIDI.
TEST_F(ProductAaxTest, TheProductDeclaresNoMIDIInput) {
  const Registration registration;
  ASSERT_NE(registration.Effect(), nullptr);
  for (const ComponentDescriptor* component : registration.Effect()->Components())
    EXPECT_FALSE(HasField(*component, kFieldMidiInput));
  NPluginInformation information{};
  NAAXDispatchGetPluginInformation("Orvela", "", &information);
  EXPECT_EQ(information.midiInput, 0);
}

TEST_F(ProductAaxTest, EveryRateAndBlockLengthGivesTheSoundOfWholeBlocks) {
  for (float rate : {22050.0f, 44100.0f, 96000.0f, 192000.0f}) {
    SCOPED_TRACE(rate);
    Product product;
    ASSERT_TRUE(product.Start(rate));
    EXPECT_EQ(product.plugin->GetSampleRate(), rate);
    EXPECT_TRUE(AllFinite(product.Render(4096, {kMaxBlock})));
  }
  const auto render = [](const std::vector<int32_t>& lengths) {
    Product product;
    EXPECT_TRUE(product.Start());
    return product.Render(4096, lengths);
  };
  const std::vector<float> whole = render({kMaxBlock});
  for (const std::vector<int32_t>& lengths :
       {std::vector<int32_t>{1}, {31, 32, 33}, {0, 511}, {2 * kMaxBlock}}) {
    SCOPED_TRACE(lengths[0]);
    // The product rounds a little differently on block edges.
    EXPECT_LE(MaxDifference(render(lengths), whole), 1e-5);
  }
  EXPECT_EQ(render({kMaxBlock}), whole);
}

// A chunk carries the state to fresh instances, which then render alike;
// a chunk that is not the product's (another product's among them) is
// refused and the state stays.
TEST_F(ProductAaxTest, ChunksCarryTheStateAndBadOnesAreRefused) {
  std::vector<char> chunk;
  {
    Product source;
    ASSERT_TRUE(source.Start());
    source.adapter->SetParameterNormalizedValue(kOutputLevel, 0.8);
    source.Render(kMaxBlock, {kMaxBlock});
    chunk = source.SaveChunk();
  }
  Product first;
  Product target;
  for (Product* product : {&first, &target}) {
    ASSERT_TRUE(product->Start());
    ASSERT_EQ(product->LoadChunk(chunk), kSuccess);
  }
  EXPECT_EQ(target.SaveChunk(), chunk);
  EXPECT_EQ(first.Render(4096, {256}), target.Render(4096, {256}));

  const size_t data = offsetof(ChunkRecord, data);
  std::vector<char> flipped = chunk;
  for (size_t i = data; i < flipped.size(); i += 5)
    flipped[i] ^= 0x5A;
  std::vector<char> half(chunk.begin(),
                         chunk.begin() + static_cast<long>(data + (chunk.size() - data) / 2));
  reinterpret_cast<ChunkRecord*>(half.data())->size = static_cast<int32_t>(half.size() - data);
  std::vector<char> foreign(data);
  foreign.insert(foreign.end(), std::begin(kForeignState), std::end(kForeignState) - 1);
  reinterpret_cast<ChunkRecord*>(foreign.data())->size =
      static_cast<int32_t>(foreign.size() - data);
  for (std::vector<char>* bad : {&flipped, &half, &foreign}) {
    EXPECT_NE(target.LoadChunk(*bad), kSuccess);
    EXPECT_EQ(target.SaveChunk(), chunk);
  }
}

// The latency the host is told is the delay an impulse comes out with.
TEST_F(ProductAaxTest, TheSignalLatencyIsTheMeasuredDelayAtEveryOversampling) {
  for (int32_t factor : {1, 2, 4, 16}) {
    SCOPED_TRACE(factor);
    Product product;
    product.plugin->SetOversampling(factor);
    ASSERT_TRUE(product.Start());
    product.Render(8 * kMaxBlock, {kMaxBlock});
    ASSERT_FALSE(product.controller.latencies.empty());
    EXPECT_EQ(product.controller.latencies.back(), product.plugin->GetLatency());
    EXPECT_EQ(product.MeasuredDelay(), product.controller.latencies.back());
  }
}

TEST_F(ProductAaxTest, AThousandVariedBlocksWithHostUpdatesAllocateNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the heap is the sanitizer's";
  Product product;
  ASSERT_TRUE(product.Start());
  std::vector<std::unique_ptr<Block>> blocks;
  std::mt19937 random(4);
  for (int i = 0; i < 16; ++i) {
    blocks.push_back(std::make_unique<Block>(1 + static_cast<int32_t>(random() % kMaxBlock)));
    blocks.back()->FillSine();
  }
  product.Render(4 * kMaxBlock, {kMaxBlock});
  int64_t allocations = 0;
  for (int k = 0; k < 1000; ++k) {
    if (k % 50 == 0)
      product.adapter->UpdateParameterNormalizedValue(kOutputLevel, (k % 100) / 100.0);
    Block& block = *blocks[static_cast<size_t>(k) % blocks.size()];
    allocations += allocationtest::AllocationsDuring([&] { product.Process(block); });
  }
  EXPECT_EQ(allocations, 0);
}

TEST_F(ProductAaxTest, AUIThreadSettingParametersDuringBlocks) {
  Product product;
  ASSERT_TRUE(product.Start());
  std::atomic<bool> done{false};
  std::atomic<int> rounds{0};
  std::thread ui([&] {
    for (int i = 0; !done; i = ++rounds) {
      const std::string id = std::to_string(1 + i % 56);
      product.adapter->SetParameterNormalizedValue(id.c_str(), (i % 100) / 100.0);
      std::this_thread::yield();
    }
  });
  std::vector<float> out;
  // 500 blocks, and more until the UI thread has made 200 rounds beside them.
  for (int k = 0; k < 500 || rounds.load() < 200; ++k)
    out = product.Render(256, {256});
  done = true;
  ui.join();
  EXPECT_TRUE(AllFinite(out));
}

// The host's names are the multiparameters' own, shortened to each length
// the host asks for.
TEST_F(ProductAaxTest, ParametersCarryTheirMultiparametersNames) {
  Product product;
  ASSERT_TRUE(product.Start());
  for (int32_t i = 0; i < kPublicMultiParameters; ++i) {
    const std::string id = std::to_string(i);
    std::string name;
    ASSERT_EQ(product.adapter->GetParameterName(id.c_str(), &name), kSuccess);
    EXPECT_EQ(name, MultiParameterName(*product.plugin, i)) << i;
    for (const int32_t limit : {31, 12, 8, 4}) {
      ASSERT_EQ(product.adapter->GetParameterNameOfLength(id.c_str(), &name, limit), kSuccess);
      EXPECT_EQ(name, MultiParameterName(*product.plugin, i, limit)) << i << " " << limit;
      EXPECT_LE(name.size(), static_cast<size_t>(limit));
    }
  }
  std::string name;
  ASSERT_EQ(product.adapter->GetParameterName("44", &name), kSuccess);
  EXPECT_EQ(name, "Limiter");
}

// The AAX host is not told of a rename and reads names when it shows them:
// after the rename's set-up, a read while a block or a load holds the
// parameter lock answers the new name.
TEST_F(ProductAaxTest, ARenamedParameterReadBesideABusyLockHasItsNewName) {
  Product product;
  ASSERT_TRUE(product.Start());
  std::string name;
  ASSERT_EQ(product.adapter->GetParameterName("0", &name), kSuccess);
  const std::string names[2] = {name, "Renamed"};
  for (int32_t r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    RenameMultiParameter(*product.plugin, 0, names[(r + 1) % 2]);
    const LockHolder busy(product.plugin->GetParameterLock(), true);
    ASSERT_EQ(product.adapter->GetParameterName("0", &name), kSuccess);
    EXPECT_EQ(name, names[(r + 1) % 2]);
  }
}

// A preset saved after the host moved a parameter holds the moved value.
TEST_F(ProductAaxTest, APresetSavedAfterAutomationHoldsTheAutomatedValue) {
  Product product;
  ASSERT_TRUE(product.Start());
  product.adapter->UpdateParameterNormalizedValue(kOutputLevel, 0.75);
  product.Render(kMaxBlock, {kMaxBlock});
  EXPECT_EQ(StoredPresetValue(*product.plugin, 1), 0.75);
}

// Every public parameter set to random values comes back through the chunk
// with the value the host read after setting it.
TEST_F(ProductAaxTest, EveryParameterComesBackThroughTheChunk) {
  Product source, target;
  ASSERT_TRUE(source.Start());
  ASSERT_TRUE(target.Start());
  const auto readBack = [](Product& product) {
    std::vector<double> values;
    for (int32_t i = 0; i < kPublicMultiParameters; ++i) {
      double value = -1;
      EXPECT_EQ(product.adapter->GetParameterNormalizedValue(std::to_string(i).c_str(), &value),
                kSuccess);
      values.push_back(value);
    }
    return values;
  };
  const std::vector<std::vector<double>> draws = ParameterDraws(4);
  for (size_t k = 0; k < draws.size(); ++k) {
    for (int32_t i = 0; i < kPublicMultiParameters; ++i)
      source.adapter->SetParameterNormalizedValue(std::to_string(i).c_str(), draws[k][i]);
    source.Render(kMaxBlock, {kMaxBlock});
    const std::vector<double> before = readBack(source);
    std::vector<char> chunk = source.SaveChunk();
    ASSERT_EQ(target.LoadChunk(chunk), kSuccess);
    EXPECT_EQ(ChangedValues(before, readBack(target)), "") << "draw " << k;
  }
}

// Instances made, saved, destroyed and made again from the saved chunk, a
// few times over: each loads what the last one saved.
TEST_F(ProductAaxTest, InstancesMadeAgainFromTheirChunks) {
  std::vector<char> chunk;
  for (int32_t round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Product product;
    ASSERT_TRUE(product.Start());
    if (!chunk.empty()) {
      ASSERT_EQ(product.LoadChunk(chunk), kSuccess);
      double value = -1;
      ASSERT_EQ(product.adapter->GetParameterNormalizedValue(kOutputLevel, &value), kSuccess);
      EXPECT_DOUBLE_EQ(value, 0.25 * round);
    }
    product.adapter->SetParameterNormalizedValue(kOutputLevel, 0.25 * (round + 1));
    EXPECT_TRUE(AllFinite(product.Render(kMaxBlock, {kMaxBlock})));
    chunk = product.SaveChunk();
  }
}

// Changes of "Output 1" from the host's thread, each followed by a save of
// the state chunk, while the audio thread plays blocks of 32 samples; a save
// that took the plug-in's locks exclusively would hold them until two
// blocks met them. No block passes dry, the last chunk holds the last
// change, and the change reaches the processing with the blocks.
TEST_F(ProductAaxTest, ChangesThenSavesBesideTheBlocksPassNoBlockDry) {
  // Blocks count as arriving for a second after the last one; the clock
  // stands still, so an audio thread that a loaded machine leaves unscheduled
  // that long still counts as running, as it does here.
  FakeClock clock;
  HookedLock processing, parameter;
  Product product;
  product.plugin->UseLocks(processing, parameter);
  ASSERT_TRUE(product.Start());
  Block block(kBesideBlock);
  BlocksBeside blocks([&](int64_t at) {
    for (size_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < kBesideBlock; ++i)
        block.in[c][static_cast<size_t>(i)] = Signal(static_cast<int32_t>(c), at + i);
    product.Process(block);
    return block.in[0] == block.out[0];
  });
  processing.blocks = parameter.blocks = &blocks.count;
  blocks.WaitFor(50);
  processing.watched = parameter.watched = std::this_thread::get_id();
  double value = 0;
  std::vector<char> chunk;
  for (int32_t k = 0; k < 8; ++k) {
    value = k % 2 == 0 ? 0.75 : 0.25;
    product.adapter->SetParameterNormalizedValue(kOutputLevel, value);
    chunk = product.SaveChunk();
  }
  processing.watched = parameter.watched = std::thread::id();
  blocks.WaitFor(4);
  blocks.Stop();
  EXPECT_EQ(blocks.dry.load(), 0);
  double applied = -1;
  ASSERT_EQ(product.adapter->GetParameterNormalizedValue(kOutputLevel, &applied), kSuccess);
  EXPECT_EQ(applied, value);
  Product fresh;
  ASSERT_TRUE(fresh.Start());
  ASSERT_EQ(fresh.LoadChunk(chunk), kSuccess);
  double loaded = -1;
  ASSERT_EQ(fresh.adapter->GetParameterNormalizedValue(kOutputLevel, &loaded), kSuccess);
  EXPECT_EQ(loaded, value);
}

} // namespace productaaxtest
