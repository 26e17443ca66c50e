/*
 * Converts between single-byte data and NString, one unit per byte, and reads and writes such text
 * through readers and writers. Decoding maps each byte to the unit of the same value and stops at
 * the first zero byte.
 */
#include "text/NAsciiCodec.h"

#include <cstring>
#include <new>

namespace {

// Going through unsigned char keeps bytes from 0x80 up positive: 0xE9 stays 0xE9 instead of being
// sign-extended.
uint32_t Widen(char unit) {
  return static_cast<unsigned char>(unit);
}
uint32_t Widen(char16_t unit) {
  return unit;
}

} // namespace

NString NAsciiCodec::Decode(const NBuffer& bytes) const {
  NString text;
  const uint8_t* data = bytes.GetData();
  int64_t size = bytes.GetSize();
  if (size <= 0) return text;
  if (const void* zero = std::memchr(data, 0, static_cast<size_t>(size)))
    size = static_cast<const uint8_t*>(zero) - data;
  if (size > INT32_MAX) throw std::bad_alloc(); // no text holds that many units
  const auto n = static_cast<int32_t>(size);
  text.Reserve(n);
  char16_t* units = text.WritableUnits();
  for (int32_t i = 0; i < n; ++i)
    units[i] = data[i];
  text.SetLength(n);
  return text;
}

NBuffer NAsciiCodec::Encode(const NString& text, bool terminate) const {
  NBuffer bytes = text.ToAnsi(terminate);
  if (bytes.IsBorrowed())
    return NBuffer(bytes); // a literal's own bytes: the codec hands out a copy
  return bytes;
}

bool NAsciiCodec::ReadLine(NTextReader& reader, NString& line) const {
  return ReadLineUnits(line, [&reader] { return static_cast<char16_t>(reader.TakeByte()); });
}

void NAsciiCodec::Write(NTextWriter& writer, const NString& text) const {
  const int32_t length = text.Length();
  // Units may be stored narrow or wide, hence the generic visitor. Wide ones lose their high byte:
  // 0x0141 is written as 0x41.
  text.VisitUnits([&](const auto* units) {
    for (int32_t i = 0; i < length; ++i)
      writer.PutByte(static_cast<uint8_t>(Widen(units[i]) & 0xFF));
  });
}
