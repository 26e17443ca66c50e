/*
 * Compares names without regard to case and builds keys whose hash is taken from the same units as
 * their name.
 */
#include "io/xml/NXmlKey.h"

#include <algorithm>
#include <cstring>

#include "text/strings/NTextCompare.h"

namespace {

template <int RoomA, int RoomB>
int32_t CompareWhole(const NStringBase<RoomA>& a, const NStringBase<RoomB>& b) {
  const int32_t common = std::min(a.Length(), b.Length());
  const int32_t order = a.VisitUnits([&](const auto* x) {
    return b.VisitUnits([&](const auto* y) { return CompareNoCase(x, y, common); });
  });
  // On equal common units the shorter name sorts first: "min" against "minimum" gives 3 - 7 = -4.
  return order != 0 ? order : a.Length() - b.Length();
}

} // namespace

int32_t CompareNamesNoCase(const NShortString& a, const NShortString& b) {
  return CompareWhole(a, b);
}

int32_t CompareNamesNoCase(const NString& a, const NString& b) {
  return CompareWhole(a, b);
}

bool StartsWithNameNoCase(const NString& name, const NString& prefix) {
  const int32_t n = prefix.Length();
  // Must precede the comparison, which reads n units from both names.
  if (name.Length() < n) return false;
  return name.VisitUnits([&](const auto* x) {
    return prefix.VisitUnits([&](const auto* y) { return CompareNoCase(x, y, n) == 0; });
  });
}

NXmlKey NXmlKey::FromText(const char* name) {
  NXmlKey key;
  // Needs a non-null, zero-terminated name.
  const auto length = static_cast<int32_t>(std::strlen(name));
  key.mName = NShortString::FromLiteral(name, length);
  key.mHash = NXmlKeyHash(name, length);
  return key;
}

void NXmlKey::SetName(const NShortString& name) {
  mName = name;
  // Hashes the stored mName, so the assignment has to come first.
  mHash =
      mName.VisitUnits([this](const auto* units) { return NXmlKeyHash(units, mName.Length()); });
}
