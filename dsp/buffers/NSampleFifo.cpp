/*
 * Stores and returns queued floats: a push reserves room, then fills one or two pieces behind the
 * stored data, and a pop copies out from the read index and steps it forward. mReadIndex, mCount
 * and mWrapped together place the data, so each operation keeps the three in step.
 */
#include "dsp/buffers/NSampleFifo.h"

#include <algorithm>
#include <bit>

#include "platform/ipp/NIppVector.h"

void NSampleFifo::Reserve(int32_t n) {
  const int32_t size = mStorage.Count();
  if (int64_t{mCount} + n <= size) return;
  // Counting mReadIndex leaves room for the data as one run from there. Size 8, index 6, 5 stored
  // and 4 more need 15, so the ring grows to 16 and the 3 wrapped floats move to 8 .. 10.
  const int64_t needed = int64_t{mCount} + mReadIndex + n;
  if (needed > (int64_t{1} << 30)) throw std::bad_alloc();
  const int32_t grown = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(needed)));
  mStorage.SetCount(grown); // at least twice the old size, keeping its values
  if (mWrapped) {
    // The piece at the start moves behind the end of the old ring, so the
    // stored data becomes one run from the read index.
    const int32_t head = mReadIndex + mCount - size;
    ippsCopy_32f(mStorage.Items(), mStorage.Items() + size, head);
    mWrapped = false;
  }
}

template <class Write>
void NSampleFifo::Append(int32_t n, Write write) {
  // Reserve comes first because growing changes the size and can unwrap the data.
  Reserve(n);
  const int32_t size = mStorage.Count();
  const int32_t end = mReadIndex + mCount; // may lie beyond the ring when wrapped
  if (end >= size) {
    write(end - size, n);
    mWrapped = true;
  } else {
    const int32_t first = std::min(n, size - end);
    write(end, first);
    if (first < n) {
      write(0, n - first);
      mWrapped = true;
    }
  }
  mCount += n;
}

void NSampleFifo::Push(const float* source, int32_t n) {
  if (n <= 0) return;
  int32_t done = 0;
  Append(n, [&](int32_t at, int32_t length) {
    ippsCopy_32f(source + done, mStorage.Items() + at, length);
    done += length;
  });
}

void NSampleFifo::PushValue(float value, int32_t n) {
  if (n <= 0) return;
  Append(n, [&](int32_t at, int32_t length) { std::fill_n(mStorage.Items() + at, length, value); });
}

void NSampleFifo::Pop(float* destination, int32_t n) {
  if (n <= 0) return;
  const int32_t size = mStorage.Count();
  const int32_t first = std::min(n, size - mReadIndex);
  ippsCopy_32f(mStorage.Items() + mReadIndex, destination, first);
  if (first < n) ippsCopy_32f(mStorage.Items(), destination + first, n - first);
  mReadIndex += n;
  mCount -= n;
  // Past the end, what remains is the piece at the start.
  if (mReadIndex >= size) {
    mReadIndex -= size;
    mWrapped = false;
  }
  if (mCount == 0) {
    mReadIndex = 0;
    mWrapped = false;
  }
}

void NSampleFifo::Clear() {
  mCount = 0;
  mReadIndex = 0;
  mWrapped = false;
}

void NSampleFifo::Free() {
  Clear();
  mStorage.Free();
}
