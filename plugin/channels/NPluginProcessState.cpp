/*
 * Builds the shared state on the first call; note 69 gets 440 Hz, note 81 880.
 */
#include "plugin/channels/NPluginProcessState.h"

#include <cmath>

NPluginSharedBlock::NPluginSharedBlock() {
  for (int n = 0; n < 128; ++n)
    noteFrequencies[n] = 440.0 * std::pow(2.0, (n - 69) / 12.0);
}

NPluginProcessState& PluginProcessState() {
  static NPluginProcessState state;
  return state;
}
