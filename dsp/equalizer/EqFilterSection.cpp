/*
 * Grows, shortens and swaps an array of pointers to separately allocated filter sections, so
 * growing it leaves existing sections at their addresses.
 */
#include "dsp/equalizer/EqFilterSection.h"

#include <memory>
#include <utility>

void EqFilterSectionList::SetCount(int32_t n, bool allowShrink) {
  if (n < Count()) {
    if (allowShrink) Truncate(n, false);
    return;
  }
  while (Count() < n) {
    auto section = std::make_unique<EqFilterSection>();
    // Released only once the array holds the pointer: if Add throws, the unique_ptr still deletes
    // the section.
    mSections.Add(section.get());
    section.release();
  }
}

void EqFilterSectionList::Truncate(int32_t n, bool detachOnly) {
  mSections.Truncate(n, detachOnly);
}

void EqFilterSectionList::Swap(EqFilterSectionList& other) noexcept {
  NPointerArray<EqFilterSection> held;
  held = std::move(mSections);
  mSections = std::move(other.mSections);
  other.mSections = std::move(held);
}
