// Biquad, one-pole and fourth-order section kernels and their block matrices.
// Compiled once per instruction set (see NSimdVector.h): the SSE2 build runs
// the recursions one sample at a time; the AVX2 and AVX-512 builds run four
// samples per step through the matrices on 256-bit vectors and limit every
// output.

#include <immintrin.h>

#include <cassert>
#include <cstdint>

#include "dsp/kernels/filter/NFilterSteps.h"
#include "dsp/kernels/table/NKernelVariants.h"
#include "platform/ipp/NIppVector.h"

namespace N_KERNEL_NAMESPACE {

namespace {

// y[k] = u[k] + a1 y[k-1] + a2 y[k-2] for k = 0..3 after the outputs y2, y1.
void BiquadBlockOutputs(double a1, double a2, double y2, double y1, const double* u, double* out) {
  for (int k = 0; k < 4; ++k) {
    const double y = u[k] + a1 * y1 + a2 * y2;
    out[k] = y;
    y2 = y1;
    y1 = y;
  }
}

// The four outputs of the fourth-order recursion from the inputs in matrix
// row order: x[n-1..n-4], x[n..n+3], y[n-1..n-4].
void Iir4BlockOutputs(const NIir4Section& c, const double* inputs, double* out) {
  double s[8];
  for (int j = 0; j < 4; ++j) {
    s[j] = inputs[j];
    s[4 + j] = inputs[8 + j];
  }
  for (int k = 0; k < 4; ++k)
    out[k] = Iir4Step(c, s, inputs[4 + k]);
}

template <typename T>
void ScalarBiquad(const NBiquadFilter& f, NBiquadState* state, const T* src, T* dst,
                  int32_t count) {
  if (count <= 0) return;
  double s[4] = {state->v[0], state->v[1], state->v[2], state->v[3]};
  const int32_t paired = count & ~1;
  for (int32_t i = 0; i < paired; ++i)
    dst[i] = static_cast<T>(BiquadStep(f, s, src[i], false));
  if (paired < count) dst[paired] = static_cast<T>(BiquadStep(f, s, src[paired], true));
  for (int k = 0; k < 4; ++k)
    state->v[k] = s[k];
}

#if defined(__AVX2__)

void PrepareIfNeeded(NBiquadFilter* filter) {
  if (!filter->hasMatrix || filter->dirty) SlotKernel(gSimdKernels.BiquadPrepare)(filter);
}

template <int Lane>
__m256d Broadcast(__m256d v) {
  return _mm256_permute4x64_pd(v, Lane * 0x55);
}

// True when a lane of y is above the limit or NaN.
bool PassesLimit(__m256d y) {
  const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), y);
  return _mm256_movemask_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(kFilterLimit), _CMP_NLE_UQ));
}

// Every lane held at the limit, as the scalar LimitOutput.
__m256d Clamp(__m256d y) {
  return _mm256_min_pd(_mm256_max_pd(y, _mm256_set1_pd(-kFilterLimit)),
                       _mm256_set1_pd(kFilterLimit));
}

// The limit of every lane. Outputs are rarely near the limit, so the clamp is
// taken only when a lane is above it or NaN: the test is off the recursion's
// critical path and the result is the same.
__m256d LimitLanes(__m256d y) {
  return PassesLimit(y) ? Clamp(y) : y;
}

// Four samples per step through the biquad matrix; count a multiple of 4, dst
// 32-byte aligned, src[-2] and src[-1] writable.
void MatrixBiquad(const NBiquadFilter& f, NBiquadState* state, double* src, double* dst,
                  int32_t count) {
  assert(count % 4 == 0);
  assert(reinterpret_cast<uintptr_t>(dst) % 32 == 0);
  src[-2] = state->v[3];
  src[-1] = state->v[1];
  const double* m = f.matrix;
  const __m256d r0 = _mm256_load_pd(m), r1 = _mm256_load_pd(m + 4), r2 = _mm256_load_pd(m + 8),
                r3 = _mm256_load_pd(m + 12), r4 = _mm256_load_pd(m + 16),
                r5 = _mm256_load_pd(m + 20);
  const __m256d b0 = _mm256_set1_pd(f.b0), b1 = _mm256_set1_pd(f.b1), b2 = _mm256_set1_pd(f.b2);
  // Lanes 2 and 3 of the past-output rows in every lane: the next block's
  // past outputs y[n+2] and y[n+3] are formed beside the block from the same
  // operands in the same order, so the recursion waits for two multiply-adds
  // and no lane permute.
  const __m256d r0Lane2 = _mm256_set1_pd(m[2]), r0Lane3 = _mm256_set1_pd(m[3]),
                r1Lane2 = _mm256_set1_pd(m[6]), r1Lane3 = _mm256_set1_pd(m[7]);
  // The feed-forward sums u first, one pass into dst; the recursion's pass
  // reads each u back as it overwrites it and takes its lanes with broadcast
  // loads, which leave the vector permutes to the past outputs. The first
  // block's past inputs come from the state, not from the two doubles just
  // stored before src: a load across those stores would wait for them.
  const auto feedForward = [&](__m256d back2, __m256d back1, __m256d x) {
    return _mm256_fmadd_pd(b2, back2, _mm256_fmadd_pd(b1, back1, _mm256_mul_pd(b0, x)));
  };
  _mm256_store_pd(dst, feedForward(_mm256_setr_pd(state->v[3], state->v[1], src[0], src[1]),
                                   _mm256_setr_pd(state->v[1], src[0], src[1], src[2]),
                                   _mm256_loadu_pd(src)));
  for (int32_t i = 4; i < count; i += 4)
    _mm256_store_pd(dst + i, feedForward(_mm256_loadu_pd(src + i - 2), _mm256_loadu_pd(src + i - 1),
                                         _mm256_loadu_pd(src + i)));
  __m256d y2 = _mm256_set1_pd(state->v[2]);
  __m256d y1 = _mm256_set1_pd(state->v[0]);
  for (int32_t i = 0; i < count; i += 4) {
    const double* u = dst + i;
    // The feed-forward rows first, off the recursion's critical path; the two
    // past outputs last.
    __m256d feed = _mm256_mul_pd(r2, _mm256_broadcast_sd(u));
    feed = _mm256_fmadd_pd(r3, _mm256_broadcast_sd(u + 1), feed);
    feed = _mm256_fmadd_pd(r4, _mm256_broadcast_sd(u + 2), feed);
    feed = _mm256_fmadd_pd(r5, _mm256_broadcast_sd(u + 3), feed);
    __m256d y = _mm256_fmadd_pd(r1, y1, _mm256_fmadd_pd(r0, y2, feed));
    __m256d next2 = _mm256_fmadd_pd(r1Lane2, y1, _mm256_fmadd_pd(r0Lane2, y2, Broadcast<2>(feed)));
    __m256d next1 = _mm256_fmadd_pd(r1Lane3, y1, _mm256_fmadd_pd(r0Lane3, y2, Broadcast<3>(feed)));
    if (PassesLimit(y)) {
      y = Clamp(y);
      next2 = Clamp(next2);
      next1 = Clamp(next1);
    }
    _mm256_store_pd(dst + i, y);
    y2 = next2;
    y1 = next1;
  }
  state->v[0] = dst[count - 1];
  state->v[1] = src[count - 1];
  state->v[2] = dst[count - 2];
  state->v[3] = src[count - 2];
}

// Reverses the lanes of a vector of x[n..n+3] into row order x[n+3..n].
__m256d Reversed(__m256d v) {
  return _mm256_permute4x64_pd(v, 0x1B);
}

#endif

} // namespace

void BiquadPrepare(NBiquadFilter* filter) {
  filter->dirty = false;
  double* m = filter->matrix;
  const double none[4] = {0, 0, 0, 0};
  BiquadBlockOutputs(filter->a1, filter->a2, 1, 0, none, m);
  BiquadBlockOutputs(filter->a1, filter->a2, 0, 1, none, m + 4);
  for (int row = 0; row < 4; ++row) {
    double unit[4] = {0, 0, 0, 0};
    unit[row] = 1;
    BiquadBlockOutputs(filter->a1, filter->a2, 0, 0, unit, m + 8 + 4 * row);
  }
  filter->hasMatrix = true;
}

void Iir4Prepare(NIir4Section* section) {
  section->dirty = false;
  for (int row = 0; row < 12; ++row) {
    double unit[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    unit[row] = 1;
    Iir4BlockOutputs(*section, unit, section->matrix + 4 * row);
  }
  section->hasMatrix = true;
}

void Iir4FromBiquads(NIir4Section* section, const NBiquadFilter* first,
                     const NBiquadFilter* second) {
  const NBiquadFilter& p = *first;
  const NBiquadFilter& q = *second;
  section->f0 = p.b0 * q.b0;
  section->f1 = p.b0 * q.b1 + q.b0 * p.b1;
  section->f2 = p.b0 * q.b2 + q.b0 * p.b2 + p.b1 * q.b1;
  section->f3 = q.b1 * p.b2 + p.b1 * q.b2;
  section->f4 = p.b2 * q.b2;
  section->d1 = p.a1 + q.a1;
  section->d2 = p.a2 + q.a2 - p.a1 * q.a1;
  section->d3 = -(p.a1 * q.a2 + q.a1 * p.a2);
  section->d4 = -(p.a2 * q.a2);
  section->dirty = true;
}

double OnePoleProcess(float* dst, const float* src, int32_t count, double gain, double pole,
                      double y) {
#if defined(__AVX2__)
  constexpr int kLanes = 4;
#else
  constexpr int kLanes = 2;
#endif
  // out[k] = pole^(k+1) y + sum over j <= k of gain pole^(k-j) x[j].
  double powers[kLanes + 1];
  powers[0] = 1;
  for (int k = 1; k <= kLanes; ++k)
    powers[k] = powers[k - 1] * pole;
  int32_t i = 0;
  for (int lanes = kLanes; lanes >= 1; lanes /= 2)
    for (; i + lanes <= count; i += lanes) {
      double x[kLanes];
      for (int k = 0; k < lanes; ++k)
        x[k] = src[i + k];
      double last = y;
      for (int k = 0; k < lanes; ++k) {
        double out = powers[k + 1] * y;
        for (int j = 0; j <= k; ++j)
          out += gain * powers[k - j] * x[j];
        dst[i + k] = static_cast<float>(out);
        last = out;
      }
      y = last;
    }
  return y;
}

#if defined(__AVX2__)

void BiquadProcessD(NBiquadFilter* filter, NBiquadState* state, double* src, double* dst,
                    int32_t count) {
  if (count <= 0) return;
  PrepareIfNeeded(filter);
  MatrixBiquad(*filter, state, src, dst, count);
}

void BiquadProcessF(NBiquadFilter* filter, NBiquadState* state, const float* src, float* dst,
                    int32_t count) {
  if (count <= 0) return;
  int32_t i = 0;
  if (count >= 8) {
    const int32_t blocks = count & ~3;
    PrepareIfNeeded(filter);
    constexpr int32_t kChunk = 256;
    alignas(32) double in[4 + kChunk];
    alignas(32) double out[kChunk];
    for (; i < blocks; i += kChunk) {
      const int32_t n = blocks - i < kChunk ? blocks - i : kChunk;
      ippsConvert_32f64f(src + i, in + 4, n);
      MatrixBiquad(*filter, state, in + 4, out, n);
      ippsConvert_64f32f(out, dst + i, n);
    }
    i = blocks;
  }
  for (; i < count; ++i)
    dst[i] = static_cast<float>(BiquadStep(*filter, state->v, src[i], true));
}

void Iir4Process(NIir4Section* section, NIir4State* state, double* samples, int32_t count) {
  if (count <= 0) return;
  assert(count % 4 == 0);
  section->Lock();
  if (section->dirty || !section->hasMatrix) SlotKernel(gSimdKernels.Iir4Prepare)(section);
  section->Unlock();
  const double* m = section->matrix;
  __m256d rows[12];
  for (int r = 0; r < 12; ++r)
    rows[r] = _mm256_load_pd(m + 4 * r);
  double* s = state->v;
  // Lane order x[n-1], x[n-2], x[n-3], x[n-4] and y[n-1] .. y[n-4], as the rows.
  __m256d pastX = _mm256_loadu_pd(s);
  __m256d pastY = _mm256_loadu_pd(s + 4);
  for (int32_t i = 0; i < count; i += 4) {
    const __m256d x = _mm256_loadu_pd(samples + i);
    // The input rows first, off the recursion's critical path; the past
    // outputs last, in two partial sums.
    __m256d y = _mm256_mul_pd(rows[0], Broadcast<0>(pastX));
    y = _mm256_fmadd_pd(rows[1], Broadcast<1>(pastX), y);
    y = _mm256_fmadd_pd(rows[2], Broadcast<2>(pastX), y);
    y = _mm256_fmadd_pd(rows[3], Broadcast<3>(pastX), y);
    y = _mm256_fmadd_pd(rows[4], Broadcast<0>(x), y);
    y = _mm256_fmadd_pd(rows[5], Broadcast<1>(x), y);
    y = _mm256_fmadd_pd(rows[6], Broadcast<2>(x), y);
    y = _mm256_fmadd_pd(rows[7], Broadcast<3>(x), y);
    y = _mm256_fmadd_pd(rows[8], Broadcast<0>(pastY), y);
    __m256d older = _mm256_mul_pd(rows[10], Broadcast<2>(pastY));
    older = _mm256_fmadd_pd(rows[11], Broadcast<3>(pastY), older);
    y = _mm256_fmadd_pd(rows[9], Broadcast<1>(pastY), y);
    y = _mm256_add_pd(y, older);
    y = LimitLanes(y);
    _mm256_storeu_pd(samples + i, y);
    pastX = Reversed(x);
    pastY = Reversed(y);
  }
  _mm256_storeu_pd(s, pastX);
  _mm256_storeu_pd(s + 4, pastY);
}

#else

void BiquadProcessD(NBiquadFilter* filter, NBiquadState* state, double* src, double* dst,
                    int32_t count) {
  ScalarBiquad(*filter, state, src, dst, count);
}

void BiquadProcessF(NBiquadFilter* filter, NBiquadState* state, const float* src, float* dst,
                    int32_t count) {
  ScalarBiquad(*filter, state, src, dst, count);
}

void Iir4Process(NIir4Section* section, NIir4State* state, double* samples, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    samples[i] = Iir4Step(*section, state->v, samples[i]);
}

#endif

} // namespace N_KERNEL_NAMESPACE
