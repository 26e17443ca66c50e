// The signal generator's wave viewer: the wheel, a drag across the whole
// width, the double click, the least sizes that show a wave, the custom
// sample depth text and the cursor.

#include "editors/signal/NSignalGeneratorViewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SignalEditorFixture.h"
#include "editors/overlays/OverlayFixture.h"
#include "text/format/NUnits.h"
#include "windows/NInputEvent.h"

namespace {

// Feeds mouse events straight to a viewer placed by hand and records what it draws. The viewer
// sits at (40, 30) of its window and events carry window coordinates, so an event at x 60 is x 20
// inside the viewer. Gestures write the generator's edit phase and report through the change
// counter, while Paint returns the drawing calls as text.
class SignalViewerTest : public SignalEditorTest {
protected:
  // A viewer of the given visible size at (40, 30) of a window.
  NSignalGeneratorViewer& MakeViewer(int32_t width, int32_t height) {
    NControl& window = MakeWindow({400, 300});
    auto* viewer = new NSignalGeneratorViewer(&window, NString("Viewer"), generator);
    viewer->TotalPos = {40, 30};
    viewer->Size = {width, height};
    // The right and bottom edges are inclusive, hence the -1: a width of 200 covers 40 to 239.
    viewer->VisibleRect = {40, 30, 40 + width - 1, 30 + height - 1};
    viewer->visible = true;
    viewer->OnChange.Connect(changes, &SignalEditorChanges::OnChange);
    return *viewer;
  }
  static int32_t Send(NControl& control, int32_t type, int32_t x, int32_t y, uint8_t modifiers = 0,
                      int32_t value = 0) {
    NInputEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.modifiers = modifiers;
    event.value = value;
    return control.OnMouse(event);
  }
  std::vector<std::string> Paint(NSignalGeneratorViewer& viewer) {
    // Clears the recorder first, so that what it returns, and what a later Calls query finds,
    // comes from this one paint.
    drawer.calls.clear();
    viewer.Paint(drawer);
    return drawer.calls;
  }

  NSignalGenerator generator;
  OverlayRecorder drawer;
};

TEST_F(SignalViewerTest, TheWheelMovesThePhaseByANotchOrItsSign) {
  NSignalGeneratorViewer& viewer = MakeViewer(200, 100);
  // A notch of 120 adds 0.01, so 240 adds 0.02 and -360 takes 0.03. A delta smaller than a notch
  // still counts as one whole notch in its direction, as 30 and -30 show.
  const struct {
    int32_t delta;
    uint8_t modifiers;
    double added;
  } kCases[] = {{120, 0, 0.01},
                {30, 0, 0.01},
                {240, 0, 0.02},
                {-30, 0, -0.01},
                {-360, 0, -0.03},
                {0, 0, 0},
                {120, kModifierControl, 0},
                {120, kModifierShift, 0},
                {120, kModifierAlt, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.delta);
    SCOPED_TRACE(int{c.modifiers});
    generator.EditShape.Phase = 0.5;
    const int32_t runs = changes.runs;
    Send(viewer, NInputEvent::kWheel, 100, 60, c.modifiers, c.delta);
    EXPECT_NEAR(generator.EditShape.Phase, 0.5 + c.added, 1e-12);
    // A delta of 0 leaves the phase alone yet still reports a change. With Ctrl, Shift or Alt held
    // the wheel neither edits nor reports.
    EXPECT_EQ(changes.runs - runs, c.modifiers ? 0 : 1);
  }
  generator.EditShape.Phase = 0.995;
  Send(viewer, NInputEvent::kWheel, 100, 60, 0, 240);
  // 0.995 + 0.02 would be 1.015. The phase stops at 1 and does not wrap round to 0.015.
  EXPECT_EQ(generator.EditShape.Phase, 1.0);
}

TEST_F(SignalViewerTest, DraggingTheFullWidthGivesOneAndStaysThere) {
  NSignalGeneratorViewer& viewer = MakeViewer(200, 100);
  generator.EditShape.Phase = 0;
  EXPECT_EQ(Send(viewer, NInputEvent::kLeftDown, 60, 60), 1);
  EXPECT_TRUE(viewer.dragging);
  NCursor* custom = nullptr;
  EXPECT_EQ(viewer.GetCursorShape({20, 30}, custom), 13);
  // Every move is put back to the drag start, so each step counts from there.
  for (int32_t i = 0; i < 4; ++i)
    Send(viewer, NInputEvent::kMove, 60 + 50, 60);
  // Each move is 50 of 200 pixels, or 0.25, and four of them make 1. If moves were measured
  // without the pointer being put back, the repeated position would add nothing after the first.
  EXPECT_DOUBLE_EQ(generator.EditShape.Phase, 1.0);
  // 60 - 40 = 20 in the viewer's own coordinates, unchanged by the moves.
  EXPECT_EQ(viewer.dragStart.X, 20);
  EXPECT_FALSE(signalSystem->cursorMoves.empty());
  Send(viewer, NInputEvent::kMove, 60 + 150, 60);
  EXPECT_EQ(generator.EditShape.Phase, 1.0);
  Send(viewer, NInputEvent::kMove, 60 - 100, 60);
  // The earlier move past the end was dropped, not stored: going back 100 of 200 pixels takes 0.5
  // straight off the 1.
  EXPECT_DOUBLE_EQ(generator.EditShape.Phase, 0.5);
  EXPECT_EQ(Send(viewer, NInputEvent::kLeftUp, 60, 60), 1);
  EXPECT_FALSE(viewer.dragging);
  EXPECT_EQ(viewer.GetCursorShape({20, 30}, custom), 12);
  const int32_t runs = changes.runs;
  Send(viewer, NInputEvent::kMove, 90, 60);
  EXPECT_DOUBLE_EQ(generator.EditShape.Phase, 0.5) << "no drag after the release";
  EXPECT_EQ(changes.runs, runs);
}

TEST_F(SignalViewerTest, ADoubleClickSetsThePhaseToZeroAndNoValueEditsNothing) {
  NSignalGeneratorViewer& viewer = MakeViewer(200, 100);
  generator.EditShape.Phase = 0.37;
  EXPECT_EQ(Send(viewer, NInputEvent::kLeftDoubleClick, 60, 60), 1);
  EXPECT_EQ(generator.EditShape.Phase, 0.0);
  // Without a bound value every gesture has to do nothing: the press starts no drag, and the wheel
  // and the double click leave the 0.37 as it is.
  viewer.value = nullptr;
  generator.EditShape.Phase = 0.37;
  Send(viewer, NInputEvent::kLeftDown, 60, 60);
  EXPECT_FALSE(viewer.dragging);
  Send(viewer, NInputEvent::kWheel, 60, 60, 0, 120);
  Send(viewer, NInputEvent::kLeftDoubleClick, 60, 60);
  EXPECT_EQ(generator.EditShape.Phase, 0.37);
}

TEST_F(SignalViewerTest, TenPixelsWideOrElevenHighDrawOnlyTheCentreLine) {
  // The wave takes 10 pixels less than the width, so a width of 10 leaves no point and 11 leaves
  // one. The height needs at least 12. The centre line is drawn at each of these sizes.
  const struct {
    int32_t width, height;
    bool wave;
  } kSizes[] = {{10, 100, false}, {100, 11, false}, {11, 12, true}, {200, 100, true}};
  for (const auto& size : kSizes) {
    SCOPED_TRACE(size.width);
    SCOPED_TRACE(size.height);
    NSignalGeneratorViewer& viewer = MakeViewer(size.width, size.height);
    const std::vector<std::string> calls = Paint(viewer);
    int32_t lines = 0, graphs = 0, polylines = 0;
    for (const std::string& call : calls) {
      // rfind with position 0 tests for a prefix, so "PaintHorizontalPolyLine" is not counted as a
      // "Line " call.
      lines += call.rfind("Line ", 0) == 0;
      graphs += call.rfind("PaintHorizontalGraph", 0) == 0;
      polylines += call.rfind("PaintHorizontalPolyLine", 0) == 0;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(graphs, size.wave ? 1 : 0);
    EXPECT_EQ(polylines, size.wave ? 1 : 0);
    if (size.wave) EXPECT_EQ(int32_t(viewer.points.size()), size.width - 10);
  }
}

TEST_F(SignalViewerTest, TheWaveFollowsTheEditSettingsBeforeTheyAreCommitted) {
  NSignalGeneratorViewer& viewer = MakeViewer(110, 110); // 100 points, amplitude 50
  generator.EditShape.Shape = 11;                        // Rectangle, not committed
  Paint(viewer);
  ASSERT_EQ(viewer.points.size(), 100u);
  // The centre row is 84: the bottom row 30 + 109 = 139, less a margin of 5 and the amplitude of
  // 50. The first point is at x 40 + 5 = 45.
  const double y0 = 30 + 109 - 5 - 50;
  EXPECT_EQ(viewer.points[0].x, 45);
  // Point 10 is in the rectangle's high half and point 70 in its low half. As y grows downwards,
  // high means 84 - 50 = 34 and low means 84 + 50 = 134.
  EXPECT_NEAR(viewer.points[10].y, y0 - 50, 1.0);
  EXPECT_NEAR(viewer.points[70].y, y0 + 50, 1.0);
  // Painting previews the edit settings without committing them: the active shape is still 5, the
  // sine.
  EXPECT_EQ(generator.ActiveShape.Shape, 5);
  // The centre line and the fill's alphas at a full colour alpha.
  const std::vector<std::string> lines = drawer.Calls("Line ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("(45,84) (144,84)"), std::string::npos) << lines[0];
}

TEST_F(SignalViewerTest, TheCustomSampleDepthShowsAboveOneInAHundredMillion) {
  EXPECT_EQ(Printable(NSignalGeneratorViewer::DepthText(0)), "");
  EXPECT_EQ(Printable(NSignalGeneratorViewer::DepthText(1e-9)), "");
  EXPECT_EQ(Printable(NSignalGeneratorViewer::DepthText(0.5)),
            "Custom sample depth: " + Printable(FormatPercent(0.5)));
  NSignalGeneratorViewer& viewer = MakeViewer(200, 100);
  drawer.font = &style->normal;
  drawer.fontIndex = 0;
  // The sample counts as loaded throughout the loop, so the depth alone decides whether the text
  // appears.
  generator.CustomSampleLoaded = 1;
  for (const double depth : {0.0, 1e-9, 0.5}) {
    SCOPED_TRACE(depth);
    generator.EditShape.CustomSampleDepth = depth;
    Paint(viewer);
    const std::vector<std::string> texts = drawer.Calls("Text");
    // 1e-9 is below the limit of 1e-8 and is treated like 0: no text call is made at all, not even
    // an empty one.
    ASSERT_EQ(texts.size(), depth > 1e-8 ? 1u : 0u);
    if (!texts.empty()) EXPECT_NE(texts[0].find("Custom sample depth: "), std::string::npos);
  }
}

TEST_F(SignalViewerTest, TheViewerAsksNinetyTwoPixelsBeyondItsClient) {
  NSignalGeneratorViewer& viewer = MakeViewer(200, 100);
  int32_t x = 0, y = 0;
  viewer.GetExtraSize(x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 92);
  EXPECT_EQ(viewer.MinClientSize.Height, 170);
  EXPECT_FALSE(viewer.tabstop);
  // The viewer edits the phase through this pointer into the generator's edit settings, so the
  // generator has to outlive the viewer's use of it.
  EXPECT_EQ(viewer.value, &generator.EditShape.Phase);
}

} // namespace
