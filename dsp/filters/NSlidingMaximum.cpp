/*
 * Each new sample overwrites the oldest slot in a ring of L values, while a second ring lists the
 * indices that can still hold the maximum, so the answer is read at that queue's head. Setup sizes
 * both rings before Process, which feeds its block through Push one sample at a time, in place.
 */
#include "dsp/filters/NSlidingMaximum.h"

#include "platform/ipp/NIppVector.h"

void NSlidingMaximum::Setup(int32_t length, bool force) {
  const int32_t n = length < 2 ? 1 : length;
  if (n == mLength && !force) return;
  if (mValues.Count() < n) mValues.SetCount(n);
  if (mQueue.Count() < n) mQueue.SetCount(n);
  mLength = n;
  Reset();
}

void NSlidingMaximum::Reset() {
  mWrite = 0;
  if (mLength > 0) ippsZero_32f(mValues.Items(), mLength);
  mQueueCount = 1;
  mQueueHead = 0;
  // The queue starts with index 0 already in it; kEmpty as the tail's value lets the first
  // ordinary sample displace that entry.
  if (mQueue.Count() > 0) mQueue[0] = 0;
  mLastValue = kEmpty;
}

void NSlidingMaximum::Free() {
  mValues.Free();
  mQueue.Free();
  mLength = 0;
  mWrite = 0;
  mQueueCount = 0;
  mQueueHead = 0;
  mLastValue = -1.0f;
}

void NSlidingMaximum::Process(float* x, int32_t n) {
  if (mLength == 0) return; // freed
  for (int32_t i = 0; i < n; ++i)
    x[i] = Push(x[i]);
}

float NSlidingMaximum::Push(float v) {
  float* values = mValues.Items();
  int32_t* queue = mQueue.Items();
  const int32_t index = mWrite;
  values[index] = v;
  if (++mWrite == mLength) mWrite = 0;
  // Values the new one equals or exceeds can never be the maximum again.
  float last = mLastValue;
  while (mQueueCount > 0 && v >= last) {
    if (--mQueueCount > 0) {
      int32_t tail = mQueueHead + mQueueCount - 1;
      if (tail >= mLength) tail -= mLength;
      last = values[queue[tail]];
    }
  }
  mLastValue = v;
  // The overwritten value leaves the window.
  if (mQueueCount > 0 && queue[mQueueHead] == index) {
    // With L = 3, after 5, 3, 4 the queue holds 5 and 4; pushing 1 reuses the slot of 5, which
    // drops out here, and the result is 4.
    if (++mQueueHead == mLength) mQueueHead = 0;
    --mQueueCount;
  }
  int32_t tail = mQueueHead + mQueueCount;
  if (tail >= mLength) tail -= mLength;
  queue[tail] = index;
  ++mQueueCount;
  return values[queue[mQueueHead]];
}
