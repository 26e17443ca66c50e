#pragma once
// The percent parameter in single precision, on an NValueFloat: the value
// that the user, the host and documents set, and a float processing variable
// that the DSP reads. Positions and texts are computed in double and
// narrowed where a float is written.

#include <cstdint>

#include "params/parameters/NParameter.h"
#include "params/values/NValueFloat.h"
#include "params/values/NValueRef.h"

class NPercentParameterFloat : public NParameter {
public:
  NPercentParameterFloat() = default;

  // Setup, then: not discrete; the processing variable and the last
  // processed value take the default.
  void Declare(NParameterOwner* owner, const NString& name, const NString& shortName,
               const NString& help);

  NValue* GetValueObject() override { return &mValue; }
  // The processing variable takes the value at the position, then
  // NotifyChanged. Audio thread.
  void ApplyNormalized(double position) noexcept override;
  // The value takes the position's value and is validated; the value-changed
  // event is posted; true when the value changed.
  bool SetNormalized(double position) noexcept override;
  double GetAppliedNormalized() const override { return mValue.Normalize(mProcessing.Get()); }
  // 0 for an empty range.
  double GetNormalized() const override { return mValue.GetNormalized(); }
  void ApplyStoredValue() override;
  void SetRampStart() override { mLastProcessed = mValue.GetValue(); }
  double GetDefaultNormalized() const override { return mValue.Normalize(mValue.GetDefault()); }
  void Validate() override { mValue.Validate(); }
  NString GetValueText() const override;
  NString GetDisplayText(double position) const override;
  // A number typed in percent.
  double ParseDisplayText(const NString& text) const override;
  // The value as a double under the storage name unless within 1e-10 of its
  // default (or with force), then the modulation; a read limits it to the
  // range and sets the processing variable too.
  void Store(const NStoreContext& context, bool force) override;

  NValueFloat& GetValue() { return mValue; }
  const NValueFloat& GetValue() const { return mValue; }
  float GetProcessingValue() const { return mProcessing.Get(); }
  bool IsApplied() const { return mProcessing.assigned != 0; }
  float GetLastProcessed() const { return mLastProcessed; }
  // Processing reads variable, which outlives the parameter.
  void BindProcessingVariable(float& variable) { mProcessing = NValueRef<float>::Bind(variable); }

private:
  NValueFloat mValue;
  float mLastProcessed = 0;
  NValueRef<float> mProcessing{0.0f};
};
