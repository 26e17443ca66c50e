#pragma once
// The detector channel records a dynamics module hands its engine, with the
// pointer list the engine takes. The limiter and the dynamics module keep
// one each (and the limiter one per voice of the direct path).
//
// Resize runs on the set-up path (processing lock exclusive, or the control
// thread for a voice state); processing reads the records on the audio
// thread.

#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/buffers/NChannelArray.h"
#include "dsp/dynamics/NDynamicsProcessor.h"

struct NDynamicsChannels {
  using Channel = NDynamicsProcessor::Channel;

  // C records at the arrays' capacity rule (2 -> 3 gives 4, 5 -> 2 gives 2),
  // every record reset and its look-ahead storage kept. Each record then
  // needs the engine's SetupChannel before use.
  void Resize(int32_t count, NDynamicsProcessor& engine);
  int32_t ChannelCount() const { return channels.Count(); }

  // The most channels a meter hand-over passes (pointers on the stack).
  static constexpr int32_t kMeterChannels = 32;
  using MeterBuffer = NDynamicsProcessor::BlockBuffer Channel::*;
  // Points meter[i], i < shown, at that buffer of detector channel
  // i mod detectors (the channels the engine's last block computed); null
  // where the buffer holds fewer than samples. Audio thread.
  void PointMeters(float** meter, int32_t shown, int32_t detectors, MeterBuffer buffer,
                   int32_t samples) noexcept;

  NChannelArray<Channel, 2> channels;
  NArray<Channel*> pointers;
};
