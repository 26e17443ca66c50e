#pragma once
// The state of one measured channel of a meter source: a decaying squared
// level, a held peak with its hold counter, the maximum since the last reset,
// and a ring of history points (one float per time-graph point).
//
// Threads: the levels and the ring's points are written on the audio thread
// while the owner's lock is held; the ring is resized on the GUI thread (built
// there, swapped under the lock) and copied there without the lock: points
// and the write position are read and written atomically, so a copy sees a
// position that may have moved on, never a torn value.

#include <atomic>
#include <cmath>
#include <cstdint>

#include "core/containers/NArray.h"

class NMeterChannel {
public:
  // exp(-1/256) per sample and 256 samples until a source sets them up.
  static constexpr double kDefaultDecay = 0.9961013694701175;
  static constexpr int32_t kDefaultHoldLength = 256;

  NMeterChannel() = default;
  virtual ~NMeterChannel() = default;
  NMeterChannel(const NMeterChannel&) = delete;
  NMeterChannel& operator=(const NMeterChannel&) = delete;

  // maximum = neutral; level, held peak and hold counter 0.
  void Reset(double neutral) noexcept;
  // level = max(levelValue², level × decayⁿ); the held peak takes peakValue
  // when it is larger or the hold has run out; maximum = max(maximum,
  // peakValue). n samples stand behind the values. Audio thread.
  void Accumulate(double levelValue, double peakValue, int32_t n) noexcept;

  // The ring: its number of points (0 = no history) and the index the next
  // point overwrites.
  int32_t GetHistoryLength() const noexcept { return mLength.load(std::memory_order_acquire); }
  int32_t GetWritePosition() const noexcept {
    return mWritePosition.load(std::memory_order_acquire);
  }
  // Writes x at the write position and advances it. Audio thread.
  void PushHistory(float x) noexcept;
  // Length 0 and write position 0; the buffer is kept for a later length.
  void EmptyHistory() noexcept;
  // Every point becomes neutral and the write position 0 (nothing without points).
  void ClearHistory(float neutral) noexcept;
  // Rotates the ring so that the point at the write position lands at p, or
  // empties it when p is at or beyond the length; then the write position is
  // p. A negative p changes nothing.
  void Rephase(int32_t p) noexcept;
  // Fills ring, which already holds length floats, with this ring resized
  // to length points: static keeps the points where they lie, scrolling
  // keeps the newest points in time order at the end with the write position
  // at 0. Returns the new write position. GUI thread, under the lock.
  int32_t BuildRing(NAlignedArray<float>& ring, int32_t length, float fill,
                    bool isStatic) const noexcept;
  // Takes ring (from BuildRing) with its write position; ring receives the
  // old buffer, to be freed after the lock. GUI thread, under the lock.
  void SwapRing(NAlignedArray<float>& ring, int32_t writePosition) noexcept;
  // floats takes the ring's length and its points; returns the write
  // position inside them (0 without points). Needs no lock. GUI thread.
  int32_t CopyHistory(NAlignedFloatArray& floats) const;

  double level = 0;             // squared magnitude
  double decay = kDefaultDecay; // factor of the squared level per sample
  double heldPeak = 0;
  int32_t holdCounter = 0; // samples since the held peak was set
  int32_t holdLength = kDefaultHoldLength;
  double maximum = 0; // the largest value since the last reset

private:
  float PointAt(int32_t index) const noexcept;

  NAlignedArray<float> mHistory; // Count() is at least mLength
  std::atomic<int32_t> mLength{0};
  std::atomic<int32_t> mWritePosition{0};
};
