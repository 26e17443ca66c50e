// The anti-aliased strokes of the alpha mask: lines and discs that add
// coverage, as the menus' icons are drawn.

#include <algorithm>
#include <cmath>

#include "graphics/bitmap/NAlphaMask.h"

namespace {

// Adds coverage, scaled by an intensity, inside the mask's clip rectangle
// and its bounds only; sums stop at 255.
class CoverageAdder {
public:
  CoverageAdder(NAlphaMask& mask, uint8_t intensity)
      : mMask(mask), mScale(int32_t{intensity} + 1), mLeft(std::max(mask.Clip.Left, 0)),
        mTop(std::max(mask.Clip.Top, 0)), mRight(std::min(mask.Clip.Right, mask.Width - 1)),
        mBottom(std::min(mask.Clip.Bottom, mask.Height - 1)) {}

  bool IsEmpty() const { return mRight < mLeft || mBottom < mTop; }
  int64_t Left() const { return mLeft; }
  int64_t Top() const { return mTop; }
  int64_t Right() const { return mRight; }
  int64_t Bottom() const { return mBottom; }

  // coverage 0 to 255, before the intensity.
  void Add(int64_t x, int64_t y, int32_t coverage) {
    if (coverage == 0 || x < mLeft || x > mRight || y < mTop || y > mBottom) return;
    uint8_t& pixel = mMask.Row(static_cast<int32_t>(y))[x];
    pixel = static_cast<uint8_t>(std::min(255, pixel + ((mScale * coverage) >> 8)));
  }

private:
  NAlphaMask& mMask;
  int32_t mScale;
  int64_t mLeft, mTop, mRight, mBottom;
};

// One sample of a line: its coverage shared by the four pixels around it by
// the fractions of the position, in 1/255 steps.
void Splat(CoverageAdder& out, double x, double y) {
  const auto column = static_cast<int64_t>(x), row = static_cast<int64_t>(y);
  const auto fx = static_cast<int32_t>((x - double(column)) * 255);
  const auto fy = static_cast<int32_t>((y - double(row)) * 255);
  out.Add(column + 1, row + 1, ((fx + 1) * fy) >> 8);
  out.Add(column + 1, row, ((fx + 1) * (255 - fy)) >> 8);
  out.Add(column, row + 1, ((256 - fx) * fy) >> 8);
  out.Add(column, row, ((256 - fx) * (255 - fy)) >> 8);
}

// Coverage of the pixel at (dx, dy) from a disc's centre: full inside, a
// one-pixel ramp at the rim.
int32_t RimCoverage(int64_t dx, int64_t dy, int64_t radius) {
  const float distance = std::sqrt(float(dx * dx + dy * dy));
  const float inside = std::min(float(radius) - distance + 1.0f, 1.0f);
  return inside < 0 ? 0 : static_cast<int32_t>(std::lrint(inside * 255.0f));
}

// Half the width of the disc's row dy, in whole pixels.
int64_t RowReach(int64_t dy, int64_t radius) {
  const float offset = float(std::abs(dy)) - 0.5f;
  const float square = std::max(float(radius) * float(radius) - offset * offset, 0.0f);
  return static_cast<int64_t>(std::sqrt(square) + 0.5f);
}

} // namespace

void NAlphaMask::DrawLine(NPointD first, NPointD second, uint8_t intensity) {
  if (!HasCoverage()) return;
  DropSpanIndex();
  CoverageAdder out(*this, intensity);
  if (out.IsEmpty()) return;
  const NRectD area{double(out.Left()), double(out.Top()), double(out.Right()),
                    double(out.Bottom())};
  // Leaves first with the smaller x.
  if (!area.ClipLine(first, second)) return;
  const double dx = second.x - first.x, dy = second.y - first.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double ux = length == 0 ? 1.0 : dx / length;
  const double uy = length == 0 ? dy : dy / length;
  // The smallest normal float: an end met exactly still gets its sample.
  constexpr double kSlack = 1.199999978106707e-38;
  if (std::abs(ux) >= 0.001) {
    for (double x = first.x, y = first.y; x <= second.x + kSlack; x += ux, y += uy)
      Splat(out, x, y);
  } else {
    // Upright: stepped along y, upwards.
    const bool rising = second.y >= first.y;
    const double end = rising ? second.y : first.y;
    const double step = rising ? uy : -uy;
    for (double x = first.x, y = rising ? first.y : second.y; y <= end + kSlack; x += ux, y += step)
      Splat(out, x, y);
  }
  MarkChanged();
}

void NAlphaMask::FillCircle(NPoint centre, int32_t radius, uint8_t intensity) {
  if (!HasCoverage() || radius < 0) return;
  DropSpanIndex();
  CoverageAdder out(*this, intensity);
  if (out.IsEmpty()) return;
  const int64_t cx = centre.X, cy = centre.Y, r = radius;
  if (cx - r > out.Right() || cx + r < out.Left() || cy - r > out.Bottom() || cy + r < out.Top())
    return;
  const int64_t firstRow = std::max(out.Top() - cy, -r);
  const int64_t lastRow = std::min(out.Bottom() - cy, r);
  for (int64_t dy = firstRow; dy <= lastRow; ++dy) {
    const int64_t reach = RowReach(dy, r);
    const int64_t from = std::max(out.Left() - cx, -reach);
    const int64_t to = std::min(out.Right() - cx, reach);
    // The top and bottom rows are graded all along, the others at their ends.
    const bool graded = (dy == firstRow && firstRow < 0) || dy == lastRow;
    for (int64_t dx = from; dx <= to; ++dx) {
      const bool rim = graded || dx == from || dx == to;
      out.Add(cx + dx, cy + dy, rim ? RimCoverage(dx, dy, r) : 255);
    }
  }
  MarkChanged();
}
