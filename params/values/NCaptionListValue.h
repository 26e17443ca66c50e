#pragma once
// A choice among shared captions: the index of the selected item, with the
// captions of a control's item list as its items (a panel's step or bank
// selector). The value holds references to the captions, so the control and
// the value show one caption block per item.

#include <cstdint>
#include <vector>

#include "params/values/NCaptionHandle.h"
#include "params/values/NValueList.h"
#include "params/values/NValueRef.h"
#include "text/strings/NString.h"

class NCaptionListValue : public NValueList {
public:
  NCaptionListValue(const NValueRef<int32_t>& variable, std::vector<NCaptionHandle> captions);

  // The current item's caption; a new empty one when there is none.
  NCaptionHandle GetValueCaption() const override;
  // The caption of the item whose bin holds the position; empty for an empty
  // list.
  NCaptionHandle GetDisplayCaption(double position) const override;
  NCaptionHandle GetItemCaption(int32_t index) const override;

protected:
  NString ItemText(int32_t index) const override;

private:
  // The caption of item index, or a new empty one outside the list.
  NCaptionHandle CaptionOf(int32_t index) const;

  std::vector<NCaptionHandle> mCaptions;
};
