#pragma once
// Plain scalar loops the kernel benchmarks measure the variants against. Built
// at -O3 with auto-vectorisation off, so they show what one element at a time
// costs.

#include <cstdint>

namespace scalar {

void Negate(float* buffer, int32_t count);
void Clamp(float* dst, const float* src, int32_t count, float lo, float hi);
void Frac(float* dst, const float* src, int32_t count);
double Ramp(float* dst, int32_t count, double start, double step);
void GatherStrided(float* dst, const float* src, int32_t count, int32_t stride);
void MulAdd(float* acc, const float* src, int32_t count, float c);
void LinComb(float* dst, const float* a, const float* b, int32_t count, float ga, float gb);
double MulRamp(float* dst, const float* src, int32_t count, double start, double step);
void ComplexMulConj(float* dst, const float* x, const float* y, int32_t count);
void Cube(float* dst, const float* src, int32_t count);
void PowerSum2(float* dst, const float* a, const float* b, int32_t count);
void Add(float* dst, const float* src, int32_t count);
void AddToDouble(double* dst, const float* src, int32_t count);
void ScrambleBytes(uint8_t* buffer, int32_t length, uint8_t* key);

} // namespace scalar
