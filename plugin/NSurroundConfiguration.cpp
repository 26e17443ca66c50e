/*
 * Setting the channel count enables each channel at gain 1.0, discarding earlier per-channel
 * settings.
 */
#include "plugin/NSurroundConfiguration.h"

void NSurroundConfiguration::SetChannelCount(int32_t count) {
  mEnabled.SetCount(count);
  mGains.SetCount(count);
  for (int32_t i = 0; i < count; ++i) {
    mEnabled[i] = 1;
    mGains[i] = 1.0;
  }
  mSetupEnabled = mEnabled;
  mEnabledCount = count;
}
