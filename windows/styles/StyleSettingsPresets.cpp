/*
 * Keeps a preset manager bound to one target for its whole life and changes only the store under
 * it when a style is picked.
 */
#include "windows/styles/StyleSettingsPresets.h"

StyleSettingsPresets::StyleSettingsPresets() : StyleSettingsPresets(nullptr) {}

StyleSettingsPresets::StyleSettingsPresets(NPresetable* target)
    : mTarget(target != nullptr ? target : &mOwnTarget) {
  SetTarget(mTarget, NString("StyleSettings"), nullptr, NString());
}

StyleSettingsPresets::~StyleSettingsPresets() = default;

NString StyleSettingsPresets::StoreNameFor(const NString& styleName) {
  NString name("StyleSettings_");
  for (int32_t i = 0; i < styleName.Length(); ++i) {
    const char16_t unit = styleName.UnitAt(i);
    const bool letterOrDigit = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
                               (unit >= u'0' && unit <= u'9');
    // "Dark Glass 2" becomes StyleSettings_DarkGlass2, so names that differ only in dropped units
    // share a store; a name with none left yields the bare prefix.
    if (letterOrDigit) name.AppendUnits(&unit, 1);
  }
  return name;
}

void StyleSettingsPresets::SetStyle(const NString& name) {
  SetTarget(mTarget, StoreNameFor(name), nullptr, NString());
}
