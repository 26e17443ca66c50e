#pragma once
// The Q parameter of an equaliser band: its value is the band's width w in
// 0..1 (also its normalized value), shown and typed as the quality factor
// Q = 20 - 19.95 w^(1/4) with two decimals. A typed Q is limited to
// 0.05..20 first, so 25 reads as 20, not as the 15 the curve would give.

#include "params/kinds/NParameterDouble.h"
#include "params/units/NValueQuarticScale.h"

class NParameterQ : public NParameterDoubleT<NValueQuarticScale> {
public:
  NParameterQ() = default;
};
