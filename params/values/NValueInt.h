#pragma once
// A 32-bit integer value: every integer value is also a list of max - min + 1
// items. Shown in decimal, or through the format text (which must then match
// a typed text, else the text changes nothing).

#include <cstdint>

#include "params/values/NValueRanged.h"

class NValueInt : public NValueRanged<int32_t> {
public:
  // As the integer parameters create it: range 0..1, inc 1, maxinc 10.
  explicit NValueInt(const NValueRef<int32_t>& variable, int32_t min = 0, int32_t max = 1)
      : NValueRanged(variable, min, max) {}

  // Signed whole numbers, the plus sign included: "+3", "0", "-2".
  static NString SignedFormat() { return "{+0}"; }
};
