#include "dsp/buffers/NDelayLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Below this a shrinking line keeps its storage, so a length moving up and
// down does not reallocate.
constexpr int32_t kShrinkStorageLength = 1250000;
constexpr int32_t kShortLine = 16;
constexpr int32_t kLongChunk = 128;

void Interpolate(float* values, int32_t i, double step) {
  const double a = i * step;
  const double whole = std::floor(a);
  const int32_t k = static_cast<int32_t>(whole);
  values[i] = static_cast<float>(values[k] + (double{values[k + 1]} - values[k]) * (a - whole));
}

void CopyFloats(float* destination, const float* source, int32_t n) {
  if (n > 0) std::memcpy(destination, source, static_cast<size_t>(n) * sizeof(float));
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
    for (int32_t done = 0; done < n; done += mLength) {
      const int32_t chunk = std::min(n - done, mLength);
      DelayBlock(source + done, destination + done, chunk);
    }
  } else {
    DelayPerSample(source, destination, n);
  }
}

void NDelayLine::DelayBlock(const float* source, float* destination, int32_t n) {
  ReadOldest(destination, n);
  Store(source, n);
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

void NDelayLine::Store(const float* source, int32_t n) {
  float* ring = mStorage.Items();
  if (n == mLength) {
    CopyFloats(ring, source, n);
    mPosition = 0;
    return;
  }
  const int32_t first = std::min(n, mLength - mPosition);
  CopyFloats(ring + mPosition, source, first);
  CopyFloats(ring, source + first, n - first);
  mPosition += n; // n < L: at most one wrap
  if (mPosition >= mLength) mPosition -= mLength;
}

void NDelayLine::ProcessInPlace(float* buffer, int32_t n) {
  if (n <= 0 || PassesThrough()) return;
  float stack[kLongChunk];
  if (n >= kShortLine && mLength >= kShortLine) {
    // Chunks never exceed the line, so each is one read and one store.
    DelayInPlaceChunked(buffer, n, stack, std::min(mLength, kLongChunk));
  } else {
    float* ring = mStorage.Items();
    for (int32_t i = 0; i < n; ++i) {
      std::swap(buffer[i], ring[mPosition]);
      if (++mPosition == mLength) mPosition = 0;
    }
  }
}

void NDelayLine::DelayInPlaceChunked(float* buffer, int32_t n, float* stack, int32_t chunk) {
  for (int32_t done = 0; done < n; done += chunk) {
    const int32_t m = std::min(n - done, chunk);
    ReadOldest(stack, m);
    Store(buffer + done, m);
    CopyFloats(buffer + done, stack, m);
  }
}
