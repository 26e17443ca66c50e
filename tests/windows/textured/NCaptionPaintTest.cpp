// The caption text: where it stands in the text area, its colour and alpha,
// the clip and flags it changes only for its own duration, and the
// inversion a style image gives a control.

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CaptionFixture.h"
#include "core/threads/NEntryGuard.h"
#include "drawer/RecordingDrawer.h"
#include "gui/captions/NCaptionSource.h"
#include "windows/textured/NCaptionPaint.h"

namespace {

// Lives outside the fixture because the observer lambda captures nothing. SetUp empties it, so a
// test sees its own messages alone.
std::vector<std::string> gLogged;

// A window whose state query can fail.
class FailingWindow : public CaptionWindow {
public:
  using CaptionWindow::CaptionWindow;
  // Throws once a test sets fails, so the window can be attached and laid out first and the
  // failure falls into the paint.
  void GetState(uint8_t& bits) const override {
    if (fails) throw std::runtime_error("state");
    NControl::GetState(bits);
  }
  bool fails = false;
};

// One block of markup, 40 x 30 wide at any width; notes where it paints.
class BoxMarkup : public NCaptionMarkup {
public:
  // Holds a reference to the test's vector, which must outlive the markup. Clones get the same
  // vector, so a line written by a painted copy still reaches the test.
  explicit BoxMarkup(std::vector<std::string>& log) : mLog(log) {}
  std::unique_ptr<NCaptionMarkup> Clone() const override {
    return std::make_unique<BoxMarkup>(mLog);
  }
  bool CanWrap() const override { return false; }
  int32_t GetBlockCount() const override { return 1; }
  int32_t GetBlockWidth(int32_t, NDrawer&, int32_t) const override { return 40; }
  int32_t GetBlockHeight(int32_t, NDrawer&, int32_t) const override { return 30; }
  int32_t GetBlockHeightForWidth(int32_t, NDrawer&, int32_t, int32_t,
                                 int32_t& used) const override {
    used = 40;
    return 30;
  }
  void Paint(NDrawer&, const NRect& rect, int32_t font, uint32_t colour) const override {
    char line[96];
    std::snprintf(line, sizeof line, "markup (%d,%d,%d,%d) font %d %08x", rect.Left, rect.Top,
                  rect.Right, rect.Bottom, font, colour);
    mLog.push_back(line);
  }

private:
  std::vector<std::string>& mLog;
};

class MarkupSource : public NCaptionSource {
public:
  // Without borders of its own, so that its size is the markup's.
  explicit MarkupSource(std::vector<std::string>& log)
      : mHandle(NCaptionHandle::FromMarkup(std::make_unique<BoxMarkup>(log))) {
    NCaption& caption = mHandle.Edit();
    caption.SetBorder(0, 0);
  }
  NCaptionHandle GetCaptionHandle() const override { return mHandle; }

private:
  NCaptionHandle mHandle;
};

class CaptionPaintTest : public CaptionTest {
protected:
  void SetUp() override {
    CaptionTest::SetUp();
    gLogged.clear();
    // The observer found here is kept and put back in TearDown, so later tests do not log into
    // this file's list.
    mPrevious =
        SetSystemExceptionObserver([](const NString& text) { gLogged.push_back(Text(text)); });
    drawer.width = 300;
    drawer.height = 200;
    // The right and bottom edges belong to the rectangle: 0 to 299 and 0 to 199 cover the whole
    // 300 x 200 surface.
    drawer.clip = {0, 0, 299, 199};
  }
  void TearDown() override {
    SetSystemExceptionObserver(mPrevious);
    CaptionTest::TearDown();
  }

  // window's text area at (10, 4) in the panel, width wide and 16 high.
  void PlaceTextArea(NControl& window, int32_t width) {
    // Attaching comes first, as it creates the panel and lays it out; the position and size set
    // afterwards replace what the layout gave the text area.
    NCaptionPanel& panel = *Attach(window).Panel;
    panel.TextArea->Pos = {10, 4};
    panel.TextArea->Size = {width, 16};
  }
  // Measured with the style's own font, so the expected positions follow from the text's real
  // width and not from a fixed number that another font would break.
  int32_t TextWidth(NControl& window) {
    return style->GetFont(0, &window).GetTextSize(window.GetCaption()).Width;
  }
  // The drawing calls of the last paint, queries left out.
  std::vector<std::string> Drawn() {
    std::vector<std::string> drawn;
    // rfind with start 0 can match at the beginning alone, so this is a prefix test: calls
    // starting with "Get" are dropped, others kept. Clearing the list afterwards makes the next
    // call report the next paint.
    for (const std::string& call : drawer.calls)
      if (call.rfind("Get", 0) != 0) drawn.push_back(call);
    drawer.calls.clear();
    return drawn;
  }

  RecordingDrawer drawer;

private:
  NSystemExceptionObserver mPrevious = nullptr;
};

// The text area's left at x = 4 + 10 = 14 and its top at 2 + 4 = 6.
TEST_F(CaptionPaintTest, TheTextIsCentredOnlyWhenNarrowerThanItsArea) {
  CaptionWindow& window = MakeWindow();
  style->WindowFrame.Normal.CaptionTextColorBW = false;
  const int32_t text = TextWidth(window);
  // Keeps the narrowest case, text - 5, a positive width; an empty area would paint nothing.
  ASSERT_GT(text, 20);
  struct Case {
    int32_t width;
    int32_t left;
    int32_t right;
  };
  // The spare width is halved with the remainder dropped, and the half is taken off both sides.
  // For a text 50 wide in an area of 61 the left is 14 + 5 = 19 and the right 14 + 61 - 1 - 5 =
  // 69, so the odd pixel stays inside the rectangle. A text wider than its area starts at the
  // area's left and ends at its right edge.
  const Case cases[] = {
      {text + 11, 14 + 5, 14 + text + 11 - 1 - 5}, // 11 pixels to spare: 5 on each side
      {text + 1, 14, 14 + text},                   // one to spare: none on a side
      {text, 14, 14 + text - 1},
      {text - 5, 14, 14 + text - 5 - 1},
  };
  for (const Case& c : cases) {
    PlaceTextArea(window, c.width);
    PaintCaption(*style, &window, drawer);
    const std::vector<std::string> drawn = Drawn();
    // One paint is three calls: narrow the clip to the text area, draw the text, restore the
    // former clip. The count is asserted because the checks below index into the list.
    ASSERT_EQ(drawn.size(), 3u) << c.width;
    EXPECT_EQ(drawn[0], "SetClipRect (14,6," + std::to_string(14 + c.width - 1) + ",21)");
    EXPECT_EQ(drawn[1].rfind("Text (" + std::to_string(c.left) + ",6," + std::to_string(c.right) +
                                 ",21) Caption 24 ",
                             0),
              0u)
        << drawn[1];
    EXPECT_EQ(drawn[2], "SetClipRect (0,0,299,199)") << c.width;
  }

  // The same 11 spare pixels as in the first case, but with centring off the left stays at 14; the
  // offset of 3 moves the top from 6 to 9.
  style->WindowFrame.Normal.CenterText = false;
  style->WindowFrame.Normal.CaptionTextOffset = 3;
  PlaceTextArea(window, text + 11);
  PaintCaption(*style, &window, drawer);
  EXPECT_EQ(Drawn()[1].rfind("Text (14,9,", 0), 0u) << "lowered by the text offset, not centred";
}

// A markup caption taller than its area: the area grows to its 30 pixels
// around the middle, and the copy painted takes the caption font and colour.
TEST_F(CaptionPaintTest, AMarkupCaptionIsACopyInTheCaptionFontAndColour) {
  CaptionWindow& window = MakeWindow();
  std::vector<std::string> painted;
  auto source = std::make_unique<MarkupSource>(painted);
  // Taken before the source moves into the window, so the test can still look at the window's own
  // caption after the paint and see that its font index did not change.
  const NCaptionHandle shown = source->GetCaptionHandle();
  window.SetCaptionSource(std::move(source));
  style->WindowFrame.Normal.CaptionFont = 2;
  // With 51 pixels the area covers x 14 to 64 and y 6 to 21. Taking 5 off both sides gives 19 to
  // 59; adding 7 above and below gives -1 to 28, so the top may lie above the window.
  PlaceTextArea(window, 51);
  PaintCaption(*style, &window, drawer);
  // 11 pixels to spare: 5 on each side; 14 more in height: 7 above and below.
  EXPECT_EQ(painted, std::vector<std::string>{"markup (19,-1,59,28) font 2 ffffffff"});
  EXPECT_EQ(shown.Get()->FontIndex, -1) << "the window's own caption is left as it was";
  EXPECT_EQ(window.Font, 0);
}

TEST_F(CaptionPaintTest, NothingIsPaintedOutsideTheClipOrWithoutAPanel) {
  CaptionWindow& window = MakeWindow();
  // Painted before anything was attached: the paint has to cope with a missing panel and does not
  // make one.
  PaintCaption(*style, &window, drawer);
  EXPECT_TRUE(Drawn().empty()) << "no panel yet";
  PlaceTextArea(window, 100);
  // The text area covers rows 6 to 21 and the clip starts at row 100, so the two do not meet and
  // not even the clip is touched.
  drawer.clip = {0, 100, 299, 199};
  PaintCaption(*style, &window, drawer);
  EXPECT_TRUE(Drawn().empty());
  // The full clip returns first, so that the zero width is the one reason left for painting
  // nothing.
  drawer.clip = {0, 0, 299, 199};
  PlaceTextArea(window, 0);
  PaintCaption(*style, &window, drawer);
  EXPECT_TRUE(Drawn().empty()) << "an empty text area";
}

TEST_F(CaptionPaintTest, TheTextColourFollowsTheStripTheInversionAndTheState) {
  CaptionWindow& window = MakeWindow();
  window.HoverFeedback = true;
  // Half of 255 is 127.5, cut to 127, which is the 7F leading the disabled case's colour.
  style->SetDisabledAlpha(0.5f);
  NStyleCaption& strip = style->WindowFrame.Normal;
  NStyleImage& normal = strip.Images.Images[NStyleStateImages::kNormal];
  NStyleImage& disabled = strip.Images.Images[NStyleStateImages::kDisabled];
  uint32_t text = 0;
  // Asked of the style, so the last case compares with whatever text colour the style holds.
  style->GetColor(text, NStyle::kText, &window, 1);
  struct Case {
    const char* note;
    bool bw;
    int32_t inversion; // of the state image chosen
    bool enabled;
    uint32_t colour;
  };
  const Case cases[] = {
      {"white", true, 0, true, 0xFFFFFFFFu},
      {"black over an inverted caption", true, 1, true, 0xFF000000u},
      {"disabled: half the alpha", true, 0, false, 0x7FFFFFFFu},
      {"the style's text colour", false, 0, true, text},
  };
  for (const Case& c : cases) {
    strip.CaptionTextColorBW = c.bw;
    // Both images get the inversion because the window's state decides which one is used: the
    // disabled case reads the second, the enabled cases the first.
    normal.Inversion = c.inversion;
    disabled.Inversion = c.inversion;
    window.Enable(c.enabled);
    // The hover flag and the font index get values other than their defaults, so the checks after
    // the paint would notice if a temporary change were left behind. They are set again in each
    // round.
    window.Hovered = true;
    window.Font = 3;
    PlaceTextArea(window, 200);
    PaintCaption(*style, &window, drawer);
    const std::vector<std::string> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 3u) << c.note;
    char colour[16];
    std::snprintf(colour, sizeof colour, "%08x", c.colour);
    EXPECT_NE(drawn[1].find(colour), std::string::npos) << c.note << ": " << drawn[1];
    EXPECT_EQ(window.Inverted, c.inversion == 1) << c.note;
    EXPECT_TRUE(window.Hovered) << "the hover flag is back";
    EXPECT_EQ(window.Font, 3) << "the font index is back";
  }
}

TEST_F(CaptionPaintTest, AFailureIsLoggedAndTheFlagsAndClipComeBack) {
  // Built by hand because the failing class is needed here; putting it into the windows list gives
  // it the same owner as the fixture's other windows. The cast below holds since the last entry is
  // the one just added.
  windows.push_back(std::make_unique<FailingWindow>(root, NString("Window")));
  auto& window = static_cast<FailingWindow&>(*windows.back());
  window.StyleElement = NTexturedStyle::kWindow;
  window.CaptionType = 2;
  window.HelpFlags = 0;
  window.Hovered = true;
  PlaceTextArea(window, 100);
  // Set after the text area is placed, so attaching the panel is not what fails.
  window.fails = true;
  PaintCaption(*style, &window, drawer);
  EXPECT_EQ(gLogged, std::vector<std::string>{"SYSTEM EXCEPTION! PaintCaption"});
  // The clip was already narrowed when the state query threw, so no text call stands between the
  // two clip calls, yet the old clip is back. The right edge is 14 + 100 - 1 = 113.
  EXPECT_EQ(Drawn(),
            (std::vector<std::string>{"SetClipRect (14,6,113,21)", "SetClipRect (0,0,299,199)"}));
  EXPECT_TRUE(window.Hovered);
}

TEST_F(CaptionPaintTest, AnImageSetsTheInversionByItsMode) {
  CaptionWindow& parent = MakeWindow();
  NControl& child = *new NControl(&parent, NString("Child"));
  struct Case {
    const char* note;
    int32_t mode;
    uint32_t colour;
    bool physical;
    bool parentInverted;
    bool was;
    bool inverted;
  };
  // Limit 100: red 200 is bright by its largest channel (200), dark by the
  // weighted sum (19595 x 200 >> 16 = 59).
  const Case cases[] = {
      {"off", 0, 0, false, false, true, false},
      {"on", 1, 0, false, false, false, true},
      {"the parent's", 2, 0, false, true, false, true},
      {"the parent's, off", 2, 0, false, false, true, false},
      {"bright by the largest channel", 3, 0xFFC80000u, false, false, false, true},
      {"dark by the weighted sum", 3, 0xFFC80000u, true, false, true, false},
      {"at the limit", 3, 0xFF006400u, false, false, false, true},
      {"an unknown mode keeps it", 7, 0, false, false, true, true},
  };
  // The brightness limit for mode 3. A value equal to it counts as bright: green 0x64 is 100 and
  // gives an inverted control.
  style->SetMetric(27, 100);
  for (const Case& c : cases) {
    NStyleImage image;
    image.Inversion = c.mode;
    image.Color = c.colour;
    // This metric picks the measure: 0 compares the largest channel, 1 the weighted sum. The same
    // red therefore gives opposite results in two of the cases.
    style->SetMetric(28, c.physical ? 1 : 0);
    parent.Inverted = c.parentInverted;
    // In all rows but the last, the starting value is the opposite of the expected one, so a mode
    // that wrote nothing would fail. The last row expects the starting value to survive.
    child.Inverted = c.was;
    image.ApplyInversion(&child, *style);
    EXPECT_EQ(child.Inverted, c.inverted) << c.note;
  }
  NStyleImage inherit;
  inherit.Inversion = 2;
  // Starts inverted, so the result shows that mode 2 clears the flag on a top-level window instead
  // of leaving it alone.
  parent.Inverted = true;
  inherit.ApplyInversion(&parent, *style);
  EXPECT_FALSE(parent.Inverted) << "a window has no parent to copy";
}

} // namespace
