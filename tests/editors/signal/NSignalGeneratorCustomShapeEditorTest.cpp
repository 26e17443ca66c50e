// The custom shape editor: the beat axis of one bar, the two-decimal X
// texts over 1 to 5, its own preset store, and the window rebuilt at every
// opening.

#include "editors/signal/NSignalGeneratorCustomShapeEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SignalToolWindowFixture.h"
#include "TestText.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/signal/NSignalGeneratorToolRouting.h"

namespace {

using CustomShapeEditorTest = SignalToolWindowTest;

TEST_F(CustomShapeEditorTest, TheAxisShowsFourBeatsWithThreeMinorMarksEach) {
  NSignalGeneratorCustomShapeEditor window(*editor, generator);
  const NGraphScale& scale = window.GetBeatScale();
  // Four beats of four marks make 16, and one more closes the bar at position 1. The count is
  // fatal because the loop's results mean little without it.
  ASSERT_EQ(scale.GetMarkCount(), 17);
  std::vector<std::string> captions;
  for (int32_t i = 0; i < scale.GetMarkCount(); ++i) {
    const NGraphScale::Mark mark = scale.GetMark(i);
    captions.push_back(Printable(mark.caption.GetText()));
    // Every fourth mark is a whole beat at level 0. Mark 6, for example, is level 1 at 6 / 16 =
    // 0.375 with the caption "2.3", and the closing mark 16 is level 0 with an empty caption.
    EXPECT_EQ(mark.level, i % 4 == 0 ? 0 : 1) << i;
    EXPECT_DOUBLE_EQ(mark.position, i / 16.0) << i;
  }
  const std::vector<std::string> expected = {"1",   "1.2", "1.3", "1.4", "2",   "2.2",
                                             "2.3", "2.4", "3",   "3.2", "3.3", "3.4",
                                             "4",   "4.2", "4.3", "4.4", ""};
  EXPECT_EQ(captions, expected);
  // Compares addresses, so the graph must use the window's own scale and not a copy.
  EXPECT_EQ(window.GetGraphEditor().XScale, &scale);
}

TEST_F(CustomShapeEditorTest, TheMiddleOfTheGraphReadsThreeWithTwoDecimals) {
  NSignalGeneratorCustomShapeEditor window(*editor, generator);
  NGraphEditor& graph = window.GetGraphEditor();
  EXPECT_EQ(graph.XRange.min, 1);
  EXPECT_EQ(graph.XRange.max, 5);
  NString text;
  // The axis runs from beat 1 to 5, where 5 is the end of the fourth beat, so the middle is (1 +
  // 5) / 2 = 3.
  GraphTextTwoDecimals(text, graph, (graph.XRange.min + graph.XRange.max) / 2);
  EXPECT_EQ(text, NString("3.00"));
  // The window edits the generator's shape in place, again checked by address.
  EXPECT_EQ(&window.GetEnvelope(), &generator.CustomShape);
}

TEST_F(CustomShapeEditorTest, CustomShapesHaveAPresetStoreOfTheirOwn) {
  NSignalGeneratorCustomShapeEditor window(*editor, generator);
  EXPECT_EQ(window.Name, NString("SignalGenerator_EnvelopeEditor"));
  EXPECT_EQ(window.GetPresets().GetStoreName(), NString("TessalineCustomShape"));
  // A plain envelope window over the same envelope keeps a different store, so the name comes from
  // the kind of window and not from the data.
  NEnvelopeEditorWindow plain(*editor, NString("ShapeEditor"), NString("Edit"),
                              generator.CustomShape);
  EXPECT_EQ(plain.GetPresets().GetStoreName(), NString("nenvelope"));
}

TEST_F(CustomShapeEditorTest, ClicksOpenCloseAndOpenANewWindowAlsoAfterItsOwnClose) {
  int32_t made = 0;
  // Counts constructions, which tells a rebuilt window from one that was merely shown again.
  const NToolWindowMaker make = [&] {
    ++made;
    return std::make_unique<NSignalGeneratorCustomShapeEditor>(*editor, generator);
  };
  std::unique_ptr<NControl> slot;
  ToggleRebuiltToolWindow(slot, make);
  ASSERT_TRUE(slot);
  EXPECT_TRUE(slot->IsShownInTree());
  ToggleRebuiltToolWindow(slot, make);
  EXPECT_FALSE(slot);
  ToggleRebuiltToolWindow(slot, make);
  ASSERT_TRUE(slot);
  EXPECT_EQ(made, 2);

  // This hides the window but leaves the slot filled. The next toggle must therefore look at
  // whether the window is shown: if it tested only for a filled slot, it would empty it and the
  // assertion below would fail.
  slot->OnHide(); // its close button
  ToggleRebuiltToolWindow(slot, make);
  ASSERT_TRUE(slot);
  EXPECT_TRUE(slot->IsShownInTree());
  EXPECT_EQ(made, 3);
}

} // namespace
