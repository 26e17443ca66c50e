#include "graphics/images/NTgaReader.h"

#include <algorithm>
#include <cstring>

#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NDecodeLimits.h"
#include "io/streams/NStream.h"

namespace {

constexpr int32_t kHeaderSize = 18;
constexpr int32_t kPaletteSize = 256;
constexpr int32_t kPiecePixels = 4096;

struct TgaHeader {
  int32_t idLength;
  bool colourMapped;
  bool runLength; // bit 3 of the image type
  int32_t mapLength;
  int32_t mapEntryBits;
  int32_t width;
  int32_t height;
  int32_t depth;
  bool topDown; // bit 5 of the descriptor
};

[[noreturn]] void RaiseInvalidHeader() {
  NException::Raise("Invalid file contents. Invalid TGA header.", kNExceptionData);
}

[[noreturn]] void RaiseCorrupt() {
  NException::Raise("TGA image file is corrupt.");
}

TgaHeader ReadHeader(NStream& stream) {
  uint8_t b[kHeaderSize];
  if (stream.Read(b, kHeaderSize) != kHeaderSize)
    NException::Raise("Invalid file contents. No TGA header present.", kNExceptionData);
  const auto word = [&b](int32_t at) { return int32_t{b[at]} | int32_t{b[at + 1]} << 8; };
  return {b[0],     b[1] != 0, (b[2] & 8) != 0,    word(5), b[7], word(12),
          word(14), b[16],     (b[17] & 0x20) != 0};
}

// A colour map is checked before the size, the pixel depth of other pictures
// after it, so an empty picture of any depth reads as empty.
void CheckColourMap(const TgaHeader& header) {
  if (header.mapLength > kPaletteSize || (header.mapEntryBits != 24 && header.mapEntryBits != 32) ||
      header.depth != 8)
    RaiseInvalidHeader();
}

void CheckDepth(const TgaHeader& header) {
  if (header.depth != 8 && header.depth != 16 && header.depth != 24 && header.depth != 32)
    RaiseInvalidHeader();
}

// The fewest stored bytes that can describe the picture: every pixel once,
// or for run-length data one header byte and one pixel per 128 pixels.
int64_t LeastDataBytes(const TgaHeader& header, int32_t bytesPerPixel) {
  const int64_t pixels = int64_t{header.width} * header.height;
  if (!header.runLength) return pixels * bytesPerPixel;
  return (pixels + 127) / 128 * (1 + bytesPerPixel);
}

// One stored pixel of 1 to 4 bytes as a bitmap pixel.
uint32_t ConvertPixel(const uint8_t* p, int32_t bytesPerPixel) {
  switch (bytesPerPixel) {
  case 1:
    return 0xFF000000u | uint32_t{p[0]} * 0x010101u;
  case 2: {
    const uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8;
    // Five bits a channel; the top bit marks a half-opaque pixel.
    return (v & 31) << 3 | ((v >> 5) & 31) << 11 | ((v >> 10) & 31) << 19 |
           (v & 0x8000 ? 0x80000000u : 0);
  }
  case 3:
    return 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  default:
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }
}

void ReadExactly(NStream& stream, void* buffer, int64_t count) {
  if (stream.Read(buffer, count) != count) NStream::ThrowReadError();
}

// count stored pixels into out, a piece at a time.
void ReadPixels(NStream& stream, uint32_t* out, int64_t count, int32_t bytesPerPixel) {
  uint8_t piece[kPiecePixels * 4];
  while (count > 0) {
    const int64_t n = std::min<int64_t>(count, kPiecePixels);
    ReadExactly(stream, piece, n * bytesPerPixel);
    for (int64_t i = 0; i < n; ++i)
      out[i] = ConvertPixel(piece + i * bytesPerPixel, bytesPerPixel);
    out += n;
    count -= n;
  }
}

uint32_t ReadOnePixel(NStream& stream, int32_t bytesPerPixel) {
  uint8_t p[4];
  ReadExactly(stream, p, bytesPerPixel);
  return ConvertPixel(p, bytesPerPixel);
}

// Packets until count pixels are decoded; a packet running past the last
// pixel is cut there.
void ReadRunLengthPixels(NStream& stream, uint32_t* out, int64_t count, int32_t bytesPerPixel) {
  for (int64_t done = 0; done < count;) {
    const auto packet = static_cast<uint8_t>(NStream::ReadLittleEndian(stream, 1));
    const int64_t n = std::min<int64_t>((packet & 127) + 1, count - done);
    if (packet & 128)
      std::fill_n(out + done, n, ReadOnePixel(stream, bytesPerPixel));
    else
      ReadPixels(stream, out + done, n, bytesPerPixel);
    done += n;
  }
}

void ReadRunLengthIndices(NStream& stream, uint8_t* out, int64_t count) {
  for (int64_t done = 0; done < count;) {
    const auto packet = static_cast<uint8_t>(NStream::ReadLittleEndian(stream, 1));
    const int64_t n = std::min<int64_t>((packet & 127) + 1, count - done);
    if (packet & 128)
      std::memset(out + done, static_cast<uint8_t>(NStream::ReadLittleEndian(stream, 1)), n);
    else if (stream.Read(out + done, n) != n)
      RaiseCorrupt();
    done += n;
  }
}

void ReadColourMapped(NBitmap& bitmap, NStream& stream, const TgaHeader& header) {
  uint32_t palette[kPaletteSize];
  std::fill_n(palette, kPaletteSize, 0xFFFFFFFFu);
  const int32_t entryBytes = header.mapEntryBits / 8;
  for (int32_t k = 0; k < header.mapLength; ++k)
    palette[k] = ReadOnePixel(stream, entryBytes);
  if (!HoldsBytes(stream, LeastDataBytes(header, 1))) RaiseCorrupt();
  bitmap.SetSizeDirectPalette(header.width, header.height, palette);
  const int64_t count = int64_t{header.width} * header.height;
  uint8_t* indices = bitmap.IndexRow(0);
  if (header.runLength)
    ReadRunLengthIndices(stream, indices, count);
  else if (stream.Read(indices, count) != count)
    RaiseCorrupt();
}

void ReadTrueColour(NBitmap& bitmap, NStream& stream, const TgaHeader& header) {
  const int32_t bytesPerPixel = header.depth / 8;
  if (!HoldsBytes(stream, LeastDataBytes(header, bytesPerPixel))) RaiseCorrupt();
  bitmap.SetSize(header.width, header.height);
  const int64_t count = int64_t{header.width} * header.height;
  uint32_t* pixels = bitmap.Pixels.Items();
  if (header.runLength)
    ReadRunLengthPixels(stream, pixels, count, bytesPerPixel);
  else if (bytesPerPixel == 4) {
    // Stored as the bitmap keeps them: one read straight into the pixels.
    if (stream.Read(pixels, count * 4) != count * 4) RaiseCorrupt();
  } else
    ReadPixels(stream, pixels, count, bytesPerPixel);
}

} // namespace

void ReadTGA(NBitmap& bitmap, NStream& stream) {
  bitmap.Free();
  const TgaHeader header = ReadHeader(stream);
  if (header.idLength > 0) stream.Seek(header.idLength, NStream::kFromCurrent);
  if (header.colourMapped) CheckColourMap(header);
  if (header.width == 0 || header.height == 0) return;
  if (!header.colourMapped) CheckDepth(header);
  if (!FitsPixelMemory(header.width, header.height, 4)) RaiseCorrupt();
  if (header.colourMapped)
    ReadColourMapped(bitmap, stream, header);
  else
    ReadTrueColour(bitmap, stream, header);
  // The sizing clipped to the whole picture, which the flip keeps.
  if (!header.topDown) bitmap.FlipVertical();
}

void ReadTGAResource(NBitmap& bitmap, NResourceLibrary::Resource& resource) {
  ReadTGA(bitmap, resource.GetStream());
}
