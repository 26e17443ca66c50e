// JPEG read as opaque true colour from colour, grey and CMYK files, and the
// failures libjpeg and the stream report.

#include <gtest/gtest.h>

#include <cstdlib>

#include "ImageFixtures.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NJpegReader.h"
#include "graphics/images/NPngCodec.h"

namespace {

int Channel(uint32_t pixel, int shift) {
  return int((pixel >> shift) & 0xFF);
}

TEST(NJpegReaderTest, ColourGreyAndCmykFilesReadAsOpaqueColour) {
  struct Case {
    const char* name;
    int32_t components;
    uint8_t samples[4];
    int red, green, blue;
  };
  const Case cases[] = {
      {"colour", 3, {200, 100, 50, 0}, 200, 100, 50},
      {"grey", 1, {90, 0, 0, 0}, 90, 90, 90},
      // Inks stored as libjpeg writes CMYK: 0 is full ink.
      {"cmyk", 4, {255, 127, 0, 255}, 255, 127, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes jpeg = EncodeJpegPicture(
        3, 2, c.components, [&c](int32_t, int32_t, int32_t k) { return c.samples[k]; });
    NBitmap bitmap;
    BytesStream stream(jpeg);
    ReadJPEG(bitmap, stream);
    ASSERT_EQ(bitmap.Width, 3);
    ASSERT_EQ(bitmap.Height, 2);
    for (int32_t i = 0; i < 6; ++i) {
      const uint32_t p = bitmap.Pixels[i];
      EXPECT_EQ(p >> 24, 255u);
      EXPECT_NEAR(Channel(p, 16), c.red, 3);
      EXPECT_NEAR(Channel(p, 8), c.green, 3);
      EXPECT_NEAR(Channel(p, 0), c.blue, 3);
    }
  }
}

// A stream whose reads fail with its own exception.
struct FailingStream : NMemoryStream {
  int64_t Read(void*, int64_t) override {
    NException::Raise("The disk went away.", kNExceptionData);
  }
};

TEST(NJpegReaderTest, FailuresCarryLibjpegsMessageOrTheStreamsOwn) {
  const Bytes jpeg = EncodeJpegPicture(64, 64, 3, [](int32_t x, int32_t y, int32_t c) {
    return uint8_t((x * 7 + y * 3 + c * 50) & 0xFF);
  });
  NBitmap bitmap;
  BytesStream empty(Bytes{});
  EXPECT_EQ(MessageOf([&] { ReadJPEG(bitmap, empty); }),
            "Error loading JPEG file - Empty input file");
  NBitmap picture(2, 2);
  NMemoryStream png;
  WritePNG(picture, png);
  png.Seek(0, NStream::kFromStart);
  EXPECT_EQ(MessageOf([&] { ReadJPEG(bitmap, png); }),
            "Error loading JPEG file - Not a JPEG file: starts with 0x89 0x50");
  FailingStream failing;
  EXPECT_EQ(MessageOf([&] { ReadJPEG(bitmap, failing); }), "The disk went away.");

  BytesStream cut(Prefix(jpeg, jpeg.size() - 40));
  EXPECT_EQ(MessageOf([&] { ReadJPEG(bitmap, cut); }), "<none>") << "the missing end is filled";
  EXPECT_EQ(bitmap.Width, 64);

  // The header's frame of 16000 x 16000 over the same data: refused before
  // the picture's memory is made.
  Bytes huge = jpeg;
  for (size_t i = 0; i + 8 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = huge[i + 7] = 0x3E;
      huge[i + 6] = huge[i + 8] = 0x80;
      break;
    }
  NBitmap untouched;
  BytesStream hugeStream(huge);
  EXPECT_EQ(MessageOf([&] { ReadJPEG(untouched, hugeStream); }),
            "Error loading JPEG file - Image size exceeds its data");
  EXPECT_EQ(untouched.Width, 0);
}

} // namespace
