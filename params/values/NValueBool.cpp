/*
 * Treats the variable as zero or non-zero, and leaves number reading to the ranged base when a
 * format is set.
 */
#include "params/values/NValueBool.h"

namespace {

// The first character decides: "0.5" gives 0, "off" gives 1.
int8_t SwitchOfText(const NString& text) {
  return text.IsEmpty() || text.UnitAt(0) == u'0' ? 0 : 1;
}

} // namespace

void NValueBool::SetText(const NString& text) {
  mVariable.Set(SwitchOfText(text));
  Validate();
}

bool NValueBool::IsDefault() const {
  return (mVariable.Get() == 0) == (mDefault == 0);
}

bool NValueBool::ReadNumber(const NString& text, int8_t& value) const {
  if (!mFormat.IsEmpty()) return NValueRanged::ReadNumber(text, value);
  value = SwitchOfText(text);
  return true;
}
