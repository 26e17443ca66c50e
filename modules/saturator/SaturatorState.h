#pragma once
// The processing memory of one saturator stream (the module's own, or one
// voice's in the direct path): the shaper it selects and runs, one
// anti-aliasing history per channel and one compander detector state per
// channel. Both arrays keep room for two channels inside and grow in powers
// of two beyond.

#include <cstdint>

#include "dsp/buffers/NChannelArray.h"
#include "dsp/dynamics/NDynamicsProcessor.h"
#include "dsp/shapers/NShaper.h"
#include "plugin/midi/NVoiceRecord.h"

struct SaturatorState : NVoiceRecord {
  SaturatorState() { shaper.SetShape(0, 0, false); }

  // channels histories, all cleared, and as many detector states, each one
  // forgotten by engine (a new one starts cleared). The caller sets the
  // detector states up before the compander uses them. Allocates when the
  // count outgrows the arrays; control thread or the exclusive set-up.
  void Resize(int32_t channels, NDynamicsProcessor& engine);

  NShaper shaper;
  NChannelArray<NShaperState, 2> antiAliasing;
  NChannelArray<NDynamicsProcessor::Channel, 2> detectors;
};
