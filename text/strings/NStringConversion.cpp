// The byte forms of texts for 8-bit and UTF-16 consumers, and the text form of
// a variant as a tiny string.

#include "text/strings/NString.h"

#include "core/containers/NBuffer.h"
#include "core/containers/NVariant.h"
#include "text/strings/NTextCompare.h"

namespace {

// A unit from 256 gives the low byte of its base letter: U+0101 gives 'a',
// U+20AC, which has none, 0xAC.
uint8_t AnsiByte(char16_t unit) {
  return static_cast<uint8_t>(unit < 256 ? unit : StripAccent(unit));
}

} // namespace

NBuffer NString::ToAnsi(bool terminate) const {
  const int64_t size = Length() + (terminate ? 1 : 0);
  NBuffer bytes;
  if (IsLiteral()) {
    // Every literal is followed by its zero byte.
    bytes.Attach(const_cast<char*>(LiteralBytes()), size);
    return bytes;
  }
  bytes.Resize(size);
  uint8_t* out = bytes.GetData();
  const char16_t* units = Units();
  for (int32_t i = 0; i < Length(); ++i)
    out[i] = AnsiByte(units[i]);
  if (terminate) out[Length()] = 0;
  return bytes;
}

NBuffer NString::ToWide(bool terminate) const {
  const int64_t units = Length() + (terminate ? 1 : 0);
  NBuffer bytes;
  if (!IsLiteral()) {
    // Inline and heap units are followed by their zero unit.
    bytes.Attach(const_cast<char16_t*>(Units()), 2 * units);
    return bytes;
  }
  bytes.Resize(2 * units);
  char16_t* out = reinterpret_cast<char16_t*>(bytes.GetData());
  const char* literal = LiteralBytes();
  for (int32_t i = 0; i < Length(); ++i)
    out[i] = static_cast<unsigned char>(literal[i]);
  if (terminate) out[Length()] = 0;
  return bytes;
}

void NTinyString::AssignVariantText(const NVariant& variant) {
  NString text;
  Assign(variant.ToText(text));
}
