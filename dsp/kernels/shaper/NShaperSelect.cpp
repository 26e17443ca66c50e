// The three selectors of slot ShaperSelect: a type and three flags to one
// of the shape's five kernels of that instruction set. Built once, with the
// base instruction set: they only pick pointers.

#include "dsp/kernels/table/NKernelVariants.h"
#include "dsp/kernels/shaper/NShaperKernels.h"

namespace {

constexpr int32_t TypeIndex(ShaperType type) {
  return static_cast<int32_t>(type);
}

ShaperKernel Pick(const NShaperKernelSet* set, const NShaperKernelSet* avx2Set, uint8_t antialias,
                  uint8_t threshold, uint8_t fold) {
  if (set == nullptr) return nullptr;
  if (antialias != 0) return set->antialiased ? set->antialiased : avx2Set->antialiased;
  if (threshold != 0) return fold != 0 ? set->thresholdFold : set->threshold;
  return fold != 0 ? set->fold : set->plain;
}

// Folder 1 and Folder 2 are Soft 2 and Clip 3 with the fold flag.
int32_t KernelType(int32_t type) {
  if (type == TypeIndex(ShaperType::Folder1)) return TypeIndex(ShaperType::Soft2);
  if (type == TypeIndex(ShaperType::Folder2)) return TypeIndex(ShaperType::Clip3);
  return type;
}

constexpr NShaperSetTable kSse2Sets = N_SHAPER_SET_TABLE(simd_sse2);
constexpr NShaperSetTable kAvx2Sets = N_SHAPER_SET_TABLE(simd_avx2);
constexpr NShaperSetTable kAvx512Sets = N_SHAPER_SET_TABLE(simd_avx512);

ShaperKernel Select(const NShaperSetTable& table, uint8_t antialias, uint8_t threshold,
                    uint8_t fold, int32_t type) {
  // Compared as unsigned, so every negative type is outside too.
  if (static_cast<uint32_t>(type) > static_cast<uint32_t>(ShaperType::Folder2)) return nullptr;
  const int32_t index = KernelType(type);
  return Pick(table.sets[index], kAvx2Sets.sets[index], antialias, threshold, fold);
}

} // namespace

namespace simd_sse2 {
ShaperKernel ShaperSelect(uint8_t antialias, uint8_t threshold, uint8_t fold, int32_t type) {
  return Select(kSse2Sets, antialias, threshold, fold, type);
}
} // namespace simd_sse2

namespace simd_avx2 {
ShaperKernel ShaperSelect(uint8_t antialias, uint8_t threshold, uint8_t fold, int32_t type) {
  return Select(kAvx2Sets, antialias, threshold, fold, type);
}
} // namespace simd_avx2

namespace simd_avx512 {
ShaperKernel ShaperSelect(uint8_t antialias, uint8_t threshold, uint8_t fold, int32_t type) {
  return Select(kAvx512Sets, antialias, threshold, fold, type);
}
} // namespace simd_avx512
