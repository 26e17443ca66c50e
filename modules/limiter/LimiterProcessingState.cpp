/*
 * Sizes the per-channel state of a limiter run: the base records first, then one zeroed shaper
 * state for each channel they report.
 */
#include "modules/limiter/LimiterProcessingState.h"

#include <algorithm>

void LimiterProcessingState::Resize(int32_t count, NDynamicsProcessor& engine) {
  NDynamicsChannels::Resize(count, engine);
  shaperStates.SetCount(ChannelCount());
  for (int32_t c = 0; c < ChannelCount(); ++c)
    shaperStates[c] = NShaperState{};
}
