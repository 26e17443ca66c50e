/*
 * Works out both gains in double from the curve pair that *type picks and narrows them to float at
 * the end. In each pair the falling gain is the rising one read at 1 - x, so a change to one needs
 * the same change in the other.
 */
#include "dsp/mixing/CrossfadeGains.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// A sine fade that stops at its top: sin(min(phase, pi / 2)).
double SineUpTo1(double phase) {
  return std::sin(std::min(phase, kPi / 2));
}
// The same fade raised as a half cosine from 0 to 1.
double SmoothUpTo1(double phase) {
  return 0.5 + 0.5 * SineUpTo1(phase);
}

} // namespace

void CrossfadeGains(const int32_t* type, double x, float* rising, float* falling) {
  double up = 0, down = 0;
  switch (*type) {
  case 0:
    up = x * x;
    down = (1 - x) * (1 - x);
    break;
  case 1:
    up = x;
    down = 1 - x;
    break;
  case 2:
    up = std::sin(x * kPi / 2);
    down = std::cos(x * kPi / 2);
    break;
  case 3:
    up = std::min(2 * x, 1.0);
    down = std::min(2 - 2 * x, 1.0);
    break;
  case 4:
    up = SineUpTo1(kPi * x);
    down = SineUpTo1(kPi - kPi * x);
    break;
  case 5:
    // The phase runs from -pi / 2 at x = 0 to pi / 2 at x = 0.5, so the gain goes from 0 to 1 and
    // then holds.
    up = SmoothUpTo1(2 * kPi * x - kPi / 2);
    down = SmoothUpTo1(3 * kPi / 2 - 2 * kPi * x);
    break;
  case 6:
    up = SineUpTo1(2 * kPi * x);
    down = SineUpTo1(2 * kPi - 2 * kPi * x);
    break;
  case 7:
    up = SmoothUpTo1(4 * kPi * x - kPi / 2);
    down = SmoothUpTo1(7 * kPi / 2 - 4 * kPi * x);
    break;
  default:
    return;
  }
  *rising = static_cast<float>(up);
  *falling = static_cast<float>(down);
}
