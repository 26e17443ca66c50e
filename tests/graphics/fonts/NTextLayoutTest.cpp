/*
 * Checks how text is broken into lines, aligned and measured, with expected positions worked out
 * from the font's own widths and line height instead of fixed pixel numbers. The fixture wraps a
 * text in a source, lays it out in a rectangle and drains the layout into a list of placed items.
 * Source and layout stay behind as members, so a test can ask for line count, height and widest
 * line afterwards; these answers belong to the latest Items call. Rectangles include their right
 * and bottom edges, so a width w from x reaches x + w - 1.
 */
#include "graphics/fonts/NTextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FontEnvironment.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NFontFace.h"

namespace {

struct Placed {
  // Item edges in the coordinates of the rectangle passed in. The right edge is the last pixel
  // covered: an item of width 8 at x 0 has right 7.
  int32_t x;
  int32_t y;
  int32_t right;
};

class TextLayout : public testing::Test {
protected:
  void SetUp() override { SetFont(font, "DejaVu Sans Book", 14); }

  int32_t Width(const char* text) const { return font.GetTextWidth(NString::FromAnsi(text)); }
  int32_t LineHeight() const { return font.face->lineHeight; }

  // Every item of the text laid out in the rectangle.
  std::vector<Placed> Items(const char* text, const NRect& rectangle, uint8_t flags,
                            NTextLayout** keep = nullptr) {
    source = std::make_unique<NStringTextSource>(NString::FromAnsi(text), &font);
    layout = std::make_unique<NTextLayout>(rectangle, *source, flags);
    if (keep != nullptr) *keep = layout.get();
    std::vector<Placed> items;
    NTextItem item;
    while (layout->NextItem(item))
      items.push_back({item.rectangle.Left, item.rectangle.Top, item.rectangle.Right});
    return items;
  }

  // Declared before the source, which points to it. Members are destroyed in reverse order, so the
  // font outlives both source and layout.
  NFont font;
  std::unique_ptr<NStringTextSource> source;
  std::unique_ptr<NTextLayout> layout;
};

TEST_F(TextLayout, AnEmptyTextHasNoLine) {
  EXPECT_TRUE(Items("", {0, 0, 99, 99}, 0).empty());
  EXPECT_EQ(layout->GetLineCount(), 0);
  EXPECT_EQ(layout->GetTotalHeight(), 0);
  EXPECT_EQ(layout->GetWidestLine(), 0);
}

TEST_F(TextLayout, LinesBreakAfterBlanksWhichAreConsumedButNotHandedOut) {
  // The rectangle is exactly as wide as "ab c", so "d" does not fit and the line breaks after the
  // blank. Of five characters four are handed out.
  const std::vector<Placed> items = Items("ab cd", {5, 7, 5 + Width("ab c") - 1, 999}, 0);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(layout->GetLineCount(), 2);
  EXPECT_EQ(layout->GetWidestLine(), std::max(Width("ab"), Width("cd")));
  EXPECT_EQ(items[0].x, 5);
  EXPECT_EQ(items[1].x, 5 + Width("a"));
  EXPECT_EQ(items[0].y, 7);
  EXPECT_EQ(items[2].x, 5);
  EXPECT_EQ(items[2].y, 7 + LineHeight());
  EXPECT_EQ(layout->GetTotalHeight(), 2 * LineHeight());
}

TEST_F(TextLayout, AnEmptyLineBetweenNewlinesMovesTheNextOneDown) {
  font.verticalSpace = 3;
  const std::vector<Placed> items = Items("ab\n\ncd", {0, 0, 999, 999}, 0);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(layout->GetLineCount(), 3);
  // The extra space lies between lines, not after the last. Three lines make two advances, and the
  // total height adds one plain line height.
  const int32_t advance = LineHeight() + 3;
  EXPECT_EQ(items[2].y, 2 * advance);
  EXPECT_EQ(layout->GetTotalHeight(), 2 * advance + LineHeight());
}

TEST_F(TextLayout, AlignsLinesAndTheBlock) {
  const int32_t w = Width("ab");
  // Centring puts the odd pixel on the left.
  EXPECT_EQ(Items("ab", {10, 0, 10 + w + 3 - 1, 99}, TextAlignHCenter)[0].x, 12);
  // The box is 3 pixels wider than the text, so right alignment moves the start from 10 to 13.
  EXPECT_EQ(Items("ab", {10, 0, 10 + w + 3 - 1, 99}, TextAlignRight)[0].x, 13);
  EXPECT_EQ(Items("ab", {0, 0, 99, 99}, TextAlignBottom)[0].y, 100 - LineHeight());
  // With both flags set, vertical centring wins over bottom alignment. The rectangle is 100 pixels
  // high, rows 0 to 99.
  EXPECT_EQ(Items("ab", {0, 0, 99, 99}, TextAlignVCenter | TextAlignBottom)[0].y,
            (100 - LineHeight()) / 2);
  // A block taller than the rectangle starts at its top.
  EXPECT_EQ(Items("ab\ncd\nef", {0, 20, 99, 20 + LineHeight()}, TextAlignVCenter)[0].y, 20);
}

TEST_F(TextLayout, JustifiedLinesFillTheWidthButTheLastOneIsLeftAligned) {
  // The 9 spare pixels are too few for another word, so "dd" wraps. The first line has 8 units and
  // the last 5, which makes the 13 items.
  const int32_t width = Width("aa bb cc") + 9;
  NTextLayout* kept = nullptr;
  const std::vector<Placed> items = Items("aa bb cc dd ee", {0, 0, width - 1, 999}, 3, &kept);
  ASSERT_EQ(kept->GetLineCount(), 2);
  ASSERT_EQ(items.size(), 13u); // the blank that breaks is not handed out
  EXPECT_EQ(items[0].x, 0);
  // The first line's units spread over the whole width: its last one ends
  // within a share of the right edge, beyond where it would stand.
  EXPECT_GT(items[7].right, Width("aa bb cc") - 1);
  EXPECT_LE(items[7].right, width - 1);
  EXPECT_EQ(items[8].x, 0);
  // On the last line the units stand at their natural widths, so the second "d" follows the first
  // directly.
  EXPECT_EQ(items[9].x, Width("d"));
  EXPECT_EQ(items[12].right, Width("dd ee") - 1);
}

TEST_F(TextLayout, ASingleLineEndsAtTheNewlineAndDropsATrailingBlank) {
  // The rectangle is only 4 by 4 pixels, but a single line is neither wrapped nor cut by it. Only
  // the newline ends it.
  EXPECT_EQ(Items("ab\ncd", {0, 0, 3, 3}, TextSingleLine).size(), 2u);
  EXPECT_EQ(layout->GetLineCount(), 1);
  EXPECT_EQ(layout->GetWidestLine(), Width("ab"));
  EXPECT_EQ(Items("ab ", {0, 0, 3, 3}, TextSingleLine).size(), 2u);
  // The trailing blank yields no item but still counts towards the width, unlike the blank at
  // which a wrapped line breaks.
  EXPECT_EQ(layout->GetWidestLine(), Width("ab "));
}

TEST_F(TextLayout, LinesStartingBelowTheRectangleAreNotHandedOut) {
  const int32_t oneWord = Width("ab") + 1;
  // The second line starts at y equal to the line height, one row below this rectangle. Making it
  // one row taller lets that line's items through, though most of the line hangs out. The line
  // count covers hidden lines as well.
  EXPECT_EQ(Items("ab cd ef", {0, 0, oneWord - 1, LineHeight() - 1}, 0).size(), 2u);
  EXPECT_EQ(layout->GetLineCount(), 3);
  EXPECT_EQ(Items("ab cd ef", {0, 0, oneWord - 1, LineHeight()}, 0).size(), 4u);
}

TEST_F(TextLayout, AUnitWiderThanTheRectangleTakesALineAndTheRestFollows) {
  const std::vector<Placed> items = Items("Wab", {0, 0, Width("a") - 1, 999}, 0);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(layout->GetLineCount(), 3);
  EXPECT_EQ(items[1].y, LineHeight());
  EXPECT_EQ(items[2].y, 2 * LineHeight());
  EXPECT_EQ(layout->GetWidestLine(), Width("W"));
  // The text size is measured without a rectangle, so the wrapping above does not affect it.
  EXPECT_EQ(font.GetTextSize("Wab").Width, Width("Wab"));
  // A zero-width rectangle still shows every unit, one a line.
  EXPECT_EQ(Items("abc", {0, 0, -1, 999}, 0).size(), 3u);
}

TEST_F(TextLayout, SizeQueries) {
  NStringTextSource text("aa bbbb c", &font);
  EXPECT_EQ(NTextSource::GetWidestWord(text), Width("bbbb"));
  // When wrapping is allowed the needed width is that of the widest word; on a single line it is
  // the whole text.
  EXPECT_EQ(NTextSource::GetWidth(text, 0), Width("bbbb"));
  EXPECT_EQ(NTextSource::GetWidth(text, TextSingleLine), Width("aa bbbb c"));
  int32_t widest = 0;
  EXPECT_EQ(NTextSource::GetWrappedHeight(text, Width("aa bbbb"), &widest, 0), 2 * LineHeight());
  EXPECT_EQ(widest, Width("aa bbbb"));

  // The exact width depends on the font, so it is pinned from both sides: at this width two lines
  // suffice, and one pixel less needs more. That makes it the smallest width that fits.
  const int32_t twoLines = NTextSource::GetWidthForHeight(text, 2 * LineHeight(), 0);
  EXPECT_GE(twoLines, Width("bbbb"));
  EXPECT_LE(twoLines, Width("aa bbbb c"));
  EXPECT_LE(NTextSource::GetWrappedHeight(text, twoLines, nullptr, 0), 2 * LineHeight());
  EXPECT_GT(NTextSource::GetWrappedHeight(text, twoLines - 1, nullptr, 0), 2 * LineHeight());
  // Even the natural width needs one line: no smaller height helps.
  EXPECT_EQ(NTextSource::GetWidthForHeight(text, 1, 0), Width("aa bbbb c"));
  EXPECT_EQ(NTextSource::GetWidthForHeight(text, 1, TextSingleLine), Width("aa bbbb c"));
}

} // namespace
