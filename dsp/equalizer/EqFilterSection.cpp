#include "dsp/equalizer/EqFilterSection.h"

#include <algorithm>
#include <memory>

void EqFilterSectionList::SetCount(int32_t n) {
  n = std::max(n, 0);
  mSections.Truncate(n);
  while (mSections.Count() < n) {
    auto section = std::make_unique<EqFilterSection>();
    mSections.Add(section.get());
    section.release();
  }
}
