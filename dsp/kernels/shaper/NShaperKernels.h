#pragma once
// The five kernels of every built shape, one set per shape and instruction
// set. Only the selectors (NShaperSelect.cpp) and the tests name them; the
// waveshaper asks slot ShaperSelect.

#include "dsp/kernels/shaper/NShaperKernel.h"

// One shape's kernels: the anti-aliased one and the four direct kinds. An
// AVX-512 set leaves `antialiased` null where the AVX2 kernel serves.
struct NShaperKernelSet {
  ShaperKernel antialiased;
  ShaperKernel plain;
  ShaperKernel fold;
  ShaperKernel threshold;
  ShaperKernel thresholdFold;
};

// X(shape name, ShaperType) for every shape with kernels of its own. A shape
// is added by its source (built per instruction set, see NShaperFrame.h), its
// line in the kernel CMake list and its line here.
#define N_SHAPER_SHAPES(X)                                                                         \
  X(Soft1, ShaperType::Soft1)                                                                      \
  X(Soft2, ShaperType::Soft2)                                                                      \
  X(Soft3, ShaperType::Soft3)                                                                      \
  X(Soft4, ShaperType::Soft4)                                                                      \
  X(Clip1, ShaperType::Clip1)                                                                      \
  X(Clip2, ShaperType::Clip2)                                                                      \
  X(Clip3, ShaperType::Clip3)

#define N_DECLARE_SHAPER_SET(name, type) extern const NShaperKernelSet kShaper##name##Kernels;
namespace simd_sse2 {
N_SHAPER_SHAPES(N_DECLARE_SHAPER_SET)
} // namespace simd_sse2
namespace simd_avx2 {
N_SHAPER_SHAPES(N_DECLARE_SHAPER_SET)
} // namespace simd_avx2
namespace simd_avx512 {
N_SHAPER_SHAPES(N_DECLARE_SHAPER_SET)
} // namespace simd_avx512
#undef N_DECLARE_SHAPER_SET

// The sets of one build by type, null where a shape has no kernels yet:
// N_SHAPER_SET_TABLE(simd_avx2) is a constant expression.
inline constexpr int32_t kShaperTypesWithKernels = 7; // 0 to 6; 7 and 8 borrow 1 and 6
struct NShaperSetTable {
  const NShaperKernelSet* sets[kShaperTypesWithKernels] = {};
};
#define N_SHAPER_TABLE_ENTRY(name, type)                                                           \
  table.sets[static_cast<int32_t>(type)] = &isa::kShaper##name##Kernels;
#define N_SHAPER_SET_TABLE(space)                                                                  \
  [] {                                                                                             \
    namespace isa = space;                                                                         \
    NShaperSetTable table;                                                                         \
    N_SHAPER_SHAPES(N_SHAPER_TABLE_ENTRY)                                                          \
    return table;                                                                                  \
  }()
