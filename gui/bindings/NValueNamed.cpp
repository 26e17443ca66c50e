/*
 * Supplies the item texts of the named value types and the table that creates them. Each table
 * entry is its own instance of Create, which constructs the value with its fallback default before
 * reading the element over it.
 */
#include "gui/bindings/NValueNamed.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "params/values/NValue.h"

NString NamedItemText(const NValueKeywordTable& table, int32_t index) {
  // With 5 names, index -1 gives item 0 and 9 gives item 4. The table needs at least one name, or
  // the clamp's bounds would cross.
  const char* name = table.names[std::clamp(index, 0, table.count - 1)];
  if (name == nullptr) return NString();
  return NString::FromLiteral(name, static_cast<int32_t>(std::strlen(name)));
}

namespace {

template <class Value>
std::unique_ptr<NValue> Create(NXmlElement& element) {
  auto value = std::make_unique<Value>();
  value->ReadSettings(element);
  return value;
}

} // namespace

const NValueTypeCreator kNamedValueCreators[kNamedValueTypeCount] = {
    {"stdicon", &Create<NValueStdIcon>},
    {"stdbitmap", &Create<NValueStdBitmap>},
    {"stdcursor", &Create<NValueStdCursor>},
    {"stdfont", &Create<NValueStdFont>},
    {"stdcolor", &Create<NValueStdColor>},
    {"horizontalobjectlayout", &Create<NValueHorizontalObjectLayout>},
    {"verticalobjectlayout", &Create<NValueVerticalObjectLayout>},
    {"language", &Create<NValueLanguage>},
    {"country", &Create<NValueCountry>},
    {"threadpriority", &Create<NValueThreadPriority>},
    {"controltype", &Create<NValueControlType>},
    {"captiontype", &Create<NValueCaptionType>},
    {"modalvalue", &Create<NValueModalValue>},
    {"checkboxstate", &Create<NValueCheckBoxState>},
};
