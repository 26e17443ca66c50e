// The signal generator editor's shape menu and its scenes: the items and
// their pictures, a choice, no choice, the Ctrl gesture that resets the
// phase, the pictures made once, and both editor pages and the menu painted
// beside their references.

#include <gtest/gtest.h>

#include <string>

#include "SignalEditorFixture.h"
#include "TestText.h"
#include "controls/standard/NKnob.h"
#include "controls/menus/NMenuItem.h"
#include "controls/menus/NPopupMenu.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "editors/signal/NSignalGeneratorViewer.h"
#include "windows/NInputEvent.h"

// Both names have to be defined ahead of the SceneReference.h include, so that the header finds
// them when the preprocessor reaches it. Moved below it, they would come too late for whatever the
// header decides from them.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// Plays the menu's whole life without a pointer or a popup loop. Open fires the viewer's
// right-click event, and Choose writes a result into the menu and fires its closing event. The
// tests then compare EditShape, which holds the settings being edited, with ActiveShape, which
// holds the committed ones, and count the editor's change events through the fixture's counter.
class SignalShapeMenuTest : public SignalEditorTest {
protected:
  static void Open(NSignalGeneratorEditor& editor) {
    NControlEventData data;
    data.control = editor.GetViewer();
    editor.GetViewer()->OnRightClick.ExecuteImmediately(data);
  }
  // Open has to run first, because the menu is dereferenced unchecked. A row of -1 stands for a
  // menu closed without a choice: ChosenItem is null and Result is -1. Both fields are written
  // before OnClosed executes, so that its listeners find the finished result.
  static void Choose(NSignalGeneratorEditor& editor, int32_t row) {
    NPopupMenu& menu = *editor.GetShapeMenu();
    menu.ChosenItem = row >= 0 ? menu.GetMenuItem(row) : nullptr;
    menu.Result = row;
    NControlEventData data;
    data.control = &menu;
    menu.OnClosed.ExecuteImmediately(data);
  }
};

TEST_F(SignalShapeMenuTest, TheMenuShowsTheSixteenShapesAsPicturesAboveTheirNames) {
  NSignalGeneratorEditor& editor = MakeEditor();
  Open(editor);
  NPopupMenu* menu = editor.GetShapeMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Printable(menu->Name), "SignalTypeMenu");
  EXPECT_EQ(menu->ColumnCount, 4);
  const char* const kNames[] = {
      "Exponential", "Triangle",  "Sine power 8",   "Sine power 4", "Sine square",
      "Sine",        "Harmonics", "More harmonics", "Disharmonics", "Sine square root",
      "Sine 4-root", "Rectangle", "Rect-saw",       "Saw",          "Noise",
      "Mess"};
  for (int32_t i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    NMenuItem* item = menu->GetMenuItem(i);
    ASSERT_NE(item, nullptr);
    // The value equals the row, so a row can be read as a shape number: row 12 is "Rect-saw", the
    // shape that the next test expects as 12.0.
    EXPECT_EQ(item->Value, i);
    const NCaption& caption = *item->Caption.Get();
    EXPECT_EQ(Printable(caption.Text), kNames[i]);
    // Compares addresses, not pixels: the caption has to show the editor's own bitmap, and an
    // equal copy would fail.
    EXPECT_EQ(caption.Image, editor.GetShapeBitmap(i));
    EXPECT_EQ(caption.ImagePosition, NCaption::kImageAbove);
    EXPECT_EQ(caption.BorderX, 8);
    EXPECT_EQ(caption.BorderY, 8);
    EXPECT_EQ(caption.TextFlags, 25);
    EXPECT_EQ(editor.GetShapeBitmap(i)->Width, 61);
    EXPECT_EQ(editor.GetShapeBitmap(i)->Height, 41);
  }
}

TEST_F(SignalShapeMenuTest, RectSawFromAMixSetsExactlyTwelve) {
  NSignalGeneratorEditor& editor = MakeEditor();
  NSignalGenerator& generator = editor.GetGenerator();
  // 11.4 is a mix between Rectangle (11) and Rect-saw (12). The choice has to replace the fraction
  // as well, so the exact comparison with 12.0 would catch an offset of 0.4 left behind.
  generator.EditShape.Shape = 11.4;
  Open(editor);
  Choose(editor, 12);
  EXPECT_EQ(generator.EditShape.Shape, 12.0);
  // The choice is committed as well as edited, and listeners hear of it once.
  EXPECT_EQ(generator.ActiveShape.Shape, 12.0);
  EXPECT_EQ(Printable(editor.GetShapeValue().FormatValue()), "Rect-saw");
  EXPECT_EQ(changes.runs, 1);
}

TEST_F(SignalShapeMenuTest, ClosingWithoutAChoiceChangesNothing) {
  NSignalGeneratorEditor& editor = MakeEditor();
  NSignalGenerator& generator = editor.GetGenerator();
  generator.EditShape.Shape = 11.4;
  Open(editor);
  Choose(editor, -1);
  EXPECT_EQ(generator.EditShape.Shape, 11.4);
  // The 11.4 was written straight into the edit settings, so a commit on closing would have
  // carried it here. The 5 shows that none took place.
  EXPECT_EQ(generator.ActiveShape.Shape, 5);
  EXPECT_EQ(changes.runs, 0);
}

TEST_F(SignalShapeMenuTest, CtrlResetsThePhaseAndShowsNoMenu) {
  NSignalGeneratorEditor& editor = MakeEditor();
  NSignalGenerator& generator = editor.GetGenerator();
  generator.EditShape.Phase = 0.3;
  // The key state comes from the window system, since the event data that Open builds carries no
  // modifiers. It has to be set before Open.
  signalSystem->modifiers = kModifierControl;
  Open(editor);
  EXPECT_EQ(editor.GetShapeMenu(), nullptr);
  EXPECT_EQ(generator.EditShape.Phase, 0.0);
  EXPECT_EQ(generator.ActiveShape.Phase, 0.0);
  EXPECT_EQ(changes.runs, 1);
  // The pictures are not made with the editor: the Ctrl path leaves them unmade because it opens
  // no menu.
  EXPECT_EQ(editor.GetShapeBitmap(0), nullptr);
  // The shape knob's double click makes the same gesture.
  generator.EditShape.Phase = 0.3;
  // The window system still reports Ctrl at this point, as the test has not reset it.
  NInputEvent click;
  click.type = NInputEvent::kLeftDoubleClick;
  // Two controls share the name "Shape". The depth-first search checks a child before its
  // descendants, so it returns the outer control, and the knob is that control's first child.
  NControl& knob = *Child(editor, "Shape").Children.front();
  EXPECT_EQ(Printable(knob.Name), "Shape");
  EXPECT_NE(dynamic_cast<NKnob*>(&knob), nullptr);
  knob.OnMouse(click);
  EXPECT_EQ(generator.EditShape.Phase, 0.0);
}

TEST_F(SignalShapeMenuTest, ThePicturesAreMadeOnceForEveryOpening) {
  NSignalGeneratorEditor& editor = MakeEditor();
  Open(editor);
  const NBitmap* first = editor.GetShapeBitmap(7);
  ASSERT_NE(first, nullptr);
  Open(editor);
  EXPECT_EQ(editor.GetShapeBitmap(7), first);
  // The menu of the second opening refers to the same bitmap as the first one did, so the editor's
  // pictures have to outlive a single menu.
  EXPECT_EQ(editor.GetShapeMenu()->GetMenuItem(7)->Caption.Get()->Image, first);
}

// -- Scenes ---------------------------------------------------------------------------

class SignalEditorSceneTest : public SignalEditorTest {
protected:
  // Paints one window into a bitmap of its own and compares it with the stored scene of that name.
  // The size is set before Layout, so the children are placed for the final area. The fill gives
  // pixels that the window leaves untouched a fixed colour, which keeps the comparison repeatable.
  void PaintScene(const char* name, NControl& window, NSize size) {
    window.Size = window.WindowSize = size;
    Layout(window);
    NBitmap scene;
    scene.Create(size.Width, size.Height);
    scene.Fill(0xFFF4F4F0u);
    NDrawerToNBitmap drawer(&scene);
    Paint(window, drawer);
    ExpectSceneMatchesReference(name, scene, 8, 40);
  }
};

TEST_F(SignalEditorSceneTest, TheNormalPagePaintsAsTheReferenceShows) {
  NSignalGeneratorEditor& editor = MakeEditor({520, 420});
  // 12.5 lies halfway between Rect-saw (12) and Saw (13), so the scene shows a mix and not a pure
  // shape.
  editor.GetGenerator().EditShape.Shape = 12.5;
  editor.GetGenerator().EditShape.Smoothness = 0.2;
  PaintScene("signal-editor-normal", *editor.Window, {520, 420});
}

TEST_F(SignalEditorSceneTest, TheHarmonicsPagePaintsAsTheReferenceShows) {
  NSignalGeneratorEditor& editor = MakeEditor({520, 420});
  NControlEventData data;
  editor.OnConvert(data);
  // The count is written directly into the generator after the page has been switched, so the
  // scale is updated by hand before the scene is painted.
  editor.GetGenerator().HarmonicCount = 16;
  editor.UpdateHarmonicScale();
  PaintScene("signal-editor-harmonics", *editor.Window, {520, 420});
}

TEST_F(SignalEditorSceneTest, TheShapeMenuPaintsAsTheReferenceShows) {
  NSignalGeneratorEditor& editor = MakeEditor();
  NControlEventData data;
  editor.ShowSignalTypeMenu(data);
  NPopupMenu& menu = *editor.GetShapeMenu();
  // The menu is painted as a window of its own, without being popped up, so the test switches on
  // its visibility and layout itself.
  menu.visible = menu.LayoutActive = true;
  PaintScene("signal-shape-menu", menu, {420, 420});
}

} // namespace
