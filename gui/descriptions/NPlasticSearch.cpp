/*
 * Narrows two candidate sizes towards the wanted aspect, with plastic turning a width into a
 * height (axis 0) or the reverse (axis 1).
 */
#include "gui/descriptions/NPlasticSearch.h"

#include <algorithm>
#include <cmath>

#include "windows/styles/NStyle.h"

namespace {

// How far a candidate is from the wanted aspect: 1 on it, more either way.
double Distance(NSize candidate, double ratio) {
  // The divisor of at least 1 keeps a zero width from dividing by zero.
  const double q = candidate.Height * ratio / std::max(candidate.Width, 1);
  return q < 1 ? 1 / q : q;
}

} // namespace

NSize NSearchPlasticSize(NSize a, int32_t square, double ratio, const NPlasticSize& plastic) {
  NSize b;
  b.Height = plastic(0, square);
  b.Width = plastic(1, b.Height);
  for (int32_t round = 0; round < 4; ++round) {
    int32_t t =
        NStyle::TruncatedLength(std::round((static_cast<double>(a.Height) + b.Height) * ratio)) / 2;
    NSize c{0, plastic(0, t)};
    c.Width = plastic(1, c.Height);
    // A repeated width means halving by height gained nothing, so the midpoint of the widths is
    // tried.
    if (c.Width == a.Width || c.Width == b.Width) {
      t = static_cast<int32_t>((int64_t{a.Width} + b.Width) / 2);
      c.Height = plastic(0, t);
      c.Width = plastic(1, c.Height);
    }
    // Equal distances replace b.
    (Distance(a, ratio) > Distance(b, ratio) ? a : b) = c;
  }
  return Distance(b, ratio) < Distance(a, ratio) ? b : a;
}
