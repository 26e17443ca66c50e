#pragma once
// The running state of one vibrato: its LFO clock, a shape-change smoother
// and a modulated delay line per channel, and the glide of the delay. The
// module keeps one for its block path; a host that plays voices keeps one
// per voice. Init sizes the arrays (control thread or set-up); everything
// else runs on the audio thread and allocates nothing.

#include <cstdint>

#include "core/containers/NArray.h"
#include "core/memory/NRelocatable.h"
#include "dsp/mixing/NSignalMerger.h"
#include "plugin/midi/NVoiceRecord.h"

// The phase record an LFO clock advances: cycles, and cycles per sample.
struct NLFOClock {
  double phase = 0;
  double increment = 0;
};

// Spreads the jump a rebuilt table makes in a channel's LFO block over a
// ramp of about one second: the k-th sample after the change gets
// c * (1 - (k + 1) / length), c the distance of the new first value from the
// straight continuation of the last two.
struct ShapeChangeSmoother {
  void Reset(double sampleRate);
  void Apply(double* block, int32_t n) noexcept;

  float previous = 0;
  float last = 0;
  float correction = 0;
  float step = 0;
  bool pending = false;
  int32_t remaining = 0;
  double inverseLength = 0;
  int32_t length = 0; // samples
};

template <>
struct NIsRelocatable<ShapeChangeSmoother> : std::true_type {};

// A voice's record starts with the head a per-voice host keeps.
struct VibratoState : NVoiceRecord, NLFOClock {
  // Phase, increment and glide to 0; channels smoothers and delay lines,
  // each line zeroed and long enough for a sweep of 0 .. 2 * maxDelay.
  void Init(int32_t channels, double sampleRate, int32_t maxDelay, bool sinc);

  NSmallArray<ShapeChangeSmoother, 2> smoothers;
  NSmallArray<NMergeDelayRecord, 2> lines;
  // The current delay before the first block after Init: that block jumps to
  // its target.
  static constexpr double kNoDelayYet = -1;
  // The delay glide, in samples (0: the fixed part of the reader alone).
  double currentDelay = kNoDelayYet;
  double targetDelay = 0;
  double delayStep = 0;
  double lastTarget = 0;
};
