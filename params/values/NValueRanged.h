#pragma once
// The ranged behaviour shared by the integer values (32-bit NValueInt, 8-bit
// NValueBool), the double values and NValueFloat: a variable with min, max, steps,
// default, origin and format, for integers of 8 to 64 bits, floats and
// doubles. Integer arithmetic (spans, steps, positions) is computed exactly in
// 128 bits and then limited to T, so nothing overflows or wraps; a NaN counts
// as below the range.
//
// Classes replace two hooks instead of whole operations where only the
// number's texts differ: FormatNumber (the display text of a value) and
// ReadNumber (a display text read back).

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "params/values/NValue.h"
#include "params/values/NValueRef.h"
#include "text/strings/NString.h"

template <class T>
class NValueRanged : public NValue {
public:
  static constexpr bool kInteger = std::is_integral_v<T>;

  // The variable is clamped into min..max and its value becomes the default.
  // Doubles derive their steps from the range; integers step by 1 (at most 10).
  NValueRanged(const NValueRef<T>& variable, T min, T max);

  NString GetText() const override;
  void SetText(const NString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override;
  void ReadSettings(NXmlElement& element) override;
  const NValueTypeInfo& GetTypeInfo() const override;
  NString FormatValue() const override;
  bool SetValueText(const NString& text) override;
  void Validate() override;
  bool Step(int32_t count, int32_t acceleration) override;
  bool StepFine(int32_t count) override;
  double Normalize(double value) const override;
  double GetNormalized() const override;
  double GetQuantizedNormalized() const override;
  bool SetNormalized(double position) override;
  NString GetDisplayText(double position) const override;
  double ParseDisplayText(const NString& text) const override;
  double GetNormalizedOrigin() const override;
  int32_t GetItemCount() const override;
  void UpdateRange() override;
  double Denormalize(double position) const override;
  void DenormalizeBlock(double* block, int32_t count) const noexcept override;
  void DenormalizeBlockFloat(float* block, int32_t count) const noexcept override;

  // Relaxed atomic, so the editor may read a value the audio thread follows
  // (a meter) while it is written; the same plain load on this target.
  T GetValue() const { return mVariable.LoadRelaxed(); }
  // Writes the variable as it is (assigned flag set); no Validate.
  void SetValue(T value) { mVariable.Set(value); }
  // The same with relaxed atomic access, for a value one thread writes while
  // another reads it.
  T LoadValueRelaxed() const { return mVariable.LoadRelaxed(); }
  void StoreValueRelaxed(T value) { mVariable.StoreRelaxed(value); }
  bool IsAssigned() const { return mVariable.assigned != 0; }
  // The value reads and writes variable from now on, marked assigned.
  void BindVariable(T& variable) { mVariable.Rebind(variable, true); }
  T GetMin() const { return mMin; }
  T GetMax() const { return mMax; }
  T GetInc() const { return mInc; }
  T GetMaxInc() const { return mMaxInc; }
  T GetDefault() const { return mDefault; }
  const NString& GetFormat() const { return mFormat; }

  // Owners set these up; UpdateRange derives the steps again afterwards.
  void SetRange(T min, T max) {
    mMin = min;
    mMax = max;
  }
  void SetDefault(T value) { mDefault = value; }
  void SetSteps(T inc, T maxInc) {
    mInc = inc;
    mMaxInc = maxInc;
  }
  void SetFormat(const NString& format) { mFormat = format; }
  void SetOrigin(double origin) { mOrigin = origin; }
  // Two or more: GetQuantizedNormalized snaps to that many points (doubles).
  // A load on a host thread sets it while the editor's paint reads it.
  void SetStepCount(int32_t count) {
    std::atomic_ref<int32_t>(mStepCount).store(count, std::memory_order_relaxed);
  }
  int32_t GetStepCount() const {
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(mStepCount))
        .load(std::memory_order_relaxed);
  }

protected:
  virtual NString FormatNumber(T value) const;
  // False when the text names no value (a failed format scan).
  virtual bool ReadNumber(const NString& text, T& value) const;

  // The value at a position as T: Denormalize, for integers without a detour
  // through a double (which holds only 53 bits of an int64).
  T ValueAt(double position) const;
  // The variable takes value and validates; true when it changed.
  bool AssignValue(T value);
  // One fine step is 1/4000 of the control's travel (the curved classes).
  bool StepFineInPositions(int32_t count);
  // A double limited to T (for doubles: as it is).
  static T Limit(double value);

  NValueRef<T> mVariable;
  T mMin;
  T mMax;
  T mInc;
  T mMaxInc;
  T mDefault;
  int32_t mStepCount = 0; // only through atomic_ref
  double mOrigin = 0;
  NString mFormat;
};

extern template class NValueRanged<int64_t>;
extern template class NValueRanged<int32_t>;
extern template class NValueRanged<int16_t>;
extern template class NValueRanged<int8_t>;
extern template class NValueRanged<double>;
extern template class NValueRanged<float>;
