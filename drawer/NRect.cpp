/*
 * Clips a segment of doubles by outcodes. ClipLine orders the ends by x, cuts at the left and
 * right sides, takes new codes and then cuts at the top and bottom.
 */
#include "drawer/NRect.h"

#include <cmath>
#include <utility>

namespace {

enum Outcode : int32_t { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

int32_t OutcodeOf(const NRectD& r, const NPointD& p) {
  int32_t code = 0;
  if (p.x < r.Left) code |= kLeft;
  if (p.x > r.Right) code |= kRight;
  if (p.y < r.Top) code |= kTop;
  if (p.y > r.Bottom) code |= kBottom;
  return code;
}

bool IsFinite(const NPointD& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

// The cuts keep their operand order (product, quotient, sum): segments of
// the anti-aliased lines land on the same doubles every time.
bool NRectD::ClipLine(NPointD& a, NPointD& b) const {
  if (Left + 1e-10 >= Right || Top + 1e-10 >= Bottom) return false;
  if (!IsFinite(a) || !IsFinite(b)) return false;
  if (a.x > b.x) std::swap(a, b);
  int32_t codeA = OutcodeOf(*this, a), codeB = OutcodeOf(*this, b);
  if ((codeA & codeB) != 0) return false;
  int32_t either = codeA | codeB;
  // The swap and the test above leave only a to lie left and only b to lie right, so b.x - a.x is
  // above 0. With Left 0, a (-2, 0) and b (2, 4), a.y becomes 0 + 4 * 2 / 4 = 2.
  if (either & kLeft) {
    a.y = a.y + ((b.y - a.y) * (Left - a.x)) / (b.x - a.x);
    a.x = Left;
  }
  if (either & kRight) {
    b.y = b.y + ((a.y - b.y) * (b.x - Right)) / (b.x - a.x);
    b.x = Right;
  }
  // The side cuts moved y, so the old codes are stale; a segment passing outside a corner is
  // rejected here.
  codeA = OutcodeOf(*this, a), codeB = OutcodeOf(*this, b);
  if ((codeA & codeB) != 0) return false;
  either = codeA | codeB;
  if (either & kTop) {
    // Either end may be the upper one, but not both ends lie above Top, so the divisor is not 0.
    if (a.y < Top) {
      a.x = ((Top - a.y) * (b.x - a.x)) / (b.y - a.y) + a.x;
      a.y = Top;
    } else {
      b.x = ((b.x - a.x) * (Top - b.y)) / (b.y - a.y) + b.x;
      b.y = Top;
    }
  }
  if (either & kBottom) {
    if (a.y > Bottom) {
      a.x = ((b.x - a.x) * (a.y - Bottom)) / (a.y - b.y) + a.x;
      a.y = Bottom;
    } else {
      b.x = ((b.x - a.x) * (b.y - Bottom)) / (a.y - b.y) + b.x;
      b.y = Bottom;
    }
  }
  // Far ends can overflow a product on the way.
  return IsFinite(a) && IsFinite(b);
}
