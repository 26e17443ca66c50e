#include "io/NScrambler.h"

namespace {

// Fixed obfuscation constants; changing them makes every scrambled stream
// written before unreadable. An odd step with an even XOR byte lets the key
// run through all 256 values before it repeats.
constexpr uint8_t kObfuscationKeyStep = 0x9D;
constexpr uint8_t kObfuscationKeyXor = 0x5C;

} // namespace

void ScrambleBytes(uint8_t* buffer, int32_t length, uint8_t* key) {
  uint8_t k = *key;
  for (int32_t i = 0; i < length; ++i) {
    buffer[i] ^= k;
    k = static_cast<uint8_t>(k + kObfuscationKeyStep) ^ kObfuscationKeyXor;
  }
  *key = k;
}
