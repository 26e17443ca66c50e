// The routing rebuild: grids and the processing order, channel maps, output
// mixes, pass-through and row delays they give.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "RecordingModule.h"

namespace {

using Module = NAudioPluginModular::Module;
using RoutingSet = NAudioPluginModular::RoutingSet;

std::vector<int32_t> Map(const std::vector<int32_t>& map) {
  return map;
}

// A disabled module counts as absent. All six lanes are flagged as passing through, and there is
// neither a processor nor any latency.
TEST(NModularRouting, NoEnabledModulePassesEveryLaneThrough) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Module& module = host.Place(types.one, 0, 0);
  module.enabled.SetState(false);
  const RoutingSet& set = host.Rebuild();
  EXPECT_TRUE(set.processors.empty());
  EXPECT_EQ(set.passThroughLanes, std::vector<uint8_t>(6, 1));
  EXPECT_EQ(host.GetInternalLatency(), 0);
}

// Place takes the lane first and then the row, so this module sits in lane 0 at row 5 with empty
// rows above. The maps hold host channel numbers: {0, 1} on both sides means that no lane buffer,
// mix or delay is needed.
TEST(NModularRouting, OneModuleReadsTheHostInputAndWritesTheHostOutputDirectly) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  host.Place(types.one, 0, 5);
  const RoutingSet& set = host.Rebuild();
  ASSERT_EQ(set.processors.size(), 1u);
  const auto& p = *set.processors[0];
  EXPECT_EQ(Map(p.inputMap), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Map(p.outputMap), (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(set.outputMixes.empty());
  EXPECT_EQ(set.passThroughLanes[0], 0);
  EXPECT_EQ(p.laneDelay, nullptr);
}

// A module that is 64 samples late makes every other lane wait as long. Lane 0 gets no delay
// because the module's own output is already late; lanes 1 to 5 still carry input bus 0 and are
// held back by 64 samples.
TEST(NModularRouting, ALatencyDelaysTheOtherLanesAndMixesTheOutput) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Module& module = host.Place(types.one, 0, 5);
  module.plugin->SetupSubPlugin(*module.plugin, false);
  Recorder(module).latency = 64;
  const RoutingSet& set = host.Rebuild();
  EXPECT_EQ(set.internalLatency, 64);
  ASSERT_EQ(set.processors.size(), 1u);
  const auto* delay = set.processors[0]->laneDelay.get();
  ASSERT_NE(delay, nullptr);
  EXPECT_EQ(delay->lanes[0].delay, 0);
  for (int32_t l = 1; l < 6; ++l) {
    EXPECT_EQ(delay->lanes[l].delay, 64) << l;
    EXPECT_EQ(delay->lanes[l].inputBus, 0) << l;
  }
  // A map entry of -1 means the channel is not tied to a host channel. The module writes its lane
  // buffer instead, and an output mix adds that buffer to the host output.
  EXPECT_EQ(Map(set.processors[0]->outputMap), (std::vector<int32_t>{-1, -1}));
  ASSERT_EQ(set.outputMixes.size(), 1u);
  EXPECT_EQ(set.outputMixes[0].sourceLane, 0);
  EXPECT_EQ(set.outputMixes[0].outputLane, 0);
  EXPECT_EQ(set.outputMixes[0].half, set.processors[0]->outputHalf[0]);
}

// The module beside reads lane 0 in the same row in which the module below rewrites it. Both must
// see what the top module left, so the one below may not write in place and gets a separate output
// buffer.
TEST(NModularRouting, ModulesOfOneRowReadTheLanesAsTheRowAboveLeftThem) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  host.Place(types.one, 0, 0);
  host.Place(types.one, 0, 1);
  Module& beside = host.Place(types.one, 1, 1);
  beside.inputIndex[0] = 0;
  const RoutingSet& set = host.Rebuild();
  ASSERT_EQ(set.processors.size(), 3u);
  // Processors are ordered row by row, and by lane within a row: lane 0 row 0, then lane 0 row 1,
  // then lane 1 row 1.
  const auto& above = *set.processors[0];
  const auto& below = *set.processors[1];
  const auto& side = *set.processors[2];
  EXPECT_EQ(below.inputs[0], above.outputs[0]);
  EXPECT_EQ(side.inputs[0], above.outputs[0]);
  EXPECT_NE(below.outputs[0], below.inputs[0]);
  EXPECT_EQ(below.inputMap[0], -1);
  // Lane 0's buffer is read in its last row, so it is added from its
  // buffer; lane 1 goes straight out.
  EXPECT_EQ(below.outputMap[0], -1);
  EXPECT_EQ(side.outputMap[0], 0);
  ASSERT_EQ(set.outputMixes.size(), 1u);
  EXPECT_EQ(set.outputMixes[0].outputLane, 0);
  EXPECT_EQ(set.outputMixes[0].half, below.outputHalf[0]);
}

// Output lane 1 is switched off and no later module reads that lane, so the work of its only
// module could never be heard.
TEST(NModularRouting, AModuleNothingNeedsGetsNoProcessor) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  host.GetOutputLanes()[1] = 0;
  host.Place(types.one, 1, 0);
  EXPECT_TRUE(host.Rebuild().processors.empty());
}

// With two input buses the six lanes are split in half: lanes 0 to 2 start with bus 0 and lanes 3
// to 5 with bus 1. The map counts host channels two to a bus, so lane 4 reads bus 1 and its first
// channel is 2.
TEST(NModularRouting, SideChainLanesStartWithTheSecondInputBus) {
  TestModularHost host(6, 2);
  RecordingTypes types;
  host.SetUp();
  for (int32_t lane = 0; lane < 6; ++lane)
    host.Place(types.one, lane, 0);
  const RoutingSet& set = host.Rebuild();
  ASSERT_EQ(set.processors.size(), 6u);
  for (int32_t lane = 0; lane < 6; ++lane) {
    const int32_t bus = lane >= 3 ? 1 : 0;
    EXPECT_EQ(set.processors[lane]->inputMap[0], bus * 2) << lane;
  }
}

// The host has no input buses, so a module has something to process only if a generator is above
// it. The one in lane 1 is left out of the routing, but its enabled state must stay as the user
// set it.
TEST(NModularRouting, WithoutHostInputsOnlyGeneratorsAndWhatTheyFeedRun) {
  TestModularHost host(6, 0);
  RecordingTypes types;
  host.SetUp();
  Module& starved = host.Place(types.one, 1, 0);
  host.Place(types.generator, 0, 0);
  Module& fed = host.Place(types.one, 0, 1);
  const RoutingSet& set = host.Rebuild();
  ASSERT_EQ(set.processors.size(), 2u);
  EXPECT_EQ(set.processors[0]->module->type, &types.generator);
  EXPECT_EQ(set.processors[0]->activeInputCount, 0);
  EXPECT_EQ(set.processors[1]->module, &fed);
  EXPECT_EQ(starved.activeInRouting, 0);
  EXPECT_EQ(starved.enabledState, true);
}

// The set-up callback asks for another rebuild while the first is still running. The request is
// counted and served by a second pass, so the generation goes up by two.
TEST(NModularRouting, ARebuildAskedDuringOneBuildsAgain) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Module& module = host.Place(types.one, 0, 0);
  int nested = 0;
  Recorder(module).onSetup = [&] {
    // Set-up runs again in the second pass, so the counter limits the request to the first call.
    // Without it each pass would ask for another one.
    if (nested++ == 0) host.RebuildRouting(true);
  };
  const int32_t before = host.GetRoutingGeneration();
  host.Rebuild();
  EXPECT_EQ(host.GetRebuildRequests(), 1);
  EXPECT_EQ(host.GetRoutingGeneration(), before + 2);
}

TEST(NModularRouting, ABlockRunsTheChainAndTheMixes) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Recorder(host.Place(types.one, 0, 0)).gain = 2;
  Module& beside = host.Place(types.one, 1, 1);
  // Redirects the input from the module's own lane 1 to lane 0, so it receives the doubled signal
  // of the row above.
  beside.inputIndex[0] = 0;
  Recorder(beside).offset = 0.25f;
  host.Rebuild();
  std::vector<float> in(256, 0.1f), outL(256), outR(256);
  float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {outL.data(), outR.data()};
  host.ProcessBlock(inputs, outputs, 256, nullptr);
  // Lane 0 carries 0.2; lane 1 adds 0.2 + 0.25.
  EXPECT_NEAR(outL[100], 0.65f, 1e-6);
  EXPECT_NEAR(outR[255], 0.65f, 1e-6);
}

// The mix added into the output is the plain float sum of the two lanes at
// every sample, for lengths on both sides of the vector widths, with NaN,
// infinities and zeros of either sign among the inputs. The second module
// reads the first one's lane; each module's output is bounded.
TEST(NModularRouting, TheMixIsThePlainSumAtEverySampleOfEveryLength) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // NaN is the only value not equal to itself and has to be caught before the clamp, which would
  // pass it on. It becomes 0, and the infinities become the bound of their sign.
  const auto bounded = [](float x) {
    return x == x ? std::clamp(x, -NAudioPlugin::kOutputBound, NAudioPlugin::kOutputBound) : 0.0f;
  };
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Recorder(host.Place(types.one, 0, 0)).gain = 2;
  Module& beside = host.Place(types.one, 1, 1);
  beside.inputIndex[0] = 0;
  Recorder(beside).gain = -0.5f;
  host.Rebuild();
  // Every fourth sample, starting at index 1, is one of these: index 1 is NaN, 5 is infinity, 9 is
  // minus infinity, and so on up to 21, after which the list repeats. The length of 1 contains
  // none of them.
  const float specials[] = {kNaN, kInf, -kInf, -0.0f, 0.0f, 1e-40f};
  for (const int32_t length : {1, 3, 4, 7, 8, 9, 15, 16, 17, 33, 255}) {
    std::vector<float> in(static_cast<size_t>(length)), outL(in.size()), outR(in.size());
    for (int32_t i = 0; i < length; ++i)
      in[static_cast<size_t>(i)] =
          i % 4 == 1 ? specials[static_cast<size_t>(i / 4) % 6] : 0.37f * i;
    float* inputs[] = {in.data(), in.data()};
    float* outputs[] = {outL.data(), outR.data()};
    host.ProcessBasicPlugin(inputs, outputs, length);
    for (size_t i = 0; i < in.size(); ++i) {
      // Repeats the two modules by hand, with the bound applied after each. For an infinite input
      // the first gives the bound, the second minus half of it, and the sum is half the bound.
      const float first = bounded(in[i] * 2);
      const float sum = first + bounded(first * -0.5f);
      // Comparing bit patterns tells the two zeros apart, which a float comparison would not. An
      // input of -0.0 gives -0.0 in the first lane and +0.0 in the second, and their sum must be
      // +0.0.
      for (const float out : {outL[i], outR[i]})
        EXPECT_EQ(std::bit_cast<uint32_t>(out), std::bit_cast<uint32_t>(sum)) << length << " " << i;
    }
  }
}

} // namespace

namespace {

// The late module reports 64 samples of latency but has a gain of 0, so lane 0 is silent. The
// other module reads the host input in the same row, and its lane has to be delayed. The impulse
// at sample 0 must therefore come out at sample 64 at full height, from lane 1 alone.
TEST(NModularRouting, TheRowDelayLinesUpTheOtherLanesWithTheLatency) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Module& late = host.Place(types.one, 0, 0);
  Recorder(late).latency = 64;
  Recorder(late).gain = 0;
  host.Place(types.one, 1, 0).inputIndex[0] = 0;
  const RoutingSet& set = host.Rebuild();
  EXPECT_EQ(set.internalLatency, 64);
  std::vector<float> in(256, 0.0f), outL(256), outR(256);
  in[0] = 1;
  float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {outL.data(), outR.data()};
  host.ProcessBasicPlugin(inputs, outputs, 256);
  EXPECT_FLOAT_EQ(outL[0], 0);
  EXPECT_FLOAT_EQ(outL[64], 1);
  EXPECT_FLOAT_EQ(outR[64], 1);
}

} // namespace
