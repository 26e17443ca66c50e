#pragma once
// The software drawer's block transfers, one member per blend mode (the
// modes AlphaBlend to DarkenByContrast): bitmap blocks (BitBlt), tiles
// (PatBlt) and one colour through a coverage mask (AlphaMask). The row
// kernels blend runs of pixels; the block kernels clip and walk the rows. A
// pixel is blended as BlendPixel<Mode> blends it, a source pixel being the
// colour and the global alpha (a coverage byte for masks) the alpha; Copy
// replaces pixels with the source's blue, green and red and the weight as
// alpha. GUI thread: the thread that paints into the target.

#include <algorithm>
#include <cstdint>

#include "drawer/NBlendMode.h"
#include "drawer/software/NAlphaBlendRow.h"
#include "drawer/software/NBlendModes.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"

// count source pixels into destination under the global alpha.
template <BlendMode Mode>
inline void BlendRow(uint32_t* destination, const uint32_t* source, int32_t count, uint32_t alpha) {
  if constexpr (Mode == BlendMode::AlphaBlend) {
    AlphaBlendRow(destination, source, count, alpha);
  } else {
    for (int32_t i = 0; i < count; ++i) {
      if constexpr (Mode == BlendMode::Copy)
        destination[i] = (source[i] & NBlendDetail::kColourMask) |
                         NBlendDetail::Weight(NBlendDetail::Alpha(source[i]), alpha) << 24;
      else
        BlendPixel<Mode>(source[i], destination[i], alpha);
    }
  }
}

// count pixels of a row of tiles into destination, starting at column start
// (0 to tileWidth - 1) of the tile's row and wrapping to its first column.
template <BlendMode Mode>
inline void BlendTiledRow(uint32_t* destination, const uint32_t* tileRow, int32_t tileWidth,
                          int32_t start, int32_t count, uint32_t alpha) {
  while (count > 0) {
    const int32_t run = std::min(count, tileWidth - start);
    BlendRow<Mode>(destination, tileRow + start, run, alpha);
    destination += run;
    count -= run;
    start = 0;
  }
}

// count pixels of colour through coverage bytes into destination.
template <BlendMode Mode>
inline void MaskRow(uint32_t* destination, const uint8_t* coverage, int32_t count,
                    uint32_t colour) {
  for (int32_t i = 0; i < count; ++i) {
    if constexpr (Mode == BlendMode::Copy)
      destination[i] = (colour & NBlendDetail::kColourMask) |
                       NBlendDetail::Weight(NBlendDetail::Alpha(colour), coverage[i]) << 24;
    else
      BlendPixel<Mode>(colour, destination[i], coverage[i]);
  }
}

namespace NBlitDetail {

// The target's clip rectangle held inside its pixels.
inline NRect PixelClip(const NBitmap& target) {
  return {std::max(target.Clip.Left, 0), std::max(target.Clip.Top, 0),
          std::min(target.Clip.Right, target.Width - 1),
          std::min(target.Clip.Bottom, target.Height - 1)};
}

// NBitmap::ClipBlit against the pixel clip, as NBitmap::CopyRect clips.
inline bool ClipBlock(NBitmap& target, NRect& rect, const NBitmapBase& source, NPoint& position) {
  const NRect stored = target.Clip;
  target.Clip = PixelClip(target);
  const bool empty = target.ClipBlit(rect, source, position);
  target.Clip = stored;
  return empty;
}

// Whether the mode leaves a pixel under coverage 0 as it was, so that only
// a mask's covered stretches need a visit: all but Copy, which writes the
// colour with alpha 0, and Overlay and Average, which colour transparent
// pixels.
template <BlendMode Mode>
constexpr bool KeepsUncoveredPixels() {
  return Mode != BlendMode::Copy && Mode != BlendMode::Overlay && Mode != BlendMode::Average;
}

// colour through the spans of mask's index that fall inside the clipped
// block rect, whose top-left takes the mask byte at position.
template <BlendMode Mode>
void MaskSpans(NBitmap& target, const NRect& rect, const NAlphaMask& mask, NPoint position,
               uint32_t colour) {
  const int32_t lastX = position.X + (rect.Right - rect.Left);
  const int32_t lastY = position.Y + (rect.Bottom - rect.Top);
  for (const NMaskSpan& span : mask.SpanIndex()->Rows(position.Y, lastY)) {
    const int32_t first = std::max(span.First, position.X);
    const int32_t last = std::min(span.Last, lastX);
    if (last < first) continue;
    MaskRow<Mode>(
        target.Pixel(rect.Left + (first - position.X), rect.Top + (span.Row - position.Y)),
        mask.Row(span.Row) + first, last - first + 1, colour);
  }
}

} // namespace NBlitDetail

// The block of source from position into rect (clipped in place): target
// pixel (x, y) takes source pixel (position.X + x - Left, position.Y + y -
// Top); the block is cut to the target's clip rectangle and to the source.
// Only modulation's alpha, the global alpha, is read. Copy copies the pixels
// whole, alpha included and the global alpha unread, and marks the target
// changed; the other modes leave the flag alone.
template <BlendMode Mode>
void BitBltKernel(NBitmap& target, NRect& rect, const NBitmap& source, NPoint position,
                  uint32_t modulation) {
  if constexpr (Mode == BlendMode::Copy) {
    target.CopyRect(rect, source, position);
  } else {
    if (!target.HasPixels() || !source.HasPixels()) return;
    if (NBlitDetail::ClipBlock(target, rect, source, position)) return;
    const int32_t width = rect.Right - rect.Left + 1;
    for (int32_t y = rect.Top; y <= rect.Bottom; ++y)
      BlendRow<Mode>(target.Pixel(rect.Left, y),
                     source.Pixel(position.X, position.Y + (y - rect.Top)), width,
                     NBlendDetail::Alpha(modulation));
  }
}

// rect (clipped in place) tiled with the source rectangle of source, the
// tile's top-left laid at (originX, originY), the rectangle's corner as the
// caller gave it: target pixel (x, y) takes tile pixel ((x - originX) mod w,
// (y - originY) mod h), so clipping cuts tiles and never shifts them. The
// source rectangle is first cut to the source bitmap, and that part is the
// tile. Only modulation's alpha, the global alpha, is read.
template <BlendMode Mode>
void PatBltKernel(NBitmap& target, NRect& rect, const NBitmap& source, NRect tile,
                  uint32_t modulation, int32_t originX, int32_t originY) {
  if (!target.HasPixels() || !source.HasPixels()) return;
  tile = {std::max(tile.Left, 0), std::max(tile.Top, 0), std::min(tile.Right, source.Width - 1),
          std::min(tile.Bottom, source.Height - 1)};
  const NRect clip = NBlitDetail::PixelClip(target);
  rect = {std::max(rect.Left, clip.Left), std::max(rect.Top, clip.Top),
          std::min(rect.Right, clip.Right), std::min(rect.Bottom, clip.Bottom)};
  if (tile.IsEmpty() || rect.IsEmpty()) return;
  const int32_t tileWidth = tile.Right - tile.Left + 1, tileHeight = tile.Bottom - tile.Top + 1;
  // Clipping only moves the corner right and down, so both offsets are 0 or
  // more; 64 bits, as the origin may lie far outside.
  const int32_t column = int32_t((int64_t{rect.Left} - originX) % tileWidth);
  int32_t row = tile.Top + int32_t((int64_t{rect.Top} - originY) % tileHeight);
  const int32_t width = rect.Right - rect.Left + 1;
  for (int32_t y = rect.Top; y <= rect.Bottom; ++y) {
    BlendTiledRow<Mode>(target.Pixel(rect.Left, y), source.Pixel(tile.Left, row), tileWidth, column,
                        width, NBlendDetail::Alpha(modulation));
    row = row < tile.Bottom ? row + 1 : tile.Top;
  }
}

// colour through mask from position into rect (clipped in place): target
// pixel (x, y) takes coverage byte (position.X + x - Left, position.Y + y -
// Top), cut as BitBltKernel cuts its block. Uncovered pixels count too:
// Copy writes colour with alpha 0 there, and Overlay and Average do on
// transparent pixels. The other modes visit only the spans of a mask that
// carries its span index, which gives the same picture.
template <BlendMode Mode>
void AlphaMaskKernel(NBitmap& target, NRect& rect, const NAlphaMask& mask, NPoint position,
                     uint32_t colour) {
  if (!target.HasPixels() || !mask.HasCoverage()) return;
  if (NBlitDetail::ClipBlock(target, rect, mask, position)) return;
  if (NBlitDetail::KeepsUncoveredPixels<Mode>() && mask.SpanIndex()) {
    NBlitDetail::MaskSpans<Mode>(target, rect, mask, position, colour);
    return;
  }
  const int32_t width = rect.Right - rect.Left + 1;
  for (int32_t y = rect.Top; y <= rect.Bottom; ++y)
    MaskRow<Mode>(target.Pixel(rect.Left, y), mask.Row(position.Y + (y - rect.Top)) + position.X,
                  width, colour);
}
