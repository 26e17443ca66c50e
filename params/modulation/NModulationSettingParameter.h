#pragma once
// The double parameters of a per-parameter modulation (its bipolar settings
// and its depth): their Store also hands the read value to processing, since
// nothing applies it later.

#include "params/kinds/NParameterDouble.h"
#include "params/units/NValueBipolarPercent.h"
#include "params/units/NValueModulationDepth.h"

template <class Base>
class NModulationSettingParameter : public Base {
public:
  using Base::Base;

  void Store(const NStoreContext& context, bool force) override {
    Base::Store(context, force);
    if (!context.IsWriting() && !this->SkipsStore(context))
      this->SetProcessingValue(this->Value().GetValue());
  }
};

// 0..1, default 0, inc 0.00025, maxinc 0.0025, as the modulation slots make them.
template <class V>
class NModulationSettingT : public NModulationSettingParameter<NParameterDoubleT<V>> {
public:
  NModulationSettingT() : NModulationSettingParameter<NParameterDoubleT<V>>(0.0, 1.0) {
    V& value = this->GetValue();
    value.SetDefault(0);
    value.SetSteps(0.00025, 0.0025);
  }
};

using NBipolarPercentParameter = NModulationSettingT<NValueBipolarPercent>;
using NModulationDepthParameter = NModulationSettingT<NValueModulationDepth>;
