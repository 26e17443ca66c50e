/*
 * Raises a base to a power as exp(log(y) * p), in a float and a double version that share their
 * structure but not their constants. The logarithm splits y into an exponent and a reduced
 * mantissa by its bits, the exponential rebuilds a power of two the same way, and both patch
 * special inputs after the arithmetic. The `wide` flag passes through the power function to the
 * logarithm, where it changes just the grouping of the last sums. Results depend on the exact
 * rounding sequence, so regrouping terms or merging a separate multiply and add can change the
 * last bits.
 */
#pragma once
// Scalar models of the vector float logarithm, exponential and power, written
// from their steps: one fmaf per fused step, every other operation rounded on
// its own, the special lanes fixed up in the same order.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace powermodel {

inline float FromBits(uint32_t bits) {
  float x;
  std::memcpy(&x, &bits, sizeof(x));
  return x;
}
inline uint32_t ToBits(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof(bits));
  return bits;
}

// A quiet NaN with its own payload, so a NaN made here differs in bits from one passed through
// from the input.
inline const float kLogNan = FromBits(0x7FC00101);
inline constexpr float kSmallestNormal = 1.17549435e-38f;

// The float logarithm step by step: one fmaf per fused step, every other
// operation rounded on its own. `wide` is the 16-lane assembly.
inline float LogModel(float y, bool wide) {
  const uint32_t bits = ToBits(y);
  // Forces the exponent field so that m lies in [0.5, 1). For y = 3, m is 0.75, which is big, so f
  // = -0.25 and e = 2, and 3 = 4 * (1 + f).
  const float m = FromBits((bits & 0x007FFFFFu) | 0x3F000000u);
  const bool big = m > 0.707106769f;
  const float f = (m - 1.0f) + (big ? 0.0f : m);
  const float e = (static_cast<float>((bits >> 23) & 0xFF) - 127.0f) + (big ? 1.0f : 0.0f);
  const float z = f * f, z2 = z * z, z4 = z2 * z2;
  float a = std::fmaf(-0.249999940f, f, 0.333333313f);
  a = std::fmaf(z4, 0.0703768358f, a);
  float b = std::fmaf(-0.166680574f, f, 0.200007141f);
  b = std::fmaf(b, z, a);
  const float c = std::fmaf(-0.124201410f, f, 0.142493233f);
  float d = std::fmaf(-0.115146101f, f, 0.116769984f);
  d = std::fmaf(d, z, c);
  d = std::fmaf(d, z2, b);
  float ln;
  // Both branches sum the same terms, with ln 2 split into 0.693359375 minus a small remainder;
  // they differ in order and signs, hence in rounding.
  if (wide) {
    ln = std::fmaf(e, 0.693359375f,
                   std::fmaf(e, -2.12194442e-4f, std::fmaf(d, z * f, std::fmaf(z, -0.5f, f))));
  } else {
    float t = (z * f) * d;
    t = std::fmaf(e, 2.12194442e-4f, -t);
    const float u = std::fmaf(z, 0.5f, -f);
    const float v = u + t;
    ln = std::fmaf(e, 0.693359375f, -v);
  }
  const uint32_t exponent = bits & 0x7F800000u;
  // Order matters: zeros and subnormals also pass this test and are then overwritten with
  // -infinity, while -infinity is copied from y and needs the last line to become NaN.
  if (y < kSmallestNormal) ln = kLogNan;
  if (exponent == 0) ln = -std::numeric_limits<float>::infinity();
  if (exponent == 0x7F800000u) ln = y;
  if (bits == 0xFF800000u) ln = kLogNan;
  return ln;
}

inline float ExpModel(float t) {
  const float n = std::nearbyint(t * 1.44269502f);
  // Leaves r = t - n * ln 2 in two fused steps; the first holds the negated value, which the
  // second flips back.
  float r = std::fmaf(n, 0.693359375f, -t);
  r = std::fmaf(n, 2.12194442e-4f, -r);
  const float r2 = r * r, r4 = r2 * r2;
  const float a = std::fmaf(0.166666672f, r, 0.5f);
  float b = std::fmaf(0.000198412701f, r, 0.00138888892f);
  b = std::fmaf(b, r4, a);
  float g = std::fmaf(0.00833333377f, r, 0.0416666679f);
  g = std::fmaf(g, r2, b);
  g = std::fmaf(g, r2, r);
  // 8388735 is 2^23 + 127, so the sum's low bits hold n + 127 and the shift moves them into the
  // exponent field: n = 1 gives 128 there, which is 2.0.
  const float s = FromBits(ToBits(n + 8388735.0f) << 23);
  float result = std::fmaf(s, g, s);
  // The negated comparison also catches NaN, which the next step restores. Inside the bound n
  // stays within -126 to 126, so s is a normal number.
  if (!(std::fabs(t) < 87.3f))
    result = std::signbit(t) ? 0.0f : std::numeric_limits<float>::infinity();
  if (std::isnan(t)) result = t;
  return result;
}

// A zero or subnormal y gives -infinity as logarithm, so p = 2 yields 0, but p = 0 yields NaN,
// because -infinity * 0 is NaN.
inline float PowModel(float y, float p, bool wide) {
  return ExpModel(LogModel(y, wide) * p);
}

inline double FromBitsD(uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof(x));
  return x;
}
inline uint64_t ToBitsD(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof(bits));
  return bits;
}

inline const double kLogNanD = FromBitsD(0x7FF8000000000101ull);
inline constexpr double kSmallestNormalD = 2.2250738585072014e-308;

// The double logarithm step by step; `wide` is the 8-lane assembly.
inline double LogModelD(double y, bool wide) {
  const uint64_t bits = ToBitsD(y);
  const double m = FromBitsD((bits & 0x000FFFFFFFFFFFFFull) | 0x3FE0000000000000ull);
  const bool big = m > 0.70710678118654757;
  const double w = m + (big ? 0.0 : m);
  const double f = w + -1.0;
  const double z = f * f, z2 = z * z;
  const double a = std::fma(17.936867850781983, f, 7.708387337558854);
  double b = std::fma(1.0187566380458093e-4, f, 0.49749499497674698);
  b = std::fma(b, z2, a);
  const double c = std::fma(71.15447506185639, f, 23.125162012676533);
  // Since w is f + 1, this stands for f + 11.287358718916746, the two leading terms of the
  // denominator once multiplied by z2.
  double q = w + 10.287358718916746;
  q = std::fma(q, z2, c);
  double d = std::fma(4.705791198788817, f, 14.498922534161093);
  d = std::fma(d, z, b);
  const double n = (z * f) * d;
  double qf = std::fma(45.227914583753225, f, 82.98752669127767);
  qf = std::fma(qf, z, q);
  double r = n / qf;
  const double e =
      (static_cast<double>(static_cast<int>((bits >> 52) & 0x7FF)) - 1023.0) + (big ? 1.0 : 0.0);
  double ln;
  if (wide) {
    ln = std::fma(e, 0.693359375, std::fma(e, -2.1219444005469057e-4, r) + std::fma(z, -0.5, f));
  } else {
    r = std::fma(e, 2.1219444005469057e-4, -r);
    const double u = std::fma(z, 0.5, -f);
    ln = std::fma(e, 0.693359375, -(u + r));
  }
  const uint64_t exponent = bits & 0x7FF0000000000000ull;
  if (y < kSmallestNormalD) ln = kLogNanD;
  if (exponent == 0) ln = -std::numeric_limits<double>::infinity();
  if (exponent == 0x7FF0000000000000ull) ln = y;
  if (bits == 0xFFF0000000000000ull) ln = kLogNanD;
  return ln;
}

inline double ExpModelD(double t) {
  const double n = std::nearbyint(t * 1.4426950408889634);
  double r = std::fma(n, 0.693145751953125, -t);
  // The high part here lies below ln 2, unlike the float one, so the remainder's constant is
  // negative.
  r = std::fma(n, -1.4286068203094173e-6, -r);
  const double r2 = r * r;
  const double a = std::fma(1.0 / 120, r, 1.0 / 24);
  double b = std::fma(1.0 / 5040, r, 1.0 / 720);
  b = std::fma(b, r2, a);
  const double c = std::fma(1.0 / 362880, r, 1.0 / 40320);
  double h = std::fma(1.0 / 39916800, r, 1.0 / 3628800);
  h = std::fma(h, r2, c);
  double e1 = std::fma(1.0 / 6, r, 0.5);
  e1 = std::fma(e1, r2, r);
  const double r4 = r2 * r2;
  b = std::fma(b, r4, e1);
  double g = std::fma(1.0 / 6227020800.0, r, 1.0 / 479001600);
  g = std::fma(g, r4, h);
  const double r8 = r4 * r4;
  // g now holds the series of e^r - 1 up to r^13 / 13!; the 1 comes back through the final s * g +
  // s.
  g = std::fma(g, r8, b);
  // The same shift as in the float version, with 2^52 + 1023 as the offset.
  const double s = FromBitsD(ToBitsD(n + 4503599627371519.0) << 52);
  double result = std::fma(s, g, s);
  if (!(std::fabs(t) < 708.39))
    result = std::signbit(t) ? 0.0 : std::numeric_limits<double>::infinity();
  if (std::isnan(t)) result = t;
  return result;
}

inline double PowModelD(double y, double p, bool wide) {
  return ExpModelD(LogModelD(y, wide) * p);
}

} // namespace powermodel
