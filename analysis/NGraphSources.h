#pragma once
// The sources of the modulators' graph feeds: a level with an 80 dB display
// scale, a linear value, and the modulation signal itself, whose history is
// the band between each point's smallest and largest magnitude (two rings).
// The graph source of the feeds is the meter source, its level kind the
// multi-channel one, its AddPeak the channel update.
//
// Threads: as NMeterSource: fed on the audio thread, rings resized and read
// on the GUI thread.

#include <cstdint>

#include "analysis/NMeterSource.h"

using NGraphSource = NMeterSource;
using NGraphLevelSource = NMeterSourceMulti;

// Amplitudes shown on an 80 dB scale: 0 dB at 1, -80 dB at 0.
class NLevelGraphSource : public NGraphLevelSource {
public:
  double ToGraphScale(double x) const noexcept override;
  // The running maximum, the decaying squared level and the held peak.
  void UpdateChannel(int32_t channel, double value, int32_t count) noexcept override;
};

// Values shown as they are.
class NLinearGraphSource : public NGraphLevelSource {
public:
  void UpdateChannel(int32_t channel, double value, int32_t count) noexcept override;
};

// A level ring and a peak ring; its chunks are measured by derived kinds.
class NSignalGraphSource : public NGraphSource {
public:
  void Setup(int32_t channelCount, double sampleRate) override;
  void Reset() noexcept override;
  void ClearHistory() noexcept override;
  void SetWritePosition(int32_t position) noexcept override;
  bool ConfigureRings(int32_t length) override;
  double GetPeak() const noexcept override;
  // which 1: the peak ring.
  void GetHistory(int32_t which, NAlignedFloatArray& floats, int32_t& position) override;
  void PushHistory() noexcept override;

  // The level (smallest magnitude), the peak (largest) and the held value.
  void SetLevel(double magnitude) noexcept;
  void SetPeak(double magnitude) noexcept;
  void SetHold(double value) noexcept { mHeld = value; }
  double GetHold() const noexcept { return mHeld; }
  // The one-pole pair (1 - b, b), b = exp(-10 / rate): a tenth of a second.
  double GetSmoothing(int32_t which) const noexcept;
  int32_t GetHoldLength() const noexcept { return mCombined.holdLength; }
  const NMeterChannel& GetPeakRing() const noexcept { return mPeakRing; }

private:
  double mPeakSquared = 0;
  double mHeld = 0;
  NMeterChannel mPeakRing; // only its ring is used
};

// Measures each chunk's smallest and largest sample over all channels.
class NSignalGraphSourceMinMax : public NSignalGraphSource {
public:
  void AnalyzeChunk(const float* const* channels, int32_t count,
                    int32_t channelCount) noexcept override;
  // The band between the smallest and the largest magnitude of a chunk
  // whose samples lie between minimum and maximum.
  void AddMinMax(double minimum, double maximum, int32_t count) noexcept;
};
