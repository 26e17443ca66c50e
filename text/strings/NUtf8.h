#pragma once
// The UTF-8 codec core: whole UTF-16 texts to UTF-8 bytes and back, and the
// byte-by-byte decoder behind them. The string conversions and the UTF-8 text
// codec both call these.

#include <cstdint>

#include "text/strings/NString.h"

// Which sequences the codec takes. The stored text form of NBX documents
// also writes U+0000 as C0 80 and an unpaired surrogate as its 3-byte form,
// so that every text is stored unit for unit; everywhere else both are
// malformed.
enum class NUtf8Form : uint8_t { kStandard, kStoredText };

// Room EncodeUtf8 may need for n units: 3 bytes per unit covers every case
// (a surrogate pair of two units takes 4).
int64_t Utf8EncodedBound(int32_t units);

// Writes the UTF-8 bytes of text to out, which holds Utf8EncodedBound(length)
// bytes; returns the number written. A literal's bytes count as the units 0 to
// 255. Surrogate pairs become one 4-byte sequence; unpaired surrogates are
// dropped. The code points U+10FE01 to U+10FEFF stand for the raw bytes 0x01 to
// 0xFF and are written as that single byte. The stored text form keeps every
// unit instead: U+0000 as C0 80, an unpaired surrogate as its 3-byte form and
// every code point as its own sequence.
int64_t EncodeUtf8(const NString& text, uint8_t* out, NUtf8Form form = NUtf8Form::kStandard);

// The text of size UTF-8 bytes, up to the first zero byte, decoded by the
// rules of NUtf8Decoder; a sequence still unfinished at the end gives U+FFFD.
NString DecodeUtf8(const uint8_t* bytes, int64_t size, NUtf8Form form = NUtf8Form::kStandard);

// What a byte starts when no sequence is open.
struct NUtf8Lead {
  int32_t continuations; // bytes that must follow; -1 for a byte that starts nothing
  uint32_t bits;         // the value bits of the lead byte
  uint8_t low, high;     // the range of the first continuation byte
};

// Well-formed UTF-8 only: no overlong forms, encoded surrogates or values
// above U+10FFFF, so the first continuation byte's range depends on the lead.
constexpr NUtf8Lead Utf8LeadOf(uint8_t b, NUtf8Form form) {
  const bool stored = form == NUtf8Form::kStoredText;
  if (b < 0x80) return {0, b, 0, 0};
  if (b == 0xC0 && stored) return {1, 0, 0x80, 0x80}; // C0 80 is U+0000
  if (b >= 0xC2 && b <= 0xDF) return {1, b & 0x1Fu, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x0D, 0x80, stored ? uint8_t{0xBF} : uint8_t{0x9F}};
  if (b >= 0xE1 && b <= 0xEF) return {2, b & 0x0Fu, 0x80, 0xBF};
  if (b == 0xF0) return {3, 0, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {3, b & 0x07u, 0x80, 0xBF};
  if (b == 0xF4) return {3, 4, 0x80, 0x8F};
  return {-1, 0, 0, 0};
}

// UTF-8 decoding one byte at a time, the one decoder of the framework's UTF-8
// readers. Each malformed sequence gives U+FFFD, one for each maximal part
// that could have begun a well-formed sequence: a byte that starts nothing
// gives one by itself, and a sequence cut short by a byte that does not
// continue it gives one for the bytes so far, and that byte is then read
// again as the start of what follows. U+FEFF is dropped wherever it occurs.
// Code points above U+FFFF become pairs.
class NUtf8Decoder {
public:
  static constexpr char16_t kReplacement = 0xFFFD;

  explicit NUtf8Decoder(NUtf8Form form = NUtf8Form::kStandard) : mForm(form) {}

  // What one byte gave: 0 to 2 units written at out, and whether the byte was
  // used up. A byte that breaks a sequence gives U+FFFD and is not used up:
  // the caller feeds it again as the start of what follows.
  struct Step {
    int32_t units;
    bool consumed;
  };

  bool InSequence() const { return mExpected > 0; }
  Step Feed(uint8_t b, char16_t* out);
  // The input ended: a sequence still open gives U+FFFD at out. Returns the
  // units written, 0 or 1.
  int32_t Finish(char16_t* out);

private:
  // The units of a finished value at out; U+FEFF gives none.
  static int32_t PutValue(uint32_t value, char16_t* out);

  NUtf8Form mForm;
  int32_t mExpected = 0; // continuation bytes still to come
  uint32_t mValue = 0;   // the bits gathered so far
  uint8_t mLow = 0x80;   // the range of the next continuation byte
  uint8_t mHigh = 0xBF;
};

inline NUtf8Decoder::Step NUtf8Decoder::Feed(uint8_t b, char16_t* out) {
  if (mExpected > 0) {
    if (b < mLow || b > mHigh) {
      mExpected = 0;
      out[0] = kReplacement;
      return {1, false};
    }
    mValue = (mValue << 6) | (b & 0x3F);
    mLow = 0x80;
    mHigh = 0xBF;
    return {--mExpected == 0 ? PutValue(mValue, out) : 0, true};
  }
  if (b < 0x80) {
    out[0] = b;
    return {1, true};
  }
  const NUtf8Lead lead = Utf8LeadOf(b, mForm);
  if (lead.continuations < 0) {
    out[0] = kReplacement;
    return {1, true};
  }
  mExpected = lead.continuations;
  mValue = lead.bits;
  mLow = lead.low;
  mHigh = lead.high;
  return {0, true};
}

inline int32_t NUtf8Decoder::Finish(char16_t* out) {
  if (mExpected == 0) return 0;
  mExpected = 0;
  out[0] = kReplacement;
  return 1;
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
