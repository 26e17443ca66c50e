// The NIMG container decoded: the three forms the product-image tool writes,
// the frame-coded alpha plane, and headers and payloads that lie.

#include <gtest/gtest.h>

#include <cstdlib>

#include "ImageCanvas.h"
#include "ImageFixtures.h"
#include "NimgEncoder.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/embedded/NIMGHeader.h"
#include "graphics/images/NNimgReader.h"

namespace {

// A strip of two frames with soft edges, an opaque corner and a hole.
ImageCanvas DrawStrip(int32_t side) {
  // Two square frames stand one above the other: a side of 16 gives a canvas of 16 x 32.
  ImageCanvas canvas(side, 2 * side);
  canvas.Fill(VerticalGradient(0, Hex(0x2060A0), float(2 * side), Hex(0xE0C040)));
  // One circle to a frame, centred in it: for a side of 16 the centres are at (8, 8) and (8, 24)
  // with a radius of about 5.3. A circle that is no whole number of pixels wide gives the soft
  // edges.
  for (int32_t frame = 0; frame < 2; ++frame)
    canvas.Draw(Circle(side / 2.0f, side * (frame + 0.5f), side / 3.0f), Hex(0xFFFFFF, 0.5f));
  return canvas;
}

// Takes the first block by value, so the caller's own bytes stay as they are while the copy grows.
Bytes Joined(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

uint8_t AlphaAt(NBitmap& bitmap, int32_t x, int32_t y) {
  return uint8_t(*bitmap.Pixel(x, y) >> 24);
}

// Encodes one strip in four ways and compares the decoded pixels with the canvas, as strictly as
// each form permits.
TEST(NNimgReaderTest, DecodesEveryFormTheToolWrites) {
  const ImageCanvas canvas = DrawStrip(16);
  struct Case {
    const char* name;
    Bytes block;
    bool exactColours;
    bool quantizedAlpha;
  };
  // The number given to EncodeJpegWithAlpha is the frame height: 16 codes the second frame against
  // the first, and 0 stores the plane plainly. The decoded picture has to be the same.
  const Case cases[] = {{"true colour", EncodeTrueColor(canvas), true, false},
                        {"jpeg", EncodeJpeg(canvas), false, false},
                        {"jpeg with alpha", EncodeJpegWithAlpha(canvas, 16), false, true},
                        {"jpeg with plain alpha", EncodeJpegWithAlpha(canvas, 0), false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NBitmap bitmap;
    BytesStream stream(c.block);
    ReadNIMG(bitmap, stream);
    ASSERT_EQ(bitmap.Width, 16);
    ASSERT_EQ(bitmap.Height, 32);
    ASSERT_TRUE(bitmap.HasPixels());
    EXPECT_FALSE(bitmap.PaletteMode);
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 16; ++x) {
        const uint32_t p = *bitmap.Pixel(x, y);
        const uint8_t alpha = canvas.Alpha(x, y);
        if (c.exactColours) {
          ASSERT_EQ(p >> 24, alpha);
          // Colour is compared where something shows; under an alpha of 0 it is left unchecked.
          if (alpha != 0) {
            ASSERT_EQ(p & 0xFF, canvas.Blue(x, y)) << x << "," << y;
          }
          continue;
        }
        // ASSERT stops at the first wrong pixel, where EXPECT could report all 512. The JPEG form
        // without a plane has to come out opaque, and the others carry the alpha as QuantizeAlpha
        // rounds it.
        ASSERT_EQ(AlphaAt(bitmap, x, y),
                  c.quantizedAlpha ? QuantizeAlpha(canvas.Alpha(x, y)) : 255);
        // JPEG loses detail, so red may be off by up to 24.
        ASSERT_NEAR(int((p >> 16) & 0xFF), canvas.Red(x, y), 24) << x << "," << y;
      }
  }
}

// The plane of a 2 x 5 picture with frames of two rows; the fifth row is a
// shorter last frame, decoded against the first frame's first row.
TEST(NNimgReaderTest, LaterAlphaFramesDecodeAgainstTheFirst) {
  const Bytes jpeg = EncodeJpegPicture(2, 5, 3, [](int32_t, int32_t, int32_t) { return 90; });
  // In later frames 128 means no change from the first frame. Row 2 holds 128, 129 over 10, 20 and
  // gives 10, 21; row 3 holds 127, 128 over 30, 40 and gives 29, 40. Row 4 holds 138, 148 and
  // gives 20, 40, which counts from the first frame: from the second, the last value would be 41.
  const Bytes plane = Deflate({10, 20, 30, 40, 128, 129, 127, 128, 138, 148});
  // Bytes behind the picture's end inside its block, beyond what libjpeg
  // reads ahead, are passed over.
  const Bytes padded = Joined(jpeg, Bytes(6000, 0));
  // The first size includes the padding, so the plane is found by the declared length and not by
  // where the JPEG decoder stopped reading.
  const Bytes block =
      NimgBlock(2, 5, 2, 2, int32_t(padded.size()), int32_t(plane.size()), Joined(padded, plane));
  NBitmap bitmap;
  BytesStream stream(block);
  ReadNIMG(bitmap, stream);
  const uint8_t expected[] = {10, 20, 30, 40, 10, 21, 29, 40, 20, 40};
  // The plane is two wide, so i % 2 is the column and i / 2 the row.
  for (int32_t i = 0; i < 10; ++i)
    EXPECT_EQ(AlphaAt(bitmap, i % 2, i / 2), expected[i]) << i;
}

// Reads each header twice, alone and as part of a full decoding, because the two refuse different
// things.
TEST(NNimgReaderTest, HeaderSidesTypesAndAnEmptyPicture) {
  struct Case {
    const char* name;
    int32_t width;
    int32_t type;
    const char* headerOnly; // ReadNIMGHeader
    const char* decoded;    // ReadNIMG
  };
  const char* kCorrupt = "NIMG file is corrupt.";
  // A side may be at most 262144. An unknown type passes the header reader, which looks at the
  // sides, and is refused when the pixels are wanted. A width of 0 is a valid empty picture, and
  // nothing is raised for it.
  const Case cases[] = {
      {"widest side", 262144, 0, "<none>", kCorrupt}, // no data for such a picture
      {"too wide", 262145, 0, kCorrupt, kCorrupt},
      {"negative", -1, 0, kCorrupt, kCorrupt},
      {"type 3", 4, 3, "<none>", "Unknown NIMG file type. Please update the software."},
      {"empty", 0, 0, "<none>", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes block = NimgBlock(c.width, 4, 0, c.type, 0, 0, {});
    NBitmap header;
    BytesStream headerStream(block);
    EXPECT_EQ(MessageOf([&] { ReadNIMGHeader(header, headerStream); }), c.headerOnly);
    NBitmap bitmap;
    BytesStream stream(block);
    EXPECT_EQ(MessageOf([&] { ReadNIMG(bitmap, stream); }), c.decoded);
    EXPECT_FALSE(bitmap.HasPixels());
    if (c.width == 0) {
      // The stream stops right behind the header, so a reader of several blocks in a row knows
      // where it stands after an empty one.
      EXPECT_EQ(stream.GetPosition(), NIMGHeader::kSize) << "no payload read";
    }
  }
  NBitmap bitmap;
  // 35 bytes are too few for a header, which gives the stream's own message and not the one for a
  // corrupt file.
  BytesStream shortHeader(Prefix(NimgBlock(4, 4, 0, 0, 0, 0, {}), 35));
  EXPECT_EQ(MessageOf([&] { ReadNIMG(bitmap, shortHeader); }),
            "Could not read the required data from stream.");
}

// Each lie is refused before the picture's memory is made, or where the
// data gives out.
TEST(NNimgReaderTest, PayloadsThatDoNotHoldThePictureAreRefused) {
  const ImageCanvas canvas = DrawStrip(16);
  const Bytes strip = EncodeJpegWithAlpha(canvas, 16);
  // Reads the header of a well-formed block for its two sizes, which the cases below then bend one
  // at a time.
  const NIMGHeader good = [&] {
    BytesStream s(strip);
    return ReadNIMGHeaderFields(s);
  }();
  const Bytes payload(strip.begin() + NIMGHeader::kSize, strip.end());
  // The colour part alone, without the alpha plane behind it.
  const Bytes colours(payload.begin(), payload.begin() + good.size1);
  // 16 x 16 pixels of 4 bytes are 1024 bytes, while the case that uses them claims 17 rows and so
  // needs 1088: the data ends one row early.
  const Bytes pixels = Deflate(Bytes(16 * 16 * 4, 0x7F));
  // 20 rows of alpha where the picture has 32.
  const Bytes shortPlane = Deflate(Bytes(16 * 20, 128));
  const char* kCorrupt = "NIMG file is corrupt.";
  const char* kShort = "Could not read the required data from stream.";
  struct Case {
    const char* name;
    Bytes block;
    const char* message;
  };
  // Two messages tell the stages apart. kCorrupt is for sizes that cannot fit together, such as
  // 8192 x 8192 pixels, 256 MiB, out of 10 bytes, or a second block one byte longer than the data.
  // kShort is for blocks that look plausible and run out while they are unpacked.
  const Case cases[] = {
      {"true colour far beyond its data", NimgBlock(8192, 8192, 0, 0, 10, 0, Bytes(10, 0)),
       kCorrupt},
      {"true colour cut short", NimgBlock(16, 17, 0, 0, 0, 0, pixels), kShort},
      {"blocks beyond the data", NimgBlock(16, 32, 16, 2, good.size1, good.size2 + 1, payload),
       kCorrupt},
      {"negative block", NimgBlock(16, 32, 16, 2, -5, good.size2, payload), kCorrupt},
      {"alpha plane too small for the picture", NimgBlock(16, 32, 16, 2, good.size1, 0, colours),
       kCorrupt},
      {"jpeg of another size", NimgBlock(16, 31, 16, 2, good.size1, good.size2, payload), kCorrupt},
      {"alpha plane ends early",
       NimgBlock(16, 32, 16, 2, good.size1, int32_t(shortPlane.size()),
                 Joined(colours, shortPlane)),
       kShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NBitmap bitmap;
    BytesStream stream(c.block);
    EXPECT_EQ(MessageOf([&] { ReadNIMG(bitmap, stream); }), c.message);
  }
}

} // namespace
