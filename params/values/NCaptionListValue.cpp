/*
 * Serves item, value and position captions through one bounds check in CaptionOf, which returns a
 * handle to the stored caption or, outside the list, a fresh empty one.
 */
#include "params/values/NCaptionListValue.h"

#include <utility>

NCaptionListValue::NCaptionListValue(const NValueRef<int32_t>& variable,
                                     std::vector<NCaptionHandle> captions)
    : NValueList(variable), mCaptions(std::move(captions)) {
  // The count comes from mCaptions because the parameter has been moved from and no longer holds
  // the list.
  SetItemCount(static_cast<int32_t>(mCaptions.size()));
}

NCaptionHandle NCaptionListValue::CaptionOf(int32_t index) const {
  if (index < 0 || index >= GetItemCount()) return MakeCaption(NString());
  return mCaptions[index];
}

NString NCaptionListValue::ItemText(int32_t index) const {
  if (index < 0 || index >= GetItemCount()) return NString();
  return mCaptions[index].GetText();
}

NCaptionHandle NCaptionListValue::GetValueCaption() const {
  return CaptionOf(GetIndex());
}

NCaptionHandle NCaptionListValue::GetDisplayCaption(double position) const {
  return CaptionOf(IndexOfPosition(position, GetItemCount()));
}

NCaptionHandle NCaptionListValue::GetItemCaption(int32_t index) const {
  return CaptionOf(index);
}
