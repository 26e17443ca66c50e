#pragma once
// A 64-bit integer value of the GUI description ("int64"): the integer
// value's behaviour at 64 bits. Texts beyond the range saturate at its ends,
// and spans, steps and positions are exact over the whole range (item counts
// above 2^31 - 1 read as 2^31 - 1).

#include <cstdint>

#include "params/values/NValueRanged.h"

class NValueInt64 : public NValueRanged<int64_t> {
public:
  // Range 0..1, inc 1, maxinc 10, as the description's creator makes it.
  explicit NValueInt64(const NValueRef<int64_t>& variable, int64_t min = 0, int64_t max = 1)
      : NValueRanged(variable, min, max) {}
};
