#pragma once
// Byte-order helpers and the content error of the audio readers.

#include <cstdint>

class NStream;

namespace NSampleBytes {

inline uint32_t Little32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint16_t Little16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t Big32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
inline uint16_t Big16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
inline bool IsTag(const uint8_t* p, const char* tag) {
  return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}
// Lengths rounded up to even, in 64 bits so that no int32 length overflows.
inline int64_t PaddedLength(int64_t length) {
  return length + (length & 1);
}

// Sample rates a file may declare: 1 Hz to 8 MHz; NaN and infinities fail.
inline bool IsUsableRate(double rate) {
  return rate >= 1.0 && rate <= 8000000.0;
}

// "Invalid file contents. " followed by detail, code 256.
[[noreturn]] void RaiseInvalid(const char* detail);
// Bytes left between the stream's position and its end.
int64_t BytesLeft(NStream& stream);

} // namespace NSampleBytes
