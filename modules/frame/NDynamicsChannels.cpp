#include "modules/frame/NDynamicsChannels.h"

#include <algorithm>

void NDynamicsChannels::Resize(int32_t count, NDynamicsProcessor& engine) {
  count = std::max(count, 0);
  channels.SetCount(count);
  pointers.SetCount(count);
  for (int32_t c = 0; c < count; ++c) {
    pointers[c] = &channels[c];
    engine.ResetChannel(channels[c]);
  }
}
