#include "multiparams/NInvertCurve.h"

#include <cmath>

#include "signal/envelope/NEnvelopeCurve.h"

double InvertCurve(double y, double lower, double upper, const NEnvelopeCurve& curve,
                   double valueTolerance, double inputTolerance) {
  double a = lower, b = upper;
  double g = curve.ValueAtWithoutCache(a);
  while (std::abs(g - y) > valueTolerance && a < b - inputTolerance) {
    const double m = (a + b) / 2;
    const double o = curve.ValueAtWithoutCache(m);
    // The target lies between a and m when o is on the other side of y than g.
    if ((y < o) != (y <= g)) {
      b = m;
    } else {
      a = m;
      g = o;
    }
  }
  return a;
}
