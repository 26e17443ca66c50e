/*
 * Keeps one channel's running levels and its ring of graph points. Accumulate updates the levels
 * chunk by chunk, while PushHistory adds display values to the ring independently of them.
 * Resizing takes two steps, BuildRing filling a new buffer from the current points and SwapRing
 * installing it, and both must run under the same lock so that no point is pushed in between.
 */
#include "analysis/NMeterChannel.h"

#include <algorithm>
#include <atomic>

namespace {

void StorePoint(float* points, int32_t index, float x) noexcept {
  // Relaxed order is enough to keep a float whole; it does not order the points among themselves.
  std::atomic_ref<float>(points[index]).store(x, std::memory_order_relaxed);
}

} // namespace

void NMeterChannel::Reset(double neutral) noexcept {
  maximum = neutral;
  level = 0;
  heldPeak = 0;
  holdCounter = 0;
}

void NMeterChannel::Accumulate(double levelValue, double peakValue, int32_t n) noexcept {
  // The decay is per sample, so raising it to n makes the fall independent of how the signal is
  // cut into chunks.
  level = std::max(levelValue * levelValue, level * std::pow(decay, n));
  holdCounter += n;
  // With a hold of 256 and chunks of 64 samples, a held 0.8 followed by chunks of 0.3 stays for
  // three of them; the fourth brings the counter to 256 and 0.3 takes over.
  if (peakValue > heldPeak || holdCounter >= holdLength) {
    heldPeak = peakValue;
    holdCounter = 0;
  }
  maximum = std::max(maximum, peakValue);
}

float NMeterChannel::PointAt(int32_t index) const noexcept {
  return std::atomic_ref<float>(const_cast<float&>(mHistory[index]))
      .load(std::memory_order_relaxed);
}

void NMeterChannel::PushHistory(float x) noexcept {
  const int32_t length = GetHistoryLength();
  if (length <= 0) return;
  int32_t position = GetWritePosition();
  if (position >= length || position < 0) position = 0;
  StorePoint(mHistory.Items(), position, x);
  mWritePosition.store((position + 1) % length, std::memory_order_release);
}

void NMeterChannel::EmptyHistory() noexcept {
  mLength.store(0, std::memory_order_release);
  mWritePosition.store(0, std::memory_order_release);
}

void NMeterChannel::ClearHistory(float neutral) noexcept {
  const int32_t length = GetHistoryLength();
  if (length <= 0) return;
  for (int32_t i = 0; i < length; ++i)
    StorePoint(mHistory.Items(), i, neutral);
  mWritePosition.store(0, std::memory_order_release);
}

void NMeterChannel::Rephase(int32_t p) noexcept {
  if (p < 0) return;
  const int32_t length = GetHistoryLength();
  if (length > 0) {
    if (p < length) {
      // Rotating left by shift moves the write index to p: length 8, write position 5 and p 2 give
      // (8 - 2 + 5) % 8 = 3, and index 5 lands on 2.
      const int32_t shift = (length - p + GetWritePosition()) % length;
      float* points = mHistory.Items();
      std::rotate(points, points + shift, points + length);
    } else {
      mLength.store(0, std::memory_order_release);
    }
  }
  mWritePosition.store(p, std::memory_order_release);
}

int32_t NMeterChannel::BuildRing(NAlignedArray<float>& ring, int32_t length, float fill,
                                 bool isStatic) const noexcept {
  const int32_t old = GetHistoryLength();
  const int32_t position = GetWritePosition();
  float* to = ring.Items();
  if (isStatic) {
    const int32_t kept = std::min(old, length);
    for (int32_t i = 0; i < kept; ++i)
      to[i] = PointAt(i);
    std::fill(to + kept, to + length, fill);
    return position >= length ? 0 : position;
  }
  // Scrolling: the newest points in time order at the end, the oldest first.
  const int32_t kept = std::min(old, length);
  // Growing 4 points at write position 1 to 6 puts two fill values first, then old indices 1, 2,
  // 3, 0. Shrinking to 3 keeps 2, 3, 0 and drops the oldest.
  const int32_t start = length - kept;
  std::fill(to, to + start, fill);
  for (int32_t i = 0; i < kept; ++i)
    to[start + i] = PointAt((position + old - kept + i) % old);
  return 0;
}

void NMeterChannel::SwapRing(NAlignedArray<float>& ring, int32_t writePosition) noexcept {
  // Read before the swap, since afterwards ring holds the old buffer with its old count.
  const int32_t length = ring.Count();
  std::swap(mHistory, ring);
  mWritePosition.store(writePosition, std::memory_order_release);
  mLength.store(length, std::memory_order_release);
}

int32_t NMeterChannel::CopyHistory(NAlignedFloatArray& floats) const {
  const int32_t length = GetHistoryLength();
  floats.SetCount(length);
  for (int32_t i = 0; i < length; ++i)
    floats[i] = PointAt(i);
  // An emptied ring may keep a position beyond its points.
  const int32_t position = GetWritePosition();
  return position >= 0 && position < length ? position : 0;
}
