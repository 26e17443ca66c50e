/*
 * Maps between an item's index, its text and a position in 0..1. Changes by stepping, by position
 * or by reset go through AssignIndex, which writes, clamps and reports whether the index really
 * moved. Text goes through FindItem, which derived lists may replace, and SelectItem writes
 * without any check. Reading tolerates an index outside the table, so a stale index shows an empty
 * text until Validate pulls it back.
 */
#include "params/values/NValueList.h"

#include <algorithm>

#include "core/containers/NRounding.h"

int32_t NValueList::IndexOfPosition(double position, int32_t count) {
  // With 4 items, 0.3 gives 0.7 and so index 1. Position 1 gives 3.5, which rounds to 4, and the
  // clamp below brings it back to 3.
  const int32_t index = SaturateToInt<int32_t>(RoundHalfEven(count * position - 0.5));
  return std::clamp(index, 0, std::max(count - 1, 0));
}

double NValueList::PositionOfIndex(int32_t index, int32_t count) {
  // One item would divide by zero, so such a list sits at position 0.
  if (count < 2) return 0;
  return static_cast<double>(std::clamp(index, 0, count - 1)) / (count - 1);
}

NString NValueList::ItemText(int32_t index) const {
  // Both the owner's pointer and the table it points at may be null, as may a single entry below.
  if (mItems == nullptr || *mItems == nullptr || index < 0 || index >= mCount) return NString();
  const char* text = (*mItems)[index];
  return text == nullptr ? NString() : NString::FromAnsi(text);
}

int32_t NValueList::FindItem(const NString& text) const {
  for (int32_t i = 0; i < mCount; ++i) {
    const NString item = ItemText(i);
    // The length test keeps a shared beginning from counting as a match, such as "Low" against
    // "Lowest".
    if (item.Length() == text.Length() && item.CompareSubNoCase(0, text, 0, text.Length()) == 0)
      return i;
  }
  return -1;
}

NString NValueList::GetText() const {
  return FormatValue();
}

void NValueList::SetText(const NString& text) {
  // An unknown text leaves the index alone, but Validate still corrects one that was already
  // outside.
  SetValueText(text);
  Validate();
}

bool NValueList::AssignIndex(int32_t index) {
  const int32_t before = mVariable.Get();
  mVariable.Set(index);
  Validate();
  // Compared after clamping, so a step past the last item reports no change.
  return mVariable.Get() != before;
}

bool NValueList::ResetToDefault() {
  return AssignIndex(mDefaultIndex);
}

bool NValueList::IsDefault() const {
  return mVariable.Get() == mDefaultIndex;
}

void NValueList::ReadSettings(NXmlElement& element) {
  ReadId(element);
}

const NValueTypeInfo& NValueList::GetTypeInfo() const {
  return NValueTypeInfo::AnyText();
}

NString NValueList::FormatValue() const {
  return ItemText(mVariable.Get());
}

bool NValueList::SetValueText(const NString& text) {
  const int32_t found = FindItem(text);
  if (found < 0) return false;
  const int32_t before = mVariable.Get();
  // FindItem yields an index inside the table, so no Validate is needed.
  mVariable.Set(found);
  return found != before;
}

void NValueList::Validate() {
  const int32_t index = mVariable.Get();
  // An empty list keeps index 0. An index inside the table is not written again.
  if (mCount <= 0)
    mVariable.Set(0);
  else if (index < 0 || index >= mCount)
    mVariable.Set(std::clamp(index, 0, mCount - 1));
}

bool NValueList::Step(int32_t count, int32_t) {
  // The sum is taken in 64 bits, so a huge count saturates and then stops at an end item; the list
  // does not wrap round.
  return AssignIndex(SaturateToInt<int32_t>(int64_t(mVariable.Get()) + count));
}

bool NValueList::StepFine(int32_t count) {
  return AssignIndex(SaturateToInt<int32_t>(int64_t(mVariable.Get()) + FineStepCount(count)));
}

double NValueList::GetNormalized() const {
  return PositionOfIndex(mVariable.Get(), mCount);
}

bool NValueList::SetNormalized(double position) {
  return AssignIndex(IndexOfPosition(position, mCount));
}

NString NValueList::GetDisplayText(double position) const {
  return ItemText(IndexOfPosition(position, mCount));
}

double NValueList::ParseDisplayText(const NString& text) const {
  const int32_t found = FindItem(text);
  // An unknown text gives the same position as the first item.
  return found < 0 ? 0 : PositionOfIndex(found, mCount);
}

int32_t NValueList::GetItemCount() const {
  return mCount;
}

NCaptionHandle NValueList::GetItemCaption(int32_t index) const {
  return MakeCaption(ItemText(index));
}

void NValueList::SelectItem(int32_t index) {
  mVariable.Set(index);
}
