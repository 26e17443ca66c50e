#pragma once
// Keeps a processed signal as loud as its input: the mean squares of input
// and output, both weighted by a loudness prefilter (a treble shelf and a
// bass high-pass), are averaged over a sliding window, and the output is
// multiplied by the ratio of their root mean squares, ramped across each
// block. Setup runs under the owner's exclusive lock; MeasureInput and
// ApplyOutput on the audio thread, allocating nothing: blocks up to
// maxBlockLength take work arrays that Setup reserved.

#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/buffers/NDelayLine.h"
#include "dsp/buffers/NOwnedWorkArrays.h"
#include "dsp/buffers/NWorkArrays.h"
#include "dsp/filters/NMovingAverage.h"
#include "dsp/kernels/filter/NBiquadFilter.h"

class NAutoGain {
public:
  static constexpr int32_t kSectionCount = 2;
  // Blocks up to this many samples are measured without scratch memory.
  static constexpr int32_t kStackBlock = kStackWorkFloats;

  // The prefilter's state for one channel.
  struct PrefilterState {
    NBiquadState s[kSectionCount];
  };

  NAutoGain();

  // Restarts the measurement for `channels` channels at `rate` Hz: averages
  // and states emptied, gain 0, no rise above 1 for two seconds, work arrays
  // reserved for maxBlockLength. A rate that is not positive and finite keeps
  // the last set-up.
  void Setup(int32_t channels, double rate);
  // Feeds the weighted mean square of the input block into the input average.
  void MeasureInput(const float* const* channels, int32_t n, int32_t count) noexcept;
  // Measures the output block likewise and applies the new gain in place,
  // ramped from the previous one. n below 1 changes nothing.
  void ApplyOutput(float* const* channels, int32_t n, int32_t count) noexcept;

  NMovingAverage inputAverage;
  NMovingAverage outputAverage;
  NBiquadFilter prefilter[kSectionCount];
  int32_t sectionCount = kSectionCount;
  NSmallArray<PrefilterState, 2> inputStates;
  NSmallArray<PrefilterState, 2> outputStates;
  NSmallArray<NDelayLine, 2> delayLines; // used only with an input delay
  int32_t settleCount = 0;               // samples left in which the gain stays at most 1
  double sampleRate = 0;                 // Hz
  int32_t channelCount = 0;
  double gain = 0;            // applied at the end of the last block
  int32_t inputDelay = 0;     // samples; the owner writes it before Setup
  int32_t maxBlockLength = 0; // samples, the longest block; the owner writes it before Setup
  double windowLength = 0.4;  // seconds
  bool prefilterFlag = true;

private:
  void DesignPrefilter();
  // The weighted mean square of c channels, averaged over the channels, into x.
  void WeightedMeanSquare(const float* const* channels, int32_t n, int32_t c,
                          PrefilterState* states, bool delayed, float* x, float* y);
  double TargetGain(int32_t n);
  void ApplyRamp(float* const* channels, int32_t n, int32_t c, double target) const;

  // The weighted block and the filtered channel of one measurement; the
  // input's and the output's run one after the other.
  NOwnedWorkArrays<2> mWork;
};
