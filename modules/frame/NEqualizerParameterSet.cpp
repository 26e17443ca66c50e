/*
 * Registers the bands' parameters under one prefix and marks reported edits.
 */
#include "modules/frame/NEqualizerParameterSet.h"

void NEqualizerParameterSet::RegisterParameters(NAudioPluginBase& plugin) {
  for (int32_t i = 0; i < Count(); ++i)
    for (NParameterBase* parameter : (*this)[i].Registered())
      plugin.RegisterParameter(*parameter, GetPrefix());
}

void NEqualizerParameterSet::Report(NParameterBase& parameter) noexcept {
  // Marked first, so code run by the base report already finds the edit through TakeEdits.
  mEdited.store(true, std::memory_order_release);
  NEqualizerParameters::Report(parameter);
}
