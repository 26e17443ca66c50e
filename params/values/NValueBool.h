#pragma once
// An 8-bit switch: every member is a signed byte (the variable 0 or 1 in
// use), and the integer arithmetic is done wide, then limited to 8 bits.
// Texts read any non-empty text not starting with "0" as 1.

#include <cstdint>

#include "params/values/NValueRanged.h"

class NValueBool : public NValueRanged<int8_t> {
public:
  // As the owners create it: range 0..1, inc 1, maxinc 10, default 0.
  explicit NValueBool(const NValueRef<int8_t>& variable) : NValueRanged(variable, 0, 1) {}

  void SetText(const NString& text) override;
  // Both zero or both non-zero.
  bool IsDefault() const override;

protected:
  bool ReadNumber(const NString& text, int8_t& value) const override;
};
