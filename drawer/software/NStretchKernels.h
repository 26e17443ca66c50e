#pragma once
// The software drawer's scaled blits, one member per blend mode: a source
// rectangle stretched over the destination along both axes (StretchBlt) or
// along one, the other repeating the source's rows or columns (StretchBltH,
// StretchBltV). Corner pixel maps onto corner pixel with no half-pixel
// offset, in single precision; clipping cuts the scaled picture and never
// rescales it. Samples never leave the source: positions beyond its last
// column or row take that column or row, and a band of rows (columns) that
// misses the source draws nothing. A sample is blended as BlendPixel<Mode>
// blends a colour under the global alpha; Copy replaces the pixel with the
// sample's blue, green and red and the weight as alpha. GUI thread: the
// thread that paints into the target.

#include <algorithm>
#include <cstdint>

#include "core/containers/NRounding.h"
#include "drawer/NBlendMode.h"
#include "drawer/software/NBlendModes.h"
#include "drawer/software/NBlitKernels.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NStretchClip.h"

// One sample into pixel under the global alpha.
template <BlendMode Mode>
inline void PutSample(uint32_t& pixel, uint32_t sample, uint32_t alpha) {
  if constexpr (Mode == BlendMode::Copy)
    pixel = (sample & NBlendDetail::kColourMask) |
            NBlendDetail::Weight(NBlendDetail::Alpha(sample), alpha) << 24;
  else
    BlendPixel<Mode>(sample, pixel, alpha);
}

namespace NStretchDetail {

// The nearest pixel index to position, halves to even, held inside size.
inline int32_t NearestIndex(float position, int32_t size) {
  return std::clamp(RoundToInt32(position), 0, size - 1);
}

// Where a sample along one axis comes from: the pair of pixels cell and
// cell + next mixed by weight as NBitmap::SampleBilinear mixes them, or the
// nearest pixel as a pair of weight 0 (next 0, so a source one pixel across
// is never read past).
struct Tap {
  int32_t cell;
  int32_t next;
  uint32_t weight;
};
inline Tap TapAt(float position, int32_t size, bool nearest) {
  if (nearest) return {NearestIndex(position, size), 0, 0};
  const int32_t cell = BilinearCell(position, size);
  return {cell, 1, BilinearWeight(position, cell)};
}
inline uint32_t Sample(const uint32_t* line, int64_t stride, const Tap& tap) {
  const uint32_t* a = line + tap.cell * stride;
  return BilinearMix(a[0], a[tap.next * stride], tap.weight);
}

// Columns are mapped in runs of at most this many, their taps found once for
// every row of the run and kept on the stack.
constexpr int32_t kTapRun = 256;

// The rows (columns) of a one-axis stretch's band: the source rectangle's
// rows held inside the source's rows 0..size - 1; empty when it misses them.
struct Band {
  int32_t first;
  int64_t count;
};
inline Band BandOf(int32_t first, int32_t last, int32_t size) {
  const int32_t b0 = std::max(first, 0), b1 = std::min(last, size - 1);
  return {b0, int64_t{b1} - b0 + 1};
}

// The band's row (column) shown at destination offset k from the origin.
inline int32_t BandIndex(const Band& band, int64_t k) {
  return band.first + int32_t(k % band.count);
}

} // namespace NStretchDetail

// The source rectangle sx0..sx1, sy0..sy1 of source stretched over rect
// (clipped in place to what is drawn). Bilinear in 1/255 steps, nearest for a
// source narrower or lower than two pixels. Only modulation's alpha, the
// global alpha, is read.
template <BlendMode Mode>
void StretchBltKernel(NBitmap& target, NRect& rect, const NBitmap& source, float sx0, float sy0,
                      float sx1, float sy1, uint32_t modulation) {
  NStretchClip map;
  if (!target.HasPixels() || !source.HasPixels() ||
      !ClipStretch(rect, NBlitDetail::PixelClip(target), sx0, sy0, sx1, sy1, source.Width,
                   source.Height, map))
    return;
  const uint32_t alpha = NBlendDetail::Alpha(modulation);
  const int32_t width = source.Width, height = source.Height;
  const bool nearest = width < 2 || height < 2;
  NStretchDetail::Tap across[NStretchDetail::kTapRun];
  for (int32_t run = rect.Left; run <= rect.Right; run += NStretchDetail::kTapRun) {
    const int32_t count = std::min(NStretchDetail::kTapRun, rect.Right - run + 1);
    for (int32_t i = 0; i < count; ++i)
      across[i] = NStretchDetail::TapAt(map.SourceX(run + i), width, nearest);
    for (int32_t y = rect.Top; y <= rect.Bottom; ++y) {
      const NStretchDetail::Tap down = NStretchDetail::TapAt(map.SourceY(y), height, nearest);
      const uint32_t* upper = source.Pixel(0, down.cell);
      const uint32_t* lower = upper + int64_t{down.next} * width;
      uint32_t* out = target.Pixel(run, y);
      for (int32_t i = 0; i < count; ++i)
        PutSample<Mode>(out[i],
                        BilinearMix(NStretchDetail::Sample(upper, 1, across[i]),
                                    NStretchDetail::Sample(lower, 1, across[i]), down.weight),
                        alpha);
    }
  }
}

// Stretched across, repeated down: source columns sx0..sx1 spread over
// rect's columns, and the band of source rows sy0..sy1 laid from rect's top
// row as the caller gave it, again and again (clipping never moves that
// origin). rect is clipped in place to what is drawn.
template <BlendMode Mode>
void StretchBltHKernel(NBitmap& target, NRect& rect, const NBitmap& source, float sx0, int32_t sy0,
                       float sx1, int32_t sy1, uint32_t modulation) {
  if (!target.HasPixels() || !source.HasPixels() || rect.IsEmpty() || sx0 > sx1 || sy1 < sy0)
    return;
  const NStretchDetail::Band band = NStretchDetail::BandOf(sy0, sy1, source.Height);
  const NRect clip = NBlitDetail::PixelClip(target);
  const int32_t origin = rect.Top;
  const int32_t top = std::max(rect.Top, clip.Top), bottom = std::min(rect.Bottom, clip.Bottom);
  NStretchAxis across;
  if (band.count <= 0 || top > bottom ||
      !ClipStretchAxis(rect.Left, rect.Right, sx0, sx1, clip.Left, clip.Right, source.Width,
                       across))
    return;
  rect = {int32_t(across.first), top, int32_t(across.last), bottom};
  const uint32_t alpha = NBlendDetail::Alpha(modulation);
  const bool nearest = source.Width < 2 || source.Height < 2;
  NStretchDetail::Tap taps[NStretchDetail::kTapRun];
  for (int32_t run = rect.Left; run <= rect.Right; run += NStretchDetail::kTapRun) {
    const int32_t count = std::min(NStretchDetail::kTapRun, rect.Right - run + 1);
    for (int32_t i = 0; i < count; ++i)
      taps[i] = NStretchDetail::TapAt(across.Source(run + i), source.Width, nearest);
    for (int32_t y = rect.Top; y <= rect.Bottom; ++y) {
      const uint32_t* row = source.Pixel(0, NStretchDetail::BandIndex(band, int64_t{y} - origin));
      uint32_t* out = target.Pixel(run, y);
      for (int32_t i = 0; i < count; ++i)
        PutSample<Mode>(out[i], NStretchDetail::Sample(row, 1, taps[i]), alpha);
    }
  }
}

// StretchBltHKernel with the axes exchanged: source rows sy0..sy1 spread
// over rect's rows, the band of source columns sx0..sx1 repeated across from
// rect's left column as the caller gave it.
template <BlendMode Mode>
void StretchBltVKernel(NBitmap& target, NRect& rect, const NBitmap& source, int32_t sx0, float sy0,
                       int32_t sx1, float sy1, uint32_t modulation) {
  if (!target.HasPixels() || !source.HasPixels() || rect.IsEmpty() || sx1 < sx0 || sy0 > sy1)
    return;
  const NStretchDetail::Band band = NStretchDetail::BandOf(sx0, sx1, source.Width);
  const NRect clip = NBlitDetail::PixelClip(target);
  const int32_t origin = rect.Left;
  const int32_t left = std::max(rect.Left, clip.Left), right = std::min(rect.Right, clip.Right);
  NStretchAxis down;
  if (band.count <= 0 || left > right ||
      !ClipStretchAxis(rect.Top, rect.Bottom, sy0, sy1, clip.Top, clip.Bottom, source.Height, down))
    return;
  rect = {left, int32_t(down.first), right, int32_t(down.last)};
  const uint32_t alpha = NBlendDetail::Alpha(modulation);
  const int32_t width = source.Width, height = source.Height;
  const bool nearest = width < 2 || height < 2;
  const int32_t firstColumn = NStretchDetail::BandIndex(band, int64_t{rect.Left} - origin);
  const int32_t lastBandColumn = band.first + int32_t(band.count - 1);
  for (int32_t y = rect.Top; y <= rect.Bottom; ++y) {
    // The row pair and its weight serve every column of the row.
    const NStretchDetail::Tap tap = NStretchDetail::TapAt(down.Source(y), height, nearest);
    uint32_t* out = target.Pixel(0, y);
    // The band column walks along with x and wraps, as (x - origin) mod n.
    int32_t column = firstColumn;
    for (int32_t x = rect.Left; x <= rect.Right; ++x) {
      PutSample<Mode>(out[x], NStretchDetail::Sample(source.Pixel(column, 0), width, tap), alpha);
      column = column < lastBandColumn ? column + 1 : band.first;
    }
  }
}
