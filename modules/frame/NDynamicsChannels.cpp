/*
 * Sizes the channel records together with their pointer list, and points meters straight into the
 * records' block buffers without copying.
 */
#include "modules/frame/NDynamicsChannels.h"

#include <algorithm>

void NDynamicsChannels::PointMeters(float** meter, int32_t shown, int32_t detectors,
                                    MeterBuffer buffer, int32_t samples) noexcept {
  detectors = std::clamp(detectors, 1, std::max(ChannelCount(), 1));
  for (int32_t c = 0; c < shown; ++c) {
    // With shown 4 and detectors 2, meters 0 to 3 take channels 0, 1, 0, 1.
    NDynamicsProcessor::BlockBuffer& block = channels[c % detectors].*buffer;
    meter[c] = block.Count() >= samples ? block.Items() : nullptr;
  }
}

void NDynamicsChannels::Resize(int32_t count, NDynamicsProcessor& engine) {
  count = std::max(count, 0);
  channels.SetCount(count);
  pointers.SetCount(count);
  for (int32_t c = 0; c < count; ++c) {
    pointers[c] = &channels[c];
    engine.ResetChannel(channels[c]);
  }
}
