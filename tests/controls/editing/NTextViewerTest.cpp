// The text viewer's size from its text, and the information window built
// around it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/standard/NButton.h"
#include "controls/editing/NInformationWindow.h"
#include "controls/standard/NPanel.h"
#include "controls/scales/NScrollBar.h"
#include "controls/scales/NScrollerContainer.h"
#include "controls/standard/NStaticText.h"
#include "tests/controls/PaintedWindowFixture.h"
#include "gui/ControlFixture.h"

namespace {

// One line of lineWidth by 20 pixels that wraps into as many lines of 20
// pixels as a width needs: the area of the text stays.
class LineMarkup : public NCaptionMarkup {
public:
  explicit LineMarkup(int32_t lineWidth) : mLineWidth(lineWidth) {}
  std::unique_ptr<NCaptionMarkup> Clone() const override {
    return std::make_unique<LineMarkup>(mLineWidth);
  }
  bool CanWrap() const override { return true; }
  int32_t GetBlockCount() const override { return 1; }
  int32_t GetBlockWidth(int32_t, NDrawer&, int32_t) const override { return 1; }
  int32_t GetBlockHeight(int32_t, NDrawer&, int32_t) const override { return kLine; }
  int32_t GetBlockHeightForWidth(int32_t, NDrawer&, int32_t, int32_t width,
                                 int32_t& used) const override {
    if (width <= 0) return used = 0, kLine * mLineWidth;
    used = std::min(width, mLineWidth);
    return kLine * static_cast<int32_t>((int64_t{mLineWidth} + width - 1) / width);
  }
  void Paint(NDrawer&, const NRect&, int32_t, uint32_t) const override {}

private:
  static constexpr int32_t kLine = 20;
  int32_t mLineWidth;
};

std::string Size(NSize size) {
  return std::to_string(size.Width) + "x" + std::to_string(size.Height);
}

class ScaledStyle : public FakeStyle {
public:
  using FakeStyle::FakeStyle;
  double GetScale() const override { return 2.0; }
};

class TextViewerTest : public ControlTest {
protected:
  static NCaptionHandle Line(int32_t width) {
    return NCaptionHandle::FromMarkup(std::make_unique<LineMarkup>(width));
  }
  NScrollerContainer& MakeViewer(int32_t lineWidth, NControl& window) {
    return *new NScrollerContainer(&window, NString("viewer"), Line(lineWidth), true);
  }
};

TEST_F(TextViewerTest, TheTextTakesTheHalfWorkAreasProportions) {
  // The work area is 1920 by 1080: D 960, E 540.
  struct Case {
    int32_t lineWidth;
    const char* size;
  };
  const Case cases[] = {
      {300, "103x60"},    // sqrt(960 x 20 x 300 / 540) = 103.3; three lines
      {1500, "261x120"},  // wider than D: 960 by 40 first, then sqrt(68266) = 261
      {30000, "960x540"}, // too long even at D: the bar scrolls the rest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineWidth);
    NScrollerContainer& viewer = MakeViewer(c.lineWidth, MakeWindow());
    ASSERT_NE(viewer.Text, nullptr);
    EXPECT_EQ(Size(viewer.MinClientSize), c.size);
    EXPECT_EQ(Size(viewer.Text->MinClientSize), c.size);
  }
}

// The scene style's controls have no frames: the laid-out sizes are the
// viewer's own.
class LaidOutViewerTest : public PaintedWindowTest {};

TEST_F(LaidOutViewerTest, ATextTooLongForHalfTheWorkAreaScrollsTheRest) {
  NControl& window = MakeWindow({1000, 560});
  auto& viewer = *new NScrollerContainer(
      &window, NString("viewer"), NCaptionHandle::FromMarkup(std::make_unique<LineMarkup>(30000)),
      true);
  window.SetClientControl(&viewer);
  Layout(window);
  const NScrollBar& bar = *viewer.VerticalBar;
  const int32_t area = viewer.ClientRect.Bottom - viewer.ClientRect.Top + 1;
  // The viewer asks for D by E (960 by 540 inside its margins of 10), but
  // 30000 pixels of text in lines of 960 are 32 lines of 20: the bar scrolls
  // the 100 pixels left over.
  EXPECT_EQ(Size(viewer.MinSize), "980x540");
  EXPECT_EQ(area, 540);
  EXPECT_EQ(viewer.Content->MinSize.Height, 640);
  EXPECT_EQ(viewer.Content->Size.Height, 640);
  EXPECT_EQ(bar.Maximum, 640);
  EXPECT_EQ(bar.PageSize, 540);
  EXPECT_TRUE(bar.enabled);
}

TEST_F(TextViewerTest, TheViewerScrollsOneWrappingTextVertically) {
  NControl& window = MakeWindow();
  NCaptionHandle caption(NString("Report"), NCaptionHandle::kCentred);
  auto& viewer = *new NScrollerContainer(&window, NString("viewer"), caption, false);
  EXPECT_EQ(viewer.ScrollAxes, NScrollerContainer::kVerticalAxis);
  EXPECT_EQ(viewer.StyleElement, NScrollerContainer::kElementPanel);
  EXPECT_TRUE(viewer.WheelWithoutModifier);
  NStaticText& text = *viewer.Text;
  EXPECT_EQ(Text(text.Name), "static");
  EXPECT_EQ(text.Parent, static_cast<NControl*>(viewer.Content));
  EXPECT_TRUE(text.plastic);
  EXPECT_EQ(text.MinClientSize.Width, 200);
  EXPECT_EQ(text.GetDisplayCaption().GetAlignment() & NCaption::kSingleLine, 0);
  EXPECT_EQ(Text(text.GetDisplayCaption().GetText()), "Report");
  // The caller's caption is left as it was.
  EXPECT_EQ(caption.GetAlignment(), NCaptionHandle::kCentred);
}

TEST_F(TextViewerTest, TheStoredSizeIsInDesignPixels) {
  std::vector<std::string> styleLog;
  ScaledStyle scaled(styleLog);
  NControl& window = MakeWindow();
  window.WindowStyle = &scaled;
  NScrollerContainer& viewer = MakeViewer(300, window);
  // 103 by 60 measured pixels at a scale of 2.
  EXPECT_EQ(Size(viewer.MinClientSize), "52x30");
  window.WindowStyle = nullptr;
}

TEST_F(TextViewerTest, TheInformationWindowHoldsTheViewerAndItsButtons) {
  NControl& owner = MakeWindow();
  owner.HasNativeWindow = true;
  struct Case {
    bool okCancel;
    const char* title;
    const char* shown;
  };
  const Case cases[] = {{true, "Errors", "Errors"}, {false, "", "Information"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    NInformationButtons buttons;
    std::unique_ptr<NControl> window =
        BuildInformationWindow(owner, NString("Report"), Line(300), NString::FromAnsi(c.title),
                               c.okCancel, &buttons);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindow());
    EXPECT_EQ(Text(window->Name), "Report");
    EXPECT_EQ(Text(window->GetCaption()), c.shown);
    EXPECT_EQ(window->OwnerWindow, &owner);
    auto* viewer = dynamic_cast<NScrollerContainer*>(window->ClientControl);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(Text(viewer->Name), "viewer");
    EXPECT_EQ(viewer->StyleElement, 1);
    EXPECT_EQ(Size(viewer->MinClientSize), "103x60");
    ASSERT_NE(buttons.Ok, nullptr);
    EXPECT_EQ(buttons.Ok->ModalValue, 1);
    if (c.okCancel) {
      ASSERT_NE(buttons.Cancel, nullptr);
      EXPECT_EQ(buttons.Cancel->ModalValue, 2);
    } else {
      EXPECT_EQ(buttons.Cancel, nullptr);
    }
  }
}

} // namespace
