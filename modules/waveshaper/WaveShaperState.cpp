/*
 * Sizes both stages from one count, so a negative channel count leaves them equally without
 * channels.
 */
#include "modules/waveshaper/WaveShaperState.h"

#include <algorithm>

void WaveShaperState::Setup(int32_t channels, double rate, int32_t longestBlock) {
  const int32_t count = std::max(channels, 0);
  autoGain.maxBlockLength = longestBlock;
  autoGain.Setup(count, rate);
  dcBlocker.SetCount(count);
  std::fill_n(dcBlocker.Items(), count, NBiquadState{});
}
