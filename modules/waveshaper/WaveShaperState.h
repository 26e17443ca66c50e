#pragma once
// What one run of the waveshaper's block processing keeps from block to
// block: the automatic gain control stage and one DC-blocker memory per
// channel. The module embeds one; a host that runs the module per voice
// keeps one per voice in the memory it gives GetProcessingStateSize.
//
// Setup runs on the set-up path (processing lock exclusive) or, for a voice,
// on the control thread; the block paths read and write it on the audio
// thread.

#include <cstdint>

#include "dsp/buffers/NChannelArray.h"
#include "dsp/dynamics/NAutoGain.h"
#include "dsp/kernels/filter/NBiquadFilter.h"
#include "plugin/midi/NVoiceRecord.h"

struct WaveShaperState : NVoiceRecord {

  // The gain stage for channels at rate (its windows and prefilter emptied,
  // no rise above unity for two seconds, its work arrays reserved for blocks
  // of longestBlock samples) and channels zeroed DC-blocker memories (exact
  // for one or two, a power of two beyond). Allocates when the count or the
  // length outgrows the arrays.
  void Setup(int32_t channels, double rate, int32_t longestBlock);
  int32_t ChannelCount() const { return dcBlocker.Count(); }

  NAutoGain autoGain;
  NChannelArray<NBiquadState, 2> dcBlocker;
};
