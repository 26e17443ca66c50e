/*
 * Handles routed processing by passing the buffers and sample count straight to
 * ProcessBasicPlugin.
 */
#include "plugin/NAudioPlugin.h"

void NAudioPlugin::ProcessRouted(float** inputs, float** outputs, int32_t samples) {
  ProcessBasicPlugin(inputs, outputs, samples);
}
