// The product through the VST3 adapter as a host drives it: the lifecycle
// at every rate, block lengths that leave the sound alone, dense change
// points, in-place buffers, state, a UI thread during blocks, no allocation
// on the audio path, the host's floating-point mode, and the latency the
// host is told against the delay the sound comes out with.

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <atomic>
#include <random>
#include <thread>

#include "AllocationCounter.h"
#include "FakeClock.h"
#include "ProductHostSupport.h"
#include "ProductVst3Support.h"
#include "Vst3TestSupport.h"
#include "core/events/NEventQueue.h"
#include "modular/product/CustomPlugin.h"
#include "multiparams/NMultiParameter.h"
#include "platform/ui/NTimerService.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

using namespace vst3test;
using namespace producthost;

// The host-visible parameters the checks move: the output level (a plain
// range) and the crossover mode (Analog or Linear Phase).
constexpr ParamID kOutputLevel = 1;
constexpr ParamID kCrossoverMode = 42;

using ProductVst3Test = ProductHostTest;

TEST_F(ProductVst3Test, LifecycleAtEveryRate) {
  for (double rate : {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0}) {
    SCOPED_TRACE(rate);
    Product product;
    ASSERT_TRUE(product.Start(rate));
    EXPECT_EQ(product.plugin->GetSampleRate(), rate);
    // Long enough to come out of the linear-phase crossover's delay, 12288
    // samples at 192 kHz.
    const std::vector<float> out = product.Render(4 * 4096, {kMaxBlock});
    EXPECT_TRUE(AllFinite(out));
    EXPECT_NE(*std::max_element(out.begin(), out.end()), 0.0f);
    product.Stop();
    ASSERT_TRUE(product.Start(rate));
    product.Stop();
  }
  // A rate of 0 is not taken; blocks before a usable set-up are silent.
  Product product;
  EXPECT_TRUE(product.Start(0));
  EXPECT_EQ(product.plugin->GetSampleRate(), 0);
  const std::vector<float> out = product.Render(1024, {kMaxBlock});
  EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
  EXPECT_EQ(*std::min_element(out.begin(), out.end()), 0.0f);
  product.Stop();
}

// The same signal in blocks of every awkward length, flushes without
// buffers among them, gives the sound of whole blocks.
TEST_F(ProductVst3Test, BlockLengthsDoNotChangeTheOutput) {
  constexpr int32_t kTotal = 6000;
  const auto render = [](const std::vector<int32_t>& lengths) {
    Product product;
    EXPECT_TRUE(product.Start());
    std::vector<float> out = product.Render(kTotal, lengths);
    product.Stop();
    return out;
  };
  const std::vector<float> whole = render({kMaxBlock});
  std::mt19937 random(11);
  std::vector<int32_t> varied;
  for (int i = 0; i < 64; ++i)
    varied.push_back(static_cast<int32_t>(random() % (2 * kMaxBlock + 1)));
  const std::vector<std::pair<const char*, std::vector<int32_t>>> cases = {
      {"0 and 64", {0, 64}},        {"1", {1}},        {"2", {2}},     {"3", {3}},
      {"31 to 33", {31, 32, 33}},   {"64", {64}},      {"511", {511}}, {"max", {kMaxBlock}},
      {"2 x max", {2 * kMaxBlock}}, {"random", varied}};
  for (const auto& [name, lengths] : cases) {
    SCOPED_TRACE(name);
    // The product rounds a little differently on block edges (up to about
    // -100 dB at one-sample blocks); the same blocks give the same samples.
    EXPECT_LE(MaxDifference(render(lengths), whole), 1e-5);
  }
  EXPECT_EQ(render({kMaxBlock}), whole);
  EXPECT_TRUE(AllFinite(whole));
}

// Dense change points on a public multiparameter: the last one's value is
// where the block ends.
TEST_F(ProductVst3Test, ChangePointsEveryFewSamples) {
  for (int32_t step : {1, 50, 100}) {
    SCOPED_TRACE(step);
    Product product;
    ASSERT_TRUE(product.Start());
    std::vector<std::pair<int32_t, double>> points;
    for (int32_t offset = 0; offset < kMaxBlock; offset += step)
      points.push_back({offset, 0.25 + 0.5 * ((offset / step) % 2)});
    FakeChanges changes;
    changes.Add(kOutputLevel, points);
    EXPECT_TRUE(AllFinite(product.Render(kMaxBlock, {kMaxBlock}, 0, &changes)));
    EXPECT_DOUBLE_EQ(product.controller->getParamNormalized(kOutputLevel), points.back().second);
    product.Stop();
  }
}

TEST_F(ProductVst3Test, InPlaceEqualsOutOfPlaceAndTheInputIsLeftAlone) {
  const auto run = [](bool inPlace) {
    Product product;
    EXPECT_TRUE(product.Start());
    product.Render(2 * kMaxBlock, {kMaxBlock});
    Block block(kMaxBlock);
    for (size_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < kMaxBlock; ++i)
        block.in[c][i] = Signal(static_cast<int32_t>(c), i);
    const auto input = block.in;
    if (inPlace) block.outBuses[0].channelBuffers32 = block.inPointers.data();
    product.processor->process(&block.data);
    if (!inPlace) {
      EXPECT_EQ(block.in, input);
    }
    product.Stop();
    return inPlace ? block.in : block.out;
  };
  EXPECT_EQ(run(true), run(false));
}

// Streams that end early, fail, or carry something else (another product's
// state among them) are refused, and the instance keeps the state it had.
TEST_F(ProductVst3Test, ABadStateIsRefusedAndTheStateKept) {
  Product product;
  ASSERT_TRUE(product.Start());
  FakeChanges changes;
  changes.Add(kOutputLevel, {{0, 0.8}});
  product.Render(kMaxBlock, {kMaxBlock}, 0, &changes);
  FakeStream saved;
  ASSERT_EQ(product.component->getState(&saved), kResultOk);
  const std::vector<uint8_t>& good = saved.bytes;
  std::vector<std::vector<uint8_t>> blobs = {
      {},
      {good.begin(), good.begin() + static_cast<long>(good.size() / 2)},
      {0x00, 0x01, 0x02},
      {std::begin(kForeignState), std::end(kForeignState) - 1},
      StateWithDamagedSnapshot(good)};
  std::vector<uint8_t> flipped = good;
  for (size_t i = 0; i < flipped.size(); i += 7)
    flipped[i] ^= 0x5A;
  blobs.push_back(flipped);
  for (size_t k = 0; k <= blobs.size(); ++k) {
    SCOPED_TRACE(k);
    FakeStream bad;
    if (k < blobs.size()) {
      bad.bytes = blobs[k];
    } else {
      bad.bytes = good;
      bad.failAfter = 2; // the host's stream fails part-way
    }
    EXPECT_NE(product.component->setState(&bad), kResultOk);
    FakeStream after;
    ASSERT_EQ(product.component->getState(&after), kResultOk);
    EXPECT_EQ(after.bytes, good);
  }
  EXPECT_DOUBLE_EQ(product.controller->getParamNormalized(kOutputLevel), 0.8);
  product.Stop();
}

// After a loaded state, a state whose A snapshot is a text that merely
// looks encoded changes nothing the next save holds, snapshots included.
TEST_F(ProductVst3Test, AStateWithAnUnreadableSnapshotKeepsTheLoadedStateWhole) {
  Product product;
  ASSERT_TRUE(product.Start());
  FakeChanges changes;
  changes.Add(kOutputLevel, {{0, 0.8}});
  product.Render(kMaxBlock, {kMaxBlock}, 0, &changes);
  const auto save = [&] {
    FakeStream saved;
    EXPECT_EQ(product.component->getState(&saved), kResultOk);
    return saved.bytes;
  };
  FakeStream loaded;
  loaded.bytes = save();
  ASSERT_EQ(product.component->setState(&loaded), kResultOk);
  const std::vector<uint8_t> before = save();
  for (const char* text : {"$not base64 at all", "no values"}) {
    SCOPED_TRACE(text);
    FakeStream damaged;
    damaged.bytes = StateWithDamagedSnapshot(before, text);
    EXPECT_EQ(product.component->setState(&damaged), kInternalError);
    const std::vector<uint8_t> after = save();
    EXPECT_TRUE(after == before) << StateText(after) << "instead of\n" << StateText(before);
  }
  product.Stop();
}

// The host's latency is the delay an impulse comes out with, whatever the
// oversampling and the crossover mode; a change of latency asks the host
// for one restart, and a set-up that keeps it asks for none.
TEST_F(ProductVst3Test, LatencyIsTheMeasuredDelayAtEveryOversamplingAndCrossoverMode) {
  FakeClock clock;
  for (double mode : {0.0, 1.0}) {
    SCOPED_TRACE(mode);
    Product product;
    RecordingHandler handler;
    product.controller->setComponentHandler(&handler);
    ASSERT_TRUE(product.Start());
    FakeChanges changes;
    changes.Add(kCrossoverMode, {{0, mode}});
    product.Render(kMaxBlock, {kMaxBlock}, 0, &changes);
    uint32_t reported = product.processor->getLatencySamples();
    const std::vector<int32_t> factors =
        kSanitized ? std::vector<int32_t>{1, 4} : std::vector<int32_t>{1, 2, 4, 8, 16};
    for (int32_t factor : factors) {
      SCOPED_TRACE(factor);
      handler.calls.clear();
      product.plugin->SetOversampling(factor);
      ASSERT_TRUE(product.Restart());
      // The crossover's rebuild and the latency check settle over blocks
      // and the main thread's ticks.
      for (int k = 0; k < 8; ++k) {
        product.Render(kMaxBlock, {kMaxBlock});
        clock.Advance(200);
        NTimerService::Tick();
      }
      const uint32_t latency = product.processor->getLatencySamples();
      EXPECT_EQ(product.MeasuredDelay(), static_cast<int32_t>(latency));
      const auto restarts = handler.Of('r');
      EXPECT_EQ(restarts.size(), latency == reported ? 0u : 1u);
      for (const auto& restart : restarts)
        EXPECT_EQ(restart.value, kLatencyChanged);
      reported = latency;
    }
    product.controller->setComponentHandler(nullptr);
    product.Stop();
  }
}

TEST_F(ProductVst3Test, TheHostsFloatingPointModeIsRestoredAndABurstLeavesNoSubnormals) {
  Product product;
  ASSERT_TRUE(product.Start());
  const unsigned int mode = _mm_getcsr();
  std::mt19937 random(5);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  bool subnormal = false;
  for (int k = 0; k < 200; ++k) {
    Block block(kMaxBlock);
    // A loud burst, then a signal sinking into the subnormal range.
    for (auto& channel : block.in)
      for (float& sample : channel)
        sample = k < 10 ? noise(random) : 1e-39f * static_cast<float>(k % 3);
    product.processor->process(&block.data);
    EXPECT_EQ(_mm_getcsr(), mode);
    for (const auto& channel : block.out)
      for (float sample : channel)
        subnormal = subnormal || std::fpclassify(sample) == FP_SUBNORMAL;
  }
  EXPECT_FALSE(subnormal);
  product.Stop();
}

// 1000 blocks of varied lengths with change points, bypass switched on and
// off and pending values from the edit controller allocate nothing.
TEST_F(ProductVst3Test, VariedBlocksAllocateNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the heap is the sanitizer's";
  Product product;
  ASSERT_TRUE(product.Start());
  const auto fill = [](FakeChanges& changes, bool bypassing) {
    changes.Add(kOutputLevel, {{0, 0.3}, {17, 0.5}, {200, 0.6}});
    changes.Add(7, {{5, bypassing ? 1.0 : 0.0}}); // the first band's mute
    changes.Add(NAudioPluginVST3Adapter::kBypassId,
                bypassing ? std::vector<std::pair<int32_t, double>>{{5, 1.0}, {300, 0.0}}
                          : std::vector<std::pair<int32_t, double>>{{5, 0.0}});
    changes.Add(10007, {{3, 0.5}});
  };
  FakeChanges changes;
  FakeChanges bypassing;
  fill(changes, false);
  fill(bypassing, true);
  std::vector<std::unique_ptr<Block>> blocks;
  std::mt19937 random(3);
  for (int i = 0; i < 16; ++i) {
    blocks.push_back(std::make_unique<Block>(1 + static_cast<int32_t>(random() % kMaxBlock)));
    for (size_t c = 0; c < 2; ++c)
      for (size_t j = 0; j < blocks.back()->in[c].size(); ++j)
        blocks.back()->in[c][j] = Signal(static_cast<int32_t>(c), static_cast<int64_t>(j));
  }
  product.Render(4 * kMaxBlock, {kMaxBlock}, 0, &bypassing);
  int64_t allocations = 0;
  for (int k = 0; k < 1000; ++k) {
    if (k % 100 == 0) product.controller->setParamNormalized(kOutputLevel, 0.4);
    Block& block = *blocks[static_cast<size_t>(k) % blocks.size()];
    block.data.inputParameterChanges = k % 2 == 0 ? &changes : &bypassing;
    allocations +=
        allocationtest::AllocationsDuring([&] { product.processor->process(&block.data); });
  }
  EXPECT_EQ(allocations, 0);
  product.Stop();
}

// The set-up sizes every module's routing buffers for the bus counts its
// routing gives it, so not even the first block allocates; nor do the
// changes it carries, which run before the plug-in's own block starts (a
// multiparameter that switches a module's bank hands the load over).
TEST_F(ProductVst3Test, TheFirstBlockAllocatesNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the heap is the sanitizer's";
  for (const bool withChanges : {false, true}) {
    SCOPED_TRACE(withChanges);
    Product product;
    ASSERT_TRUE(product.Start());
    FakeChanges changes;
    for (ParamID id = 0; withChanges && id < 56; ++id)
      changes.Add(id, {{0, 0.9}, {kMaxBlock / 2, 0.1}});
    Block block(kMaxBlock);
    block.data.inputParameterChanges = &changes;
    EXPECT_EQ(allocationtest::AllocationsDuring([&] { product.processor->process(&block.data); }),
              0);
    product.Stop();
  }
}

// A UI thread sets and reads parameters while the audio thread runs 500
// blocks with change points, and more until the UI thread has made 200
// rounds beside them.
// A host that never opens the editor never drains the instance's own queue:
// however many set-ups it makes, each plug-in object waits with one editor
// set-up.
TEST_F(ProductVst3Test, RecordsWaitingAfterManySetUpsStayBounded) {
  Product product;
  ASSERT_TRUE(product.Start());
  ASSERT_TRUE(product.Restart(44100));
  const NEventQueue& queue = NEventQueue::ProcessQueue(); // the instance's thread's own
  const int32_t waiting = queue.GetCount();
  EXPECT_GT(waiting, 0);
  for (int i = 0; i < 40; ++i)
    ASSERT_TRUE(product.Restart(i % 2 ? kRate : 44100));
  EXPECT_LE(queue.GetCount(), waiting);
  product.Stop();
}

TEST_F(ProductVst3Test, AUIThreadSettingParametersDuringBlocks) {
  Product product;
  ASSERT_TRUE(product.Start());
  std::atomic<bool> done{false};
  std::atomic<int> rounds{0};
  std::thread ui([&] {
    for (int i = 0; !done; i = ++rounds) {
      product.controller->setParamNormalized(static_cast<ParamID>(i % 56), (i % 100) / 100.0);
      (void)product.controller->getParamNormalized(kOutputLevel);
      String128 text{};
      product.controller->getParamStringByValue(kCrossoverMode, 0.5, text);
      std::this_thread::yield();
    }
  });
  FakeChanges changes;
  changes.Add(kOutputLevel, {{0, 0.5}, {100, 0.6}});
  std::vector<float> out;
  for (int k = 0; k < 500 || rounds.load() < 200; ++k)
    out = product.Render(256, {256}, 256 * k, &changes);
  done = true;
  ui.join();
  EXPECT_TRUE(AllFinite(out));
  product.Stop();
}

// Every public parameter reaches the host under its multiparameter's name.
TEST_F(ProductVst3Test, ParametersCarryTheirMultiparametersNames) {
  Product product;
  ASSERT_TRUE(product.Start());
  std::vector<std::string> titles;
  for (int32_t i = 0; i < kPublicMultiParameters; ++i) {
    ParameterInfo info{};
    ASSERT_EQ(product.controller->getParameterInfo(i, &info), kResultOk);
    titles.push_back(Utf8(info.title));
    EXPECT_EQ(titles.back(), MultiParameterName(*product.plugin, i)) << i;
  }
  const std::pair<int32_t, const char*> named[] = {
      {0, "Dry/wet"},  {1, "Output"}, {2, "Tape Wow"},  {42, "Crossover mode"},
      {44, "Limiter"}, {50, "AGC"},   {55, "Bypass B5"}};
  for (const auto& [index, name] : named)
    EXPECT_EQ(titles[static_cast<size_t>(index)], name);
  product.Stop();
}

// A preset saved after the host moved a parameter holds the moved value.
TEST_F(ProductVst3Test, APresetSavedAfterAutomationHoldsTheAutomatedValue) {
  Product product;
  ASSERT_TRUE(product.Start());
  FakeChanges changes;
  changes.Add(kOutputLevel, {{0, 0.5}, {200, 0.8}});
  product.Render(kMaxBlock, {kMaxBlock}, 0, &changes);
  EXPECT_EQ(StoredPresetValue(*product.plugin, kOutputLevel), 0.8);
  product.Stop();
}

// Instances made, saved, destroyed and made again from the saved state, a
// few times over: each loads what the last one saved.
TEST_F(ProductVst3Test, InstancesMadeAgainFromTheirStates) {
  std::vector<uint8_t> state;
  for (int32_t round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Product product;
    ASSERT_TRUE(product.Start());
    if (!state.empty()) {
      FakeStream saved;
      saved.bytes = state;
      ASSERT_EQ(product.component->setState(&saved), kResultOk);
      EXPECT_DOUBLE_EQ(product.controller->getParamNormalized(kOutputLevel), 0.25 * round);
    }
    FakeChanges changes;
    changes.Add(kOutputLevel, {{0, 0.25 * (round + 1)}});
    EXPECT_TRUE(AllFinite(product.Render(kMaxBlock, {kMaxBlock}, 0, &changes)));
    FakeStream next;
    ASSERT_EQ(product.component->getState(&next), kResultOk);
    state = next.bytes;
    product.Stop();
  }
}

// Every public parameter set to random values, normalised through the
// processor's changes and plain through the controller in turn, comes back
// through the state with the value the host read after setting it.
TEST_F(ProductVst3Test, EveryParameterComesBackThroughTheState) {
  Product source, target;
  ASSERT_TRUE(source.Start());
  ASSERT_TRUE(target.Start());
  const auto readBack = [](Product& product) {
    std::vector<double> values;
    for (int32_t i = 0; i < kPublicMultiParameters; ++i)
      values.push_back(product.controller->getParamNormalized(static_cast<ParamID>(i)));
    return values;
  };
  const std::vector<std::vector<double>> draws = ParameterDraws(3);
  for (size_t k = 0; k < draws.size(); ++k) {
    FakeChanges changes;
    for (int32_t i = 0; i < kPublicMultiParameters; ++i) {
      const ParamID id = static_cast<ParamID>(i);
      if (k % 2 == 0) {
        changes.Add(id, {{0, draws[k][i]}});
      } else {
        const double plain = source.controller->normalizedParamToPlain(id, draws[k][i]);
        source.controller->setParamNormalized(id,
                                              source.controller->plainParamToNormalized(id, plain));
      }
    }
    source.Render(kMaxBlock, {kMaxBlock}, 0, k % 2 == 0 ? &changes : nullptr);
    const std::vector<double> before = readBack(source);
    FakeStream saved;
    ASSERT_EQ(source.component->getState(&saved), kResultOk);
    FakeStream loaded;
    loaded.bytes = saved.bytes;
    ASSERT_EQ(target.component->setState(&loaded), kResultOk);
    EXPECT_EQ(ChangedValues(before, readBack(target)), "") << "draw " << k;
  }
  source.Stop();
  target.Stop();
}

// A fresh instance that takes a saved state sounds as the saved one: band
// 1 plays the Gain it was saved with.
TEST_F(ProductVst3Test, AnInstanceFromAStateSoundsAsTheSavedOne) {
  constexpr ParamID kBand1Gain = 10;
  Product saved, loaded;
  ASSERT_TRUE(saved.Start());
  ASSERT_TRUE(loaded.Start());
  FakeChanges changes;
  changes.Add(kBand1Gain, {{0, 0.9}});
  ProcessData flush{};
  flush.inputParameterChanges = &changes;
  ASSERT_EQ(saved.processor->process(&flush), kResultOk);
  ASSERT_TRUE(saved.Restart());
  FakeStream state, source;
  ASSERT_EQ(saved.component->getState(&state), kResultOk);
  source.bytes = state.bytes;
  ASSERT_EQ(loaded.component->setState(&source), kResultOk);
  ASSERT_TRUE(loaded.Restart());
  EXPECT_EQ(saved.Render(8 * kMaxBlock, {kMaxBlock}), loaded.Render(8 * kMaxBlock, {kMaxBlock}));
  saved.Stop();
  loaded.Stop();
}

} // namespace
