/*
 * Moves single settings between variables and the attributes of one XML element, with the write
 * bit in flags choosing the direction inside each call. The typed writes leave out a value that
 * matches its default, so a read must be given the same default to restore it. A read first calls
 * HasAttribute and then takes the value from GetAttribute without a key, so no other lookup on
 * that element may come between the two. The bool, int and double members forward to the
 * StoreScalar overloads, which share one template.
 */
#include "io/store/NStoreContext.h"

#include <cmath>
#include <type_traits>

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NColour.h"
#include "text/strings/NSettingsKeywords.h"
#include "text/strings/NString.h"

NStoreContext::NStoreContext(const NString& rootName)
    : flags(kWrite), element(nullptr), mOwnedRoot(std::make_shared<NXmlElement>(rootName)) {
  // The raw pointer stays valid while this context or a copy holds the shared root; a context from
  // ForElement holds no share and must not outlive them.
  element = mOwnedRoot.get();
}

bool NStoreContext::IsPresetDocument() const {
  if (!element) return false;
  const NXmlElement* root = element;
  while (root->GetParent())
    root = root->GetParent();
  return (root->GetFlags() & 1) != 0;
}

void NStoreContext::StoreBool(const NXmlKey& key, bool& value, bool defaultValue) const {
  StoreScalar(*this, key, value, defaultValue);
}

void NStoreContext::StoreInt(const NXmlKey& key, int32_t& value, int32_t defaultValue) const {
  StoreScalar(*this, key, value, defaultValue);
}

void NStoreContext::StoreDouble(const NXmlKey& key, double& value, double defaultValue) const {
  StoreScalar(*this, key, value, defaultValue);
}

void NStoreContext::StoreText(const NXmlKey& key, NString& value,
                              const NString& defaultValue) const {
  if (IsWriting()) {
    // The comparison covers only value.Length() units, so without the length test "ab" would match
    // a default of "abc" and go unwritten.
    const bool same = value.Length() == defaultValue.Length() &&
                      value.CompareSubNoCase(0, defaultValue, 0, value.Length()) == 0;
    if (!same) element->SetAttribute(key, NVariant(value));
  } else if (!element->HasAttribute(key)) {
    value = defaultValue;
  } else {
    element->GetAttribute().ToText(value);
  }
}

void NStoreContext::StoreKeyword(const NXmlKey& key, int32_t& index, int32_t defaultIndex,
                                 const NKeywordList& keywords) const {
  StoreIndexByName(*this, key, index, defaultIndex, keywords.fallback, keywords.keywords,
                   keywords.count, keywords.find);
}

void NStoreContext::StoreColor(const NXmlKey& key, uint32_t& colour, uint32_t defaultColour) const {
  if (IsWriting()) {
    if (colour != defaultColour) element->SetAttribute(key, NVariant(FormatHexColor(colour)));
  } else if (!element->HasAttribute(key)) {
    colour = defaultColour;
  } else {
    NString text;
    colour = ParseHexColor(element->GetAttribute().ToText(text));
  }
}

void NStoreContext::StoreMark() {
  static const NXmlKey kMarker("#");
  if (IsWriting()) {
    element->SetAttribute(kMarker, NVariant(true));
    return;
  }
  // Only the lowest bit counts: a stored 1 selects the "#" form, a stored 2 the older one.
  const bool marked = element->HasAttribute(kMarker) && (element->GetAttribute().ToInt() & 1) != 0;
  flags = marked ? (flags | kHashKeys) : (flags & ~kHashKeys);
}

namespace {

template <class T>
bool Differs(T value, T defaultValue) {
  // The negated test also writes a NaN, since every comparison with NaN is false; a difference of
  // 1e-11 is dropped.
  if constexpr (std::is_same_v<T, double>)
    return !(std::fabs(value - defaultValue) < 1e-10);
  else
    return value != defaultValue;
}

template <class T>
void StoreScalarValue(const NStoreContext& context, const NXmlKey& key, T& value, T defaultValue) {
  // The element is dereferenced before the direction is looked at, so it must not be null for a
  // write or a read.
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    if (Differs(value, defaultValue)) element.SetAttribute(key, NVariant(value));
  } else if (!element.HasAttribute(key)) {
    value = defaultValue;
  } else if constexpr (std::is_same_v<T, bool>) {
    value = element.GetAttribute().ToBool();
  } else if constexpr (std::is_same_v<T, double>) {
    value = element.GetAttribute().ToDouble();
  } else {
    value = element.GetAttribute().ToInt();
  }
}

} // namespace

void StoreScalar(const NStoreContext& context, const NXmlKey& key, int32_t& value,
                 int32_t defaultValue) {
  StoreScalarValue(context, key, value, defaultValue);
}

void StoreScalar(const NStoreContext& context, const NXmlKey& key, bool& value, bool defaultValue) {
  StoreScalarValue(context, key, value, defaultValue);
}

void StoreScalar(const NStoreContext& context, const NXmlKey& key, double& value,
                 double defaultValue) {
  StoreScalarValue(context, key, value, defaultValue);
}

void StoreIndexByName(const NStoreContext& context, const NXmlKey& key, int32_t& index,
                      int32_t defaultIndex, int32_t unknownIndex, const char* const* names,
                      int32_t count, int32_t (*find)(const NString& name)) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    // An index such as -1 leaves no attribute behind, so it reads back as defaultIndex.
    if (index != defaultIndex && index >= 0 && index < count)
      element.SetAttribute(key, NVariant(NString::FromAnsi(names[index])));
  } else if (!element.HasAttribute(key)) {
    index = defaultIndex;
  } else {
    NString name;
    const int32_t found = find(element.GetAttribute().ToText(name));
    index = found >= 0 ? found : unknownIndex;
  }
}
