/*
 * Checks that a 2D vector editor keeps its vector at unit length, or at zero, whichever way the
 * value arrives. The tests feed it through the constructor, a bound outside variable, an XML
 * description, pointer events and saved window state, then read it back with GetVector. Change
 * events are posted rather than raised at once, so the pointer test runs the posted queue before
 * counting. Painting goes to a recording drawer whose call list is compared as text.
 */
#include "controls/editing/NVectorEditor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "controls/standard/NStandardControlCreators.h"
#include "drawer/RecordingDrawer.h"
#include "gui/InputFixture.h"
#include "gui/descriptions/NGuiDescription.h"
#include "io/xml/NXmlElement.h"

namespace {

class VectorEditorTest : public InputTest {
protected:
  void SetUp() override {
    InputTest::SetUp();
    // The control creators must be installed before a description can be looked up by its element
    // name and turned into an editor.
    InstallStandardControlCreators();
  }
  // An editor of 100 by 60 at (10, 20) in an input window, on its own vector.
  NVectorEditor& MakeEditor() {
    NControl& window = MakeInputWindow();
    auto* editor = new NVectorEditor(&window, NString("Direction"), NValueRef<NVector2D>());
    Place(*editor, {10, 20}, {100, 60});
    return *editor;
  }
  // Compares with a small tolerance because the components come out of a division by the length.
  static void ExpectVector(const NVectorEditor& editor, double x, double y) {
    EXPECT_NEAR(editor.GetVector().X, x, 1e-12);
    EXPECT_NEAR(editor.GetVector().Y, y, 1e-12);
  }
};

TEST_F(VectorEditorTest, StartsAtZeroOrFromItsBinding) {
  NControl& window = MakeInputWindow();
  NVectorEditor own(&window, NString("a"), NValueRef<NVector2D>());
  ExpectVector(own, 0, 0);
  EXPECT_FALSE(own.IsChanged());
  // An initial value counts as a change, while the empty reference above starts unchanged.
  NVectorEditor given(&window, NString("b"), NValueRef<NVector2D>(NVector2D{0.0, -1.0}));
  ExpectVector(given, 0, -1);
  EXPECT_TRUE(given.IsChanged());

  NVector2D outside{1.0, 0.0};
  NVectorEditor bound(&window, NString("c"), NValueRef<NVector2D>::Bind(outside));
  // (0, 2) is shortened to (0, 1) before it is written through the binding, so the outside
  // variable never keeps the raw length.
  bound.SetVector(0, 2);
  EXPECT_EQ(outside.X, 0.0);
  EXPECT_EQ(outside.Y, 1.0);
  EXPECT_EQ(bound.StyleElement, 5);
  EXPECT_EQ(bound.LayoutRatio.Width, 0);
  EXPECT_EQ(bound.LayoutRatio.Height, 0);
}

TEST_F(VectorEditorTest, ValueAttributeReadsEitherSeparator) {
  struct Case {
    const char* text;
    double x, y;
  };
  // "3,4" has length 5 and gives (0.6, 0.8). "5" has no second number, so y is 0 and the result is
  // (1, 0). Zero input and empty text stay at (0, 0) instead of being divided by a zero length.
  const Case cases[] = {{"3,4", 0.6, 0.8},  {"3;4", 0.6, 0.8}, {"0,0", 0, 0},
                        {"-2,0", -1, 0},    {"5", 1, 0},       {"", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NControl& window = MakeInputWindow();
    NXmlElement element(NString("vector2deditor"));
    element.SetAttribute("value", NVariant(NString::FromAnsi(c.text)));
    FindDescriptionType(element)->Create(window, element, false);
    // Create hands nothing back here, so the editor is found as the last child added to the
    // window.
    auto* editor = dynamic_cast<NVectorEditor*>(window.Children.back());
    ASSERT_NE(editor, nullptr);
    ExpectVector(*editor, c.x, c.y);
    EXPECT_TRUE(editor->IsChanged());
  }
}

TEST_F(VectorEditorTest, TheSameVectorMarksChangedWithoutRepaint) {
  NVectorEditor& editor = MakeEditor();
  MakePainted(*editor.Window);
  editor.SetVector(0.6, 0.8);
  EXPECT_TRUE(editor.PendingDirty);
  // The first SetVector left a repaint pending; clearing it lets the next check see the second
  // call alone.
  editor.PendingDirty = 0;
  editor.PendingDirtyRect = {0, 0, -1, -1};
  // A difference of 1e-11 falls within the editor's own tolerance, so the vector counts as
  // unchanged.
  editor.SetVector(0.6 + 1e-11, 0.8 - 1e-11);
  EXPECT_FALSE(editor.PendingDirty);
  EXPECT_TRUE(editor.IsChanged());
}

TEST_F(VectorEditorTest, PressAndDragPointTheNeedleAndPostTheChange) {
  NVectorEditor& editor = MakeEditor();
  int32_t changes = 0;
  struct Counter : NEventTarget {
    int32_t* count;
    void Changed(NControlEventData&) { ++*count; }
  } counter;
  counter.count = &changes;
  editor.OnChange.Connect(counter, &Counter::Changed);

  // The centre of the client {0, 0, 99, 59} is (49, 29); the window adds (10, 20).
  EXPECT_EQ(Route(*editor.Window, Event(NInputEvent::kLeftDown, 59, 49)), 1);
  // A press exactly on the centre has no direction, and the vector stays at zero.
  ExpectVector(editor, 0, 0);
  // The pointer is (30, -40) from the centre, a distance of 50, hence (0.6, -0.8). Y keeps the
  // screen's downward sense.
  Route(*editor.Window, Event(NInputEvent::kMove, 59 + 30, 49 - 40, kModifierLeftButton));
  ExpectVector(editor, 0.6, -0.8);
  RunPosted();
  // The press counts as one change although the vector stayed at zero, and the move is the second.
  EXPECT_EQ(changes, 2);

  Route(*editor.Window, Event(NInputEvent::kLeftUp, 59, 49));
  // After the release a move no longer steers the needle, so neither the vector nor the count
  // changes.
  Route(*editor.Window, Event(NInputEvent::kMove, 20, 49));
  ExpectVector(editor, 0.6, -0.8);
  RunPosted();
  EXPECT_EQ(changes, 2);
}

TEST_F(VectorEditorTest, PaintsCircleCentreAndNeedle) {
  NVectorEditor& editor = MakeEditor();
  editor.SetVector(0, 1);
  RecordingDrawer drawer;
  editor.Paint(drawer);
  // For (0, 1) the needle runs from the centre down to (49, 59), 30 pixels, which is the circle's
  // radius.
  const std::vector<std::string> expected = {
      "GetColor 1", "FillCircle (49,29) 3 8223344 m1", "Circle (49,29) 30 8223344 m1",
      "Line (49,29) (49,59) pen 11223344 1 m1"};
  EXPECT_EQ(drawer.calls, expected);
}

TEST_F(VectorEditorTest, WindowStateKeepsTheVector) {
  NVectorEditor& editor = MakeEditor();
  editor.SetVector(-3, 4);
  NXmlElement state(NString("Direction"));
  EXPECT_TRUE(editor.SaveWindowState(state));
  EXPECT_DOUBLE_EQ(state.GetAttributeText("x", NString()).ToDouble(), -0.6);

  NVectorEditor& other = MakeEditor();
  other.LoadWindowState(state);
  ExpectVector(other, -0.6, 0.8);

  // Without "x" the current x stays and "y" is still read.
  NXmlElement partial(NString("Direction"));
  partial.SetAttribute("y", NVariant(1.0));
  other.LoadWindowState(partial);
  // The kept x of -0.6 and the new y of 1 have length sqrt(0.36 + 1), by which both are divided
  // again.
  ExpectVector(other, -0.6 / std::sqrt(1.36), 1.0 / std::sqrt(1.36));
}

TEST_F(VectorEditorTest, ExportsItsHelp) {
  NVectorEditor& editor = MakeEditor();
  editor.SetHelp(NString("Wind"));
  NXmlElement help(NString("help"));
  editor.ExportHelp(help);
  EXPECT_EQ(Text(help.GetAttributeText("info", NString())), "Wind");
  EXPECT_EQ(Text(help.GetAttributeText("controlname", NString())), "Vector editor");
  EXPECT_EQ(Text(help.GetAttributeText("control", NString())),
            "Vector editor is a simple control used to specify a 2D vector.");
  const NXmlElement* item = help.FindSubItem(NString("controlitem"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Text(item->GetValue().ToString()),
            "<control>Click and drag using the left mouse button</control> to set the vector "
            "direction.");
}

} // namespace
