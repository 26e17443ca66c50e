#pragma once
// The follower's transient detector: the running RMS of a squared signal
// over a short window (A), its mean over a second window (B), and the ratio
// of that mean to the previous sample's, scaled by the sample rate and
// limited. Process answers rises and falls, ProcessAttack rises only; the
// windows carry over from block to block.
//
// Threads: Setup allocates (control thread, set-up); Process and
// ProcessAttack run on the audio thread and allocate nothing.

#include <cstdint>

#include "dsp/filters/NMovingAverage.h"

class NLFOTransients {
public:
  static constexpr double kBaseTime = 0.05; // seconds

  // The limit of the scaled ratio for base time t (about 0.0039149 at 0.05 s).
  static double LimitFor(double t);

  // Gain, limit and the two windows for the rate, cleared.
  void Setup(double sampleRate);
  void Clear();

  // dst[i] = the transient value of src[i] (times src[i] with
  // multiplyByInput); src and dst may be the same block.
  void Process(const float* src, float* dst, int32_t count, bool multiplyByInput) noexcept;
  void ProcessAttack(const float* src, float* dst, int32_t count, bool multiplyByInput) noexcept;

  double GetGain() const { return mGain; }
  double GetLimit() const { return mLimit; }

private:
  // The ratio of window B's mean after r to its mean before.
  double NextRatio(float r) noexcept;

  double mSampleRate = 0;
  double mGain = 1;
  double mLimit = 1;
  NMovingAverage mA; // the squared input
  NMovingAverage mB; // A's RMS
};
