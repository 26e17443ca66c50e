/*
 * Keeps a permutation in two forms, mOrder and mIndex, and converts between them. A new count,
 * index or normalized value sets mIndex and decodes it into mOrder, while Move edits mOrder and
 * encodes it back. The Locked methods expect the caller to hold the lock.
 */
#include "controls/lists/NItemOrder.h"

#include <algorithm>
#include <cmath>

#include "core/threads/NScopedLock.h"

namespace {

// The items 0..count-1 not yet placed, in ascending order.
class Remaining {
public:
  explicit Remaining(int32_t count) : mCount(count) {
    for (int32_t i = 0; i < count; ++i)
      mItems[i] = i;
  }
  // The rank must lie in 0 to mCount - 1. Closing the hole keeps the rest ascending, so a rank
  // means the same in both directions.
  int32_t Take(int32_t rank) {
    const int32_t item = mItems[rank];
    std::copy(mItems + rank + 1, mItems + mCount, mItems + rank);
    --mCount;
    return item;
  }
  // The rank of item, which then leaves.
  int32_t RankOf(int32_t item) {
    // The item must still be present, which holds while mOrder is a permutation of 0 to count - 1.
    const int32_t rank = static_cast<int32_t>(std::find(mItems, mItems + mCount, item) - mItems);
    Take(rank);
    return rank;
  }

private:
  int32_t mItems[NItemOrder::kMaxItems];
  int32_t mCount;
};

} // namespace

NItemOrder::NItemOrder(NLockable* lock) : mLock(lock) {}

void NItemOrder::SetItemCount(int32_t count) {
  const NScopedLock guard = NScopedLock::NScopedLockOptional(mLock, true, true);
  mCount = std::clamp(count, 0, kMaxItems);
  mIndex = 0;
  DecodeLocked();
}

void NItemOrder::Decode() {
  const NScopedLock guard = NScopedLock::NScopedLockOptional(mLock, true, true);
  DecodeLocked();
}

void NItemOrder::Encode() {
  const NScopedLock guard = NScopedLock::NScopedLockOptional(mLock, true, true);
  EncodeLocked();
}

void NItemOrder::Move(int32_t from, int32_t to) {
  const NScopedLock guard = NScopedLock::NScopedLockOptional(mLock, true, true);
  if (from < 0 || from >= mCount || to < 0 || to >= mCount) return;
  // Moving 0 to 2 turns 0 1 2 3 into 1 2 0 3.
  if (from < to)
    std::rotate(mOrder + from, mOrder + from + 1, mOrder + to + 1);
  else
    std::rotate(mOrder + to, mOrder + from, mOrder + from + 1);
  EncodeLocked();
}

void NItemOrder::SetNormalized(double value) {
  const double position = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
  // Adding 0.5 rounds to the nearest index, so a tiny error in the stored double cannot select the
  // neighbouring order. SetIndex takes the lock.
  SetIndex(static_cast<int32_t>(position * kLargestIndex + 0.5));
}

double NItemOrder::GetNormalized() const {
  const NScopedLock guard = NScopedLock::NScopedLockOptional(mLock, true, true);
  return std::clamp(mIndex * kIndexStep, 0.0, 1.0);
}

void NItemOrder::SetIndex(int32_t index) {
  const NScopedLock guard = NScopedLock::NScopedLockOptional(mLock, true, true);
  // The index is kept unreduced, even at count! or above, until Encode or Move replaces it.
  mIndex = std::max(index, 0);
  DecodeLocked();
}

int32_t NItemOrder::GetItemCount() const {
  const NScopedLock guard = NScopedLock::NScopedLockOptional(mLock, true, true);
  return mCount;
}

int32_t NItemOrder::GetIndex() const {
  const NScopedLock guard = NScopedLock::NScopedLockOptional(mLock, true, true);
  return mIndex;
}

int32_t NItemOrder::ItemAt(int32_t position) const {
  const NScopedLock guard = NScopedLock::NScopedLockOptional(mLock, true, true);
  return position >= 0 && position < mCount ? mOrder[position] : -1;
}

// Digit p has the radix count - p; the quotient left after the last digit is
// dropped, so indices of count! and above decode modulo count!.
void NItemOrder::DecodeLocked() {
  if (mCount == 0) return;
  Remaining remaining(mCount);
  int32_t rest = mIndex;
  // Count 3 and index 3 give digits 0 and 1: item 0 is taken, then item 2 from 1 and 2, leaving
  // the order 0 2 1.
  for (int32_t p = 0; p < mCount - 1; ++p) {
    const int32_t radix = mCount - p;
    mOrder[p] = remaining.Take(rest % radix);
    rest /= radix;
  }
  mOrder[mCount - 1] = remaining.Take(0);
}

void NItemOrder::EncodeLocked() {
  if (mCount == 0) return;
  Remaining remaining(mCount);
  int32_t digits[kMaxItems];
  for (int32_t p = 0; p < mCount; ++p)
    digits[p] = remaining.RankOf(mOrder[p]);
  int32_t index = 0;
  // Runs from the back because position 0 is the least significant digit; the last digit is always
  // 0 and is skipped. The order 0 2 1 has digits 0 1 0 and gives 1, then 1 * 3 + 0 = 3.
  for (int32_t p = mCount - 2; p >= 0; --p)
    index = index * (mCount - p) + digits[p];
  mIndex = index;
}
