/*
 * Lays out a scroller container in a test window and checks that its two bars, its content panel
 * and its own area stay in step. The fixture fixes the area at 150 by 200, so a test chooses
 * overflow or fit through the content's minimal size. The tests then move the bars, send wheel
 * events or read attributes, and compare bar ranges, positions and content offsets. After a change
 * to the content size or the axes they call Realign before they read the layout again.
 */
#include "controls/scales/NScrollerContainer.h"

#include <gtest/gtest.h>

#include "controls/standard/NPanel.h"
#include "controls/scales/NScrollBar.h"
#include "core/containers/NVariant.h"
#include "gui/InputFixture.h"
#include "io/xml/NXmlElement.h"
#include "windows/NInputEvent.h"

namespace {

class ScrollerContainerTest : public InputTest {
protected:
  // A scroller of those axes at (0, 0), 150 by 200, whose content needs
  // contentSize, in a window that lays out.
  NScrollerContainer& MakeScroller(uint8_t axes, NSize contentSize) {
    NControl& window = MakeInputWindow();
    window.LayoutActive = true;
    auto& scroller = *new NScrollerContainer(&window, NString("Scroller"), axes, 0);
    Place(scroller, {0, 0}, {150, 200});
    // The minimal size is written straight into the panel, so Realign follows to lay out again
    // with it.
    scroller.Content->MinClientSize = contentSize;
    scroller.Realign();
    return scroller;
  }
  // The point (20, 20) lies inside the 150 by 200 area. A negative delta moves the bar towards its
  // maximum.
  static NInputEvent Wheel(int32_t delta, uint8_t modifiers) {
    NInputEvent event = Event(NInputEvent::kWheel, 20, 20, modifiers);
    event.value = delta;
    return event;
  }
};

TEST_F(ScrollerContainerTest, ContentTallerThanTheAreaScrollsByTheBar) {
  NScrollerContainer& scroller = MakeScroller(NScrollerContainer::kVerticalAxis, {40, 500});
  ASSERT_EQ(scroller.Content->MinSize.Height, 500);
  ASSERT_EQ(scroller.ClientRect.Bottom - scroller.ClientRect.Top + 1, 200);
  NScrollBar& bar = *scroller.VerticalBar;
  EXPECT_TRUE(bar.visible);
  EXPECT_FALSE(scroller.HorizontalBar->visible);
  EXPECT_EQ(bar.Minimum, 0);
  // The maximum is the full content height and the page is the visible part, so the last position
  // is 500 - 200 = 300, used below.
  EXPECT_EQ(bar.Maximum, 500);
  EXPECT_EQ(bar.PageSize, 200);
  EXPECT_EQ(scroller.Content->Size.Height, 500);
  EXPECT_EQ(scroller.Content->Offset.Y, 0);

  // The panel follows the bar, and keeps the position over a new layout.
  bar.SetPosition(300, true);
  EXPECT_EQ(scroller.Content->Offset.Y, -300);
  scroller.Realign();
  EXPECT_EQ(bar.Position, 300);
  EXPECT_EQ(scroller.Content->Offset.Y, -300);
  // Along the unscrolled axis the panel takes the area's width.
  EXPECT_EQ(scroller.Content->Size.Width, scroller.ClientRect.Right - scroller.ClientRect.Left + 1);
  EXPECT_EQ(scroller.Content->Offset.X, 0);
}

TEST_F(ScrollerContainerTest, ContentThatFitsLeavesTheBarIdle) {
  NScrollerContainer& scroller = MakeScroller(NScrollerContainer::kVerticalAxis, {40, 500});
  // Start at the far end, so that the zero below must come from the shrink and not from a bar that
  // never moved.
  scroller.VerticalBar->SetPosition(300, false);
  scroller.Content->MinClientSize.Height = 120;
  scroller.Realign();
  const NScrollBar& bar = *scroller.VerticalBar;
  EXPECT_EQ(bar.Position, 0);
  // An idle bar gets a page equal to its range, 100 of 100, and not the pixel sizes 120 and 200.
  EXPECT_EQ(bar.Maximum, 100);
  EXPECT_EQ(bar.PageSize, 100);
  EXPECT_FALSE(bar.enabled);
  EXPECT_EQ(scroller.Content->Offset.Y, 0);
  EXPECT_EQ(scroller.Content->Size.Height, 200);
}

TEST_F(ScrollerContainerTest, AnUnscrolledAxisAsksForTheContentsMinimalSize) {
  NScrollerContainer& vertical = MakeScroller(NScrollerContainer::kVerticalAxis, {240, 500});
  int32_t x = -1, y = -1;
  vertical.GetExtraSize(x, y);
  EXPECT_EQ(x, 240);
  EXPECT_EQ(y, 0);
  NScrollerContainer& both = MakeScroller(3, {240, 500});
  // x still holds 240 from the first call, so reading 0 proves that it was written anew.
  both.GetExtraSize(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(ScrollerContainerTest, TheWheelScrollsOnlyWithAModifierUnlessTold) {
  NScrollerContainer& scroller = MakeScroller(3, {400, 500});
  NScrollBar& vertical = *scroller.VerticalBar;
  NScrollBar& horizontal = *scroller.HorizontalBar;
  vertical.SetPosition(100, false);
  horizontal.SetPosition(100, false);

  NInputEvent plain = Wheel(-120, 0);
  EXPECT_EQ(scroller.OnMouse(plain), 0);
  EXPECT_EQ(vertical.Position, 100);

  NInputEvent shifted = Wheel(-120, kModifierShift);
  EXPECT_EQ(scroller.OnMouse(shifted), 1);
  EXPECT_GT(vertical.Position, 100);
  // Shift does not turn the wheel sideways: with both axes on, the vertical bar moves and the
  // horizontal one stays.
  EXPECT_EQ(horizontal.Position, 100);
  EXPECT_EQ(scroller.Content->Offset.Y, -vertical.Position);

  scroller.WheelWithoutModifier = true;
  const int32_t before = vertical.Position;
  EXPECT_EQ(scroller.OnMouse(plain), 1);
  EXPECT_GT(vertical.Position, before);

  // Without a vertical axis the horizontal bar takes it.
  scroller.ScrollAxes = NScrollerContainer::kHorizontalAxis;
  scroller.Realign();
  EXPECT_EQ(scroller.OnMouse(plain), 1);
  EXPECT_NE(horizontal.Position, 100);
}

TEST_F(ScrollerContainerTest, TheBarAttributesSetTheAxesAndLastPastLayouts) {
  NScrollerContainer& scroller = MakeScroller(NScrollerContainer::kVerticalAxis, {400, 500});
  NXmlElement element;
  element.SetAttribute("hscrollbar", NVariant(NString("1")));
  element.SetAttribute("vscrollbar", NVariant(NString("0")));
  scroller.ReadAttributes(element);
  EXPECT_EQ(scroller.ScrollAxes, NScrollerContainer::kHorizontalAxis);
  scroller.Realign();
  EXPECT_TRUE(scroller.HorizontalBar->visible);
  EXPECT_FALSE(scroller.VerticalBar->visible);
  // The width is now the scrolled axis, so the panel keeps its 400 instead of taking the area's
  // width.
  EXPECT_EQ(scroller.Content->Size.Width, 400);
  // An absent attribute leaves its axis alone.
  NXmlElement none;
  scroller.ReadAttributes(none);
  EXPECT_EQ(scroller.ScrollAxes, NScrollerContainer::kHorizontalAxis);
}

} // namespace
