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

inline const float kLogNan = FromBits(0x7FC00101);
inline constexpr float kSmallestNormal = 1.17549435e-38f;

// The float logarithm step by step: one fmaf per fused step, every other
// operation rounded on its own. `wide` is the 16-lane assembly.
inline float LogModel(float y, bool wide) {
  const uint32_t bits = ToBits(y);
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
  if (y < kSmallestNormal) ln = kLogNan;
  if (exponent == 0) ln = -std::numeric_limits<float>::infinity();
  if (exponent == 0x7F800000u) ln = y;
  if (bits == 0xFF800000u) ln = kLogNan;
  return ln;
}

inline float ExpModel(float t) {
  const float n = std::nearbyint(t * 1.44269502f);
  float r = std::fmaf(n, 0.693359375f, -t);
  r = std::fmaf(n, 2.12194442e-4f, -r);
  const float r2 = r * r, r4 = r2 * r2;
  const float a = std::fmaf(0.166666672f, r, 0.5f);
  float b = std::fmaf(0.000198412701f, r, 0.00138888892f);
  b = std::fmaf(b, r4, a);
  float g = std::fmaf(0.00833333377f, r, 0.0416666679f);
  g = std::fmaf(g, r2, b);
  g = std::fmaf(g, r2, r);
  const float s = FromBits(ToBits(n + 8388735.0f) << 23);
  float result = std::fmaf(s, g, s);
  if (!(std::fabs(t) < 87.3f))
    result = std::signbit(t) ? 0.0f : std::numeric_limits<float>::infinity();
  if (std::isnan(t)) result = t;
  return result;
}

inline float PowModel(float y, float p, bool wide) {
  return ExpModel(LogModel(y, wide) * p);
}

} // namespace powermodel
