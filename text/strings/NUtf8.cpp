#include "text/strings/NUtf8.h"

#include <cstring>
#include <new>

#include "core/containers/NBuffer.h"

namespace {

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

// Writes one code point at out; returns the number of bytes. raw: the code
// points that stand for raw bytes are written as those bytes.
int32_t PutCodePoint(uint32_t cp, uint8_t* out, bool raw) {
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
  if (raw && cp >= kFirstRawByte && cp <= kLastRawByte) {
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
int64_t EncodeUnits(const Unit* units, int32_t n, uint8_t* out, NUtf8Form form) {
  const bool stored = form == NUtf8Form::kStoredText;
  uint8_t* next = out;
  // An unpaired surrogate: dropped, or kept as its 3-byte form.
  const auto putUnpaired = [&](uint32_t unit) {
    if (stored) next += PutCodePoint(unit, next, false);
  };
  uint32_t pending = 0; // a high surrogate waiting for its low half
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t unit = Widen(units[i]);
    if (pending != 0) {
      const uint32_t high = pending;
      pending = 0;
      if (IsLowSurrogate(unit)) {
        next += PutCodePoint(0x10000 + (high - 0xD800) * 0x400 + (unit - 0xDC00), next, !stored);
        continue;
      }
      putUnpaired(high); // this unit is read normally
    }
    if (IsHighSurrogate(unit)) {
      pending = unit;
    } else if (IsLowSurrogate(unit)) {
      putUnpaired(unit);
    } else if (unit == 0 && stored) {
      *next++ = 0xC0;
      *next++ = 0x80;
    } else {
      next += PutCodePoint(unit, next, !stored);
    }
  }
  if (pending != 0) putUnpaired(pending);
  return next - out;
}

// Every malformed part and every byte of a sequence yields at most one unit
// (a 4-byte sequence gives a pair), so the bytes in front of the first zero
// byte, where decoding ends, bound the units.
int32_t DecodeBytes(const uint8_t* bytes, int64_t size, char16_t* units, NUtf8Form form) {
  NUtf8Decoder decoder(form);
  int32_t n = 0;
  int64_t i = 0;
  while (i < size) {
    if (bytes[i] == 0 && !decoder.InSequence()) return n;
    const NUtf8Decoder::Step step = decoder.Feed(bytes[i], units + n);
    n += step.units;
    if (step.consumed) ++i;
  }
  return n + decoder.Finish(units + n);
}

} // namespace

int64_t Utf8EncodedBound(int32_t units) {
  return 3 * static_cast<int64_t>(units);
}

int64_t EncodeUtf8(const NString& text, uint8_t* out, NUtf8Form form) {
  return text.VisitUnits(
      [&](const auto* units) { return EncodeUnits(units, text.Length(), out, form); });
}

NString DecodeUtf8(const uint8_t* bytes, int64_t size, NUtf8Form form) {
  NString text;
  if (size <= 0) return text;
  // The units never outnumber the bytes in front of the first zero byte.
  int64_t room = size;
  if (const void* zero = std::memchr(bytes, 0, static_cast<size_t>(size)))
    room = static_cast<const uint8_t*>(zero) - bytes;
  if (room > INT32_MAX) throw std::bad_alloc(); // no text holds that many units
  text.Reserve(static_cast<int32_t>(room));
  text.SetLength(DecodeBytes(bytes, size, text.WritableUnits(), form));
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
