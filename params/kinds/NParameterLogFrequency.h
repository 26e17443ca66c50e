#pragma once
// A frequency parameter whose value is log10 of hertz (20 Hz .. 20 kHz),
// stored as that number and shown as the frequency.

#include "params/kinds/NParameterDouble.h"
#include "params/units/NValueLogFrequency.h"

class NParameterLogFrequency : public NParameterDoubleT<NValueLogFrequency> {
public:
  NParameterLogFrequency() = default;
};
