#pragma once
// The start key of scrambled compressed streams. The bytes themselves pass
// through the kernel table's ScrambleBytes slot (dsp/kernels/NSimdKernelTable.h),
// an obfuscation with fixed constants that protects nothing.

#include <cstdint>

// The key every scrambled stream starts from, writer and reader alike.
inline constexpr uint8_t kObfuscationStartKey = 0xA7;
