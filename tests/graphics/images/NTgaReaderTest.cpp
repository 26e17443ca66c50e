// TGA read over depths, colour maps, row orders and run-length packets, and
// headers and data that do not hold a picture.

#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NTgaReader.h"

namespace {

// The 18 header bytes, then the data.
Bytes Tga(int mapType, int imageType, int mapLength, int entryBits, int width, int height,
          int depth, int descriptor, const Bytes& data, int idLength = 0) {
  // TGA stores its two-byte fields low byte first, hence the plain cast followed by the shift by
  // 8: a width of 8000 becomes 0x40, 0x1F, and a map of 257 entries becomes 1, 1. The fixed zeros
  // are the map's first index and the picture's origin.
  Bytes out = {uint8_t(idLength),
               uint8_t(mapType),
               uint8_t(imageType),
               0,
               0,
               uint8_t(mapLength),
               uint8_t(mapLength >> 8),
               uint8_t(entryBits),
               0,
               0,
               0,
               0,
               uint8_t(width),
               uint8_t(width >> 8),
               uint8_t(height),
               uint8_t(height >> 8),
               uint8_t(depth),
               uint8_t(descriptor)};
  // The identification field sits between the header and the data. Its 0xEE filler would turn up
  // as pixels if a reader failed to skip it.
  out.insert(out.end(), size_t(idLength), 0xEE);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Descriptor bit 5: the top row is stored first. Without it the rows run from the bottom up.
constexpr int kTop = 0x20;

void Read(NBitmap& bitmap, const Bytes& tga) {
  BytesStream stream(tga);
  ReadTGA(bitmap, stream);
}

TEST(NTgaReaderTest, TrueColourDepthsOrdersAndRuns) {
  struct Case {
    const char* name;
    Bytes tga;
    std::vector<uint32_t> pixels; // top row first
  };
  const Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Colour bytes lie blue, green, red, so 1, 2, 3 reads as 0xFF030201 with alpha filled in.
  // Sixteen-bit pixels widen five bits by a shift of 3 (31 becomes 0xF8), and their top bit gives
  // alpha 0x80 or 0. A packet byte with the high bit set repeats one pixel, its low seven bits
  // plus one times: 0x83 means four, and 0xFF means 128, of which a 2 x 1 picture takes two.
  const Case cases[] = {
      {"24 bits from the bottom",
       Tga(0, 2, 0, 0, 2, 2, 24, 0, rgb),
       {0xFF090807, 0xFF0C0B0A, 0xFF030201, 0xFF060504}},
      {"24 bits from the top",
       Tga(0, 2, 0, 0, 2, 2, 24, kTop, rgb),
       {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A}},
      {"16 bits",
       Tga(0, 2, 0, 0, 2, 1, 16, kTop, {0xFF, 0xFF, 0xFF, 0x7F}),
       {0x80F8F8F8, 0x00F8F8F8}},
      {"8-bit grey", Tga(0, 3, 0, 0, 2, 1, 8, kTop, {0x10, 0xF0}), {0xFF101010, 0xFFF0F0F0}},
      {"32-bit run",
       Tga(0, 10, 0, 0, 4, 1, 32, kTop, {0x83, 1, 2, 3, 4}),
       {0x04030201, 0x04030201, 0x04030201, 0x04030201}},
      {"raw and run packets across rows",
       Tga(0, 10, 0, 0, 2, 2, 24, kTop, {0x00, 1, 2, 3, 0x82, 4, 5, 6}),
       {0xFF030201, 0xFF060504, 0xFF060504, 0xFF060504}},
      {"a run past the last pixel ends there",
       Tga(0, 10, 0, 0, 2, 1, 8, kTop, {0xFF, 0x44}),
       {0xFF444444, 0xFF444444}},
      {"an identification field of 200 bytes",
       Tga(0, 2, 0, 0, 1, 1, 24, kTop, {1, 2, 3}, 200),
       {0xFF030201}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NBitmap bitmap;
    Read(bitmap, c.tga);
    ASSERT_TRUE(bitmap.HasPixels());
    // The size must match before the loop, because the loop indexes Pixels by the expected count.
    ASSERT_EQ(bitmap.Area(), int64_t(c.pixels.size()));
    for (size_t i = 0; i < c.pixels.size(); ++i)
      EXPECT_EQ(bitmap.Pixels[int64_t(i)], c.pixels[i]) << i;
    // Clip's right and bottom are inclusive, so a 2 x 2 picture has {0, 0, 1, 1}.
    EXPECT_EQ(bitmap.Clip, (NRect{0, 0, bitmap.Width - 1, bitmap.Height - 1}));
  }
}

TEST(NTgaReaderTest, ColourMappedPicturesKeepTheirPalette) {
  NBitmap raw;
  // Two three-byte map entries come first, then the indices 0, 1, 1.
  Read(raw, Tga(1, 1, 2, 24, 3, 1, 8, kTop, {1, 2, 3, 4, 5, 6, 0, 1, 1}));
  ASSERT_TRUE(raw.PaletteMode);
  EXPECT_EQ(raw.PaletteColors[0], 0xFF030201u);
  EXPECT_EQ(raw.PaletteColors[1], 0xFF060504u);
  EXPECT_EQ(raw.PaletteColors[2], 0xFFFFFFFFu) << "beyond the map";
  EXPECT_EQ(raw.IndexRow(0)[0], 0);
  EXPECT_EQ(raw.IndexRow(0)[2], 1);

  NBitmap runs;
  // After one four-byte map entry, 0x81 repeats index 7 twice and 0x01 introduces two literal
  // indices, 8 and 9. All three lie beyond the one-entry map and are still kept as stored.
  Read(runs, Tga(1, 9, 1, 32, 2, 2, 8, 0, {1, 2, 3, 4, 0x81, 7, 0x01, 8, 9}));
  EXPECT_EQ(runs.PaletteColors[0], 0x04030201u);
  const uint8_t rows[] = {8, 9, 7, 7}; // stored bottom row first
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(runs.Indices[i], rows[i]) << i;
}

TEST(NTgaReaderTest, HeadersAndDataThatDoNotHoldAPicture) {
  const char* kInvalid = "Invalid file contents. Invalid TGA header.";
  const char* kCorrupt = "TGA image file is corrupt.";
  const char* kShort = "Could not read the required data from stream.";
  struct Case {
    const char* name;
    Bytes tga;
    const char* message;
  };
  // Width 0 with depth 7 expects none of the error texts, while depth 15 on a 1 x 1 picture is
  // refused. The last two cases claim far more than they carry: 60000 x 30000 at four bytes is 7.2
  // billion bytes, and 50 bytes of 0xFF make ten runs of 128, or 1280 of 64 million pixels.
  const Case cases[] = {
      {"no header", Bytes(17, 0), "Invalid file contents. No TGA header present."},
      {"a map of 257 entries", Tga(1, 1, 257, 24, 1, 1, 8, 0, {}), kInvalid},
      {"16-bit map entries", Tga(1, 1, 2, 16, 1, 1, 8, 0, {}), kInvalid},
      {"15-bit pixels", Tga(0, 2, 0, 0, 1, 1, 15, 0, {1, 2}), kInvalid},
      {"empty", Tga(0, 2, 0, 0, 0, 5, 7, 0, {}), "<none>"},
      {"32-bit pixels cut short", Tga(0, 2, 0, 0, 2, 1, 32, 0, Bytes(7, 1)), kCorrupt},
      {"24-bit pixels cut short", Tga(0, 2, 0, 0, 2, 1, 24, 0, Bytes(5, 1)), kCorrupt},
      {"indices cut short", Tga(1, 1, 1, 24, 4, 1, 8, 0, {1, 2, 3, 0, 0}), kCorrupt},
      {"a raw index packet cut short", Tga(1, 9, 1, 24, 4, 1, 8, 0, {1, 2, 3, 0x03, 0, 0}),
       kCorrupt},
      {"a raw packet cut short", Tga(0, 11, 0, 0, 4, 1, 8, 0, {0x03, 5}), kShort},
      {"60000 x 30000 over a few bytes", Tga(0, 10, 0, 0, 60000, 30000, 32, 0, Bytes(5, 0xFF)),
       kCorrupt},
      {"8000 x 8000 run-length over a few bytes",
       Tga(0, 10, 0, 0, 8000, 8000, 32, 0, Bytes(50, 0xFF)), kCorrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bitmap starts with pixels, so finding none afterwards shows that the failed read dropped
    // the old picture too.
    NBitmap bitmap(3, 3);
    BytesStream stream(c.tga);
    EXPECT_EQ(MessageOf([&] { ReadTGA(bitmap, stream); }), c.message);
    // This compares pointers, which works because the table holds kShort itself. That case leaves
    // the bitmap's state unchecked.
    if (c.message != kShort) {
      EXPECT_FALSE(bitmap.HasPixels()) << "nothing kept, nothing sized";
    }
  }
}

} // namespace
