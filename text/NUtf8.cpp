#include "text/NUtf8.h"

#include <cstring>
#include <new>

#include "core/NBuffer.h"

namespace {

constexpr char16_t kBrokenSequence = 0x0001; // stands for a sequence cut short
constexpr uint32_t kByteOrderMark = 0xFEFF;
// Code points that carry one raw byte each (their low 8 bits).
constexpr uint32_t kFirstRawByte = 0x10FE01;
constexpr uint32_t kLastRawByte = 0x10FEFF;

bool IsHighSurrogate(uint32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(uint32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

uint32_t Widen(char unit) {
  return static_cast<unsigned char>(unit);
}
uint32_t Widen(char16_t unit) {
  return unit;
}

// Writes one code point at out; returns the number of bytes.
int32_t PutCodePoint(uint32_t cp, uint8_t* out) {
  if (cp < 0x80) {
    out[0] = static_cast<uint8_t>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<uint8_t>(0xC0 | (cp >> 6));
    out[1] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<uint8_t>(0xE0 | (cp >> 12));
    out[1] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
    return 3;
  }
  if (cp >= kFirstRawByte && cp <= kLastRawByte) {
    out[0] = static_cast<uint8_t>(cp & 0xFF);
    return 1;
  }
  out[0] = static_cast<uint8_t>(0xF0 | (cp >> 18));
  out[1] = static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
  return 4;
}

template <class Unit>
int64_t EncodeUnits(const Unit* units, int32_t n, uint8_t* out) {
  uint8_t* next = out;
  uint32_t pending = 0; // a high surrogate waiting for its low half
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t unit = Widen(units[i]);
    if (pending != 0) {
      const uint32_t high = pending;
      pending = 0;
      if (IsLowSurrogate(unit)) {
        next += PutCodePoint(0x10000 + (high - 0xD800) * 0x400 + (unit - 0xDC00), next);
        continue;
      }
      // The unpaired high surrogate is dropped; this unit is read normally.
    }
    if (IsHighSurrogate(unit)) {
      pending = unit;
    } else if (!IsLowSurrogate(unit)) {
      next += PutCodePoint(unit, next);
    }
  }
  return next - out;
}

// Appends a decoded code point at units[n]; returns the new count.
int32_t AppendCodePoint(uint32_t value, char16_t* units, int32_t n) {
  if (value >= 0x10000) {
    units[n++] = static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
    units[n++] = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
  } else if (value != kByteOrderMark) {
    units[n++] = static_cast<char16_t>(value);
  }
  return n;
}

// Every byte yields at most one unit (a 4-byte sequence gives a pair, a broken
// sequence one unit for its lead byte), so the bytes in front of the first
// zero byte, where decoding ends, bound the units.
int32_t DecodeBytes(const uint8_t* bytes, int64_t size, char16_t* units) {
  int32_t n = 0;
  int32_t expected = 0; // continuation bytes still to come
  uint32_t value = 0;
  int64_t i = 0;
  while (i < size) {
    const uint8_t b = bytes[i];
    if (expected > 0) {
      if ((b & 0xC0) == 0x80) {
        value = (value << 6) | (b & 0x3F);
        ++i;
        if (--expected == 0) n = AppendCodePoint(value, units, n);
      } else {
        // b is not consumed: it starts what follows the broken sequence.
        units[n++] = kBrokenSequence;
        expected = 0;
      }
      continue;
    }
    if (b == 0) break;
    ++i;
    if (b < 0x80) {
      units[n++] = b;
    } else if ((b & 0xE0) == 0xC0) {
      expected = 1;
      value = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      expected = 2;
      value = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      expected = 3;
      value = b & 0x07;
    }
    // Stray continuation bytes and 0xF8 to 0xFF are ignored.
  }
  return n;
}

} // namespace

int64_t Utf8EncodedBound(int32_t units) {
  return 3 * static_cast<int64_t>(units);
}

int64_t EncodeUtf8(const NString& text, uint8_t* out) {
  return text.VisitUnits([&](const auto* units) { return EncodeUnits(units, text.Length(), out); });
}

NString DecodeUtf8(const uint8_t* bytes, int64_t size) {
  NString text;
  if (size <= 0) return text;
  // The units never outnumber the bytes in front of the first zero byte.
  int64_t room = size;
  if (const void* zero = std::memchr(bytes, 0, static_cast<size_t>(size)))
    room = static_cast<const uint8_t*>(zero) - bytes;
  if (room > INT32_MAX) throw std::bad_alloc(); // no text holds that many units
  text.Reserve(static_cast<int32_t>(room));
  text.SetLength(DecodeBytes(bytes, size, text.WritableUnits()));
  return text;
}

NBuffer NString::ToUtf8(bool terminate) const {
  NBuffer bytes;
  bytes.Resize(Utf8EncodedBound(Length()) + 1);
  int64_t written = EncodeUtf8(*this, bytes.GetData());
  if (terminate) bytes.GetData()[written++] = 0;
  bytes.Resize(written);
  return bytes;
}

NString NString::FromUtf8(const NBuffer& bytes) {
  return DecodeUtf8(bytes.GetData(), bytes.GetSize());
}
