/*
 * Grows and shrinks the list while reusing windows that an earlier Truncate kept, so the vector
 * can hold more windows than the count says.
 */
#include "modules/frame/NMovingAverageArray.h"

#include <algorithm>

namespace {

// Counts up to 2 stand for themselves; 5 doubles from 4 to 8.
int32_t CapacityFor(int32_t count) {
  if (count <= 2) return count;
  int32_t capacity = 4;
  while (capacity < count)
    capacity *= 2;
  return capacity;
}

} // namespace

void NMovingAverageArray::Resize(int32_t count, bool freeSurplus) {
  if (count > mCount) {
    mWindows.reserve(static_cast<size_t>(count));
    while (mCount < count) {
      // A slot at mCount exists only if a window was kept there; it is emptied and taken again,
      // which leaves its address unchanged.
      if (static_cast<int32_t>(mWindows.size()) == mCount)
        mWindows.push_back(std::make_unique<NMovingAverage>());
      else
        mWindows[mCount]->Free();
      mWindows[mCount]->SetLength(1);
      ++mCount;
      // Growing never lowers the capacity; only Truncate does.
      mCapacity = std::max(mCapacity, CapacityFor(mCount));
    }
  } else if (count < mCount && freeSurplus) {
    Truncate(count, false);
  }
}

void NMovingAverageArray::Truncate(int32_t count, bool keep) {
  if (count > mCount) return;
  count = std::max(count, 0);
  if (!keep) mWindows.resize(static_cast<size_t>(count));
  mCount = count;
  mCapacity = CapacityFor(count);
  if (mWindows.empty()) mWindows.shrink_to_fit();
}
