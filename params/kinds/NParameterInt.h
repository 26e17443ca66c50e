#pragma once
// An integer parameter: linear positions over min..max (the value object's
// curve is not used), stored as a 32-bit integer.

#include <cstdint>
#include <memory>

#include "params/parameters/NParameter.h"
#include "params/values/NValueInt.h"

class NParameterInt : public NParameter {
public:
  // Randomize acts only with this option.
  static constexpr uint8_t kRandomizable = 0x10;

  explicit NParameterInt(int32_t min = 0, int32_t max = 1, int32_t value = 0)
      : NParameterInt(std::make_unique<NValueInt>(NValueRef<int32_t>(value), min, max)) {}

  // Setup, then the discrete flag; the default and the variable take value.
  void Declare(NParameterOwner* owner, const NString& name, const NString& shortName,
               const NString& help, int32_t value);

  int GetKind() const override { return 2; }
  NValue* GetValueObject() override { return mValue.get(); }
  // The nearest integer (ties to even) of min + (max - min) * position.
  bool SetNormalized(double position) noexcept override;
  double GetNormalized() const override { return PositionOf(mValue->GetValue()); }
  double GetDefaultNormalized() const override { return PositionOf(mValue->GetDefault()); }
  int32_t GetStepCount() const override;
  void Validate() override { mValue->Validate(); }
  // A value drawn evenly from min..max; min when min is above max.
  void Randomize() override;
  NString GetValueText() const override { return mValue->FormatValue(); }
  NString GetDisplayText(double position) const override {
    return mValue->GetDisplayText(position);
  }
  double ParseDisplayText(const NString& text) const override {
    return mValue->ParseDisplayText(text);
  }
  void Store(const NStoreContext& context, bool force) override;
  // The value under key unless it equals defaultValue; read back as the
  // attribute, or defaultValue when it is missing, neither limited to the
  // range nor announced.
  void StoreValue(const NStoreContext& context, const NString& key, int32_t defaultValue);

  NValueInt& GetValue() { return *mValue; }
  const NValueInt& GetValue() const { return *mValue; }
  uint8_t GetOptions() const { return mOptions; }
  void SetOptions(uint8_t options) { mOptions = options; }

protected:
  // A parameter whose value part is another integer value class (its own
  // texts); the value part does all the showing and reading.
  explicit NParameterInt(std::unique_ptr<NValueInt> value) : mValue(std::move(value)) {}

private:
  // (value - min) / (max - min) limited to 0..1; 1 for a one-value range.
  double PositionOf(int32_t value) const;

  std::unique_ptr<NValueInt> mValue;
  uint8_t mOptions = 0;
};
