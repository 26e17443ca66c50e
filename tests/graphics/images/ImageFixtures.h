#pragma once
// Small pictures in the file formats the readers take, made with the
// formats' own libraries or byte by byte, and helpers to run a reader on
// them.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "text/strings/NString.h"

using Bytes = std::vector<uint8_t>;

inline std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

// The message of the framework exception the call raises, or "<none>".
inline std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const NException& error) {
    return Utf8(error.GetMessage());
  }
  return "<none>";
}

// A stream reading its own copy of the bytes in place.
struct BytesStream : NMemoryStream {
  explicit BytesStream(Bytes bytes) : held(std::move(bytes)) {
    Attach(held.data(), static_cast<int64_t>(held.size()));
  }
  Bytes held;
};

inline Bytes Prefix(const Bytes& bytes, size_t count) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

struct PngPicture {
  int32_t width = 1;
  int32_t height = 1;
  int colourType = 2; // the PNG colour type
  int bitDepth = 8;
  bool interlaced = false;
  // Rows as PNG stores them, packed, most significant bits first.
  std::vector<Bytes> rows;
  std::vector<uint32_t> palette; // 0xRRGGBB
  Bytes transparency;            // tRNS values of the palette
};

// Encoded by libpng.
Bytes EncodePng(const PngPicture& picture);

// A JPEG of 1 (grey), 3 (RGB) or 4 (CMYK) components; sample(x, y, c).
Bytes EncodeJpegPicture(int32_t width, int32_t height, int32_t components,
                        const std::function<uint8_t(int32_t, int32_t, int32_t)>& sample);

// The zlib stream of the bytes.
Bytes Deflate(const Bytes& bytes);

// An NIMG header of the nine fields, then the payload.
Bytes NimgBlock(int32_t width, int32_t height, int32_t frameRows, int32_t type, int32_t size1,
                int32_t size2, const Bytes& payload);
