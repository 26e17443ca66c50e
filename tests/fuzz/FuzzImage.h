#pragma once
// Shared by the image reader targets: one reader on arbitrary bytes, which may
// raise NException and nothing else, and the checks on what it decoded.

#include <cstdint>
#include <cstdlib>

#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "io/streams/NMemoryStream.h"

using FuzzImageReader = void (*)(NBitmap&, NStream&);

// A decoded picture holds all of its pixels (or indices); a failed one may
// hold part of one, but never memory it does not own or a size beyond it.
inline void CheckDecoded(const NBitmap& bitmap) {
  if (bitmap.Width == 0 || bitmap.Height == 0) return;
  const bool whole = bitmap.PaletteMode ? bitmap.HasIndices() : bitmap.HasPixels();
  if (!whole) std::abort();
}

// True when the reader decoded the bytes without raising.
inline bool FuzzRead(FuzzImageReader reader, const uint8_t* data, size_t size, NBitmap& bitmap) {
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size));
  try {
    reader(bitmap, stream);
  } catch (const NException&) {
    return false;
  }
  CheckDecoded(bitmap);
  return true;
}
