// Cascades of biquad sections over float blocks, with adjacent sections
// optionally merged into fourth-order pairs. Compiled once per instruction
// set; the section kernels are reached through their slots, so each level's
// cascade runs that level's sections.

#include <cstdint>

#include "dsp/kernels/NFilterSteps.h"
#include "dsp/kernels/NKernelVariants.h"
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

// One merged pair from `from` into `to`.
template <class Sections>
void RunPair(const Sections& s, int32_t first, const double* from, double* to, int32_t n) {
  NIir4Section* section = PreparePairAt(s, first);
  ippsCopy_64f(from, to, n);
  NIir4State pair = GatherPairState(*s.State(first), *s.State(first + 1));
  SlotKernel(gSimdKernels.Iir4Process)(section, &pair, to, n);
  ScatterPairState(pair, s.State(first), s.State(first + 1));
}

// count a multiple of 4: chunks through the double-precision section kernels.
template <class Sections>
void BlockPath(const Sections& s, int32_t sections, const float* src, float* dst, int32_t count,
               bool merge) {
  ChunkBuffer a, b;
  double* current = a.Samples();
  double* other = b.Samples();
  for (int32_t at = 0; at < count; at += kChunk) {
    const int32_t n = count - at < kChunk ? count - at : kChunk;
    ippsConvert_32f64f(src + at, current, n);
    int32_t next = 0;
    for (; merge && next + 1 < sections; next += 2) {
      RunPair(s, next, current, other, n);
      double* swap = current;
      current = other;
      other = swap;
    }
    for (; next < sections; ++next) {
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
