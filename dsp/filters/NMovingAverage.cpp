#include "dsp/filters/NMovingAverage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/buffers/NDelayLine.h"
#include "platform/ipp/NIppVector.h"

namespace {

int32_t WindowLength(double length) {
  if (!(length >= 2)) return 1; // NaN too
  if (length >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(length);
}

// The sum of the ring as the accurate vector sum gives it, rounded to float.
double RingSum(const float* values, int32_t n) {
  Ipp32f sum = 0;
  ippsSum_32f(values, n, &sum, ippAlgHintAccurate);
  return sum;
}

} // namespace

void NMovingAverage::SetLength(double length) {
  const int32_t n = WindowLength(length);
  if (n == mLength) return;
  // Growing keeps a large enough block; shrinking moves to the canonical
  // capacity of the new length.
  if (n < mLength || mRing.Count() < n) mRing.SetCount(n);
  mLength = n;
  ClearHistory();
}

void NMovingAverage::ClearHistory() {
  mInverseLength = 1.0 / mLength;
  mPosition = 0;
  mSum = 0;
  ippsZero_32f(mRing.Items(), mLength);
}

void NMovingAverage::Process(const float* source, float* destination, int32_t n) {
  if (n <= 0) return;
  if (mLength == 0) {
    ippsZero_32f(destination, n);
    return;
  }
  float* ring = mRing.Items();
  double sum = mSum;
  int32_t position = mPosition;
  for (int32_t i = 0; i < n; ++i) {
    const float old = ring[position];
    const float v = source[i];
    sum = v + (sum - old);
    ring[position] = v;
    destination[i] = static_cast<float>(sum);
    if (++position == mLength) position = 0;
  }
  FinishBlock(sum, position, destination, n);
}

// The sums of a block, scaled to means and floored, and the state it ends in.
void NMovingAverage::FinishBlock(double sum, int32_t position, float* destination, int32_t n) {
  mSum = RecoveredSum(sum);
  mPosition = position;
  ippsMulC_32f_I(static_cast<float>(mInverseLength), destination, n);
  ippsThreshold_LT_32f_I(destination, n, 0.0f);
}

// The loop of Process over Count windows at once, each with a length.
template <int32_t Count>
void NMovingAverage::StepTogether(NMovingAverage* const* averages, float* const* blocks,
                                  int32_t n) {
  float* ring[Count];
  double sum[Count];
  int32_t position[Count], length[Count];
  for (int32_t k = 0; k < Count; ++k) {
    ring[k] = averages[k]->mRing.Items();
    sum[k] = averages[k]->mSum;
    position[k] = averages[k]->mPosition;
    length[k] = averages[k]->mLength;
  }
  for (int32_t i = 0; i < n; ++i)
    for (int32_t k = 0; k < Count; ++k) {
      const float old = ring[k][position[k]];
      const float v = blocks[k][i];
      sum[k] = v + (sum[k] - old);
      ring[k][position[k]] = v;
      blocks[k][i] = static_cast<float>(sum[k]);
      if (++position[k] == length[k]) position[k] = 0;
    }
  for (int32_t k = 0; k < Count; ++k)
    averages[k]->FinishBlock(sum[k], position[k], blocks[k], n);
}

void NMovingAverage::ProcessTogether(NMovingAverage* const* averages, float* const* blocks,
                                     int32_t count, int32_t n) {
  if (n <= 0) return;
  int32_t done = 0;
  const auto withLength = [&](int32_t k) { return averages[done + k]->mLength > 0; };
  while (count - done >= 4 && withLength(0) && withLength(1) && withLength(2) && withLength(3)) {
    StepTogether<4>(averages + done, blocks + done, n);
    done += 4;
  }
  while (count - done >= 2 && withLength(0) && withLength(1)) {
    StepTogether<2>(averages + done, blocks + done, n);
    done += 2;
  }
  for (; done < count; ++done)
    averages[done]->Process(blocks[done], blocks[done], n);
}

void NMovingAverage::Push(const float* source, int32_t n) {
  if (n <= 0 || mLength == 0) return;
  float* ring = mRing.Items();
  if (n >= mLength) {
    // Refilling the window also removes the running sum's drift.
    ippsCopy_32f(source + (n - mLength), ring, mLength);
    mSum = RingSum(ring, mLength);
    mPosition = 0;
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const float old = ring[mPosition];
    ring[mPosition] = source[i];
    mSum += double{source[i]} - old;
    if (++mPosition == mLength) mPosition = 0;
  }
  mSum = RecoveredSum(mSum);
}

// A NaN or an infinity keeps the running sum from the window's values for
// good; the ring's own sum is right again once the value has left it.
double NMovingAverage::RecoveredSum(double sum) const {
  return std::isfinite(sum) ? sum : RingSum(mRing.Items(), mLength);
}

void NMovingAverage::Resize(double length) {
  const int32_t n = WindowLength(length);
  if (n == mLength) return;
  RotateToChronological();
  // A shrinking window keeps its storage, so moving up and down does not
  // reallocate.
  RetimeHistory(mRing, mLength, n);
  mLength = n;
  ippsThreshold_LT_32f_I(mRing.Items(), n, 0.0f);
  mSum = RingSum(mRing.Items(), n);
  mPosition = 0;
  mInverseLength = 1.0 / n;
}

void NMovingAverage::RotateToChronological() {
  // FreeStorage leaves the position of a ring that is gone.
  if (mPosition <= 0 || mLength == 0) return;
  float* ring = mRing.Items();
  std::rotate(ring, ring + mPosition, ring + mLength);
  mPosition = 0;
}

void NMovingAverage::Reset() {
  mPosition = 0;
  mSum = 0;
  if (mLength > 0) ippsZero_32f(mRing.Items(), mLength);
}

void NMovingAverage::Free() {
  mPosition = 0;
  mSum = 0;
  FreeStorage();
}

void NMovingAverage::FreeStorage() {
  mRing.Free();
  mLength = 0;
}
