/*
 * Turns positions into item indexes and moves the selected index to and from XML attributes. A
 * position that falls in the current item's bin changes nothing and posts nothing. Writing leaves
 * out a default index unless forced, so reading starts from the default and lets an attribute
 * replace it.
 */
#include "params/parameters/NParameterList.h"

#include <algorithm>

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"

void RegisterListParameter(NParameterList& parameter, NParameterOwner* owner, const NString& name,
                           const NString& shortName, const NString& help, int32_t defaultIndex) {
  parameter.Setup(owner, name, shortName, help);
  parameter.SetFlag(0, NParameterBase::kDiscrete, true);
  NValueList& value = parameter.mValue;
  value.SetIndex(defaultIndex);
  value.Validate();
  value.SetDefaultIndex(defaultIndex);
  // Keeps the top three option bits and sets the low five to 10101, which includes kStoresText:
  // 0x00 becomes 0x15, 0xFF becomes 0xF5.
  parameter.mOptions = static_cast<uint8_t>((parameter.mOptions & 0xE0) | 0x15);
  parameter.mFurther = 0;
}

bool NParameterList::TakeIndexOfPosition(double position) {
  const int32_t index = NValueList::IndexOfPosition(position, mValue.GetItemCount());
  if (index == mValue.GetIndex()) return false;
  mValue.SetIndex(index);
  mValue.Validate();
  return true;
}

bool NParameterList::SetNormalized(double position) noexcept {
  if (!TakeIndexOfPosition(position)) return false;
  PostValueChanged();
  return true;
}

bool NParameterList::ReadIndex(NXmlElement& element, const NString& key, bool asText,
                               int32_t& index) {
  if (!element.HasAttribute(NXmlKey(key))) return false;
  // GetAttribute takes no key and depends on the HasAttribute call just before it, so keep the two
  // together.
  NVariant& attribute = element.GetAttribute();
  if (!asText) {
    index = attribute.ToInt();
    return true;
  }
  NString text;
  attribute.ToText(text);
  // The value object serves as the text lookup and is then put back. With index 2 selected and an
  // unknown text, the caller gets -1 and the selection is 2 again.
  const int32_t before = mValue.GetIndex();
  mValue.SetIndex(-1);
  mValue.SetValueText(text); // leaves -1 when no item has the text
  index = mValue.GetIndex();
  mValue.SetIndex(before);
  return true;
}

void NParameterList::Store(const NStoreContext& context, bool force) {
  if (SkipsStore(context)) return;
  NXmlElement& element = *context.element;
  const int32_t count = mValue.GetItemCount();
  const bool asText = (mOptions & kStoresText) != 0;
  if (context.IsWriting()) {
    // An empty list is written as 0; clamping it would pass an upper bound of -1, below the lower
    // one, which std::clamp does not allow.
    const int32_t index = count > 0 ? std::clamp(mValue.GetIndex(), 0, count - 1) : 0;
    if (!force && index == mValue.GetDefaultIndex()) return;
    const NXmlKey key(GetStorageName(true, force));
    if (asText) {
      // FormatValue takes no index, so the clamped one must be selected first.
      mValue.SetIndex(index);
      element.SetAttribute(key, NVariant(mValue.FormatValue()));
    } else {
      element.SetAttribute(key, NVariant(index));
    }
    return;
  }
  const NString key = GetStorageName(context, force);
  int32_t index = mValue.GetDefaultIndex();
  if (asText && context.UsesHashKeys()) {
    ReadIndex(element, key, true, index);
  } else {
    NString enumKey = key;
    enumKey.Append("Enum");
    // The plain index is read only when the "Enum" attribute is absent; one with an unknown text
    // still counts as found and ends as item 0.
    if (!asText || !ReadIndex(element, enumKey, true, index)) ReadIndex(element, key, false, index);
  }
  mValue.SetIndex(index);
  mValue.Validate(); // -1, no item of that text, becomes 0
}
