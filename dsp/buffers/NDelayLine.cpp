#include "dsp/buffers/NDelayLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <xmmintrin.h>

#include "dsp/kernels/table/NSimdKernelTable.h"

namespace {

// Below this a shrinking line keeps its storage, so a length moving up and
// down does not reallocate.
constexpr int32_t kShrinkStorageLength = 1250000;
constexpr int32_t kShortLine = 16;
constexpr int32_t kLongChunk = 128;
constexpr int32_t kExchangeCopies = 128;

void Interpolate(float* values, int32_t i, double step) {
  const double a = i * step;
  const double whole = std::floor(a);
  const int32_t k = static_cast<int32_t>(whole);
  values[i] = static_cast<float>(values[k] + (double{values[k + 1]} - values[k]) * (a - whole));
}

void CopyFloats(float* destination, const float* source, int32_t n) {
  if (n > 0) std::memcpy(destination, source, static_cast<size_t>(n) * sizeof(float));
}

// The ring's n values out to destination and source's in: the three blocks
// never overlap, as a ring is the line's own storage. Short blocks go in one
// pass of 128-bit moves (written with the vector type, since the compiler
// turns the plain loop into two library copies), which saves the copies'
// calls; from kExchangeCopies values on the library's wider copies win.
inline void Exchange(float* destination, float* ring, const float* source, int32_t n) {
  if (n >= kExchangeCopies) {
    CopyFloats(destination, ring, n);
    CopyFloats(ring, source, n);
    return;
  }
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 delayed = _mm_loadu_ps(ring + i);
    _mm_storeu_ps(ring + i, _mm_loadu_ps(source + i));
    _mm_storeu_ps(destination + i, delayed);
  }
  for (; i < n; ++i) {
    destination[i] = ring[i];
    ring[i] = source[i];
  }
}

} // namespace

void ResampleLinearInPlace(float* values, int32_t oldCount, int32_t newCount) {
  if (newCount < 2 || oldCount == newCount) return;
  if (oldCount > newCount) {
    // Squeezing reads ahead of every write when going up.
    const double step = double(oldCount - 1) / (newCount - 1);
    for (int32_t i = 1; i <= newCount - 2; ++i)
      Interpolate(values, i, step);
    values[newCount - 1] = values[oldCount - 1];
    return;
  }
  if (oldCount == 0) return;
  if (oldCount == 1) {
    std::fill(values + 1, values + newCount, values[0]);
    return;
  }
  // Stretching reads behind every write when going down.
  const double step = double(oldCount - 1) / (newCount - 1);
  values[newCount - 1] = values[oldCount - 1];
  for (int32_t i = newCount - 2; i >= 1; --i)
    Interpolate(values, i, step);
}

bool NDelayLine::SetLength(int32_t length) {
  mRequestedLength = length;
  const int32_t newLength = std::max(length, 1);
  if (newLength == mLength) return false;
  Compact();
  RetimeHistory(mStorage, mLength, newLength);
  if (newLength < mLength && newLength >= kShrinkStorageLength) mStorage.Truncate(newLength);
  mLength = newLength;
  return true;
}

void NDelayLine::Reserve(int32_t length) {
  // The new samples start as zeros.
  if (mStorage.Count() < length) mStorage.SetCount(length);
}

void NDelayLine::Compact() {
  if (mPosition == 0) return;
  float* ring = mStorage.Items();
  std::rotate(ring, ring + mPosition, ring + mLength);
  mPosition = 0;
}

void NDelayLine::Process(const float* source, float* destination, int32_t n) {
  if (n <= 0) return;
  if (source == destination) {
    ProcessInPlace(destination, n);
    return;
  }
  if (PassesThrough()) {
    CopyFloats(destination, source, n);
    return;
  }
  Delay(source, destination, n);
}

void NDelayLine::Delay(const float* source, float* destination, int32_t n) {
  if (n <= mLength) {
    DelayBlock(source, destination, n);
  } else if (mLength >= kShortLine) {
    DelayLongBlock(source, destination, n);
  } else {
    DelayPerSample(source, destination, n);
  }
}

void NDelayLine::DelayBlock(const float* source, float* destination, int32_t n) {
  float* ring = mStorage.Items();
  if (n == mLength) {
    // A whole line: the ring restarts in order at 0.
    ReadOldest(destination, n);
    CopyFloats(ring, source, n);
    mPosition = 0;
    return;
  }
  const int32_t first = std::min(n, mLength - mPosition);
  Exchange(destination, ring + mPosition, source, first);
  if (first < n) Exchange(destination + first, ring, source + first, n - first);
  mPosition += n; // n < L: at most one wrap
  if (mPosition >= mLength) mPosition -= mLength;
}

// n > L: the ring, then the source up to its last L values, which become the
// ring. It ends as whole blocks of L followed by the rest would leave it: the
// rest's r values at the start, the oldest at r.
void NDelayLine::DelayLongBlock(const float* source, float* destination, int32_t n) {
  const int32_t length = mLength;
  const int32_t rest = n % length;
  ReadOldest(destination, length);
  CopyFloats(destination + length, source, n - length);
  float* ring = mStorage.Items();
  CopyFloats(ring + rest, source + n - length, length - rest);
  CopyFloats(ring, source + n - rest, rest);
  mPosition = rest;
}

void NDelayLine::DelayPerSample(const float* source, float* destination, int32_t n) {
  float* ring = mStorage.Items();
  int32_t position = mPosition;
  for (int32_t i = 0; i < n; ++i) {
    const float delayed = ring[position];
    ring[position] = source[i];
    destination[i] = delayed;
    if (++position == mLength) position = 0;
  }
  mPosition = position;
}

void NDelayLine::ReadOldest(float* destination, int32_t n) const {
  const float* ring = mStorage.Items();
  const int32_t first = std::min(n, mLength - mPosition);
  CopyFloats(destination, ring + mPosition, first);
  CopyFloats(destination + first, ring, n - first);
}

void NDelayLine::ProcessInPlace(float* buffer, int32_t n) {
  if (n <= 0 || PassesThrough()) return;
  if (mLength >= kShortLine) {
    if (n >= mLength && mLength <= kLongChunk) {
      DelayInPlaceWholeLines(buffer, n);
    } else {
      SwapInPlace(buffer, n);
    }
  } else {
    float* ring = mStorage.Items();
    for (int32_t i = 0; i < n; ++i) {
      std::swap(buffer[i], ring[mPosition]);
      if (++mPosition == mLength) mPosition = 0;
    }
  }
}

// Chunks of at most L, each swapped with the ring's oldest values.
void NDelayLine::SwapInPlace(float* buffer, int32_t n) {
  float* ring = mStorage.Items();
  for (int32_t done = 0; done < n;) {
    const int32_t m = std::min(n - done, mLength - mPosition);
    gSimdKernels.VecSwap(buffer + done, ring + mPosition, m);
    done += m;
    mPosition += m;
    if (mPosition == mLength) mPosition = 0;
  }
}

// n >= L on a line of at most kLongChunk: the ring's L values come out
// through a copy on the stack, the block moves up by L in one pass, and its
// last L values become the ring as the out-of-place path leaves it.
void NDelayLine::DelayInPlaceWholeLines(float* buffer, int32_t n) {
  float stack[kLongChunk];
  const int32_t length = mLength;
  const int32_t rest = n % length;
  ReadOldest(stack, length);
  float* ring = mStorage.Items();
  CopyFloats(ring + rest, buffer + n - length, length - rest);
  CopyFloats(ring, buffer + n - rest, rest);
  std::memmove(buffer + length, buffer, static_cast<size_t>(n - length) * sizeof(float));
  CopyFloats(buffer, stack, length);
  mPosition = rest;
}
