// The numbered item lists of NStoreContext: "Item0" .. "Item31" and the like.

#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "text/strings/NString.h"

namespace {

// StoreDoubleArray takes no count, so its callers must supply room for this many values.
constexpr int32_t kDoubleItems = 32;

NString ItemName(const NString& prefix, int64_t number) {
  NString name(prefix);
  name.Append(NString::FromInt(number, 10, 0, u' '));
  return name;
}

// The stored text of the item called name into text; false without one.
bool ReadItemText(NXmlElement& element, const NString& name, NString& text) {
  static const NXmlKey kValue("value");
  // A sub-element wins over an attribute of the same name, which is then not looked at.
  if (NXmlElement* sub = element.FindSubItem(name)) {
    sub->GetRequiredAttribute(kValue).ToText(text);
    return true;
  }
  const NXmlKey key(name);
  if (!element.HasAttribute(key)) return false;
  element.GetAttribute().ToText(text);
  return true;
}

} // namespace

void NStoreContext::StoreDoubleArray(double* values, const NString& prefix, int32_t first) const {
  for (int32_t i = 0; i < kDoubleItems; ++i) {
    // Widened before the addition, so a first of 2147483647 with i = 1 names item 2147483648
    // instead of overflowing.
    const NString name = ItemName(prefix, int64_t{first} + i);
    if (IsWriting()) {
      element->SetAttribute(NXmlKey(name), NVariant(values[i]));
      continue;
    }
    NString text;
    // The result can be ignored because text stays empty for an absent item, and an empty text
    // converts to 0.
    ReadItemText(*element, name, text);
    values[i] = NVariant(text).ToDouble();
  }
}

void NStoreContext::StoreIntArray(int32_t* values, int32_t count, const NString& prefix,
                                  int32_t first, int32_t defaultValue) const {
  for (int32_t i = 0; i < count; ++i) {
    const NString name = ItemName(prefix, int64_t{first} + i);
    if (IsWriting()) {
      if (values[i] != defaultValue) element->SetAttribute(NXmlKey(name), NVariant(values[i]));
      continue;
    }
    NString text;
    // Here the result matters: only an absent item takes defaultValue, while a stored text without
    // a number converts to 0.
    values[i] = ReadItemText(*element, name, text) ? NVariant(text).ToInt() : defaultValue;
  }
}
