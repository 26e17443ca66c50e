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

#include "core/containers/NArray.h"
#include "dsp/shapers/NShaper.h"
#include "modules/frame/NDynamicsChannels.h"
#include "plugin/midi/NVoiceRecord.h"

struct LimiterProcessingState : NVoiceRecord, NDynamicsChannels {
  // The channel records as NDynamicsChannels::Resize (their hold storage
  // kept too), and every shaper state zeroed.
  void Resize(int32_t count, NDynamicsProcessor& engine);

  NArray<NShaperState> shaperStates;
  NShaper shaper;
  double previousAmount = 0; // the saturation amount the last block ended at
};
