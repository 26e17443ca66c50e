#include "dsp/filters/NBiquadDesign.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/containers/NException.h"

// Q_j = 1 / (2 sin((2 j - 1) pi / (4 m))), to ten decimals.
const ButterworthSectionSet ButterworthSections[10] = {
    {1, {0.7071067812}},
    {2, {1.3065629649, 0.5411961001}},
    {3, {1.9318516526, 0.7071067812, 0.5176380902}},
    {4, {2.5629154477, 0.8999762231, 0.6013448869, 0.5097955791}},
    {5, {3.1962266107, 1.1013446323, 0.7071067812, 0.5611631188, 0.5062325629}},
    {6, {3.8306487878, 1.3065629649, 0.8213398159, 0.6302362070, 0.5411961001, 0.5043144803}},
    {7,
     {4.4657021352, 1.5138713215, 0.9397929600, 0.7071067812, 0.5905110548, 0.5297264863,
      0.5031637883}},
    {8,
     {5.1011486187, 1.7224470982, 1.0606776860, 0.7881546235, 0.6468217834, 0.5669440348,
      0.5224986149, 0.5024192862}},
    {9,
     {5.7368566228, 1.9318516526, 1.1831007916, 0.8717233978, 0.7071067812, 0.6103872944,
      0.5516889595, 0.5176380902, 0.5019099188}},
    {10,
     {6.3727474216, 2.1418287849, 1.3065629649, 0.9569404277, 0.7698845216, 0.6575434999,
      0.5864138483, 0.5411961001, 0.5142075968, 0.5015460992}},
};

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPiSquared = 9.869604401089358;
// 10^(dB / 40): the amplitude factor A of the second-order designs.
constexpr double kDbToAmplitude = 0.05756462732485114;
// Unity gain at 0 Hz of type 12: K1 (1 + K2) = 1, K3 = 1 - K1.
constexpr double kZeroGain = 0.8848307453347383;
constexpr double kZeroPosition = 0.13015964383300485;
constexpr double kZeroComplement = 0.11516925466526173;
// The small terms that keep the matched peak's ratios finite.
constexpr double kTiny = 1e-8;

struct Transfer {
  double B0, B1, B2, A0, A1, A2; // (B0 + B1 z^-1 + B2 z^-2) / (A0 + A1 z^-1 + A2 z^-2)
};

double SqrtPositive(double x) {
  return x > 0 ? std::sqrt(x) : 0;
}

Transfer PeakTransfer(double c, double al, double A) {
  return {1 + al * A, -2 * c, 1 - al * A, 1 + al / A, -2 * c, 1 - al / A};
}

// The peak whose gain at Nyquist is the analogue prototype's.
Transfer MatchedPeakTransfer(double w0, double q, double A) {
  const double G = A * A;
  const double G2 = G * G;
  const double cw = w0 * w0 - kPiSquared;
  const double ew = w0 * w0 * kPiSquared;
  const double F = (cw * cw + ew * G / (q * q)) / (cw * cw + ew / (q * q * G));
  const double G1 = SqrtPositive(F);
  const double G1sq = std::max(F, 0.0);
  const double GB2 = std::max(G1 * G, 0.0);
  const double tanHalf = std::tan(w0 / 2);
  const double W2 = SqrtPositive((std::fabs(G2 - G1sq) + kTiny) / (std::fabs(G2 - 1) + kTiny)) *
                    tanHalf * tanHalf;
  const double h = SqrtPositive((GB2 - G2) / (1 - GB2)) * (w0 / 2) / (q * A);
  const double dW =
      std::tan(h) *
      (1 + SqrtPositive((std::fabs(GB2 - 1) + kTiny) / (std::fabs(GB2 - G1sq) + kTiny)) * W2);
  const double C =
      dW * dW * (std::fabs(GB2 - G1sq) + kTiny) -
      2 * W2 *
          ((std::fabs(GB2 - G1) + kTiny) -
           SqrtPositive((std::fabs(GB2 - G1sq) + kTiny) * (std::fabs(GB2 - 1) + kTiny)));
  const double D = 2 * W2 *
                   ((std::fabs(G2 - G1) + kTiny) -
                    SqrtPositive((std::fabs(G2 - 1) + kTiny) * (std::fabs(G2 - G1sq) + kTiny)));
  const double Y = 1 / (std::fabs(G2 - GB2) + kTiny);
  const double Aq = SqrtPositive((C + D) * Y);
  const double Bq = SqrtPositive((D * GB2 + C * G2) * Y);
  return {G1 + W2 + Bq, -2 * (G1 - W2), G1 + W2 - Bq, 1 + W2 + Aq, -2 * (1 - W2), 1 + W2 - Aq};
}

Transfer ShelfTransfer(bool high, double c, double al, double A) {
  const double sA = std::sqrt(A);
  const double s = high ? -1 : 1; // the high shelf mirrors the signs of c and the odd terms
  return {A * ((A + 1) - s * (A - 1) * c + 2 * sA * al), s * 2 * A * ((A - 1) - s * (A + 1) * c),
          A * ((A + 1) - s * (A - 1) * c - 2 * sA * al), (A + 1) + s * (A - 1) * c + 2 * sA * al,
          -s * 2 * ((A - 1) + s * (A + 1) * c),          (A + 1) + s * (A - 1) * c - 2 * sA * al};
}

[[noreturn]] void RaiseInvalidType() {
  NException::Raise("Invalid filter type.", kNExceptionInvalidArgument);
}

} // namespace

void NBiquadFilter::Setup(int32_t filterType, double gain, double frequencyHz, double rate,
                          double quality) {
  type = filterType;
  frequency = frequencyHz;
  sampleRate = rate;
  q = quality;
  w = frequency * kTwoPi / sampleRate;
  const BiquadType kind = static_cast<BiquadType>(type);
  const bool firstOrder =
      kind == BiquadType::OnePoleLowPass || kind == BiquadType::OnePoleHighPass ||
      (kind >= BiquadType::OnePoleAllPass && kind <= BiquadType::BilinearHighPass);
  if (!firstOrder) {
    cosW = std::cos(w);
    alpha = std::sin(w) / (2 * q);
    gainDb = gain;
    Design(std::exp(gainDb * kDbToAmplitude));
    return;
  }
  dirty = true;
  const double e = std::exp(-w);
  const double s = std::sin(w);
  const double c = std::cos(w);
  const double L = s / (1 + s + c);
  const double bilinearPole = (1 - s + c) / (1 + s + c);
  a2 = 0;
  b2 = 0;
  switch (kind) {
  case BiquadType::OnePoleLowPass:
    b0 = 1 - e, b1 = 0, a1 = e;
    break;
  case BiquadType::OnePoleHighPass:
    b0 = (1 + e) / 2, b1 = -(1 + e) / 2, a1 = e;
    break;
  case BiquadType::OnePoleAllPass:
    b0 = e, b1 = -1, a1 = e;
    break;
  case BiquadType::OnePoleLowPassZero:
    b0 = kZeroGain * (1 - e), b1 = kZeroGain * (1 - e) * kZeroPosition, a1 = e;
    break;
  case BiquadType::OnePoleHighPassZero:
    b0 = kZeroGain * e + kZeroComplement, b1 = -(kZeroGain * (1 - e) * kZeroPosition + e), a1 = e;
    break;
  case BiquadType::BilinearLowPass:
    b0 = L, b1 = L, a1 = bilinearPole;
    break;
  default: // BilinearHighPass
    a1 = bilinearPole, b0 = 1 - L, b1 = -(a1 + L);
    break;
  }
}

void NBiquadFilter::Design(double amplitude) {
  dirty = true;
  const double A = amplitude;
  const double c = cosW;
  const double al = alpha;
  Transfer t{};
  switch (static_cast<BiquadType>(type)) {
  case BiquadType::Peak:
    t = PeakTransfer(c, al, A);
    break;
  case BiquadType::PeakNyquist:
    t = std::fabs(A - 1) <= 0.00001 || std::isnan(A) ? PeakTransfer(c, al, A)
                                                     : MatchedPeakTransfer(w, q, A);
    break;
  case BiquadType::LowShelf:
  case BiquadType::HighShelf:
    t = ShelfTransfer(type == static_cast<int32_t>(BiquadType::HighShelf), c, al, A);
    break;
  case BiquadType::LowPass:
    t = {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al};
    break;
  case BiquadType::HighPass:
    t = {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al};
    break;
  case BiquadType::BandPass:
    t = {al, 0, -al, 1 + al, -2 * c, 1 - al};
    break;
  case BiquadType::Notch:
    t = {1, -2 * c, 1, 1 + al, -2 * c, 1 - al};
    break;
  case BiquadType::AllPass:
    t = {1 - al, -2 * c, 1 + al, 1 + al, -2 * c, 1 - al};
    break;
  default:
    RaiseInvalidType();
  }
  b0 = t.B0 / t.A0;
  b1 = t.B1 / t.A0;
  b2 = t.B2 / t.A0;
  a1 = -t.A1 / t.A0;
  a2 = -t.A2 / t.A0;
}

void SetupKWeighting(NBiquadFilter* sections, double rate) {
  sections[0].Setup(static_cast<int32_t>(BiquadType::HighShelf), 4, 1501.5, rate, 0.7072);
  NBiquadFilter& highPass = sections[1];
  highPass.Setup(static_cast<int32_t>(BiquadType::HighPass), 0, 38.05, rate, 0.5);
  constexpr double kUnitGain = 1.0049859725991726;
  highPass.b0 *= kUnitGain;
  highPass.b1 *= kUnitGain;
  highPass.b2 *= kUnitGain;
  highPass.dirty = true;
}

namespace {

// A merged pair runs the product of its two denominators as one fourth-order
// recursion, whose rounding grows as the inverse of that product at z = 1,
// the product of the poles' distances to 1. Measured on Butterworth low- and
// high-passes of orders 2 to 16: the error relative to the output's peak is
// at most about 40 times the estimate below in the four-sample matrix form
// and 5 times in the one-sample recursion; this budget keeps it under 1e-5.
constexpr double kMergedErrorBudget = 1e-7;

// 1 - a1 z^-1 - a2 z^-2 at z = 1.
double DenominatorAtOne(const NBiquadFilter& filter) {
  return 1 - filter.a1 - filter.a2;
}

// The rounding the cascade's merged pairs would add, relative to its output's
// peak, summed over the pairs (infinite or NaN for a pole at 1 or a NaN).
double MergedPairsError(const NBiquadFilter* sections, int32_t count) {
  double error = 0;
  for (int32_t k = 0; k + 1 < count; k += 2)
    error +=
        DBL_EPSILON / std::fabs(DenominatorAtOne(sections[k]) * DenominatorAtOne(sections[k + 1]));
  return error;
}

} // namespace

void PrepareCascadePairs(NBiquadFilter* sections, int32_t count) {
  if (count <= 0) return;
  sections[0].pairFlag = MergedPairsError(sections, count) <= kMergedErrorBudget;
  if (!sections[0].pairFlag) return;
  for (int32_t k = 0; k + 1 < count; k += 2)
    sections[k].PreparePair(&sections[k + 1], nullptr, nullptr);
}
