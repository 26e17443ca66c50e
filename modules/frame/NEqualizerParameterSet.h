#pragma once
// The band parameters of a module's side-chain equaliser as one of the
// module's extra parameter objects: the registry takes every band's seven
// parameters in band order ("Enable 1" ... "Harmonics semitones 6") under
// the set's prefix, after the module's own list.
//
// Threads: created and registered on the control thread, during parameter
// set-up and registry builds.

#include "params/NEqualizerParameters.h"
#include "plugin/NAudioPluginBase.h"

class NEqualizerParameterSet : public NEqualizerParameters, public NRegistrySubObject {
public:
  void RegisterParameters(NAudioPluginBase& plugin) override;
};
