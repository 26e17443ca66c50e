#pragma once
// What the software drawer's lines and shapes share: the pixels a shape may
// write, and the rule that blends one colour into them by coverage, one class
// per blend mode (AlphaBlend to DarkenByContrast). A shape's geometry finds
// its pixels and their coverages inside the clip and hands them to a rule;
// tests hand the same geometry a recorder of visits instead.
//
//   Paint(x, y, coverage)              one pixel
//   PaintRow(x, y, count, coverage)    count pixels from (x, y) rightwards
//   PaintColumn(x, y, count, coverage) count pixels from (x, y) downwards
//
// Coverage 0 to 255 stands in for BlendPixel's alpha, so the weight is
// ((colour alpha + 1) x coverage) >> 8 and full coverage gives the colour's
// alpha. Copy has no rule: it stores the colour with the weight as alpha,
// whatever the pixel held. A pixel a geometry hands over twice is blended
// twice. GUI thread: the thread that paints into the target.

#include <algorithm>
#include <cstdint>

#include "drawer/NBlendMode.h"
#include "drawer/software/NBlendModes.h"
#include "graphics/bitmap/NBitmap.h"

// The target's clip rectangle held inside its pixels; empty for a target
// without pixels. Geometries test against it alone.
inline NRect PaintableClip(const NBitmap& target) {
  if (!target.HasPixels()) return {};
  return {std::max(target.Clip.Left, 0), std::max(target.Clip.Top, 0),
          std::min(target.Clip.Right, target.Width - 1),
          std::min(target.Clip.Bottom, target.Height - 1)};
}

// 64 bits, so that a centre plus a radius never wraps.
inline bool Contains(const NRect& clip, int64_t x, int64_t y) {
  return x >= clip.Left && x <= clip.Right && y >= clip.Top && y <= clip.Bottom;
}

// Hands (x, y) to the rule when it lies inside the clip.
template <class Rule>
inline void PaintInside(const NRect& clip, Rule& rule, int64_t x, int64_t y, uint32_t coverage) {
  if (Contains(clip, x, y)) rule.Paint(int32_t(x), int32_t(y), coverage);
}

// Hands the pixels from..to of row y that lie inside the clip to the rule
// as one run.
template <class Rule>
inline void PaintRowInside(const NRect& clip, Rule& rule, int64_t from, int64_t to, int64_t y,
                           uint32_t coverage) {
  if (y < clip.Top || y > clip.Bottom) return;
  from = std::max<int64_t>(from, clip.Left), to = std::min<int64_t>(to, clip.Right);
  if (from <= to) rule.PaintRow(int32_t(from), int32_t(y), int32_t(to - from + 1), coverage);
}

template <BlendMode Mode>
inline void CoverPixel(uint32_t colour, uint32_t& pixel, uint32_t coverage) {
  if constexpr (Mode == BlendMode::Copy)
    pixel = (colour & NBlendDetail::kColourMask) |
            NBlendDetail::Weight(NBlendDetail::Alpha(colour), coverage) << 24;
  else
    BlendPixel<Mode>(colour, pixel, coverage);
}

template <BlendMode Mode>
class NCoverageRule {
public:
  NCoverageRule(NBitmap& target, uint32_t colour) : Target(target), Colour(colour) {}

  void Paint(int32_t x, int32_t y, uint32_t coverage) {
    CoverPixel<Mode>(Colour, *Target.Pixel(x, y), coverage);
  }
  void PaintRow(int32_t x, int32_t y, int32_t count, uint32_t coverage) {
    uint32_t* pixel = Target.Pixel(x, y);
    for (int32_t i = 0; i < count; ++i)
      CoverPixel<Mode>(Colour, pixel[i], coverage);
  }
  void PaintColumn(int32_t x, int32_t y, int32_t count, uint32_t coverage) {
    uint32_t* pixel = Target.Pixel(x, y);
    for (int32_t i = 0; i < count; ++i, pixel += Target.Width)
      CoverPixel<Mode>(Colour, *pixel, coverage);
  }

private:
  NBitmap& Target;
  const uint32_t Colour;
};
