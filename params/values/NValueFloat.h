#pragma once
// A value kept in a 32-bit float, for the large arrays of values (the
// modulator shape's parameter blocks, the generator's steps) and the "float"
// GUI value type. The double value's behaviour; arithmetic runs in double and
// is narrowed where the variable is written.

#include "params/values/NValueRanged.h"

class NValueFloat : public NValueRanged<float> {
public:
  // Range 0..1, inc 0.00025, maxinc 0.0025; an own variable starts at 0.
  explicit NValueFloat(const NValueRef<float>& variable = NValueRef<float>(0.0f), float min = 0,
                       float max = 1)
      : NValueRanged(variable, min, max) {}
};
