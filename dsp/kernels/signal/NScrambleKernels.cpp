// The rolling-key byte scrambler of scrambled streams (io/streams/NScrambler.h holds
// its constants and the streams' plain loop). It is obfuscation only: its
// constants are fixed and the same in every build, so it hides bytes from a
// casual look and protects nothing. Compiled once per instruction set; the
// AVX-512 build has no variant of its own (the SSE2 one serves there).

#include "dsp/kernels/table/NKernelVariants.h"
#include "io/streams/NScrambler.h"

#ifndef N_KERNEL_NAMESPACE
#error "kernel sources are built only inside the per-instruction-set object libraries"
#endif

#if !defined(__AVX512F__)

namespace N_KERNEL_NAMESPACE {

namespace {

inline uint8_t NextObfuscationKey(uint8_t k) {
  return static_cast<uint8_t>(static_cast<uint8_t>(k + kObfuscationKeyStep) ^ kObfuscationKeyXor);
}

} // namespace

#if defined(__AVX2__)

void ScrambleBytes(uint8_t* buffer, int32_t length, uint8_t* key) {
  uint8_t k = *key;
  for (int32_t i = 0; i < length; ++i) {
    buffer[i] ^= k;
    k = NextObfuscationKey(k);
  }
  *key = k;
}

#else

// Two bytes per step.
void ScrambleBytes(uint8_t* buffer, int32_t length, uint8_t* key) {
  uint8_t k = *key;
  int32_t i = 0;
  for (; i + 2 <= length; i += 2) {
    const uint8_t k1 = NextObfuscationKey(k);
    buffer[i] ^= k;
    buffer[i + 1] ^= k1;
    k = NextObfuscationKey(k1);
  }
  if (i < length) {
    buffer[i] ^= k;
    k = NextObfuscationKey(k);
  }
  *key = k;
}

#endif

} // namespace N_KERNEL_NAMESPACE

#endif
