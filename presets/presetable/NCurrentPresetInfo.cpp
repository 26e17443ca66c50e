#include "presets/presetable/NCurrentPresetInfo.h"

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"

namespace {

// The part of the id after its last "~", or the whole id.
NString NameFromId(const NString& id) {
  for (int32_t i = id.Length(); i-- > 0;)
    if (id.UnitAt(i) == u'~') return id.Mid(i + 1, id.Length() - i - 1);
  return id;
}

} // namespace

void StoreCurrentPresetInfo(NCurrentPresetInfo& info, const NStoreContext& context) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    // The name is not stored: reading derives it from the id.
    if (!info.id.IsEmpty()) element.SetAttribute("CurrentPresetID", NVariant(info.id));
    return;
  }
  info.id = element.GetAttributeText("CurrentPresetID", NString());
  // Only older documents carry a name; they keep it.
  if (element.HasAttribute("CurrentPresetName"))
    element.GetAttribute().ToText(info.name);
  else
    info.name = NameFromId(info.id);
}
