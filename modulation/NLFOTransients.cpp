/*
 * Turns each input sample into a measure of how fast the level moves, from 0 to 1 before any
 * multiplication by the input. NextRatio feeds window A, then the root of A's mean into window B,
 * and compares B's sum before and after. Setup must size the windows first.
 */
#include "modulation/NLFOTransients.h"

#include <algorithm>
#include <cmath>

double NLFOTransients::LimitFor(double t) {
  const double c = t, e = c * c;
  return ((6571.60321045 * e + 1110.73858786) * e + 9.19609538838) * e + 0.010402976880000026 +
         ((-4340.17949486 * e - 139.423931897) * e - 0.354776623542) * c;
}

void NLFOTransients::Setup(double sampleRate) {
  mSampleRate = sampleRate;
  // The change per sample shrinks as the rate grows, so 88200 Hz gets a gain of 2.
  mGain = sampleRate / 44100;
  mLimit = LimitFor(kBaseTime);
  mA.SetLength(std::max(kBaseTime, 0.01) * sampleRate);
  mB.SetLength(kBaseTime * sampleRate);
  Clear();
}

void NLFOTransients::Clear() {
  mA.Reset();
  mB.Reset();
}

double NLFOTransients::NextRatio(float r) noexcept {
  const double sumA = mA.Step(r);
  const float rms = static_cast<float>(std::sqrt(std::max(mA.InverseLength() * sumA, 0.0)));
  const double previous = mB.Sum();
  const double sumB = mB.Step(rms);
  const double dB = mB.InverseLength();
  // In silence both floors apply: the ratio is 1, the output 0, and nothing divides by zero.
  return std::max(sumB * dB, 1e-8) / std::max(dB * previous, 1e-8);
}

void NLFOTransients::Process(const float* src, float* dst, int32_t count,
                             bool multiplyByInput) noexcept {
  for (int32_t i = 0; i < count; ++i) {
    const float r = src[i];
    const double u = NextRatio(r);
    // A fall counts like the matching rise: u = 0.5 and u = 2 both give d = 1.
    const double d = (u > 1 ? u : 1 / u) - 1;
    const double value = std::min(d * mGain, mLimit) / mLimit;
    dst[i] = static_cast<float>(multiplyByInput ? value * r : value);
  }
}

void NLFOTransients::ProcessAttack(const float* src, float* dst, int32_t count,
                                   bool multiplyByInput) noexcept {
  for (int32_t i = 0; i < count; ++i) {
    const float r = src[i];
    const double u = NextRatio(r);
    const double value = u > 1 ? std::min((u - 1) * mGain, mLimit) / mLimit : 0.0;
    dst[i] = static_cast<float>(multiplyByInput ? value * r : value);
  }
}
