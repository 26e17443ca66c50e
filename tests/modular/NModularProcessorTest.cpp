// One module's step of the processing order: channel tables on a mono host,
// bypass, mute, feed buses and modules without inputs.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RecordingModule.h"

namespace {

using Module = NAudioPluginModular::Module;

// Host blocks of constant input.
struct Blocks {
  // Both pointer tables point into the vectors of this same object, so those vectors must not be
  // resized once the tables are filled. A copied Blocks would carry pointers into the buffers of
  // the one it was copied from.
  Blocks(int32_t channels, int32_t samples, float value)
      : in(static_cast<size_t>(channels), std::vector<float>(samples, value)),
        out(static_cast<size_t>(channels), std::vector<float>(samples, 0.0f)) {
    for (auto& channel : in)
      inputs.push_back(channel.data());
    for (auto& channel : out)
      outputs.push_back(channel.data());
    // Both tables always get exactly two entries, so a mono block hands the host a null second
    // channel rather than a table that is too short. Blocks(1, 128, 0.1f) gives {data, nullptr}
    // for inputs and for outputs. More than two channels would be cut to two here.
    inputs.resize(2, nullptr);
    outputs.resize(2, nullptr);
  }
  // The outputs are not cleared between calls, so a second Run starts with the samples the first
  // one left in out. The sample count must not exceed the one given to the constructor.
  void Run(NAudioPlugin& host, int32_t samples) {
    host.ProcessBlock(inputs.data(), outputs.data(), samples, nullptr);
  }
  std::vector<std::vector<float>> in, out;
  std::vector<float*> inputs, outputs;
};

// Finds the processor by the address of its module, so the module must have taken part in the
// latest rebuild. When none matches, the failure is recorded and the front processor is returned
// just to have a valid reference; that fallback needs a non-empty list.
const NAudioPluginModular::Processor& ProcessorOf(const TestModularHost& host, const Module& m) {
  for (const auto& processor : host.GetRouting()->processors)
    if (processor->module == &m) return *processor;
  ADD_FAILURE() << "no processor";
  return *host.GetRouting()->processors.front();
}

// Both modules ask for at least two channels while the host has one. Between modules the two
// channels may be the same lane buffer, but at the host output only channel 0 has a buffer, so
// channel 1 needs somewhere else to write. With an input of 0.1, the lower module's gain of 3
// gives the 0.3 checked at the end.
TEST(NModularProcessor, AMonoHostSharesOneBufferBetweenAStereoModulesChannels) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp(1);
  Module& upper = host.Place(types.one, 0, 0);
  Module& lower = host.Place(types.one, 0, 1);
  upper.plugin->Config().minChannels = 2;
  lower.plugin->Config().minChannels = 2;
  Recorder(lower).gain = 3;
  host.Rebuild();
  Blocks blocks(1, 128, 0.1f);
  blocks.Run(host, 128);
  const auto& first = ProcessorOf(host, upper);
  const auto& second = ProcessorOf(host, lower);
  EXPECT_EQ(first.outputs[0], first.outputs[1]); // a lane buffer
  EXPECT_EQ(second.inputs[0], second.inputs[1]);
  // Straight into the host output: the second channel goes to scratch.
  EXPECT_EQ(second.outputs[0], blocks.outputs[0]);
  EXPECT_NE(second.outputs[1], blocks.outputs[0]);
  EXPECT_NE(second.outputs[1], nullptr);
  EXPECT_NEAR(blocks.out[0][64], 0.3f, 1e-6);
}

// The lower module reads the lane the upper one writes, so the host output shows what that lane
// holds. The first block puts 0.3 there. With the skip option on, the bypassed upper module is not
// called, and the output stays at 0.3 instead of moving to the new offset of 0.9.
TEST(NModularProcessor, ABypassedModuleThatSkipsLeavesItsLanesAndMeters) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  host.SetModuleMeters(true);
  Module& upper = host.Place(types.one, 0, 0);
  host.Place(types.one, 0, 1);
  Recorder(upper).offset = 0.3f;
  host.Rebuild();
  Blocks blocks(2, 256, 0.0f);
  blocks.Run(host, 256);
  EXPECT_NEAR(blocks.out[0][10], 0.3f, 1e-6);

  upper.skipWhenBypassed = 1;
  upper.plugin->SetBypass(true);
  Recorder(upper).offset = 0.9f;
  const int before = Recorder(upper).blocks;
  // The meter is zeroed by hand so that a write by the skipped block would show. It is read only
  // at the end of the test, after the second bypassed block too.
  upper.meters[Module::kOut].Value().SetValue(0);
  blocks.Run(host, 256);
  EXPECT_EQ(Recorder(upper).blocks, before);
  EXPECT_NEAR(blocks.out[0][10], 0.3f, 1e-6);

  // Without the skip option the bypassed module is called again, so its block counter moves on
  // although the bypass is still set.
  upper.skipWhenBypassed = 0;
  blocks.Run(host, 256);
  EXPECT_GT(Recorder(upper).blocks, before);
  EXPECT_DOUBLE_EQ(upper.meters[Module::kOut].Value().GetValue(), 0);
}

// Unmuted, the module would put out 0.2 + 0.5 = 0.7. The block count of 1 shows that the mute acts
// on the outputs and does not leave the module out of the processing.
TEST(NModularProcessor, MuteSilencesTheOutputsWhileTheModuleKeepsRunning) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Module& module = host.Place(types.one, 0, 0);
  Recorder(module).offset = 0.5f;
  module.mute = 1;
  host.Rebuild();
  Blocks blocks(2, 64, 0.2f);
  blocks.Run(host, 64);
  EXPECT_EQ(Recorder(module).blocks, 1);
  EXPECT_FLOAT_EQ(blocks.out[0][0], 0.0f);
  EXPECT_FLOAT_EQ(blocks.out[1][63], 0.0f);
}

// The first module puts 0.25 * 2 = 0.5 in its lane and feeds bus 3 with a gain of 0.5, so the bus
// holds 0.25. The feed gain scales only what goes to the bus.
TEST(NModularProcessor, FeedBusesTakeTheFirstWriterAndAddTheLaterOnes) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Module& first = host.Place(types.one, 0, 0);
  Module& second = host.Place(types.one, 1, 0);
  first.feedbackChannel = 3;
  first.feedbackGain = 0.5;
  Recorder(first).gain = 2;
  second.feedbackChannel = 15;
  host.Place(types.one, 2, 0).feedbackChannel = 16; // feeds nothing
  host.Rebuild();
  NPluginSharedRecord::FeedBus* buses = host.GetSharedRecord().GetBusBufferTable();
  ASSERT_NE(buses, nullptr);
  // The host offers the same buses to the modulators that follow a feed.
  const NAudioPlugin::FeedbackChannels offered = host.GetFeedbackChannels();
  EXPECT_EQ(offered.buses, buses);
  EXPECT_EQ(offered.count, NPluginSharedRecord::kBusCount);

  Blocks blocks(2, 256, 0.25f);
  blocks.Run(host, 256);
  EXPECT_EQ(buses[3].samples, 256);
  EXPECT_EQ(buses[3].channels, 2);
  EXPECT_FLOAT_EQ(buses[3].buffers[0][0], 0.25f);
  EXPECT_FLOAT_EQ(buses[3].buffers[1][255], 0.25f);

  // A second writer of the same block adds; the next block starts afresh.
  second.feedbackChannel = 3;
  // The feed channel was changed without a rebuild, and this block already follows it. Bus 3 now
  // gets 0.25 from the first module and 0.25 from the second, which makes 0.5.
  blocks.Run(host, 256);
  EXPECT_FLOAT_EQ(buses[3].buffers[0][7], 0.5f);
  // The same two writers run again. If the first writer added to what the last block left instead
  // of replacing it, the bus would read 1.0 here.
  blocks.Run(host, 256);
  EXPECT_FLOAT_EQ(buses[3].buffers[0][7], 0.5f);

  // A shorter block replaces the longer one's samples.
  second.feedbackChannel = -1;
  Blocks shorter(2, 100, 0.125f);
  // Only the first module still feeds bus 3: 0.125 * 2 * 0.5 = 0.125. The sample count must drop
  // to 100 as well, since a reader relying on 256 would get stale samples past the end.
  shorter.Run(host, 100);
  EXPECT_EQ(buses[3].samples, 100);
  EXPECT_FLOAT_EQ(buses[3].buffers[0][99], 0.125f);
}

// The host does supply an input of 0.1, but the generator type takes none. The module must see a
// null table, and its output is the bare 0.75 with none of the host input in it.
TEST(NModularProcessor, AModuleWithoutInputsGetsNoInputTable) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Module& generator = host.Place(types.generator, 0, 0);
  Recorder(generator).offset = 0.75f;
  host.Rebuild();
  Blocks blocks(2, 64, 0.1f);
  blocks.Run(host, 64);
  EXPECT_EQ(Recorder(generator).blocks, 1);
  EXPECT_EQ(Recorder(generator).lastInputs, nullptr);
  EXPECT_FLOAT_EQ(blocks.out[0][5], 0.75f);
}

} // namespace

namespace {

// Calls one processor's step directly with no plug-in for the voice. The first two outputs then
// take the two inputs, and the third, which has no input to match it, is cleared.
TEST(NModularProcessor, ASilentVoiceCopiesItsInputsAndClearsTheRest) {
  TestModularHost host;
  NModularModuleType twoInThreeOut{NString("Two3"),         NString(), NString(), NString("Tools"),
                                   RecordingModule::Create, 2,         -3,        false};
  host.SetUp();
  Module& module = host.Place(twoInThreeOut, 0, 0);
  // The second input reads lane 1. No module writes that lane before this one, so it still carries
  // the host input.
  module.inputIndex[1] = 1;
  // A module below reads the first one's lanes, so it writes lane buffers.
  host.Place(twoInThreeOut, 0, 1).inputIndex[1] = 2;
  host.Rebuild();
  // The outputs table is laid out as bus * 2 + channel. Entries 0, 2 and 4 are the left channels
  // of the three outputs, and entry 5 is the right channel of the last one.
  const auto& processor = *host.GetRouting()->processors[0];
  ASSERT_EQ(processor.activeInputCount, 2);
  ASSERT_EQ(processor.activeOutputCount, 3);
  std::vector<float> main(64, 0.5f);
  float* inputs[] = {main.data(), main.data()};
  // The voice path writes the lane buffers; they hold stale samples first.
  for (int32_t o = 0; o < 3; ++o)
    for (int32_t c = 0; c < 2; ++c)
      std::fill(processor.outputs[o * 2 + c], processor.outputs[o * 2 + c] + 64, 9.0f);
  NAudioPluginModular::ProcessContext context;
  context.host = &host;
  context.inputs = inputs;
  context.inputSlots = 2;
  context.samples = 64;
  context.channels = 2;
  context.stride = 2;
  // GetRouting gives read access only, so the const is cast away to call the step outside the
  // host's own block processing.
  auto& step = const_cast<NAudioPluginModular::Processor&>(processor);
  EXPECT_EQ(step.ProcessBlockVariant(0, nullptr, false, context, false), 0);
  EXPECT_FLOAT_EQ(processor.outputs[0][10], 0.5f);
  EXPECT_FLOAT_EQ(processor.outputs[2][10], 0.5f); // input 1 reads the host input too
  EXPECT_FLOAT_EQ(processor.outputs[4][10], 0.0f);
  EXPECT_FLOAT_EQ(processor.outputs[5][63], 0.0f);

  // The copied input would be 0.5 again, so the 0 shows that the mute also covers the path on
  // which no plug-in runs.
  module.mute = 1;
  EXPECT_EQ(step.ProcessBlockVariant(0, nullptr, false, context, false), 0);
  EXPECT_FLOAT_EQ(processor.outputs[0][10], 0.0f);
  module.mute = 0;
  module.skipWhenBypassed = 1;
  module.plugin->SetBypass(true);
  // With the skip option, the bypass and the third argument all set, the step returns 1. The two
  // calls above, which wrote their outputs, returned 0.
  EXPECT_EQ(step.ProcessBlockVariant(0, nullptr, true, context, false), 1);
}

} // namespace

namespace {

// Covers both forms of missing input: no table at all, and a table whose channel pointers are
// null. Lane 0 runs two of the registered modules on it and must add nothing audible, so the
// output is just the 0.5 that the module in lane 1 makes.
TEST(NModularProcessor, MissingHostInputsReachTheModulesAsMissingChannels) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  host.Place(*host.FindModuleType("VolPan"), 0, 0);
  host.Place(*host.FindModuleType("Saturator"), 0, 1);
  Module& side = host.Place(types.one, 1, 0);
  Recorder(side).offset = 0.5f;
  host.Rebuild();
  // The buffers start at 7 so that an output the host failed to write would not pass for the
  // expected 0.5.
  std::vector<float> outL(512, 7.0f), outR(512, 7.0f);
  float* outputs[] = {outL.data(), outR.data()};
  float* holes[] = {nullptr, nullptr};
  host.ProcessBlock(nullptr, outputs, 512, nullptr);
  host.ProcessBlock(holes, outputs, 512, nullptr);
  for (float sample : outL)
    ASSERT_TRUE(std::isfinite(sample));
  EXPECT_NEAR(outR[300], 0.5f, 1e-6);
}

} // namespace
