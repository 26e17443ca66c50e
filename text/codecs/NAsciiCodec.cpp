#include "text/codecs/NAsciiCodec.h"

namespace {

uint32_t Widen(char unit) {
  return static_cast<unsigned char>(unit);
}
uint32_t Widen(char16_t unit) {
  return unit;
}

} // namespace

NString NAsciiCodec::Decode(const NBuffer& bytes) const {
  return DecodeSingleBytes(bytes, [](uint8_t byte) { return static_cast<char16_t>(byte); });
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
  text.VisitUnits([&](const auto* units) {
    for (int32_t i = 0; i < length; ++i)
      writer.PutByte(static_cast<uint8_t>(Widen(units[i]) & 0xFF));
  });
}
