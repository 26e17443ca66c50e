/*
 * XORs a buffer in place with a key byte that changes after each byte.
 */
#include "io/streams/NScrambler.h"

namespace {

// The sum wraps at 8 bits: 0xA7 + 0x9D gives 0x44, and the XOR makes it 0x18.
uint8_t NextObfuscationKey(uint8_t k) {
  return static_cast<uint8_t>(static_cast<uint8_t>(k + kObfuscationKeyStep) ^ kObfuscationKeyXor);
}

} // namespace

void ScrambleBytes(uint8_t* buffer, int32_t length, uint8_t* key) {
  uint8_t k = *key;
  for (int32_t i = 0; i < length; ++i) {
    buffer[i] ^= k;
    k = NextObfuscationKey(k);
  }
  *key = k;
}
