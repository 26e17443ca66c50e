/*
 * Supplies the base answers for preset objects. GetAttribute is called without a key, so it
 * depends on the HasAttribute call just before it.
 */
#include "presets/NPresetable.h"

#include "io/NXmlElement.h"

bool NPresetable::GetPresetName(NXmlElement& element, NString& name) {
  static const NXmlKey kName("name");
  if (element.HasAttribute(kName)) {
    name = element.GetAttribute().ToString();
    return true;
  }
  name = NString("Unnamed preset");
  return false;
}

bool NPresetable::EditNewPresetInfo(NXmlElement&, int32_t, void*, bool, NString&) {
  return false;
}

bool NPresetable::LoadPresetInfo(NXmlElement&) {
  return false;
}
