#pragma once
// A stand-in for a shape's pixel rule that records what the geometry hands
// it, so that tests read coverages and visit counts directly; and a bitmap
// whose clip leaves a border of sentinel pixels around it.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "graphics/bitmap/NBitmap.h"

struct Visit {
  int32_t X = 0;
  int32_t Y = 0;
  uint32_t Coverage = 0;
  bool operator==(const Visit&) const = default;
};

class VisitRecorder {
public:
  void Paint(int32_t x, int32_t y, uint32_t coverage) { Visits.push_back({x, y, coverage}); }
  void PaintRow(int32_t x, int32_t y, int32_t count, uint32_t coverage) {
    for (int32_t i = 0; i < count; ++i)
      Paint(x + i, y, coverage);
  }
  void PaintColumn(int32_t x, int32_t y, int32_t count, uint32_t coverage) {
    for (int32_t i = 0; i < count; ++i)
      Paint(x, y + i, coverage);
  }

  // The coverages each pixel received, in the order of the visits.
  std::map<std::pair<int32_t, int32_t>, std::vector<uint32_t>> ByPixel() const {
    std::map<std::pair<int32_t, int32_t>, std::vector<uint32_t>> pixels;
    for (const Visit& v : Visits)
      pixels[{v.X, v.Y}].push_back(v.Coverage);
    return pixels;
  }
  // The coverage of the one visit of (x, y); -1 when unvisited, -2 when
  // visited more than once.
  int32_t CoverageAt(int32_t x, int32_t y) const {
    int32_t found = -1;
    for (const Visit& v : Visits)
      if (v.X == x && v.Y == y) found = found == -1 ? int32_t(v.Coverage) : -2;
    return found;
  }

  std::vector<Visit> Visits;
};

inline std::string PixelText(int32_t x, int32_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

constexpr uint32_t kSentinel = 0x5A3C1E0Fu;

// width x height pixels of value fill, clipped to clip, and the sentinel
// outside the clip.
inline NBitmap BorderedBitmap(int32_t width, int32_t height, const NRect& clip, uint32_t fill) {
  NBitmap bitmap(width, height);
  bitmap.Fill(kSentinel);
  bitmap.SetClipRect(clip);
  for (int32_t y = bitmap.Clip.Top; y <= bitmap.Clip.Bottom; ++y)
    for (int32_t x = bitmap.Clip.Left; x <= bitmap.Clip.Right; ++x)
      *bitmap.Pixel(x, y) = fill;
  return bitmap;
}

// The first pixel outside the clip that is no longer the sentinel, as text;
// empty when the border is whole.
inline std::string BrokenBorder(const NBitmap& bitmap) {
  for (int32_t y = 0; y < bitmap.Height; ++y)
    for (int32_t x = 0; x < bitmap.Width; ++x) {
      const bool inside = x >= bitmap.Clip.Left && x <= bitmap.Clip.Right && y >= bitmap.Clip.Top &&
                          y <= bitmap.Clip.Bottom;
      if (!inside && *bitmap.Pixel(x, y) != kSentinel) return PixelText(x, y);
    }
  return {};
}
