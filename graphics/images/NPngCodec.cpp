/*
 * Moves pictures between a bitmap and a PNG stream through libpng. ReadPNG and WritePNG each build
 * a short-lived object that owns the libpng structures and a link to the caller's stream; libpng
 * reaches the stream through that link in the callbacks. Any failure inside libpng jumps back to
 * the setjmp in Read or Write, which raises the exception from there. Reading goes header, size
 * check, transforms, bitmap memory, rows, and that order matters, since each step relies on the
 * one before.
 */
#include "graphics/images/NPngCodec.h"

#include <csetjmp>
#include <optional>
#include <png.h>

#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NDecodeLimits.h"
#include "io/streams/NStream.h"

namespace {

// An 8-bit index reaches 256 entries, so a table of this size covers every value a row can hold.
constexpr int32_t kPaletteSize = 256;

// libpng is C: neither its errors nor a stream's exception may unwind through
// its frames. A stream error is kept here and raised once libpng has jumped
// back to the reader or writer.
struct StreamLink {
  NStream* stream;
  std::optional<NException> pending;
};

StreamLink& LinkOf(png_structp png) {
  return *static_cast<StreamLink*>(png_get_io_ptr(png));
}

// On a stream exception got stays 0, so the png_error below is reached only after the catch block
// has ended; jumping out of the block itself would skip the cleanup of the caught exception. A
// short read takes the same way without a pending error.
void ReadData(png_structp png, png_bytep data, size_t count) {
  StreamLink& link = LinkOf(png);
  int64_t got = 0;
  try {
    got = link.stream->Read(data, static_cast<int64_t>(count));
  } catch (const NException& error) {
    link.pending = error;
  }
  if (got != static_cast<int64_t>(count)) png_error(png, "read error");
}

void WriteData(png_structp png, png_bytep data, size_t count) {
  StreamLink& link = LinkOf(png);
  int64_t written = 0;
  try {
    written = link.stream->Write(data, static_cast<int64_t>(count));
  } catch (const NException& error) {
    link.pending = error;
  }
  if (written != static_cast<int64_t>(count)) png_error(png, "write error");
}

// A flush has no byte count to compare, so a flag carries the failure out of the catch block.
void FlushData(png_structp png) {
  StreamLink& link = LinkOf(png);
  bool failed = false;
  try {
    link.stream->Flush();
  } catch (const NException& error) {
    link.pending = error;
    failed = true;
  }
  if (failed) png_error(png, "flush error");
}

// libpng's texts are not passed on, so nothing is printed either.
[[noreturn]] void JumpOnError(png_structp png, png_const_charp) {
  // libpng requires that an error handler does not return; the jump lands in the setjmp of the
  // running Read or Write.
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// A stream error kept in the link wins over the general message, so the caller sees the real
// cause.
[[noreturn]] void RaiseLibpngError(StreamLink& link) {
  if (link.pending) throw NException(*link.pending);
  NException::Raise("Error loading a PNG file.");
}

// The rows of the picture as libpng stores them, filter bytes included: what
// the compressed data must inflate to.
int64_t StoredBytes(png_structp png, png_infop info) {
  // Must run before png_read_update_info, which changes channels and depth to those of the
  // transformed rows. Ten 1-bit grey pixels take (10 * 1 + 7) / 8 = 2 bytes plus the filter byte,
  // so four such rows give 12.
  const int64_t width = png_get_image_width(png, info);
  const int64_t height = png_get_image_height(png, info);
  const int64_t bits = int64_t{png_get_channels(png, info)} * png_get_bit_depth(png, info);
  return height * ((width * bits + 7) / 8 + 1);
}

class PngReader {
public:
  explicit PngReader(NStream& stream) : mLink{&stream, std::nullopt} {
    mPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
    if (mPng == nullptr) NException::Raise("Could not initialize libpng.");
    mInfo = png_create_info_struct(mPng);
    if (mInfo == nullptr) {
      // A constructor that throws gets no destructor call, so the read structure is released here
      // by hand.
      png_destroy_read_struct(&mPng, nullptr, nullptr);
      NException::Raise("Could not initialize libpng info structure.");
    }
    png_set_read_fn(mPng, &mLink, ReadData);
  }
  ~PngReader() { png_destroy_read_struct(&mPng, &mInfo, nullptr); }
  // libpng keeps the address of mLink and the object owns both structures, so a copy would point
  // to the wrong link and free them twice.
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  void Read(NBitmap& bitmap) {
    // Measured before libpng reads anything, so it counts the whole file; a negative value means
    // the length is not known and skips the data check in CheckSize.
    const int64_t payload = BytesLeft(*mLink.stream);
    SkipUnusedChunks();
    // Nothing with a destructor may live from here on: an error jumps back.
    if (setjmp(png_jmpbuf(mPng)) != 0) RaiseLibpngError(mLink);
    png_read_info(mPng, mInfo);
    const int colourType = png_get_color_type(mPng, mInfo);
    const bool indexed = colourType == PNG_COLOR_TYPE_PALETTE || colourType == PNG_COLOR_TYPE_GRAY;
    // Comes before the transforms, while the info still describes the stored rows, and before the
    // bitmap takes memory.
    CheckSize(payload, indexed ? 1 : 4);
    RequestTransforms(colourType);
    // Gives 7 passes for an interlaced file and 1 otherwise; libpng needs the request before
    // png_read_update_info.
    const int passes = png_set_interlace_handling(mPng);
    png_read_update_info(mPng, mInfo);
    const auto width = static_cast<int32_t>(png_get_image_width(mPng, mInfo));
    const auto height = static_cast<int32_t>(png_get_image_height(mPng, mInfo));
    // png_read_row writes this many bytes into a bitmap row, so any other size would overrun it or
    // leave gaps: a width of 100 must give 100 bytes indexed or 400 in true colour.
    if (png_get_rowbytes(mPng, mInfo) != size_t(width) * (indexed ? 1 : 4))
      png_error(mPng, "unexpected row size");
    if (indexed)
      SizePalette(bitmap, width, height, colourType);
    else
      bitmap.SetSize(width, height);
    // Interlaced passes refine the rows in place, so every pass reads into
    // the bitmap's own rows.
    for (int pass = 0; pass < passes; ++pass)
      for (int32_t y = 0; y < height; ++y)
        png_read_row(mPng, RowOf(bitmap, y, indexed), nullptr);
  }

private:
  // Only the picture's own chunks are read (header, palette, transparency,
  // data, end). libpng would take memory of the declared length for some
  // others (suggested palettes, texts, profiles), and a length no input can
  // hold would take gigabytes; those chunks are skipped unread instead.
  void SkipUnusedChunks() {
    // A negative count: every chunk but those five, known to libpng or not.
    png_set_keep_unknown_chunks(mPng, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  }

  void CheckSize(int64_t payload, int32_t bytesPerPixel) {
    const int64_t width = png_get_image_width(mPng, mInfo);
    const int64_t height = png_get_image_height(mPng, mInfo);
    if (!FitsPixelMemory(width, height, bytesPerPixel) ||
        (payload >= 0 && StoredBytes(mPng, mInfo) > payload * kMaxInflateRatio))
      png_error(mPng, "image larger than its data");
  }

  // Bytes in memory order blue, green, red, alpha, as the bitmap keeps them.
  void RequestTransforms(int colourType) {
    const int depth = png_get_bit_depth(mPng, mInfo);
    // Grey samples are scaled to the full range (a 1-bit 1 becomes 255) to fit the grey ramp in
    // SizePalette, while palette indices below are only unpacked to a byte each and keep their
    // value.
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(mPng);
    if (colourType == PNG_COLOR_TYPE_PALETTE && depth < 8) png_set_packing(mPng);
    if (depth > 8) png_set_scale_16(mPng);
    if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(mPng);
    if (colourType == PNG_COLOR_TYPE_RGB) png_set_filler(mPng, 0xFF, PNG_FILLER_AFTER);
    // The palette type carries the colour bit too, but libpng swaps only RGB and RGBA rows, so
    // indices stay as they are.
    if (colourType & PNG_COLOR_MASK_COLOR || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
      png_set_bgr(mPng);
  }

  void SizePalette(NBitmap& bitmap, int32_t width, int32_t height, int colourType) {
    uint32_t table[kPaletteSize];
    // Grey k becomes an opaque colour with three equal channels, 0x80 giving 0xFF808080. For
    // palette files the table starts opaque white, which stays for entries the file does not
    // define.
    for (int32_t k = 0; k < kPaletteSize; ++k)
      table[k] =
          colourType == PNG_COLOR_TYPE_GRAY ? 0xFF000000u | uint32_t(k) * 0x010101u : 0xFFFFFFFFu;
    if (colourType == PNG_COLOR_TYPE_PALETTE) ReadPalette(table);
    bitmap.SetSizeDirectPalette(width, height, table);
  }

  void ReadPalette(uint32_t* table) {
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(mPng, mInfo, &colours, &count);
    // Checked before the table is filled, which has room for 256 entries. No libpng call is active
    // here, so the exception can be thrown directly.
    if (count > kPaletteSize) NException::Raise("Error loading PNG palette.");
    for (int k = 0; k < count; ++k)
      table[k] = 0xFF000000u | uint32_t{colours[k].red} << 16 | uint32_t{colours[k].green} << 8 |
                 colours[k].blue;
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (png_get_tRNS(mPng, mInfo, &alphas, &alphaCount, nullptr) == 0) return;
    // The transparency chunk may be shorter than the palette: with 3 alphas for 16 colours,
    // entries 0 to 2 change and the others stay opaque.
    for (int k = 0; k < alphaCount && k < kPaletteSize; ++k)
      table[k] = (table[k] & 0x00FFFFFFu) | uint32_t{alphas[k]} << 24;
  }

  static png_bytep RowOf(NBitmap& bitmap, int32_t y, bool indexed) {
    if (indexed) return bitmap.IndexRow(y);
    return reinterpret_cast<png_bytep>(bitmap.Pixel(0, y));
  }

  StreamLink mLink;
  png_structp mPng = nullptr;
  png_infop mInfo = nullptr;
};

class PngWriter {
public:
  explicit PngWriter(NStream& stream) : mLink{&stream, std::nullopt} {
    mPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
    if (mPng == nullptr) NException::Raise("Could not initialize libpng.");
    mInfo = png_create_info_struct(mPng);
    if (mInfo == nullptr) {
      // As in the reader, the destructor does not run for a throwing constructor.
      png_destroy_write_struct(&mPng, nullptr);
      NException::Raise("Could not initialize libpng info structure.");
    }
    png_set_write_fn(mPng, &mLink, WriteData, FlushData);
  }
  ~PngWriter() { png_destroy_write_struct(&mPng, &mInfo); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  void Write(NBitmap& bitmap) {
    const bool indexed = bitmap.PaletteMode;
    if (setjmp(png_jmpbuf(mPng)) != 0) RaiseLibpngError(mLink);
    png_set_compression_level(mPng, 9);
    png_set_IHDR(mPng, mInfo, png_uint_32(bitmap.Width), png_uint_32(bitmap.Height), 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette entries are split by shifts and need no swap; true-colour rows lie in memory as
    // blue, green, red, alpha, so libpng has to exchange red and blue.
    if (indexed)
      WritePalette(bitmap.PaletteColors.Items());
    else
      png_set_bgr(mPng);
    // Writes the header with the palette and transparency, so those must be set by now.
    png_write_info(mPng, mInfo);
    for (int32_t y = 0; y < bitmap.Height; ++y)
      png_write_row(mPng,
                    indexed ? bitmap.IndexRow(y) : reinterpret_cast<png_bytep>(bitmap.Pixel(0, y)));
    png_write_end(mPng, mInfo);
  }

private:
  // Expects 256 entries and writes them all, used or not. An entry 0x80FF4020 splits into red
  // 0xFF, green 0x40, blue 0x20 and alpha 0x80, and one such alpha below 255 is enough to add the
  // transparency chunk.
  void WritePalette(const uint32_t* entries) {
    png_color colours[kPaletteSize];
    png_byte alphas[kPaletteSize];
    bool opaque = true;
    for (int32_t k = 0; k < kPaletteSize; ++k) {
      colours[k] = {png_byte(entries[k] >> 16), png_byte(entries[k] >> 8), png_byte(entries[k])};
      alphas[k] = png_byte(entries[k] >> 24);
      opaque = opaque && alphas[k] == 255;
    }
    png_set_PLTE(mPng, mInfo, colours, kPaletteSize);
    if (!opaque) png_set_tRNS(mPng, mInfo, alphas, kPaletteSize, nullptr);
  }

  StreamLink mLink;
  png_structp mPng = nullptr;
  png_infop mInfo = nullptr;
};

} // namespace

void ReadPNG(NBitmap& bitmap, NStream& stream) {
  // The old content goes first, so a failed read never leaves the former picture behind.
  bitmap.Free();
  PngReader(stream).Read(bitmap);
}

void WritePNG(NBitmap& bitmap, NStream& stream) {
  // Tested before the writer exists, so an empty bitmap leaves the stream untouched; which storage
  // counts depends on the mode.
  if (bitmap.PaletteMode ? !bitmap.HasIndices() : !bitmap.HasPixels())
    NException::Raise("Empty image cannot be saved to PNG.");
  PngWriter(stream).Write(bitmap);
}
