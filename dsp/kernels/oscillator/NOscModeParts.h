#pragma once
// The transform parts of the modifier modes that their kernels run and the
// tests call on their own, in every instruction-set build. A whole part
// covers count items with depth[i]; a block part covers the vector groups
// from item *done on with the depth at index (start + i) >> depthShift (the
// shift limited to 31) and advances *done past them, so at most 3 items are
// left to the caller.

#include <cstdint>

using OscModePartFn = void (*)(float* out, const float* phase, const float* depth, int32_t count);
using OscModeBlockPartFn = void (*)(float* out, const float* phase, const float* depth,
                                    int32_t start, int32_t depthShift, int32_t* done,
                                    int32_t count);

// X(name, kind): kind Part or BlockPart. Modes 2, 11, 14 and 15 transform the
// phase; mode 7's parts multiply the values in out by its sine, mode 22's
// bend them by its power curve.
#define N_OSC_MODE_PARTS(X)                                                                        \
  X(OscMode02Transform, Part)                                                                      \
  X(OscMode02TransformBlock, BlockPart)                                                            \
  X(OscMode07Modulate, Part)                                                                       \
  X(OscMode07ModulateBlock, BlockPart)                                                             \
  X(OscMode11Transform, Part)                                                                      \
  X(OscMode11TransformBlock, BlockPart)                                                            \
  X(OscMode14TransformBlock, BlockPart)                                                            \
  X(OscMode15Transform, Part)                                                                      \
  X(OscMode15TransformBlock, BlockPart)                                                            \
  X(OscMode22Transform, Part)                                                                      \
  X(OscMode22TransformBlock, BlockPart)

#define N_DECLARE_OSC_MODE_PART(name, kind) std::remove_pointer_t<OscMode##kind##Fn> name;

#include <type_traits>

namespace simd_sse2 {
N_OSC_MODE_PARTS(N_DECLARE_OSC_MODE_PART)
} // namespace simd_sse2
namespace simd_avx2 {
N_OSC_MODE_PARTS(N_DECLARE_OSC_MODE_PART)
} // namespace simd_avx2
namespace simd_avx512 {
N_OSC_MODE_PARTS(N_DECLARE_OSC_MODE_PART)
} // namespace simd_avx512

#undef N_DECLARE_OSC_MODE_PART
