// The bitmap's system bitmaps: DIB sections that share or copy its pixels.

#include <cstring>
#include <memory>

#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NGdiObject.h"

namespace {

[[noreturn]] void RaiseNoDirectAccess() {
  NException::Raise("Could not create system bitmap with direct access.");
}

int64_t PaletteRowBytes(int32_t width) {
  return (int64_t{width} + 3) / 4 * 4;
}

} // namespace

void NBitmap::SetSizeDirect(int32_t width, int32_t height) {
  if (width == Width && height == Height && !PaletteMode && SystemBitmap && HasPixels()) return;
  Free();
  if (width <= 0 || height <= 0) return;
  const int64_t count = CheckedPixelCount(width, height);
  void* bits = nullptr;
  HBITMAP handle = CreateTrueColorDIBSection(width, height, &bits);
  if (!bits) RaiseNoDirectAccess();
  SystemBitmap = std::make_unique<NGdiObject>(handle);
  Pixels.Borrow(static_cast<uint32_t*>(bits), count);
  Width = width;
  Height = height;
  ClipToWhole();
}

void NBitmap::SetSizeDirectPalette(int32_t width, int32_t height, const uint32_t* palette) {
  if (width == Width && height == Height && HasIndices()) {
    MarkChanged();
    return;
  }
  Free();
  if (width < 1 || height < 1) return;
  CheckedPixelCount(width, height);
  void* bits = nullptr;
  HBITMAP handle = CreatePaletteDIBSection(width, height, &bits, palette);
  if (!bits) RaiseNoDirectAccess();
  SystemBitmap = std::make_unique<NGdiObject>(handle);
  PaletteColors.Allocate(kPaletteSize);
  std::memcpy(PaletteColors.Items(), palette, kPaletteSize * sizeof(uint32_t));
  Indices.Borrow(static_cast<uint8_t*>(bits), PaletteRowBytes(width) * height);
  PaletteMode = true;
  Width = width;
  Height = height;
  ClipToWhole();
  MarkChanged();
}

NGdiObject* NBitmap::GetSystemBitmap() {
  SystemBitmap.reset();
  void* bits = nullptr;
  HBITMAP handle = nullptr;
  if (HasIndices()) {
    handle = CreatePaletteDIBSection(Width, Height, &bits, PaletteColors.Items());
    for (int32_t y = 0; bits && y < Height; ++y)
      std::memcpy(static_cast<uint8_t*>(bits) + y * PaletteRowBytes(Width), IndexRow(y), Width);
  } else if (HasPixels()) {
    handle = CreateTrueColorDIBSection(Width, Height, &bits);
    if (bits) std::memcpy(bits, Pixels.Items(), Area() * sizeof(uint32_t));
  }
  SystemBitmap = std::make_unique<NGdiObject>(handle);
  return SystemBitmap.get();
}

void NBitmap::ReleaseSystemBitmapWithAlpha() {
  SystemBitmapWithAlpha.reset();
}

NGdiObject* NBitmap::GetSystemBitmapWithAlpha() {
  SystemBitmapWithAlpha.reset();
  void* bits = nullptr;
  HBITMAP handle = HasPixels() ? CreateTrueColorDIBSection(Width, Height, &bits) : nullptr;
  if (!handle) NException::Raise("Could not create system bitmap with alpha.");
  uint32_t* premultiplied = static_cast<uint32_t*>(bits);
  for (int64_t i = 0; i < Area(); ++i) {
    const uint32_t pixel = Pixels[i];
    const uint32_t alpha = pixel >> 24;
    const uint32_t blue = (pixel & 0xFF) * alpha >> 8;
    const uint32_t green = (pixel >> 8 & 0xFF) * alpha >> 8;
    const uint32_t red = (pixel >> 16 & 0xFF) * alpha >> 8;
    premultiplied[i] = alpha << 24 | red << 16 | green << 8 | blue;
  }
  SystemBitmapWithAlpha = std::make_unique<NGdiObject>(handle);
  return SystemBitmapWithAlpha.get();
}
