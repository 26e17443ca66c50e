/*
 * Checks text measuring, line breaking, drawing into masks and the ways a font gets its face. Most
 * expectations compare one result with another measured by the same font, so they do not depend on
 * exact glyph sizes. The fixture gives each test a fresh regular font at height 14, taken from the
 * fake home's font list. One test changes that shared list and has to put it back.
 */
#include "graphics/fonts/NFont.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FontEnvironment.h"
#include "TestText.h"
#include "core/containers/NException.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/fonts/NFontFace.h"
#include "graphics/fonts/NTextLayout.h"
#include "io/streams/NFileStream.h"
#include "io/streams/NMemoryStream.h"

namespace {

class Font : public testing::Test {
protected:
  void SetUp() override { SetFont(font, "DejaVu Sans Book", 14); }

  int32_t Width(const char* text) const { return font.GetTextWidth(NString::FromAnsi(text)); }
  // Returns how many units belong on the first line and puts that line's width in the last
  // argument.
  int32_t Wrap(const char* text, int32_t maxWidth, int32_t& width) const {
    return font.GetWrapLength(NString::FromAnsi(text), maxWidth, width);
  }

  NFont font;
};

TEST_F(Font, MeasuresEachUnitWithItsSpacingTruncatedOnItsOwn) {
  const NGlyph& i = font.face->GetGlyph('i');
  for (int32_t spacing : {0, 32, 63, -40}) {
    font.spacing = spacing;
    // Division by 64 happens per unit, not once for the sum. With an advance of 250 each unit
    // gives 3 pixels and four give 12, while dividing the sum of 1000 would give 15.
    EXPECT_EQ(Width("iiii"), 4 * ((i.advanceX + spacing) / 64)) << spacing;
  }
  font.spacing = 0;
  // A control unit without a glyph adds only the spacing.
  EXPECT_EQ(Width("a\x01"), Width("a"));
}

TEST_F(Font, UpperCaseMeasuresLettersAsCapitalsOnly) {
  const int32_t lower = Width("abc");
  font.upperCase = true;
  EXPECT_EQ(Width("abc"), Width("ABC"));
  EXPECT_NE(Width("abc"), lower);
  const NString accented = NString::FromUnits(u"\u00e4bc", 3);
  // Only the plain letters are raised: the accented one keeps its lower-case advance and b and c
  // measure as capitals.
  EXPECT_EQ(font.GetTextWidth(accented), font.GetUnitAdvance(0xE4) + Width("BC"));
  // Were these two advances equal, the check above could not tell whether the letter had been
  // raised.
  EXPECT_NE(font.GetUnitAdvance(0xE4), font.GetUnitAdvance(0xC4));
}

TEST_F(Font, WrapAndFitStopAtBreaksNewlinesAndTheWidth) {
  int32_t width = 0;
  // The space at the break is counted in the length, 5 + 1 = 6, but not in the width, which ends
  // after the word.
  EXPECT_EQ(Wrap("hello world", Width("hello w"), width), 6);
  EXPECT_EQ(width, Width("hello"));
  EXPECT_EQ(Wrap("hello world", 10000, width), 11);
  EXPECT_EQ(width, Width("hello world"));
  // A first word wider than the line and without a break: what fits.
  EXPECT_EQ(Wrap("helloworld", Width("hel"), width), 3);
  EXPECT_EQ(width, Width("hel"));
  // Wrapping consumes the newline and returns 3; fitting, further down, stops in front of it and
  // returns 2. A caller that steps through text by these lengths has to treat them differently.
  EXPECT_EQ(Wrap("ab\ncd", 10000, width), 3);
  EXPECT_EQ(width, Width("ab"));
  EXPECT_EQ(font.GetFitLength("ab\ncd", 10000, width), 2);
  EXPECT_EQ(width, Width("ab"));
  // Fitting ignores word breaks, so it keeps the w that wrapping moved to the next line.
  EXPECT_EQ(font.GetFitLength("hello world", Width("hello w"), width), 7);
  EXPECT_EQ(width, Width("hello w"));
  EXPECT_EQ(font.GetFitLength("a\tb", 10000, width), 3);
  EXPECT_EQ(width, Width("a\tb"));
}

TEST_F(Font, TextSizeIsTheWidestLineAndAllLines) {
  const NSize one = font.GetTextSize("hello world");
  EXPECT_EQ(one.Width, Width("hello world"));
  EXPECT_EQ(one.Height, font.face->lineHeight);
  const NSize two = font.GetTextSize("ab\ncdef");
  EXPECT_EQ(two.Width, Width("cdef"));
  EXPECT_EQ(two.Height, 2 * font.face->lineHeight);
  // Empty text has no height either, not the height of one line.
  EXPECT_EQ(font.GetTextSize(""), (NSize{0, 0}));
}

TEST_F(Font, RotatedTextTurnsTheMaskAQuarterEachWay) {
  const NString text("Tg");
  const NSize size = font.GetTextSize(text);
  // Upright text drawn the normal way serves as the reference for both rotations.
  NAlphaMask straight;
  straight.Create(size.Width, size.Height);
  straight.Fill(0);
  NFont::DrawTextToMask(straight, {0, 0, size.Width - 1, size.Height - 1}, text, &font, 0x19, 255);
  NAlphaMask left, right;
  font.RenderTextToAlphaMask(text, left, true);
  font.RenderTextToAlphaMask(text, right, false);
  ASSERT_EQ(left.Width, size.Height);
  ASSERT_EQ(left.Height, size.Width);
  ASSERT_EQ(right.Width, size.Height);
  ASSERT_EQ(right.Height, size.Width);
  EXPECT_EQ(left.Clip, (NRect{0, 0, size.Height - 1, size.Width - 1}));
  int64_t covered = 0;
  for (int32_t sy = 0; sy < size.Height; ++sy)
    for (int32_t sx = 0; sx < size.Width; ++sx) {
      const uint8_t value = straight.Row(sy)[sx];
      covered += value;
      // Turning left sends column sx to row Width - 1 - sx; turning right sends it to row sx and
      // mirrors the lines. For a text of 20 by 16, the top left pixel lands in row 19, column 0 on
      // the left and in row 0, column 15 on the right.
      ASSERT_EQ(left.Row(size.Width - 1 - sx)[sy], value) << sx << "," << sy;
      ASSERT_EQ(right.Row(sx)[size.Height - 1 - sy], value) << sx << "," << sy;
    }
  // Without this, three blank masks would agree and pass.
  EXPECT_GT(covered, 0);
  // Counter-clockwise, the 'T' (the first character) takes the bottom rows.
  int64_t bottom = 0, top = 0;
  for (int32_t y = 0; y < size.Width; ++y)
    for (int32_t x = 0; x < size.Height; ++x)
      (y >= size.Width / 2 ? bottom : top) += left.Row(y)[x];
  EXPECT_GT(bottom, 0);
  EXPECT_GT(top, 0);

  NAlphaMask empty;
  // Starts with a size of its own, to show that empty text resets the mask instead of leaving it
  // untouched.
  empty.Create(3, 3);
  font.RenderTextToAlphaMask(NString(), empty, true);
  EXPECT_EQ(empty.Width, 0);
  EXPECT_EQ(empty.Height, 0);
}

TEST(AlphaMaskAdd, AddsScaledCoverageClippedToTheMaskAndTheSource) {
  NAlphaMask source;
  source.Create(2, 2);
  source.Fill(200);
  // One pixel differs from the rest, so the results show which source pixel landed where.
  source.Row(0)[0] = 255;
  struct Case {
    NRect clip;
    NRect rectangle;
    uint8_t value;
    const char* expected; // the 4 x 3 target rows, from a fill of 100
  };
  // Coverage is scaled by the value and the sum stops at 255: 255 at 127 adds 127, and 200 at 63
  // adds 50. In the third case the rectangle starts at -1, so target pixel 0,0 receives source
  // pixel 1,1, and 100 + 200 ends at 255. A rectangle larger than the source gets nothing beyond
  // the source's edge.
  const Case cases[] = {
      {{0, 0, 3, 2}, {1, 1, 2, 2}, 255, "100 100 100 100|100 255 255 100|100 255 255 100"},
      {{0, 0, 3, 2}, {0, 0, 0, 0}, 127, "227 100 100 100|100 100 100 100|100 100 100 100"},
      {{0, 0, 3, 2}, {-1, -1, 0, 0}, 255, "255 100 100 100|100 100 100 100|100 100 100 100"},
      {{0, 0, 3, 2}, {3, 2, 9, 9}, 1, "100 100 100 100|100 100 100 100|100 100 100 101"},
      {{2, 0, 3, 2}, {1, 0, 4, 1}, 63, "100 100 150 100|100 100 150 100|100 100 100 100"},
      {{0, 0, 3, 2}, {2, 2, 1, 1}, 255, "100 100 100 100|100 100 100 100|100 100 100 100"},
  };
  for (const Case& c : cases) {
    NAlphaMask target;
    target.Create(4, 3);
    target.Fill(100);
    target.Clip = c.clip;
    target.AddMask(c.rectangle, source, c.value);
    std::string rows;
    for (int32_t y = 0; y < 3; ++y) {
      if (y > 0) rows += "|";
      for (int32_t x = 0; x < 4; ++x)
        rows += (x > 0 ? " " : "") + std::to_string(target.Row(y)[x]);
    }
    EXPECT_EQ(rows, c.expected) << c.rectangle.Left << "," << c.rectangle.Top;
  }
}

TEST_F(Font, AFontFromAStreamHasAPrivateFaceAndBrokenDataLeavesAnEmptyOne) {
  NFileStream file(ToText(FontEnvironment::SourceFont("DejaVuSans.ttf")), NFileStream::kRead);
  NFont streamed;
  streamed.SetFromStream(file, false, false, 14, 0);
  ASSERT_NE(streamed.face, nullptr);
  // A face read from a stream belongs to this font alone, even though a face of the same file and
  // size is already in use by the fixture.
  EXPECT_FALSE(streamed.face->IsShared());
  EXPECT_EQ(streamed.GetTextWidth("hello"), Width("hello"));
  EXPECT_TRUE(streamed.description.faceName.IsEmpty());

  NMemoryStream junk;
  junk.Write(std::string(4096, 'x').data(), 4096);
  // Writing left the position at the end, so reading has to start from the beginning again.
  junk.Seek(0, 0);
  EXPECT_THROW(streamed.SetFromStream(junk, false, false, 14, 0), NException);
  // The failed load has replaced the earlier face with an empty one: measuring still works and
  // gives 0.
  ASSERT_NE(streamed.face, nullptr);
  EXPECT_EQ(streamed.GetTextWidth("hello"), 0);
  NAlphaMask mask;
  mask.Create(20, 20);
  mask.Fill(0);
  // Neither an empty face nor a font without any face may touch the mask.
  NFont::DrawTextToMask(mask, {0, 0, 19, 19}, "hello", &streamed, 0, 255);
  NFont unset;
  NFont::DrawTextToMask(mask, {0, 0, 19, 19}, "hello", &unset, 0, 255);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x)
      ASSERT_EQ(mask.Row(y)[x], 0);
}

TEST_F(Font, SettingAnUnchangedDescriptionKeepsTheFaceWithoutALookUp) {
  NFontFace* face = font.face;
  // With the file gone and the list scanned again, any new look-up of this face would throw, which
  // makes a skipped look-up visible.
  std::filesystem::remove(FontEnvironment::FontsFolder() + "/DejaVuSans.ttf");
  NFont::ReScanSystemFonts();
  NFontDescription same = font.description;
  // Name case and a height difference of 1e-12 do not count as a change.
  same.faceName = NString("dejavu sans BOOK");
  same.height += 1e-12;
  EXPECT_NO_THROW(font.Set(same));
  EXPECT_EQ(font.face, face);
  same.height = 15;
  EXPECT_THROW(font.Set(same), NException);
  // The look-up fails before the old face is given up, so the font stays usable.
  EXPECT_EQ(font.face, face);
  // The fonts folder is shared by all tests in the program, so the removed file has to come back.
  FontEnvironment::RestoreFonts();
}

} // namespace
