// NDrawer::AlphaMaskFitToRect: a mask region fitted into a rectangle. It is
// the drawer interface's operation; it lives here because it reads the
// mask's coloured bitmap.

#include <cstdint>

#include "drawer/NDrawer.h"
#include "graphics/bitmap/NAlphaMask.h"

namespace {

struct Spans {
  int64_t w = 0;
  int64_t h = 0;
};

Spans SourceSpans(const NRect& source, int32_t sizeOverride) {
  const auto low = static_cast<int16_t>(sizeOverride & 0xffff);
  const auto high = static_cast<int16_t>((static_cast<uint32_t>(sizeOverride) >> 16) & 0xffff);
  if (low < 0)
    return {int64_t{source.Right} - source.Left, int64_t{source.Bottom} - source.Top};
  return {low - 1, high - 1};
}

// Scaled down to W x H with the ratio kept; a size that fits stays.
Spans Fitted(Spans size, int64_t W, int64_t H) {
  if (size.w <= W && size.h <= H) return size;
  if (H * size.w < W * size.h) return {H * size.w / size.h, H};
  return {W, W * size.h / size.w};
}

// One axis: the start and the span along it.
struct Axis {
  int64_t start = 0;
  int64_t span = 0;
};

Axis Place(int64_t first, int64_t last, int64_t span, uint8_t flags, uint8_t toFirst,
           uint8_t toLast, uint8_t full) {
  const int64_t whole = last - first;
  if (flags & full) return {first, whole};
  if (flags & toFirst) return {first, span};
  if (flags & toLast) return {last - span, span};
  return {first + (whole - span + 1) / 2, span};
}

} // namespace

NRect NDrawer::AlphaMaskFitToRect(const NRect& target, NAlphaMask& mask, const NRect& source,
                                  uint8_t flags, NColor color, BlendMode mode,
                                  int32_t sizeOverride) {
  const Spans wanted = SourceSpans(source, sizeOverride);
  const int64_t W = int64_t{target.Right} - target.Left;
  const int64_t H = int64_t{target.Bottom} - target.Top;
  if (wanted.w <= 0 || wanted.h <= 0 || W <= 0 || H <= 0) return {0, 0, -1, -1};

  const Spans size = Fitted(wanted, W, H);
  const Axis x = Place(target.Left, target.Right, size.w, flags, kFitLeft, kFitRight,
                       kFitFullWidth);
  const Axis y = Place(target.Top, target.Bottom, size.h, flags, kFitTop, kFitBottom,
                       kFitFullHeight);
  const NRect painted{static_cast<int32_t>(x.start), static_cast<int32_t>(y.start),
                      static_cast<int32_t>(x.start + x.span),
                      static_cast<int32_t>(y.start + y.span)};

  if (x.span == int64_t{source.Right} - source.Left &&
      y.span == int64_t{source.Bottom} - source.Top) {
    AlphaMask(painted, mask, {source.Left, source.Top}, color, mode);
  } else if (const NBitmap* coloured = mask.GetColoredBitmap(color.Value())) {
    StretchBlt(painted, *coloured, source, 255, mode);
  }
  return painted;
}
