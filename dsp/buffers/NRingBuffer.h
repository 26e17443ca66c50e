#pragma once
// A single-channel ring of floats that delay lines write into and read from
// between samples. The owner writes and keeps its read offsets; the ring sets
// its length and reads with a 37-tap band-limited (windowed-sinc) interpolator.
// One thread at a time; reads allocate nothing.

#include <cstdint>

#include "core/containers/NArray.h"

// The windowed-sinc kernel K(t) at t = m / 128, m = 0 .. 2432 (t = 0 .. 19):
// a low-pass sinc with cutoff 0.83147 of Nyquist under a Kaiser window of
// half-length 19.25, gain 1 at 0 Hz.
inline constexpr int32_t kSincTableSize = 2433;
extern const double* const SincInterpolationTable;

class NRingBuffer {
public:
  virtual ~NRingBuffer() = default;

  // Sets the ring length (1 for requests below 2). Returns false, changing
  // nothing, when length equals the current length. The samples are not
  // cleared: the owner zeroes the first Length() of them.
  bool SetLength(int32_t length);

  // The band-limited signal at index + fraction samples, taken modulo the
  // length, which must be a power of two. Any index and fraction stay inside
  // the ring: a fraction outside [0, 1) moves the index by its whole part, a
  // NaN or infinite one counts as 0, and a ring of length 0 reads 0.
  float ReadSinc(int32_t index, double fraction) const;

  float* Data() { return mData.Items(); }
  const float* Data() const { return mData.Items(); }
  int32_t Capacity() const { return mData.Capacity(); }
  int32_t Count() const { return mData.Count(); }
  int32_t Length() const { return mLength; }
  int32_t RequestedLength() const { return mRequestedLength; }

private:
  NAlignedArray<float> mData;
  int32_t mLength = 0;
  int32_t mRequestedLength = 0;

public:
  int32_t position = 0; // write index, 0 after every change of length
};
