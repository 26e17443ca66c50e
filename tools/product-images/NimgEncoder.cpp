/*
 * Packs a canvas into one byte vector: a header of fixed size, then one or two payloads. Colour
 * goes through zlib as BGRA or through libjpeg as RGB. JPEG holds no alpha, so EncodeJpegWithAlpha
 * sends it as a second payload, which is quantised, then frame coded, then deflated, in that
 * order.
 */
#include "NimgEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

#include "ImageCanvas.h"
#include "graphics/embedded/NIMGHeader.h"
#include "io/streams/NMemoryStream.h"
#include "io/streams/NZlibStream.h"

namespace {

Bytes Deflate(const uint8_t* data, size_t count) {
  NMemoryStream target;
  NZlibStream zlib;
  zlib.Attach(&target, true, NCompressingStream::kBestQuality);
  zlib.Write(data, static_cast<int64_t>(count));
  // Finish has to run before the target is read, because a deflate stream holds back output until
  // it is ended.
  zlib.Finish();
  return Bytes(target.GetData(), target.GetData() + target.GetSize());
}

// libjpeg's own error exit reports the message and ends the tool, which
// fails the build: the right outcome for a build step.
Bytes CompressJpeg(const ImageCanvas& canvas) {
  jpeg_compress_struct jpeg;
  jpeg_error_mgr errors;
  // The error manager goes in before jpeg_create_compress, which can already fail and report
  // through it.
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_compress(&jpeg);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // A null buffer and a zero size make libjpeg allocate the output itself and grow it as needed.
  jpeg_mem_dest(&jpeg, &buffer, &size);
  jpeg.image_width = static_cast<JDIMENSION>(canvas.Width());
  jpeg.image_height = static_cast<JDIMENSION>(canvas.Height());
  jpeg.input_components = 3;
  jpeg.in_color_space = JCS_RGB;
  // Needs in_color_space to be set, and resets the other parameters, so quality and
  // optimize_coding must follow it.
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, kJpegQuality, TRUE);
  jpeg.optimize_coding = TRUE;
  jpeg_start_compress(&jpeg, TRUE);
  std::vector<JSAMPLE> row(size_t(canvas.Width()) * 3);
  while (jpeg.next_scanline < jpeg.image_height) {
    const auto y = static_cast<int32_t>(jpeg.next_scanline);
    for (int32_t x = 0; x < canvas.Width(); ++x) {
      row[3 * x] = canvas.Red(x, y);
      row[3 * x + 1] = canvas.Green(x, y);
      row[3 * x + 2] = canvas.Blue(x, y);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&jpeg, rows, 1);
  }
  // Writes out the last bytes; buffer and size are final only after this.
  jpeg_finish_compress(&jpeg);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&jpeg);
  // jpeg_destroy_compress leaves the memory destination's buffer to the caller.
  std::free(buffer);
  return out;
}

Bytes Block(NIMGHeader header, const Bytes& first, const Bytes& second) {
  Bytes out(NIMGHeader::kSize);
  std::memcpy(out.data(), header.magic, 4);
  const int32_t fields[] = {header.width, header.height, header.frameRows, header.type,
                            header.size1, header.size2,  header.reserved1, header.reserved2};
  // Writes the fields low byte first whatever the host's byte order: a width of 300 becomes 44, 1,
  // 0, 0 at offsets 4 to 7.
  for (int32_t i = 0; i < 8; ++i)
    for (int32_t b = 0; b < 4; ++b)
      out[4 + 4 * i + b] = static_cast<uint8_t>(static_cast<uint32_t>(fields[i]) >> (8 * b));
  out.insert(out.end(), first.begin(), first.end());
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

NIMGHeader HeaderOf(const ImageCanvas& canvas, int32_t type) {
  NIMGHeader header;
  header.width = canvas.Width();
  header.height = canvas.Height();
  header.type = type;
  return header;
}

} // namespace

Bytes EncodeTrueColor(const ImageCanvas& canvas) {
  Bytes pixels;
  pixels.reserve(size_t(canvas.Width()) * canvas.Height() * 4);
  for (int32_t y = 0; y < canvas.Height(); ++y)
    for (int32_t x = 0; x < canvas.Width(); ++x) {
      const uint8_t alpha = canvas.Alpha(x, y);
      // Fully transparent pixels carry no colour, which compresses better.
      pixels.push_back(alpha ? canvas.Blue(x, y) : 0);
      pixels.push_back(alpha ? canvas.Green(x, y) : 0);
      pixels.push_back(alpha ? canvas.Red(x, y) : 0);
      pixels.push_back(alpha);
    }
  const Bytes compressed = Deflate(pixels.data(), pixels.size());
  NIMGHeader header = HeaderOf(canvas, kNIMGTrueColor);
  header.size1 = static_cast<int32_t>(compressed.size());
  return Block(header, compressed, {});
}

Bytes EncodeJpeg(const ImageCanvas& canvas) {
  return Block(HeaderOf(canvas, kNIMGJpeg), CompressJpeg(canvas), {});
}

Bytes EncodeJpegWithAlpha(const ImageCanvas& canvas, int32_t frameRows) {
  const Bytes colours = CompressJpeg(canvas);
  std::vector<uint8_t> alpha;
  alpha.reserve(size_t(canvas.Width()) * canvas.Height());
  for (int32_t y = 0; y < canvas.Height(); ++y)
    for (int32_t x = 0; x < canvas.Width(); ++x)
      alpha.push_back(QuantizeAlpha(canvas.Alpha(x, y)));
  // Where a later frame equals the first, this leaves a run of 128 for Deflate.
  FrameCodeAlpha(alpha, canvas.Width(), frameRows);
  const Bytes plane = Deflate(alpha.data(), alpha.size());
  NIMGHeader header = HeaderOf(canvas, kNIMGJpegAlpha);
  header.frameRows = frameRows;
  header.size1 = static_cast<int32_t>(colours.size());
  header.size2 = static_cast<int32_t>(plane.size());
  return Block(header, colours, plane);
}

uint8_t QuantizeAlpha(uint8_t alpha) {
  // From 252 on, rounding would give 256, which wraps to 0 and turns opaque into transparent.
  // Below that, 251 gives 248, 100 gives 104 and 3 gives 0.
  if (alpha >= 252) return 255;
  return static_cast<uint8_t>((alpha + 4) / 8 * 8);
}

void FrameCodeAlpha(std::vector<uint8_t>& alpha, int32_t width, int32_t frameRows) {
  if (frameRows <= 0) return;
  // With width 2 and one row, n is 2: {8, 255, 16, 255} becomes {8, 255, 136, 128}.
  const size_t n = size_t(frameRows) * width;
  // The first frame stays as it is, so each later byte reads an original.
  for (size_t i = n; i < alpha.size(); ++i)
    alpha[i] = static_cast<uint8_t>(alpha[i] - alpha[i % n] + 128);
}
