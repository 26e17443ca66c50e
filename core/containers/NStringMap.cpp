/*
 * Supplies a hash table's two key operations, hashing the units in whichever width the text stores
 * them and comparing without case.
 */
#include "core/containers/NStringMap.h"

#include <type_traits>

#include "text/strings/NTextCompare.h"

namespace {

// Jenkins' one-at-a-time hash, 32-bit, with 'A'..'Z' folded to lower case.
template <class Unit>
uint32_t HashUnits(const Unit* units, int32_t n) {
  uint32_t h = 0;
  for (int32_t i = 0; i < n; ++i) {
    // Zero-extends, so unit 0xE9 adds 233 in either width; a sign-extended byte would hash apart
    // from the same UTF-16 text.
    uint32_t c = static_cast<std::make_unsigned_t<Unit>>(units[i]);
    if (c >= 'A' && c <= 'Z') c += 32;
    h += c;
    h += h << 10;
    h ^= h >> 6;
  }
  if (n == 0) return 0;
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

} // namespace

uint32_t NTextKey::Hash(const NString& key) {
  return key.VisitUnits([&key](const auto* units) { return HashUnits(units, key.Length()); });
}

int32_t NTextKey::Compare(const NString& a, const NString& b) {
  return a.CompareSubNoCase(0, b, 0, kNWholeText);
}
