#pragma once
// Scrambling of compressed streams: an obfuscation with fixed constants that
// protects nothing. The bytes pass through the kernel table's ScrambleBytes
// slot; the streams reach it through the function below, which the kernel
// table defines, so the stream code needs nothing of the later DSP folders.

#include <cstdint>

// The key every scrambled stream starts from, writer and reader alike.
inline constexpr uint8_t kObfuscationStartKey = 0xA7;

// Scrambles (or unscrambles: the same operation) length bytes in place,
// carrying the running key from call to call.
void ScrambleBytes(uint8_t* buffer, int32_t length, uint8_t* key);
