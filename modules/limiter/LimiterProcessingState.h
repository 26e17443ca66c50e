#pragma once
// What one run of the limiter's block processing keeps from block to block:
// the engine's detector and look-ahead state per channel, the pointer list
// the engine takes, and the saturation shaper with a state per channel. The
// module embeds one; a host that runs the module per voice keeps one per
// voice in its own memory.
//
// Resize runs on the set-up path (or the control thread for a voice state);
// processing reads the state on the audio thread.

#include <cstdint>

#include "core/NArray.h"
#include "dsp/buffers/NChannelArray.h"
#include "dsp/dynamics/NDynamicsProcessor.h"
#include "dsp/shapers/NShaper.h"

struct LimiterProcessingState {
  using Channel = NDynamicsProcessor::Channel;

  // C channel records at the arrays' capacity rule (2 -> 3 gives 4, 5 -> 2
  // gives 2), every record reset and its look-ahead and hold storage kept;
  // every shaper state zeroed. Each record then needs the engine's
  // SetupChannel before use.
  void Resize(int32_t count, NDynamicsProcessor& engine);
  int32_t ChannelCount() const { return channels.Count(); }

  NChannelArray<Channel, 2> channels;
  NArray<Channel*> pointers;
  NArray<NShaperState> shaperStates;
  NShaper shaper;
  double previousAmount = 0; // the saturation amount the last block ended at
};
