#pragma once
// Attribute names of XML elements with a 32-bit hash of their case-folded
// form, so that a look-up compares one number per attribute before it ever
// compares text. Keys spelled as literals in the code carry their hash as a
// compile-time constant.

#include <cstddef>
#include <cstdint>

#include "text/strings/NString.h"

// Jenkins' one-at-a-time hash over 16-bit units with only 'A'..'Z' folded to
// lower case; 0 for no units. 8-bit units (bytes of a literal) enter as signed
// values widened to 16 bits, so byte 0xC4 mixes in as 0xFFC4 where the UTF-16
// unit U+00C4 mixes in as 0x00C4.
template <class Unit>
constexpr uint32_t NXmlKeyHash(const Unit* units, int32_t count) {
  uint32_t h = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint16_t unit;
    if constexpr (sizeof(Unit) == 1)
      unit = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(units[i])));
    else
      unit = static_cast<uint16_t>(units[i]);
    if (unit >= 0x41 && unit <= 0x5A) unit = static_cast<uint16_t>(unit + 0x20);
    h += unit;
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

// Whole names compared without ASCII case and accents (CompareNoCase), reading
// nothing beyond either length: negative, 0 or positive.
int32_t CompareNamesNoCase(const NShortString& a, const NShortString& b);
int32_t CompareNamesNoCase(const NString& a, const NString& b);
// True when name begins with prefix under the same comparison.
bool StartsWithNameNoCase(const NString& name, const NString& prefix);

// {hash, name}; passed and stored by value. Invariant: the hash is the hash of
// the name.
class NXmlKey {
public:
  // The empty name, hash 0.
  NXmlKey() = default;
  // A name spelled in the code: the literal is borrowed and its hash is
  // computed while compiling, e.g. element.HasAttribute("min").
  template <size_t N>
  consteval NXmlKey(const char (&literal)[N])
      : mHash(NXmlKeyHash(literal, LiteralLength(literal, N))), mName(literal) {}
  // A name known at run time; the key holds a copy by the copy rule.
  NXmlKey(const NString& name) { SetName(name); }
  // A key over a zero-terminated 8-bit text, which it borrows: the text must
  // outlive the key and every attribute named by a copy of it.
  static NXmlKey FromText(const char* name);

  // Replaces the name by a copy (copy rule) and recomputes the hash.
  void SetName(const NShortString& name);

  uint32_t GetHash() const { return mHash; }
  const NShortString& GetName() const { return mName; }

  // 0 when the keys are equal: one 32-bit comparison when the hashes differ
  // (their difference is returned), else the names compared without case.
  static int32_t Compare(const NXmlKey& a, const NXmlKey& b) {
    if (a.mHash != b.mHash) return static_cast<int32_t>(a.mHash - b.mHash);
    return CompareNamesNoCase(a.mName, b.mName);
  }

private:
  static constexpr int32_t LiteralLength(const char* text, size_t room) {
    size_t n = 0;
    while (n + 1 < room && text[n] != 0)
      ++n;
    return static_cast<int32_t>(n);
  }

  uint32_t mHash = 0;
  NShortString mName;
};

static_assert(sizeof(NXmlKey) == 64);
