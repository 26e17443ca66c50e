/*
 * Fills a float array with the chosen window shape and sums its values and their squares. Set
 * decides whether a rebuild is due and Create does it: check the type, size the array, fill it
 * through Compute, rewrite the first half if asked, then take the sums. Compute picks IPP calls,
 * the Kaiser series or a closed formula by type. The constructor just records its arguments, so
 * the array holds values after Create, not before.
 */
#include "dsp/spectral/NSignalWindow.h"

#include <cmath>
#include <numbers>

#include "core/containers/NException.h"
#include "platform/ipp/NIppVector.h"
#include "platform/ipp/NIppWindow.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Below 20 dB beta is 0, which makes every Kaiser value 1; 60 dB gives 0.1102 * 60 - 0.95874 =
// 5.653.
double KaiserBeta(double attenuation) {
  return attenuation < 20 ? 0.0 : 0.1102 * attenuation - 0.95874;
}

// w[i] by formula for the types that divide by N - 1; N = 1 gives 1.
double FormulaValue(int32_t type, int32_t i, int32_t n) {
  if (n < 2) return 1.0;
  const double span = n - 1;
  switch (type) {
  case kWindowHamming:
    return 0.53836 - 0.46164 * std::cos(2 * kPi * i / span);
  case kWindowCosine:
    return std::sin(kPi * i / span);
  case kWindowLanczos: {
    const double x = 2 * i / span - 1; // radians, no factor pi
    return std::fabs(x) < 1e-10 ? 1.0 : std::sin(x) / x;
  }
  case kWindowGauss: {
    // t runs from -2.5 to 2.5, so the end values are exp(-3.125), about 0.044.
    const double t = 5 * (i - span / 2) / span;
    return std::exp(-0.5 * t * t);
  }
  default:
    return 1.0;
  }
}

void FillKaiser(float* w, int32_t n, double attenuation) {
  const double beta = KaiserBeta(attenuation);
  const double norm = BesselI0(beta);
  const double half = n / 2.0;
  // An odd length centres on its middle sample, so the window is symmetric.
  const double centre = n % 2 != 0 ? (n - 1) / 2 : half;
  for (int32_t i = 0; i < n; ++i) {
    const double r = (i - centre) * (i - centre) / (half * half);
    w[i] = static_cast<float>(BesselI0(beta * std::sqrt(std::fmax(0.0, 1 - r))) / norm);
  }
}

} // namespace

double BesselI0(double x) {
  const double y = x / 2;
  double sum = 1;
  double factor = 1; // y^k / k!
  for (int k = 1; k <= 25; ++k) {
    // Built from the previous factor, so no power or factorial is formed by itself: x = 2 sums 1 +
    // 1 + 0.25 + 0.0278 + ..., about 2.2796.
    factor *= y / k;
    const double term = factor * factor;
    sum += term;
    if (k < 25 && term < 1e-8 * sum) break;
  }
  return sum;
}

NSignalWindow::NSignalWindow(int32_t type, int32_t length, double kaiserAttenuation)
    : type(type), length(length), kaiserAttenuation(kaiserAttenuation) {}

void NSignalWindow::Set(int32_t n, int32_t newType, bool complementary) {
  // A new kaiserAttenuation alone does not count as a change here; Create applies it.
  if (n != length || newType != type) Create(n, newType, complementary);
}

void NSignalWindow::Create(int32_t n, int32_t newType, bool complementary) {
  if (n >= 1 && static_cast<uint32_t>(newType) > kWindowKaiser)
    NException::Raise("Unknown signal window type.", 0);
  sum = 0;
  type = newType;
  length = n;
  data.SetCount(std::max(n, 0));
  if (n < 1) return;
  Compute();
  // Goes before the sums, which must describe the final values.
  if (complementary && n >= 2) MakeComplementary();
  ippsSum_32f(data.Items(), n, &sum, ippAlgHintAccurate);
  ippsDotProd_32f(data.Items(), data.Items(), n, &sumSquares);
}

void NSignalWindow::Compute() {
  float* w = data.Items();
  switch (type) {
  case kWindowHann:
  case kWindowBlackman:
  case kWindowBartlett:
    // Below 3 values the multipliers refuse and leave the ones.
    ippsSet_32f(1.0f, w, length);
    if (type == kWindowHann) ippsWinHann_32f_I(w, length);
    if (type == kWindowBlackman) ippsWinBlackman_32f_I(w, length, -0.16f);
    if (type == kWindowBartlett) ippsWinBartlett_32f_I(w, length);
    return;
  case kWindowKaiser:
    FillKaiser(w, length, kaiserAttenuation);
    return;
  default:
    for (int32_t i = 0; i < length; ++i)
      w[i] = static_cast<float>(FormulaValue(type, i, length));
  }
}

void NSignalWindow::MakeComplementary() {
  float* w = data.Items();
  const int32_t half = length / 2;
  // Reads the second half and writes the first, so working in place is sound: N = 8 sets w[0] = 1
  // - w[4], and N = 5 leaves w[4] alone.
  for (int32_t i = 0; i < half; ++i)
    w[i] = 1.0f - w[i + half];
}
