#pragma once
// The input at which a monotone curve (rising or falling) reaches a value:
// a bisection between lower and upper, ending when the curve is within
// valueTolerance of y or the interval is narrower than inputTolerance. The
// value display inverts a link's shape with it (0, 1, 1e-10, 1e-10).
//
// The curve is read without its search cache, so a display on another
// thread never disturbs the update that owns the cache.

class NEnvelopeCurve;

double InvertCurve(double y, double lower, double upper, const NEnvelopeCurve& curve,
                   double valueTolerance, double inputTolerance);
