// The store driver: undo around loads, one notice after nested passes,
// failures inside a load, parameter-lock holds, preset marks of nested
// stores, the editor's size and the missing-resources report.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "WaitUntil.h"
#include "core/containers/NException.h"
#include "core/events/NEventQueue.h"
#include "platform/ui/NGuiLock.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "tests/plugin/StateTestSupport.h"

namespace audiopluginstatedrivertest {

using namespace statetest;

class StateDriverTest : public StateTest {
protected:
  // Flags of 0, without kWrite, make the context a load. It holds only a pointer, so the element
  // must outlive the store.
  static NStoreContext Reading(NXmlElement& element) { return NStoreContext{0, &element}; }

  std::unique_ptr<FakeHostInterface> host;
};

TEST_F(StateDriverTest, AHostLoadClearsTheHistoryAPresetLoadRecordsOneStep) {
  StatePlugin& plugin = Attach(host);
  plugin.gain = 0.6;
  const NBuffer chunk = Save(*host);
  // Puts one step into the history, so that the host load has something to clear.
  plugin.UndoStore(0, 0.1);
  ASSERT_EQ(plugin.GetUndoHistory().Count(), 1);

  ASSERT_TRUE(host->LoadState(chunk));
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 0);
  EXPECT_FALSE(plugin.GetUndoHistory().CanUndo());

  NXmlElement preset(NString("Preset"));
  preset.SetAttribute(NXmlKey("Gain"), NVariant(0.9));
  // Flag 1 marks the document as a preset, which is what sets this load apart from the host's.
  preset.SetFlags(1);
  plugin.StoreLock(Reading(preset), false, true);
  EXPECT_DOUBLE_EQ(plugin.gain, 0.9);
  ASSERT_EQ(plugin.GetUndoHistory().Count(), 1);
  // Recording is suspended by a counter, which must be back at zero or later edits would leave no
  // undo steps.
  EXPECT_EQ(plugin.GetUndoSuspension(), 0);
  plugin.Undo();
  EXPECT_DOUBLE_EQ(plugin.gain, 0.6); // the step holds the settings before the preset
}

TEST_F(StateDriverTest, NestedPassesLeaveOneNoticeToTheOutermost) {
  // Four objects store themselves here, the container and its three modules, yet the load may
  // notify just once, and through the container.
  StateContainer& container = Attach<StateContainer>(host, 3);
  for (auto& module : container.modules)
    module->gain = 0.4;
  const NBuffer chunk = Save(*host);
  EXPECT_EQ(container.settingsChanged, 0); // saves notify nobody

  ASSERT_TRUE(host->LoadState(chunk));
  EXPECT_EQ(container.settingsChanged, 1);
  for (auto& module : container.modules) {
    EXPECT_DOUBLE_EQ(module->gain, 0.4);
    // The modules loaded their gains but were not notified themselves; the outermost pass speaks
    // for them.
    EXPECT_EQ(module->settingsChanged, 0);
  }
  EXPECT_EQ(host->GetLatencyChangedFlag(), NAudioPluginInterface::kLatencyForceReport);
  EXPECT_GT(container.setups, 0);

  // A document without the modules' sections notifies the same way.
  NXmlElement bare(NString("Other"));
  container.StoreLock(Reading(bare), true, true);
  // One further notice, from 1 to 2, although no module had a section to read.
  EXPECT_EQ(container.settingsChanged, 2);
}

TEST_F(StateDriverTest, AModuleStoreThrowingLeavesTheLocksFree) {
  // Both kinds of exception are tried, a standard one and an NException, since each needs to be
  // caught on the way out of the module.
  for (const bool foreign : {false, true}) {
    StateContainer& container = Attach<StateContainer>(host, 2);
    container.gain = 0.7;
    const NBuffer chunk = Save(*host);
    container.gain = 0.25;
    // Set after the save and on the first module only, so the chunk is complete and the fault
    // occurs in the middle of the container's load.
    container.modules[0]->onRead = [foreign](StatePlugin&) {
      if (foreign) throw std::runtime_error("module fault");
      NException::Raise("Module fault.");
    };
    // A module's fault does not fail the load as a whole: the container still takes its 0.7 in
    // place of the 0.25 set above.
    EXPECT_TRUE(host->LoadState(chunk));
    EXPECT_TRUE(gBoxes.empty()); // not reported to the host
    EXPECT_DOUBLE_EQ(container.gain, 0.7);
    EXPECT_EQ(container.GetAutomationSuppression(), 0);
    EXPECT_EQ(container.modules[0]->GetAutomationSuppression(), 0);
    EXPECT_FALSE(container.IsStoreInProgress());
    EXPECT_EQ(container.GetLoadDepth(), 0);
    EXPECT_TRUE(FreeForAnotherThread(container.GetProcessingLock(), true));
    EXPECT_TRUE(FreeForAnotherThread(container.GetParameterLock(), true));
    EXPECT_TRUE(FreeForAnotherThread(container.modules[0]->GetProcessingLock(), true));
  }
}

// Set on the thread that plays the host's saving thread.
thread_local bool tSavingThread = false;

// A save on a host's own thread beside a load on the UI thread: the save
// that ends first leaves the load in progress.
TEST_F(StateDriverTest, ASaveEndingBesideALoadLeavesTheLoadInProgress) {
  StatePlugin& plugin = Attach(host);
  // Steps the two threads through a fixed order: 0 at the start, 1 once the save is inside its
  // store, 2 once the load is inside its read and the save may end.
  std::atomic<int32_t> phase{0};
  plugin.onStore = [&phase](StatePlugin&, const NStoreContext&) {
    // The load passes through this hook as well and must not wait here: phase 2 is set on its own
    // thread, in onRead.
    if (!tSavingThread) return;
    phase.store(1);
    WaitUntil([&phase] { return phase.load() == 2; });
  };
  std::thread saver([&plugin] {
    tSavingThread = true;
    NXmlElement saved(NString("Saved"));
    plugin.StoreLock(NStoreContext{NStoreContext::kWrite, &saved}, true, false);
  });
  // The save is known to be parked inside its store from here on, so the load that follows really
  // runs beside it.
  ASSERT_TRUE(WaitUntil([&phase] { return phase.load() == 1; }));
  bool inProgressAfterTheSave = false;
  plugin.onRead = [&](StatePlugin& read) {
    phase.store(2);
    // Joining inside the read makes the save end completely while the load is still running. Only
    // then does the question whether a store is in progress test the load's own mark.
    saver.join();
    inProgressAfterTheSave = read.IsStoreInProgress();
  };
  NXmlElement preset(NString("Preset"));
  plugin.StoreLock(Reading(preset), false, false);
  // If the read hook did not run, the save is still waiting. It has to be released and joined,
  // because destroying a joinable std::thread ends the program.
  if (saver.joinable()) {
    phase.store(2);
    saver.join();
  }
  EXPECT_TRUE(inProgressAfterTheSave);
  EXPECT_FALSE(plugin.IsStoreInProgress());
}

TEST_F(StateDriverTest, OnlyLoadsHoldTheParameterLocks) {
  // Static, so the creator lambda can set it without a capture. The plug-in takes ownership of the
  // lock list; this pointer only looks at it and is valid while the plug-in lives.
  static CountingParamLock* made = nullptr;
  PluginChildCreators().parameterLock = [](NAudioPlugin&) -> std::unique_ptr<NPluginParamLock> {
    auto list = std::make_unique<CountingParamLock>();
    made = list.get();
    return list;
  };
  StatePlugin& plugin = Attach(host);
  // Put back as soon as the plug-in is built, so that plug-ins of later tests get the usual lock
  // list.
  PluginChildCreators() = NPluginChildCreators();
  ASSERT_NE(made, nullptr);
  const NBuffer chunk = Save(*host);
  EXPECT_EQ(made->begun, 0);
  ASSERT_TRUE(host->LoadState(chunk));
  // One load begins and ends exactly one hold, and the save before it began none.
  EXPECT_EQ(made->begun, 1);
  EXPECT_EQ(made->ended, 1);
  (void)plugin;
}

TEST_F(StateDriverTest, NestedStoresSeeThePresetMarkOnlyWithTheNestedMark) {
  StateContainer& container = Attach<StateContainer>(host, 1);
  StatePlugin& module = *container.modules[0];
  // Flag 1 alone is seen by the container only; 3 adds the bit that passes the preset mark on to
  // the module.
  for (const uint32_t marks : {1u, 3u}) {
    NXmlElement document(NString("Preset"));
    document.AddSubItem(NString("Module0"));
    document.SetFlags(marks);
    container.StoreLock(Reading(document), false, true);
    EXPECT_TRUE(container.presetSeen);
    EXPECT_EQ(module.presetSeen, marks == 3u) << marks;
    // Whatever the nested store is shown, the caller's document must come back with the flags it
    // had.
    EXPECT_EQ(document.GetFlags(), marks);
  }
}

TEST_F(StateDriverTest, SettingsChangedGivesTheRegistryItsLastValues) {
  StatePlugin& plugin = Attach(host);
  const int32_t gain = plugin.FindParameter(NString("Gain"));
  ASSERT_GE(gain, 0);
  // The value is changed directly and the record given a stale 0.1, so 0.75 in the record can only
  // come from the notification.
  plugin.gainParameter.value = 0.75;
  plugin.GetParameterRecord(gain).lastValue = 0.1;
  plugin.OnSettingsChanged();
  EXPECT_DOUBLE_EQ(plugin.GetParameterRecord(gain).lastValue, 0.75);
  EXPECT_EQ(host->GetLatencyChangedFlag(), NAudioPluginInterface::kLatencyForceReport);
}

// Counts the editor set-ups that reach the window.
struct HeldRepaintsWindow : FakeEditorWindow {
  // A set-up holds the repaints and later releases them; counting only the holds gives one for
  // each set-up.
  void HoldRepaints(bool hold) override { holds += hold ? 1 : 0; }
  int32_t holds = 0;
};

// A GUI thread paints the editor under the GUI lock: a load on another
// thread sets the editor up at once only while that lock is free, else the
// GUI thread's next drain of the queue does.
TEST_F(StateDriverTest, ALoadSetsTheEditorUpOnlyUnderTheGuiLock) {
  StatePlugin& plugin = Attach(host);
  auto owned = std::make_unique<HeldRepaintsWindow>();
  HeldRepaintsWindow& window = *owned;
  plugin.SetEditorWindow(std::move(owned));
  // Runs whatever attaching the window may have queued before the count starts at zero.
  NEventQueue::ProcessQueue().ExecutePending();
  window.holds = 0;

  plugin.OnSettingsChanged();
  EXPECT_EQ(window.holds, 1); // the lock free: at once

  std::promise<void> held, loaded;
  std::thread painter([&] {
    const std::lock_guard<NGuiMutex> gui(NGuiLock());
    held.set_value();
    // The wait is bounded, so the painter gives the lock back even if the other thread never
    // reports.
    loaded.get_future().wait_for(std::chrono::seconds(60));
  });
  // Waits until the painter owns the GUI lock; otherwise the next call could still find it free.
  held.get_future().wait();
  plugin.OnSettingsChanged();
  // Read while the painter still holds the lock. It must still be 1, as the set-up was only
  // queued.
  const int32_t holdsBesideThePainter = window.holds;
  loaded.set_value();
  painter.join();
  EXPECT_EQ(holdsBesideThePainter, 1);
  // Draining the queue with the lock free again runs the postponed set-up, and the count becomes
  // 2.
  NEventQueue::ProcessQueue().ExecutePending();
  EXPECT_EQ(window.holds, 2);
  plugin.SetEditorWindow(nullptr);
}

// The size is multiplied by the scale and then limited to the work area: 800 x 600 at 1.5 asks for
// 1200 x 900, and 1500 x 1000 at 2 would be 3000 x 2000 but stops at 1920 x 1080. With growOnly
// each side is at least the window's minimum, so 800 x 600 with a minimum of 1000 x 500 gives 1000
// x 600.
TEST_F(StateDriverTest, TheEditorGetsItsScaledSizeInsideTheWorkArea) {
  const struct {
    int32_t width, height;
    double scale;
    int32_t minimal[2];
    bool growOnly;
    std::vector<int32_t> requested; // empty: nothing asked
  } cases[] = {
      {0, 0, 1.0, {0, 0}, false, {}},
      {800, 0, 1.0, {0, 0}, false, {}},
      {800, 600, 1.5, {0, 0}, false, {1200, 900}},
      {801, 601, 1.25, {0, 0}, false, {1001, 751}},
      {1500, 1000, 2.0, {0, 0}, false, {1920, 1080}},
      {800, 600, 1.0, {1000, 500}, true, {1000, 600}},
      {800, 600, 1.0, {3000, 500}, true, {1920, 600}},
      {800, 600, 1.0, {1000, 700}, false, {800, 600}},
  };
  for (const auto& c : cases) {
    StatePlugin& plugin = Attach(host);
    auto owned = std::make_unique<FakeEditorWindow>();
    FakeEditorWindow& window = *owned;
    plugin.SetEditorWindow(std::move(owned));
    window.scale = c.scale;
    window.minimal[0] = c.minimal[0];
    window.minimal[1] = c.minimal[1];
    // A width or height of zero counts as no size at all, so nothing is asked of the window.
    plugin.SetGUISize(c.width, c.height);
    plugin.SetEditorResizePending(true);
    plugin.ResizeEditorWindow(c.growOnly);
    EXPECT_EQ(window.requested, c.requested) << c.width << "x" << c.height;
    EXPECT_EQ(window.sized, c.requested.empty());
    // The pending mark is cleared only when a size was requested; without one the resize stays
    // open for a later attempt.
    EXPECT_EQ(plugin.IsEditorResizePending(), c.requested.empty());
  }
}

TEST_F(StateDriverTest, APendingResizeWaitsForAShownEditor) {
  StatePlugin& plugin = Attach(host);
  auto owned = std::make_unique<FakeEditorWindow>();
  FakeEditorWindow& window = *owned;
  plugin.SetEditorWindow(std::move(owned));
  plugin.SetGUISize(640, 480);
  plugin.SetEditorResizePending(true);
  // The editor is not shown yet, so this call asks for nothing and has to keep the request for the
  // next one.
  plugin.ProcessPendingEditorResize();
  EXPECT_TRUE(window.requested.empty());
  plugin.SetEditorShown(true);
  plugin.ProcessPendingEditorResize();
  EXPECT_EQ(window.requested, (std::vector<int32_t>{640, 480}));
  EXPECT_FALSE(plugin.IsEditorResizePending());
}

TEST_F(StateDriverTest, MissingResourcesOfNestedLoadsGiveOneWindow) {
  StateContainer& container = Attach<StateContainer>(host, 3);
  auto owned = std::make_unique<FakeEditorWindow>();
  FakeEditorWindow& window = *owned;
  container.SetEditorWindow(std::move(owned));
  const NBuffer chunk = Save(*host);
  // One name comes twice on purpose: the report keeps the order of the modules and does not merge
  // equal names.
  const char* const names[] = {"kick.wav", "snare.wav", "kick.wav"};
  for (size_t i = 0; i < 3; ++i) {
    const char* name = names[i];
    // The name is captured by value because it changes with each round; the window is captured by
    // reference and outlives the loads.
    container.modules[i]->onRead = [name, &window](StatePlugin& self) {
      self.AddMissingResource(NString::FromAnsi(name));
      EXPECT_TRUE(window.messages.empty());
    };
  }
  ASSERT_TRUE(host->LoadState(chunk));
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].caption, "Errors");
  const std::string& text = window.messages[0].text;
  EXPECT_EQ(text.rfind("Could not find following resources. Please make sure", 0), 0u);
  // Everything from the first blank line on is the list, one name per line, so the wording of the
  // introduction can vary without affecting this check.
  EXPECT_EQ(text.substr(text.find("\n\n")), "\n\nkick.wav\nsnare.wav\nkick.wav");
  EXPECT_EQ(Printable(window.buttons[0].text), "Find");
  EXPECT_EQ(window.buttons[0].icon, 121);
  EXPECT_TRUE(gBoxes.empty());

  // Shown once; a load that adds nothing shows nothing.
  for (auto& module : container.modules)
    module->onRead = nullptr;
  ASSERT_TRUE(host->LoadState(chunk));
  EXPECT_EQ(window.messages.size(), 1u);
}

TEST_F(StateDriverTest, MissingResourcesWithoutAnEditorGoToTheSystemBox) {
  StatePlugin& plugin = Attach(host);
  const NBuffer chunk = Save(*host);
  plugin.onRead = [](StatePlugin& self) { self.AddMissingResource(NString("pad.wav")); };
  ASSERT_TRUE(host->LoadState(chunk));
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0].caption, "Errors");
  // The last 9 characters are the two line breaks and the 7 letters of "pad.wav". Without an
  // editor window the same report goes to the system box.
  EXPECT_EQ(gBoxes[0].text.substr(gBoxes[0].text.size() - 9), "\n\npad.wav");
}

} // namespace audiopluginstatedrivertest
