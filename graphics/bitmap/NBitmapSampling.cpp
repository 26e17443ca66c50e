// The bitmap's samplers at fractional positions and its stretched copy.

#include <algorithm>
#include <cstdint>

#include "core/containers/NRounding.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NStretchClip.h"

namespace {

int32_t Nearest(float position, int32_t size) {
  return std::clamp(RoundToInt32(position), 0, size - 1);
}

float CatmullRom(float p0, float p1, float p2, float p3, float t) {
  return ((2 * p2 + p0 + 0.5f * (-5 * p1 - p3 + (p3 - p0 + 3 * (p1 - p2)) * t)) * t +
          0.5f * (p2 - p0)) *
             t +
         p1;
}

uint32_t ToChannel(float value) {
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<uint32_t>(value);
}

uint32_t Channel(uint32_t pixel, int32_t channel) {
  return pixel >> (8 * channel) & 0xFF;
}

struct BilinearColumn {
  int32_t cell;
  uint32_t weight;
};

uint32_t ScaledAlpha(uint32_t pixel, uint32_t alpha) {
  return (pixel & 0x00FFFFFFu) | (((pixel >> 24) + 1) * alpha >> 8) << 24;
}

} // namespace

uint32_t NBitmap::SampleBilinear(float x, float y) const {
  if (!HasPixels()) return 0;
  const int32_t cx = BilinearCell(x, Width), cy = BilinearCell(y, Height);
  const uint32_t wx = BilinearWeight(x, cx), wy = BilinearWeight(y, cy);
  const uint32_t* row = Pixel(cx, cy);
  const uint32_t top = Width >= 2 ? BilinearMix(row[0], row[1], wx) : row[0];
  if (Height < 2) return top;
  const uint32_t* next = row + Width;
  const uint32_t bottom = Width >= 2 ? BilinearMix(next[0], next[1], wx) : next[0];
  return BilinearMix(top, bottom, wy);
}

uint32_t NBitmap::SampleBicubic(float x, float y) const {
  if (!HasPixels()) return 0;
  const int32_t ix = SaturateToInt<int32_t>(double(x)), iy = SaturateToInt<int32_t>(double(y));
  const float tx = std::clamp(x - float(ix), 0.0f, 1.0f);
  const float ty = std::clamp(y - float(iy), 0.0f, 1.0f);
  const uint32_t* rows[4];
  int32_t columns[4];
  for (int32_t k = 0; k < 4; ++k) {
    columns[k] = int32_t(std::clamp<int64_t>(int64_t{ix} + k - 1, 0, Width - 1));
    rows[k] = Pixel(0, int32_t(std::clamp<int64_t>(int64_t{iy} + k - 1, 0, Height - 1)));
  }
  uint32_t result = 0;
  for (int32_t channel = 0; channel < 4; ++channel) {
    float v[4];
    for (int32_t k = 0; k < 4; ++k) {
      const uint32_t* row = rows[k];
      v[k] = float(ToChannel(CatmullRom(
          float(Channel(row[columns[0]], channel)), float(Channel(row[columns[1]], channel)),
          float(Channel(row[columns[2]], channel)), float(Channel(row[columns[3]], channel)), tx)));
    }
    result |= ToChannel(CatmullRom(v[0], v[1], v[2], v[3], ty)) << (8 * channel);
  }
  return result;
}

void NBitmap::StretchCopy(NRect& destination, const NBitmap& source, float sourceX1, float sourceY1,
                          float sourceX2, float sourceY2, uint32_t colour, int32_t filter) {
  NStretchClip clip;
  if (!HasPixels() || !source.HasPixels() || filter < kFilterNearest || filter > kFilterBicubic ||
      !ClipStretch(destination, BoundedClip(), sourceX1, sourceY1, sourceX2, sourceY2, source.Width,
                   source.Height, clip))
    return;
  const uint32_t alpha = colour >> 24;
  const int32_t left = clip.area.Left, columns = clip.area.Right - left + 1;
  if (filter == kFilterNearest || source.Width <= 1 || source.Height <= 1) {
    // The source column of every destination column, found once.
    NPixelBlock<int32_t> sourceColumns;
    sourceColumns.Allocate(columns);
    for (int32_t i = 0; i < columns; ++i)
      sourceColumns[i] = Nearest(clip.SourceX(left + i), source.Width);
    for (int32_t y = clip.area.Top; y <= clip.area.Bottom; ++y) {
      const uint32_t* row = source.Pixel(0, Nearest(clip.SourceY(y), source.Height));
      uint32_t* out = Pixel(left, y);
      for (int32_t i = 0; i < columns; ++i)
        out[i] = ScaledAlpha(row[sourceColumns[i]], alpha);
    }
  } else if (filter == kFilterBilinear) {
    // SampleBilinear with each column's cell and weight found once.
    NPixelBlock<BilinearColumn> cells;
    cells.Allocate(columns);
    for (int32_t i = 0; i < columns; ++i) {
      const float fx = clip.SourceX(left + i);
      cells[i].cell = BilinearCell(fx, source.Width);
      cells[i].weight = BilinearWeight(fx, cells[i].cell);
    }
    for (int32_t y = clip.area.Top; y <= clip.area.Bottom; ++y) {
      const float fy = clip.SourceY(y);
      const int32_t cy = BilinearCell(fy, source.Height);
      const uint32_t wy = BilinearWeight(fy, cy);
      const uint32_t* top = source.Pixel(0, cy);
      const uint32_t* bottom = top + source.Width;
      uint32_t* out = Pixel(left, y);
      for (int32_t i = 0; i < columns; ++i) {
        const int32_t c = cells[i].cell;
        const uint32_t w = cells[i].weight;
        out[i] = ScaledAlpha(BilinearMix(BilinearMix(top[c], top[c + 1], w),
                                         BilinearMix(bottom[c], bottom[c + 1], w), wy),
                             alpha);
      }
    }
  } else {
    for (int32_t y = clip.area.Top; y <= clip.area.Bottom; ++y) {
      const float fy = clip.SourceY(y);
      uint32_t* out = Pixel(left, y);
      for (int32_t i = 0; i < columns; ++i)
        out[i] = ScaledAlpha(source.SampleBicubic(clip.SourceX(left + i), fy), alpha);
    }
  }
}
