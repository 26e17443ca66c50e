/*
 * Drives a plug-in's undo history with parameter edits and settings snapshots, and checks which
 * steps arise, what Undo and Redo bring back, and when nothing may be recorded. The fixture's Edit
 * sets a fake clock, hands the value before the edit to the history and then moves the parameter,
 * so the time offsets in a test decide whether edits merge. Settings steps run through
 * UndoPlugin::Store, whose hook lets a test act in the middle of an undo step. The fake clock is
 * global state that the fixture installs and removes around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <memory>
#include <string>
#include <vector>

#include "tests/plugin/RampTestSupport.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "platform/os/NMillisecondClock.h"
#include "plugin/children/NPluginEditorWindow.h"

namespace {

uint32_t gNow = 0;
uint32_t TestClock() {
  return gNow;
}

struct FakeControl : NPluginEditorControl {
  void Enable(bool on) override {
    enabled = on;
    ++calls;
  }
  bool enabled = false;
  int calls = 0;
};

// Settings: one number, stored as "S". A load may run a hook (the other
// instance's edit while this one applies an undo step).
class UndoPlugin : public TestPluginBase {
public:
  void Store(const NStoreContext& context) override {
    static const NXmlKey kSetting("S");
    if (context.IsWriting()) {
      context.element->SetAttribute(kSetting, NVariant(setting));
      return;
    }
    // Writing has returned above, so this counts reads alone; saving the present for a later redo
    // does not raise it.
    ++loads;
    presetMarked = (context.element->GetFlags() & 1) != 0;
    setting = context.element->GetRequiredAttribute(kSetting).ToInt();
    // The hook runs last, so the setting is already loaded when a hook throws.
    if (onLoad) onLoad();
  }
  void ProcessPendingEditorResize() override { ++resizes; }

  int32_t setting = 0;
  int loads = 0;
  int resizes = 0;
  bool presetMarked = false;
  std::function<void()> onLoad;
};

class UndoTest : public PluginTest {
protected:
  UndoTest() {
    ReplaceMillisecondClock(&TestClock);
    gNow = 100000;
    for (const char* name : {"A", "B", "C"})
      params.push_back(std::make_unique<RampParameter>(&plugin, name));
    // Built once the parameters exist, because Edit uses one index for both the registry record
    // and params: A is 0, B is 1, C is 2.
    plugin.BuildParameterRegistry(true);
    plugin.ExchangeUndoSuspension(0);
  }
  // The clock replacement outlives the fixture unless it is undone here, and later tests would
  // then read gNow.
  ~UndoTest() override { ReplaceMillisecondClock(nullptr); }

  // An edit of index to value at time ms after the start, recorded as the
  // plug-in's change routing does.
  void Edit(int32_t index, double value, uint32_t ms) {
    gNow = 100000 + ms;
    NAudioPluginBase::Parameter& record = plugin.GetParameterRecord(index);
    // The history gets the value from before the edit, so this must precede the update of
    // lastValue. Edits to 0.3 and then 0.4 pass 0.25 and then 0.3.
    plugin.UndoStore(index, record.lastValue);
    record.lastValue = value;
    params[static_cast<size_t>(index)]->SetNormalized(value);
  }
  std::vector<std::pair<int32_t, double>> StepValues(int32_t step) {
    std::vector<std::pair<int32_t, double>> values;
    NUndoStep& undo = plugin.GetUndoHistory().At(step);
    for (int32_t i = 0; i < undo.values.Count(); ++i)
      values.push_back({undo.values[i].index, undo.values[i].value});
    return values;
  }
  double Value(int32_t index) const { return params[static_cast<size_t>(index)]->value; }

  UndoPlugin plugin;
  // Declared after plugin because each parameter holds a pointer to it; the parameters are
  // destroyed first.
  std::vector<std::unique_ptr<RampParameter>> params;
};

using Values = std::vector<std::pair<int32_t, double>>;

TEST_F(UndoTest, QuickEditsOfOneKnobMakeOneStep) {
  Edit(0, 0.3, 0);
  Edit(0, 0.4, 50);
  Edit(0, 0.5, 100);
  // An assertion that stops the test, since StepValues(0) needs an existing step. The merged step
  // keeps 0.25, the value before the first edit, not 0.3 or 0.4.
  ASSERT_EQ(plugin.GetUndoHistory().Count(), 1);
  EXPECT_EQ(StepValues(0), (Values{{0, 0.25}}));
}

TEST_F(UndoTest, TheMergeWindowsDecideWhichEditsJoin) {
  Edit(0, 0.3, 0);
  Edit(1, 0.6, 100);
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 1);
  EXPECT_EQ(StepValues(0), (Values{{0, 0.25}, {1, 0.25}}));
  // Past 200 ms only an index already in the step joins it.
  Edit(1, 0.7, 400);
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 1);
  Edit(2, 0.9, 700);
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 2);
  // Past 2 s every edit starts a step.
  Edit(2, 0.1, 3000);
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 3);
}

TEST_F(UndoTest, ANewStepTakesTheParametersOfThePreviousStepThatMoved) {
  Edit(0, 0.3, 0);
  Edit(1, 0.6, 100);
  // B moved from its recorded value; A came back to within 1e-6 of it.
  params[0]->value = 0.25 + 5e-7;
  Edit(2, 0.9, 3000);
  // A is 5e-7 from its recorded 0.25 and is left out. B went from 0.25 to 0.6, so it is carried
  // over with its present value, followed by C's value before this edit.
  EXPECT_EQ(StepValues(1), (Values{{1, 0.6}, {2, 0.25}}));
  // An edit of an index of the previous step keeps its value before the edit.
  params[1]->value = 0.6 + 2e-6;
  Edit(2, 0.2, 6000);
  EXPECT_EQ(StepValues(2), (Values{{1, 0.6 + 2e-6}, {2, 0.9}}));
}

TEST_F(UndoTest, TheHistoryKeeps32Steps) {
  for (uint32_t i = 0; i < 33; ++i)
    Edit(0, 0.01 * (i + 1), 2500 * i);
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 32);
  // The first step held 0.25 and was dropped as the 33rd came in. The oldest one left is from the
  // second edit, which recorded 0.01.
  EXPECT_NEAR(StepValues(0)[0].second, 0.01, 1e-12);
}

TEST_F(UndoTest, UndoAtTheTopKeepsThePresentForRedo) {
  Edit(0, 0.3, 0);
  Edit(0, 0.6, 3000);
  plugin.Undo();
  EXPECT_DOUBLE_EQ(Value(0), 0.3);
  EXPECT_DOUBLE_EQ(params[0]->applied, 0.3);
  EXPECT_DOUBLE_EQ(plugin.GetParameterRecord(0).lastValue, 0.3);
  // The two edits recorded 0.25 and 0.3. Undo at the top adds the present 0.6 as a third step
  // before it applies 0.3, which is what the second Redo later returns to.
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 3);
  plugin.Undo();
  EXPECT_DOUBLE_EQ(Value(0), 0.25);
  plugin.Undo();
  EXPECT_DOUBLE_EQ(Value(0), 0.25);
  plugin.Redo();
  EXPECT_DOUBLE_EQ(Value(0), 0.3);
  plugin.Redo();
  EXPECT_DOUBLE_EQ(Value(0), 0.6);
  plugin.Redo();
  EXPECT_DOUBLE_EQ(Value(0), 0.6);
  EXPECT_EQ(plugin.GetUndoHistory().Position(), 3);
}

TEST_F(UndoTest, AnEditAfterUndoCutsOffTheStepsUndone) {
  for (uint32_t i = 0; i < 5; ++i)
    Edit(0, 0.1 * (i + 1), 2500 * i);
  plugin.Undo();
  plugin.Undo();
  // Five edits plus the present saved by the first Undo make 6. The position is one past the
  // applied step: the second Undo applied step 3, hence 4.
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 6);
  EXPECT_EQ(plugin.GetUndoHistory().Position(), 4);
  Edit(1, 0.9, 20000);
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 4);
  EXPECT_EQ(plugin.GetUndoHistory().Position(), 4);
}

TEST_F(UndoTest, RedoWithoutUndoAndUndoOfNothingDoNothing) {
  plugin.Undo();
  plugin.Redo();
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 0);
  Edit(0, 0.3, 0);
  plugin.Redo();
  EXPECT_DOUBLE_EQ(Value(0), 0.3);
}

TEST_F(UndoTest, AGestureEndStartsANewStep) {
  Edit(0, 0.3, 0);
  // Without this call the edit 50 ms later would merge into the open step, as quick edits of one
  // knob do.
  plugin.DropPendingUndoStep();
  Edit(0, 0.4, 50);
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 2);
}

TEST_F(UndoTest, NothingIsRecordedWhileSuspended) {
  plugin.ExchangeUndoSuspension(1);
  Edit(0, 0.3, 0);
  plugin.UndoStoreSettings(false);
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 0);
}

TEST_F(UndoTest, EqualSettingsStepsAreStoredOnce) {
  plugin.setting = 4;
  plugin.UndoStoreSettings(false);
  plugin.UndoStoreSettings(false);
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 1);
  // True stores a step even though the settings equal the last one, taking the count from 1 to 2;
  // the changed setting then makes it 3.
  plugin.UndoStoreSettings(true);
  plugin.setting = 5;
  plugin.UndoStoreSettings(false);
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 3);
}

TEST_F(UndoTest, SettingsStepsLoadThroughStoreWithThePresetMark) {
  plugin.setting = 4;
  params[0]->value = 0.7;
  plugin.UndoStoreSettings(false);
  // The value was set behind the history's back; storing settings brings lastValue up to date with
  // it.
  EXPECT_DOUBLE_EQ(plugin.GetParameterRecord(0).lastValue, 0.7);
  plugin.setting = 9;
  plugin.Undo();
  EXPECT_EQ(plugin.setting, 4);
  EXPECT_TRUE(plugin.presetMarked);
  EXPECT_EQ(plugin.resizes, 1);
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 2);
  plugin.Redo();
  EXPECT_EQ(plugin.setting, 9);
  // The history's documents stay unmarked.
  EXPECT_EQ(plugin.GetUndoHistory().At(0).document.GetFlags() & 1, 0u);
}

TEST_F(UndoTest, NoInstanceRecordsWhileAnotherAppliesAStep) {
  UndoPlugin other;
  RampParameter otherParam(&other, "X");
  other.BuildParameterRegistry(true);
  other.ExchangeUndoSuspension(0);
  plugin.onLoad = [&] {
    EXPECT_EQ(NAudioPluginBase::GetGlobalUndoSuspension(), 1);
    // The other instance's own suspension is 0, so only the global counter can keep this edit out
    // of its history.
    other.UndoStore(0, 0.5);
  };
  plugin.UndoStoreSettings(false);
  plugin.setting = 2;
  plugin.Undo();
  // Proves that the hook ran; otherwise the empty history below would show nothing.
  EXPECT_EQ(plugin.loads, 1);
  EXPECT_EQ(other.GetUndoHistory().Count(), 0);
  EXPECT_EQ(NAudioPluginBase::GetGlobalUndoSuspension(), 0);
  EXPECT_EQ(plugin.GetUndoSuspension(), 0);
}

TEST_F(UndoTest, AFailingStepLowersTheCountersAndFreesTheLocks) {
  plugin.UndoStoreSettings(false);
  plugin.onLoad = [] { NException::Raise("Broken."); };
  plugin.Undo();
  EXPECT_EQ(NAudioPluginBase::GetGlobalUndoSuspension(), 0);
  EXPECT_EQ(plugin.GetUndoSuspension(), 0);
  // The check needs a second thread, because a lock left held by this one might still let its own
  // thread in.
  std::thread other([&] {
    EXPECT_TRUE(plugin.GetParameterLock().Acquire(false, true, false));
    plugin.GetParameterLock().Release(true);
  });
  other.join();
}

TEST_F(UndoTest, TheControlsFollowWhatIsAvailable) {
  FakeControl undo;
  FakeControl redo;
  plugin.SetUndoControls(&undo, &redo);
  EXPECT_FALSE(undo.enabled);
  Edit(0, 0.3, 0);
  EXPECT_TRUE(undo.enabled);
  EXPECT_FALSE(redo.enabled);
  plugin.Undo();
  EXPECT_FALSE(undo.enabled);
  EXPECT_TRUE(redo.enabled);
  plugin.Redo();
  EXPECT_TRUE(undo.enabled);
  EXPECT_FALSE(redo.enabled);
  // The controls are locals that die before the fixture's plug-in, so they are detached here; the
  // unchanged call count shows that the plug-in has let go of them.
  plugin.SetUndoControls(nullptr, nullptr);
  const int calls = undo.calls;
  Edit(0, 0.5, 3000);
  EXPECT_EQ(undo.calls, calls);
}

TEST_F(UndoTest, ClearingForgetsTheStepsAndTheOpenStep) {
  Edit(0, 0.3, 0);
  plugin.ClearUndoHistory();
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 0);
  Edit(0, 0.4, 50);
  // At 50 ms this edit would have joined the open step, so a count of 1 shows that it started a
  // fresh one.
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 1);
}

} // namespace
