#include "bench/reference/NScalarKernels.h"

#include <cmath>

namespace scalar {

void Negate(float* buffer, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    buffer[i] = -buffer[i];
}

void Clamp(float* dst, const float* src, int32_t count, float lo, float hi) {
  for (int32_t i = 0; i < count; ++i) {
    const float x = src[i] < hi ? src[i] : hi;
    dst[i] = x > lo ? x : lo;
  }
}

void Frac(float* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = src[i] - std::floor(src[i]);
}

double Ramp(float* dst, int32_t count, double start, double step) {
  double v = start;
  for (int32_t i = 0; i < count; ++i, v += step)
    dst[i] = static_cast<float>(v);
  return v;
}

void GatherStrided(float* dst, const float* src, int32_t count, int32_t stride) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = src[static_cast<int64_t>(i) * stride];
}

void MulAdd(float* acc, const float* src, int32_t count, float c) {
  for (int32_t i = 0; i < count; ++i)
    acc[i] += src[i] * c;
}

void LinComb(float* dst, const float* a, const float* b, int32_t count, float ga, float gb) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = a[i] * ga + b[i] * gb;
}

double MulRamp(float* dst, const float* src, int32_t count, double start, double step) {
  double g = start;
  for (int32_t i = 0; i < count; ++i, g += step)
    dst[i] = static_cast<float>(g) * src[i];
  return g;
}

void ComplexMulConj(float* dst, const float* x, const float* y, int32_t count) {
  for (int32_t k = 0; k < 2 * count; k += 2) {
    const float re = x[k] * y[k] + x[k + 1] * y[k + 1];
    const float im = x[k + 1] * y[k] - x[k] * y[k + 1];
    dst[k] = re;
    dst[k + 1] = im;
  }
}

void Cube(float* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = src[i] * src[i] * src[i];
}

void PowerSum2(float* dst, const float* a, const float* b, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = a[i] * a[i] + b[i] * b[i];
}

void Add(float* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] += src[i];
}

void AddToDouble(double* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] += src[i];
}

void ScrambleBytes(uint8_t* buffer, int32_t length, uint8_t* key) {
  uint8_t k = *key;
  for (int32_t i = 0; i < length; ++i) {
    buffer[i] ^= k;
    k = static_cast<uint8_t>(static_cast<uint8_t>(k + 0x9D) ^ 0x5C);
  }
  *key = k;
}

} // namespace scalar
