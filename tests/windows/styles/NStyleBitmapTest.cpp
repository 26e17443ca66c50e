/*
 * Checks how a style bitmap record is read from an XML image element: its minimal sizes, the
 * decoding of two frame-difference compressions, and the colour changes made to the pixels. The
 * helpers build a plain strip and encode it the way the reader must undo, so the strip itself is
 * the expected result. Resources go into the fixture's style before a read looks for them, and
 * each read replaces the record whose pixels are then compared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "StyleImageFixture.h"
#include "graphics/bitmap/MaskStream.h"
#include "windows/styles/NStyleBitmap.h"

namespace {

// A 64-pixel-wide strip: every pixel distinct, its alpha varying too.
std::vector<uint32_t> Strip(int32_t height) {
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < 64; ++x)
      pixels.push_back(Bgra(x * 3, y, (x * y) & 255, (x + 5 * y) & 255));
  return pixels;
}

// Each byte of every frame after the first as its difference to the one a
// frame above (from the first frame when fromFirst), plus 128.
std::vector<uint8_t> FrameDeltas(const std::vector<uint8_t>& bytes, size_t frame, bool fromFirst) {
  std::vector<uint8_t> coded = bytes;
  // Differences are taken from the plain input, not from the coded copy, and wrap modulo 256: 10
  // below 250 gives 10 - 250 + 128 = -112, stored as 144, and 250 + 144 - 128 = 266 wraps back to
  // 10. The first frame stays as it is, for the decoder to start from.
  for (size_t i = frame; i < bytes.size(); ++i)
    coded[i] = uint8_t(bytes[i] - bytes[fromFirst ? i % frame : i - frame] + 128);
  return coded;
}

std::vector<uint8_t> BytesOf(const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> bytes;
  for (uint32_t pixel : pixels)
    AppendWord(bytes, pixel);
  return bytes;
}

std::vector<uint32_t> PixelsOf(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> pixels(bytes.size() / 4);
  // Lowest byte first. The top byte is widened before the shift, since a value of 128 or more
  // shifted by 24 would not fit a signed int.
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                uint32_t(bytes[4 * i + 3]) << 24;
  return pixels;
}

std::vector<uint32_t> PixelsOf(const NBitmap& bitmap) {
  return std::vector<uint32_t>(bitmap.Pixels.Items(), bitmap.Pixels.Items() + bitmap.Area());
}

class StyleBitmapTest : public testing::Test {
protected:
  // A new record read from "<image id="pic" .../>" over the head.
  void Read(const std::string& attributes, const NStyleImageHead& head = NStyleImageHead()) {
    NXmlElement element;
    ParseElement(element, "<image id=\"pic\" " + attributes + "/>");
    // A fresh record keeps values of an earlier read out of the next case; mStyle, by contrast,
    // carries its settings on from read to read.
    mRecord = std::make_unique<NStyleBitmap>();
    mRecord->Read(element, mStyle, head);
  }
  ImageStyle mStyle;
  std::unique_ptr<NStyleBitmap> mRecord = std::make_unique<NStyleBitmap>();
};

TEST_F(StyleBitmapTest, MinimalSizesStayAboveTwiceTheCorners) {
  struct Case {
    const char* attributes;
    int32_t minw, minh;
  };
  // The floor is 2 x corner + 1: corners of 10 raise 20 to 21, corners of 4 raise 8 to 9, while 9
  // already exceeds the 7 that corners of 3 need. Without corners it is 1.
  const Case cases[] = {
      {R"(hcorner="10" minw="20" vcorner="3" minh="9")", 21, 9},
      {R"(hcorner="10" minw="21" vcorner="4" minh="8")", 21, 9},
      {"", 1, 1},
  };
  mStyle.Load({});
  for (const Case& c : cases) {
    Read(c.attributes);
    EXPECT_EQ(mRecord->MinW, c.minw) << c.attributes;
    EXPECT_EQ(mRecord->MinH, c.minh) << c.attributes;
  }
}

TEST_F(StyleBitmapTest, TheIdIsRequiredAndAnUnknownOneGivesOneTransparentPixel) {
  mStyle.Load({});
  NXmlElement element;
  ParseElement(element, "<image minw=\"3\"/>");
  EXPECT_EQ(ErrorOf([&] { mRecord->Read(element, mStyle, NStyleImageHead()); }),
            "Could not find required attribute (id).");
  Read("");
  EXPECT_EQ(mRecord->Bitmap.Width, 1);
  EXPECT_EQ(mRecord->Bitmap.Height, 1);
  EXPECT_EQ(*mRecord->Bitmap.Pixel(0, 0), 0u);
}

TEST_F(StyleBitmapTest, KnobCompressionOneDecodesEachFrameFromTheOneAbove) {
  // Three frames of 64 rows, then a single one that has nothing to decode and must come through as
  // stored.
  for (int32_t height : {192, 64}) {
    const std::vector<uint32_t> strip = Strip(height);
    const std::vector<uint32_t> coded =
        PixelsOf(FrameDeltas(BytesOf(strip), size_t{64} * 64 * 4, false));
    mStyle.Load({{"pic", TgaPixels(64, height, coded)}});
    Read(R"(knobcompression="1")");
    EXPECT_EQ(PixelsOf(mRecord->Bitmap), strip) << height;
  }
}

TEST_F(StyleBitmapTest, KnobCompressionTwoTakesAlphaFromItsOwnResource) {
  // 100 rows: the last frame has 36 rows and is decoded over those alone.
  for (int32_t height : {192, 100}) {
    std::vector<uint32_t> colours = Strip(height);
    std::vector<uint8_t> alphas;
    for (uint32_t& pixel : colours) {
      alphas.push_back(uint8_t(pixel >> 24));
      pixel |= 0xFF000000u; // the colour resource carries no alpha of its own
    }
    // Alpha frames hold one byte per pixel, 4096 in all, and refer to the first frame. It takes
    // the three frames of height 192 to tell this from a reference to the frame above.
    mStyle.Load({{"pic", TgaPixels(64, height, colours)},
                 {"picalpha", Deflated(FrameDeltas(alphas, 64 * 64, true))}});
    Read(R"(knobcompression="2")");
    std::vector<uint32_t> expected = Strip(height);
    EXPECT_EQ(PixelsOf(mRecord->Bitmap), expected) << height;
  }
}

TEST_F(StyleBitmapTest, KnobCompressionTwoFailsWithoutItsAlpha) {
  mStyle.Load({{"pic", TgaPixels(64, 128, Strip(128))}});
  EXPECT_EQ(ErrorOf([&] { Read(R"(knobcompression="2")"); }),
            "Cannot find requested resource (picalpha).");
  // The bitmap needs 64 x 128 = 8192 alpha bytes and the stream yields 6400, so it ends inside the
  // second frame.
  mStyle.Load({{"pic", TgaPixels(64, 128, Strip(128))},
               {"picalpha", Deflated(std::vector<uint8_t>(64 * 100, 1))}});
  EXPECT_EQ(ErrorOf([&] { Read(R"(knobcompression="2")"); }),
            "Could not read the required data from stream.");
}

TEST_F(StyleBitmapTest, ContrastAndBrightnessTruncateAndClamp) {
  struct Case {
    const char* attributes;
    uint32_t channel; // every colour channel after reading
  };
  // A channel v becomes trunc((v - 127) x C / 255) + B. With v = 100 and brightness -1 the sum is
  // -27 + 127 - 255, which is clamped to 0. Alpha (40 and 200) passes through unchanged.
  const Case cases[] = {
      // C = 255, trunc(-27 x 255 / 255) = -27, B = 127 + 127: 227.
      {R"(changebrightness="0.5")", 227},
      {R"(changecontrast="1")", 100},
      // 127 + trunc(0.2 x 255)
      {R"(changecontrast="0" changebrightness="0.2")", 178},
      {R"(changecontrast="0" changebrightness="-1")", 0},
      // trunc(-27 x 510 / 255) + 127 = 73
      {R"(changecontrast="2")", 73},
      // C = trunc(254.745): trunc(-27 x 254 / 255) = -26
      {R"(changecontrast="0.999")", 101},
  };
  for (const Case& c : cases) {
    mStyle.Load({{"pic", TgaPixels(2, 1, {Bgra(100, 100, 100, 40), Bgra(100, 100, 100, 200)})}});
    Read(c.attributes);
    const uint32_t grey = c.channel * 0x010101u;
    EXPECT_EQ(PixelsOf(mRecord->Bitmap),
              (std::vector<uint32_t>{grey | 40u << 24, grey | 200u << 24}))
        << c.attributes;
  }
}

TEST_F(StyleBitmapTest, InversionSaturationAndMainColoursApplyInOrder) {
  const uint32_t orange = Bgra(0, 128, 255, 255);
  mStyle.Load({{"pic", TgaPixels(1, 1, {orange})}});
  Read(R"(multiplysaturation="0")");
  EXPECT_EQ(*mRecord->Bitmap.Pixel(0, 0), Bgra(255, 255, 255, 255)); // grey at its value

  mStyle.SetInvertColors(true);
  Read("");
  EXPECT_EQ(*mRecord->Bitmap.Pixel(0, 0), Bgra(0, 0, 0, 255)); // brightest channel 255
  // The style is shared by the reads below, which expect colours that are not inverted.
  mStyle.SetInvertColors(false);

  Read(R"(changecolortomain4="0")");
  EXPECT_EQ(*mRecord->Bitmap.Pixel(0, 0), orange);

  const uint32_t blue = Bgra(255, 0, 0, 255);
  mStyle.SetMainColor(3, blue);
  Read(R"(changecolortomain3="255")");
  NBitmap expected(1, 1);
  *expected.Pixel(0, 0) = orange;
  // The expected tint comes from the record's own colorization, so the check is that Read applies
  // it with the style's colours; the last line rules out that neither side tinted.
  mRecord->Colorization.TintBitmapByMainColors(expected, {0, 0, 0, blue, 0});
  EXPECT_EQ(*mRecord->Bitmap.Pixel(0, 0), *expected.Pixel(0, 0));
  EXPECT_NE(*mRecord->Bitmap.Pixel(0, 0), orange);
}

TEST(ClearStyleBitmapsTest, RecordsHeldElsewhereSurvive) {
  // The temporaries in the braces are gone after this statement, which leaves the list as sole
  // owner until kept takes its share.
  NStyleBitmapList list = {std::make_shared<NStyleBitmap>(), std::make_shared<NStyleBitmap>()};
  list[0]->Bitmap.Create(3, 3);
  const std::shared_ptr<NStyleBitmap> kept = list[0];
  const std::weak_ptr<NStyleBitmap> dropped = list[1];
  // false empties the list but keeps its storage; true below gives the storage back too.
  ClearStyleBitmaps(list, false);
  EXPECT_TRUE(list.empty());
  EXPECT_GT(list.capacity(), 0u);
  EXPECT_EQ(kept->Bitmap.Width, 3);
  EXPECT_TRUE(dropped.expired());
  list.push_back(kept);
  ClearStyleBitmaps(list, true);
  EXPECT_EQ(list.capacity(), 0u);
}

} // namespace
