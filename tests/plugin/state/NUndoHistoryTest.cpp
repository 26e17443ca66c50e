/*
 * Checks how the undo history adds, walks, trims and discards its steps. The shared helper gives
 * step number i a single value with index i, so an index read back tells which push a step came
 * from. The position equals the count after a push and falls with a step back, and the next push
 * cuts the history there. Refused moves raise an exception, whose text the tests compare.
 */
#include "plugin/state/NUndoHistory.h"

#include <gtest/gtest.h>

#include <memory>

#include "TestText.h"
#include "core/containers/NException.h"

namespace {

std::unique_ptr<NUndoStep> ValueStep(int32_t index, double value) {
  auto step = std::make_unique<NUndoStep>(NUndoStep::kValues);
  step->AddUnique(index, value);
  return step;
}

std::unique_ptr<NUndoStep> SettingsStep(const char* value) {
  auto step = std::make_unique<NUndoStep>(NUndoStep::kSettings);
  step->document.SetAttribute(NXmlKey("A"), NVariant(NString::FromAnsi(value)));
  return step;
}

NUndoHistory& Filled(NUndoHistory& history, int32_t steps) {
  for (int32_t i = 0; i < steps; ++i)
    history.Push(ValueStep(i, 0.5), false, NUndoHistory::kLimit);
  return history;
}

// Other exception types pass through and fail the test, while an operation that raises nothing
// yields a text that matches no expected message.
std::string RaisedText(auto&& operation) {
  try {
    operation();
  } catch (NException& exception) {
    return Printable(exception.GetMessage());
  }
  return "nothing raised";
}

TEST(NUndoHistoryTest, AStepKeepsTheFirstValueOfAnIndex) {
  NUndoStep step(NUndoStep::kValues);
  step.AddUnique(4, 0.1);
  step.AddUnique(4, 0.7);
  step.AddUnique(2, 0.3);
  // The second value for index 4 is dropped, so three calls leave two entries. Find returns a slot
  // in values, or -1, not the index itself.
  ASSERT_EQ(step.values.Count(), 2);
  EXPECT_DOUBLE_EQ(step.values[step.Find(4)].value, 0.1);
  EXPECT_EQ(step.Find(9), -1);
  const std::unique_ptr<NUndoStep> copy = step.Clone();
  EXPECT_EQ(copy->values.Count(), 2);
  EXPECT_EQ(Printable(copy->document.GetName()), "Undo");
}

TEST(NUndoHistoryTest, ThePositionMovesBackAndForward) {
  NUndoHistory history;
  Filled(history, 3);
  EXPECT_TRUE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  // At the top the newest step is passed over: from position 3 the call returns step 1, not step
  // 2, and leaves position 2.
  EXPECT_EQ(history.StepBack().values[0].index, 1);
  EXPECT_EQ(history.Position(), 2);
  EXPECT_EQ(history.StepBack().values[0].index, 0);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(RaisedText([&] { history.StepBack(); }), "Undo is not available.");
  EXPECT_EQ(history.StepForward().values[0].index, 1);
  EXPECT_TRUE(history.IsRedone());
  EXPECT_EQ(history.StepForward().values[0].index, 2);
  EXPECT_EQ(RaisedText([&] { history.StepForward(); }), "Redo is not available.");
}

TEST(NUndoHistoryTest, AnEmptyHistoryHasNothingToUndo) {
  NUndoHistory history;
  EXPECT_EQ(RaisedText([&] { history.StepBack(); }), "Undo is not available.");
  EXPECT_EQ(history.Previous(), nullptr);
}

TEST(NUndoHistoryTest, ASingleStepAtTheTopIsTheOneUndone) {
  NUndoHistory history;
  Filled(history, 1);
  // With one step there is no earlier one to return, so step 0 itself comes back and the position
  // reaches 0.
  EXPECT_EQ(history.StepBack().values[0].index, 0);
  EXPECT_EQ(history.Position(), 0);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_TRUE(history.CanRedo());
}

TEST(NUndoHistoryTest, APushAfterUndoCutsOffTheStepsUndone) {
  NUndoHistory history;
  Filled(history, 6);
  history.StepBack();
  history.StepBack();
  ASSERT_EQ(history.Position(), 4);
  // Steps 0, 1 and 2 stay, 3 to 5 go, and the new step takes slot 3, which makes the count 4
  // again.
  history.Push(ValueStep(9, 0.5), false, NUndoHistory::kLimit);
  EXPECT_EQ(history.Count(), 4);
  EXPECT_EQ(history.Position(), 4);
  EXPECT_EQ(history.At(2).values[0].index, 2);
  EXPECT_EQ(history.At(3).values[0].index, 9);
  EXPECT_FALSE(history.IsRedone());
}

TEST(NUndoHistoryTest, TheOldestStepsGoBeyondTheLimit) {
  NUndoHistory history;
  // One push more than the history keeps, so step 0 is dropped and step 1 moves to the front.
  Filled(history, 33);
  EXPECT_EQ(history.Count(), 32);
  EXPECT_EQ(history.Position(), 32);
  EXPECT_EQ(history.At(0).values[0].index, 1);
}

TEST(NUndoHistoryTest, EqualSettingsStepsMergeOnlyWhenAsked) {
  NUndoHistory history;
  history.Push(SettingsStep("x"), true, NUndoHistory::kLimit);
  history.Push(SettingsStep("x"), true, NUndoHistory::kLimit);
  EXPECT_EQ(history.Count(), 1);
  history.Push(SettingsStep("x"), false, NUndoHistory::kLimit);
  // Asking for a merge is not enough: "y" differs from the step before it and is added as the
  // third.
  history.Push(SettingsStep("y"), true, NUndoHistory::kLimit);
  EXPECT_EQ(history.Count(), 3);
  EXPECT_EQ(history.Position(), 3);
}

TEST(NUndoHistoryTest, RemovingTruncatingAndClearing) {
  NUndoHistory history;
  Filled(history, 5);
  EXPECT_EQ(RaisedText([&] { history.RemoveAt(5, false, true); }), "Index out of range.");
  // The reference is taken before the removal, because the second argument true detaches the step
  // without destroying it, and the test must then delete it.
  NUndoStep& kept = history.At(1);
  history.RemoveAt(1, true, true);
  EXPECT_EQ(history.Count(), 4);
  EXPECT_EQ(history.At(1).values[0].index, 2);
  delete &kept;
  history.Truncate(7, false);
  EXPECT_EQ(history.Count(), 4);
  history.Truncate(2, false);
  EXPECT_EQ(history.Count(), 2);
  EXPECT_EQ(history.Position(), 2);
  // A negative length counts as zero, while a length beyond the count, like the 7 above, changes
  // nothing.
  history.Truncate(-3, false);
  EXPECT_EQ(history.Count(), 0);
  Filled(history, 2);
  history.StepBack();
  history.Clear(false, true);
  EXPECT_EQ(history.Count(), 0);
  EXPECT_EQ(history.Position(), 0);
  EXPECT_FALSE(history.IsRedone());
}

} // namespace
