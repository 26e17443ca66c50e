#include "graphics/bitmap/NGdiObject.h"

#include <cstring>

NGdiObject::NGdiObject(HGDIOBJ handle) : mRecord(new NGdiHandle{handle, nullptr, true}) {
  BITMAP record;
  if (handle && GetObjectW(handle, sizeof record, &record) == sizeof record) {
    Width = record.bmWidth;
    Height = record.bmHeight;
    Clip = {0, 0, Width - 1, Height - 1};
  }
}

NGdiObject::NGdiObject(const NGdiObject& other)
    : Width(other.Width), Height(other.Height), Clip(other.Clip), mRecord(other.mRecord) {
  if (mRecord) ++mRecord->references;
}

NGdiObject::~NGdiObject() {
  if (!mRecord) return;
  if (mRecord->references-- > 1) return;
  if (mRecord->handle && mRecord->owned) DeleteObject(mRecord->handle);
  delete mRecord;
}

namespace {

BITMAPINFOHEADER TopDownHeader(int32_t width, int32_t height, uint16_t bitsPerPixel) {
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = -height;
  header.biPlanes = 1;
  header.biBitCount = bitsPerPixel;
  header.biCompression = BI_RGB;
  return header;
}

} // namespace

HBITMAP CreatePaletteDIBSection(int32_t width, int32_t height, void** bits,
                                const uint32_t* palette) {
  struct {
    BITMAPINFOHEADER header;
    uint32_t colours[256];
  } info;
  info.header = TopDownHeader(width, height, 8);
  info.header.biClrUsed = 256;
  std::memcpy(info.colours, palette, sizeof info.colours);
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info),
                                    DIB_RGB_COLORS, bits, nullptr, 0);
  return *bits ? bitmap : nullptr;
}

HBITMAP CreateTrueColorDIBSection(int32_t width, int32_t height, void** bits) {
  BITMAPINFO info = {};
  info.bmiHeader = TopDownHeader(width, height, 32);
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
  return *bits ? bitmap : nullptr;
}
