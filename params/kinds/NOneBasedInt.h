#pragma once
// An index held from 0 and shown, typed and listed from 1: the modular
// module's "Bank".

#include <cstdint>
#include <memory>

#include "params/kinds/NParameterInt.h"
#include "params/values/NValueInt.h"

class NOneBasedIntValue : public NValueInt {
public:
  using NValueInt::NValueInt;

  // The index nearest (ties to even) to the position, counted from 1.
  NString GetDisplayText(double position) const override;
  // The caption of item i is the number min + i + 1.
  NCaptionHandle GetItemCaption(int32_t index) const override;
  // The value becomes min + index, limited to the range.
  void SelectItem(int32_t index) override;

protected:
  NString FormatNumber(int32_t value) const override;
  // The leading integer n of the text (0 without digits) selects n - 1.
  bool ReadNumber(const NString& text, int32_t& value) const override;
};

class NOneBasedIntParameter : public NParameterInt {
public:
  explicit NOneBasedIntParameter(int32_t min = 0, int32_t max = 1, int32_t value = 0)
      : NParameterInt(std::make_unique<NOneBasedIntValue>(NValueRef<int32_t>(value), min, max)) {}
};
