/*
 * Keeps a picture's memory, either 32-bit pixels or a palette with one index byte per pixel, and
 * does the clipping that block transfers and lines need. Sizing and copying release the old
 * blocks, allocate new ones and only then set size, clip and Changed. HasPixels and HasIndices
 * test mode, size and block lengths together, and are asked before existing colours are read or
 * changed. TakeMemoryFrom moves a finished picture in, so a conversion can be built aside first.
 * Rectangles are inclusive, hence the many Width - 1 and Height - 1.
 */
#include "graphics/bitmap/NBitmap.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/containers/NException.h"
#include "graphics/bitmap/NGdiObject.h"

NBitmap::NBitmap() = default;

NBitmap::NBitmap(int32_t width, int32_t height) {
  SetSize(width, height);
}

NBitmap::NBitmap(const NBitmap& source) {
  // The base part is default-constructed, so flags, PixelScale and attachments start at their
  // defaults and not at the source's values.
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
  // HasPixels belongs to the test because the size can outlive the memory, as after Reset; such a
  // bitmap has to be allocated anew although its size matches. This path also leaves the clip
  // rectangle as it was.
  if (width == Width && height == Height && !PaletteMode && HasPixels()) {
    MarkChanged();
    return;
  }
  Free();
  if (width <= 0 || height <= 0) return;
  AllocateFilled(width, height, 0xFFFFFFFFu);
}

void NBitmap::AllocateFilled(int32_t width, int32_t height, uint32_t fill) {
  // The count is checked and the memory allocated before the size is set, so an exception here
  // leaves the 0 by 0 bitmap that Free made.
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
  // Reset drops the memory but keeps the size, so MakeEmpty must follow, or the bitmap would still
  // claim its old dimensions.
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
  // The old memory goes first, so the source must be another bitmap; Assign tests for
  // self-assignment before it calls this.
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
  // With all 256 entries alike, every index shows the colour, so the index bytes need no change.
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
  // Example: 0 .. 9 from position -3, clip 2 .. 20, source size 6. The clip moves first to 2 and
  // position to -1; the negative position moves first on to 3 and position to 0; last is then cut
  // from 9 to 8, so 3 .. 8 reads source 0 .. 5.
  if (first < clipFirst) {
    position += clipFirst - first;
    first = clipFirst;
  }
  if (position < 0) {
    first -= position;
    position = 0;
  }
  last = std::min<int64_t>(last, clipLast);
  // A position at or past the source's end puts last before first, which ClipBlit takes as empty.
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
    // Nothing is written; the clipped values may not fit the rectangle's
    // type, nor may Left - 1 when Left is the int32 minimum.
    destination = NRect{};
    return true;
  }
  // The casts lose nothing: the edges now lie within the clip rectangle and the position within
  // the source.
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
  // Palette mode without complete memory has nothing to convert, so the result is an empty
  // true-colour bitmap.
  if (!HasIndices()) {
    Free();
    return;
  }
  // The colours are looked up into a separate block while palette and indices still exist; if the
  // allocation throws, the picture is unchanged.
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
  // The other bitmap must not be this one, as its memory would be gone before it is taken. Marking
  // the change is left to the caller.
  Free();
  Pixels.TakeFrom(other.Pixels);
  PaletteColors.TakeFrom(other.PaletteColors);
  Indices.TakeFrom(other.Indices);
  // The system bitmap has to move along with Pixels, which may point into its memory.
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

// One bit per edge: if the codes of two ends share a bit, both lie beyond the same edge and the
// segment misses the rectangle.
enum Outcode : int32_t { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

struct LongPoint {
  int64_t X, Y;
};

int32_t OutcodeOf(const NRect& r, LongPoint p) {
  int32_t code = 0;
  if (p.X < r.Left) code |= kLeft;
  if (p.X > r.Right) code |= kRight;
  if (p.Y < r.Top) code |= kTop;
  if (p.Y > r.Bottom) code |= kBottom;
  return code;
}

// p x q / d truncated toward zero; the product of two differences of 32-bit
// coordinates may take 64 bits.
int64_t Cut(int64_t p, int64_t q, int64_t d) {
  return static_cast<int64_t>(static_cast<__int128>(p) * q / d);
}

} // namespace

// One pass, no loop: the x edges cut first, then the y edges from the ends
// the x cut left, which always leaves both ends inside. Every cut forms its
// product before the division, truncating toward zero.
bool ClipLineToRect(const NRect& rect, NPoint& from, NPoint& to) {
  if (rect.IsEmpty()) return false;
  if (from.X > to.X) std::swap(from, to);
  LongPoint a{from.X, from.Y}, b{to.X, to.Y};
  int32_t codeA = OutcodeOf(rect, a), codeB = OutcodeOf(rect, b);
  if ((codeA & codeB) != 0) return false;
  int32_t either = codeA | codeB;
  // With a.X <= b.X and not both ends outside on one side, only a can be left and only b right.
  // The two x therefore differ and the division is defined. Example: in 0 .. 10, (-5, 0) to (5,
  // 10) adds 10 x 5 / 10 to a.Y, giving (0, 5).
  if (either & kLeft) {
    a.Y += Cut(b.Y - a.Y, rect.Left - a.X, b.X - a.X);
    a.X = rect.Left;
  }
  if (either & kRight) {
    b.Y -= Cut(b.Y - a.Y, b.X - rect.Right, b.X - a.X);
    b.X = rect.Right;
  }
  // The x cuts moved the ends, so their y must be judged again.
  codeA = OutcodeOf(rect, a), codeB = OutcodeOf(rect, b);
  if ((codeA & codeB) != 0) return false; // passes above or below the corner
  either = codeA | codeB;
  // The ends are ordered by x only, so either one may be above; exactly one is, which keeps b.Y -
  // a.Y from being zero.
  if (either & kTop) {
    if (a.Y < rect.Top) {
      a.X += Cut(rect.Top - a.Y, b.X - a.X, b.Y - a.Y);
      a.Y = rect.Top;
    } else {
      b.X += Cut(b.X - a.X, rect.Top - b.Y, b.Y - a.Y);
      b.Y = rect.Top;
    }
  }
  if (either & kBottom) {
    if (a.Y > rect.Bottom) {
      a.X -= Cut(b.X - a.X, a.Y - rect.Bottom, b.Y - a.Y);
      a.Y = rect.Bottom;
    } else {
      b.X -= Cut(b.X - a.X, b.Y - rect.Bottom, b.Y - a.Y);
      b.Y = rect.Bottom;
    }
  }
  from = {static_cast<int32_t>(a.X), static_cast<int32_t>(a.Y)};
  to = {static_cast<int32_t>(b.X), static_cast<int32_t>(b.Y)};
  return true;
}
