// The menu bar measures its captions: titles side by side, neighbours
// overlapping, the tallest caption its height, and a wrapping caption
// stretched to the height offered.

#include <gtest/gtest.h>

#include "tests/controls/PaintedWindowFixture.h"
#include "controls/menus/NMenuBar.h"

namespace {

class NMenuBarMeasureTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    PaintedWindowTest::SetUp();
    // Each title gets 4 pixels before and 6 after its caption, and neighbours share 3 pixels.
    style->metrics[NMenuBar::kLeftSizeMetric] = 4;
    style->metrics[NMenuBar::kRightSizeMetric] = 6;
    style->metrics[NMenuBar::kOverlapSizeMetric] = 3;
  }
  // The window is 20 pixels larger than the bar in both directions. The client rectangle includes
  // its last pixel, hence the minus one.
  NMenuBar& MakeBar(NSize client) {
    NControl& window = MakeWindow({client.Width + 20, client.Height + 20});
    auto& bar = *new NMenuBar(&window, NString("Bar"));
    bar.Size = client;
    bar.ClientRect = {0, 0, client.Width - 1, client.Height - 1};
    return bar;
  }
};

TEST_F(NMenuBarMeasureTest, TitlesLieSideBySideOverlappingAndTheTallestGivesTheHeight) {
  NMenuBar& bar = MakeBar({200, 10});
  // Starting from -1 shows that an empty bar writes both results as zeros and does not merely
  // leave them alone.
  int32_t x = -1, y = -1;
  bar.GetExtraSize(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  bar.AddItem(new NMenuBarItem(NCaptionHandle(NString("File"), NCaptionHandle::kCentred)));
  bar.AddItem(new NMenuBarItem(NCaptionHandle(NString("Edit more"), NCaptionHandle::kCentred)));
  bar.GetExtraSize(x, y);
  const NMenuBarItem& file = *bar.GetItem(0);
  const NMenuBarItem& edit = *bar.GetItem(1);
  EXPECT_GT(file.Width, 0);
  EXPECT_GT(edit.Width, file.Width);
  // Two titles have one overlap: captions of 30 and 40 pixels would give 20 + 70 - 3 = 87.
  EXPECT_EQ(x, 2 * (4 + 6) + file.Width + edit.Width - 3);
  EXPECT_EQ(y, std::max(file.Height, edit.Height));
  EXPECT_EQ(file.Caption.Get()->Alignment, 0) << "centred";
}

TEST_F(NMenuBarMeasureTest, AWrappingCaptionTakesTheHeightOfferedAndNoLessWidth) {
  NMenuBar& bar = MakeBar({200, 60});
  bar.AddItem(new NMenuBarItem(NCaptionHandle(NString("one two three"), 8)));
  bar.AddItem(new NMenuBarItem(NCaptionHandle(NString("one two three"), NCaptionHandle::kCentred)));
  // Both captions hold the same text, so a difference in size comes from wrapping. The offered 60
  // becomes the height of the wrapping one, while the single line keeps its own smaller height.
  bar.MeasureItems(60);
  const NMenuBarItem& wrapping = *bar.GetItem(0);
  const NMenuBarItem& line = *bar.GetItem(1);
  EXPECT_EQ(wrapping.Height, 60);
  EXPECT_LT(line.Height, 60);
  EXPECT_GE(wrapping.Width, line.Width);
}

} // namespace
