#pragma once
// The filter sections an equaliser builds from its bands: each a biquad with
// a left and a right enable and the band that built it, in a list whose
// count the builder sets section by section.

#include <cstdint>

#include "core/NArray.h"
#include "dsp/kernels/NBiquadFilter.h"

class EqBand;

struct EqFilterSection {
  NBiquadFilter filter;
  bool enabled[2] = {false, false}; // left, right: a channel's side is its index mod 2
  EqBand* band = nullptr;
};

class EqFilterSectionList {
public:
  int32_t Count() const { return mSections.Count(); }
  EqFilterSection& operator[](int32_t index) { return *mSections[index]; }
  const EqFilterSection& operator[](int32_t index) const { return *mSections[index]; }
  // Exactly n sections: new ones zeroed at the end, surplus ones deleted and
  // the storage shrunk to fit. Set-up path.
  void SetCount(int32_t n);

private:
  NPointerArray<EqFilterSection> mSections;
};
