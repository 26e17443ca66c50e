/*
 * Plays the host's part in the process call and checks what reaches the plug-in and what comes
 * back. A test makes and starts an Instance, hangs its events, parameter changes or transport on a
 * Block's data, calls process, and reads the result from the plug-in, the adapter, the fakes or
 * the Block's buffers. The data holds plain pointers to those fakes, so they have to live until
 * process has returned. Instance state carries over from block to block, which several tests use:
 * one call queues or settles something and a later one shows it.
 */
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

#include "AllocationCounter.h"
#include "LockHolder.h"
#include "Vst3TestSupport.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

using namespace vst3test;
using Kind = TestEffectPlugin::Received::Kind;

// Builds a host's note-on as VST3 has it: velocity runs from 0 to 1 and not to 127, tuning and
// length stay 0, and the last -1 says the note has no id.
Event NoteOn(int32_t offset, int16_t channel, int16_t pitch, float velocity) {
  Event event{};
  event.sampleOffset = offset;
  event.type = kNoteOnEvent;
  event.noteOn = {channel, pitch, 0.0f, velocity, 0, -1};
  return event;
}

// The phase moves 0.01 radians a sample and one radian a channel, so channels differ. A caller
// that cuts one signal into blocks passes the samples already done as start, and the wave goes on
// without a jump.
void FillSine(Block& block, int32_t start = 0) {
  for (size_t c = 0; c < block.in.size(); ++c)
    for (size_t i = 0; i < block.in[c].size(); ++i)
      block.in[c][i] = static_cast<float>(
          0.5 * std::sin(0.01 * static_cast<double>(start + static_cast<int32_t>(i)) + c));
}

class Vst3ProcessTest : public Vst3Test {
protected:
  // Gain at 6 dB, so that processing shows in the output.
  static void RaiseGain(Instance& instance) {
    // The change list stays attached to all five calls, so the gain is set anew in each. Together
    // they give it 5 * 256 = 1280 samples to settle before a test looks at the output.
    FakeChanges changes;
    changes.Add(static_cast<ParamID>(instance.plugin->GetParameterIndex(&instance.plugin->gain)),
                {{0, 0.625}});
    Block settle(256);
    settle.data.inputParameterChanges = &changes;
    instance.processor->process(&settle.data);
    for (int i = 0; i < 4; ++i)
      instance.processor->process(&settle.data);
  }
};

TEST_F(Vst3ProcessTest, InputEventsBecomeMIDIRecords) {
  Instance instance({.takesMIDI = true});
  instance.Start();
  FakeEvents events;
  events.events.push_back(NoteOn(3, 1, 60, 1.0f));
  events.events.push_back(NoteOn(4, 1, 61, 0.5f)); // 63.5 rounds to 64
  // MIDI's convention: a note-on of velocity 0 ends the note, so the plug-in must get it as a
  // NoteOff that still carries pitch 60.
  events.events.push_back(NoteOn(5, 1, 60, 0.0f)); // a note off
  Event off{};
  off.sampleOffset = 6;
  off.type = kNoteOffEvent;
  off.noteOff = {1, 61, 0.0f, -1, 0.0f};
  events.events.push_back(off);
  // 0xB2 is a controller message on channel 2, here for controller 7. The event below only points
  // at these bytes, so they must outlive the process call.
  const uint8_t shortMessage[2] = {0xB2, 7}; // two bytes: the third is taken as 0
  Event data{};
  data.sampleOffset = 7;
  data.type = kDataEvent;
  data.data = {2, kMidiSysEx, shortMessage};
  events.events.push_back(data);
  Event unknown{};
  unknown.type = 5; // note-expression text: not MIDI
  events.events.push_back(unknown);
  Block block(64);
  block.data.inputEvents = &events;
  instance.processor->process(&block.data);
  const auto& received = instance.plugin->received;
  // Six events went in and the unknown one is dropped. An ASSERT, since the lines below index up
  // to received[4].
  ASSERT_EQ(received.size(), 5u);
  EXPECT_EQ(received[0].kind, Kind::NoteOn);
  EXPECT_EQ(received[0].number, 60);
  EXPECT_EQ(received[0].channel, 1);
  EXPECT_NEAR(received[0].value, 127.0 / 127.0, 1e-9);
  EXPECT_EQ(received[1].kind, Kind::NoteOn);
  EXPECT_NEAR(received[1].value, 64.0 / 127.0, 1e-9);
  EXPECT_EQ(received[2].kind, Kind::NoteOff);
  EXPECT_EQ(received[2].number, 60);
  EXPECT_EQ(received[3].kind, Kind::NoteOff);
  EXPECT_EQ(received[4].kind, Kind::Controller);
  EXPECT_EQ(received[4].channel, 2);
  EXPECT_EQ(received[4].number, 7);
  EXPECT_EQ(received[4].value, 0.0);
  instance.Stop();
}

TEST_F(Vst3ProcessTest, TransportFromTheProcessContext) {
  // One row: the state flags, signature and bar position the host gives, then what the adapter
  // should report. An expected -1 means the flag for that value was not set.
  struct Case {
    const char* name;
    uint32_t state;
    int32_t numerator, denominator;
    double bar;
    double tempo, barStart, position, cycleStart;
    int32_t expectedNumerator, expectedDenominator;
    bool playing;
  };
  // The two bar rows show the bar start rounded to a whole note of the denominator. In 6/8 an
  // eighth is 0.5 quarters: 3.4 / 0.5 = 6.8, rounded to 7, gives 3.5. In 4/4 the step is 1, so 3.4
  // gives 3.0.
  const uint32_t all = kTempoValid | kProjectTimeMusicValid | kTimeSigValid | kBarPositionValid |
                       kCycleActive | kPlaying;
  const Case cases[] = {
      {"6/8 at 3.4", all, 6, 8, 3.4, 120, 3.5, 7.25, 2.0, 6, 8, true},
      {"4/4 at 3.4", all, 4, 4, 3.4, 120, 3.0, 7.25, 2.0, 4, 4, true},
      {"nothing valid", 0, 6, 8, 3.4, -1, -1, -1, -1, 4, 4, false},
      {"bar without signature", kBarPositionValid, 6, 8, 3.4, -1, 3.0, -1, -1, 4, 4, false},
      {"signature held to 1", kTimeSigValid, 0, -3, 0, -1, -1, -1, -1, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Instance instance;
    instance.Start();
    // Tempo, position and cycle are filled with good values in every row, whatever the flags say.
    // A -1 in the result therefore shows that the adapter went by the flag and not by the value.
    ProcessContext context{};
    context.state = c.state;
    context.projectTimeSamples = 48000;
    context.tempo = 120;
    context.projectTimeMusic = 7.25;
    context.timeSigNumerator = c.numerator;
    context.timeSigDenominator = c.denominator;
    context.barPositionMusic = c.bar;
    context.cycleStartMusic = 2.0;
    context.cycleEndMusic = 6.0;
    Block block(32, 0, 0); // no buses: the transport alone, as the adapter made it
    block.data.processContext = &context;
    instance.processor->process(&block.data);
    const NTransportInfo& transport = instance.adapter->GetTransport();
    // Expected in the rows without flags too: the sample position needs no valid bit.
    EXPECT_EQ(transport.samplePosition, 48000);
    EXPECT_EQ(transport.tempo, c.tempo);
    EXPECT_EQ(transport.position, c.position);
    EXPECT_EQ(transport.barStart, c.barStart);
    EXPECT_EQ(transport.cycleStart, c.cycleStart);
    EXPECT_EQ(transport.numerator, c.expectedNumerator);
    EXPECT_EQ(transport.denominator, c.expectedDenominator);
    EXPECT_EQ((transport.flags & NTransportInfo::kPlaying) != 0, c.playing);
    instance.Stop();
  }
}

TEST_F(Vst3ProcessTest, WithoutBusesChangesAndEventsRunButNoAudioAndNoHandOver) {
  Instance instance({.takesMIDI = true, .sendsMIDI = true});
  instance.Start();
  // This first block has buses but no output event list, so the note has nowhere to go and stays
  // in the adapter. That gives the second block something it could wrongly hand over.
  instance.plugin->QueueOutgoing(10, 0x90, 60, 100);
  Block audio(64);
  instance.processor->process(&audio.data); // the plug-in queues its note
  ASSERT_EQ(instance.adapter->GetOutputEventCount(), 1);
  FakeEvents input;
  input.events.push_back(NoteOn(0, 0, 60, 1.0f));
  FakeEvents output;
  FakeChanges changes;
  changes.Add(NAudioPluginVST3Adapter::kBypassId, {{0, 1.0}});
  // 64 samples but no input and no output bus; the event lists and the changes are there all the
  // same.
  Block none(64, 0, 0);
  none.data.inputEvents = &input;
  none.data.outputEvents = &output;
  none.data.inputParameterChanges = &changes;
  instance.processor->process(&none.data);
  EXPECT_TRUE(instance.plugin->IsBypassed());
  EXPECT_TRUE(output.events.empty());
  // Still the one note from the first block: it was neither sent, dropped nor doubled.
  EXPECT_EQ(instance.adapter->GetOutputEventCount(), 1);
  instance.Stop();
}

TEST_F(Vst3ProcessTest, ThePlugInsMIDIReachesTheHost) {
  Instance instance({.sendsMIDI = true});
  instance.Start();
  TestEffectPlugin& plugin = *instance.plugin;
  // The low four bits of the status byte are the channel: 0x81 is a note-off on channel 1, 0xB3 a
  // controller on channel 3.
  plugin.QueueOutgoing(10, 0x90, 60, 100);
  plugin.QueueOutgoing(11, 0x81, 60, 0);
  plugin.QueueOutgoing(12, 0xB3, 74, 127);
  plugin.QueueOutgoing(13, 0xE0, 0x11, 0x40);
  plugin.QueueOutgoing(14, 0xC0, 5, 0);
  FakeEvents output;
  Block block(64);
  block.data.outputEvents = &output;
  instance.processor->process(&block.data);
  ASSERT_EQ(output.events.size(), 5u);
  const Event& on = output.events[0];
  EXPECT_EQ(on.type, kNoteOnEvent);
  EXPECT_EQ(on.sampleOffset, 10);
  EXPECT_EQ(on.noteOn.pitch, 60);
  EXPECT_FLOAT_EQ(on.noteOn.velocity, 100.0f / 127.0f);
  EXPECT_EQ(on.noteOn.noteId, -1);
  EXPECT_EQ(output.events[1].type, kNoteOffEvent);
  EXPECT_EQ(output.events[1].noteOff.channel, 1);
  EXPECT_EQ(output.events[2].type, kLegacyMIDICCOutEvent);
  EXPECT_EQ(output.events[2].midiCCOut.controlNumber, 74);
  EXPECT_EQ(output.events[2].midiCCOut.channel, 3);
  EXPECT_EQ(output.events[2].midiCCOut.value, 127);
  EXPECT_EQ(output.events[2].midiCCOut.value2, 1);
  // A pitch bend has no controller number of its own in MIDI, so VST3's kPitchBend stands in for
  // one. The two 7-bit halves stay apart, low half in value and high half in value2.
  EXPECT_EQ(output.events[3].midiCCOut.controlNumber, kPitchBend);
  EXPECT_EQ(output.events[3].midiCCOut.value, 0x11);
  EXPECT_EQ(output.events[3].midiCCOut.value2, 0x40);
  // The program change is expected as raw bytes in a data event, unlike the controller and the
  // pitch bend above.
  EXPECT_EQ(output.events[4].type, kDataEvent);
  EXPECT_EQ(output.events[4].data.size, 4u);
  const uint8_t program[4] = {0xC0, 5, 0, 1};
  EXPECT_EQ(std::memcmp(output.dataBytes[5 % 4096], program, 4), 0);
  // With an output list and buses present, the hand-over empties the adapter's queue, so no event
  // is sent twice.
  EXPECT_EQ(instance.adapter->GetOutputEventCount(), 0);
  instance.Stop();
}

TEST_F(Vst3ProcessTest, AFlushWithoutSamplesOrBuffersAppliesTheChanges) {
  Instance instance;
  instance.Start();
  const auto mode =
      static_cast<ParamID>(instance.plugin->GetParameterIndex(&instance.plugin->mode));
  FakeChanges changes;
  changes.Add(mode, {{0, 1.0}});
  // All zero: no samples, no buses and null buffers, the form in which a host sends parameter
  // changes while no audio runs. A point at offset 0 must count even though the block has no
  // sample 0.
  ProcessData flush{};
  flush.inputParameterChanges = &changes;
  EXPECT_EQ(instance.processor->process(&flush), kResultOk);
  EXPECT_EQ(instance.plugin->mode.GetNormalized(), 1.0);
  // Null data is accepted as a call with nothing to do.
  EXPECT_EQ(instance.processor->process(nullptr), kResultOk);
  instance.Stop();
}

// The same signal in blocks of every awkward length gives the same samples.
TEST_F(Vst3ProcessTest, BlockLengthsDoNotChangeTheOutput) {
  constexpr int32_t kTotal = 4096;
  // Renders kTotal samples with a fresh instance, going round the list of lengths, and returns the
  // left output. Nothing is shared between two renders, so a difference can only come from how the
  // signal was cut.
  const auto render = [&](const std::vector<int32_t>& lengths) {
    Instance instance({.sideChain = true});
    // Blocks of 2048 and 4096 are longer than the 1024 announced here, so the comparison covers
    // over-long blocks as well.
    instance.Start(48000, 1024);
    RaiseGain(instance);
    std::vector<float> left;
    int32_t done = 0;
    for (size_t k = 0; done < kTotal; ++k) {
      // The last block is cut to what is left: with length 511, eight blocks make 4088 samples and
      // the ninth has 8.
      const int32_t n = std::min(lengths[k % lengths.size()], kTotal - done);
      Block block(n, 2, 1);
      FillSine(block, done);
      instance.processor->process(&block.data);
      left.insert(left.end(), block.out[0].begin(), block.out[0].end());
      done += n;
    }
    instance.Stop();
    return left;
  };
  const std::vector<float> whole = render({kTotal});
  // The fixed seed gives the same lengths, 1 to 700, in every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<int32_t> varied;
  for (int i = 0; i < 64; ++i)
    varied.push_back(1 + static_cast<int32_t>(random() % 700));
  const std::vector<std::vector<int32_t>> cases = {{1},   {2},   {3},    {31, 32, 33}, {64},
                                                   {511}, {512}, {1024}, {2048},       varied};
  for (const auto& lengths : cases) {
    SCOPED_TRACE(lengths.size() == 1 ? std::to_string(lengths[0]) : "varied");
    // Compared bit for bit, without a tolerance: a change in processing that only alters rounding
    // at block borders fails here.
    EXPECT_EQ(render(lengths), whole);
  }
  // Equal renders would prove little if all of them were silent.
  EXPECT_NE(whole[100], 0.0f);
}

// Dense change points: the last one's value is where the block ends.
TEST_F(Vst3ProcessTest, ChangePointsEveryFewSamples) {
  // The points alternate between 0.25 and 0.75, and the steps end on different ones. Step 50 has
  // 11 points, the last with even index 10, so 0.25; step 100 has 6, the last with index 5, so
  // 0.75.
  for (int32_t step : {1, 50, 100}) {
    SCOPED_TRACE(step);
    Instance instance;
    instance.Start();
    const auto gain =
        static_cast<ParamID>(instance.plugin->GetParameterIndex(&instance.plugin->gain));
    std::vector<std::pair<int32_t, double>> points;
    for (int32_t offset = 0; offset < 512; offset += step)
      points.push_back({offset, 0.25 + 0.5 * ((offset / step) % 2)});
    FakeChanges changes;
    changes.Add(gain, points);
    Block block(512);
    FillSine(block);
    block.data.inputParameterChanges = &changes;
    instance.processor->process(&block.data);
    EXPECT_DOUBLE_EQ(instance.plugin->gain.GetNormalized(), points.back().second);
    for (float sample : block.out[0])
      ASSERT_TRUE(std::isfinite(sample));
    instance.Stop();
  }
}

// A block's change points meeting a lock another thread holds (a registry
// build, a set-up, a reader of the parameters) are not lost: they wait, and
// the first block after the lock is free takes the last point's value.
TEST_F(Vst3ProcessTest, ChangePointsMeetingABusyLockApplyOnceItIsFree) {
  // One lock to hold and how to hold it: exclusive as a writer would, or shared as a reader of the
  // parameters does.
  struct Busy {
    const char* name;
    NLockable& (*lock)(TestEffectPlugin&);
    bool exclusive;
  };
  const Busy cases[] = {
      {"registry", [](TestEffectPlugin& p) -> NLockable& { return p.GetRegistryLock(); }, true},
      {"processing", [](TestEffectPlugin& p) -> NLockable& { return p.GetProcessingLock(); }, true},
      {"parameter", [](TestEffectPlugin& p) -> NLockable& { return p.GetParameterLock(); }, false},
  };
  for (const Busy& busy : cases) {
    SCOPED_TRACE(busy.name);
    Instance instance;
    instance.Start();
    Block warm(64);
    instance.processor->process(&warm.data); // blocks arrive on this thread
    const auto gain =
        static_cast<ParamID>(instance.plugin->GetParameterIndex(&instance.plugin->gain));
    FakeChanges changes;
    changes.Add(gain, {{0, 0.3}, {100, 0.8}});
    Block block(512);
    FillSine(block);
    block.data.inputParameterChanges = &changes;
    {
      // The inner scope matters: process has to return while the lock is still held, and the lock
      // must be free again before the next block.
      const LockHolder holder(busy.lock(*instance.plugin), busy.exclusive);
      instance.processor->process(&block.data);
    }
    // Carries no changes of its own, so the 0.8 found afterwards can only come from the points
    // that had to wait.
    Block next(512);
    instance.processor->process(&next.data);
    EXPECT_DOUBLE_EQ(instance.plugin->gain.GetNormalized(), 0.8);
    // The stored value alone is not enough; the value the processing has applied must have
    // followed it.
    EXPECT_DOUBLE_EQ(instance.plugin->gain.GetAppliedNormalized(), 0.8);
    instance.Stop();
  }
}

TEST_F(Vst3ProcessTest, InPlaceEqualsOutOfPlaceAndTheInputIsLeftAlone) {
  const auto run = [](bool inPlace) {
    Instance instance;
    instance.Start();
    // At unity gain an unprocessed buffer could pass for a processed one.
    RaiseGain(instance);
    Block block(128);
    FillSine(block);
    const auto input = block.in;
    // The output bus now points at the input channels, so process writes its result over block.in.
    // That is why the result is read from there below, and why the input is compared only in the
    // other case.
    if (inPlace) block.outBuses[0].channelBuffers32 = block.inPointers.data();
    instance.processor->process(&block.data);
    if (!inPlace) {
      EXPECT_EQ(block.in, input);
    }
    instance.Stop();
    return inPlace ? block.in[0] : block.out[0];
  };
  EXPECT_EQ(run(true), run(false));
}

TEST_F(Vst3ProcessTest, HostileBlocksNeitherCrashNorLeaveANumberThatIsNone) {
  // One instance goes through all the rows, so a NaN or infinity kept in its state would also show
  // in the finite rows that follow.
  Instance instance;
  instance.Start(48000, 64);
  struct Case {
    const char* name;
    int32_t samples;
    float value;
    int32_t channels;
    bool nullChannel;
  };
  const Case cases[] = {
      {"longer than announced", 4096, 0.25f, 2, false},
      {"NaN input", 64, std::nanf(""), 2, false},
      {"infinite input", 64, INFINITY, 2, false},
      {"more channels than the plug-in has", 64, 0.25f, 8, false},
      {"a null channel", 64, 0.25f, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Block block(c.samples, 1, 1, c.channels);
    for (auto& channel : block.in)
      std::fill(channel.begin(), channel.end(), c.value);
    // Only the pointer handed to the host side is cleared; the samples stay owned by block.in.
    if (c.nullChannel) block.inPointers[1] = nullptr;
    EXPECT_EQ(instance.processor->process(&block.data), kResultOk);
    for (const auto& channel : block.out)
      for (float sample : channel)
        ASSERT_TRUE(std::isfinite(sample));
  }
  // Bus arrays that are missing, or fewer than announced for the plug-in.
  Block block(64);
  block.data.inputs = nullptr;
  EXPECT_EQ(instance.processor->process(&block.data), kResultOk);
  // The inputs are still null from the step before, so this call has neither array.
  block.data.outputs = nullptr;
  EXPECT_EQ(instance.processor->process(&block.data), kResultOk);
  // This plug-in has a side-chain input, but the block brings only one input bus.
  Instance side({.sideChain = true});
  side.Start();
  Block oneBus(64, 1, 1);
  FillSine(oneBus);
  EXPECT_EQ(side.processor->process(&oneBus.data), kResultOk);
  side.Stop();
  instance.Stop();
}

TEST_F(Vst3ProcessTest, TheHostsFloatingPointModeIsRestored) {
  Instance instance;
  instance.Start();
  Block block(64);
  for (auto& channel : block.in)
    std::fill(channel.begin(), channel.end(), 1e-42f); // subnormal
  // Reads the whole SSE control register: rounding and flush-to-zero modes as well as the sticky
  // exception flags. Equality afterwards therefore asks for the full register back, not just the
  // modes.
  const unsigned int mode = _mm_getcsr();
  instance.processor->process(&block.data);
  EXPECT_EQ(_mm_getcsr(), mode);
  for (float sample : block.out[0])
    EXPECT_FALSE(std::fpclassify(sample) == FP_SUBNORMAL);
  instance.Stop();
}

// 1000 blocks of varied lengths with change points, events in and out,
// pending values and a transport allocate nothing.
TEST_F(Vst3ProcessTest, VariedBlocksAllocateNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the heap is the sanitizer's";
  Instance instance({.takesMIDI = true, .sendsMIDI = true});
  instance.Start(48000, 512);
  const auto mode =
      static_cast<ParamID>(instance.plugin->GetParameterIndex(&instance.plugin->mode));
  // Every other block switches bypass on and off again.
  const auto fill = [&](FakeChanges& changes, bool bypassing) {
    changes.Add(mode, {{0, 0.25}, {17, 0.5}, {200, 0.75}});
    changes.Add(NAudioPluginVST3Adapter::kBypassId,
                bypassing ? std::vector<std::pair<int32_t, double>>{{5, 1.0}, {300, 0.0}}
                          : std::vector<std::pair<int32_t, double>>{{5, 0.0}});
    changes.Add(10007, {{3, 0.5}});
    changes.Add(10129, {{9, 0.7}});
    changes.Add(32766, {{0, 0.5}});
  };
  FakeChanges changes;
  FakeChanges bypassing;
  fill(changes, false);
  fill(bypassing, true);
  FakeEvents input;
  for (int32_t i = 0; i < 16; ++i)
    input.events.push_back(NoteOn(i * 20, 0, static_cast<int16_t>(40 + i), 0.5f));
  FakeEvents output;
  ProcessContext context{};
  context.state = kTempoValid | kPlaying | kTimeSigValid | kBarPositionValid;
  context.tempo = 120;
  context.timeSigNumerator = 6;
  context.timeSigDenominator = 8;
  // The blocks, lists and events are all built before counting starts, so their own memory stays
  // out of the result.
  std::vector<std::unique_ptr<Block>> blocks;
  std::mt19937 random(3);
  for (int i = 0; i < 16; ++i) {
    blocks.push_back(std::make_unique<Block>(1 + static_cast<int32_t>(random() % 512)));
    FillSine(*blocks.back());
  }
  instance.controller->setParamNormalized(mode, 0.1); // a pending value, before
  // Runs outside the count, so whatever the first block has to set up is not held against the
  // later ones.
  Block warm(512);
  instance.processor->process(&warm.data);
  int64_t allocations = 0;
  for (int k = 0; k < 1000; ++k) {
    Block& block = *blocks[static_cast<size_t>(k) % blocks.size()];
    block.data.inputParameterChanges = k % 2 == 0 ? &changes : &bypassing;
    block.data.inputEvents = &input;
    block.data.outputEvents = &output;
    block.data.processContext = &context;
    output.events.clear();
    // Queued outside the counted call: only what happens within process is measured.
    instance.plugin->QueueOutgoing(1, 0x90, 60, 100);
    allocations +=
        allocationtest::AllocationsDuring([&] { instance.processor->process(&block.data); });
  }
  EXPECT_EQ(allocations, 0);
  instance.Stop();
}

// A UI thread sets and reads parameters while the audio thread runs 500
// blocks with change points, and more until the UI thread has made 200
// rounds beside them: nothing is torn and nothing waits forever.
TEST_F(Vst3ProcessTest, AUIThreadSettingParametersDuringBlocks) {
  Instance instance;
  instance.Start(48000, 256);
  const auto mode =
      static_cast<ParamID>(instance.plugin->GetParameterIndex(&instance.plugin->mode));
  const auto gain =
      static_cast<ParamID>(instance.plugin->GetParameterIndex(&instance.plugin->gain));
  std::atomic<bool> done{false};
  std::atomic<int> rounds{0};
  std::thread ui([&] {
    // The value swept is the round number modulo 100, from 0.00 to 0.99. The count goes up after a
    // full round, so it never includes one still under way.
    for (int i = 0; !done; i = ++rounds) {
      instance.controller->setParamNormalized(gain, (i % 100) / 100.0);
      (void)instance.controller->getParamNormalized(gain);
      String128 text{};
      instance.controller->getParamStringByValue(mode, 0.5, text);
      std::this_thread::yield();
    }
  });
  FakeChanges changes;
  changes.Add(gain, {{0, 0.5}, {100, 0.6}});
  Block block(256);
  FillSine(block);
  block.data.inputParameterChanges = &changes;
  // Both conditions must be met: 500 blocks may be over before the other thread has got going, and
  // then the two would hardly have overlapped.
  for (int k = 0; k < 500 || rounds.load() < 200; ++k)
    instance.processor->process(&block.data);
  // Must come before the join, as the UI thread's loop ends on nothing else. The join in turn
  // comes before Stop, because that thread uses the controller.
  done = true;
  ui.join();
  for (float sample : block.out[0])
    ASSERT_TRUE(std::isfinite(sample));
  instance.Stop();
}

} // namespace
