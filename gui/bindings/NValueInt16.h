#pragma once
// A 16-bit integer value of the GUI description ("int16"): the integer
// value's behaviour at 16 bits. Texts and settings beyond the range saturate
// ("70000" reads 32767) before the value is brought into min..max.

#include <cstdint>

#include "params/values/NValueRanged.h"

class NValueInt16 : public NValueRanged<int16_t> {
public:
  // Range 0..1, inc 1, maxinc 10, as the description's creator makes it.
  explicit NValueInt16(const NValueRef<int16_t>& variable, int16_t min = 0, int16_t max = 1)
      : NValueRanged(variable, min, max) {}
};
