#pragma once
// The signal generator's parameters: their typed classes that report to the
// generator (changed mark, harmonics mark, change event) and make it commit
// when the stored value is applied. Which calls report differs by class:
// the list reports set positions, the switch applied ones, and the percent
// (the harmonics settings) reports applied positions with the harmonics mark
// and re-renders the harmonics after a set position.
//
// A commit holds the generator's commit lock exclusively, so that it never
// meets an automation write of the processing value, which runs under the
// same lock held shared.

#include <atomic>
#include <cstdint>

#include "core/threads/NScopedLock.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NParameterDouble.h"
#include "params/parameters/NParameterList.h"
#include "params/parameters/NParameterReportOwner.h"
#include "params/kinds/NPercentParameterFloat.h"

template <class Base>
class NGeneratorParameterT : public NCommittingParameter<Base, NGeneratorReportOwner> {
  using Committing = NCommittingParameter<Base, NGeneratorReportOwner>;

public:
  using Committing::Committing;

  NGeneratorReportOwner* GetReportOwner() const { return this->mReportOwner; }
  void ApplyStoredValue() override {
    NScopedLock hold = NScopedLock::NScopedLockOptional(
        this->mReportOwner ? this->mReportOwner->GetCommitLock() : nullptr, true, true);
    Committing::ApplyStoredValue();
  }
};

class NGeneratorListParameter : public NGeneratorParameterT<NParameterList> {
public:
  bool SetNormalized(double position) noexcept override {
    const bool changed = NParameterList::SetNormalized(position);
    if (mReportOwner) mReportOwner->Report(false);
    return changed;
  }
};

// A step's shape among the generator's step shape names.
using NGeneratorStepShapeParameter = NGeneratorListParameter;

class NGeneratorBoolParameter : public NGeneratorParameterT<NBoolParameter> {
public:
  void ApplyNormalized(double position) noexcept override {
    NBoolParameter::ApplyNormalized(position);
    if (mReportOwner) mReportOwner->Report(false);
  }
};

// A switch over one of the generator's flag bytes (0 or 1), which the
// renderer reads directly: there is no processing copy.
class NGeneratorSwitchParameter : public NGeneratorBoolParameter {
public:
  // The switch follows flag, which outlives it.
  void BindFlag(uint8_t& flag) {
    mFlag = &flag;
    SetState(ReadFlag());
  }
  double GetNormalized() const override { return mFlag ? (ReadFlag() ? 1 : 0) : GetState(); }
  NString GetValueText() const override { return OnOff(GetNormalized() >= 0.5); }
  bool SetNormalized(double position) noexcept override {
    if (mFlag) SetState(ReadFlag()); // changed elsewhere since
    const bool changed = NGeneratorBoolParameter::SetNormalized(position);
    if (mFlag)
      std::atomic_ref<uint8_t>(*mFlag).store(GetState() ? 1 : 0, std::memory_order_relaxed);
    return changed;
  }

private:
  bool ReadFlag() const {
    return std::atomic_ref<uint8_t>(*mFlag).load(std::memory_order_relaxed) != 0;
  }

  uint8_t* mFlag = nullptr;
};

class NGeneratorPercentParameter : public NGeneratorParameterT<NPercentParameter> {
public:
  using NGeneratorParameterT::NGeneratorParameterT;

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

// The harmonic generator's settings ("Harmonicity", "Slope", the
// post-processor amounts).
using NGeneratorHarmonicParameter = NGeneratorPercentParameter;

// The generator's shape settings: applied positions report (the harmonics
// mark cleared).
class NGeneratorParameter : public NGeneratorParameterT<NPercentParameter> {
public:
  using NGeneratorParameterT::NGeneratorParameterT;
  NGeneratorParameter() : NGeneratorParameterT(0.0, 1.0) {}

  void ApplyNormalized(double position) noexcept override {
    NPercentParameter::ApplyNormalized(position);
    if (mReportOwner) mReportOwner->Report(false);
  }
};

// The generator's step values and spectrum: applied positions report (the
// harmonics mark cleared).
class NGeneratorFloatParameter : public NGeneratorParameterT<NPercentParameterFloat> {
public:
  void ApplyNormalized(double position) noexcept override {
    NPercentParameterFloat::ApplyNormalized(position);
    if (mReportOwner) mReportOwner->Report(false);
  }
};
