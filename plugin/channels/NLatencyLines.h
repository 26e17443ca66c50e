#pragma once
// What the block driver needs for one latency: the delay lines that keep the
// surplus channels, the partial-channel and difference signals and the dry
// path in time with the processed signal, and the automatic gain stage whose
// input waits as long. Set-up builds one in place; a latency re-check builds
// a second one off the audio thread, which the next block takes whole
// (NRebuildSlot).

#include <memory>
#include <vector>

#include "dsp/buffers/NDelayLine.h"
#include "dsp/dynamics/NAutoGain.h"

struct NLatencyLines {
  using Lines = std::vector<std::unique_ptr<NDelayLine>>;

  Lines surplus;    // the channels beyond the processing channels
  Lines partial;    // channels a channel mode leaves out
  Lines difference; // the input that "AuditionDifference" subtracts
  Lines dry;        // the dry path of bypass and crossfade
  NAutoGain autoGain;
  bool autoGainOn = false;
};
