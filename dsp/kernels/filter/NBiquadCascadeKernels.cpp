// Cascades of biquad sections over float blocks, with adjacent sections
// optionally merged into fourth-order pairs. Compiled once per instruction
// set; the section kernels are reached through their slots, so each level's
// cascade runs that level's sections. At the matrix levels the merged pairs
// of a block run here, interleaved, with the pair kernel's operations.

#include <immintrin.h>

#include <cstdint>

#include "dsp/kernels/filter/NFilterSteps.h"
#include "dsp/kernels/table/NKernelVariants.h"
#include "platform/ipp/NIppVector.h"

namespace N_KERNEL_NAMESPACE {

namespace {

constexpr int32_t kChunk = 256;
// The sample path runs at most this many sections per sample before the next.
constexpr int32_t kSampleGroup = 4;

// Filters and states lying in two arrays.
struct DirectSections {
  NBiquadFilter* filters;
  NBiquadState* states;
  NBiquadFilter* Filter(int32_t i) const { return filters + i; }
  NBiquadState* State(int32_t i) const { return states + i; }
};

// Filters and states reached through two arrays of pointers.
struct IndirectSections {
  NBiquadFilter* const* filters;
  NBiquadState* const* states;
  NBiquadFilter* Filter(int32_t i) const { return filters[i]; }
  NBiquadState* State(int32_t i) const { return states[i]; }
};

// A chunk of doubles, 32-byte aligned, after the two doubles of input history
// that BiquadProcessD writes.
struct ChunkBuffer {
  alignas(32) double storage[4 + kChunk];
  double* Samples() { return storage + 4; }
};

template <class Sections>
NIir4Section* PreparePairAt(const Sections& s, int32_t first) {
  return s.Filter(first)->PreparePair(s.Filter(first + 1), s.State(first), s.State(first + 1));
}

#if defined(__AVX2__)

// Lane `kLane` of v in every lane: a 128-bit half swap and an in-lane
// shuffle, which leave the multiply-add ports to the multiply-adds (a lane
// permute shares them). The empty statement keeps the compiler from folding
// the two back into that permute.
template <int kLane>
__m256d Broadcast(__m256d v) {
  __m256d half = _mm256_permute2f128_pd(v, v, kLane < 2 ? 0x00 : 0x11);
  __asm__("" : "+x"(half));
  return _mm256_permute_pd(half, kLane % 2 ? 0xF : 0x0);
}

// As the section kernels' limit: the clamp only when a lane is above it or NaN.
__m256d LimitLanes(__m256d y) {
  const __m256d limit = _mm256_set1_pd(kFilterLimit);
  const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), y);
  if (_mm256_movemask_pd(_mm256_cmp_pd(magnitude, limit, _CMP_NLE_UQ)) == 0) return y;
  return _mm256_min_pd(_mm256_max_pd(y, _mm256_set1_pd(-kFilterLimit)), limit);
}

__m256d Row(const double* matrix, int row) {
  return _mm256_load_pd(matrix + 4 * row);
}

// A merged pair of the interleaved block path: its matrix and its last four
// inputs and outputs in time order.
struct PairStage {
  const double* matrix;
  __m256d x, y;
};

// Four outputs of a pair from the inputs x[n..n+3]: the operations of the
// fourth-order kernel in its order (rows of x[n-1..n-4], x[n..n+3],
// y[n-1..n-4]), the past lanes broadcast from the stage's vectors.
__m256d PairBlock(const PairStage& s, __m256d x) {
  const double* m = s.matrix;
  __m256d y = _mm256_mul_pd(Row(m, 0), Broadcast<3>(s.x));
  y = _mm256_fmadd_pd(Row(m, 1), Broadcast<2>(s.x), y);
  y = _mm256_fmadd_pd(Row(m, 2), Broadcast<1>(s.x), y);
  y = _mm256_fmadd_pd(Row(m, 3), Broadcast<0>(s.x), y);
  y = _mm256_fmadd_pd(Row(m, 4), Broadcast<0>(x), y);
  y = _mm256_fmadd_pd(Row(m, 5), Broadcast<1>(x), y);
  y = _mm256_fmadd_pd(Row(m, 6), Broadcast<2>(x), y);
  y = _mm256_fmadd_pd(Row(m, 7), Broadcast<3>(x), y);
  y = _mm256_fmadd_pd(Row(m, 8), Broadcast<3>(s.y), y);
  __m256d older = _mm256_mul_pd(Row(m, 10), Broadcast<1>(s.y));
  older = _mm256_fmadd_pd(Row(m, 11), Broadcast<0>(s.y), older);
  y = _mm256_fmadd_pd(Row(m, 9), Broadcast<2>(s.y), y);
  return LimitLanes(_mm256_add_pd(y, older));
}

// kStages pairs skewed by one block each: in one step pair k filters block
// i - k, which pair k - 1 gave in the step before, so the pairs' recursions
// overlap within the processor's window; every block still runs pair after
// pair. n a multiple of 4, samples 32-byte aligned.
template <int kStages>
void RunStages(PairStage* stages, double* samples, int32_t n) {
  PairStage s[kStages];
  __m256d carry[kStages] = {};
  for (int k = 0; k < kStages; ++k)
    s[k] = stages[k];
  const int32_t blocks = n / 4;
  for (int32_t i = 0; i < blocks + kStages - 1; ++i) {
#pragma GCC unroll 4
    for (int k = kStages - 1; k >= 0; --k) {
      const int32_t block = i - k;
      if (block < 0 || block >= blocks) continue;
      const __m256d v = k == 0 ? _mm256_load_pd(samples + 4 * block) : carry[k - 1];
      const __m256d out = PairBlock(s[k], v);
      s[k].x = v;
      s[k].y = out;
      if (k == kStages - 1)
        _mm256_store_pd(samples + 4 * block, out);
      else
        carry[k] = out;
    }
  }
  for (int k = 0; k < kStages; ++k)
    stages[k] = s[k];
}

void RunStageGroup(PairStage* stages, int32_t count, double* samples, int32_t n) {
  switch (count) {
  case 1:
    return RunStages<1>(stages, samples, n);
  case 2:
    return RunStages<2>(stages, samples, n);
  case 3:
    return RunStages<3>(stages, samples, n);
  default:
    return RunStages<4>(stages, samples, n);
  }
}

// A pair's fourth-order state (x1..x4, y1..y4) as lanes in time order, and back.
template <class Sections>
PairStage LoadPair(const Sections& s, int32_t first) {
  NIir4Section* section = PreparePairAt(s, first);
  section->Lock();
  if (section->dirty || !section->hasMatrix) SlotKernel(gSimdKernels.Iir4Prepare)(section);
  section->Unlock();
  const NIir4State pair = GatherPairState(*s.State(first), *s.State(first + 1));
  const double* v = pair.v;
  return {section->matrix, _mm256_setr_pd(v[3], v[2], v[1], v[0]),
          _mm256_setr_pd(v[7], v[6], v[5], v[4])};
}

template <class Sections>
void StorePair(const PairStage& stage, const Sections& s, int32_t first) {
  alignas(32) double x[4], y[4];
  _mm256_store_pd(x, stage.x);
  _mm256_store_pd(y, stage.y);
  NIir4State pair;
  for (int k = 0; k < 4; ++k) {
    pair.v[k] = x[3 - k];
    pair.v[4 + k] = y[3 - k];
  }
  ScatterPairState(pair, s.State(first), s.State(first + 1));
}

// The merged pairs (0,1), (2,3), ... in place on the chunk, in groups of up
// to four interleaved per block.
template <class Sections>
void RunPairs(const Sections& s, int32_t pairs, double* samples, int32_t n) {
  constexpr int32_t kGroup = 4;
  for (int32_t first = 0; first < pairs; first += kGroup) {
    const int32_t count = pairs - first < kGroup ? pairs - first : kGroup;
    PairStage group[kGroup];
    for (int32_t k = 0; k < count; ++k)
      group[k] = LoadPair(s, 2 * (first + k));
    RunStageGroup(group, count, samples, n);
    for (int32_t k = 0; k < count; ++k)
      StorePair(group[k], s, 2 * (first + k));
  }
}

#else

// The merged pairs (0,1), (2,3), ... one after the other, in place on the
// chunk (the same results as a copy first).
template <class Sections>
void RunPairs(const Sections& s, int32_t pairs, double* samples, int32_t n) {
  for (int32_t first = 0; first < 2 * pairs; first += 2) {
    NIir4Section* section = PreparePairAt(s, first);
    NIir4State pair = GatherPairState(*s.State(first), *s.State(first + 1));
    SlotKernel(gSimdKernels.Iir4Process)(section, &pair, samples, n);
    ScatterPairState(pair, s.State(first), s.State(first + 1));
  }
}

#endif

// count a multiple of 4: chunks through the double-precision section kernels,
// merged pairs first.
template <class Sections>
void BlockPath(const Sections& s, int32_t sections, const float* src, float* dst, int32_t count,
               bool merge) {
  ChunkBuffer a, b;
  double* current = a.Samples();
  double* other = b.Samples();
  const int32_t pairs = merge ? sections / 2 : 0;
  for (int32_t at = 0; at < count; at += kChunk) {
    const int32_t n = count - at < kChunk ? count - at : kChunk;
    ippsConvert_32f64f(src + at, current, n);
    RunPairs(s, pairs, current, n);
    for (int32_t next = 2 * pairs; next < sections; ++next) {
      SlotKernel(gSimdKernels.BiquadProcessD)(s.Filter(next), s.State(next), current, other, n);
      double* swap = current;
      current = other;
      other = swap;
    }
    ippsConvert_64f32f(current, dst + at, n);
  }
}

// Up to four sections, the whole group applied to each sample before the
// next: merged pairs unlimited, single sections limited.
template <class Sections>
void RunSampleGroup(const Sections& s, int32_t first, int32_t group, const float* src, float* dst,
                    int32_t count, bool merge) {
  const int32_t pairs = merge ? group / 2 : 0;
  NIir4Section* pairSections[kSampleGroup / 2];
  NIir4State pairStates[kSampleGroup / 2];
  for (int32_t p = 0; p < pairs; ++p) {
    pairSections[p] = PreparePairAt(s, first + 2 * p);
    pairStates[p] = GatherPairState(*s.State(first + 2 * p), *s.State(first + 2 * p + 1));
  }
  for (int32_t i = 0; i < count; ++i) {
    double y = src[i];
    for (int32_t p = 0; p < pairs; ++p)
      y = Iir4Step(*pairSections[p], pairStates[p].v, y);
    for (int32_t k = 2 * pairs; k < group; ++k)
      y = BiquadStep(*s.Filter(first + k), s.State(first + k)->v, y, true);
    dst[i] = static_cast<float>(y);
  }
  for (int32_t p = 0; p < pairs; ++p)
    ScatterPairState(pairStates[p], s.State(first + 2 * p), s.State(first + 2 * p + 1));
}

// Short blocks and the last count mod 4 samples: groups of four sections, the
// first from src to dst, the others in place; pairs stay (0,1), (2,3), ...
template <class Sections>
void SamplePath(const Sections& s, int32_t sections, const float* src, float* dst, int32_t count,
                bool merge) {
  for (int32_t first = 0; first < sections; first += kSampleGroup) {
    const int32_t left = sections - first;
    const int32_t group = left < kSampleGroup ? left : kSampleGroup;
    const float* in = first == 0 ? src : dst;
    if (group == 1) {
      SlotKernel(gSimdKernels.BiquadProcessF)(s.Filter(first), s.State(first), in, dst, count);
    } else {
      RunSampleGroup(s, first, group, in, dst, count, merge);
    }
  }
}

template <class Sections>
void Cascade(const Sections& s, int32_t sections, const float* src, float* dst, int32_t count,
             bool allowPairs) {
  if (count <= 0) return;
  if (sections <= 0) {
    if (src != dst) ippsCopy_32f(src, dst, count);
    return;
  }
  const bool merge = allowPairs && s.Filter(0)->pairFlag;
  const int32_t blocks = count >= 8 ? count & ~3 : 0;
  if (blocks > 0) BlockPath(s, sections, src, dst, blocks, merge);
  if (blocks < count) SamplePath(s, sections, src + blocks, dst + blocks, count - blocks, merge);
}

} // namespace

void BiquadCascadeProcess(NBiquadFilter* filters, NBiquadState* states, int32_t sectionCount,
                          const float* src, float* dst, int32_t count, bool allowPairs) {
  Cascade(DirectSections{filters, states}, sectionCount, src, dst, count, allowPairs);
}

void BiquadCascadeProcessIndirect(NBiquadFilter* const* filters, NBiquadState* const* states,
                                  int32_t sectionCount, const float* src, float* dst, int32_t count,
                                  bool allowPairs) {
  Cascade(IndirectSections{filters, states}, sectionCount, src, dst, count, allowPairs);
}

} // namespace N_KERNEL_NAMESPACE
