/*
 * Checks which cursor a window shows and how pointer positions are converted. The tests build a
 * real window of 400 by 300 at screen position (100, 100), place children in it by hand, move the
 * system pointer and read the shown cursor back from the headless display. Resize borders, sizing
 * drags, drag and drop, the wait state and the window's Active flag all have a say in the choice.
 */
#include "tests/gui/WindowedControlFixture.h"

namespace {

class CursorTest : public WindowedControlTest {
protected:
  // The window has to be created before it can be shown. Active is set by hand because an inactive
  // window shows the arrow even over a clickable control.
  NControl& MakeShown() {
    NControl& window = Make("Window");
    Create(window);
    window.ShowWindow();
    window.Active = true;
    return window;
  }
  // Places a child without running a layout, so each field that hit testing may read is filled in
  // here. Positions add up through the parent: a label at {10, 10} in a button at {50, 50} gets
  // {60, 60}. VisibleRect is in the child's own coordinates with inclusive ends, so 100 by 40
  // becomes {0, 0, 99, 39}.
  static NControl& Child(NControl& parent, NPoint pos, NSize size) {
    NControl& child = *new NControl(&parent, NString("Child"));
    child.Pos = child.TotalPos = {parent.TotalPos.X + pos.X, parent.TotalPos.Y + pos.Y};
    child.Size = size;
    child.VisibleRect = {0, 0, size.Width - 1, size.Height - 1};
    return child;
  }
  // System cursors are shared: loading the same id again gives the same handle, so handles can be
  // compared directly.
  static HCURSOR Standard(uintptr_t id) { return LoadCursorW(nullptr, id); }
};

TEST_F(CursorTest, HitTestBorderWidensOnlyInTheCorners) {
  struct Case {
    const char* name;
    NPoint point;
    bool hostParent;
    uint8_t edges;
    int32_t shape;
  };
  // Edges are bits: 1 left, 2 right, 4 top, 8 bottom, so bottom right is 2 + 8 = 10. Ten pixels
  // from the right edge is too far at mid-height, yet counts near a corner. With a host parent the
  // left edge is off while the bottom-right corner still works.
  const Case cases[] = {{"10 from the right, mid-height", {390, 150}, false, 0, 0},
                        {"4 from the right", {396, 150}, false, 2, 12},
                        {"bottom-right corner square", {390, 290}, false, 10, 10},
                        {"top-right corner", {390, 10}, false, 6, 10},
                        {"top edge", {200, 2}, false, 4, 11},
                        {"left edge", {2, 150}, false, 1, 12},
                        {"host: left edge", {2, 150}, true, 0, 0},
                        {"host: bottom-right", {397, 297}, true, 10, 10}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    NControl& window = MakeShown();
    window.HasHostParent = test.hostParent;
    EXPECT_EQ(window.HitTestBorder(test.point), test.edges);
    NCursor* custom = nullptr;
    EXPECT_EQ(window.GetCursorShape(test.point, custom), test.shape);
    // Destroys this round's window, so the reference above must not be used after this line.
    windows.clear();
  }
  NControl& window = MakeShown();
  Child(window, {380, 100}, {20, 100});
  // The child covers x 380 to 399 and y 100 to 199, so it lies over the border at this point and
  // takes the hit from it.
  EXPECT_EQ(window.HitTestBorder({396, 150}), 0);
  window.ResizableX = window.ResizableY = false;
  EXPECT_EQ(window.HitTestBorder({396, 290}), 0);
}

TEST_F(CursorTest, TheControlUnderThePointerChoosesTheCursor) {
  NControl& window = MakeShown();
  NControl& button = Child(window, {50, 50}, {100, 40});
  button.Clickable = true;
  NControl& label = Child(button, {10, 10}, {30, 10});
  label.PartOfParent = true;
  NControl& plain = Child(window, {50, 150}, {100, 40});
  (void)plain;

  struct Case {
    const char* name;
    NPoint screen;
    HCURSOR shown;
  };
  // Window coordinates are the screen ones less 100. (60, 55) hits the button above its label,
  // which starts at y 60; (65, 65) hits the label, which passes the choice to its parent.
  const Case cases[] = {{"clickable", {100 + 60, 100 + 55}, Standard(IDC_HAND)},
                        {"part of a clickable parent", {100 + 65, 100 + 65}, Standard(IDC_HAND)},
                        {"plain control", {100 + 60, 100 + 160}, Standard(IDC_ARROW)},
                        {"right border", {100 + 397, 100 + 250}, Standard(IDC_SIZEWE)}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ::SetCursorPos(test.screen.X, test.screen.Y);
    window.UpdateCursor();
    EXPECT_EQ(NHeadlessDisplay::GetShownCursor(), test.shown);
  }

  ::SetCursorPos(100 + 60, 100 + 55);
  window.Active = false;
  window.UpdateCursor();
  EXPECT_EQ(NHeadlessDisplay::GetShownCursor(), Standard(IDC_ARROW));
  window.Active = true;
  module->GetWindows().BeginWaitCursor();
  window.UpdateCursor();
  EXPECT_EQ(NHeadlessDisplay::GetShownCursor(), Standard(IDC_WAIT));
  module->GetWindows().EndWaitCursor();
}

TEST_F(CursorTest, ASizingDragShowsItsEdgesBeyondTheWindow) {
  NControl& window = MakeShown();
  ::SetCursorPos(100 + 450, 100 + 350);
  // The pointer is outside the window, where no edge can be hit, so the cursor has to come from
  // the edges given to BeginWindowSizing.
  for (const auto& [edges, shown] :
       {std::pair{2, IDC_SIZEWE}, std::pair{8, IDC_SIZENS}, std::pair{10, IDC_SIZENWSE}}) {
    window.BeginWindowSizing({398, 298}, edges, 0);
    window.UpdateCursor();
    EXPECT_EQ(NHeadlessDisplay::GetShownCursor(), Standard(shown)) << edges;
  }
}

TEST_F(CursorTest, ADragOverARefusingControlShowsTheRefusal) {
  NControl& window = MakeShown();
  NControl& target = Child(window, {50, 50}, {100, 40});
  module->GetWindows().DragSource = &window;
  // The target is not Clickable and would otherwise show the arrow, so the hand here is due to the
  // drag.
  target.UpdateCursorAt({5, 5});
  EXPECT_EQ(NHeadlessDisplay::GetShownCursor(), Standard(IDC_HAND));
  module->GetWindows().DragSource = nullptr;
}

TEST_F(CursorTest, PointerServicesAnswerInControlCoordinates) {
  NControl& window = MakeShown();
  NControl& child = Child(window, {50, 60}, {100, 40});
  ::SetCursorPos(100 + 70, 100 + 80);
  // Screen (170, 180) less the window's origin is (70, 80); taking off the child's (50, 60) leaves
  // (20, 20).
  EXPECT_EQ(child.GetCursorPosInWindow(), (NPoint{70, 80}));
  EXPECT_EQ(child.GetCursorPos(), (NPoint{20, 20}));

  EXPECT_EQ(child.SetCursorPos({5, 6}, {-1, -1}, false), (NPoint{5, 6}));
  POINT at = {};
  ::GetCursorPos(&at);
  EXPECT_EQ(at.x, 100 + 55);
  EXPECT_EQ(at.y, 100 + 66);
  // In this call and in tablet mode the second argument comes back and the pointer stays put: x is
  // still 155, not 159.
  EXPECT_EQ(child.SetCursorPos({9, 9}, {-1, -1}, true), (NPoint{-1, -1}));
  GpuSettings().TabletMode = true;
  EXPECT_EQ(child.SetCursorPos({9, 9}, {-2, -2}, false), (NPoint{-2, -2}));
  ::GetCursorPos(&at);
  EXPECT_EQ(at.x, 100 + 55);

  NControl& loose = Make("Loose");
  // This control was never created as a window, so there is no origin to convert from and the
  // answer is zero.
  EXPECT_EQ(loose.GetCursorPos(), (NPoint{0, 0}));
}

} // namespace
