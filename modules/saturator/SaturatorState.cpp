// The saturator's per-stream memory.

#include "modules/saturator/SaturatorState.h"

#include <algorithm>

void SaturatorState::Resize(int32_t channels, NDynamicsProcessor& engine) {
  // A negative count is taken as zero, which leaves both arrays empty and lets the two loops do
  // nothing.
  channels = std::max(channels, 0);
  antiAliasing.SetCount(channels);
  for (int32_t c = 0; c < channels; ++c)
    antiAliasing[c] = NShaperState{};
  detectors.SetCount(channels);
  for (int32_t c = 0; c < channels; ++c)
    engine.ResetChannel(detectors[c]);
}
