#pragma once
// Scrambling of compressed streams: an obfuscation with fixed constants that
// protects nothing. The streams scramble through the plain loop below; the
// kernel table's ScrambleBytes slot gives the same bytes and key for the
// blocks that run through the kernels.

#include <cstdint>

// The key every scrambled stream starts from, writer and reader alike.
inline constexpr uint8_t kObfuscationStartKey = 0xA7;

// Fixed obfuscation constants; changing them makes every scrambled stream
// written before unreadable. An odd step with an even XOR byte lets the key
// run through all 256 values before it repeats.
inline constexpr uint8_t kObfuscationKeyStep = 0x9D;
inline constexpr uint8_t kObfuscationKeyXor = 0x5C;

// Scrambles (or unscrambles: the same operation) length bytes in place,
// carrying the running key from call to call.
void ScrambleBytes(uint8_t* buffer, int32_t length, uint8_t* key);
