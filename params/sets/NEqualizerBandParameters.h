#pragma once
// The parameters of one side-chain equaliser band, named "Enable 1" ...
// "Harmonics semitones 6" by band number. Bound to a band's fields, an edit
// of a parameter is an edit of the band; each parameter reports to the
// equaliser's parameter set, which marks the equaliser and posts its update.

#include <array>
#include <cstdint>

#include "params/sets/NEqualizerParameter.h"
#include "params/kinds/NParameterLogFrequency.h"
#include "params/values/NValueDouble.h"

class EqBand;

// The width parameter records the band it is bound to.
class NEqualizerWidthParameter : public NEqualizerQuarticScaleParameter {
public:
  EqBand* GetBand() const { return mBand; }
  void SetBand(EqBand* band) { mBand = band; }

private:
  EqBand* mBand = nullptr;
};

using NEqualizerLogFrequencyParameter = NEqualizerParameter<NParameterLogFrequency>;
using NEqualizerDoubleParameter = NEqualizerParameter<NParameterDoubleT<NValueDouble>>;

class NEqualizerBandParameters {
public:
  NEqualizerBandParameters() = default;
  NEqualizerBandParameters(const NEqualizerBandParameters&) = delete;
  NEqualizerBandParameters& operator=(const NEqualizerBandParameters&) = delete;

  // Names, labels, ranges, defaults and flags of band number (from 1) of
  // bandCount bands; every parameter reports to owner. Hidden parameters are
  // not public.
  void Create(NEqualizerReportOwner& owner, int32_t number, int32_t bandCount, bool hidden);
  // Points the parameters at the band's fields: the value (marked changed,
  // Enable only when it moves) and the processing copy (marked when it moves).
  void Bind(EqBand& band);
  // The seven parameters a registry takes, in their order.
  std::array<NParameterBase*, 7> Registered() {
    return {&enable, &frequency, &gain, &q, &type, &harmonics, &harmonicsSemitones};
  }

  NEqualizerBoolParameter enable;
  NEqualizerLogFrequencyParameter frequency;
  NEqualizerDecibelParameter gain{-24.0, 24.0};
  NEqualizerWidthParameter q;
  NEqualizerListParameter type;
  NEqualizerDoubleParameter harmonics{-1.0, 1.0};
  NEqualizerDoubleParameter harmonicsSemitones{1.0, 48.0};
};
