#pragma once
// The word lists of the registry's names, one per record in registry order,
// kept until the registry is cleared.

#include <cstdint>

#include "core/containers/NArray.h"
#include "core/containers/NStringArray.h"

class NWordListCache {
public:
  int32_t Count() const { return mLists.Count(); }
  int32_t Capacity() const { return mLists.Capacity(); }
  NStringArray& operator[](int32_t index) { return *mLists[index]; }
  const NStringArray& operator[](int32_t index) const { return *mLists[index]; }

  // Appends an empty list and returns it.
  NStringArray& Add();

  // Keeps the first count lists; those beyond are emptied and freed unless
  // keep is set (the caller has taken them over). The storage becomes the
  // capacity of the count: exact up to 2, else the next power of two; 0 frees
  // it. A count above the present one changes nothing.
  void SetCount(int32_t count, bool keep);

private:
  NPointerArray<NStringArray> mLists;
};
