#pragma once
// The parameter records of a side-chain equaliser's bands, one per band,
// named by band number and bound to the band objects' fields. The set is
// the report owner of its parameters: an edit marks the equaliser changed
// and posts its update event (coalesced, none while suspended).
//
// The equaliser outlives the set. Threads: created and bound where the
// owner is set up or loaded; the reports may come from any thread.

#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/equalizer/NEqualizer.h"
#include "dsp/equalizer/NEqualizerBandBinding.h"
#include "params/sets/NEqualizerBandParameters.h"
#include "params/parameters/NParameterReportOwner.h"
#include "text/strings/NString.h"

class NEqualizerParameters : public NEqualizerReportOwner, public NEqualizerBandBinding {
public:
  // Flag bit 0: the band parameters are hidden (not public).
  static constexpr uint8_t kHidden = 0x01;

  NEqualizerParameters() = default;
  ~NEqualizerParameters() override;

  // Records the equaliser (and the prefix unless empty), appends one record
  // per band of the equaliser and becomes the binding its UpdateBands
  // rebinds.
  void CreateBandParameters(NEqualizer& equalizer, const NString& prefix);
  // Marks the equaliser's parameters registered, then hands each band's
  // seven parameters (Enable, Frequency, Gain, Q, Type, Harmonics,
  // Harmonics semitones), band by band, to the registry's
  // RegisterParameter(parameter, module name) (the plug-in's). Registration
  // path.
  template <class Registry>
  void RegisterParameters(Registry& registry);
  // The module name of band number (from 1): the prefix and "EQ 3" joined
  // with a dash, "EQ 3" alone without a prefix, "Bass - EQ 3" with "Bass".
  NString GetModuleName(int32_t number) const;

  // Record i takes band i's fields; records beyond the bands take a spare
  // band's, so that none points at a deleted band.
  void BindBands() override;

  // An edit of a band: the equaliser's changed mark and update post.
  void Report(NParameterBase& parameter) noexcept override;
  // The stored values were applied: the bands' applied copies follow.
  void CommitEdit() override;

  int32_t Count() const { return mBands.Count(); }
  NEqualizerBandParameters& operator[](int32_t index) { return *mBands[index]; }
  NEqualizer* GetEqualizer() const { return mEqualizer; }
  const NString& GetPrefix() const { return mPrefix; }
  uint8_t GetFlags() const { return mFlags; }
  void SetFlags(uint8_t flags) { mFlags = flags; }

private:
  uint8_t mFlags = 0;
  NEqualizer* mEqualizer = nullptr;
  NString mPrefix;
  NPointerArray<NEqualizerBandParameters> mBands;
  EqBand mSpare; // bound by the records without a band
};

template <class Registry>
void NEqualizerParameters::RegisterParameters(Registry& registry) {
  if (mEqualizer) mEqualizer->parametersRegistered = true;
  for (int32_t i = 0; i < mBands.Count(); ++i) {
    NEqualizerBandParameters& band = *mBands[i];
    const NString module = GetModuleName(i + 1);
    for (NParameterBase* parameter : band.Registered())
      registry.RegisterParameter(*parameter, module);
  }
}
