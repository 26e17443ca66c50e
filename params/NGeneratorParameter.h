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

// What the generator's parameters share: the generator, which outlives them.
template <class Base>
class NGeneratorParameterT : public Base {
public:
  using Base::Base;

  void SetReportOwner(NGeneratorReportOwner* owner) { mGenerator = owner; }
  void ApplyStoredValue() override {
    Base::ApplyStoredValue();
    if (mGenerator) mGenerator->CommitEdit();
  }

protected:
  NGeneratorReportOwner* mGenerator = nullptr;
};

class NGeneratorListParameter : public NGeneratorParameterT<NParameterList> {
public:
  bool SetNormalized(double position) noexcept override {
    const bool changed = NParameterList::SetNormalized(position);
    if (mGenerator) mGenerator->Report(false);
    return changed;
  }
};

class NGeneratorBoolParameter : public NGeneratorParameterT<NBoolParameter> {
public:
  void ApplyNormalized(double position) noexcept override {
    NBoolParameter::ApplyNormalized(position);
    if (mGenerator) mGenerator->Report(false);
  }
};

class NGeneratorPercentParameter : public NGeneratorParameterT<NPercentParameter> {
public:
  using NGeneratorParameterT::NGeneratorParameterT;

  void ApplyNormalized(double position) noexcept override {
    NPercentParameter::ApplyNormalized(position);
    if (mGenerator) mGenerator->Report(true);
  }
  bool SetNormalized(double position) noexcept override {
    const bool changed = NPercentParameter::SetNormalized(position);
    if (mGenerator) mGenerator->RenderHarmonics();
    return changed;
  }
};
