/*
 * Keeps a running sum over a ring of the latest frames and turns the growth of its mean into a
 * held value. Configure and Reset clear ring, index and sum together, since Process updates the
 * sum by swapping one ring entry and relies on the two agreeing.
 */
#include "dsp/spectral/NTransientDetector.h"

#include <algorithm>
#include <cmath>

namespace {

// The largest rise a window of L seconds shows for a step, so that a step
// measures about 1.
double Normaliser(double l) {
  return 0.010402976880000026 +
         l * (-0.354776623542 +
              l * (9.19609538838 +
                   l * (-139.423931897 +
                        l * (1110.73858786 + l * (-4340.17949486 + l * 6571.60321045)))));
}

} // namespace

NTransientDetector::NTransientDetector() : ring(1, 0.0f) {}

void NTransientDetector::Configure(double window, double releaseSeconds, double frameRate) {
  windowTime = window;
  releaseTime = releaseSeconds;
  frameRateFactor = frameRate / 44100;
  int32_t w = static_cast<int32_t>(window * frameRate);
  if (w < 2) w = 1;
  if (w != windowLength || static_cast<int32_t>(ring.size()) != w) {
    windowLength = w;
    ring.assign(w, 0.0f);
    inverseLength = 1.0 / w;
    ringIndex = 0;
    sum = 0;
  }
  normaliser = Normaliser(window);
  const double product = frameRate * releaseSeconds;
  // At 100 frames per second and 0.1 s this is exp(-0.1), about 0.905; a product near 0 gives no
  // hold.
  release = std::fabs(product) >= 1e-10 ? std::exp(-1 / product) : 0.0;
}

void NTransientDetector::Reset() {
  std::fill(ring.begin(), ring.end(), 0.0f);
  ringIndex = 0;
  sum = 0;
  held = 0;
}

float NTransientDetector::Process(float x) {
  // The floor keeps the ratio defined in silence and absorbs rounding that leaves the sum slightly
  // negative.
  const double previous = std::max(sum * inverseLength, 1e-8);
  sum = sum - ring[ringIndex] + x;
  ring[ringIndex] = x;
  if (++ringIndex == windowLength) ringIndex = 0;
  const double current = std::max(sum * inverseLength, 1e-8);
  const double ratio = current / previous;
  // Capped at normaliser before the division, so a jump out of silence gives 1.
  const double rise =
      ratio > 1
          ? static_cast<float>(std::min((ratio - 1) * frameRateFactor, normaliser) / normaliser)
          : 0.0;
  held = std::max(release * held, rise);
  return static_cast<float>(std::min(held, 1.0));
}
