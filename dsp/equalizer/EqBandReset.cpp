// The settings a band takes when the points layer adds it: a plain peak of
// the default width on both channels, its position, switch and dynamic part
// left to the caller.

#include "dsp/equalizer/EqBand.h"

void EqBand::Reset() {
  width = kDefaultWidth;
  type = static_cast<int32_t>(EqualizerBandType::Peak);
  order = 0;
  harmonicsDepth = 0;
  harmonicsMaxCount = 16;
  harmonicsSemitones = 12;
  for (bool& item : harmonics)
    item = true;
  harmonicsLinear = false;
  L = true;
  R = true;
  mute = false;
  RefreshAppliedCopy();
}
