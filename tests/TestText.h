#pragma once
// Test helpers: readable NString values in GoogleTest messages.

#include <ostream>
#include <string>

#include "text/strings/NString.h"

// The text as UTF-8-ish: ASCII as is, other units as \uXXXX.
template <int Room>
std::string Printable(const NStringBase<Room>& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) {
    const char16_t u = s.UnitAt(i);
    if (u >= 32 && u < 127) {
      out += static_cast<char>(u);
    } else {
      static const char* hex = "0123456789ABCDEF";
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(u >> shift) & 15];
    }
  }
  return out;
}

template <int Room>
void PrintTo(const NStringBase<Room>& s, std::ostream* os) {
  *os << '"' << Printable(s) << '"';
}
inline void PrintTo(const NString& s, std::ostream* os) {
  *os << '"' << Printable(s) << '"';
}
inline void PrintTo(const NShortString& s, std::ostream* os) {
  *os << '"' << Printable(s) << '"';
}
inline void PrintTo(const NTinyString& s, std::ostream* os) {
  *os << '"' << Printable(s) << '"';
}

// A private (heap or inline) text of n units 'a', 'b', ... repeating.
inline NString Units(int32_t n, char16_t first = u'a') {
  std::u16string units;
  for (int32_t i = 0; i < n; ++i)
    units += static_cast<char16_t>(first + i % 26);
  return NString::FromUnits(units.data(), n);
}
