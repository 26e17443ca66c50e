#include "signal/samples/NSincInterpolationTable.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

// Cut-off in cycles per source sample, and the Kaiser window's shape.
constexpr double kCutoff = 0.8314723729548406;
constexpr double kKaiserBeta = 10.1;

// Modified Bessel function of the first kind, order 0, by its power series.
double BesselI0(double x) {
  const double quarterSquare = x * x / 4.0;
  double term = 1.0;
  double sum = 1.0;
  for (int k = 1; term > 1e-17 * sum; ++k) {
    term *= quarterSquare / (static_cast<double>(k) * k);
    sum += term;
  }
  return sum;
}

std::array<double, kSincTableSize> BuildTable() {
  std::array<double, kSincTableSize> h{};
  const double windowNorm = 1.0 / BesselI0(kKaiserBeta);
  h[0] = kCutoff;
  for (int32_t m = 1; m < kSincTableSize - 1; ++m) {
    const double x = std::numbers::pi * kCutoff * m / kSincStepsPerSample;
    const double r = static_cast<double>(m) / kSincTableSize;
    const double window = BesselI0(kKaiserBeta * std::sqrt(1.0 - r * r)) * windowNorm;
    h[m] = kCutoff * std::sin(x) / x * window;
  }
  // The last entry closes the window.
  h[kSincTableSize - 1] = 0.0;
  return h;
}

} // namespace

const double* SincInterpolationTable() {
  static const std::array<double, kSincTableSize> table = BuildTable();
  return table.data();
}
