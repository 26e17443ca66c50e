// Captions measured and painted with the fixed-metric test font: every unit
// advances 8 pixels and a line is 14 high; the style's content borders are 2
// across and 1 down, its spacing 4 across and 3 down.

#include "gui/captions/NCaptionLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "tests/gui/CaptionDrawer.h"
#include "WaitUntil.h"
#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "io/xml/NXmlElement.h"

namespace {

NString AnsiText(const char* text) {
  return NString::FromAnsi(text);
}

// Installs the layout before any caption is measured or painted. With flags 8 the text may wrap;
// with 0x18, as many tests pass, it stays on one line.
NCaptionHandle TextCaption(const char* text, int32_t flags = 8) {
  NCaptionLayout::Install();
  return NCaptionHandle(AnsiText(text), flags);
}

struct Size {
  int32_t width, height;
  bool operator==(const Size&) const = default;
};
// Lets a failed comparison print the two sizes in readable form.
std::ostream& operator<<(std::ostream& out, const Size& s) {
  return out << s.width << "x" << s.height;
}

// GetSize returns its result through two references; one value makes it comparable in a single
// check.
Size SizeOf(const NCaptionHandle& handle, NDrawer& drawer) {
  Size size{};
  handle.Get()->GetSize(handle, drawer, size.width, size.height);
  return size;
}

using CaptionMeasures = CaptionTest;

TEST_F(CaptionMeasures, TextSizesAddTheBordersAndFoldNumberSigns) {
  CaptionDrawer drawer(mono);
  // The natural size is the text on one line plus the borders on both sides: five units give 5 * 8
  // + 4 = 44 across and 14 + 2 = 16 down. The narrow width is the least the caption can do with,
  // the widest word if it may wrap: 2 * 8 + 4 = 20.
  struct Case {
    const char* text;
    int32_t flags;
    Size natural;   // GetSize
    int32_t narrow; // GetWidth
  } cases[] = {
      {"ab cd", 8, {5 * kAdvance + 4, kLine + 2}, 2 * kAdvance + 4},     // widest word
      {"ab cd", 0x18, {5 * kAdvance + 4, kLine + 2}, 5 * kAdvance + 4},  // one line
      {"a # b", 0x18, {3 * kAdvance + 4, kLine + 2}, 3 * kAdvance + 4},  // " # " is a space
      {"a#b", 0x18, {3 * kAdvance + 4, kLine + 2}, 3 * kAdvance + 4},    // no spaces: kept
      {"x # # y", 0x18, {5 * kAdvance + 4, kLine + 2}, 5 * kAdvance + 4}, // "x # y" after one pass
      {"one\ntwo", 0x18, {3 * kAdvance + 4, 2 * kLine + 2}, 3 * kAdvance + 4}, // the first line
      {"", 8, {0, kLine + 2}, 4}, // empty: no width, so no borders across
  };
  for (const Case& c : cases) {
    const NCaptionHandle caption = TextCaption(c.text, c.flags);
    EXPECT_EQ(SizeOf(caption, drawer), c.natural) << c.text;
    EXPECT_EQ(caption.Get()->GetWidth(caption, drawer), c.narrow) << c.text;
  }
}

TEST_F(CaptionMeasures, WrappingTradesWidthForHeight) {
  CaptionDrawer drawer(mono);
  const NCaptionHandle caption = TextCaption("ab cd ef");
  int32_t used = 0;
  // "ab cd" does not fit 4 units across: three lines of two.
  EXPECT_EQ(caption.Get()->GetHeightForWidth(caption, drawer, 4 * kAdvance + 4, &used),
            3 * kLine + 2);
  // The width reported back is that of the widest line plus borders, 20, not the 36 offered.
  EXPECT_EQ(used, 2 * kAdvance + 4);
  EXPECT_EQ(caption.Get()->GetHeightForWidth(caption, drawer, 100, &used), kLine + 2);
  EXPECT_EQ(used, 8 * kAdvance + 4);
  // A height of one line leaves no room to wrap, so the answer is the width of the whole text, 68.
  EXPECT_EQ(caption.Get()->GetWidthForHeight(caption, drawer, kLine + 2), 8 * kAdvance + 4);
  EXPECT_EQ(caption.Get()->GetHeight(caption, drawer), kLine + 2);
  EXPECT_TRUE(caption.Get()->CanWrap());
  EXPECT_FALSE(TextCaption("ab", 0x18).Get()->CanWrap());
}

TEST_F(CaptionMeasures, AnImageBesideOrAboveTheTextKeepsTheLargerGap) {
  CaptionDrawer drawer(mono);
  NCaptionHandle caption = TextCaption("abc", 0x18);
  caption.Edit().SetIcon(7); // the drawer's 10 x 10 icon
  // Beside the text, the widths add up with the gap between them: 10 + 4 + 24 + 4 = 42. Above or
  // below it, the heights add up and the wider of the two parts sets the width. The gap is the
  // larger of the style's spacing in that direction and the caption's own.
  struct Case {
    int32_t position, spacing;
    Size natural;
  } cases[] = {
      {NCaption::kImageLeft, 2, {10 + 4 + 24 + 4, kLine + 2}},  // the style's 4 wins
      {NCaption::kImageLeft, 6, {10 + 6 + 24 + 4, kLine + 2}},  // the caption's 6 wins
      {NCaption::kImageRight, 0, {10 + 4 + 24 + 4, kLine + 2}},
      {NCaption::kImageAbove, 0, {24 + 4, 10 + 3 + kLine + 2}}, // vertical spacing 3
      {NCaption::kImageBelow, 5, {24 + 4, 10 + 5 + kLine + 2}},
  };
  for (const Case& c : cases) {
    caption.Edit().ImagePosition = c.position;
    caption.Edit().ImageSpacing = c.spacing;
    EXPECT_EQ(SizeOf(caption, drawer), c.natural) << c.position << " " << c.spacing;
  }
  // Above the text: the wrapped text, the gap and the image, the total Paint divides.
  caption.Edit().ImagePosition = NCaption::kImageAbove;
  // The loop leaves a spacing of 5 behind; at 0 the style's 3 applies again. The total is 14 + 3 +
  // 10 + 2 = 29, and the used width may be left out by passing null.
  caption.Edit().ImageSpacing = 0;
  EXPECT_EQ(caption.Get()->GetHeightForWidth(caption, drawer, 100, nullptr), kLine + 3 + 10 + 2);
}

TEST_F(CaptionMeasures, OwnBordersReplaceTheStylesAndNothingToShowIsTheBordersAlone) {
  CaptionDrawer drawer(mono);
  NCaptionHandle caption = TextCaption("ab", 0x18);
  NXmlElement element(AnsiText("caption"));
  // A border of 0 is still an own border: it replaces the style's 2 on each side, while the border
  // down, not given, stays the style's 1.
  element.SetAttribute("borderx", NVariant(int32_t{0}));
  caption.Edit().ReadAttributes(element);
  EXPECT_EQ(SizeOf(caption, drawer), (Size{2 * kAdvance, kLine + 2}));

  NCaptionHandle empty;
  // A default handle holds no caption and Get returns null. Edit gives it one, so the calls below
  // have something to work on.
  empty.Edit();
  // With nothing to show, GetSize leaves the borders across out, but GetWidth below still counts
  // them and returns 4.
  EXPECT_EQ(SizeOf(empty, drawer), (Size{0, 2}));
  EXPECT_EQ(empty.Get()->GetWidth(empty, drawer), 4);
  EXPECT_EQ(empty.Get()->GetHeight(empty, drawer), 2);
}

using CaptionPainting = CaptionTest;

TEST_F(CaptionPainting, LeftTopFillsTheRectangleLessTheBordersWithoutMeasuring) {
  CaptionDrawer drawer(mono);
  const NCaptionHandle caption = TextCaption("ab");
  // The rectangle includes its right and bottom edges, so it is 80 x 30. Taking 2 off at the sides
  // and 1 at top and bottom gives the (12,6,87,33) expected below.
  caption.Get()->Paint(caption, drawer, {10, 5, 89, 34});
  EXPECT_EQ(drawer.Calls("Text"), (std::vector<std::string>{"Text (12,6,87,33) ab 8 ff102030 m1"}));
  // Painting narrows the clip to the caption's rectangle and then puts the former one back, so
  // later drawing is not cut off.
  EXPECT_EQ(drawer.Calls("SetClipRect"),
            (std::vector<std::string>{"SetClipRect (10,5,89,34)", "SetClipRect (0,0,99,49)"}));
}

TEST_F(CaptionPainting, AlignmentPlacesTheMeasuredBoxAndMixesTheAlphas) {
  CaptionDrawer drawer(mono);
  NCaptionHandle caption = TextCaption("ab", 0x18);
  caption.Edit().TextAlpha = 128;
  // Centred: x starts at 10 + (80 - 20) / 2 = 40 and y at 5 + (30 - 16) / 2 = 12, and the borders
  // move the text to 42 and 13. The alpha of 0x80 is the caption's own 128.
  struct Case {
    int32_t alignment;
    const char* text;
  } cases[] = {
      // The box is 20 x 16 in the 80 x 30 rectangle, then loses its borders.
      {0, "Text (42,13,57,26) ab 24 80102030 m1"},  // centred both ways
      {10, "Text (72,20,87,33) ab 24 80102030 m1"}, // right, bottom
      {1, "Text (12,13,87,26) ab 24 80102030 m1"},  // left keeps the width
  };
  for (const Case& c : cases) {
    // The drawer keeps adding to its record, so without clearing it a row would also see the calls
    // of the rows before.
    drawer.calls.clear();
    caption.Get()->Paint(caption, drawer, {10, 5, 89, 34}, c.alignment, 255);
    EXPECT_EQ(drawer.Calls("Text"), std::vector<std::string>{c.text}) << c.alignment;
  }
  // The text alpha mixes in first, ((256 * 128 >> 8) + 1) * 255 >> 8, then the
  // painted control's: ((256 * 128 >> 8) + 1) * 128 >> 8.
  drawer.calls.clear();
  caption.Get()->Paint(caption, drawer, {10, 5, 89, 34}, 5, 128);
  EXPECT_EQ(drawer.Calls("Text"), std::vector<std::string>{"Text (12,6,87,33) ab 24 40102030 m1"});
}

TEST_F(CaptionPainting, TextAndIconSplitTheBoxAndNothingOutsideTheClip) {
  CaptionDrawer drawer(mono);
  NCaptionHandle caption = TextCaption("ab", 0x18);
  caption.Edit().SetIcon(3);
  caption.Get()->Paint(caption, drawer, {10, 5, 89, 34});
  // The icon takes 12 to 21 and the gap 4 more pixels, so the text starts at 12 + 10 + 4 = 26.
  EXPECT_EQ(drawer.Calls("Text"), std::vector<std::string>{"Text (26,6,87,33) ab 24 ff102030 m1"});
  ASSERT_EQ(drawer.Calls("AlphaMask").size(), 1u);
  // The icon is centred down in the 28 rows left inside the borders: 6 + (28 - 10) / 2 = 15. The
  // comparison stops after 25 characters, so the rest of the recorded call is not checked.
  EXPECT_EQ(drawer.Calls("AlphaMask")[0].substr(0, 25), "AlphaMask (12,15,21,24) 0");

  drawer.calls.clear();
  // The clip ends at 99, so Paint has nothing to show and must return before it touches the clip.
  caption.Get()->Paint(caption, drawer, {200, 5, 289, 34}); // right of the clip
  EXPECT_TRUE(drawer.Calls("Text").empty());
  EXPECT_TRUE(drawer.Calls("SetClipRect").empty());

  drawer.calls.clear();
  caption.Edit().ImagePosition = 9; // no such place: nothing, the clip given back
  caption.Get()->Paint(caption, drawer, {10, 5, 89, 34});
  EXPECT_TRUE(drawer.Calls("Text").empty());
  EXPECT_TRUE(drawer.Calls("AlphaMask").empty());
  EXPECT_EQ(drawer.clip, (NRect{0, 0, 99, 49}));
}

TEST_F(CaptionPainting, TheShadowFollowsTheFontsLineHeightAndTheAlphas) {
  NFont small;
  OpenTestFont(small, "DejaVuSansMono.ttf", -8);
  // The small font has to stay at or under this line height for its row below to mean anything;
  // the normal test font has 14.
  ASSERT_LE(small.face->lineHeight, 10);
  // The shadow comes first so that the text lies over it, one pixel further right and down. Its
  // alpha is the drawer's element alpha, 90 or 5a, and its colour the inverse of the text's: 10
  // becomes ef, 20 df and 30 cf. A text with alpha 0 draws neither.
  struct Case {
    NFont* font;
    uint8_t elementAlpha;
    uint32_t color;
    std::vector<std::string> texts;
  } cases[] = {
      {&mono, 90, 0xFF102030u,
       {"Text (3,2,96,47) ab 24 5aefdfcf m1", "Text (2,1,95,46) ab 24 ff102030 m1"}},
      {&mono, 0, 0xFF102030u, {"Text (2,1,95,46) ab 24 ff102030 m1"}},   // no shadow alpha
      {&small, 90, 0xFF102030u, {"Text (2,1,95,46) ab 24 ff102030 m1"}}, // too small a font
      {&mono, 90, 0x00102030u, {}},                                      // transparent text
  };
  for (const Case& c : cases) {
    CaptionDrawer drawer(*c.font);
    drawer.ElementAlpha = c.elementAlpha;
    NCaptionHandle caption = TextCaption("ab", 0x18);
    // An index of -1 makes the caption use its own Color, set on the next line, instead of one
    // from the style.
    caption.Edit().ColorIndex = -1;
    caption.Edit().Color = c.color;
    caption.Get()->Paint(caption, drawer, {0, 0, 97, 47});
    // The alpha is widened to int because a uint8_t would be printed as a character.
    EXPECT_EQ(drawer.Calls("Text"), c.texts) << int{c.elementAlpha} << " " << c.color;
  }
}

TEST(NCaptionHandle, CopiesShareUntilOneChanges) {
  NCaptionHandle first(AnsiText("old"), NCaptionHandle::kCentred);
  NCaptionHandle second = first;
  EXPECT_EQ(first.UseCount(), 2);
  // Changing a shared caption first gives this handle a copy of its own, so the other handle keeps
  // the old text and both counts drop to 1.
  second.SetText(AnsiText("new"));
  EXPECT_EQ(first.GetText(), AnsiText("old"));
  EXPECT_EQ(second.GetText(), AnsiText("new"));
  EXPECT_EQ(first.UseCount(), 1);
  EXPECT_EQ(second.UseCount(), 1);
  EXPECT_EQ(first.GetAlignment(), NCaptionHandle::kCentred); // the copy kept the text flags

  NCaptionHandle none;
  EXPECT_EQ(none.Get(), nullptr);
  NString text = AnsiText("x");
  // A handle without a caption empties the text passed in instead of leaving the former contents
  // there.
  none.GetText(text);
  EXPECT_TRUE(text.IsEmpty());
}

TEST(NCaptionHandle, CopiesMadeAndReleasedOnSeveralThreadsKeepTheCount) {
  const NCaptionHandle shared(AnsiText("shared"), 8);
  // Each thread copies 20000 times, and on until every thread did.
  std::atomic<int32_t> copied[4] = {0, 0, 0, 0};
  // Stays false until the slowest thread has reached its 20000 copies.
  const auto allCopied = [&] {
    for (const auto& count : copied)
      if (count.load() < 20000) return false;
    return true;
  };
  std::vector<std::thread> threads;
  for (int32_t t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Each round raises the shared count by two and lowers it again when the handles leave the
      // scope, so both directions run against the other threads.
      const auto copy = [&] {
        NCaptionHandle first = shared;
        NCaptionHandle second = first;
        (void)second;
        ++copied[t];
      };
      while (copied[t].load() < 20000)
        copy();
      // A thread that is done early goes on copying until the others are too, so that the last
      // ones still meet competition on the count.
      WaitUntil([&] {
        copy();
        return allCopied();
      });
    });
  // The count is exact only after the joins, when the handles made in the threads are gone and the
  // one here remains.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(shared.UseCount(), 1);
  EXPECT_EQ(shared.GetText(), AnsiText("shared"));
}

TEST(NCaptionHandle, ATextCallbackKeepsSupplyingTheShownText) {
  NCaptionHandle handle(AnsiText("stored"), 8);
  // The callback supplies the text for the GetText that fills an argument, while the GetText that
  // returns a text gives the stored one. SetText replaces the stored text and leaves the callback
  // in place.
  handle.Edit().GetTextFrom = [](NString& out, const NCaptionHandle&) {
    out = AnsiText("live # now");
  };
  handle.SetText(AnsiText("changed"));
  NString shown;
  handle.GetText(shown);
  EXPECT_EQ(shown, AnsiText("live # now")); // as given, not folded
  EXPECT_EQ(handle.GetText(), AnsiText("changed"));
  // The prepared text is the callback's after folding, with " # " turned into a single space.
  EXPECT_EQ(handle.Get()->GetPreparedText(handle), AnsiText("live now"));
}

TEST(NCaption, CopiesShareTheImageTheyKeepAlive) {
  auto bitmap = std::make_shared<NBitmap>(4, 4);
  std::weak_ptr<NBitmap> watch = bitmap;
  NCaptionHandle source(AnsiText("a"), 8);
  // SetBitmap gets a plain pointer; what keeps the bitmap alive is OwnedImage. The pointer has to
  // be taken before the move below, which leaves the local one empty.
  source.Edit().SetBitmap(bitmap.get());
  source.Edit().OwnedImage = std::move(bitmap);
  NCaptionHandle copy = source;
  copy.SetText(AnsiText("b")); // detached: a copy of the caption
  // Makes sure there are really two captions. If both handles still shared one, the checks below
  // would say nothing about the copied ownership.
  ASSERT_NE(copy.Get(), source.Get());
  EXPECT_EQ(copy.Get()->Image, source.Get()->Image);
  source = NCaptionHandle();
  EXPECT_FALSE(watch.expired()); // the copy still shows it
  // Drops the last caption holding the bitmap, so it must be gone now; an extra owner somewhere
  // would show here as a leak.
  copy = NCaptionHandle();
  EXPECT_TRUE(watch.expired());
}

TEST(NCaption, ClearKeepsColourAlignmentAndBorders) {
  NCaption caption;
  caption.SetText(AnsiText("a"));
  caption.SetIcon(2);
  caption.SetBorder(3, 4);
  caption.Color = 0x12345678u;
  caption.Alignment = 10;
  caption.FontIndex = 3;
  caption.Clear();
  // The flags for the text and the icon are gone and the two border flags remain. The font index
  // also goes back to -1, the value for no font chosen.
  EXPECT_EQ(caption.Flags, NCaption::OwnBorderX | NCaption::OwnBorderY);
  EXPECT_EQ(caption.Color, 0x12345678u);
  EXPECT_EQ(caption.Alignment, 10);
  EXPECT_EQ(caption.BorderX, 3);
  EXPECT_EQ(caption.FontIndex, -1);
  EXPECT_TRUE(caption.Text.IsEmpty());
}

TEST(NCaption, ReadsTheDescriptionKeys) {
  NCaptionLayout::Install();
  // An icon wins over a bitmap when both are given, and an unknown icon name gives index 0. Names
  // ignore letter case, as "EYE" shows. A missing font stays -1 but an unknown one becomes 0; a
  // missing alignment stays 5, left and top, but an empty one becomes 0, centred. A negative
  // border still sets its flag.
  struct Case {
    std::vector<std::pair<const char*, const char*>> keys;
    uint16_t flags;
    int32_t kind, index, font, alignment;
  } cases[] = {
      {{{"text", "Hi"}, {"bitmap", "Question"}},
       NCaption::HasText | NCaption::HasImage,
       NCaption::kImageStdBitmap,
       3,
       -1,
       5},
      {{{"icon", "anything"}, {"bitmap", "no"}},
       NCaption::HasImage,
       NCaption::kImageIcon,
       0,
       -1,
       5},
      {{{"icon", "EYE"}}, NCaption::HasImage, NCaption::kImageIcon, 17, -1, 5},
      {{{"font", "Large2"}, {"alignment", "right,bottom"}}, 0, 0, 0, 5, 10},
      {{{"font", "huge"}, {"alignment", ""}}, 0, 0, 0, 0, 0},
      {{{"borderx", "3"}, {"bordery", "-2"}},
       NCaption::OwnBorderX | NCaption::OwnBorderY,
       0,
       0,
       -1,
       5},
  };
  for (const Case& c : cases) {
    NXmlElement element(AnsiText("caption"));
    for (const auto& [key, value] : c.keys)
      element.SetAttribute(NXmlKey(AnsiText(key)), NVariant(AnsiText(value)));
    NCaption caption;
    caption.ReadAttributes(element);
    // The first key names the row in a failure message; two rows start with "icon", so the
    // expected numbers have to tell them apart.
    EXPECT_EQ(caption.Flags, c.flags) << c.keys[0].first;
    EXPECT_EQ(caption.ImageKind, c.kind) << c.keys[0].first;
    EXPECT_EQ(caption.ImageIndex, c.index) << c.keys[0].first;
    EXPECT_EQ(caption.FontIndex, c.font) << c.keys[0].first;
    EXPECT_EQ(caption.Alignment, c.alignment) << c.keys[0].first;
  }
}

TEST(NCaption, MarkupRaisesUntilItsSubsystemIsInstalled) {
  NCaptionLayout::Install();
  NXmlElement element(AnsiText("caption"));
  element.SetAttribute("stml", NVariant(AnsiText("<b>x</b>")));
  element.SetAttribute("icon", NVariant(AnsiText("left")));
  NCaption caption;
  // Installing the layout does not cover markup: both the description key and the direct call
  // below raise.
  EXPECT_THROW(caption.ReadAttributes(element), NException);
  EXPECT_EQ(caption.Flags, 0); // the icon is not read after "stml"
  EXPECT_THROW(caption.SetMarkup(AnsiText("x")), NException);
}

} // namespace

namespace {

// Markup of one block 100 pixels long that breaks anywhere past 20 pixels,
// in lines 10 high.
class FakeMarkup : public NCaptionMarkup {
public:
  // The markup has no state, so a new object is as good as a copy.
  std::unique_ptr<NCaptionMarkup> Clone() const override { return std::make_unique<FakeMarkup>(); }
  bool CanWrap() const override { return true; }
  int32_t GetBlockCount() const override { return 1; }
  int32_t GetBlockWidth(int32_t, NDrawer&, int32_t) const override { return 20; }
  int32_t GetBlockHeight(int32_t, NDrawer&, int32_t) const override { return 10; }
  int32_t GetBlockHeightForWidth(int32_t, NDrawer&, int32_t, int32_t width,
                                 int32_t& used) const override {
    // Holding the width between 20 and 100 also keeps the divisor below above zero, however small
    // the width offered.
    const int32_t w = std::clamp(width, 20, 100);
    used = w;
    // Rounds the number of lines up: at 25 wide, 124 / 25 gives 4 lines and a height of 40, at 24
    // it takes 123 / 24 = 5 lines and 50.
    return 10 * ((100 + w - 1) / w);
  }
  void Paint(NDrawer& drawer, const NRect& rect, int32_t fontIndex, uint32_t color) const override {
    // The cast is unchecked, so this markup may be painted only with a drawer that really is a
    // RecordingDrawer.
    static_cast<RecordingDrawer&>(drawer).Note("Markup", rect, fontIndex, NColor(color));
  }
};

TEST_F(CaptionMeasures, MarkupIsNarrowedToTheWidthThatFitsAHeight) {
  CaptionDrawer drawer(mono);
  const NCaptionHandle caption = NCaptionHandle::FromMarkup(std::make_unique<FakeMarkup>());
  EXPECT_TRUE(caption.IsMarkup());
  // The 100 can come only from the used width of GetBlockHeightForWidth, since GetBlockWidth
  // answers 20, the narrowest.
  EXPECT_EQ(SizeOf(caption, drawer), (Size{100 + 4, 10 + 2}));
  EXPECT_EQ(caption.Get()->GetWidth(caption, drawer), 20 + 4);
  // Four lines of 10 fit 40: the narrowest width for them is 25.
  EXPECT_EQ(caption.Get()->GetWidthForHeight(caption, drawer, 40 + 2), 25 + 4);
  int32_t used = 0;
  // Without the borders 50 is left, enough for two lines of 10; the borders are added again to
  // both results.
  EXPECT_EQ(caption.Get()->GetHeightForWidth(caption, drawer, 50 + 4, &used), 20 + 2);
  EXPECT_EQ(used, 50 + 4);
  // A copy holds a markup of its own.
  NCaptionHandle copy = caption;
  // Edit separates the copy from the shared caption, and the markup is cloned with it, because a
  // unique_ptr cannot be shared.
  copy.Edit();
  EXPECT_NE(copy.Get()->Markup.get(), caption.Get()->Markup.get());

  caption.Get()->Paint(caption, drawer, {0, 0, 59, 29});
  // The markup gets the rectangle without the borders, along with font index -1 and colour 0, as
  // this caption had neither set.
  EXPECT_EQ(drawer.Calls("Markup"), std::vector<std::string>{"Markup (2,1,57,28) -1 0"});
}

} // namespace
