#include "modules/frame/NEqualizerParameterSet.h"

void NEqualizerParameterSet::RegisterParameters(NAudioPluginBase& plugin) {
  for (int32_t i = 0; i < Count(); ++i) {
    NEqualizerBandParameters& band = (*this)[i];
    NParameterBase* const parameters[] = {
        &band.enable,    &band.frequency,         &band.gain, &band.q, &band.type,
        &band.harmonics, &band.harmonicsSemitones};
    for (NParameterBase* parameter : parameters)
      plugin.RegisterParameter(*parameter, GetPrefix());
  }
}

void NEqualizerParameterSet::Report(NParameterBase& parameter) noexcept {
  mEdited.store(true, std::memory_order_release);
  NEqualizerParameters::Report(parameter);
}
