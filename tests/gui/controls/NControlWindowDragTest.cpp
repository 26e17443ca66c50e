/*
 * Drives the moving and sizing of a window by the mouse, and its caption actions, on windows with
 * a native counterpart. A drag starts with a press or with BeginWindowSizing, follows the pointer
 * in TrackWindowDrag and finishes in EndWindowDrag. Sizing takes pointer positions relative to the
 * window, while moving reads the screen cursor. The results are checked in the control's Pos and
 * Size and, in part, in the native rectangle.
 */
#include "tests/gui/WindowedControlFixture.h"

namespace {

class WindowDragTest : public WindowedControlTest {
protected:
  // A 400 x 300 window at screen (100, 100) with a minimum of 200 x 150.
  NControl& MakeSized() {
    NControl& window = Make("Sized");
    Create(window);
    window.Pos = {100, 100};
    window.MinSize = {200, 150};
    return window;
  }
};

TEST_F(WindowDragTest, ComputeSizingRectFollowsTheDraggedEdges) {
  struct Case {
    const char* name;
    uint8_t edges;
    NPoint grab;
    NPoint pointer;
    bool resizableX;
    NPoint pos;
    NSize size;
  };
  // The edges are bits: 1 left, 2 right, 4 top, 8 bottom, so 10 is the bottom-right corner. A left
  // edge goes to the pointer: 100 - 48 = 52, width 448. A right edge keeps its distance to the
  // grab: 498 + 2 = 500. At the minimum the opposite edge stays put: the right edge at 500 less
  // 200 gives x 300. With ResizableX off, the width drops to the minimum of 200.
  const Case cases[] = {
      {"left edge outwards", 1, {2, 150}, {-48, 150}, true, {52, 100}, {448, 300}},
      {"left edge past the minimum", 1, {2, 150}, {250, 150}, true, {300, 100}, {200, 300}},
      {"right edge", 2, {398, 150}, {498, 150}, true, {100, 100}, {500, 300}},
      {"right edge, not resizable", 2, {398, 150}, {498, 150}, false, {100, 100}, {200, 300}},
      {"bottom-right corner", 10, {398, 298}, {448, 348}, true, {100, 100}, {450, 350}},
      {"top edge below the minimum", 4, {200, 1}, {200, 200}, true, {100, 250}, {400, 150}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    NControl& window = MakeSized();
    window.ResizableX = test.resizableX;
    window.BeginWindowSizing(test.grab, test.edges, 0);
    EXPECT_TRUE(window.CaptureStarted);
    window.ComputeSizingRect(test.pointer);
    EXPECT_EQ(window.GetSizingPos(), test.pos);
    EXPECT_EQ(window.GetSizingSize(), test.size);
    windows.clear();
  }
}

TEST_F(WindowDragTest, ASizingDragResizesLiveAndEndsAtTheRelease) {
  NControl& window = MakeSized();
  window.ShowWindow();
  NInputEvent event;
  // x 398 lies on the right border of the 400 wide window, 2 pixels from its edge, so a pointer at
  // 448 gives a width of 450.
  event.type = NInputEvent::kLeftDown;
  event.x = 398, event.y = 150;
  EXPECT_EQ(window.OnWindowMouseDown(event), 1);
  EXPECT_EQ(GetCapture(), Native(window));
  EXPECT_TRUE(window.TrackWindowDrag({448, 150}, event));
  EXPECT_EQ(window.Size, (NSize{450, 300}));
  // The native rectangle includes its last pixel: 100 + 450 - 1 = 549 and 100 + 300 - 1 = 399.
  EXPECT_EQ(system->GetRect(&window), (NRect{100, 100, 549, 399}));
  EXPECT_TRUE(window.EndWindowDrag({498, 150}, event));
  EXPECT_EQ(window.Size, (NSize{500, 300}));
  EXPECT_FALSE(window.CaptureStarted);
  EXPECT_EQ(GetCapture(), nullptr);
  // Once the drag has ended, both calls answer false.
  EXPECT_FALSE(window.TrackWindowDrag({10, 10}, event));
  EXPECT_FALSE(window.EndWindowDrag({10, 10}, event));
}

TEST_F(WindowDragTest, AWindowInAHostIsOnlyResizedAtItsRightAndBottom) {
  NControl& window = MakeSized();
  window.HasHostParent = true;
  NInputEvent event;
  event.type = NInputEvent::kLeftDown;
  event.x = 2, event.y = 150;
  EXPECT_EQ(window.OnWindowMouseDown(event), 0); // no left border, no move
  // Started directly at the bottom-right corner: 418 + 2 = 420 and 318 + 2 = 320, with the
  // position untouched.
  window.BeginWindowSizing({398, 298}, 10, 0);
  window.EndWindowDrag({418, 318}, event);
  EXPECT_EQ(window.Size, (NSize{420, 320}));
  EXPECT_EQ(window.Pos, (NPoint{100, 100}));
}

TEST_F(WindowDragTest, TheBodyMovesTheWindowOnlyWhereTheStyleSaysCaption) {
  NControl& window = MakeSized();
  window.ShowWindow();
  NInputEvent event;
  event.type = NInputEvent::kLeftDown;
  event.x = 200, event.y = 150;
  EXPECT_EQ(window.OnWindowMouseDown(event), 0);
  EXPECT_FALSE(window.WindowDragging);

  // The same press in the body is ignored before this switch and starts a move after it.
  window.StyleDragArea = false;
  EXPECT_EQ(window.OnWindowMouseDown(event), 1);
  EXPECT_TRUE(window.WindowDragging);
  ::SetCursorPos(100 + 200 + 30, 100 + 150 + 40);
  // The point passed in plays no part in a move. The new position is the cursor less the pressed
  // point: 330 - 200 = 130 and 290 - 150 = 140.
  EXPECT_TRUE(window.TrackWindowDrag({0, 0}, event));
  EXPECT_EQ(window.Pos, (NPoint{130, 140}));
  EXPECT_EQ(system->GetRect(&window).Left, 130);
  EXPECT_TRUE(window.EndWindowDrag({0, 0}, event));
  EXPECT_FALSE(window.WindowDragging || window.CaptureStarted);
}

TEST_F(WindowDragTest, CaptionActionsRespectResizingAndHostParents) {
  NControlEventData data;
  NControl& fixed = MakeSized();
  fixed.ResizableX = fixed.ResizableY = false;
  fixed.ToggleMaximize(data);
  EXPECT_FALSE(fixed.IsMaximized());
  // One resizable direction is enough for maximizing.
  fixed.ResizableX = true;
  fixed.ToggleMaximize(data);
  EXPECT_TRUE(fixed.IsMaximized());
  fixed.ToggleMaximize(data);
  EXPECT_FALSE(fixed.IsMaximized());

  NControl& main = Make("Main");
  Create(main);
  main.ShowWindow();
  NControl& dialog = Make("Dialog");
  // The dialog is owned by the main window, and minimizing it takes the owner along.
  Create(dialog, {100, 100}, &main);
  dialog.ShowModeless();
  EXPECT_TRUE(dialog.CanMinimize());
  dialog.Minimize(data);
  EXPECT_TRUE(IsIconic(Native(dialog)));
  EXPECT_TRUE(IsIconic(Native(main)));

  // Both are restored first, so that the last check can tell a refused Minimize from the earlier
  // one.
  system->Restore(&dialog);
  system->Restore(&main);
  // The host parent is set on the owner, yet it is the dialog that can no longer be minimized.
  main.HasHostParent = true;
  EXPECT_FALSE(dialog.CanMinimize());
  dialog.Minimize(data);
  EXPECT_FALSE(IsIconic(Native(dialog)) || IsIconic(Native(main)));
}

} // namespace
