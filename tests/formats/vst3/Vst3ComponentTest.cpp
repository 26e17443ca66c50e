/*
 * Checks the adapter's VST3 component, processor and controller interfaces by calling them as a
 * host would and comparing the answers with what the plug-in object behind them holds. A test
 * makes an Instance, usually starts it at a sample rate, drives it through host calls, and then
 * reads the result from the interfaces, the adapter or the plug-in itself. Fake streams, clocks,
 * run loops and component handlers stand in for the host's side. Objects the controller or the
 * timers hold must outlive the instance or be detached before it stops, so declaration order and
 * the closing calls matter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "FakeClock.h"
#include "Vst3TestSupport.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "platform/ui/NTimerService.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

using namespace vst3test;

// Answers OK without showing anything, so a message raised during a test cannot block it waiting
// for a user.
int32_t QuietBox(const NString&, const NString&, uint32_t) {
  return kNMessageBoxAnswerOk;
}

class Vst3ComponentTest : public Vst3Test {
protected:
  void SetUp() override {
    Vst3Test::SetUp();
    // The handler is process-wide state, so the one found here is kept and put back in TearDown
    // before the base fixture shuts down.
    mPreviousBox = SetMessageBoxHandler(&QuietBox);
  }
  void TearDown() override {
    SetMessageBoxHandler(mPreviousBox);
    Vst3Test::TearDown();
  }
  static std::string BusName(IComponent& component, MediaType type, BusDirection dir, int32_t index,
                             BusInfo* out = nullptr) {
    BusInfo info{};
    if (component.getBusInfo(type, dir, index, &info) != kResultOk) return "<none>";
    if (out) *out = info;
    return Utf8(info.name);
  }
  // Uses EXPECT rather than ASSERT because a fatal assertion cannot return from a function with a
  // result. After a failed save the caller gets whatever bytes reached the stream.
  static std::vector<uint8_t> SavedState(Instance& instance) {
    FakeStream stream;
    EXPECT_EQ(instance.component->getState(&stream), kResultOk);
    return stream.bytes;
  }

private:
  NMessageBoxHandler mPreviousBox = nullptr;
};

TEST_F(Vst3ComponentTest, InitialisingTwiceBuildsOnce) {
  // Start is left out on purpose: the counts below must be zero until the first initialize has
  // built the buses and parameters.
  Instance instance;
  EXPECT_EQ(instance.component->getBusCount(kAudio, kInput), 0);
  EXPECT_EQ(instance.controller->getParameterCount(), 0);
  EXPECT_EQ(instance.component->initialize(&instance.host), kResultOk);
  const int32_t parameters = instance.controller->getParameterCount();
  // A host may initialise both interfaces. The second call must succeed yet add nothing, so the
  // parameter count is compared before and after it.
  EXPECT_EQ(instance.controller->initialize(&instance.host), kResultOk);
  EXPECT_EQ(instance.controller->getParameterCount(), parameters);
  EXPECT_EQ(instance.component->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(Printable(instance.adapter->GetText(NAudioPluginInterface::kHostName)), "Fake Host");
  instance.component->terminate();
}

TEST_F(Vst3ComponentTest, BusesFollowThePlugIn) {
  struct Case {
    // The length of inputs is also the expected number of audio input buses, so an empty list
    // means none, while one stereo output is expected in all rows.
    TestEffectPlugin::Options options;
    std::vector<std::string> inputs;
    int32_t eventInputs;
    int32_t eventOutputs;
  };
  const Case cases[] = {
      {{}, {"In"}, 0, 0},
      {{.sideChain = true}, {"In", "Sidechain"}, 0, 0},
      {{.noInputs = true, .takesMIDI = true}, {}, 1, 0},
      {{.takesMIDI = true, .sendsMIDI = true}, {"In"}, 1, 1},
  };
  for (const Case& c : cases) {
    Instance instance(c.options);
    instance.Start();
    IComponent& component = *instance.component;
    ASSERT_EQ(component.getBusCount(kAudio, kInput), static_cast<int32_t>(c.inputs.size()));
    for (size_t i = 0; i < c.inputs.size(); ++i) {
      BusInfo info{};
      EXPECT_EQ(BusName(component, kAudio, kInput, static_cast<int32_t>(i), &info), c.inputs[i]);
      EXPECT_EQ(info.mediaType, kAudio);
      EXPECT_EQ(info.direction, kInput);
      // Index 0 is the main input; index 1 exists only in the side-chain row and must be reported
      // as auxiliary.
      EXPECT_EQ(info.busType, i == 1 ? kAux : kMain);
      EXPECT_EQ(info.flags, kDefaultActive);
      EXPECT_EQ(info.channelCount, 2);
    }
    EXPECT_EQ(component.getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(BusName(component, kAudio, kOutput, 0), "Out");
    EXPECT_EQ(component.getBusCount(kEvent, kInput), c.eventInputs);
    EXPECT_EQ(component.getBusCount(kEvent, kOutput), c.eventOutputs);
    if (c.eventInputs > 0) {
      BusInfo info{};
      EXPECT_EQ(BusName(component, kEvent, kInput, 0, &info), "Midi In");
      EXPECT_EQ(info.channelCount, 16);
    }
    if (c.eventOutputs > 0) {
      EXPECT_EQ(BusName(component, kEvent, kOutput, 0), "Midi Out");
    }
    // Index 1 is just past the single output. Media type 2 is neither audio nor event, so it has
    // no buses and gives a count of 0.
    EXPECT_EQ(BusName(component, kAudio, kOutput, 1), "<none>");
    EXPECT_EQ(BusName(component, 2, kOutput, 0), "<none>");
    EXPECT_EQ(component.getBusCount(2, kInput), 0);
    EXPECT_EQ(component.activateBus(kAudio, kOutput, 0, 0), kResultOk);
    EXPECT_EQ(component.activateBus(kAudio, kOutput, 3, 1), kResultFalse);
    EXPECT_EQ(component.activateBus(7, kOutput, 0, 1), kResultFalse);
    instance.Stop();
  }
}

TEST_F(Vst3ComponentTest, ComponentCallsWithoutAControllerClass) {
  Instance instance;
  // Nothing reads cid after the refused call, so it needs no initial value.
  char cid[16];
  EXPECT_EQ(instance.component->getControllerClassId(cid), kNotImplemented);
  EXPECT_EQ(instance.component->setIoMode(0), kNotImplemented);
  RoutingInfo in{}, out{};
  EXPECT_EQ(instance.component->getRoutingInfo(&in, &out), kNotImplemented);
  EXPECT_EQ(instance.controller->setComponentState(nullptr), kNotImplemented);
}

TEST_F(Vst3ComponentTest, Arrangements) {
  const SpeakerArrangement mono = kMonoArrangement;
  const SpeakerArrangement stereo = kStereoArrangement;
  const SpeakerArrangement surround = 0x3F; // 5.1, more than the plug-in's two channels
  const SpeakerArrangement empty = kEmptyArrangement;
  struct Case {
    const char* name;
    std::vector<SpeakerArrangement> inputs;
    std::vector<SpeakerArrangement> outputs;
    tresult result;
    // Channel counts the adapter keeps for the host, as opposed to the arrangement a bus reports.
    // With no input given they differ: the count drops to 0 while input bus 0 still reads stereo.
    int32_t hostInputs;
    int32_t hostOutputs;
    SpeakerArrangement inputArrangement;
  };
  // A refused row must leave the started state of 2 in, 2 out and stereo. An accepted one is
  // applied: mono in with stereo out gives 1 and 2, and input bus 0 then reads back mono.
  const Case cases[] = {
      {"mono in, stereo out", {mono}, {stereo}, kResultTrue, 1, 2, mono},
      {"too many speakers", {surround}, {stereo}, kResultFalse, 2, 2, stereo},
      {"empty output", {stereo}, {empty}, kResultFalse, 2, 2, stereo},
      {"no input given", {}, {stereo}, kResultTrue, 0, 2, stereo},
      {"empty input", {empty}, {stereo}, kResultFalse, 2, 2, stereo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Instance instance;
    instance.Start();
    // The call takes pointers to non-const arrangements, so the const row is copied. For an empty
    // list data() may be null, and the count of 0 goes with it.
    std::vector<SpeakerArrangement> inputs = c.inputs;
    std::vector<SpeakerArrangement> outputs = c.outputs;
    EXPECT_EQ(instance.processor->setBusArrangements(
                  inputs.data(), static_cast<int32_t>(inputs.size()), outputs.data(),
                  static_cast<int32_t>(outputs.size())),
              c.result);
    EXPECT_EQ(instance.adapter->GetHostInputCount(), c.hostInputs);
    EXPECT_EQ(instance.adapter->GetHostOutputCount(), c.hostOutputs);
    SpeakerArrangement arrangement = 0;
    ASSERT_EQ(instance.processor->getBusArrangement(kInput, 0, &arrangement), kResultOk);
    EXPECT_EQ(arrangement, c.inputArrangement);
    ASSERT_EQ(instance.processor->getBusArrangement(kOutput, 0, &arrangement), kResultOk);
    EXPECT_EQ(arrangement, stereo);
    EXPECT_EQ(instance.processor->getBusArrangement(kOutput, 1, &arrangement), kResultFalse);
    instance.Stop();
  }
}

TEST_F(Vst3ComponentTest, SetUpRefusesDoubleSamplesAndRatesOfAHundredHertzOrLess) {
  Instance instance;
  instance.Start(44100);
  EXPECT_EQ(instance.processor->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(instance.processor->canProcessSampleSize(kSample64), kResultFalse);
  // The refusal covers the whole request: neither the 96000 rate nor the offline mode may take
  // effect.
  ProcessSetup doubles{kOffline, kSample64, 512, 96000};
  EXPECT_EQ(instance.processor->setupProcessing(&doubles), kResultFalse);
  EXPECT_EQ(instance.plugin->GetSampleRate(), 44100);
  EXPECT_FALSE(instance.plugin->IsOffline());
  // A rate of exactly 100 is on the ignored side of the limit. The call still succeeds and applies
  // the offline mode, but the rate stays at 44100.
  ProcessSetup slow{kOffline, kSample32, 512, 100};
  EXPECT_EQ(instance.processor->setupProcessing(&slow), kResultOk);
  EXPECT_EQ(instance.plugin->GetSampleRate(), 44100);
  EXPECT_TRUE(instance.plugin->IsOffline());
  ProcessSetup fast{kRealtime, kSample32, 2048, 192000};
  EXPECT_EQ(instance.processor->setupProcessing(&fast), kResultOk);
  EXPECT_EQ(instance.plugin->GetSampleRate(), 192000);
  EXPECT_FALSE(instance.plugin->IsOffline());
  EXPECT_EQ(instance.plugin->GetHostMaxBlockLength(), 2048);
  EXPECT_EQ(instance.processor->setupProcessing(nullptr), kResultFalse);
  instance.Stop();
}

TEST_F(Vst3ComponentTest, TailAndLatency) {
  Instance instance;
  // A tail of -1 stands for an endless one and is answered as 0xFFFFFFFF, the value VST3 uses for
  // an infinite tail.
  instance.plugin->tail = -1;
  instance.plugin->latency = 64;
  instance.Start();
  EXPECT_EQ(instance.processor->getTailSamples(), 0xFFFFFFFFu);
  // The tail is read when asked for, so this change shows without another set-up.
  instance.plugin->tail = 100;
  EXPECT_EQ(instance.processor->getTailSamples(), 100u);
  EXPECT_EQ(instance.processor->getLatencySamples(), 64u);
  instance.Stop();
}

// The host reacts to a restart request by switching processing and
// activation off and on: inside the request those calls only keep their
// states, and the plug-in is not set up again.
TEST_F(Vst3ComponentTest, ALatencyChangeAsksForOneRestartAndNestedSetUpOnlyKeepsItsState) {
  FakeClock clock;
  Instance instance;
  RecordingHandler handler;
  instance.Start();
  instance.controller->setComponentHandler(&handler);
  // Starts at -1 so that a handler that was not called cannot pass for the expected 0 set-ups.
  int32_t setupsInRestart = -1;
  uint32_t latencyInRestart = 0;
  handler.onRestart = [&](int32_t flags) {
    if (flags != kLatencyChanged) return;
    // Only set-ups made between this reading and the last one count, which leaves out those from
    // Start.
    const int32_t before = instance.plugin->setups.load();
    instance.processor->setProcessing(0);
    instance.component->setActive(0);
    instance.component->setActive(1);
    latencyInRestart = instance.processor->getLatencySamples();
    instance.processor->setProcessing(1);
    setupsInRestart = instance.plugin->setups.load() - before;
  };
  // The plug-in's latency changes; its interface's tick reports it.
  instance.plugin->latency = 32;
  // Changing the field alone is not enough here: the latency is updated first, then marked as
  // changed, and the request is expected once the clock has moved and the timers tick.
  instance.plugin->UpdateLatency();
  instance.adapter->MarkLatencyChanged(NAudioPluginInterface::kLatencyMayHaveChanged);
  clock.Advance(200);
  NTimerService::Tick();
  // Fatal, because the next check reads the first entry of this list.
  ASSERT_EQ(handler.Of('r').size(), 1u);
  EXPECT_EQ(handler.Of('r')[0].value, kLatencyChanged);
  EXPECT_EQ(setupsInRestart, 0);
  EXPECT_EQ(latencyInRestart, 32u);
  // The same latency again asks for nothing.
  instance.adapter->ReportLatency(32);
  EXPECT_EQ(handler.Of('r').size(), 1u);
  // 48 differs from the 32 last reported, so a second request follows and the restart handler runs
  // again.
  instance.adapter->ReportLatency(48);
  EXPECT_EQ(handler.Of('r').size(), 2u);
  // The handler is declared after the instance and so is destroyed before it; the controller must
  // let go of it first.
  instance.controller->setComponentHandler(nullptr);
  instance.Stop();
}

TEST_F(Vst3ComponentTest, ActivationSetsUpOnlyOnTheWayOn) {
  Instance instance;
  instance.Start();
  // With n set-ups after Start, the repeated switch-on calls and both switch-off calls leave n.
  // Only the last setProcessing, made while inactive, gives n + 1.
  const int32_t setups = instance.plugin->setups.load();
  instance.component->setActive(1); // already on
  instance.processor->setProcessing(1);
  EXPECT_EQ(instance.plugin->setups.load(), setups);
  instance.processor->setProcessing(0);
  instance.component->setActive(0);
  EXPECT_EQ(instance.plugin->setups.load(), setups);
  instance.processor->setProcessing(1); // a full set-up
  EXPECT_EQ(instance.plugin->setups.load(), setups + 1);
  instance.Stop();
}

TEST_F(Vst3ComponentTest, StateRoundTripsThroughReadsOfOneToSevenBytes) {
  std::vector<uint8_t> saved;
  {
    // The source is gone before the target exists, so the saved bytes are all that passes between
    // them.
    Instance source;
    source.Start();
    // 0.75 has an exact binary form, so it can be compared exactly after the round trip. The gain
    // of 0.3 is covered by comparing the whole saved state.
    source.plugin->mode.SetNormalized(0.75);
    source.plugin->gain.SetNormalized(0.3);
    saved = SavedState(source);
    ASSERT_FALSE(saved.empty());
    // The controller interface moves the same whole state.
    FakeStream again;
    EXPECT_EQ(source.controller->getState(&again), kResultOk);
    EXPECT_EQ(again.bytes, saved);
  }
  Instance target;
  target.Start();
  FakeStream stream;
  stream.bytes = saved;
  ASSERT_EQ(target.component->setState(&stream), kResultOk);
  // Shows that the short reads really happened. At seven bytes or fewer each, 100 bytes take at
  // least 15 reads, more than 100 / 7 = 14.
  EXPECT_GT(stream.reads, static_cast<int>(saved.size() / 7));
  EXPECT_EQ(target.plugin->mode.GetNormalized(), 0.75);
  EXPECT_EQ(SavedState(target), saved);
  target.Stop();
}

// A fresh instance given the saved state renders what the saved one renders.
TEST_F(Vst3ComponentTest, ARestoredStateRendersTheSame) {
  // Renders four blocks of the same ramp, which runs from -0.5 to about 0.44 every 17 samples, and
  // returns only the fourth, after 768 frames have passed.
  const auto render = [](Instance& instance) {
    Block block(256);
    for (auto& channel : block.in)
      for (size_t i = 0; i < channel.size(); ++i)
        channel[i] = static_cast<float>(i % 17) / 17.0f - 0.5f;
    for (int k = 0; k < 4; ++k)
      instance.processor->process(&block.data);
    return block.out;
  };
  Instance source;
  source.Start();
  FakeChanges changes;
  changes.Add(static_cast<ParamID>(source.plugin->GetParameterIndex(&source.plugin->gain)),
              {{0, 0.8}});
  Block settle(64);
  // The gain change travels in this one block only; the blocks rendered afterwards carry no
  // changes, so the target needs the gain from the state.
  settle.data.inputParameterChanges = &changes;
  source.processor->process(&settle.data);
  const auto expected = render(source);
  FakeStream stream;
  stream.bytes = SavedState(source);
  Instance target;
  target.Start();
  ASSERT_EQ(target.component->setState(&stream), kResultOk);
  // Compares the floats exactly, with no tolerance.
  EXPECT_EQ(render(target), expected);
  source.Stop();
  target.Stop();
}

TEST_F(Vst3ComponentTest, LifecycleAtEveryRate) {
  for (double rate : {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 0.0}) {
    SCOPED_TRACE(rate);
    Instance instance;
    instance.Start(rate, 512);
    Block block(512);
    for (auto& channel : block.in)
      std::fill(channel.begin(), channel.end(), 0.5f);
    // 9.0 can be neither the expected signal nor silence, so an output left unwritten is caught,
    // also at rate 0, where zeros must replace it.
    for (auto& channel : block.out)
      std::fill(channel.begin(), channel.end(), 9.0f);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(instance.processor->process(&block.data), kResultOk);
    // Without a usable rate the plug-in is never set up and does not run.
    EXPECT_FLOAT_EQ(block.out[0][511], rate > 0 ? 0.5f : 0.0f);
    instance.Stop();
  }
}

TEST_F(Vst3ComponentTest, ABadStateIsRefusedAndTheStateKept) {
  Instance instance;
  instance.Start();
  instance.plugin->mode.SetNormalized(0.75);
  const std::vector<uint8_t> saved = SavedState(instance);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int failAfter;
  };
  // Half of a valid state: its beginning is right, and only its end is missing.
  std::vector<uint8_t> truncated(saved.begin(), saved.begin() + saved.size() / 2);
  std::vector<uint8_t> flipped = saved;
  // Leaves the first eight bytes intact and changes bytes 8, 11, 14 and so on; XOR with a non-zero
  // value is certain to alter each one.
  for (size_t i = 8; i < flipped.size(); i += 3)
    flipped[i] ^= 0x5A;
  const Case cases[] = {
      {"garbage", {1, 2, 3, 4, 5, 6, 7, 8, 9}, -1},
      {"empty", {}, -1},
      {"truncated", truncated, -1},
      {"corrupt", flipped, -1},
      {"stream failing half-way", saved, static_cast<int>(saved.size() / 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the value anew for each row, so that a row is not judged by what the one before it
    // left.
    instance.plugin->mode.SetNormalized(0.0);
    instance.plugin->mode.SetNormalized(0.75);
    FakeStream stream;
    stream.bytes = c.bytes;
    stream.failAfter = c.failAfter;
    EXPECT_EQ(instance.component->setState(&stream), kInternalError);
    EXPECT_EQ(instance.plugin->mode.GetNormalized(), 0.75);
  }
  EXPECT_EQ(instance.component->setState(nullptr), kInvalidArgument);
  // A failed save writes nothing and says so.
  instance.plugin->failStore = true;
  FakeStream unsaved;
  EXPECT_EQ(instance.component->getState(&unsaved), kResultFalse);
  EXPECT_EQ(unsaved.writes, 0);
  // Cleared so that the next save gets as far as the stream, whose refusal gives a different
  // answer from a failed store.
  instance.plugin->failStore = false;
  // A write the host's stream refuses is the answer.
  FakeStream refusing;
  refusing.failAfter = 0;
  EXPECT_EQ(instance.component->getState(&refusing), kInternalError);
  instance.Stop();
}

TEST_F(Vst3ComponentTest, TheHostsRunLoopTicksTheTimers) {
  FakeClock clock;
  FakeRunLoop loop;
  Instance instance;
  // Must be set before Start, since the timer is expected on the loop as soon as Start returns.
  instance.host.runLoop = &loop;
  instance.Start();
  ASSERT_EQ(loop.timers.size(), 1u);
  EXPECT_EQ(loop.timers[0].second, 100u);
  RecordingHandler handler;
  instance.controller->setComponentHandler(&handler);
  // Opens a gesture that the test does not close itself, so the single end event must come from
  // the timer work.
  instance.adapter->TouchParameter(0);
  clock.Advance(1200);
  loop.Fire(); // the stale gesture closes on the run loop's tick
  EXPECT_EQ(handler.Of('e').size(), 1u);
  instance.controller->setComponentHandler(nullptr);
  instance.Stop();
  // The loop outlives the instance, so Stop has to take its timer off it.
  EXPECT_TRUE(loop.timers.empty());
}

// Without the host's run loop the entries tick the timers, but only on the
// thread that initialised the component: a host saving the state on a
// thread of its own runs none of the main thread's timer work there.
TEST_F(Vst3ComponentTest, WithoutARunLoopOnlyTheInitialisingThreadTicksTheTimers) {
  FakeClock clock;
  Instance instance;
  instance.Start();
  // Static because the timer callback captures nothing. It keeps its value when the test is
  // repeated in one process, hence the reset below.
  static std::atomic<int32_t> ticks{0};
  ticks = 0;
  const NTimerWindowHandle window = NTimerService::CreateTimerWindow();
  ASSERT_TRUE(NTimerService::SetTimer(window, 1, 10, [](uintptr_t) noexcept { ++ticks; }));
  // The 10 ms timer is due before the other thread saves, so a count of 0 means the work was
  // withheld, not that it was too early.
  clock.Advance(20);
  std::thread saver([&] {
    FakeStream state;
    EXPECT_EQ(instance.component->getState(&state), kResultOk);
  });
  // Joining first ensures the save has finished before the count is read.
  saver.join();
  EXPECT_EQ(ticks.load(), 0);
  FakeStream state;
  EXPECT_EQ(instance.component->getState(&state), kResultOk);
  // The same call on the initialising thread runs the overdue timer once, although 20 ms cover two
  // of its periods.
  EXPECT_EQ(ticks.load(), 1);
  NTimerService::DestroyTimerWindow(window);
  instance.Stop();
}

} // namespace
