// The tool windows' toggles (kept windows hide and show as one object,
// rebuilt ones are made afresh) and the edit road: deferred edits post one
// update, an edit nobody would hear of is applied, and a generator without
// owner commits before the editor's listeners run.

#include "editors/signal/NSignalGeneratorToolRouting.h"

#include <gtest/gtest.h>

#include <memory>

#include "SignalToolWindowFixture.h"
#include "core/events/NEventQueue.h"
#include "core/containers/NRandomState.h"
#include "editors/signal/NSignalGeneratorAdvancedSettingsView.h"
#include "editors/signal/NSignalGeneratorStepSequencer.h"

namespace {

// Each maker builds a real tool window over the fixture's generator and counts it in made, which
// lets a test tell a window shown again from one built again. The windows get the fixture's plain
// window as their editor. The owner field has no meaning beyond its address, which gives the
// generator a non-null Owner where a test needs one.
class ToolRoutingTest : public SignalToolWindowTest {
protected:
  NToolWindowMaker AdvancedMaker() {
    return [this] {
      ++made;
      return std::make_unique<NSignalGeneratorAdvancedSettingsView>(*editor, generator);
    };
  }
  NToolWindowMaker StepMaker() {
    return [this] {
      ++made;
      return std::make_unique<NSignalGeneratorStepSequencer>(*editor, generator);
    };
  }
  int32_t made = 0;
  int32_t owner = 0;
};

TEST_F(ToolRoutingTest, AKeptWindowHidesAndShowsAsOneObjectWithItsLayout) {
  std::unique_ptr<NControl> slot;
  ToggleKeptToolWindow(slot, AdvancedMaker());
  ASSERT_TRUE(slot);
  NControl* first = slot.get();
  EXPECT_TRUE(first->IsShownInTree());
  // Taken while the window is first shown, to be compared after a hide and a show: a kept window
  // has to come back with its controls where they were.
  const NPoint depth = Find(*first, "Depth")->Pos;

  ToggleKeptToolWindow(slot, AdvancedMaker());
  EXPECT_EQ(slot.get(), first);
  EXPECT_FALSE(first->IsShownInTree());

  ToggleKeptToolWindow(slot, AdvancedMaker());
  EXPECT_EQ(slot.get(), first);
  EXPECT_TRUE(first->IsShownInTree());
  EXPECT_EQ(Find(*first, "Depth")->Pos, depth);
  // Three toggles, one window: the maker passed to the second and third calls was not run.
  EXPECT_EQ(made, 1);
}

TEST_F(ToolRoutingTest, TheStepSequencerIsDeletedWhenShownAndRebuiltFromTheGeneratorsSteps) {
  std::unique_ptr<NControl> slot;
  ToggleRebuiltToolWindow(slot, StepMaker());
  ASSERT_TRUE(slot);
  EXPECT_TRUE(slot->IsShownInTree());
  ToggleRebuiltToolWindow(slot, StepMaker());
  EXPECT_FALSE(slot);

  // Changed while no window exists, so the 5 read below can come only from building the window
  // anew out of the generator.
  generator.StepCount = 5;
  ToggleRebuiltToolWindow(slot, StepMaker());
  ASSERT_TRUE(slot);
  EXPECT_EQ(*static_cast<NSignalGeneratorStepSequencer&>(*slot).Count, 5);
  // Closed by its own button: the next toggle builds a new one.
  slot->OnHide();
  ToggleRebuiltToolWindow(slot, StepMaker());
  ASSERT_TRUE(slot);
  EXPECT_TRUE(slot->IsShownInTree());
  // Of the four toggles the first, third and fourth build a window and the second deletes one. The
  // fourth builds because OnHide had already hidden the window, although the toggle itself had not
  // closed it.
  EXPECT_EQ(made, 3);
}

TEST_F(ToolRoutingTest, TwoDeferredEditsPostOneUpdateAndCommitNothing) {
  SignalToolChangeCounter updates;
  generator.EditChanged.Connect(updates, &SignalToolChangeCounter::OnEvent);
  // An owner, the assignable flag and a listener on EditChanged together make the edit a deferred
  // one. The next two tests each take one of these conditions away.
  generator.Owner = &owner;
  generator.Assignable = 1;
  generator.EditShape.Skew = 0.25;
  SignalToolChangeCounter editorChanges;
  editor->OnChange.Connect(editorChanges, &SignalToolChangeCounter::OnControl);

  RouteGeneratorEdit(generator, *editor);
  RouteGeneratorEdit(generator, *editor);
  // The update is posted, not called, so the queue has to be run before it can be counted. Two
  // edits made before that merge into one update, while the editor's own listeners run at once for
  // each edit.
  NEventQueue::ProcessQueue().ExecutePending();

  EXPECT_EQ(updates.runs, 1);
  EXPECT_EQ(updates.source, &generator);
  EXPECT_EQ(editorChanges.runs, 2);
  // The deferred edit leaves marks instead of a commit: the table is flagged for rebuilding, the
  // harmonics are not since only the shape changed, and the active skew keeps its 0.
  EXPECT_TRUE(generator.TableDirty.load());
  EXPECT_FALSE(generator.HarmonicsDirty.load());
  EXPECT_EQ(generator.ActiveShape.Skew, 0);
}

TEST_F(ToolRoutingTest, AnEditWhoseUpdateNobodyHearsIsApplied) {
  generator.Owner = &owner;
  generator.Assignable = 1;
  generator.EditShape.Skew = 0.25;
  // The owner and the flag are set as for a deferred edit, but nothing listens to EditChanged.
  // Waiting would lose the edit, so it is committed within the call and nothing is queued.
  RouteGeneratorEdit(generator, *editor);
  EXPECT_EQ(generator.ActiveShape.Skew, 0.25);
  EXPECT_EQ(NEventQueue::ProcessQueue().GetCount(), 0);
}

TEST_F(ToolRoutingTest, AGeneratorWithoutOwnerCommitsBeforeTheEditorsListenersRun) {
  SignalToolChangeCounter updates;
  generator.EditChanged.Connect(updates, &SignalToolChangeCounter::OnEvent);
  SignalToolChangeCounter editorChanges;
  // Lets the counter sample the active skew during its first run. The sample starts at -100, so
  // reading -0.5 later proves that the commit came before the listeners and not merely before the
  // end of the call.
  editorChanges.generator = &generator;
  editor->OnChange.Connect(editorChanges, &SignalToolChangeCounter::OnControl);
  generator.EditShape.Skew = -0.5;

  RouteGeneratorEdit(generator, *editor);
  NEventQueue::ProcessQueue().ExecutePending();

  EXPECT_EQ(editorChanges.runs, 1);
  EXPECT_EQ(editorChanges.activeSkewAtFirstRun, -0.5);
  // Without an owner no update is posted, even though a listener is connected.
  EXPECT_EQ(updates.runs, 0);
}

TEST_F(ToolRoutingTest, RandomisingWithCtrlMovesTheSettingsByATenth) {
  generator.Mode = 1;
  NSignalGenerator twin;
  twin.Assign(generator);
  for (bool slight : {true, false}) {
    // Both generators draw from the same seed, so their results can be compared exactly. The seed
    // is set again before the twin runs, because the first randomising has used up numbers. The
    // second pass starts from the results of the first on both sides.
    NRandomState::Seed(0x5EED);
    RandomizeGeneratorHarmonics(generator, *editor, slight);
    NRandomState::Seed(0x5EED);
    twin.Randomize(slight ? 0.1 : 1.0);
    EXPECT_EQ(generator.EditHarmonics.Harmonicity, twin.EditHarmonics.Harmonicity) << slight;
    EXPECT_EQ(generator.EditHarmonics.Slope, twin.EditHarmonics.Slope) << slight;
    EXPECT_EQ(generator.Seed, twin.Seed) << slight;
    // The random settings are committed too, not just left in the edit copy.
    EXPECT_EQ(generator.ActiveHarmonics.Slope, generator.EditHarmonics.Slope);
  }
}

} // namespace
