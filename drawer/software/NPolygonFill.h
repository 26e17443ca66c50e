#pragma once
// The software drawer's scan-line filler, the one back end of its filled
// triangles and polygons: a closed outline arrives as the list of its
// non-horizontal edges and is filled by the non-zero winding rule, the
// outline itself included, one span per run of covered pixels on each row.
//
//   NPolygonEdges edges;
//   AppendEdge(edges, previous, current);   // for each pair of the outline
//   ScanlinePolygonFill<BlendMode::Screen>(target, edges, colour);
//
// Edge x is held in 48.16 fixed point (64 bits), recomputed from the end
// points on every row, so any int32 end point is exact and no error adds up.
// Each covered pixel is written once per call, by the mode's rule at full
// coverage; Copy stores the colour, alpha included. GUI thread: the thread
// that paints into the target.

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "core/containers/NArray.h"
#include "drawer/NBlendMode.h"
#include "drawer/NRect.h"
#include "drawer/software/NBlendModes.h"
#include "drawer/software/NFillRow.h"
#include "drawer/software/NShapePixels.h"
#include "graphics/bitmap/NBitmap.h"

// One edge of an outline, its upper end the one with the smaller y.
struct PolygonEdge {
  // x on the row being filled, 48.16; AppendEdge sets it to xTop << 16.
  int64_t xFixed = 0;
  int32_t xTop = 0;
  int32_t yTop = 0;
  int32_t xBottom = 0;
  int32_t yBottom = 0; // always below yTop
  // +1 where the outline runs down along the edge, -1 where it runs up.
  int32_t direction = 0;
};

using NPolygonEdges = NArray<PolygonEdge>;

// Enters the edge from previous to current of an outline followed in its
// point order; a horizontal one is not entered.
inline void AppendEdge(NPolygonEdges& edges, NPoint previous, NPoint current) {
  if (previous.Y == current.Y) return;
  const bool down = previous.Y < current.Y;
  const NPoint top = down ? previous : current, bottom = down ? current : previous;
  edges.Add({int64_t{top.X} * 65536, top.X, top.Y, bottom.X, bottom.Y, down ? 1 : -1});
}

namespace NPolygonDetail {

// The edge's x on a row from its first to its last, 48.16, the quotient
// truncated toward zero. The widest edges need 128 bits for the product.
inline int64_t EdgeXAt(const PolygonEdge& edge, int64_t row) {
  const int64_t dx = int64_t{edge.xBottom} - edge.xTop;
  const int64_t dy = int64_t{edge.yBottom} - edge.yTop;
  const int64_t t = row - edge.yTop;
  const int64_t top = int64_t{edge.xTop} * 65536;
  if (dx > -(int64_t{1} << 23) && dx < (int64_t{1} << 23) && dy < (int64_t{1} << 23))
    return top + dx * t * 65536 / dy;
  __extension__ using Wide = __int128;
  return top + static_cast<int64_t>(Wide{dx} * t * 65536 / dy);
}

// How the edge counts on the row: half at its two end rows, so that the
// edges meeting at a vertex count as one crossing together.
inline int32_t WeightOn(const PolygonEdge& edge, int64_t row) {
  return row == edge.yTop || row == edge.yBottom ? edge.direction : 2 * edge.direction;
}

inline int32_t EdgeListOrder(const PolygonEdge& a, const PolygonEdge& b) {
  const auto sign = [](auto u, auto v) { return (u > v) - (u < v); };
  if (a.yTop != b.yTop) return sign(a.yTop, b.yTop);
  if (a.xFixed != b.xFixed) return sign(a.xFixed, b.xFixed);
  if (a.xBottom != b.xBottom) return sign(a.xBottom, b.xBottom);
  return sign(a.xTop, b.xTop);
}

// Stable by x: the list is nearly in order from the row before, so
// insertion costs about one comparison per edge; a joining edge stays after
// an older one at the same x.
inline void SortByX(std::vector<PolygonEdge>& active) {
  for (size_t i = 1; i < active.size(); ++i) {
    const PolygonEdge edge = active[i];
    size_t j = i;
    for (; j > 0 && active[j - 1].xFixed > edge.xFixed; --j)
      active[j] = active[j - 1];
    active[j] = edge;
  }
}

// The spans of one row: from each edge that starts a run of non-zero
// winding to the edge that brings it back to zero, both ends included, each
// at least one pixel and never left of the span before.
template <class Rule>
void FillRow(const NRect& clip, const std::vector<PolygonEdge>& active, int64_t row, Rule& rule) {
  const size_t count = active.size();
  int64_t bound = clip.Left;
  for (size_t k = 0; k < count;) {
    const int64_t start = std::max((active[k].xFixed + 0xFFFF) >> 16, bound);
    if (start > clip.Right) return;
    size_t closing = k;
    for (int32_t sum = WeightOn(active[k], row); sum != 0 && closing + 1 < count;)
      sum += WeightOn(active[++closing], row);
    const int64_t xEnd = active[closing].xFixed >> 16;
    if (xEnd < clip.Left) {
      bound = start;
    } else {
      const int64_t end = std::max(std::min<int64_t>(xEnd, clip.Right), start);
      rule.PaintRow(int32_t(start), int32_t(row), int32_t(end - start + 1), 255);
      bound = end + 1;
    }
    k = closing + 1;
  }
}

} // namespace NPolygonDetail

// Fills the closed outline of edges inside clip, handing every span to rule
// as PaintRow(x, y, count, 255). Sorts edges by top row, then x; changes
// nothing else in them. Rows above the clip are skipped at once: the edges
// crossing its top row join there at their x on it.
template <class Rule>
void ScanPolygon(const NRect& clip, NPolygonEdges& edges, Rule& rule) {
  using namespace NPolygonDetail;
  if (edges.Count() == 0 || clip.IsEmpty()) return;
  edges.Sort([](const PolygonEdge& a, const PolygonEdge& b) { return EdgeListOrder(a, b); });
  std::vector<PolygonEdge> active;
  active.reserve(size_t(edges.Count()));
  int64_t row = std::max<int64_t>(edges[0].yTop, clip.Top);
  int32_t next = 0;
  const auto join = [&] {
    for (; next < edges.Count() && edges[next].yTop <= row; ++next) {
      if (edges[next].yBottom < row) continue;
      PolygonEdge& edge = active.emplace_back(edges[next]);
      edge.xFixed = EdgeXAt(edge, row);
    }
    SortByX(active);
  };
  join();
  while (!active.empty() && row <= clip.Bottom) {
    FillRow(clip, active, row, rule);
    size_t kept = 0;
    for (PolygonEdge& edge : active) {
      if (row == edge.yBottom) continue;
      edge.xFixed = EdgeXAt(edge, row + 1);
      active[kept++] = edge;
    }
    active.resize(kept);
    ++row;
    join();
  }
}

// The pixel rule of the filled shapes: the colour at full coverage, its
// weight (the colour's alpha) found once.
template <BlendMode Mode>
class NFillRule {
public:
  NFillRule(NBitmap& target, uint32_t colour)
      : Target(target), Colour(colour), Weight(NBlendDetail::Weight(colour >> 24, 255)) {}

  void PaintRow(int32_t x, int32_t y, int32_t count, uint32_t) {
    uint32_t* pixel = Target.Pixel(x, y);
    if constexpr (Mode == BlendMode::Copy) {
      // Where wchar_t is 32 bits the C library's wide fill writes as fast as
      // memset, long runs by string stores.
      if constexpr (sizeof(wchar_t) == sizeof(uint32_t))
        std::wmemset(reinterpret_cast<wchar_t*>(pixel), static_cast<wchar_t>(Colour), size_t(count));
      else
        std::fill_n(pixel, count, Colour);
    } else if constexpr (Mode == BlendMode::AlphaBlend) {
      if (Weight == 0) return;
      if (Weight == 255) {
        const uint32_t colour = Colour & NBlendDetail::kColourMask;
        for (int32_t i = 0; i < count; ++i)
          pixel[i] = (pixel[i] & NBlendDetail::kAlphaMask) | colour;
        return;
      }
      AlphaBlendFillRow(pixel, Colour, Weight, count);
    } else {
      for (int32_t i = 0; i < count; ++i)
        NBlendDetail::BlendWeighted<Mode>(Colour, pixel[i], Weight);
    }
  }

private:
  NBitmap& Target;
  const uint32_t Colour;
  const uint32_t Weight;
};

// Fills the closed outline of edges into the target's clip with colour
// (0xAARRGGBB) under Mode (AlphaBlend to DarkenByContrast).
template <BlendMode Mode>
void ScanlinePolygonFill(NBitmap& target, NPolygonEdges& edges, uint32_t colour) {
  NFillRule<Mode> rule(target, colour);
  ScanPolygon(PaintableClip(target), edges, rule);
}
