/*
 * Checks how a parameter change travels between host, editor, controllers and the audio block, and
 * what each road leaves behind. Two numbers matter for a parameter: value, which a change stores,
 * and applied, which the processing gets at once, along a ramp, or when a block takes a queued
 * change. The fixture attaches an AutomationPlugin to a recording host and drives it through
 * SetParameterNormalized, Edit, Gesture and RunBlock. Time comes from FakeClock, which the tests
 * advance by hand. In the threaded tests, the thread that calls MarkAudioThread plays the audio
 * thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "FakeClock.h"
#include "tests/plugin/FakeHostInterface.h"
#include "tests/plugin/PluginChildFakes.h"
#include "tests/plugin/RampTestSupport.h"
#include "plugin/object/NContextMenuSetting.h"
#include "core/threads/NScopedLock.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"

namespace {

using Kind = FakeHostInterface::Kind;

// Public parameters A, B, C and the private D; it records its notifications
// and menu requests.
class AutomationPlugin : public NAudioPlugin {
public:
  // The order of construction gives the registry indexes the tests use: A, B and C are 0 to 2, and
  // the private D is 3.
  AutomationPlugin() : NAudioPlugin(NString("Orvela")) {
    for (const char* name : {"A", "B", "C"})
      params.push_back(std::make_unique<RampParameter>(this, name));
    params.push_back(std::make_unique<RampParameter>(this, "D", false));
    // The allocation test edits parameters on the audio thread, and each edit adds an entry here,
    // so the vector must not have to grow then.
    notified.reserve(4096);
  }
  // Records first and then lets the base class do its work, so a test sees the notification
  // whatever the base makes of it.
  void NotifyParameterChanged(int32_t index, double value) override {
    notified.push_back({index, value});
    NAudioPlugin::NotifyParameterChanged(index, value);
  }
  bool ShowParameterMenu(int32_t index, NPluginEditorWindow* window) override {
    // Kept as a plain address, for comparison only; a test may pass something that is no window.
    menus.push_back({index, static_cast<void*>(window)});
    return menuShown;
  }
  bool IsAsleep() const override { return asleep; }

  std::vector<std::unique_ptr<RampParameter>> params;
  std::vector<std::pair<int32_t, double>> notified;
  std::vector<std::pair<int32_t, void*>> menus;
  bool menuShown = true;
  bool asleep = false;
};

// A host that answers every edit it receives with a change of its own, as
// some hosts echo automation.
class EchoingHost : public FakeHostInterface {
public:
  // Recorded before the echo, so the host's list shows the edit ahead of anything the echo brings
  // about.
  void PerformEdit(int32_t index, double value) override {
    FakeHostInterface::PerformEdit(index, value);
    Echo(index, value);
  }
  void PerformEditDirect(int32_t index, double value) override {
    FakeHostInterface::PerformEditDirect(index, value);
    Echo(index, value);
  }

private:
  // Comes back on two roads, as a host change at position 0 and as a change event. If the plug-in
  // passed either on to the host, PerformEdit would run again and echo again without end.
  void Echo(int32_t index, double value) {
    GetPlugin()->SetParameterNormalized(0, index, value);
    GetPlugin()->params[static_cast<size_t>(index)]->SignalChange(true, false, false);
  }
  // Hides the base's method to give the concrete type. The cast holds because the fixture attaches
  // nothing but an AutomationPlugin.
  AutomationPlugin* GetPlugin() {
    return static_cast<AutomationPlugin*>(NAudioPluginInterface::GetPlugin());
  }
};

template <class Host>
class AutomationFixture : public PluginTest {
protected:
  void SetUp() override {
    PluginTest::SetUp();
    auto owned = std::make_unique<AutomationPlugin>();
    plugin = owned.get();
    host->AttachPlugin(std::move(owned), NString("VST3"));
    // While a set-up is pending, host changes are applied at once and no ramp is made, so the ramp
    // tests need this off.
    plugin->SetSetupPending(false);
    plugin->ReserveEventStorage();
    // applied starts at 0 and value at 0.25. Making them equal gives each test a settled start, so
    // that applied reads 0.25 until a change reaches it.
    for (const auto& param : plugin->params)
      param->applied = param->value;
  }
  void TearDown() override {
    // Destroys the host, and the plug-in with it, while what PluginTest set up still stands.
    // plugin must not be used after this.
    host.reset();
    PluginTest::TearDown();
  }

  RampParameter& Param(int32_t index) { return *plugin->params[static_cast<size_t>(index)]; }
  // An edit in the editor: the value, then the edit event.
  void Edit(int32_t index, double value) {
    Param(index).value = value;
    Param(index).SignalChange(true, false, false);
  }
  void Gesture(int32_t index, int32_t kind, uint8_t modifiers = 0, void* control = nullptr) {
    NParameterGestureData data;
    data.gesture = kind;
    data.modifiers = modifiers;
    data.control = control;
    Param(index).GestureEvent().ExecuteImmediately(data);
    // Read back after the handlers ran, since they may change it: it is -1 once a menu has been
    // shown.
    lastGesture = data.gesture;
  }
  const NParameterRamp* RampOf(int32_t index) const { return plugin->GetRamps().Find(index); }
  // One block as the driver runs it, the changes that waited for it first,
  // cut where the interpolation says.
  void RunBlock(int32_t samples) {
    // Held to the end of the block, over the queued changes and all the slices.
    NScopedLock lock(plugin->GetParameterLock(), true, true);
    plugin->ApplyQueuedChanges();
    int32_t m = 64;
    int32_t next = plugin->InterpolationPrepare(samples, m, 32);
    for (int32_t done = 0; done < samples;) {
      // Takes at least one sample, so the loop moves on even if next is 0, and never more than the
      // block has left. For a block of 128 with a first next of 100, the first slice is 100 and
      // the second at most 28.
      const int32_t length = std::max(1, std::min(next, samples - done));
      next = plugin->InterpolationProcess(length, m);
      done += length;
    }
    plugin->InterpolationFinish();
  }
  int32_t UndoSteps() { return plugin->GetUndoHistory().Count(); }

  // Declared before host, so the clock exists before the host is made and is destroyed after it.
  FakeClock clock;
  std::unique_ptr<Host> host = std::make_unique<Host>();
  AutomationPlugin* plugin = nullptr;
  int32_t lastGesture = 0;
};

using AutomationTest = AutomationFixture<FakeHostInterface>;
using EchoTest = AutomationFixture<EchoingHost>;

// The new value is stored at once in each case; the table varies only how it reaches the
// processing. A ramp appears only for a position other than 0, with no set-up pending, a
// continuous parameter, sample-accurate events on and the plug-in awake.
TEST_F(AutomationTest, HostChangesReachTheProcessingValueAtOnceOrAlongARamp) {
  struct Case {
    const char* what;
    int32_t position;
    bool setupPending, discrete, sampleAccurate, asleep;
    bool ramped;
  };
  const Case cases[] = {
      {"position 0", 0, false, false, true, false, false},
      {"position 64", 64, false, false, true, false, true},
      {"end of block", NParameterRamp::kEndOfBlock, false, false, true, false, true},
      {"set-up pending", 64, true, false, true, false, false},
      {"discrete", 64, false, true, true, false, false},
      {"sample-accurate events off", 64, false, false, false, false, false},
      {"asleep", 64, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the case before left, since a remaining ramp would falsify the check for a null
    // one.
    plugin->ReleaseRamps();
    Param(0).value = Param(0).applied = 0.2;
    plugin->SetSetupPending(c.setupPending);
    Param(0).SetFlag(0, NParameterBase::kDiscrete, c.discrete);
    plugin->SetSampleAccurate(c.sampleAccurate);
    plugin->asleep = c.asleep;
    plugin->SetParameterNormalized(c.position, 0, 0.7);
    EXPECT_DOUBLE_EQ(Param(0).value, 0.7);
    EXPECT_EQ(RampOf(0) != nullptr, c.ramped);
    // With a ramp, the processing stays at the old 0.2 until a block runs.
    EXPECT_DOUBLE_EQ(Param(0).applied, c.ramped ? 0.2 : 0.7);
    // 128 samples take in position 64 as well as the end of the block, so a ramp has arrived by
    // the end.
    RunBlock(128);
    EXPECT_DOUBLE_EQ(Param(0).applied, 0.7);
  }
  // Host changes never reach the host again.
  EXPECT_TRUE(host->Calls().empty());
}

// A stored value that takes what is finite and otherwise keeps its default,
// as a validating value does, and still answers that it changed.
class ValidatingParameter : public RampParameter {
public:
  using RampParameter::RampParameter;
  // Answers true even for a value it refused. If the plug-in let a NaN through to here, value
  // would become 0.5 and the answer would pass for a real change, which the tests notice because
  // they start from 0.2.
  bool SetNormalized(double position) noexcept override {
    value = std::isfinite(position) ? std::clamp(position, 0.0, 1.0) : 0.5;
    return true;
  }
};

TEST_F(AutomationTest, AHostValueThatIsNotANumberIsRefusedAtEveryPosition) {
  ValidatingParameter validating(plugin, "V");
  // The plug-in's registry was built before this parameter existed, so it is emptied and built
  // anew, and the index is looked up rather than assumed.
  plugin->ClearParameters();
  plugin->BuildParameterRegistry(true);
  const int32_t index = plugin->GetParameterIndex(&validating);
  ASSERT_GE(index, 0);
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  // Runs 2 x 3 x 4 = 24 combinations. The pending set-up is varied because it sends a change down
  // the immediate road instead of the ramp.
  for (const bool setupPending : {false, true})
    for (const double value : bad)
      for (const int32_t position : {-1, 0, 64, NParameterRamp::kEndOfBlock}) {
        SCOPED_TRACE(testing::Message()
                     << value << " at " << position << " pending " << setupPending);
        validating.value = validating.applied = 0.2;
        plugin->SetSetupPending(setupPending);
        plugin->SetParameterNormalized(position, index, value);
        RunBlock(128);
        EXPECT_DOUBLE_EQ(validating.value, 0.2);
        EXPECT_DOUBLE_EQ(validating.applied, 0.2);
        EXPECT_EQ(RampOf(index), nullptr);
        // The bad value must be refused on arrival, not put off to a later block.
        EXPECT_EQ(plugin->GetChangeQueue().Count(), 0);
      }
  // validating is a local and dies with the test, so the registry must let go of it first.
  plugin->ClearParameters();
}

TEST_F(AutomationTest, HostPositionsMoveByTheOversampling) {
  plugin->SetOversamplingPosition(2, 3);
  plugin->SetParameterNormalized(64, 1, 0.9);
  ASSERT_NE(RampOf(1), nullptr);
  // The host's 64 becomes 64 * 2 + 3 = 131.
  EXPECT_EQ(RampOf(1)->points[1].position, 131);
}

TEST_F(AutomationTest, InvalidAndUnchangedHostChangesAreIgnored) {
  // D is no host parameter; 4 and -1 are outside the registry.
  for (int32_t index : {3, 4, -1})
    plugin->SetParameterNormalized(0, index, 0.9);
  EXPECT_DOUBLE_EQ(Param(3).value, 0.25);
  const int applies = Param(0).applyCount;
  // The value repeats the stored one, so SetNormalized answers false (a difference of 0 is not
  // above 1e-10) and nothing is applied.
  plugin->SetParameterNormalized(0, 0, Param(0).value);
  EXPECT_EQ(Param(0).applyCount, applies);
}

// A busy registry build or set-up delays a host change to the next block;
// none is dropped.
TEST_F(AutomationTest, OnlyABusyRegistryBuildOrSetUpDelaysAHostChange) {
  struct Case {
    const char* what;
    NLockable* lock;
    bool exclusive;
    bool delayed;
  };
  // The lock alone does not decide, its mode does: a shared hold on either lock lets the change
  // through, an exclusive one delays it.
  const Case cases[] = {
      {"registry read elsewhere", &plugin->GetRegistryLock(), false, false},
      {"registry being built", &plugin->GetRegistryLock(), true, true},
      {"set-up running", &plugin->GetProcessingLock(), true, true},
      {"a block running", &plugin->GetProcessingLock(), false, false},
  };
  double value = 0.3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<bool> held{false}, release{false};
    std::thread other([&] {
      // Taken and released on the same thread, with the same mode.
      c.lock->Acquire(true, c.exclusive, false);
      held.store(true);
      while (!release.load())
        std::this_thread::yield();
      c.lock->Release(c.exclusive);
    });
    // The change must not be sent before the other thread really has the lock.
    while (!held.load())
      std::this_thread::yield();
    const double before = Param(0).value;
    // Gives 0.4, 0.5, 0.6 and 0.7 in turn, because a value equal to the stored one would be
    // ignored.
    value += 0.1;
    plugin->SetParameterNormalized(0, 0, value);
    EXPECT_DOUBLE_EQ(Param(0).value, c.delayed ? before : value);
    EXPECT_EQ(plugin->GetChangeQueue().Count(), c.delayed ? 1 : 0);
    release.store(true);
    other.join();
    // Runs only after the lock is free again, so the block can take the queued change; for the
    // cases without delay it changes nothing.
    RunBlock(64);
    EXPECT_DOUBLE_EQ(Param(0).value, value);
    EXPECT_DOUBLE_EQ(Param(0).applied, value);
  }
}

TEST_F(AutomationTest, AChangeAppliedAtOnceDropsTheRampBeforeIt) {
  plugin->SetParameterNormalized(100, 0, 0.8);
  ASSERT_NE(RampOf(0), nullptr);
  plugin->SetParameterNormalized(0, 0, 0.3);
  EXPECT_EQ(RampOf(0), nullptr);
  // Long enough to pass position 100. Had the first ramp survived, it would have carried the
  // parameter to 0.8.
  RunBlock(256);
  EXPECT_DOUBLE_EQ(Param(0).applied, 0.3);
}

TEST_F(AutomationTest, ControllersGlideWhileTheAudioRunsAndJumpOtherwise) {
  plugin->SetControllerRampLength(960);
  plugin->SetLastProcessTime(FakeClock::Now());
  // 999 ms after the last block the audio still counts as running, so the controller's value
  // becomes a ramp of the set length, 960 samples.
  clock.Advance(999);
  plugin->SetParameterFromController(1, 0.9);
  ASSERT_NE(RampOf(1), nullptr);
  EXPECT_EQ(RampOf(1)->points[1].position, 960);
  EXPECT_DOUBLE_EQ(Param(1).applied, 0.25);
  // 1025 ms after the last block the audio counts as stopped.
  clock.Advance(26);
  plugin->SetParameterFromController(1, 0.4);
  // The jump also removes the ramp to 0.9 that was still waiting, which would otherwise overwrite
  // 0.4 in the next block.
  EXPECT_EQ(RampOf(1), nullptr);
  EXPECT_DOUBLE_EQ(Param(1).applied, 0.4);
  // The deferred-change event takes the same road.
  Param(2).value = 0.6;
  NParameterEventData data;
  Param(2).DeferredChangeEvent().ExecuteImmediately(data);
  EXPECT_DOUBLE_EQ(Param(2).applied, 0.6);
}

// Two edits 400 ms apart form one gesture: one BeginEdit, two values sent and a single undo step,
// which keeps the 0.25 from before the first edit.
TEST_F(AutomationTest, EditsReachTheHostInOneGestureAndTheUndoHistory) {
  Edit(0, 0.5);
  clock.Advance(400);
  Edit(0, 0.6);
  EXPECT_EQ(host->Count(Kind::BeginEdit), 1);
  EXPECT_EQ(host->Values(Kind::PerformEdit), (std::vector<double>{0.5, 0.6}));
  EXPECT_DOUBLE_EQ(plugin->GetParameterRecord(0).lastValue, 0.6);
  ASSERT_EQ(UndoSteps(), 1);
  EXPECT_DOUBLE_EQ(plugin->GetUndoHistory().At(0).values[0].value, 0.25);
  // The gesture stays open until no value came for more than 1000 ms.
  clock.Advance(1000);
  host->Idle();
  EXPECT_EQ(host->Count(Kind::EndEdit), 0);
  clock.Advance(1);
  host->Idle();
  EXPECT_EQ(host->Count(Kind::EndEdit), 1);
  EXPECT_EQ(host->Count(Kind::BeginEdit), 1);
}

// The editor's notification comes once in each case, while the report to the host and the undo
// step depend on the case. The private D has no place in the host's list but still gets its undo
// step; suppression withholds both.
TEST_F(AutomationTest, WhatIsNotReportedStillNotifies) {
  struct Case {
    const char* what;
    int32_t index;
    double value;
    bool suppressed;
    int edits;
    int steps;
  };
  const Case cases[] = {
      {"a change of 1e-9", 0, 0.25 + 1e-9, false, 0, 0},
      {"an index beyond the host's", 3, 0.8, false, 0, 1},
      {"suppressed automation", 1, 0.8, true, 0, 0},
      {"a plain change", 2, 0.8, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with empty records, so its counts are its own.
    plugin->ClearUndoHistory();
    host->Clear();
    plugin->notified.clear();
    if (c.suppressed) plugin->RaiseAutomationSuppression();
    Edit(c.index, c.value);
    // Lowered again at once, or the plain change after it would be suppressed as well.
    if (c.suppressed) plugin->LowerAutomationSuppression();
    EXPECT_EQ(host->Count(Kind::PerformEdit), c.edits);
    EXPECT_EQ(UndoSteps(), c.steps);
    ASSERT_EQ(plugin->notified.size(), 1u);
    EXPECT_EQ(plugin->notified[0].first, c.index);
    EXPECT_DOUBLE_EQ(plugin->notified[0].second, c.value);
  }
}

// Edits of two parameters 50 ms apart share an undo step. After the release, an edit that comes
// just as soon starts a second one, so it is the gesture's end that separates them and not the
// time.
TEST_F(AutomationTest, AGestureEndStartsANewUndoStep) {
  Edit(0, 0.5);
  clock.Advance(50);
  Edit(1, 0.5);
  EXPECT_EQ(UndoSteps(), 1);
  Gesture(1, NAudioPluginInterface::kGestureReleased);
  EXPECT_EQ(host->Count(Kind::EndEdit), 1);
  clock.Advance(50);
  Edit(1, 0.7);
  EXPECT_EQ(UndoSteps(), 2);
}

TEST_F(AutomationTest, GestureKindsOfTheControls) {
  // A touch opens the host's gesture and notifies with the stored value.
  Gesture(2, NAudioPluginInterface::kGestureTouched);
  EXPECT_EQ(host->Count(Kind::BeginEdit), 1);
  ASSERT_EQ(plugin->notified.size(), 1u);
  EXPECT_EQ(plugin->notified[0], (std::pair<int32_t, double>{2, 0.25}));
  // The private D gets no host gesture.
  Gesture(3, NAudioPluginInterface::kGestureTouched);
  EXPECT_EQ(host->Count(Kind::BeginEdit), 1);

  // Only its address is used, to show that the control of the gesture reaches ShowParameterMenu.
  int control = 0;
  struct Case {
    bool setting;
    uint8_t modifiers;
    bool shown;
  };
  // The setting turns the meaning of modifier 0x20 around: with the setting off the menu comes
  // without the modifier, with it on only with the modifier.
  for (const Case c : {Case{false, 0x00, true}, Case{false, 0x20, false}, Case{true, 0x20, true},
                       Case{true, 0x00, false}}) {
    // Tells the cases apart in one number: 0x20 gives 32 with the setting off and 1032 with it on.
    SCOPED_TRACE(int{c.modifiers} + (c.setting ? 1000 : 0));
    ContextMenuSetting.store(c.setting);
    plugin->menus.clear();
    Gesture(1, 4, c.modifiers, &control);
    ASSERT_EQ(plugin->menus.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(plugin->menus[0], (std::pair<int32_t, void*>{1, &control}));
    }
    // A menu that was shown uses up the gesture and leaves -1; otherwise it stays 4 for whoever
    // handles it next.
    EXPECT_EQ(lastGesture, c.shown ? -1 : 4);
  }
  // The menu is asked for but reports that it was not shown, so the gesture is not used up.
  plugin->menuShown = false;
  // The setting is global and the last case left it true, so this also puts it back for the tests
  // that follow.
  ContextMenuSetting.store(false);
  Gesture(1, 4);
  EXPECT_EQ(lastGesture, 4);
}

TEST_F(AutomationTest, UndoTellsTheHostTheValuesItRestores) {
  Edit(1, 0.9);
  // Drops the edit's own calls, so that what is counted next comes from Undo.
  host->Clear();
  plugin->Undo();
  EXPECT_DOUBLE_EQ(Param(1).applied, 0.25);
  EXPECT_EQ(host->Values(Kind::PerformEdit), (std::vector<double>{0.25}));
  EXPECT_DOUBLE_EQ(plugin->GetParameterRecord(1).lastValue, 0.25);
}

TEST_F(EchoTest, SendAllAutomationSendsWhatMovedAndHearsNoEcho) {
  // All four move, yet only parameter 0 may be sent: 1 is set back to nearly its old value, 2
  // loses its flag, and 3 is the private D.
  for (int32_t i = 0; i < 4; ++i)
    Param(i).value = 0.6;
  Param(1).value = 0.25 + 5e-9; // not moved
  Param(2).SetFlag(2, NParameterBase::kSentByAllAutomation, false);
  // Opens a gesture on the parameter about to be sent; the single EndEdit checked below shows that
  // it is closed again.
  host->TouchParameter(0);
  plugin->SendAllAutomation();
  const auto direct = host->Calls(Kind::PerformEditDirect);
  ASSERT_EQ(direct.size(), 1u);
  EXPECT_EQ(direct[0].index, 0);
  EXPECT_DOUBLE_EQ(direct[0].value, 0.6);
  EXPECT_DOUBLE_EQ(plugin->GetParameterRecord(0).lastValue, 0.6);
  EXPECT_DOUBLE_EQ(plugin->GetParameterRecord(2).lastValue, 0.25);
  // The echo of the host was not sent back, nor recorded.
  EXPECT_EQ(host->Count(Kind::PerformEdit), 0);
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_EQ(host->Count(Kind::EndEdit), 1);
  // The suppression is a counter and has to come back to 0, or later edits would not reach the
  // host.
  EXPECT_EQ(plugin->GetAutomationSuppression(), 0);
}

// The echo arrives while the edit is still being sent. It must cause neither a second PerformEdit
// nor a second undo step.
TEST_F(EchoTest, AnEditEchoedByTheHostIsSentOnce) {
  Edit(0, 0.7);
  EXPECT_EQ(host->Count(Kind::PerformEdit), 1);
  EXPECT_EQ(UndoSteps(), 1);
}

// Listens to the automation events of a plug-in without a host.
struct AutomationListener : NEventTarget {
  void OnAutomation(NParameterEventData& data) { heard.push_back(data.parameter); }
  std::vector<NParameterBase*> heard;
};

TEST_F(PluginTest, WithoutAHostSendAllAutomationReachesTheListeners) {
  TestPluginBase plugin;
  TestParameter a(&plugin, "A"), b(&plugin, "B"), hidden(&plugin, "H", false);
  plugin.BuildParameterRegistry(true);
  AutomationListener listener;
  // The private parameter is connected too, so its absence from heard shows that it was passed
  // over and not merely unheard.
  for (TestParameter* param : {&a, &b, &hidden})
    param->AutomationEvent().Connect(listener, &AutomationListener::OnAutomation);
  plugin.SendAllAutomation();
  EXPECT_EQ(listener.heard, (std::vector<NParameterBase*>{&a, &b}));
  // Its changes are not reported: no interface.
  EXPECT_TRUE(plugin.changes.empty());
}

// A container whose table holds the level of its one band.
class BandPlugin : public NAudioPlugin {
public:
  BandPlugin() : NAudioPlugin(NString("Band")) {}
  RampParameter level{this, "Level"};
};

// The band is attached as a sub plug-in and its parameters are listed in the container's table
// under "Band 1", so its level appears there as "Band 1 - Level".
class ContainerPlugin : public NAudioPlugin {
public:
  ContainerPlugin() : NAudioPlugin(NString("Orvela")) {}
  void SetupChannels() override {
    NAudioPlugin::SetupChannels();
    AttachSubPlugin(band, false);
  }
  void RegisterParameters() override {
    NAudioPlugin::RegisterParameters();
    AddSubPluginParameters(band, NString("Band 1"), false);
  }
  BandPlugin band;
};

TEST_F(PluginTest, AHostChangeOfABandsParameterGoesToTheBand) {
  // Declared before the container, so the creator table is filled when InitializePlugin runs and
  // stays so until the container is destroyed.
  pluginfakes::ScopedCreators creators;
  ContainerPlugin container;
  container.InitializePlugin();
  const int32_t index = container.FindParameter(NString("Band 1 - Level"));
  ASSERT_GE(index, 0);
  BandPlugin& band = container.band;
  // Cleared on both plug-ins, since a set-up still pending would have the value applied without a
  // ramp.
  band.SetSetupPending(false);
  container.SetSetupPending(false);
  band.ReserveEventStorage();
  container.SetParameterNormalized(64, index, 0.7);
  EXPECT_DOUBLE_EQ(band.level.value, 0.7);
  EXPECT_TRUE(container.GetRamps().IsEmpty());
  // The ramp is looked up by the band's own index for its level, which need not be the index in
  // the container's table.
  const NParameterRamp* ramp = band.GetRamps().Find(band.GetParameterIndex(&band.level));
  ASSERT_NE(ramp, nullptr);
  EXPECT_DOUBLE_EQ(ramp->LastValue(), 0.7);
}

// Host calls and undo steps are left to Idle, while the notifications come at once on the audio
// thread. Idle sends only the latest value of a parameter, so 0.4 never reaches the host, and
// nothing for the private D. The one undo step holds all three parameters: 0, 1 and 3.
TEST_F(AutomationTest, ChangesOnTheAudioThreadWaitForIdle) {
  std::thread audio([&] {
    plugin->MarkAudioThread();
    Edit(0, 0.4);
    Edit(0, 0.45); // the latest wins
    Edit(3, 0.9);
    // The automation handler waits the same way.
    NParameterEventData data;
    Param(1).value = 0.8;
    Param(1).AutomationEvent().ExecuteImmediately(data);
  });
  audio.join();
  EXPECT_TRUE(host->Calls().empty());
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_EQ(plugin->notified.size(), 3u); // at once
  host->Idle();
  EXPECT_EQ(host->Values(Kind::PerformEdit), (std::vector<double>{0.45, 0.8}));
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(plugin->GetUndoHistory().At(0).values.Count(), 3);
  // A second Idle must find nothing left to send.
  host->Idle();
  EXPECT_EQ(host->Count(Kind::PerformEdit), 2);
}

TEST_F(AutomationTest, TheAudioThreadAllocatesNothingWithTheReserve) {
  // Starts at -1, so the test cannot pass unless the count was really taken.
  int64_t allocations = -1;
  std::thread audio([&] {
    plugin->MarkAudioThread();
    // One round takes each parameter down the roads a change can come: ramps at 10, 15 and 20, the
    // end of the block, position 0 or 40, an edit and a controller. value swaps between 0.9 and
    // 0.1 from round to round, so the changes are real ones.
    auto round = [&](int r) {
      for (int32_t i = 0; i < 3; ++i) {
        const double value = (r % 2 == 0) ? 0.9 : 0.1;
        plugin->SetParameterNormalized(10 + i * 5, i, value);
        plugin->SetParameterNormalized(NParameterRamp::kEndOfBlock, i, 0.5 - i * 0.1);
        plugin->SetParameterNormalized(r % 3 == 0 ? 0 : 40, i, value);
        Edit(i, value);
        plugin->SetParameterFromController(i, 0.3);
      }
      RunBlock(r % 2 == 0 ? 64 : 512);
    };
    // Run outside the count, so that whatever is allocated only the first time is not held against
    // the 39 rounds measured.
    round(0);
    allocations = allocationtest::AllocationsDuring([&] {
      for (int r = 1; r < 40; ++r)
        round(r);
    });
  });
  audio.join();
  EXPECT_EQ(allocations, 0);
}

// A stress test: while both threads run, the order of changes and blocks is left open. Only the
// end is checked, when one more block must bring each applied value level with its stored one.
TEST_F(AutomationTest, AfterHostChangesStopOneBlockLeavesEveryStoredValueApplied) {
  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::thread hostThread([&] {
    for (int round = 0; !stop.load(); round = ++rounds) {
      // Every position lies inside a block of 256, so one block plays it out.
      const int32_t positions[] = {0, NParameterRamp::kEndOfBlock, 1 + round % 250, -5};
      // The cycles of 4 positions and 3 parameters have no common factor, so 12 rounds pair each
      // position with each parameter. The value runs through 0.00 to 1.00 in 101 steps.
      plugin->SetParameterNormalized(positions[round % 4], round % 3, (round % 101) / 100.0);
    }
  });
  std::thread audio([&] {
    plugin->MarkAudioThread();
    // Goes on until the host thread has made 20000 changes, however fast the blocks are; skipped
    // blocks count towards the 200.
    for (int block = 0; block < 200 || rounds.load() < 20000; ++block) {
      // As the driver: a block that finds a set-up running is skipped.
      if (!plugin->GetProcessingLock().Acquire(false, false, false)) continue;
      RunBlock(256);
      plugin->GetProcessingLock().Release(false);
    }
  });
  // The audio thread is joined before stop is set, because its loop waits for rounds that only the
  // host thread adds.
  audio.join();
  stop.store(true);
  hostThread.join();
  // The driver marks the thread of every block it runs, so the last block
  // applies the host changes that waited for it rather than queueing them again.
  std::thread last([&] {
    plugin->MarkAudioThread();
    RunBlock(256);
  });
  last.join();
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_DOUBLE_EQ(Param(i).applied, Param(i).value) << i;
}

// A block reads the stored values (a module's own variables): a change from
// another thread while blocks arrive waits for the next block to store it.
TEST_F(AutomationTest, AHostChangeFromAnotherThreadWhileBlocksArriveWaitsForTheBlock) {
  // Runs one block as a driver would, on a marked thread that notes the time of the block, and
  // then calls reads on that same thread. The join makes what reads stored visible to the test.
  auto block = [&](const std::function<void()>& reads) {
    std::thread audio([&] {
      plugin->MarkAudioThread();
      plugin->SetLastProcessTime(FakeClock::Now());
      RunBlock(64);
      reads();
    });
    audio.join();
  };
  block([] {});
  const double before = Param(0).value;
  plugin->SetParameterNormalized(0, 0, 0.25);
  EXPECT_EQ(Param(0).value, before);
  EXPECT_EQ(plugin->GetChangeQueue().Count(), 1);
  double seen = -1;
  block([&] { seen = Param(0).value; });
  EXPECT_DOUBLE_EQ(seen, 0.25);
  EXPECT_DOUBLE_EQ(Param(0).applied, 0.25);
  // Once blocks stop arriving, the change is stored at once again.
  clock.Advance(2000);
  plugin->SetParameterNormalized(0, 0, 0.75);
  EXPECT_DOUBLE_EQ(Param(0).value, 0.75);
}

// ThreadSanitizer: a host thread changing values while blocks that read them
// arrive on the audio thread.
TEST_F(AutomationTest, HostChangesBesideArrivingBlocksNeverTouchWhatABlockReads) {
  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::atomic<bool> arriving{false};
  std::thread audio([&] {
    plugin->MarkAudioThread();
    double sum = 0;
    // Runs at least 300 blocks and waits for 2000 changes from the test's thread, so the two
    // really overlap.
    for (int b = 0; b < 300 || rounds.load() < 2000; ++b) {
      // Noted before the lock is tried, so blocks count as arriving even if this one is skipped.
      plugin->SetLastProcessTime(FakeClock::Now());
      arriving.store(true);
      if (!plugin->GetProcessingLock().Acquire(false, false, false)) continue;
      RunBlock(128);
      // Reads the stored values as a module's processing would, outside RunBlock but still under
      // the processing lock. The check on sum afterwards keeps the reads from being optimised
      // away.
      for (int32_t i = 0; i < 3; ++i)
        sum += Param(i).value;
      plugin->GetProcessingLock().Release(false);
    }
    EXPECT_TRUE(std::isfinite(sum));
    stop.store(true);
  });
  // Changes begin only once blocks arrive; before that they would be stored at once from this
  // thread.
  while (!arriving.load())
    std::this_thread::yield();
  for (int round = 0; !stop.load(); round = ++rounds)
    plugin->SetParameterNormalized(round % 2 == 0 ? 0 : 17, round % 3, (round % 101) / 100.0);
  audio.join();
  // Takes the changes still queued after the last block, so that the value checked below has been
  // stored.
  std::thread last([&] {
    plugin->MarkAudioThread();
    RunBlock(128);
  });
  last.join();
  // rounds counts finished changes, so the last one used rounds - 1. After 2000 rounds that is
  // 1999: parameter 1999 % 3 = 1 and value (1999 % 101) / 100 = 0.80.
  const int final = rounds.load() - 1;
  EXPECT_DOUBLE_EQ(Param(final % 3).value, (final % 101) / 100.0);
}

} // namespace
