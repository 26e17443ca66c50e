// Bitmaps drawn into rectangles of any size through the drawer's own blits:
// by layout, as a nine-part border, centred, and fitted to a width. These
// are NDrawer's operations; they live beside the bitmap because they read
// its size, below every folder that draws with them. Coordinates are formed
// in 64 bits and narrowed with wrapping, as MovedBy does, so no sum of
// hostile numbers overflows.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/containers/NException.h"
#include "drawer/NDrawer.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

NRect Box(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1),
          static_cast<int32_t>(y1)};
}

NPoint At(int64_t x, int64_t y) {
  return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

bool HasPixels(const NBitmap& bitmap) {
  return bitmap.Width > 0 && bitmap.Height > 0;
}

// A corner's scaled length in whole pixels, toward zero; a scale that is
// not a number gives 0 and the int32 range holds the rest.
int64_t ScaledLength(int64_t length, double scale) {
  const double scaled = std::trunc(static_cast<double>(length) * scale);
  if (std::isnan(scaled)) return 0;
  return static_cast<int64_t>(std::clamp(scaled, double{INT32_MIN}, double{INT32_MAX}));
}

// Two scales closer than this are the same.
constexpr double kScaleTolerance = 1e-10;

} // namespace

void NDrawer::PaintBitmap(const NRect& destination, const NBitmap& bitmap, const NRect& source,
                          BitmapLayout layout, uint8_t alpha, BlendMode mode) {
  if (!HasPixels(bitmap)) return;
  if (static_cast<uint8_t>(layout) & static_cast<uint8_t>(BitmapLayout::Disabled)) return;
  switch (layout) {
  case BitmapLayout::Stretch:
    return StretchBlt(destination, bitmap, source, alpha, mode);
  case BitmapLayout::HPattern:
    return StretchBltV(destination, bitmap, source, alpha, mode);
  case BitmapLayout::VPattern:
    return StretchBltH(destination, bitmap, source, alpha, mode);
  case BitmapLayout::Pattern:
    return PatBlt(destination, bitmap, source, alpha, mode);
  default:
    NException::Raise("Invalid bitmap layout flags specified for processing.");
  }
}

double NDrawer::PaintBitmapBorder(const NRect& destination, const NBitmap& bitmap,
                                  const NRect& source, NPoint cornerSize, BitmapLayout centreLayout,
                                  BitmapLayout topBottomLayout, BitmapLayout leftRightLayout,
                                  uint8_t alpha, BlendMode mode, double scale) {
  if (!HasPixels(bitmap)) return 1.0;
  const int64_t x0 = destination.Left, y0 = destination.Top;
  const int64_t x1 = destination.Right, y1 = destination.Bottom;
  const int64_t sx0 = source.Left, sy0 = source.Top, sx1 = source.Right, sy1 = source.Bottom;
  const bool unitScale = std::fabs(scale - 1.0) < kScaleTolerance;
  if (x1 - x0 == sx1 - sx0 && y1 - y0 == sy1 - sy0 &&
      ((cornerSize.X == 0 && cornerSize.Y == 0) || unitScale)) {
    BitBlt(destination, bitmap, {source.Left, source.Top}, alpha, mode);
    return 1.0;
  }
  // Corners are at most half the bitmap, the middle pixel left to the edges.
  const int64_t cw = std::min<int64_t>(cornerSize.X, (bitmap.Width - 1) / 2);
  const int64_t ch = std::min<int64_t>(cornerSize.Y, (bitmap.Height - 1) / 2);
  if (cw <= 0 && ch <= 0) {
    PaintBitmap(destination, bitmap, source, centreLayout, alpha, mode);
    return 1.0;
  }
  int64_t m = cw, n = ch;
  const bool scaled = x1 - x0 + 1 < 2 * cw || y1 - y0 + 1 < 2 * ch || !unitScale;
  if (scaled) {
    // x1 - x0 and y1 - y0: one less than the destination's size.
    if (cw >= 1)
      scale = std::min(scale, static_cast<double>(x1 - x0) / static_cast<double>(2 * cw));
    if (ch >= 1)
      scale = std::min(scale, static_cast<double>(y1 - y0) / static_cast<double>(2 * ch));
    m = ScaledLength(cw, scale);
    n = ScaledLength(ch, scale);
  }
  if (n >= 1) {
    PaintBitmap(Box(x0 + m, y0, x1 - m, y0 + n - 1), bitmap,
                Box(sx0 + cw, sy0, sx1 - cw, sy0 + ch - 1), topBottomLayout, alpha, mode);
    PaintBitmap(Box(x0 + m, y1 - n + 1, x1 - m, y1), bitmap,
                Box(sx0 + cw, sy1 - ch + 1, sx1 - cw, sy1), topBottomLayout, alpha, mode);
  }
  if (m >= 1 && n >= 1) {
    const NRect corners[] = {
        Box(x0, y0, x0 + m - 1, y0 + n - 1), Box(x0, y1 - n + 1, x0 + m - 1, y1),
        Box(x1 - m + 1, y0, x1, y0 + n - 1), Box(x1 - m + 1, y1 - n + 1, x1, y1)};
    if (scaled) {
      const NRect sourceCorners[] = {
          Box(sx0, sy0, sx0 + cw - 1, sy0 + ch - 1), Box(sx0, sy1 - ch + 1, sx0 + cw - 1, sy1),
          Box(sx1 - cw + 1, sy0, sx1, sy0 + ch - 1), Box(sx1 - cw + 1, sy1 - ch + 1, sx1, sy1)};
      for (int32_t i = 0; i < 4; ++i)
        StretchBlt(corners[i], bitmap, sourceCorners[i], alpha, mode);
    } else {
      const NPoint sourceCorners[] = {At(sx0, sy0), At(sx0, sy1 - n + 1), At(sx1 - m + 1, sy0),
                                      At(sx1 - m + 1, sy1 - n + 1)};
      for (int32_t i = 0; i < 4; ++i)
        BitBlt(corners[i], bitmap, sourceCorners[i], alpha, mode);
    }
  }
  if (m >= 1) {
    PaintBitmap(Box(x0, y0 + n, x0 + m - 1, y1 - n), bitmap,
                Box(sx0, sy0 + ch, sx0 + cw - 1, sy1 - ch), leftRightLayout, alpha, mode);
    PaintBitmap(Box(x1 - m + 1, y0 + n, x1, y1 - n), bitmap,
                Box(sx1 - cw + 1, sy0 + ch, sx1, sy1 - ch), leftRightLayout, alpha, mode);
  }
  PaintBitmap(Box(x0 + m, y0 + n, x1 - m, y1 - n), bitmap,
              Box(sx0 + cw, sy0 + ch, sx1 - cw, sy1 - ch), centreLayout, alpha, mode);
  return scale;
}

void NDrawer::StretchBltCentred(NPoint centre, const NBitmap& bitmap, NPoint size, uint8_t alpha,
                                BlendMode mode) {
  const int64_t x0 = int64_t{centre.X} - size.X / 2, y0 = int64_t{centre.Y} - size.Y / 2;
  StretchBlt(Box(x0, y0, x0 + size.X - 1, y0 + size.Y - 1), bitmap,
             {0, 0, bitmap.Width - 1, bitmap.Height - 1}, alpha, mode);
}

void NDrawer::PaintBitmapFitWidth(const NRect& destination, const NBitmap& bitmap,
                                  int32_t bottomRows, NColor fill, uint8_t alpha, BlendMode mode) {
  // The height scaled by the width's ratio divides by the width.
  if (!HasPixels(bitmap)) return;
  const int64_t x0 = destination.Left, y0 = destination.Top;
  const int64_t x1 = destination.Right, y1 = destination.Bottom;
  const int64_t w = bitmap.Width, h = bitmap.Height, k = bottomRows;
  const int64_t fittedHeight = h * (x1 - x0 + 1) / w;
  int64_t bottom = y0 + fittedHeight - 1, sourceBottom = h - 1;
  if (k > 0) {
    // The last k source rows are held back to stretch over the rest.
    bottom -= static_cast<int64_t>(static_cast<__int128>(k) * fittedHeight / h);
    sourceBottom -= k;
  }
  StretchBlt(Box(x0, y0, x1, bottom), bitmap, Box(0, 0, w - 1, sourceBottom), alpha, mode);
  if (x1 < x0 || bottom >= y1) return;
  const NRect rest = Box(x0, bottom + 1, x1, y1);
  if (k > 0) return StretchBlt(rest, bitmap, Box(0, sourceBottom + 1, w - 1, h - 1), alpha, mode);
  if (fill.Alpha == 0) return;
  fill.Alpha = static_cast<uint8_t>(((fill.Alpha + 1) * alpha) >> 8);
  FillRectangle(rest, fill, mode);
}
