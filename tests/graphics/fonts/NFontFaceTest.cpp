/*
 * Checks font faces: how they are shared and counted, how bold and italic are imitated, and how
 * glyphs are cached and rendered. Acquire hands out a counted reference to a face that matches the
 * name, style and size, and Release gives it back; a holder type pairs the two. Glyphs are loaded
 * on first request and then stay at one address for the life of the face. The font files come from
 * the fake home set up by the font environment.
 */
#include "graphics/fonts/NFontFace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FontEnvironment.h"
#include "TestText.h"
#include "core/containers/NException.h"
#include "io/streams/NFileStream.h"

namespace {

NFontFile Entry(const char* file, bool bold, bool italic) {
  NFontFile entry;
  entry.path = ToText(FontEnvironment::FontsFolder() + "/" + file);
  // The bold file carries another face name than the regular one. The name is part of what decides
  // sharing, so it has to follow the file.
  entry.faceName = NString::FromAnsi(
      std::string(file).find("Bold") != std::string::npos ? "DejaVu Sans" : "DejaVu Sans Book");
  entry.bold = bold;
  entry.italic = italic;
  return entry;
}

// Gives back one reference instead of deleting, since other holders may still use the same face.
struct FaceDeleter {
  void operator()(NFontFace* face) const { NFontFace::Release(face); }
};
using FaceHold = std::unique_ptr<NFontFace, FaceDeleter>;

FaceHold Acquire(const NFontFile& entry, double height, double width = 0) {
  return FaceHold(NFontFace::Acquire(entry, height, width));
}

TEST(FontFace, FacesOfOneNameStyleAndSizeAreSharedUntilTheLastRelease) {
  const NFontFile regular = Entry("DejaVuSans.ttf", false, false);
  FaceHold a = Acquire(regular, 12);
  // Heights that differ by 0.00005 count as equal, while the 0.001 used further down opens a
  // separate face.
  FaceHold b = Acquire(regular, 12 + 5e-5);
  ASSERT_EQ(a.get(), b.get());
  EXPECT_EQ(a->GetReferenceCount(), 2);
  EXPECT_TRUE(a->IsShared());
  FaceHold other = Acquire(regular, 12.001);
  EXPECT_NE(other.get(), a.get());
  b.reset();
  EXPECT_EQ(a->GetReferenceCount(), 1);
  EXPECT_EQ(a->faceName, NString("DejaVu Sans Book"));
  EXPECT_GT(a->ascent, 0);
  EXPECT_GT(a->descent, 0);
  EXPECT_GE(a->lineHeight, a->ascent + a->descent);
}

TEST(FontFace, ARegularFileAskedInBoldItalicIsWidenedAndSlanted) {
  FaceHold plain = Acquire(Entry("DejaVuSans.ttf", false, false), 40);
  // Same file and same name as the plain face, so only the style flags keep the two apart.
  FaceHold synthetic = Acquire(Entry("DejaVuSans.ttf", true, true), 40);
  ASSERT_NE(plain.get(), synthetic.get());
  EXPECT_TRUE(synthetic->bold);
  EXPECT_TRUE(synthetic->italic);
  EXPECT_FALSE(plain->bold);
  const NGlyph& upright = plain->GetGlyph('l');
  const NGlyph& slanted = synthetic->GetGlyph('l');
  // Advances are in 64ths of a pixel, so the tolerance of 64 is one whole pixel.
  EXPECT_NEAR(slanted.advanceX, upright.advanceX * 1.25, 64);
  ASSERT_TRUE(upright.mask && slanted.mask);
  // The stem of 'l' leans by a quarter of its height.
  const int32_t lean = slanted.mask->Width - upright.mask->Width * 5 / 4;
  EXPECT_NEAR(lean, upright.mask->Height / 4, 3);
}

TEST(FontFace, GlyphsBelow256LiveInTheTableAndTheOthersInTheMap) {
  FaceHold face = Acquire(Entry("DejaVuSans.ttf", false, false), 16);
  const NGlyph& a = face->GetGlyph('A');
  EXPECT_TRUE(a.loaded);
  EXPECT_NE(a.glyphIndex, 0u);
  ASSERT_TRUE(a.mask);
  EXPECT_GT(a.advanceX, 0);
  // Comparing addresses shows that the second request returns the cached glyph and does not load
  // another.
  EXPECT_EQ(&face->GetGlyph('A'), &a);
  const NGlyph& omega = face->GetGlyph(0x03A9);
  EXPECT_NE(omega.glyphIndex, 0u);
  EXPECT_EQ(&face->GetGlyph(0x03A9), &omega);
  // 255 is the last code that the table covers.
  const NGlyph& yen = face->GetGlyph(255);
  EXPECT_TRUE(yen.loaded);
  // A code the font lacks: an empty glyph, kept.
  const NGlyph& missing = face->GetGlyph(0xE000);
  EXPECT_TRUE(missing.loaded);
  EXPECT_EQ(missing.glyphIndex, 0u);
  EXPECT_EQ(missing.advanceX, 0);
  EXPECT_FALSE(missing.mask);
  EXPECT_EQ(&face->GetGlyph(0xE000), &missing);
  // Twenty codes of one bucket, asked out of order, each found again.
  std::vector<const NGlyph*> bucket;
  for (int32_t k = 19; k >= 0; --k)
    bucket.push_back(&face->GetGlyph(static_cast<uint16_t>(0x0400 + 32 * k)));
  // The codes were pushed from k = 19 down to 0, so code k sits at index 19 - k. The pointers must
  // still hold after all twenty insertions.
  for (int32_t k = 0; k < 20; ++k)
    EXPECT_EQ(&face->GetGlyph(static_cast<uint16_t>(0x0400 + 32 * k)), bucket[19 - k]) << k;
  EXPECT_NE(bucket[19]->glyphIndex, 0u); // U+0400
}

TEST(FontFace, GlyphMasksHoldTheRenderedRowsTopDown) {
  FaceHold face = Acquire(Entry("DejaVuSans.ttf", false, false), 30);
  // 'T': its bar is the top rows, its stem the middle columns below.
  const NGlyph& t = face->GetGlyph('T');
  ASSERT_TRUE(t.mask);
  const NAlphaMask& mask = *t.mask;
  // Both ends of the bar are fully covered. Were the rows stored bottom up, the foot of the stem
  // would be here and the corners would be 0.
  EXPECT_EQ(mask.Row(0)[0], 255);
  EXPECT_EQ(mask.Row(0)[mask.Width - 1], 255);
  EXPECT_EQ(mask.Row(mask.Height - 1)[0], 0);
  EXPECT_EQ(mask.Row(mask.Height - 1)[mask.Width / 2], 255);
  // Both capitals reach the same height above the baseline.
  EXPECT_EQ(t.bitmapTop, face->GetGlyph('H').bitmapTop);
}

TEST(FontFace, PixelSizesAndRefusedSizes) {
  // A negative height is a size in pixels, a positive one a size in points.
  FaceHold pixels = Acquire(Entry("DejaVuSans.ttf", false, false), -12);
  EXPECT_DOUBLE_EQ(pixels->GetHeight(), -12);
  EXPECT_GE(pixels->lineHeight, 12);
  EXPECT_LE(pixels->lineHeight, 16);
  // 65536 points give FreeType a ppem of 0, which it refuses: the face takes
  // 0.9 times the height and keeps it, so asking the first height again
  // opens another face.
  FaceHold reduced = Acquire(Entry("DejaVuSans.ttf", false, false), 65536);
  // The factor is a float widened to double; a double 0.9 would differ in the last digits and fail
  // the exact comparison. The height becomes about 58982.4.
  EXPECT_DOUBLE_EQ(reduced->GetHeight(), 65536 * static_cast<double>(0.9f));
  FaceHold again = Acquire(Entry("DejaVuSans.ttf", false, false), 65536);
  EXPECT_NE(again.get(), reduced.get());
}

TEST(FontFace, DataThatIsNoFontRaisesTheFormatErrors) {
  NFontFace face;
  const std::string junk(4096, 'x');
  try {
    face.OpenFromMemory(reinterpret_cast<const uint8_t*>(junk.data()), 4096);
    FAIL();
  } catch (const NException& e) {
    EXPECT_EQ(e.GetMessage(), NString("Invalid file contents. Unknown font file format."));
    EXPECT_EQ(e.GetCode(), 256);
  }
  // A failed open must not leave a half-opened face behind.
  EXPECT_FALSE(face.IsOpen());
  const std::string font = ReadFileBytes(FontEnvironment::SourceFont("DejaVuSans.ttf"));
  try {
    // The first 40 bytes of a real font have a valid start but none of its tables, and lead to the
    // same error code as junk.
    face.OpenFromMemory(reinterpret_cast<const uint8_t*>(font.data()), 40);
    FAIL();
  } catch (const NException& e) {
    EXPECT_EQ(e.GetCode(), 256);
  }
  EXPECT_THROW(NFontFace::Acquire(Entry("Missing.ttf", false, false), 12, 0), NException);
}

} // namespace
