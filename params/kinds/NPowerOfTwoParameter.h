#pragma once
// An integer parameter holding an exponent and showing 2^exponent: "FFT size"
// is declared 8..14 (256 to 16384). A typed number n selects floor(log2 n),
// and a number below 2 selects 0.

#include <memory>

#include "params/kinds/NParameterInt.h"
#include "params/units/NValuePowerOfTwo.h"

class NPowerOfTwoParameter : public NParameterInt {
public:
  explicit NPowerOfTwoParameter(int32_t min = 0, int32_t max = 1, int32_t value = 0)
      : NParameterInt(std::make_unique<NValuePowerOfTwo>(NValueRef<int32_t>(value), min, max)) {}
};
