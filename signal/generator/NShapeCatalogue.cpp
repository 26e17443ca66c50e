/*
 * Fills one static catalogue of sampled shapes, step curves and their names, and turns a position
 * between two shapes into text. BuildShapeCatalogue sends callers through one call_once, which
 * copies the names, then computes the shapes, then the step curves. GetShapeMorphText enters by
 * the same call, so it finds the names set. Row numbers tie everything together: row n of a table
 * belongs to name n. Within the builders order matters, because later steps fade, overwrite,
 * mirror or invert rows written earlier.
 */
#include "signal/generator/NShapeCatalogue.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "text/format/NFormat.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kQuarter = kShapeLength / 4;

NShapeCatalogue gCatalogue;
std::once_flag gBuilt;

const char* const kShapeNames[kShapeCount] = {
    "Exponential", "Triangle",  "Sine power 8",   "Sine power 4", "Sine square",
    "Sine",        "Harmonics", "More harmonics", "Disharmonics", "Sine square root",
    "Sine 4-root", "Rectangle", "Rect-saw",       "Saw",          "Noise",
    "Mess"};

// Names are labels, not keys: "Wobble 1" stands at both 21 and 25, for curves with different
// exponents, so look curves up by index.
const char* const kStepCurveNames[kStepCurveCount] = {
    "Default",         "Linear up",        "Linear down",
    "Sqr up",          "Sqr down",         "4th up",
    "4th down",        "SqrRoot up",       "SqrRoot down",
    "1/4th up",        "1/4th down",       "Sine up",
    "Sine down",       "Step left smooth", "Step right smooth",
    "Step left",       "Step right",       "Saw",
    "Saw down",        "Sine saw",         "Sine saw down",
    "Wobble 1",        "Wobble 2",         "Wobble 3",
    "Wobble 4",        "Wobble 1",         "Wobble 2",
    "Wobble 3",        "Wobble 4",         "Wobble 1 mirror",
    "Wobble 2 mirror", "Wobble 3 mirror",  "Wobble 4 mirror",
    "Wobble 1 mirror", "Wobble 2 mirror",  "Wobble 3 mirror",
    "Wobble 4 mirror"};

// Rises from 0 to q(2048) over the first quarter, back to 0 at the half, and
// repeats negated.
template <class Q>
void QuarterWave(float* t, Q q) {
  // The loop below reaches neither of these two zero crossings: j starts at 1, so its four targets
  // skip 0 and 4096.
  t[0] = t[2 * kQuarter] = 0;
  for (int32_t j = 1; j <= kQuarter; ++j) {
    const float v = static_cast<float>(q(j));
    // One value serves four points: j = 1 writes 1, 4095, 4097 and 8191. At j = 2048 the pairs
    // coincide on the peaks at 2048 and 6144.
    t[j] = t[2 * kQuarter - j] = v;
    t[2 * kQuarter + j] = t[kShapeLength - j] = -v;
  }
}

double QuarterSine(int32_t j) {
  return std::sin(2 * kPi * j / kShapeLength);
}

double Harmonics(int32_t i) {
  const double theta = 2 * kPi * i / kShapeLength;
  return 0.5 * std::sin(theta) + 0.3 * std::sin(2 * theta) + 0.1 * std::sin(4 * theta);
}

void BuildShapes(NShapeCatalogue& c) {
  QuarterWave(c.Shapes[0], [](int32_t j) {
    const float x = static_cast<float>(j) / kQuarter;
    return x * x * x * x;
  });
  QuarterWave(c.Shapes[1], [](int32_t j) { return static_cast<float>(j) / kQuarter; });
  // Even powers lose the sign and a root needs a non-negative sine. Both work since q is asked
  // only for the first quarter; QuarterWave supplies the negative half.
  QuarterWave(c.Shapes[2], [](int32_t j) { return std::pow(QuarterSine(j), 8); });
  QuarterWave(c.Shapes[3], [](int32_t j) { return std::pow(QuarterSine(j), 4); });
  QuarterWave(c.Shapes[4], [](int32_t j) { return std::pow(QuarterSine(j), 2); });
  QuarterWave(c.Shapes[5], [](int32_t j) { return QuarterSine(j); });
  QuarterWave(c.Shapes[9], [](int32_t j) { return std::sqrt(QuarterSine(j)); });
  QuarterWave(c.Shapes[10], [](int32_t j) { return std::pow(QuarterSine(j), 0.2); });
  // The generator starts from a fixed state, so the noise table comes out the same in each
  // process.
  uint32_t noise = 0;
  for (int32_t i = 0; i < kShapeLength; ++i) {
    const double theta = 2 * kPi * i / kShapeLength;
    c.Shapes[6][i] = static_cast<float>(Harmonics(i));
    c.Shapes[7][i] = static_cast<float>(static_cast<double>(static_cast<float>(Harmonics(i))) +
                                        0.05 * std::sin(8 * theta) + 0.02 * std::sin(16 * theta));
    // The multiples 1.1 to 1.4 don't complete whole periods in one table, so the ends wouldn't
    // meet; the fade after this loop brings both to 0.
    c.Shapes[8][i] = static_cast<float>(
        0.3 * std::sin(theta) +
        0.2 * (std::sin(1.1 * theta) + std::sin(1.2 * theta) + std::sin(1.3 * theta)) +
        0.1 * std::sin(1.4 * theta));
    c.Shapes[11][i] = i < 2 * kQuarter ? 1.0f : -1.0f;
    // A clipped ramp: 1 up to i = 2048, 0 at 4096, -1 from 6144 on.
    c.Shapes[12][i] = std::min(1.0f, std::max(-1.0f, 2.0f - static_cast<float>(i) / 2048.0f));
    c.Shapes[13][i] = 1.0f - static_cast<float>(i) / 4096.0f;
    noise = noise * 214013u + 2531011u;
    // Fifteen bits give 0 to 32767. Folding the top value to 0 keeps the result below 1. The first
    // pass has noise = 2531011, r = 38 and a sample of about -0.9977.
    uint32_t r = (noise >> 16) & 32767u;
    if (r == 32767u) r = 0;
    c.Shapes[14][i] = static_cast<float>(r * 2.0 / 32767 - 1);
    // The product wraps modulo 2^32 by design of unsigned arithmetic. The sample depends on i
    // alone and lies from -1 to 0.999998.
    const uint32_t h = (static_cast<uint32_t>(i) * 1111917978u) ^ 3437039906u;
    c.Shapes[15][i] = static_cast<float>((h % 1000000u) * 0.000002 - 1);
  }
  for (int32_t i = 0; i < 1024; ++i) {
    const float fade = static_cast<float>(i) / 1023.0f;
    c.Shapes[8][i] *= fade;
    c.Shapes[8][kShapeLength - 1 - i] *= fade;
  }
  // Softens the jumps of the rectangle written above: points 0, 4095, 4096 and 8191 become 0, and
  // full level is reached 15 points further in. It must follow the main loop, which would
  // overwrite it.
  for (int32_t k = 0; k < 16; ++k) {
    const float ramp = static_cast<float>(k) / 15.0f;
    c.Shapes[11][k] = c.Shapes[11][4095 - k] = ramp;
    c.Shapes[11][4096 + k] = c.Shapes[11][8191 - k] = -ramp;
  }
}

template <class W>
void StepCurve(float* curve, W w) {
  for (int32_t j = 0; j < kStepCurveLength; ++j)
    curve[j] = static_cast<float>(w(j));
}

void Reverse(float* curve, const float* of) {
  for (int32_t j = 0; j < kStepCurveLength; ++j)
    curve[j] = of[kStepCurveLength - 1 - j];
}

// Dividing by 1023, not 1024, makes the last point exactly 1.
float U(int32_t j) {
  return static_cast<float>(j) / 1023.0f;
}

// A sawtooth of powers whose peaks grow from 0.8 towards 1. With repeats = 2 the last point has u
// = 1 and fraction 0, so it drops to 0. A single repeat skips the fraction and therefore ends at
// 1.
double Wobble(int32_t j, int32_t repeats, double exponent) {
  const double u = j / 1023.0;
  const double x = repeats * u - std::floor(repeats * u);
  return repeats == 1 ? std::pow(u, exponent) : std::pow(x, exponent) * (0.8 + 0.2 * u);
}

void BuildStepCurves(NShapeCatalogue& c) {
  auto* s = c.StepCurves;
  StepCurve(s[0], [](int32_t) { return 1.0; });
  StepCurve(s[1], [](int32_t j) { return U(j); });
  StepCurve(s[3], [](int32_t j) { return U(j) * U(j); });
  StepCurve(s[5], [](int32_t j) { return U(j) * U(j) * U(j) * U(j); });
  StepCurve(s[7], [](int32_t j) { return std::sqrt(U(j)); });
  StepCurve(s[9], [](int32_t j) { return std::sqrt(std::sqrt(U(j))); });
  StepCurve(s[11], [](int32_t j) { return 0.5 + 0.5 * std::sin(kPi * j / 1023 - kPi / 2); });
  StepCurve(s[13],
            [](int32_t j) { return std::pow(0.5 + 0.5 * std::cos(kPi * j / 1023 - kPi / 2), 8); });
  StepCurve(s[15], [](int32_t j) { return j < 512 ? 0.0 : 1.0; });
  // Fills rows 2 to 16 from their odd neighbours, which must be complete by now. Row 0 is constant
  // and has no mirror.
  for (int32_t odd = 1; odd <= 15; odd += 2)
    Reverse(s[odd + 1], s[odd]);
  StepCurve(s[17], [](int32_t j) { return 1.0f - std::fabs(2.0f * j / 1023.0f - 1.0f); });
  // Reads row 17 just written, as row 20 reads 19; keep each pair in this order.
  StepCurve(s[18], [&](int32_t j) { return 1.0f - s[17][j]; });
  StepCurve(s[19], [](int32_t j) { return 0.5 + 0.5 * std::sin(2 * kPi * j / 1023 - kPi / 2); });
  StepCurve(s[20], [&](int32_t j) { return 1.0f - s[19][j]; });
  // r selects one row in each block of four: r = 2 fills 22 and 26, then their mirrors 30 and 34.
  // The exponents 1.6 and 0.625 are reciprocal, so the two families bend opposite ways.
  for (int32_t r = 1; r <= 4; ++r) {
    StepCurve(s[20 + r], [&](int32_t j) { return Wobble(j, r, 1.6); });
    StepCurve(s[24 + r], [&](int32_t j) { return Wobble(j, r, 0.625); });
    Reverse(s[28 + r], s[20 + r]);
    Reverse(s[32 + r], s[24 + r]);
  }
}

void Build() {
  std::copy(kShapeNames, kShapeNames + kShapeCount, gCatalogue.ShapeNames);
  std::copy(kStepCurveNames, kStepCurveNames + kStepCurveCount, gCatalogue.StepCurveNames);
  BuildShapes(gCatalogue);
  BuildStepCurves(gCatalogue);
}

} // namespace

const NShapeCatalogue& BuildShapeCatalogue() {
  std::call_once(gBuilt, Build);
  return gCatalogue;
}

NString GetShapeMorphText(double position) {
  const NShapeCatalogue& catalogue = BuildShapeCatalogue();
  const double p = position > 0 ? std::min(position, double(kShapeCount - 1)) : 0.0;
  // Stopping at 14 keeps lower + 1 a valid index. Position 15 gives lower = 14 and an upper share
  // of 100, which returns "Mess" alone.
  const int32_t lower = std::min(static_cast<int32_t>(p), kShapeCount - 2);
  const int32_t upperShare = static_cast<int32_t>(std::lround(100 * (p - lower)));
  const NString lowerName = NString::FromAnsi(catalogue.ShapeNames[lower]);
  const NString upperName = NString::FromAnsi(catalogue.ShapeNames[lower + 1]);
  if (upperShare == 0) return lowerName;
  if (upperShare == 100) return upperName;
  return NFormat("{0}% {1}, {2}% {3}")
      .ArgInt(100 - upperShare)
      .Arg(lowerName)
      .ArgInt(upperShare)
      .Arg(upperName)
      .GetText();
}
