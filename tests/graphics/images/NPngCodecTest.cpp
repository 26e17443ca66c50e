// PNG read over colour types, depths and interlacing, written in both modes
// and read back, and the failures of both directions.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <zlib.h>

#include "ImageFixtures.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NPngCodec.h"

namespace {

// Returns the bitmap it was given, so a call can be used in place; the stream is needed only while
// ReadPNG runs.
NBitmap& Decoded(NBitmap& bitmap, const Bytes& png) {
  BytesStream stream(png);
  ReadPNG(bitmap, stream);
  return bitmap;
}

// Copies the bytes out, because the stream's memory goes away with it on return.
Bytes Written(NBitmap& bitmap) {
  NMemoryStream stream;
  WritePNG(bitmap, stream);
  return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Rows are given as the packed bytes of the file, so for depths below 8 one byte holds several
// pixels.
PngPicture Png(int32_t width, int32_t height, int colourType, int bitDepth, bool interlaced,
               std::vector<Bytes> rows, std::vector<uint32_t> palette = {},
               Bytes transparency = {}) {
  return {width,      height,          colourType,         bitDepth,
          interlaced, std::move(rows), std::move(palette), std::move(transparency)};
}

// Compares four bytes, so the name has to be a chunk type of four letters.
bool HasChunk(const Bytes& png, const char* name) {
  return std::search(png.begin(), png.end(), name, name + 4) != png.end();
}

// A stream that takes at most limit bytes, then no more.
struct ShortWriteStream : NMemoryStream {
  // Counts the stream's whole content, not a single write.
  int64_t limit;
  explicit ShortWriteStream(int64_t l) : limit(l) {}
  int64_t Write(const void* data, int64_t count) override {
    // With a limit of 40 and 30 bytes held, a write of 20 takes 10 and reports 10; the next one
    // takes nothing and reports 0. The writer has to notice the short count, since no exception is
    // raised here.
    const int64_t taken = std::min(count, limit - GetSize());
    return taken > 0 ? NMemoryStream::Write(data, taken) : 0;
  }
};

// Checks the first and the last pixel for each colour type, then each pixel of an interlaced
// picture.
TEST(NPngCodecTest, TrueColourPicturesReadAsBlueGreenRedAlpha) {
  struct Case {
    const char* name;
    PngPicture picture;
    uint32_t first; // the first pixel
    uint32_t last;
  };
  // Pixels are written as alpha, red, green, blue from the top byte down. 16-bit samples keep
  // their high byte: 0x1234, 0x5678, 0x9ABC with alpha 0x8000 become 0x8012569A. Without an alpha
  // channel the pixel is opaque, and grey is repeated in the three colours.
  const Case cases[] = {
      {"16-bit RGBA",
       Png(2, 1, 6, 16, false,
           {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x80, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
             0x00, 0x00}}),
       0x8012569A, 0x00FF0000},
      {"RGB without alpha", Png(2, 1, 2, 8, false, {{1, 2, 3, 4, 5, 6}}), 0xFF010203, 0xFF040506},
      {"grey with alpha", Png(2, 1, 4, 8, false, {{0x40, 0x80, 0xC0, 0x10}}), 0x80404040,
       0x10C0C0C0},
      {"interlaced RGB", Png(9, 9, 2, 8, true, std::vector<Bytes>(9, Bytes(27, 0x33))), 0xFF333333,
       0xFF333333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NBitmap bitmap;
    Decoded(bitmap, EncodePng(c.picture));
    ASSERT_EQ(bitmap.Width, c.picture.width);
    ASSERT_EQ(bitmap.Height, c.picture.height);
    ASSERT_TRUE(bitmap.HasPixels());
    EXPECT_EQ(*bitmap.Pixel(0, 0), c.first);
    EXPECT_EQ(*bitmap.Pixel(bitmap.Width - 1, bitmap.Height - 1), c.last);
  }
  // Every pass of an interlaced picture lands in its own pixels.
  PngPicture ramp = Png(7, 5, 2, 8, true, {});
  // Red holds the column, green the row and blue a constant 9, so a pixel names its own place: (3,
  // 2) has to read as 0xFF030209. The one-coloured picture above could not show a pass written to
  // the wrong pixels.
  for (int32_t y = 0; y < 5; ++y) {
    Bytes row;
    for (int32_t x = 0; x < 7; ++x)
      row.insert(row.end(), {uint8_t(x), uint8_t(y), 9});
    ramp.rows.push_back(row);
  }
  NBitmap bitmap;
  Decoded(bitmap, EncodePng(ramp));
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x)
      EXPECT_EQ(*bitmap.Pixel(x, y), 0xFF000009u | x << 16 | y << 8);
}

// Palette files and plain grey files are both expected as indices with a palette, also when the
// file packs several pixels into a byte.
TEST(NPngCodecTest, PaletteAndGreyPicturesReadInPaletteMode) {
  NBitmap palette;
  // Four colours but three alpha values, so the last colour falls outside the transparency list.
  Decoded(palette, EncodePng(Png(4, 1, 3, 8, false, {{0, 1, 2, 3}},
                                 {0x102030, 0x405060, 0x708090, 0xA0B0C0}, {0, 64, 128})));
  ASSERT_TRUE(palette.PaletteMode);
  ASSERT_TRUE(palette.HasIndices());
  // The colour survives under an alpha of 0, so palette entries are not multiplied by their alpha.
  EXPECT_EQ(palette.PaletteColors[0], 0x00102030u);
  EXPECT_EQ(palette.PaletteColors[1], 0x40405060u);
  EXPECT_EQ(palette.PaletteColors[2], 0x80708090u);
  EXPECT_EQ(palette.PaletteColors[3], 0xFFA0B0C0u) << "beyond the transparency chunk: opaque";
  EXPECT_EQ(palette.PaletteColors[200], 0xFFFFFFFFu) << "beyond the palette: opaque white";
  EXPECT_EQ(palette.IndexRow(0)[3], 3);

  NBitmap small;
  // Two bits to a pixel from the top down: the first byte gives 0, 1, 2, 3, and the fifth pixel is
  // the top pair of the second byte, 2. The remaining bits are filler and must not become pixels.
  Decoded(small, EncodePng(Png(5, 1, 3, 2, false, {{0b00011011, 0b10000000}}, {1, 2, 3, 4})));
  const uint8_t unpacked[] = {0, 1, 2, 3, 2};
  for (int32_t x = 0; x < 5; ++x)
    EXPECT_EQ(small.IndexRow(0)[x], unpacked[x]) << x;

  NBitmap grey;
  // The 4-bit samples 0, 1, 2 and 15 are widened by 17 to 0, 17, 34 and 255, so that full white
  // stays full white.
  Decoded(grey, EncodePng(Png(4, 1, 0, 4, false, {{0x01, 0x2F}})));
  ASSERT_TRUE(grey.PaletteMode);
  const uint8_t widened[] = {0, 17, 34, 255};
  for (int32_t x = 0; x < 4; ++x)
    EXPECT_EQ(grey.IndexRow(0)[x], widened[x]) << x;
  // The grey palette maps an index to the same level in the three channels: 17 gives 0xFF111111.
  for (int32_t k : {0, 17, 128, 255})
    EXPECT_EQ(grey.PaletteColors[k], 0xFF000000u | k * 0x010101u);
}

// Writes one bitmap in each mode and reads both back into the same object, which has to change
// from pixels to indices.
TEST(NPngCodecTest, WrittenPicturesReadBackAsTheyWere) {
  NBitmap colour(5, 3);
  // Gives each pixel its own alpha and colour. For i = 14 alpha is 238 and blue 98, so no channel
  // spills into the next.
  for (int32_t i = 0; i < 15; ++i)
    colour.Pixels[i] = 0x01000000u * (i * 17) + 0x030507u * i;
  NBitmap back;
  Decoded(back, Written(colour));
  ASSERT_EQ(back.Width, 5);
  for (int32_t i = 0; i < 15; ++i)
    EXPECT_EQ(back.Pixels[i], colour.Pixels[i]) << i;

  NBitmap indexed;
  indexed.SetSizePalette(3, 2);
  for (int32_t k = 0; k < 256; ++k)
    indexed.PaletteColors[k] = 0xFF000000u | k;
  for (int32_t i = 0; i < 6; ++i)
    indexed.Indices[i] = uint8_t(i * 40);
  EXPECT_FALSE(HasChunk(Written(indexed), "tRNS")) << "an opaque palette needs none";
  // One entry that is not opaque is enough to need the transparency chunk, though no pixel uses
  // index 7.
  indexed.PaletteColors[7] = 0x80000007;
  const Bytes png = Written(indexed);
  EXPECT_TRUE(HasChunk(png, "tRNS"));
  Decoded(back, png);
  ASSERT_TRUE(back.PaletteMode);
  // The picture uses six indices, yet the full palette has to come back. An entry missing from the
  // file would read as opaque white.
  for (int32_t k = 0; k < 256; ++k)
    ASSERT_EQ(back.PaletteColors[k], indexed.PaletteColors[k]);
  for (int32_t i = 0; i < 6; ++i)
    EXPECT_EQ(back.Indices[i], indexed.Indices[i]);
}

// Goes through damaged input, a header that claims too much, pictures without pixels and a target
// that fills up.
TEST(NPngCodecTest, FailuresOfReadingAndWriting) {
  const Bytes good = EncodePng(Png(8, 8, 2, 8, false, std::vector<Bytes>(8, Bytes(24, 0x5A))));
  const char* kError = "Error loading a PNG file.";
  NBitmap bitmap;
  // A PNG's closing chunk takes 12 bytes, so a cut of 20 reaches into what stands before it.
  BytesStream cut(Prefix(good, good.size() - 20));
  EXPECT_EQ(MessageOf([&] { ReadPNG(bitmap, cut); }), kError);
  BytesStream noPng(Bytes(100, 'x'));
  EXPECT_EQ(MessageOf([&] { ReadPNG(bitmap, noPng); }), kError);
  // A header of 16000 x 16000 (a gigabyte of pixels) over a few bytes of
  // data: refused, not sized.
  Bytes huge = good;
  // Width and height are four bytes each with the highest first, at 16 and at 20; 0x3E80 is 16000.
  huge[16] = huge[20] = 0;
  huge[17] = huge[21] = 0;
  huge[18] = huge[22] = 0x3E;
  huge[19] = huge[23] = 0x80;
  // The checksum has to match the changed header: otherwise the file would be refused for that,
  // and the size check would go untested. The 17 bytes are 4 of type and 13 of data.
  const uLong crc = crc32(0, huge.data() + 12, 17); // the chunk's type and data
  for (int32_t b = 0; b < 4; ++b)
    huge[29 + b] = uint8_t(crc >> (24 - 8 * b));
  BytesStream hugeStream(huge);
  EXPECT_EQ(MessageOf([&] { ReadPNG(bitmap, hugeStream); }), kError);
  // The failed reads above used this same bitmap and left it without a size.
  EXPECT_EQ(bitmap.Width, 0);

  NBitmap empty;
  NMemoryStream target;
  EXPECT_EQ(MessageOf([&] { WritePNG(empty, target); }), "Empty image cannot be saved to PNG.");
  NBitmap sizeOnly;
  // The state that a header-only read leaves behind: a size is set, so the writer has to look for
  // pixels and not just at the width.
  sizeOnly.Width = sizeOnly.Height = 4; // a header's size, no pixels
  EXPECT_EQ(MessageOf([&] { WritePNG(sizeOnly, target); }), "Empty image cannot be saved to PNG.");
  // Both refusals come before the first byte, so the target is still empty.
  EXPECT_EQ(target.GetSize(), 0);

  NBitmap picture(16, 16);
  // 40 bytes hold the signature and header chunk, 33 bytes, but not the rest, so the failure comes
  // in the middle of writing. Its text is the same as for loading.
  ShortWriteStream full(40);
  EXPECT_EQ(MessageOf([&] { WritePNG(picture, full); }), kError);
}

// good with a chunk of the given type, declared length and data put in
// after its header chunk; the CRC covers the data given.
Bytes WithChunk(const Bytes& good, const char* type, uint32_t length, const Bytes& data) {
  // A PNG chunk is length, type, data and checksum, with numbers written highest byte first. The
  // declared length is kept apart from the data's real size so that a test can make the two
  // disagree.
  Bytes chunk;
  for (int32_t b = 0; b < 4; ++b)
    chunk.push_back(uint8_t(length >> (24 - 8 * b)));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  // Starts at 4 because the checksum covers type and data but not the length.
  const uLong crc = crc32(0, chunk.data() + 4, uInt(chunk.size() - 4));
  for (int32_t b = 0; b < 4; ++b)
    chunk.push_back(uint8_t(crc >> (24 - 8 * b)));
  Bytes png = good;
  png.insert(png.begin() + 33, chunk.begin(), chunk.end()); // signature 8, header chunk 25
  return png;
}

// Chunks beside the picture's own are skipped unread: a picture reads the
// same with them, and one declaring more bytes than any input holds is
// refused without taking memory of that length.
TEST(NPngCodecTest, ChunksBesideThePictureAreSkipped) {
  // The picture without extra chunks, against which the others are compared.
  const Bytes good = EncodePng(Png(4, 2, 2, 8, false, std::vector<Bytes>(2, Bytes(12, 0x33))));
  NBitmap plain;
  Decoded(plain, good);
  const Bytes text = {'k', 0, 'v'};
  const Bytes palette = {'p', 0, 8, 1, 2, 3, 4, 0, 9};
  // The declared lengths 3, 9 and 4 match the data, so these are whole chunks that a reader can
  // step over.
  for (const Bytes& png : {WithChunk(good, "tEXt", 3, text), WithChunk(good, "sPLT", 9, palette),
                           WithChunk(good, "gAMA", 4, {0, 0, 0xB1, 0x8F})}) {
    NBitmap bitmap;
    Decoded(bitmap, png);
    // Stops the test if the picture has another size, because the next check reads 8 pixels from
    // each bitmap.
    ASSERT_EQ(bitmap.Area(), 8);
    EXPECT_EQ(std::vector<uint32_t>(bitmap.Pixels.Items(), bitmap.Pixels.Items() + 8),
              std::vector<uint32_t>(plain.Pixels.Items(), plain.Pixels.Items() + 8));
  }
  NBitmap bitmap;
  // Declares close to two thousand million bytes with 9 behind it. The reader has to find that the
  // input ends instead of making room for the declared length first.
  BytesStream huge(WithChunk(good, "sPLT", 0x73737373u, palette));
  EXPECT_EQ(MessageOf([&] { ReadPNG(bitmap, huge); }), "Error loading a PNG file.");
}

} // namespace
