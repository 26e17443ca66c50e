// A module that a state load replaces on a host thread while a GUI thread
// runs its queued editor set-up: the load neither frees it under the set-up
// nor waits for it; the GUI thread frees it once the set-up has returned,
// and the queued set-up of a module already let go does not run. In a child
// process with a watchdog: a module freed under its set-up ends in a crash.

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "RecordingModule.h"
#include "WaitUntil.h"
#include "core/events/NEvent.h"
#include "core/events/NEventQueue.h"
#include "core/threads/NGlobalLock.h"
#include "formats/product/ChildWatchdog.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "platform/ui/NGuiOwners.h"
#include "plugin/automation/NParameterRamp.h"

namespace {

// What the modules report, in memory that outlives them.
struct SetupRecord {
  std::atomic<bool> holding{false};  // the slow module's set-up has begun
  std::atomic<bool> replaced{false}; // the load on the host thread returned
  std::atomic<bool> slowFreed{false};
  std::atomic<bool> freedUnderSetup{false};
  std::atomic<std::thread::id> freedOn{};
  std::atomic<int32_t> quickSetups{0};
};

SetupRecord& Record() {
  static SetupRecord record;
  return record;
}

// Its editor set-up holds, inside, until the host thread's load returned:
// the window in which a load on another thread meets it.
class SlowSetupModule : public RecordingModule {
public:
  using RecordingModule::RecordingModule;
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<SlowSetupModule>(description);
  }
  ~SlowSetupModule() override {
    Record().freedOn.store(std::this_thread::get_id());
    Record().slowFreed.store(true);
  }
  void OnSetupGUI() override {
    Record().holding.store(true);
    WaitUntil([] { return Record().replaced.load(); });
    if (Record().slowFreed.load()) Record().freedUnderSetup.store(true);
  }
};

class QuickSetupModule : public RecordingModule {
public:
  using RecordingModule::RecordingModule;
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<QuickSetupModule>(description);
  }
  void OnSetupGUI() override { ++Record().quickSetups; }
};

class LifetimeHost : public TestModularHost {
public:
  LifetimeHost() {
    Place(slow, 0, 1);
    Place(quick, 1, 1);
  }
  // A host's state load: every module is replaced, here by none.
  void LoadEmptyGrid() {
    NXmlElement state("Modularsettings");
    state.AddSubItem("Plugins");
    StoreLock(NStoreContext(0, &state), true, false);
  }

  NModularModuleType slow{NString("Slow"),         NString(), NString(), NString("Tools"),
                          SlowSetupModule::Create, 1,         1,         false};
  NModularModuleType quick{NString("Quick"),         NString(), NString(), NString("Tools"),
                           QuickSetupModule::Create, 1,         1,         false};
};

// A failed check in the child, told on standard error and by the exit code.
void ChildCheck(bool condition, const char* what, int code) {
  if (condition) return;
  fprintf(stderr, "failed: %s\n", what);
  fflush(stderr);
  _Exit(code);
}

TEST(NModularModuleLifetime, AModuleReplacedUnderItsQueuedEditorSetupGoesOnceTheSetupReturned) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        x11host::StartChildWatchdog(std::chrono::seconds(60));
        NGlobalLock::SetRunning(true);
        {
          LifetimeHost host;
          // The set-up queues every module's editor set-up, the slow one's
          // before the quick one's.
          host.SetUp();
          std::thread gui([] { NEventQueue::SharedQueue().ExecutePending(); });
          WaitUntil([] { return Record().holding.load(); });
          x11host::WatchdogStep();
          host.LoadEmptyGrid();
          const bool freedByLoad = Record().slowFreed.load();
          Record().replaced.store(true);
          gui.join();
          x11host::WatchdogStep();
          ChildCheck(!freedByLoad, "the load freed the module under its set-up", 5);
          ChildCheck(!Record().freedUnderSetup.load(), "the module went under its set-up", 6);
          // The GUI thread, the last to leave, freed it.
          ChildCheck(Record().slowFreed.load(), "the module was not freed after its set-up", 7);
          ChildCheck(Record().freedOn.load() != std::this_thread::get_id(),
                     "the load's thread freed the module", 8);
          ChildCheck(Record().quickSetups.load() == 0, "a let-go module's set-up ran", 9);
        }
        NGlobalLock::SetRunning(false);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Two instances side by side: a queued run holds back only the modules that
// it can reach, those of its own instance. A dialog open in a queued click of
// one instance keeps no module of another that a load replaces.

// What the probe module and the held run report, in memory that outlives
// them.
struct ProbeRecord {
  std::atomic<bool> holdSetup{false}; // the module's editor set-up is the held run
  std::atomic<bool> running{false};   // the held run has begun
  std::atomic<bool> release{false};   // the test lets the held run return
  std::atomic<bool> freed{false};
  std::atomic<std::thread::id> freedOn{};
};

ProbeRecord& Probe() {
  static ProbeRecord record;
  return record;
}

// The held run's body: returns once the test releases it.
void HoldProbeRun() {
  Probe().running.store(true);
  WaitUntil([] { return Probe().release.load(); });
}

class ProbeModule : public RecordingModule {
public:
  using RecordingModule::RecordingModule;
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<ProbeModule>(description);
  }
  ~ProbeModule() override {
    Probe().freedOn.store(std::this_thread::get_id());
    Probe().freed.store(true);
  }
  void OnSetupGUI() override {
    if (Probe().holdSetup.load()) HoldProbeRun();
  }
};

// Its editor set-up is the held run, in the other instance.
class HeldSetupModule : public RecordingModule {
public:
  using RecordingModule::RecordingModule;
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<HeldSetupModule>(description);
  }
  void OnSetupGUI() override { HoldProbeRun(); }
};

class ProbeListener : public NEventTarget {
public:
  void OnHeld(NEventData&) { HoldProbeRun(); }
  void OnHeldChange(NParameterEventData&) { HoldProbeRun(); }
};

class ProbeHost : public TestModularHost {
public:
  void LoadEmptyGrid() {
    NXmlElement state("Modularsettings");
    state.AddSubItem("Plugins");
    StoreLock(NStoreContext(0, &state), true, false);
  }
  NModularModuleType probe{NString("Probe"),    NString(), NString(), NString("Tools"),
                           ProbeModule::Create, 1,         1,         false};
  NModularModuleType held{NString("Held"),         NString(), NString(), NString("Tools"),
                          HeldSetupModule::Create, 1,         1,         false};
};

// The global lock in force for as long as it lives.
struct ProbeLockRunning {
  ProbeLockRunning() { NGlobalLock::SetRunning(true); }
  ~ProbeLockRunning() { NGlobalLock::SetRunning(false); }
};

enum class HeldRun {
  kOtherInstance,
  kOtherModule,
  kNoOwner,
  kOwnInstance,
  kOwnModule,
  kOwnHostRefresh
};

struct HeldRunCase {
  const char* name;
  HeldRun run;
  bool holds; // A's replaced module waits for the run to end
};

TEST(NModularModuleLifetime, AReplacedModuleWaitsOnlyForQueuedRunsThatCanReachIt) {
  // A set-up's posts name its instance, wherever the host sets it up, as do
  // the refreshes of a parameter the host changes on a thread of its own.
  const HeldRunCase cases[] = {
      {"a queued run of another instance", HeldRun::kOtherInstance, false},
      {"another instance's module's queued editor set-up", HeldRun::kOtherModule, false},
      {"a queued run of no owner", HeldRun::kNoOwner, false},
      {"the refresh of its parameter the host set outside a block", HeldRun::kOwnHostRefresh,
       true},
      {"a queued run of its own instance", HeldRun::kOwnInstance, true},
      {"its own queued editor set-up", HeldRun::kOwnModule, true},
  };
  const ProbeLockRunning running;
  for (const HeldRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeRecord& probe = Probe();
    probe.holdSetup = c.run == HeldRun::kOwnModule;
    const bool setupHeld = c.run == HeldRun::kOwnModule || c.run == HeldRun::kOtherModule;
    probe.running = probe.release = probe.freed = false;
    {
      ProbeHost a;
      ProbeHost b;
      NAudioPluginModular::Module& module = a.Place(a.probe, 0, 1);
      if (c.run == HeldRun::kOtherModule) b.Place(b.held, 0, 1);
      a.SetUp();
      b.SetUp();
      NEventQueue queue;
      NEvent<NEventData> held;
      ProbeListener listener;
      std::thread gui;
      if (setupHeld) {
        // The set-ups queued on the shared queue, the held module's among
        // them, set up on this thread outside any instance's code.
        gui = std::thread([] { NEventQueue::SharedQueue().ExecutePending(); });
      } else if (c.run == HeldRun::kOwnHostRefresh) {
        NEventQueue::SharedQueue().ExecutePending();
        // Its editor refresh is posted by a host thread outside any scope.
        a.RebuildParameterTable(false);
        module.enabled.ValueChangedEvent().Connect(listener, &ProbeListener::OnHeldChange);
        a.SetParameterNormalized(NParameterRamp::kEndOfBlock, module.enabled.GetRegistryIndex(),
                                 0.0);
        gui = std::thread([] { NEventQueue::SharedQueue().ExecutePending(); });
      } else {
        NEventQueue::SharedQueue().ExecutePending();
        held.Connect(listener, &ProbeListener::OnHeld);
        // Posted inside the instance's code, as an editor's click is.
        std::optional<NGuiOwnerScope> owner;
        if (c.run == HeldRun::kOtherInstance) owner.emplace(static_cast<NAudioPlugin*>(&b));
        if (c.run == HeldRun::kOwnInstance) owner.emplace(static_cast<NAudioPlugin*>(&a));
        NEventData data;
        ASSERT_TRUE(held.Post(queue, data));
        owner.reset();
        gui = std::thread([&] { queue.ExecutePending(); });
      }
      WaitUntil([&] { return probe.running.load(); });
      a.LoadEmptyGrid();
      const bool freedAtOnce = probe.freed.load();
      probe.release = true;
      gui.join();
      EXPECT_EQ(freedAtOnce, !c.holds);
      // A held module went as the run ended, on the thread that ran it.
      EXPECT_TRUE(probe.freed.load());
      EXPECT_EQ(probe.freedOn.load() != std::this_thread::get_id(), c.holds);
    }
  }
}

} // namespace
