// The product-image tool's NIMG blocks, decoded back the way the format is
// read: header, zlib pixels or alpha plane, JPEG colours, frame decoding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

#include "ImageCanvas.h"
#include "NimgEncoder.h"
#include "graphics/embedded/NIMGHeader.h"
#include "io/streams/NMemoryStream.h"
#include "io/streams/NZlibStream.h"

namespace {

// Pixels are blue, green, red, alpha, row after row without padding. For the JPEG types, width and
// height come from the JPEG data and not from the header, so that Decode can check one against the
// other.
struct Decoded {
  NIMGHeader header;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bgra;
};

// Reads exactly `count` bytes, then asks for one more that must not come: a stream too short fails
// the first expectation, one too long the second. ASSERT cannot stand here, as the function
// returns a value.
std::vector<uint8_t> Inflate(const uint8_t* data, int64_t size, int64_t count) {
  NMemoryStream source;
  source.Attach(const_cast<uint8_t*>(data), size);
  NZlibStream zlib;
  zlib.Attach(&source, false, NCompressingStream::kBestQuality);
  std::vector<uint8_t> out(static_cast<size_t>(count));
  EXPECT_EQ(zlib.Read(out.data(), count), count);
  uint8_t extra = 0;
  EXPECT_EQ(zlib.Read(&extra, 1), 0) << "the stream holds more than the image";
  return out;
}

// Takes size and colours from the JPEG alone and sets each alpha to 255, which Decode overwrites
// when the block carries an alpha plane.
void DecodeJpeg(const uint8_t* data, size_t size, Decoded& out) {
  jpeg_decompress_struct jpeg;
  jpeg_error_mgr errors;
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&jpeg);
  jpeg_mem_src(&jpeg, data, static_cast<unsigned long>(size));
  jpeg_read_header(&jpeg, TRUE);
  // The output size is settled only once decompression has started, so it is read after this call.
  jpeg_start_decompress(&jpeg);
  out.width = static_cast<int32_t>(jpeg.output_width);
  out.height = static_cast<int32_t>(jpeg.output_height);
  out.bgra.assign(size_t(out.width) * out.height * 4, 255);
  std::vector<JSAMPLE> row(size_t(out.width) * jpeg.output_components);
  while (jpeg.output_scanline < jpeg.output_height) {
    // Taken before the read, which moves output_scanline on.
    const size_t y = jpeg.output_scanline;
    JSAMPROW rows[] = {row.data()};
    jpeg_read_scanlines(&jpeg, rows, 1);
    for (int32_t x = 0; x < out.width; ++x) {
      uint8_t* pixel = &out.bgra[(y * out.width + x) * 4];
      // libjpeg delivers red first, the buffer holds blue first.
      pixel[0] = row[3 * x + 2];
      pixel[1] = row[3 * x + 1];
      pixel[2] = row[3 * x];
    }
  }
  jpeg_finish_decompress(&jpeg);
  jpeg_destroy_decompress(&jpeg);
}

// Splits what follows the header by type: true colour is one zlib stream of size1 bytes, a plain
// JPEG fills the rest with size1 at 0, and a JPEG with alpha has size1 bytes of JPEG followed by
// size2 bytes of zlib alpha.
Decoded Decode(const Bytes& block) {
  Decoded out;
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(block.data()), static_cast<int64_t>(block.size()));
  out.header = ReadNIMGHeaderFields(stream);
  const NIMGHeader& h = out.header;
  const uint8_t* payload = block.data() + NIMGHeader::kSize;
  const int64_t rest = static_cast<int64_t>(block.size()) - NIMGHeader::kSize;
  const int64_t pixels = int64_t{h.width} * h.height;
  if (h.type == kNIMGTrueColor) {
    EXPECT_EQ(h.size1, rest);
    out.width = h.width;
    out.height = h.height;
    out.bgra = Inflate(payload, rest, pixels * 4);
  } else if (h.type == kNIMGJpeg) {
    EXPECT_EQ(h.size1, 0);
    DecodeJpeg(payload, static_cast<size_t>(rest), out);
  } else {
    EXPECT_EQ(int64_t{h.size1} + h.size2, rest);
    DecodeJpeg(payload, static_cast<size_t>(h.size1), out);
    std::vector<uint8_t> alpha = Inflate(payload + h.size1, h.size2, pixels);
    // Bytes in the first frame, which is stored as it is. Each later byte is a difference offset
    // by 128 to the byte at the same place in that frame: with n = 4, first-frame byte 20 and
    // stored 129 at index 5, 129 + 20 - 128 gives 21. With frameRows 0 the plane is plain, and the
    // check also keeps `i % n` from dividing by zero.
    const int64_t n = int64_t{h.frameRows} * h.width;
    if (h.frameRows > 0)
      for (int64_t i = n; i < pixels; ++i)
        alpha[i] = static_cast<uint8_t>(alpha[i] + alpha[i % n] - 128);
    for (int64_t i = 0; i < pixels; ++i)
      out.bgra[i * 4 + 3] = alpha[i];
  }
  EXPECT_EQ(out.width, h.width);
  EXPECT_EQ(out.height, h.height);
  EXPECT_EQ(h.reserved1, -1);
  EXPECT_EQ(h.reserved2, -1);
  return out;
}

// Three frames of 24 x 24 stacked: a soft-edged disc over transparency, its
// colour changing from frame to frame.
ImageCanvas FrameStrip() {
  ImageCanvas canvas(24, 72);
  const Rgba colours[] = {Hex(0xE8604C), Hex(0x5BC57A), Hex(0x4AA8E0)};
  // The centres lie at rows 12, 36 and 60, so each disc stays inside its own 24 rows at the same
  // place.
  for (int32_t k = 0; k < 3; ++k)
    canvas.Draw(Circle(12, 12 + 24.0f * k, 9.3f), colours[k]);
  return canvas;
}

// An opaque, smooth picture, which JPEG keeps close.
ImageCanvas Gradient() {
  ImageCanvas canvas(40, 24);
  canvas.Fill(HorizontalGradient(0, Hex(0x204060), 40, Hex(0xC0E0F0)));
  return canvas;
}

// Compares opaque pixels only and returns 0 when there are none, so a bound on the result says
// something only for a canvas with opaque parts.
int32_t LargestColourError(const ImageCanvas& canvas, const Decoded& decoded) {
  int32_t largest = 0;
  for (int32_t y = 0; y < canvas.Height(); ++y)
    for (int32_t x = 0; x < canvas.Width(); ++x) {
      if (canvas.Alpha(x, y) != 255) continue;
      const uint8_t* p = &decoded.bgra[(size_t(y) * canvas.Width() + x) * 4];
      largest = std::max({largest, std::abs(p[0] - canvas.Blue(x, y)),
                          std::abs(p[1] - canvas.Green(x, y)), std::abs(p[2] - canvas.Red(x, y))});
    }
  return largest;
}

// In the first case a frame is 2 x 2 = 4 bytes, so the last two bytes are a half frame: 20 - 10 +
// 128 = 138 and 40 - 20 + 128 = 148. In the wrapping case 4 - 250 + 128 = -118, which is stored as
// 138.
TEST(NimgEncoderTest, FrameCodingStoresLaterFramesAsDifferencesToTheFirst) {
  struct Case {
    const char* what;
    int32_t width;
    int32_t frameRows;
    std::vector<uint8_t> alpha;
    std::vector<uint8_t> stored;
  };
  const std::vector<Case> cases = {
      {"two-row frames, a shorter last frame",
       2,
       2,
       {10, 20, 30, 40, 10, 21, 29, 40, 20, 40},
       {10, 20, 30, 40, 128, 129, 127, 128, 138, 148}},
      {"differences wrap modulo 256", 1, 1, {250, 4, 255}, {250, 138, 133}},
      {"not frame-coded", 2, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"one frame holds the whole plane", 2, 3, {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> alpha = c.alpha;
    FrameCodeAlpha(alpha, c.width, c.frameRows);
    EXPECT_EQ(alpha, c.stored);
  }
}

// Halfway values go up, as 4 to 8 and 12 to 16. 252 would round to 256, which no byte holds, and
// becomes 255.
TEST(NimgEncoderTest, AlphaIsKeptToMultiplesOfEightAndOpaque) {
  const std::vector<std::pair<int, int>> cases = {{0, 0},     {3, 0},     {4, 8},     {12, 16},
                                                  {247, 248}, {251, 248}, {252, 255}, {255, 255}};
  for (auto [alpha, kept] : cases)
    EXPECT_EQ(QuantizeAlpha(static_cast<uint8_t>(alpha)), kept) << alpha;
}

TEST(NimgEncoderTest, TrueColourBlocksInflateToTheExactPixels) {
  const ImageCanvas canvas = FrameStrip();
  const Decoded decoded = Decode(EncodeTrueColor(canvas));
  EXPECT_EQ(decoded.header.type, kNIMGTrueColor);
  ASSERT_EQ(decoded.bgra.size(), size_t(24 * 72 * 4));
  int32_t partlyCovered = 0;
  for (int32_t y = 0; y < 72; ++y)
    for (int32_t x = 0; x < 24; ++x) {
      const uint8_t* p = &decoded.bgra[(size_t(y) * 24 + x) * 4];
      const uint8_t alpha = canvas.Alpha(x, y);
      ASSERT_EQ(p[3], alpha);
      partlyCovered += alpha > 0 && alpha < 255;
      // Fully transparent pixels must be stored with zero colours, whatever the canvas reports for
      // them.
      ASSERT_EQ(p[0], alpha ? canvas.Blue(x, y) : 0);
      ASSERT_EQ(p[1], alpha ? canvas.Green(x, y) : 0);
      ASSERT_EQ(p[2], alpha ? canvas.Red(x, y) : 0);
    }
  EXPECT_GT(partlyCovered, 0) << "the discs' edges are anti-aliased";
}

TEST(NimgEncoderTest, JpegBlocksAreOpaqueAndCloseToThePicture) {
  const ImageCanvas canvas = Gradient();
  const Decoded decoded = Decode(EncodeJpeg(canvas));
  EXPECT_EQ(decoded.header.type, kNIMGJpeg);
  EXPECT_EQ(decoded.header.size2, 0);
  // JPEG is lossy, so the colours get a tolerance where the true-colour test demands equality.
  EXPECT_LE(LargestColourError(canvas, decoded), 12);
  for (size_t i = 3; i < decoded.bgra.size(); i += 4)
    ASSERT_EQ(decoded.bgra[i], 255);
}

TEST(NimgEncoderTest, JpegWithAlphaDecodesTheFrameCodedPlaneExactly) {
  const ImageCanvas canvas = FrameStrip();
  // 24 codes the strip as three frames, 0 leaves the plane plain; both must decode to the same
  // quantized alpha.
  for (int32_t frameRows : {24, 0}) {
    SCOPED_TRACE(frameRows);
    const Decoded decoded = Decode(EncodeJpegWithAlpha(canvas, frameRows));
    EXPECT_EQ(decoded.header.type, kNIMGJpegAlpha);
    EXPECT_EQ(decoded.header.frameRows, frameRows);
    for (int32_t y = 0; y < 72; ++y)
      for (int32_t x = 0; x < 24; ++x)
        ASSERT_EQ(decoded.bgra[(size_t(y) * 24 + x) * 4 + 3], QuantizeAlpha(canvas.Alpha(x, y)))
            << x << "," << y;
  }
}

} // namespace
