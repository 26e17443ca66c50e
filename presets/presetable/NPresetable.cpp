/*
 * Implements the defaults for reading a preset's name and for asking the user to name a new one.
 */
#include "presets/presetable/NPresetable.h"

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "presets/presetable/NPresetDialogs.h"

namespace {

const NXmlKey kName("name");
const NXmlKey kInfo("info");

} // namespace

bool NPresetable::GetPresetName(NXmlElement& element, NString& name) {
  if (!element.HasAttribute(kName)) return false;
  NString text = element.GetAttribute().ToString();
  name = text.IsEmpty() ? NString("Unnamed preset") : text;
  return true;
}

bool NPresetable::EditNewPresetInfo(NXmlElement& element, int32_t index, void* window, bool flag,
                                    NString& name) {
  if (flag) return true;
  NString entered = name;
  // The index counts from 0, so index 0 proposes "Preset 1"; it is widened first so that adding 1
  // cannot overflow.
  if (entered.IsEmpty())
    entered = NString("Preset ").Append(NString::FromInt(int64_t{index} + 1, 10, 0, u' '));
  NString information = element.GetAttributeText(kInfo, NString());
  // Asks again until the name is not empty, keeping the information typed so far. The attributes
  // are written after the loop, so cancelling leaves the element untouched.
  do {
    if (!NPresetDialogs::Get().EditWithInformation(window,
                                                   NString("Enter the name of the new preset"),
                                                   entered, NString("Information"), information))
      return false;
  } while (entered.IsEmpty());
  element.SetAttribute(kName, NVariant(entered));
  element.SetAttribute(kInfo, NVariant(information));
  return true;
}

bool NPresetable::LoadPresetInfo(NXmlElement&) {
  return false;
}
