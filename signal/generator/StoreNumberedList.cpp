/*
 * Moves arrays to and from numbered attributes of the context's element. Each list function builds
 * the name of entry i and then either sets that attribute or looks the entry up through FindEntry.
 * Entries skipped on a write come back as the default of the read, so both directions must be
 * given the same defaultValue.
 */
#include "signal/generator/StoreNumberedList.h"

#include <cmath>

#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "text/strings/NString.h"

namespace {

// Prefix "Item" and number 3 give "Item3".
NString EntryName(const NString& prefix, int32_t number) {
  NString name(prefix);
  name.Append(NString::FromInt(number, 10, 0, u' '));
  return name;
}

// The stored entry called name, or null when the element has none.
const NVariant* FindEntry(NXmlElement& element, const NString& name) {
  // The sub-element is tried first, so it wins over an attribute of the same name.
  if (NXmlElement* legacy = element.FindSubItem(name))
    return &legacy->GetRequiredAttribute(NXmlKey(NString::FromAnsi("value")));
  // Points at the attribute HasAttribute just found, so callers convert it before the next lookup.
  if (element.HasAttribute(NXmlKey(name))) return &element.GetAttribute();
  return nullptr;
}

// The entry's number through its text form; fallback without an entry.
double ReadEntry(NXmlElement& element, const NString& name, double fallback) {
  const NVariant* entry = FindEntry(element, name);
  if (entry == nullptr) return fallback;
  NString text;
  return NVariant(entry->ToText(text)).ToDouble();
}

} // namespace

void StoreDoubleList(const NStoreContext& context, double* values, int32_t count,
                     const NString& prefix, int32_t first, double defaultValue) {
  NXmlElement& element = *context.element;
  for (int32_t i = 0; i < count; ++i) {
    const NString name = EntryName(prefix, first + i);
    // On a read each entry is assigned, so old array contents never survive.
    if (!context.IsWriting())
      values[i] = ReadEntry(element, name, defaultValue);
    else if (std::abs(values[i] - defaultValue) >= 1e-10)
      element.SetAttribute(NXmlKey(name), NVariant(values[i]));
  }
}

void StoreFloatList(const NStoreContext& context, float* values, int32_t count,
                    const NString& prefix, int32_t first) {
  NXmlElement& element = *context.element;
  for (int32_t i = 0; i < count; ++i) {
    const NString name = EntryName(prefix, first + i);
    if (context.IsWriting())
      element.SetAttribute(NXmlKey(name), NVariant(values[i]));
    else
      values[i] = static_cast<float>(ReadEntry(element, name, 0.0));
  }
}

void StoreIntList(const NStoreContext& context, int32_t* values, int32_t count,
                  const NString& prefix, int32_t first, int32_t defaultValue) {
  NXmlElement& element = *context.element;
  for (int32_t i = 0; i < count; ++i) {
    const NString name = EntryName(prefix, first + i);
    if (context.IsWriting()) {
      // Integers are compared exactly, without the tolerance used for doubles.
      if (values[i] != defaultValue) element.SetAttribute(NXmlKey(name), NVariant(values[i]));
      continue;
    }
    const NVariant* entry = FindEntry(element, name);
    NString text;
    // Converted with ToInt directly, not through the double of ReadEntry.
    values[i] = entry == nullptr ? defaultValue : NVariant(entry->ToText(text)).ToInt();
  }
}
