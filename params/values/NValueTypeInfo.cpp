/*
 * Holds the shared description of each kind of typed value and tests characters against it.
 */
#include "params/values/NValueTypeInfo.h"

const NValueTypeInfo& NValueTypeInfo::Integer() {
  static const NValueTypeInfo info(2, "-");
  return info;
}

const NValueTypeInfo& NValueTypeInfo::Decimal() {
  static const NValueTypeInfo info(6, ",-.");
  return info;
}

const NValueTypeInfo& NValueTypeInfo::AnyText() {
  static const NValueTypeInfo info(23, nullptr);
  return info;
}

// Judges one unit by itself, not the number's form: Decimal takes every unit of "1-2,".
bool NValueTypeInfo::AcceptsChar(char16_t unit) const {
  if (mAccepted == nullptr) return true;
  if (unit >= u'0' && unit <= u'9') return true;
  for (const char* accepted = mAccepted; *accepted != 0; ++accepted)
    if (unit == static_cast<char16_t>(*accepted)) return true;
  return false;
}
