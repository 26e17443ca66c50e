#pragma once
// The latency compensation lines of the bands: per band one delay line per
// channel, channels numbered across the input buses (bus b, channel c at
// b * channels + c). The lines are reserved off the audio thread for the
// longest band latency, so the lengths a block sets stay within their
// storage and allocate nothing. An inactive set is one the block does not
// run; it starts silent when it becomes active again.

#include <cstdint>
#include <memory>

#include "dsp/buffers/NDelayLine.h"

class NBandDelays {
public:
  // bands x channels lines able to delay by up to `longest` samples, all of
  // length 0 and inactive. Off the audio thread.
  void Reserve(int32_t bands, int32_t channels, int32_t longest);
  // Band i's lines take lengths[i] (0 passes through) for i below the
  // reserved band count, and the set is active. False, changing nothing,
  // when a length is beyond the reserve. Audio thread.
  bool SetLengths(const int32_t* lengths, int32_t bands) noexcept;
  void Deactivate() noexcept { mActive = false; }
  // Zeroes the history of every line.
  void Clear() noexcept;
  // The lines and activity of other, when both have one shape and reserve.
  bool TakeOver(NBandDelays& other) noexcept;

  bool IsActive() const { return mActive; }
  int32_t Bands() const { return mBands; }
  int32_t Channels() const { return mChannels; }
  int32_t Reserved() const { return mReserved; }
  int32_t Length(int32_t band) const { return mLengths[band]; }
  NDelayLine& Line(int32_t band, int32_t channel) { return mLines[band * mChannels + channel]; }

private:
  static constexpr int32_t kMaxBands = 6;

  std::unique_ptr<NDelayLine[]> mLines;
  int32_t mLengths[kMaxBands] = {};
  int32_t mBands = 0;
  int32_t mChannels = 0;
  int32_t mReserved = 0;
  bool mActive = false;
};
