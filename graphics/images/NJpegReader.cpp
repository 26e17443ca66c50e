#include "graphics/images/NJpegReader.h"

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <optional>

#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NDecodeLimits.h"
#include "io/streams/NStream.h"
#include "text/format/NFormat.h"

namespace {

constexpr int32_t kInputPiece = 4096;

// A Huffman-coded JPEG spends at least one bit on every 8 x 8 block, so a
// byte describes at most 512 grey pixels; eight times that leaves room for a
// file cut short, whose missing rows libjpeg fills in.
constexpr int64_t kMaxPixelsPerByte = 4096;

// libjpeg is C: its errors and ours must not unwind through its frames. Both
// end in a long jump back to the reader, which raises the exception there.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  std::optional<NException> pending; // a stream error met inside libjpeg
};

struct SourceManager {
  jpeg_source_mgr pub;
  NStream* stream;
  JOCTET* buffer;
  bool startOfFile;
};

[[noreturn]] void ExitWithError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void InitSource(j_decompress_ptr info) {
  reinterpret_cast<SourceManager*>(info->src)->startOfFile = true;
}

// Reads the next piece; a stream error is kept and raised after the jump.
boolean FillInputBuffer(j_decompress_ptr info) {
  auto* source = reinterpret_cast<SourceManager*>(info->src);
  int64_t count = 0;
  bool failed = false;
  try {
    count = source->stream->Read(source->buffer, kInputPiece);
  } catch (const NException& error) {
    reinterpret_cast<ErrorManager*>(info->err)->pending = error;
    failed = true;
  }
  if (failed) ExitWithError(reinterpret_cast<j_common_ptr>(info));
  if (count <= 0) {
    if (source->startOfFile) ERREXIT(info, JERR_INPUT_EMPTY);
    WARNMS(info, JWRN_JPEG_EOF);
    // An inserted end-of-image marker lets libjpeg finish what it has.
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    count = 2;
  }
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = static_cast<size_t>(count);
  source->startOfFile = false;
  return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  auto* source = reinterpret_cast<SourceManager*>(info->src);
  while (count > static_cast<long>(source->pub.bytes_in_buffer)) {
    count -= static_cast<long>(source->pub.bytes_in_buffer);
    FillInputBuffer(info);
  }
  source->pub.next_input_byte += count;
  source->pub.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void InstallSource(jpeg_decompress_struct& info, NStream& stream) {
  if (info.src == nullptr) {
    auto* source = static_cast<SourceManager*>(info.mem->alloc_small(
        reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(SourceManager)));
    source->buffer = static_cast<JOCTET*>(
        info.mem->alloc_small(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, kInputPiece));
    info.src = &source->pub;
  }
  auto* source = reinterpret_cast<SourceManager*>(info.src);
  source->pub.init_source = InitSource;
  source->pub.fill_input_buffer = FillInputBuffer;
  source->pub.skip_input_data = SkipInputData;
  source->pub.resync_to_restart = jpeg_resync_to_restart;
  source->pub.term_source = TermSource;
  source->pub.bytes_in_buffer = 0;
  source->pub.next_input_byte = nullptr;
  source->stream = &stream;
}

[[noreturn]] void RaiseJpegError(const char* message) {
  throw NException::NExceptionFormatted(
      NString(),
      NFormat(NString::FromAnsi("Error loading JPEG file - {0}")).Arg(NString::FromAnsi(message)),
      kNExceptionGeneral);
}

uint32_t Opaque(uint32_t red, uint32_t green, uint32_t blue) {
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

// Adobe's CMYK files store the inks inverted (255 = no ink); others do not.
void ConvertCmykRow(const JSAMPLE* in, uint32_t* out, int32_t width, bool inverted) {
  for (int32_t x = 0; x < width; ++x, in += 4) {
    uint32_t c = in[0], m = in[1], y = in[2], k = in[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    out[x] = Opaque(c * k / 255, m * k / 255, y * k / 255);
  }
}

void ConvertRgbRow(const JSAMPLE* in, uint32_t* out, int32_t width) {
  for (int32_t x = 0; x < width; ++x, in += 3)
    out[x] = Opaque(in[0], in[1], in[2]);
}

// One decompressor, destroyed on every way out.
class JpegDecoder {
public:
  explicit JpegDecoder(NStream& stream) : mStream(stream) {
    mInfo.err = jpeg_std_error(&mErrors.pub);
    mErrors.pub.error_exit = ExitWithError;
    jpeg_create_decompress(&mInfo);
  }
  ~JpegDecoder() { jpeg_destroy_decompress(&mInfo); }
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  void Decode(NBitmap& bitmap, const NJpegSizeCheck* check) {
    const int64_t payload = BytesLeft(mStream);
    // Nothing with a destructor may live between here and the libjpeg calls:
    // an error jumps back past them.
    if (setjmp(mErrors.jump) != 0) RaiseCaught();
    InstallSource(mInfo, mStream);
    jpeg_read_header(&mInfo, TRUE);
    ChooseOutput();
    CheckSize(payload, check);
    jpeg_start_decompress(&mInfo);
    bitmap.SetSize(static_cast<int32_t>(mInfo.output_width),
                   static_cast<int32_t>(mInfo.output_height));
    ReadRows(bitmap);
    jpeg_finish_decompress(&mInfo);
  }

private:
  // Grey and colour pictures come as RGB; CMYK is converted here, since
  // libjpeg does not convert it.
  void ChooseOutput() {
    const bool cmyk = mInfo.jpeg_color_space == JCS_CMYK || mInfo.jpeg_color_space == JCS_YCCK;
    mInfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  }

  void CheckSize(int64_t payload, const NJpegSizeCheck* check) {
    const int64_t width = mInfo.image_width, height = mInfo.image_height;
    if (!FitsPixelMemory(width, height, 4) ||
        (payload >= 0 && width * height > payload * kMaxPixelsPerByte))
      RaiseJpegError("Image size exceeds its data");
    if (check != nullptr) (*check)(static_cast<int32_t>(width), static_cast<int32_t>(height));
  }

  void ReadRows(NBitmap& bitmap) {
    const auto width = static_cast<int32_t>(mInfo.output_width);
    const bool cmyk = mInfo.out_color_space == JCS_CMYK;
    JSAMPARRAY row = mInfo.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&mInfo), JPOOL_IMAGE,
                                             mInfo.output_width * mInfo.output_components, 1);
    while (mInfo.output_scanline < mInfo.output_height) {
      const auto y = static_cast<int32_t>(mInfo.output_scanline);
      if (jpeg_read_scanlines(&mInfo, row, 1) != 1) break; // our source never suspends
      uint32_t* out = bitmap.Pixel(0, y);
      if (cmyk)
        ConvertCmykRow(row[0], out, width, mInfo.saw_Adobe_marker);
      else
        ConvertRgbRow(row[0], out, width);
    }
  }

  [[noreturn]] void RaiseCaught() {
    if (mErrors.pending) throw NException(*mErrors.pending);
    char message[JMSG_LENGTH_MAX];
    mErrors.pub.format_message(reinterpret_cast<j_common_ptr>(&mInfo), message);
    RaiseJpegError(message);
  }

  NStream& mStream;
  jpeg_decompress_struct mInfo{};
  ErrorManager mErrors{};
};

} // namespace

void ReadJPEG(NBitmap& bitmap, NStream& stream) {
  JpegDecoder(stream).Decode(bitmap, nullptr);
}

void ReadJPEG(NBitmap& bitmap, NStream& stream, const NJpegSizeCheck& check) {
  JpegDecoder(stream).Decode(bitmap, &check);
}
