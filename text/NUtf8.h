#pragma once
// The UTF-8 codec core: whole UTF-16 texts to UTF-8 bytes and back, and the
// byte-by-byte decoder behind them. The string conversions and the UTF-8 text
// codec both call these.

#include <cstdint>

#include "text/NString.h"

// Room EncodeUtf8 may need for n units: 3 bytes per unit covers every case
// (a surrogate pair of two units takes 4).
int64_t Utf8EncodedBound(int32_t units);

// Writes the UTF-8 bytes of text to out, which holds Utf8EncodedBound(length)
// bytes; returns the number written. A literal's bytes count as the units 0 to
// 255. Surrogate pairs become one 4-byte sequence; unpaired surrogates are
// dropped. The code points U+10FE01 to U+10FEFF stand for the raw bytes 0x01 to
// 0xFF and are written as that single byte.
int64_t EncodeUtf8(const NString& text, uint8_t* out);

// The text of size UTF-8 bytes, up to the first zero byte. U+FEFF is dropped
// wherever it occurs; stray continuation bytes and the bytes 0xF8 to 0xFF are
// ignored; a sequence broken by a byte that does not continue it gives U+0001
// and that byte is read again as the start of what follows; an unfinished
// sequence at the end gives nothing. Code points above U+FFFF become pairs.
NString DecodeUtf8(const uint8_t* bytes, int64_t size);

// UTF-8 decoding one byte at a time by the rules of DecodeUtf8, which stops at
// a zero byte outside a sequence; a caller that feeds that byte gets unit 0.
class NUtf8Decoder {
public:
  static constexpr char16_t kBrokenSequence = 0x0001; // stands for a sequence cut short

  // What one byte gave: 0 to 2 units written at out, and whether the byte was
  // used up. A byte that breaks a sequence gives U+0001 and is not used up:
  // the caller feeds it again as the start of what follows.
  struct Step {
    int32_t units;
    bool consumed;
  };

  bool InSequence() const { return mExpected > 0; }
  Step Feed(uint8_t b, char16_t* out);

private:
  void Start(int32_t expected, uint32_t value) {
    mExpected = expected;
    mValue = value;
  }
  // The units of a finished value at out; U+FEFF gives none.
  static int32_t PutValue(uint32_t value, char16_t* out);

  int32_t mExpected = 0; // continuation bytes still to come
  uint32_t mValue = 0;   // the bits gathered so far
};

inline NUtf8Decoder::Step NUtf8Decoder::Feed(uint8_t b, char16_t* out) {
  if (mExpected > 0) {
    if ((b & 0xC0) != 0x80) {
      mExpected = 0;
      out[0] = kBrokenSequence;
      return {1, false};
    }
    mValue = (mValue << 6) | (b & 0x3F);
    return {--mExpected == 0 ? PutValue(mValue, out) : 0, true};
  }
  if (b < 0x80) {
    out[0] = b;
    return {1, true};
  }
  if ((b & 0xE0) == 0xC0) {
    Start(1, b & 0x1F);
  } else if ((b & 0xF0) == 0xE0) {
    Start(2, b & 0x0F);
  } else if ((b & 0xF8) == 0xF0) {
    Start(3, b & 0x07);
  }
  // Stray continuation bytes and 0xF8 to 0xFF are ignored.
  return {0, true};
}

inline int32_t NUtf8Decoder::PutValue(uint32_t value, char16_t* out) {
  if (value >= 0x10000) {
    out[0] = static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    return 2;
  }
  if (value == 0xFEFF) return 0; // the byte-order mark
  out[0] = static_cast<char16_t>(value);
  return 1;
}
