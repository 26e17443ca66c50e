#pragma once
// The side-chain equaliser's band parameters: each is its typed class that,
// besides its own behaviour, reports every applied position and every set
// position to the equaliser (also when the value stays), and makes it commit
// when the stored value is applied.

#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NParameterDouble.h"
#include "params/parameters/NParameterList.h"
#include "params/kinds/NParameterQ.h"
#include "params/parameters/NParameterReportOwner.h"

template <class Base>
class NEqualizerParameter : public NCommittingParameter<Base, NEqualizerReportOwner> {
  using Committing = NCommittingParameter<Base, NEqualizerReportOwner>;

public:
  using Committing::Committing;

  void ApplyNormalized(double position) noexcept override {
    Base::ApplyNormalized(position);
    if (this->mReportOwner) this->mReportOwner->Report(*this);
  }
  bool SetNormalized(double position) noexcept override {
    const bool changed = Base::SetNormalized(position);
    if (this->mReportOwner) this->mReportOwner->Report(*this);
    return changed;
  }
};

using NEqualizerBoolParameter = NEqualizerParameter<NBoolParameter>;
using NEqualizerDecibelParameter = NEqualizerParameter<NDecibelParameter>;
using NEqualizerDecibelGainParameter = NEqualizerParameter<NDecibelGainParameter>;
using NEqualizerTimeParameter = NEqualizerParameter<NTimeParameter>;
using NEqualizerVolumeGainParameter = NEqualizerParameter<NVolumeGainParameter>;
using NEqualizerQuarticScaleParameter = NEqualizerParameter<NParameterQ>;
using NEqualizerListParameter = NEqualizerParameter<NParameterList>;
using NEqualizerTimeMinTextParameter = NEqualizerParameter<NParameterTimeMinText>;
