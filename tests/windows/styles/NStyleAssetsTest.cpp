// The style's built-in tables as the tool wrote them, read back through the
// framework's own readers: icons as alpha masks, cursors as TGA pictures,
// the built-in resource library with the "nstyle" style library inside.
// Contact sheets of the icons and cursors are written under the build
// folder and compared with the references in tests/windows/styles/data; a
// sheet that differs prints both paths: look at them before replacing a
// reference.

#include "windows/styles/NStyleAssets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "StyleSheet.h"
#include "core/containers/NException.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/fonts/NFont.h"
#include "graphics/images/NTgaReader.h"
#include "io/streams/NMemoryStream.h"
#include "io/resources/NResourceLibrary.h"
#include "io/streams/NZlibStream.h"

namespace {

// The table built from this type must keep the order of the cursor blocks, since tests and sheet
// use one index for both.
struct HotSpot {
  int32_t x, y;
};

// The cursors' hot spots in their double-density pictures, by index.
constexpr HotSpot kHotSpots[NStyleAssets::kCursorCount] = {
    {1, 1},  {14, 22}, {25, 22}, {13, 19}, {19, 1},  {25, 18}, {8, 0}, {14, 5},
    {10, 0}, {35, 33}, {30, 18}, {30, 23}, {36, 16}, {10, 0},  {1, 1}, {1, 1}};

const char* const kFontElements[] = {"normal", "bold",   "italic", "small",
                                     "large1", "large2", "large3"};
// BitmapSheet counts to five by itself, so a name added here also needs its loop and page width
// changed.
const char* const kBitmaps[] = {"bitmapyes", "bitmapno", "bitmapnotice", "bitmapquestion",
                                "bitmapexclamation"};

const NStyleAssets& Assets() {
  return kBuiltInStyleAssets;
}

// Unpacks a whole block into bytes, so that tests can look at the header and compare pictures
// without a decoder. The cast is there because Attach takes a non-const pointer; the block is only
// read.
std::vector<uint8_t> Inflate(const NBuiltInBlock& block) {
  NMemoryStream memory;
  memory.Attach(const_cast<uint8_t*>(block.data), block.size);
  NZlibStream zlib;
  zlib.Attach(&memory, false, NCompressingStream::kBestQuality);
  std::vector<uint8_t> bytes;
  uint8_t piece[4096];
  // Takes up to 4096 bytes a turn and stops at zero or a negative result, so a stream that breaks
  // off gives a short vector rather than an endless loop.
  for (int64_t n; (n = zlib.Read(piece, sizeof piece)) > 0;)
    bytes.insert(bytes.end(), piece, piece + n);
  return bytes;
}

// Copies the four bytes because a position in a byte vector need not be aligned for an int32_t.
// There is no range check: the caller must know that at + 4 bytes exist.
int32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  int32_t word;
  std::memcpy(&word, bytes.data() + at, 4);
  return word;
}

// The block goes in still compressed, unlike the copy from Inflate that the header checks read.
void ReadIcon(NAlphaMask& mask, const NBuiltInBlock& block) {
  mask.LoadFromMemory(block.data, block.size, true);
}

// Data runs from the block through the memory stream and the inflating stream to the TGA reader.
// The memory stream is declared first, so it is destroyed after the stream attached to it.
void ReadCursor(NBitmap& bitmap, const NBuiltInBlock& block) {
  NMemoryStream memory;
  memory.Attach(const_cast<uint8_t*>(block.data), block.size);
  NZlibStream zlib;
  zlib.Attach(&memory, false, NCompressingStream::kBestQuality);
  ReadTGA(bitmap, zlib);
}

// Alpha is the top byte: 0xFF202020 gives 255.
uint32_t Alpha(uint32_t pixel) {
  return pixel >> 24;
}

TEST(StyleAssets, TheGeneratedTablesRegisterThemselves) {
  // Compares addresses, so an equal copy of the tables would not pass.
  EXPECT_EQ(NGetStyleAssets(), &kBuiltInStyleAssets);
}

TEST(StyleAssets, EveryIconOfBothSetsIsACompressedMaskOfItsSizeWithSomeCoverage) {
  for (const auto& [set, size] : {std::pair{Assets().icons26, 26}, std::pair{Assets().icons13, 13}})
    for (int32_t i = 0; i < NStyleAssets::kIconCount; ++i) {
      SCOPED_TRACE(testing::Message() << size << "-pixel icon " << i);
      const std::vector<uint8_t> stream = Inflate(set[i]);
      // One byte per pixel follows the header: 676 for a 26-pixel icon, 169 for a 13-pixel one.
      // This has to be an ASSERT, because the lines below read the header without checking the
      // length.
      ASSERT_EQ(stream.size(), size_t(NAlphaMask::kHeaderSize + size * size));
      EXPECT_EQ(std::memcmp(stream.data(), "MASK", 4), 0);
      EXPECT_EQ(Word(stream, 4), size);
      EXPECT_EQ(Word(stream, 8), size);
      EXPECT_EQ(Word(stream, 12), 0);
      EXPECT_EQ(Word(stream, 16), 0);
      NAlphaMask mask;
      ReadIcon(mask, set[i]);
      ASSERT_EQ(mask.Width, size);
      // Counts pixels at least about half covered. With whole-number division the bounds are 22 to
      // 507 pixels for the 26-pixel set and 5 to 126 for the 13-pixel set.
      int32_t covered = 0;
      for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
          covered += mask.Row(y)[x] >= 128;
      // Ink, but not a filled square: a pictogram leaves background around it.
      EXPECT_GE(covered, size * size / 30);
      EXPECT_LE(covered, size * size * 3 / 4);
    }
}

TEST(StyleAssets, NoTwoIconsOfASetAreTheSame) {
  for (const NBuiltInBlock* set : {Assets().icons26, Assets().icons13}) {
    std::vector<std::vector<uint8_t>> icons;
    // Unpacked bytes are compared, so equal pictures are found even if their compressed blocks
    // differ.
    for (int32_t i = 0; i < NStyleAssets::kIconCount; ++i)
      icons.push_back(Inflate(set[i]));
    for (int32_t i = 0; i < NStyleAssets::kIconCount; ++i)
      for (int32_t j = i + 1; j < NStyleAssets::kIconCount; ++j)
        EXPECT_NE(icons[i], icons[j]) << "icons " << i << " and " << j;
  }
}

TEST(StyleAssets, EveryCursorIsADoubleDensityPictureWithInkAtItsHotSpot) {
  for (int32_t i = 0; i < NStyleAssets::kCursorCount; ++i) {
    SCOPED_TRACE(testing::Message() << "cursor " << i);
    NBitmap bitmap;
    ReadCursor(bitmap, Assets().cursors[i]);
    EXPECT_GE(bitmap.Width, 20);
    EXPECT_LE(bitmap.Width, 80);
    EXPECT_GE(bitmap.Height, 20);
    EXPECT_LE(bitmap.Height, 80);
    const HotSpot hot = kHotSpots[i];
    // A hot spot outside the picture ends the test here.
    ASSERT_LT(hot.x, bitmap.Width);
    ASSERT_LT(hot.y, bitmap.Height);
    // The point that acts is on the picture: an opaque pixel within two.
    bool inked = false;
    // The window is clamped to the picture. For the hot spot 8, 0 it covers columns 6 to 10 but
    // only rows 0 to 2, as row -2 becomes 0.
    for (int32_t y = std::max(0, hot.y - 2); y <= std::min(bitmap.Height - 1, hot.y + 2); ++y)
      for (int32_t x = std::max(0, hot.x - 2); x <= std::min(bitmap.Width - 1, hot.x + 2); ++x)
        inked |= Alpha(*bitmap.Pixel(x, y)) >= 200;
    EXPECT_TRUE(inked);
    // Corners of a pointer's box stay clear, so it shows no square around it.
    EXPECT_EQ(Alpha(*bitmap.Pixel(bitmap.Width - 1, bitmap.Height - 1)), 0u);
  }
  // The two unnamed cursors share the plain pointer's picture.
  const std::vector<uint8_t> pointer = Inflate(Assets().cursors[0]);
  // Their entries in the hot spot table are equal to the pointer's as well, 1, 1.
  EXPECT_EQ(Inflate(Assets().cursors[14]), pointer);
  EXPECT_EQ(Inflate(Assets().cursors[15]), pointer);
}

// The built-in library and the style library inside it, loaded as the style loads them.
class BuiltInStyleLibrary : public testing::Test {
protected:
  void SetUp() override {
    mBuiltIn.LoadFromMemory(Assets().builtInLibrary.data, Assets().builtInLibrary.size);
    // The style library is itself a resource of the first one, which therefore has to be loaded
    // before it.
    mStyle.Load(mBuiltIn.FindResource("nstyle").GetStream());
  }

  NResourceLibrary mBuiltIn;
  NResourceLibrary mStyle;
};

TEST_F(BuiltInStyleLibrary, HoldsOnlyTheStyleWhoseIndexDefinesTheStyle) {
  EXPECT_EQ(mBuiltIn.GetResourceCount(), 1);
  EXPECT_EQ(mStyle.GetAttributeText("Resize", NString()), NString("1"));
  // MainColor0 to MainColor4 must each hold six characters. A missing attribute yields the empty
  // default, whose length 0 fails the check too.
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(mStyle
                  .GetAttributeText(NString::FromAnsi(("MainColor" + std::to_string(i)).c_str()),
                                    NString())
                  .Length(),
              6)
        << i;
  NXmlElement& colors = mStyle.GetRequiredSubItem("colors");
  for (const char* key : {"red", "green", "blue", "disabledalpha", "clickedalpha"})
    EXPECT_TRUE(colors.HasAttribute(NString::FromAnsi(key))) << key;
  EXPECT_TRUE(mStyle.HasSubItem("contentrendering"));
}

TEST_F(BuiltInStyleLibrary, EveryFontElementNamesAFontResourceThatOpens) {
  NFont::InitializeLibrary();
  NXmlElement& fonts = mStyle.GetRequiredSubItem("fonts");
  // Both widths start at 0 and are filled by name in the loop, so the final comparison relies on
  // "normal" and "bold" staying in the list.
  int32_t regularWidth = 0, boldWidth = 0;
  for (const char* name : kFontElements) {
    SCOPED_TRACE(name);
    NXmlElement& element = fonts.GetRequiredSubItem(NString::FromAnsi(name));
    EXPECT_FALSE(element.HasSubItem("face")); // the resource serves, not a system face
    const NString id = element.GetAttributeText("id", NString());
    ASSERT_TRUE(mStyle.HasResource(id));
    // Local to the loop body, so each font is gone before the library is shut down.
    NFont font;
    font.SetFromStream(mStyle.FindResource(id).GetMemoryStream(), false, false, 12, 0);
    const int32_t width = font.GetTextWidth("Orvela");
    EXPECT_GT(width, 20);
    if (std::strcmp(name, "normal") == 0) regularWidth = width;
    if (std::strcmp(name, "bold") == 0) boldWidth = width;
  }
  // The bold element's resource is the bold face: wider at the same size.
  EXPECT_GT(boldWidth, regularWidth);
  NFont::ShutdownLibrary();
}

TEST_F(BuiltInStyleLibrary, TheFiveStandardBitmapsDecodeAtTheirDesignedSize) {
  for (const char* name : kBitmaps) {
    SCOPED_TRACE(name);
    NBitmap bitmap;
    ReadTGAResource(bitmap, mStyle.FindResource(NString::FromAnsi(name)));
    EXPECT_EQ(bitmap.Width, 48);
    EXPECT_EQ(bitmap.Height, 48);
    // One opaque point inside and one clear corner show that alpha survived decoding.
    EXPECT_EQ(Alpha(*bitmap.Pixel(24, 30)), 255u);
    EXPECT_EQ(Alpha(*bitmap.Pixel(0, 0)), 0u);
  }
}

// --- Contact sheets ------------------------------------------------------

constexpr uint32_t kPage = 0xFFF4F1EAu, kInk = 0xFF202020u;

// Mixes each colour channel by alpha and always returns an opaque pixel. Alpha 0 adds 127 / 255,
// which is 0, and keeps the channel; from 100 towards 200 at alpha 128 it adds 12927 / 255, or 50,
// giving 150.
uint32_t Over(uint32_t below, uint32_t colour, uint32_t alpha) {
  uint32_t mixed = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t from = below >> shift & 255, to = colour >> shift & 255;
    mixed |= ((from + ((to - from) * alpha + 127) / 255) & 255) << shift;
  }
  return mixed;
}

// Each icon of a set enlarged zoom times, in rows of columns.
NBitmap IconSheet(const NBuiltInBlock* set, int32_t size, int32_t zoom) {
  constexpr int32_t kColumns = 12, kGap = 6;
  // The gap is part of the cell: 26 pixels at zoom 2 make 58, 13 at zoom 3 make 45. The page adds
  // one more gap for the far edge.
  const int32_t cell = size * zoom + kGap;
  // Rounds up so that a part-filled last row gets its space: 25 icons would need 36 / 12 = 3 rows.
  const int32_t rows = (NStyleAssets::kIconCount + kColumns - 1) / kColumns;
  NBitmap page = Page(kColumns * cell + kGap, rows * cell + kGap, kPage);
  for (int32_t i = 0; i < NStyleAssets::kIconCount; ++i) {
    NAlphaMask mask;
    ReadIcon(mask, set[i]);
    const int32_t left = kGap + i % kColumns * cell, top = kGap + i / kColumns * cell;
    for (int32_t y = 0; y < size * zoom; ++y)
      for (int32_t x = 0; x < size * zoom; ++x) {
        uint32_t& pixel = *page.Pixel(left + x, top + y);
        // Dividing by zoom repeats each mask pixel as a square block; at zoom 2, sheet pixels 0
        // and 1 both read mask pixel 0. The ground differs from the page colour, so the icon's box
        // can be seen.
        pixel = Over(0xFFE0DCD2u, kInk, mask.Row(y / zoom)[x / zoom]);
      }
  }
  return page;
}

// The cursors side by side over a checker, their hot spots in red.
NBitmap CursorSheet() {
  // Fits the largest cursor the test above accepts: 80 pixels placed 4 in from the cell's edge end
  // exactly at 84.
  constexpr int32_t kCell = 84;
  NBitmap page = Page(8 * kCell, 2 * kCell, kPage);
  // Painted first, because the cursors are blended over what the page already holds.
  for (int32_t y = 0; y < page.Height; ++y)
    for (int32_t x = 0; x < page.Width; ++x)
      *page.Pixel(x, y) = (x / 6 + y / 6) % 2 ? 0xFF9A9A9Au : 0xFFC8C8C8u;
  for (int32_t i = 0; i < NStyleAssets::kCursorCount; ++i) {
    NBitmap cursor;
    ReadCursor(cursor, Assets().cursors[i]);
    const int32_t left = i % 8 * kCell + 4, top = i / 8 * kCell + 4;
    for (int32_t y = 0; y < cursor.Height; ++y)
      for (int32_t x = 0; x < cursor.Width; ++x) {
        uint32_t& pixel = *page.Pixel(left + x, top + y);
        const uint32_t source = *cursor.Pixel(x, y);
        pixel = Over(pixel, source, Alpha(source));
      }
    *page.Pixel(left + kHotSpots[i].x, top + kHotSpots[i].y) = 0xFFFF0000u;
  }
  return page;
}

// The standard bitmaps side by side.
NBitmap BitmapSheet(NResourceLibrary& style) {
  // Each 48-pixel bitmap takes a step of 56, leaving 8 between neighbours. The page is 288 wide,
  // and 64 high for 8 above and 8 below.
  NBitmap page = Page(5 * 56 + 8, 64, kPage);
  for (int32_t i = 0; i < 5; ++i) {
    NBitmap bitmap;
    ReadTGAResource(bitmap, style.FindResource(NString::FromAnsi(kBitmaps[i])));
    for (int32_t y = 0; y < bitmap.Height; ++y)
      for (int32_t x = 0; x < bitmap.Width; ++x) {
        uint32_t& pixel = *page.Pixel(8 + i * 56 + x, 8 + y);
        const uint32_t source = *bitmap.Pixel(x, y);
        pixel = Over(pixel, source, Alpha(source));
      }
  }
  return page;
}

TEST(StyleAssetSheets, LargeIcons) {
  NBitmap sheet = IconSheet(Assets().icons26, 26, 2);
  ExpectMatchesReference("icons26", sheet);
}

TEST(StyleAssetSheets, SmallIcons) {
  NBitmap sheet = IconSheet(Assets().icons13, 13, 3);
  ExpectMatchesReference("icons13", sheet);
}

TEST(StyleAssetSheets, Cursors) {
  NBitmap sheet = CursorSheet();
  ExpectMatchesReference("cursors", sheet);
}

// Uses the fixture, since these pictures come out of the loaded style library and not straight
// from the tables.
TEST_F(BuiltInStyleLibrary, StandardBitmapSheet) {
  NBitmap sheet = BitmapSheet(mStyle);
  ExpectMatchesReference("bitmaps", sheet);
}

} // namespace
