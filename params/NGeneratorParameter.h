#pragma once
// The signal generator's parameters: their typed classes that report to the
// generator (changed mark, harmonics mark, change event) and make it commit
// when the stored value is applied. Which calls report differs by class:
// the list reports set positions, the switch applied ones, and the percent
// (the harmonics settings) reports applied positions with the harmonics mark
// and re-renders the harmonics after a set position.

#include "params/NBoolParameter.h"
#include "params/NParameterDouble.h"
#include "params/NParameterList.h"
#include "params/NParameterReportOwner.h"
#include "params/NPercentParameterFloat.h"

template <class Base>
using NGeneratorParameterT = NCommittingParameter<Base, NGeneratorReportOwner>;

class NGeneratorListParameter : public NGeneratorParameterT<NParameterList> {
public:
  bool SetNormalized(double position) noexcept override {
    const bool changed = NParameterList::SetNormalized(position);
    if (mReportOwner) mReportOwner->Report(false);
    return changed;
  }
};

class NGeneratorBoolParameter : public NGeneratorParameterT<NBoolParameter> {
public:
  void ApplyNormalized(double position) noexcept override {
    NBoolParameter::ApplyNormalized(position);
    if (mReportOwner) mReportOwner->Report(false);
  }
};

class NGeneratorPercentParameter : public NGeneratorParameterT<NPercentParameter> {
public:
  using NCommittingParameter::NCommittingParameter;

  void ApplyNormalized(double position) noexcept override {
    NPercentParameter::ApplyNormalized(position);
    if (mReportOwner) mReportOwner->Report(true);
  }
  bool SetNormalized(double position) noexcept override {
    const bool changed = NPercentParameter::SetNormalized(position);
    if (mReportOwner) mReportOwner->RenderHarmonics();
    return changed;
  }
};

// The generator's step values: applied positions report (the harmonics mark
// cleared).
class NGeneratorFloatParameter : public NGeneratorParameterT<NPercentParameterFloat> {
public:
  void ApplyNormalized(double position) noexcept override {
    NPercentParameterFloat::ApplyNormalized(position);
    if (mReportOwner) mReportOwner->Report(false);
  }
};
