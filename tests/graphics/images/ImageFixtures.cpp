/*
 * Builds picture data in memory for tests: PNG through libpng, JPEG through libjpeg, zlib streams
 * through NZlibStream, and NIMG blocks field by field. The functions return finished bytes and
 * share no state, so they can be called in any order. NimgBlock appends its payload as given, so a
 * caller wanting compressed pixels passes them through Deflate first.
 */
#include "ImageFixtures.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>

#include "io/streams/NZlibStream.h"

namespace {

// libpng calls this for each piece of output. The io pointer is the vector given to
// png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, size_t count) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// Nothing is buffered, so there is nothing to do. The function is still needed: given a null
// flush, libpng falls back to its own, which expects a FILE.
void Flush(png_structp) {}

// Writes the lowest byte first: 258 becomes 2, 1, 0, 0. The unsigned cast makes -1 come out as
// four bytes of 255.
void PutWord(Bytes& out, int32_t value) {
  for (int32_t b = 0; b < 4; ++b)
    out.push_back(static_cast<uint8_t>(uint32_t(value) >> (8 * b)));
}

} // namespace

Bytes EncodePng(const PngPicture& picture) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp. Control then returns here, where the structures are released
  // and the error becomes a C++ exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not write the fixture");
  }
  png_set_write_fn(png, &out, AppendBytes, Flush);
  png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), picture.bitDepth,
               picture.colourType, picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours;
  for (uint32_t c : picture.palette)
    colours.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
  if (!colours.empty()) png_set_PLTE(png, info, colours.data(), int(colours.size()));
  if (!picture.transparency.empty())
    png_set_tRNS(png, info, picture.transparency.data(), int(picture.transparency.size()), nullptr);
  // Writes the chunks that precede the pixels, so palette and transparency have to be set before
  // it.
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  // libpng reads exactly as many row pointers as the header's height, each for a full packed row,
  // so picture.rows must match width, height and bit depth. png_write_image makes the interlace
  // passes itself.
  for (const Bytes& row : picture.rows)
    rows.push_back(const_cast<png_bytep>(row.data()));
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes EncodeJpegPicture(int32_t width, int32_t height, int32_t components,
                        const std::function<uint8_t(int32_t, int32_t, int32_t)>& sample) {
  jpeg_compress_struct jpeg;
  jpeg_error_mgr errors;
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_compress(&jpeg);
  // A null buffer with size zero makes libjpeg allocate the memory, which then belongs to this
  // function.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&jpeg, &buffer, &size);
  jpeg.image_width = JDIMENSION(width);
  jpeg.image_height = JDIMENSION(height);
  jpeg.input_components = components;
  jpeg.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  // The defaults depend on the input colour space, so that is set first. The quality comes
  // afterwards because the defaults would overwrite it.
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, 95, TRUE);
  jpeg_start_compress(&jpeg, TRUE);
  Bytes row(size_t(width) * components);
  while (jpeg.next_scanline < jpeg.image_height) {
    const auto y = int32_t(jpeg.next_scanline);
    for (int32_t x = 0; x < width; ++x)
      for (int32_t c = 0; c < components; ++c)
        row[size_t(x) * components + c] = sample(x, y, c);
    JSAMPROW rows[] = {row.data()};
    // Advances next_scanline by one, which is what ends the loop.
    jpeg_write_scanlines(&jpeg, rows, 1);
  }
  jpeg_finish_compress(&jpeg);
  // Buffer and size are final only after jpeg_finish_compress. Destroying the compressor does not
  // release the buffer, hence the separate free.
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&jpeg);
  std::free(buffer);
  return out;
}

Bytes Deflate(const Bytes& bytes) {
  NMemoryStream target;
  NZlibStream zlib;
  zlib.Attach(&target, true, NCompressingStream::kBestQuality);
  zlib.Write(bytes.data(), int64_t(bytes.size()));
  // Compressed data may be held back until Finish, so the target is read only after it.
  zlib.Finish();
  return Bytes(target.GetData(), target.GetData() + target.GetSize());
}

Bytes NimgBlock(int32_t width, int32_t height, int32_t frameRows, int32_t type, int32_t size1,
                int32_t size2, const Bytes& payload) {
  Bytes out = {'N', 'I', 'M', 'G'};
  // Eight words after the four letters make a header of 36 bytes.
  for (int32_t field : {width, height, frameRows, type, size1, size2, -1, -1})
    PutWord(out, field);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}
