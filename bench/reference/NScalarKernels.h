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
// A cascade of direct-form-II-transposed biquads in double, sample by sample:
// coefficients b0, b1, b2, a1, a2 per section (feedback with a plus sign),
// two state doubles per section.
void BiquadCascadeDf2t(const double* coefficients, double* states, int32_t sections,
                       const float* src, float* dst, int32_t count);
void MidSideHalf(float* out1, float* out2, const float* in1, const float* in2, int32_t count);
void StereoPanorama(float* outLeft, float* outRight, const float* inLeft, const float* inRight,
                    int32_t count, float gain, float pan);
void StereoPanoramaRamp(float* outLeft, float* outRight, const float* inLeft, const float* inRight,
                        int32_t count, float panStart, float panStep);
void StereoCross(float* outLeft, float* outRight, const float* inLeft, const float* inRight,
                 int32_t count, float width);
void MergeMaxConst(float* block, int32_t count, float c, float amount);
void MergeMul(float* block, const float* src, int32_t count, float amount);
void MergeMax(float* block, const float* src, int32_t count, float amount);
void MovingAverage(float* dst, const float* src, int32_t count, int32_t window);
void PowGain(float* dst, const float* src, int32_t count, double slope, double scale);
// The power curve with the inner and outer power by powf per element.
void PowerCurve(float* dst, const float* src, int32_t count, float inputOffset, float inputScale,
                float outputOffset, float outputScale, float inner, float outer);
// sin((x - x0) rate - pi/2) scale + offset by sinf per element.
void SineCurve(float* dst, const float* src, int32_t count, float x0, float rate, float offset,
               float scale);
void ResampleCubic(float* dst, int32_t count, const float* source, double start, double step);
// The waveshaper's loops: dst = x + m ((s - x) + e h^2), h = min(|s|, |s - x|),
// with s the shape of |x| with the sign of x. shape 0 is the sine (sinf per
// element), 1 the cubic, 2 the parabola, 3 u / (1 + u^2), 4 tanhf, 5 the
// rational clipper, 6 atanf; kind 0 plain, 1 fold, 2 threshold, 3
// threshold-fold.
struct ShaperParams {
  float mix, even, threshold, outputScale, ceiling, inputScale, shapeScale, gain;
};
void ShaperDirect(float* dst, const float* src, int32_t count, int shape, int kind,
                  const ShaperParams& p);
// The anti-aliased steps in double with the state (d, F, slope).
void ShaperAntialiased(float* dst, const float* src, int32_t count, int shape,
                       const ShaperParams& p, double* state);
void Sine(float* dst, const float* src, int32_t count);
void Tanh(float* dst, const float* src, int32_t count);
void Atan(float* dst, const float* src, int32_t count);
void Scale(float* dst, const float* src, int32_t count, float c);

} // namespace scalar

namespace scalar {

// The oscillator's table reads one sample at a time: e points at entry 0 of an
// 8192-entry table with its guard entries.
void OscRead(const float* e, float* out, const float* phase, int32_t count, bool cubic);
void OscReadD(const float* e, double* out, const float* phase, int32_t count);
// Along the 32-bit accumulator (one cycle is 2^32).
void OscReadFixed(const float* e, float* out, uint32_t acc, uint32_t step, int32_t count,
                  bool cubic);
// Modes 1, 2, 4, 5, 7, 11, 15 and 17 with exact division and the library's
// functions.
void OscMode(int mode, const float* e, float* out, const float* phase, const float* depth,
             int32_t count);
// Modes 22, 24, 27 and 29: the value shaped, read twice or fed back.
void OscValueMode(int mode, const float* e, float* out, const float* phase, const float* depth,
                  int32_t count);

} // namespace scalar
