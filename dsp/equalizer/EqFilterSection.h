#pragma once
// The filter sections an equaliser builds from its bands: each a biquad with
// a left and a right enable and the band that built it, in a list whose
// count the builder sets section by section.

#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/kernels/filter/NBiquadFilter.h"

class EqBand;

// The biquad owns its merged fourth-order block, which goes with the
// section.
struct EqFilterSection {
  NBiquadFilter filter;
  bool enabled[2] = {false, false}; // left, right: a channel's side is its index mod 2
  EqBand* band = nullptr;
};

class EqFilterSectionList {
public:
  int32_t Count() const { return mSections.Count(); }
  int32_t Capacity() const { return mSections.Capacity(); }
  EqFilterSection& operator[](int32_t index) { return *mSections[index]; }
  const EqFilterSection& operator[](int32_t index) const { return *mSections[index]; }
  // Above the count, appends zeroed sections (both channels off, no band)
  // until there are n; below it, truncates only with allowShrink. The
  // capacity grows to the next power of two. Set-up path.
  void SetCount(int32_t n, bool allowShrink);
  // Deletes the sections from max(n, 0) on, or with detachOnly only forgets
  // them (their owner deletes them); the capacity becomes n up to 2, else
  // the next power of two, and 0 frees the storage. Nothing above the count.
  void Truncate(int32_t n, bool detachOnly);
  // Exchanges the sections with other's; allocates nothing.
  void Swap(EqFilterSectionList& other) noexcept;

private:
  NPointerArray<EqFilterSection> mSections;
};
