#pragma once
// The byte scrambler of scrambled compressed streams: XOR with a one-byte key
// that rolls on after every byte. It is obfuscation only: its constants are
// fixed and the same in every build, so it hides bytes from a casual look and
// protects nothing.

#include <cstdint>

// The key every scrambled stream starts from, writer and reader alike.
inline constexpr uint8_t kObfuscationStartKey = 0xA7;

// Scrambles or unscrambles length bytes in place (the operation is its own
// inverse). key is read at the start and receives the rolled key, so a stream
// cut into several calls gives the same bytes as one call. A length of zero or
// less changes nothing.
void ScrambleBytes(uint8_t* buffer, int32_t length, uint8_t* key);
