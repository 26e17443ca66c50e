// The product through the VST2 adapter, driven through its record as a host
// drives it, with the scripted host behind the callback: block lengths,
// chunks, latency as the initial delay against the measured delay, no
// allocation on the audio path and a GUI thread during blocks.

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "AllocationCounter.h"
#include "FakeClock.h"
#include "ProductHostSupport.h"
#include "ProductVst2Support.h"
#include "io/resources/NResourceLibrary.h"
#include "platform/ui/NTimerService.h"
#include "plugin/object/NAudioPlugin.h"

namespace productvst2test {

using namespace producthost;

// The output level, a public multiparameter with a plain range, and tape
// wow, which brings a vibrato in from bypass.
constexpr int32_t kOutputLevel = 1;
constexpr int32_t kTapeWow = 2;

using Product = Vst2Product;

using ProductVst2Test = ProductHostTest;

TEST_F(ProductVst2Test, EveryRateAndBlockLengthGivesTheSoundOfWholeBlocks) {
  for (float rate : {22050.0f, 44100.0f, 96000.0f, 192000.0f}) {
    SCOPED_TRACE(rate);
    Product product;
    ASSERT_NE(product.effect, nullptr);
    product.Start(rate);
    EXPECT_EQ(product.Plugin().GetSampleRate(), rate);
    EXPECT_TRUE(AllFinite(product.Render(4096, {kMaxBlock})));
  }
  const auto render = [](const std::vector<int32_t>& lengths) {
    Product product;
    product.Start();
    return product.Render(4096, lengths);
  };
  const std::vector<float> whole = render({kMaxBlock});
  for (const std::vector<int32_t>& lengths :
       {std::vector<int32_t>{1}, {3}, {31, 32, 33}, {0, 511}, {2 * kMaxBlock}}) {
    SCOPED_TRACE(lengths[0]);
    // The product rounds a little differently on block edges.
    EXPECT_LE(MaxDifference(render(lengths), whole), 1e-5);
  }
  EXPECT_EQ(render({kMaxBlock}), whole);
}

// The library carries the built-in style: an instance's module starts the
// framework with the "nstyle" library among its built-in resources. (The
// signal fixture runs the global lock, which stands for a started framework,
// so this check goes without it.)
TEST(ProductLibraryResources, AnInstanceStartsTheFrameworkWithTheBuiltInStyle) {
  Product product;
  product.Start();
  auto* resources = dynamic_cast<NResourceLibrary*>(GetFrameworkState().GetResourceLibrary());
  ASSERT_NE(resources, nullptr);
  ASSERT_TRUE(resources->HasResource("nstyle"));
  NResourceLibrary style;
  style.Load(resources->FindResource("nstyle").GetStream());
  EXPECT_TRUE(style.GetRequiredSubItem("fonts").HasSubItem("normal"));
}

// A chunk that is not the product's state (another product's among them),
// or only part of it, is refused, and the state stays.
TEST_F(ProductVst2Test, ABadChunkIsRefusedAndTheStateKept) {
  Product product;
  product.Start();
  product.effect->setParameter(product.effect, kOutputLevel, 0.8f);
  product.Render(kMaxBlock, {kMaxBlock});
  void* data = nullptr;
  const intptr_t size = product.Dispatch(effGetChunk, 0, 0, &data);
  ASSERT_GT(size, 0);
  const std::vector<uint8_t> good(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  std::vector<uint8_t> flipped = good;
  for (size_t i = 0; i < flipped.size(); i += 5)
    flipped[i] ^= 0xA5;
  std::vector<uint8_t> half(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> tiny = {1, 2, 3};
  std::vector<uint8_t> foreign(std::begin(kForeignState), std::end(kForeignState) - 1);
  std::vector<uint8_t> damaged = StateWithDamagedSnapshot(good);
  for (std::vector<uint8_t>* bad : {&flipped, &half, &tiny, &foreign, &damaged}) {
    for (intptr_t isPreset : {0, 1}) {
      EXPECT_EQ(product.Dispatch(effSetChunk, static_cast<int32_t>(isPreset),
                                 static_cast<intptr_t>(bad->size()), bad->data()),
                0);
      data = nullptr;
      const intptr_t again = product.Dispatch(effGetChunk, 0, 0, &data);
      ASSERT_EQ(again, size);
      EXPECT_EQ(
          std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + again),
          good);
    }
  }
  EXPECT_FLOAT_EQ(product.effect->getParameter(product.effect, kOutputLevel), 0.8f);
}

// After a loaded state, a chunk whose A snapshot is a text that merely
// looks encoded changes nothing the next chunk holds, snapshots included.
TEST_F(ProductVst2Test, AChunkWithAnUnreadableSnapshotKeepsTheLoadedStateWhole) {
  Product product;
  product.Start();
  const auto chunk = [&] {
    void* data = nullptr;
    const intptr_t size = product.Dispatch(effGetChunk, 0, 0, &data);
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  product.effect->setParameter(product.effect, kOutputLevel, 0.8f);
  product.Render(kMaxBlock, {kMaxBlock});
  std::vector<uint8_t> loaded = chunk();
  ASSERT_FALSE(loaded.empty());
  ASSERT_EQ(product.Dispatch(effSetChunk, 0, static_cast<intptr_t>(loaded.size()), loaded.data()),
            1);
  const std::vector<uint8_t> before = chunk();
  for (const char* text : {"$not base64 at all", "no values"}) {
    SCOPED_TRACE(text);
    std::vector<uint8_t> damaged = StateWithDamagedSnapshot(before, text);
    EXPECT_EQ(
        product.Dispatch(effSetChunk, 0, static_cast<intptr_t>(damaged.size()), damaged.data()), 0);
    const std::vector<uint8_t> after = chunk();
    EXPECT_TRUE(after == before) << StateText(after) << "instead of\n" << StateText(before);
  }
}

// The initial delay is the product's latency and the delay an impulse
// comes out with; the host hears of a change once, through IO-changed.
TEST_F(ProductVst2Test, TheInitialDelayIsTheMeasuredDelayAtEveryOversampling) {
  FakeClock clock;
  Product product;
  product.Start();
  int32_t reported = product.effect->initialDelay;
  for (int32_t factor : {1, 2, 4, 16, 1}) {
    SCOPED_TRACE(factor);
    product.host.Clear();
    product.Plugin().SetOversampling(factor);
    product.Restart();
    for (int k = 0; k < 8; ++k) {
      product.Render(kMaxBlock, {kMaxBlock});
      clock.Advance(200);
      product.Dispatch(effIdle);
      NTimerService::Tick();
    }
    EXPECT_EQ(product.effect->initialDelay, product.Plugin().GetLatency());
    EXPECT_EQ(product.MeasuredDelay(), product.effect->initialDelay);
    EXPECT_EQ(product.host.Count(audioMasterIOChanged),
              product.effect->initialDelay == reported ? 0 : 1);
    reported = product.effect->initialDelay;
  }
}

TEST_F(ProductVst2Test, AThousandVariedBlocksAllocateNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the heap is the sanitizer's";
  Product product;
  product.Start();
  std::vector<float> in(kMaxBlock), left(kMaxBlock), right(kMaxBlock);
  for (int32_t i = 0; i < kMaxBlock; ++i)
    in[i] = Signal(0, i);
  float* inputs[2] = {in.data(), in.data()};
  float* outputs[2] = {left.data(), right.data()};
  std::mt19937 random(9);
  int64_t allocations = 0;
  for (int k = 0; k < 1000; ++k) {
    if (k % 50 == 0) product.effect->setParameter(product.effect, k % 56, 0.3f);
    const auto frames = static_cast<int32_t>(1 + random() % kMaxBlock);
    allocations += allocationtest::AllocationsDuring(
        [&] { product.effect->processReplacing(product.effect, inputs, outputs, frames); });
  }
  EXPECT_EQ(allocations, 0);
}

// Tape wow unbypasses the vibrato and turns its custom shape on: the
// shape's curves were built at set-up, so the block only renders.
TEST_F(ProductVst2Test, TheFirstRiseOfTapeWowAllocatesNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the heap is the sanitizer's";
  Product product;
  product.Start();
  product.Render(4 * kMaxBlock, {kMaxBlock});
  product.effect->setParameter(product.effect, kTapeWow, 0.3f);
  std::vector<float> in(kMaxBlock, 0.1f), left(kMaxBlock), right(kMaxBlock);
  float* inputs[2] = {in.data(), in.data()};
  float* outputs[2] = {left.data(), right.data()};
  EXPECT_EQ(allocationtest::AllocationsDuring([&] {
              for (int k = 0; k < 4; ++k)
                product.effect->processReplacing(product.effect, inputs, outputs, kMaxBlock);
            }),
            0);
}

// A GUI thread sets parameters while the audio thread runs 500 blocks, and
// more until the GUI thread has made 200 rounds beside them; with reads, it
// also asks for every parameter's value and display and runs the host's idle
// calls.
void RunGuiThreadBesideBlocks(bool reads) {
  Product product;
  product.Start(static_cast<float>(kRate), 256);
  std::atomic<bool> done{false};
  std::atomic<int> rounds{0};
  std::thread gui([&] {
    char text[64];
    for (int i = 0; !done.load(); i = ++rounds) {
      product.effect->setParameter(product.effect, i % 56, static_cast<float>(i % 100) / 100);
      if (reads) {
        (void)product.effect->getParameter(product.effect, i % 56);
        product.Dispatch(effGetParamDisplay, i % 56, 0, text);
        if (i % 64 == 0) product.Dispatch(effEditIdle);
      }
      std::this_thread::yield();
    }
  });
  std::vector<float> out;
  for (int block = 0; block < 500 || rounds.load() < 200; ++block)
    out = product.Render(256, {256});
  done.store(true);
  gui.join();
  EXPECT_TRUE(AllFinite(out));
}

TEST_F(ProductVst2Test, AGuiThreadWorksBesideTheAudioThread) {
  RunGuiThreadBesideBlocks(false);
}

// Under ThreadSanitizer: the host's value and display reads beside blocks
// that write multiparameter values, and idle calls that switch banks while
// a block's multiparameter drives the bank parameter.
TEST_F(ProductVst2Test, ValueReadsBesideTheAudioThreadRaceWithNothing) {
  RunGuiThreadBesideBlocks(true);
}

// The host's names are the multiparameters' own, whole where they fit the
// format's bound.
TEST_F(ProductVst2Test, ParametersCarryTheirMultiparametersNames) {
  Product product;
  product.Start();
  ASSERT_EQ(product.effect->numParams, kPublicMultiParameters);
  for (int32_t i = 0; i < kPublicMultiParameters; ++i) {
    char text[64] = {};
    product.Dispatch(effGetParamName, i, 0, text);
    EXPECT_EQ(std::string(text), MultiParameterName(product.Plugin(), i, 23)) << i;
  }
  char text[64] = {};
  product.Dispatch(effGetParamName, 42, 0, text);
  EXPECT_STREQ(text, "Crossover mode");
  product.Dispatch(effGetParamName, 55, 0, text);
  EXPECT_STREQ(text, "Bypass B5");
}

// A preset saved after the host moved a parameter holds the moved value.
TEST_F(ProductVst2Test, APresetSavedAfterAutomationHoldsTheAutomatedValue) {
  Product product;
  product.Start();
  product.Render(kMaxBlock, {kMaxBlock});
  product.effect->setParameter(product.effect, kOutputLevel, 0.75f);
  product.Render(kMaxBlock, {kMaxBlock});
  EXPECT_EQ(StoredPresetValue(product.Plugin(), kOutputLevel), 0.75);
}

// Every public parameter set to random values comes back through the chunk
// with the value the host read after setting it.
TEST_F(ProductVst2Test, EveryParameterComesBackThroughTheChunk) {
  Product source, target;
  source.Start();
  target.Start();
  const auto readBack = [](Product& product) {
    std::vector<double> values;
    for (int32_t i = 0; i < kPublicMultiParameters; ++i)
      values.push_back(product.effect->getParameter(product.effect, i));
    return values;
  };
  const std::vector<std::vector<double>> draws = ParameterDraws(2);
  for (size_t k = 0; k < draws.size(); ++k) {
    for (int32_t i = 0; i < kPublicMultiParameters; ++i)
      source.effect->setParameter(source.effect, i, static_cast<float>(draws[k][i]));
    source.Render(kMaxBlock, {kMaxBlock});
    const std::vector<double> before = readBack(source);
    void* data = nullptr;
    const intptr_t size = source.Dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    ASSERT_EQ(target.Dispatch(effSetChunk, 0, size, data), 1);
    EXPECT_EQ(ChangedValues(before, readBack(target)), "") << "draw " << k;
  }
}

// Instances made, saved, closed and made again from the saved chunk, a few
// times over: each loads what the last one saved.
TEST_F(ProductVst2Test, InstancesMadeAgainFromTheirChunks) {
  std::vector<uint8_t> chunk;
  for (int32_t round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Product product;
    product.Start();
    if (!chunk.empty()) {
      ASSERT_EQ(product.Dispatch(effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data()),
                1);
      EXPECT_FLOAT_EQ(product.effect->getParameter(product.effect, kOutputLevel), 0.25f * round);
    }
    product.effect->setParameter(product.effect, kOutputLevel, 0.25f * (round + 1));
    EXPECT_TRUE(AllFinite(product.Render(kMaxBlock, {kMaxBlock})));
    void* data = nullptr;
    const intptr_t size = product.Dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    chunk.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }
}

// A fresh instance that takes a saved chunk sounds as the saved one: band
// 1 plays the Gain it was saved with.
TEST_F(ProductVst2Test, AnInstanceFromAChunkSoundsAsTheSavedOne) {
  constexpr int32_t kBand1Gain = 10;
  Product saved, loaded;
  saved.Start();
  loaded.Start();
  saved.effect->setParameter(saved.effect, kBand1Gain, 0.9f);
  saved.Restart();
  void* data = nullptr;
  const intptr_t size = saved.Dispatch(effGetChunk, 0, 0, &data);
  ASSERT_GT(size, 0);
  ASSERT_EQ(loaded.Dispatch(effSetChunk, 0, size, data), 1);
  loaded.Restart();
  EXPECT_EQ(saved.Render(8 * kMaxBlock, {kMaxBlock}), loaded.Render(8 * kMaxBlock, {kMaxBlock}));
}

} // namespace productvst2test
