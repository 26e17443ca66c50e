// A styled rectangle: its fill, flat or a gradient, then its border, built
// by corner type from strips, polygons, round rectangles and corner discs.
// Every coordinate is formed in 64 bits and narrowed as NRect::MovedBy
// wraps, so a hostile width or corner size cannot overflow.

#include <algorithm>
#include <cstdint>

#include "drawer/NDrawer.h"
#include "drawer/NDrawerClipScope.h"

namespace {

NRect Box(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1),
          static_cast<int32_t>(y1)};
}

NPoint At(int64_t x, int64_t y) {
  return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

// The border strips, by side.
enum Sides : uint32_t {
  kLeft = 1,
  kRight = 2,
  kTop = 4,
  kBottom = 8,
  kLeftRight = kLeft | kRight,
  kTopBottom = kTop | kBottom,
  kAllSides = kLeftRight | kTopBottom,
};

class BevelFrame {
public:
  BevelFrame(NDrawer& drawer, const NRectangleStyle& style)
      : d(drawer), s(style), x0(style.Rect.Left), y0(style.Rect.Top), x1(style.Rect.Right),
        y1(style.Rect.Bottom), u(style.BorderWidth), o(style.CornerSize),
        border(style.BorderColor.Alpha != 0), fill(style.FillColor.Alpha != 0) {}

  void Paint() {
    if (!border && !fill) return;
    const bool sized = s.Corner == CornerType::Round || s.Corner == CornerType::Triangle;
    if (s.Corner == CornerType::Normal || (sized ? o : u - 1) <= 0) return PaintPlain();
    PaintShaped();
  }

private:
  // The rectangle, shrunk by the border's width when there is a border.
  void PaintFill() {
    if (!fill) return;
    const int64_t inset = border ? u : 0;
    const NRect area = Box(x0 + inset, y0 + inset, x1 - inset, y1 - inset);
    if (s.SecondFillColor == s.FillColor) return d.FillRectangle(area, s.FillColor, s.FillMode);
    d.FillGradient(area, s.FillColor, s.SecondFillColor, s.Gradient, s.FillMode);
  }

  // The border strips of sides, u wide, each side's ends inset by a.
  void PaintStrips(uint32_t sides, int64_t a) {
    if (sides & kLeft) Strip(x0, y0 + a, x0 + u - 1, y1 - a);
    if (sides & kRight) Strip(x1 - u + 1, y0 + a, x1, y1 - a);
    if (sides & kTop) Strip(x0 + a, y0, x1 - a, y0 + u - 1);
    if (sides & kBottom) Strip(x0 + a, y1 - u + 1, x1 - a, y1);
  }

  void Strip(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    d.FillRectangle(Box(left, top, right, bottom), s.BorderColor, s.BorderMode);
  }

  // The sides the line corner types draw; 0 for the other types.
  static uint32_t LineSides(CornerType type) {
    switch (type) {
    case CornerType::RoundLeftLine:
      return kLeft;
    case CornerType::RoundRightLine:
      return kRight;
    case CornerType::RoundLeftRightLine:
      return kLeftRight;
    case CornerType::RoundTopLine:
      return kTop;
    case CornerType::RoundBottomLine:
      return kBottom;
    case CornerType::RoundTopBottomLine:
      return kTopBottom;
    default:
      return 0;
    }
  }

  void PaintPlain() {
    PaintFill();
    if (!border) return;
    if (const uint32_t sides = LineSides(s.Corner)) return PaintStrips(sides, u);
    if (u <= 1) return d.Rectangle(s.Rect, s.BorderColor, s.BorderMode);
    PaintStrips(kLeftRight, 0);
    PaintStrips(kTopBottom, u);
  }

  void PaintShaped() {
    if (s.Corner == CornerType::Triangle && u < o)
      return u > 1 ? PaintCutCorners() : PaintOctagon();
    if (s.Corner == CornerType::Round) {
      if (fill) d.FillRoundRectangle(s.Rect, s.CornerSize, s.FillColor, s.FillMode);
      if (border) d.RoundRectangle(s.Rect, s.CornerSize, s.BorderColor, s.BorderMode);
      return;
    }
    PaintFill();
    if (!border) return;
    if (s.Corner == CornerType::RoundExterior) {
      PaintCornerDiscs();
      return PaintStrips(kAllSides, u);
    }
    if (s.Corner == CornerType::TriangleExterior) {
      PaintStepRows();
      return PaintStrips(kLeftRight, u);
    }
    PaintStrips(LineSides(s.Corner), u);
  }

  // Corners cut by o under a border u wide: an octagon of fill inside four
  // border pieces and the strips between them.
  void PaintCutCorners() {
    if (fill) {
      const NPoint inner[] = {At(x0 + u, y0 + o),     At(x0 + u, y1 - o),
                              At(x0 + o, y1 - u),     At(x1 - o, y1 - u),
                              At(x1 - u + 1, y1 - o), At(x1 - u + 1, y0 + o),
                              At(x1 - o, y0 + u - 1), At(x0 + o, y0 + u - 1)};
      d.FillPolygon(inner, 8, s.FillColor, s.FillMode, {});
    }
    if (!border) return;
    const NPoint pieces[4][4] = {
        {At(x0, y0 + o), At(x0 + u, y0 + o), At(x0 + o + 1, y0 + u), At(x0 + o + 1, y0)},
        {At(x0, y1 - o - 1), At(x0 + u, y1 - o - 1), At(x0 + o + 1, y1 - u), At(x0 + o + 1, y1)},
        {At(x1, y1 - o - 1), At(x1 - u, y1 - o - 1), At(x1 - o, y1 - u), At(x1 - o, y1)},
        {At(x1, y0 + o), At(x1 - u, y0 + o), At(x1 - o, y0 + u), At(x1 - o, y0)}};
    for (const auto& piece : pieces)
      d.FillPolygon(piece, 4, s.BorderColor, s.BorderMode, {});
    PaintStrips(kAllSides, o + 1);
  }

  // Corners cut by o under a one-pixel border: the octagon, filled and
  // outlined.
  void PaintOctagon() {
    const NPoint octagon[] = {At(x0, y0 + o), At(x0, y1 - o), At(x0 + o, y1),
                              At(x1 - o, y1), At(x1, y1 - o), At(x1, y0 + o),
                              At(x1 - o, y0), At(x0 + o, y0), At(x0, y0 + o)};
    if (fill) d.FillPolygon(octagon, 8, s.FillColor, s.FillMode, {});
    if (border) d.PolyLine(octagon, 9, NPen{s.BorderColor, 1, s.BorderMode}, {});
  }

  // Each corner's u x u square, clipped to itself within the clip the frame
  // began with, takes a disc of radius u centred at its inner corner.
  void PaintCornerDiscs() {
    const NRect squares[] = {
        Box(x0, y0, x0 + u - 1, y0 + u - 1), Box(x0, y1 - u + 1, x0 + u - 1, y1),
        Box(x1 - u + 1, y1 - u + 1, x1, y1), Box(x1 - u + 1, y0, x1, y0 + u - 1)};
    const NPoint centres[] = {At(x0 + u, y0 + u), At(x0 + u, y1 - u), At(x1 - u, y1 - u),
                              At(x1 - u, y0 + u)};
    NDrawerClipScope scope(d, squares[0], true);
    for (int32_t corner = 0; corner < 4; ++corner) {
      if (corner > 0) scope.Apply(squares[corner], true);
      if (!scope.IsEmpty())
        d.FillCircle(centres[corner], s.BorderWidth, s.BorderColor, s.BorderMode);
    }
    scope.Restore();
  }

  // Rows k = 0..u-1 from the top and from the bottom edge, each one pixel
  // longer at both ends than the row outside it. Only the steps with a row
  // inside the clip are drawn, so a huge width costs the clip's height.
  void PaintStepRows() {
    NRect clip;
    d.GetClipRect(clip);
    const int64_t last = u - 1;
    const Steps top{std::max<int64_t>(0, clip.Top - y0), std::min(last, clip.Bottom - y0)};
    const Steps bottom{std::max<int64_t>(0, y1 - clip.Bottom), std::min(last, y1 - clip.Top)};
    const auto paint = [&](int64_t k) {
      if (top.Holds(k)) Strip(x0 + u - 1 - k, y0 + k, x1 - u + k, y0 + k);
      if (bottom.Holds(k)) Strip(x0 + u - 1 - k, y1 - k, x1 - u + k, y1 - k);
    };
    const Steps& earlier = top.first <= bottom.first ? top : bottom;
    const Steps& later = &earlier == &top ? bottom : top;
    if (later.first <= earlier.last + 1) {
      for (int64_t k = earlier.first; k <= std::max(earlier.last, later.last); ++k)
        paint(k);
      return;
    }
    for (int64_t k = earlier.first; k <= earlier.last; ++k)
      paint(k);
    for (int64_t k = later.first; k <= later.last; ++k)
      paint(k);
  }

  struct Steps {
    int64_t first, last;
    bool Holds(int64_t k) const { return k >= first && k <= last; }
  };

  NDrawer& d;
  const NRectangleStyle& s;
  const int64_t x0, y0, x1, y1, u, o;
  const bool border, fill;
};

} // namespace

void NDrawer::PaintBevelFrame(const NRectangleStyle& style) {
  BevelFrame(*this, style).Paint();
}
