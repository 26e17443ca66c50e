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
#include <thread>

#include "RecordingModule.h"
#include "WaitUntil.h"
#include "core/events/NEventQueue.h"
#include "core/threads/NGlobalLock.h"
#include "formats/product/ChildWatchdog.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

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

} // namespace
