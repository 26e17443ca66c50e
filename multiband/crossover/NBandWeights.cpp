/*
 * Turns split positions into two normalised weight families and remembers the preceding weights
 * for a ramp.
 */
#include "multiband/crossover/NBandWeights.h"

#include <algorithm>

const NBandWeight* NBandWeights::Compute(int32_t n, const double* x, bool isMidSide) {
  bands.resize(static_cast<size_t>(std::max(n, 0)));
  // Old weights pair with new ones only while the band count is unchanged.
  if (n == bandCount)
    for (NBandWeight& band : bands) {
      band.ramp = true;
      band.previousA = band.a;
      band.previousB = band.b;
    }
  bandCount = n;
  midSide = isMidSide;
  if (n <= 0) return bands.data();
  double sumA = 0;
  double sumB = 0;
  for (int32_t i = 0; i < n; ++i) {
    NBandWeight& band = bands[static_cast<size_t>(i)];
    // Positions 0.25 and 0.75 give A 1, 0.75, 0.25, scaled by their sum 2 to 0.5, 0.375, 0.125.
    band.a = i == 0 ? 1 : 1 - x[i - 1];
    band.b = i == n - 1 ? 1 : x[i];
    sumA += band.a;
    sumB += band.b;
  }
  const double scale = isMidSide ? 0.5 : 1.0;
  for (NBandWeight& band : bands) {
    band.a = band.a * scale / sumA;
    band.b = band.b * scale / sumB;
  }
  return bands.data();
}

void NBandWeights::Reset() {
  bandCount = 0;
  for (NBandWeight& band : bands)
    band.ramp = false;
}
