#include "graphics/bitmap/NBitmap.h"

#include <algorithm>
#include <cstring>

#include "core/NException.h"
#include "graphics/bitmap/NGdiObject.h"

NBitmap::NBitmap() = default;

NBitmap::NBitmap(int32_t width, int32_t height) {
  SetSize(width, height);
}

NBitmap::NBitmap(const NBitmap& source) {
  NBitmap::CopyFrom(source);
}

NBitmap::~NBitmap() {
  Free();
}

void NBitmap::Create(int32_t width, int32_t height) {
  if (width < 0 || height < 0)
    NException::Raise("Invalid bitmap size.", kNExceptionInvalidArgument);
  Free();
  AllocateFilled(width, height, 0u);
}

void NBitmap::SetSize(int32_t width, int32_t height) {
  if (width == Width && height == Height && !PaletteMode && HasPixels()) {
    MarkChanged();
    return;
  }
  Free();
  if (width <= 0 || height <= 0) return;
  AllocateFilled(width, height, 0xFFFFFFFFu);
}

void NBitmap::AllocateFilled(int32_t width, int32_t height, uint32_t fill) {
  const int64_t count = CheckedPixelCount(width, height);
  Pixels.Allocate(count);
  std::fill_n(Pixels.Items(), count, fill);
  Width = width;
  Height = height;
  ClipToWhole();
  MarkChanged();
}

void NBitmap::SetSizePalette(int32_t width, int32_t height) {
  if (width == Width && height == Height && HasIndices()) {
    MarkChanged();
    return;
  }
  Free();
  if (width < 1 || height < 1) return;
  const int64_t count = CheckedPixelCount(width, height);
  PaletteColors.Allocate(kPaletteSize);
  Indices.Allocate(count);
  PaletteMode = true;
  Width = width;
  Height = height;
  ClipToWhole();
  MarkChanged();
}

void NBitmap::Free() {
  Reset();
  Texture.reset();
  MakeEmpty();
}

void NBitmap::Reset() {
  SystemBitmapWithAlpha.reset();
  // The memory may be the system bitmap's: forgotten before it goes.
  Pixels.Free();
  PaletteColors.Free();
  Indices.Free();
  SystemBitmap.reset();
  PaletteMode = false;
}

void NBitmap::CopyFrom(const NBitmap& source) {
  Free();
  if (source.HasPixels()) {
    Pixels.Allocate(source.Area());
    std::memcpy(Pixels.Items(), source.Pixels.Items(), source.Area() * sizeof(uint32_t));
  } else if (source.HasIndices()) {
    PaletteColors.Allocate(kPaletteSize);
    std::memcpy(PaletteColors.Items(), source.PaletteColors.Items(),
                kPaletteSize * sizeof(uint32_t));
    Indices.Allocate(source.Area());
    std::memcpy(Indices.Items(), source.Indices.Items(), source.Area());
    PaletteMode = true;
  } else {
    return;
  }
  Width = source.Width;
  Height = source.Height;
  ClipToWhole();
  MarkChanged();
}

NBitmap& NBitmap::Assign(const NBitmap& source) {
  if (&source == this) return *this;
  Free();
  CopyFrom(source);
  return *this;
}

void NBitmap::Fill(uint32_t colour) {
  if (HasIndices())
    std::fill_n(PaletteColors.Items(), kPaletteSize, colour);
  else if (HasPixels())
    std::fill_n(Pixels.Items(), Area(), colour);
  MarkChanged();
}

void NBitmap::SetClipRect(const NRect& rect) {
  Clip = {std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, Width - 1),
          std::min(rect.Bottom, Height - 1)};
  if (SystemBitmap) SystemBitmap->Clip = rect;
}

bool NBitmap::ClipRect(NRect& rect) const {
  rect.Left = std::max(rect.Left, Clip.Left);
  rect.Top = std::max(rect.Top, Clip.Top);
  rect.Right = std::min(rect.Right, Clip.Right);
  rect.Bottom = std::min(rect.Bottom, Clip.Bottom);
  return rect.IsEmpty();
}

namespace {

// One axis of ClipBlit, in 64 bits: callers pass outside coordinates.
void ClipBlitAxis(int64_t& first, int64_t& last, int64_t& position, int32_t clipFirst,
                  int32_t clipLast, int32_t sourceSize) {
  if (first < clipFirst) {
    position += clipFirst - first;
    first = clipFirst;
  }
  if (position < 0) {
    first -= position;
    position = 0;
  }
  last = std::min<int64_t>(last, clipLast);
  if (last + position - first >= sourceSize) last = first + sourceSize - position - 1;
}

} // namespace

bool NBitmap::ClipBlit(NRect& destination, const NBitmapBase& source, NPoint& position) const {
  if (destination.IsEmpty()) return true;
  int64_t x1 = destination.Left, y1 = destination.Top, x2 = destination.Right,
          y2 = destination.Bottom, px = position.X, py = position.Y;
  ClipBlitAxis(x1, x2, px, Clip.Left, Clip.Right, source.Width);
  ClipBlitAxis(y1, y2, py, Clip.Top, Clip.Bottom, source.Height);
  if (x2 < x1 || y2 < y1) {
    // Nothing is written; the clipped values may not fit the rectangle's type.
    destination = {destination.Left, destination.Top, destination.Left - 1, destination.Top - 1};
    return true;
  }
  destination = {int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2)};
  position = {int32_t(px), int32_t(py)};
  return false;
}

void NBitmap::SetAlpha(uint8_t alpha) {
  for (uint32_t& colour : ColorEntries())
    colour = (colour & 0x00FFFFFFu) | uint32_t{alpha} << 24;
  MarkChanged();
}

void NBitmap::ConvertToTrueColor() {
  if (!PaletteMode) return;
  if (!HasIndices()) {
    Free();
    return;
  }
  NPixelBlock<uint32_t> colours;
  colours.Allocate(Area());
  for (int64_t i = 0; i < Area(); ++i)
    colours[i] = PaletteColors[Indices[i]];
  NBitmap converted;
  converted.Pixels.TakeFrom(colours);
  converted.Width = Width;
  converted.Height = Height;
  TakeMemoryFrom(converted);
  MarkChanged();
}

std::span<uint32_t> NBitmap::ColorEntries() {
  if (HasIndices()) return {PaletteColors.Items(), size_t{kPaletteSize}};
  if (HasPixels()) return {Pixels.Items(), static_cast<size_t>(Area())};
  return {};
}

NRect NBitmap::BoundedClip() const {
  return {std::max(Clip.Left, 0), std::max(Clip.Top, 0), std::min(Clip.Right, Width - 1),
          std::min(Clip.Bottom, Height - 1)};
}

void NBitmap::TakeMemoryFrom(NBitmap& other) {
  Free();
  Pixels.TakeFrom(other.Pixels);
  PaletteColors.TakeFrom(other.PaletteColors);
  Indices.TakeFrom(other.Indices);
  SystemBitmap = std::move(other.SystemBitmap);
  SystemBitmapWithAlpha = std::move(other.SystemBitmapWithAlpha);
  PaletteMode = other.PaletteMode;
  Width = other.Width;
  Height = other.Height;
  ClipToWhole();
  other.Free();
}

bool NBitmap::HasPixels() const {
  return !PaletteMode && Width > 0 && Height > 0 && Pixels.Count() >= Area();
}

bool NBitmap::HasIndices() const {
  return PaletteMode && Width > 0 && Height > 0 && PaletteColors.Count() >= kPaletteSize &&
         Indices.Count() >= Area();
}

namespace {

enum Outcode : int32_t { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

int32_t OutcodeOf(const NRect& r, int64_t x, int64_t y) {
  int32_t code = 0;
  if (x < r.Left) code |= kLeft;
  if (x > r.Right) code |= kRight;
  if (y < r.Top) code |= kTop;
  if (y > r.Bottom) code |= kBottom;
  return code;
}

} // namespace

bool ClipLineToRect(const NRect& rect, NPoint& a, NPoint& b) {
  if (rect.Right < rect.Left || rect.Bottom < rect.Top) return false;
  int64_t x0 = a.X, y0 = a.Y, x1 = b.X, y1 = b.Y;
  int32_t code0 = OutcodeOf(rect, x0, y0);
  int32_t code1 = OutcodeOf(rect, x1, y1);
  while ((code0 | code1) != 0) {
    if ((code0 & code1) != 0) return false;
    const int32_t code = code0 != 0 ? code0 : code1;
    // Each pass moves one end onto an edge, so at most four passes run.
    int64_t x, y;
    if (code & kBottom) {
      y = rect.Bottom;
      x = x0 + (x1 - x0) * (y - y0) / (y1 - y0);
    } else if (code & kTop) {
      y = rect.Top;
      x = x0 + (x1 - x0) * (y - y0) / (y1 - y0);
    } else if (code & kRight) {
      x = rect.Right;
      y = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    } else {
      x = rect.Left;
      y = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    }
    if (code == code0) {
      x0 = x, y0 = y;
      code0 = OutcodeOf(rect, x0, y0);
    } else {
      x1 = x, y1 = y;
      code1 = OutcodeOf(rect, x1, y1);
    }
  }
  a = {static_cast<int32_t>(x0), static_cast<int32_t>(y0)};
  b = {static_cast<int32_t>(x1), static_cast<int32_t>(y1)};
  return true;
}
