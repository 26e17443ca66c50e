#pragma once
// The band parameters of a module's side-chain equaliser as one of the
// module's extra parameter objects: the registry takes every band's seven
// parameters in band order ("Enable 1" ... "Harmonics semitones 6") under
// the set's prefix, after the module's own list. Edits are marked for the
// module, which rebuilds the equaliser's filters off the audio thread.
//
// Threads: created and registered on the control thread, during parameter
// set-up and registry builds; edits come from any thread.

#include <atomic>

#include "params/sets/NEqualizerParameters.h"
#include "plugin/object/NAudioPluginBase.h"

class NEqualizerParameterSet : public NEqualizerParameters, public NRegistrySubObject {
public:
  void RegisterParameters(NAudioPluginBase& plugin) override;
  // The edit mark, then the equaliser's report. Any thread, the audio
  // thread included.
  void Report(NParameterBase& parameter) noexcept override;
  // Whether a band parameter changed since the last call; clears the mark.
  bool TakeEdits() noexcept { return mEdited.exchange(false, std::memory_order_acq_rel); }

private:
  std::atomic<bool> mEdited{false};
};
