#pragma once
// The double parameters: a value object that the user, the host and
// documents set, and a processing variable that the DSP reads. ApplyNormalized
// writes the processing variable from a position, ApplyStoredValue copies the
// value into it, and the gain ramps move from the ramp start to it.
//
// NParameterDouble holds what every double parameter shares;
// NParameterDoubleT<V> embeds the value object, and the classes below it
// fix the value class and what differs (texts, gain ramps, log10 storage).

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "params/parameters/NParameter.h"
#include "params/values/NValueDouble.h"
#include "params/values/NValueDoubleMaxText.h"
#include "params/units/NValueFrequency.h"
#include "params/units/NValueGain.h"
#include "params/units/NValuePercent.h"
#include "params/units/NValueRatio.h"
#include "params/values/NValueRef.h"
#include "params/units/NValueTime.h"

class NParameterModulation;

class NParameterDouble : public NParameter {
public:
  NParameterDouble();
  ~NParameterDouble() override;

  // Setup, then: not discrete; the ramp start and the processing variable
  // take the default. The value itself stays.
  void Declare(NParameterOwner* owner, const NString& name, const NString& shortName,
               const NString& help);

  // The processing variable takes the value at the position, then
  // NotifyChanged. Audio thread.
  void ApplyNormalized(double position) noexcept override;
  // The variable takes the value at the position and is validated; the
  // value-changed event is posted; true when the variable changed.
  bool SetNormalized(double position) noexcept override;
  double GetAppliedNormalized() const override;
  // 0 for an empty range.
  double GetNormalized() const override;
  void ApplyStoredValue() override;
  void SetRampStart() override { mRampStart = Value().GetValue(); }
  double GetDefaultNormalized() const override;
  void Validate() override { Value().Validate(); }
  NParameterModulation* GetModulation() override { return mModulation.get(); }
  // Unmodulated: the processing variable itself.
  double GetModulatedValue(NModulationContext& context, int32_t samples) noexcept override;
  // The block refreshed by PrepareBlock; before the first refresh (or after
  // a stored value was applied) a block that holds still at the processing
  // value.
  NParameterBlock GetBlock() noexcept override;
  // The per-block refresh, once before each block that reads the
  // parameter: the block moves from the ramp start (the last block's end) to
  // the processing value, which becomes the ramp start, and the
  // modulation's flags are taken for the block. Audio thread.
  const NParameterBlock& PrepareBlock() noexcept;
  NString GetValueText() const override { return Value().FormatValue(); }
  NString GetDisplayText(double position) const override {
    return Value().GetDisplayText(position);
  }
  double ParseDisplayText(const NString& text) const override {
    return Value().ParseDisplayText(text);
  }
  // The value as a double of ToStored under the storage name unless within
  // 1e-10 of its default (or with force); then the modulation, whatever the
  // value did.
  void Store(const NStoreContext& context, bool force) override;
  double GetBound() const override { return mBound; }

  // The gain for one block of count samples: sample i takes start + i * step.
  // False, with start and step 0, for the classes without a ramp.
  // Audio thread.
  virtual bool GetRamp(int32_t count, double& start, double& step, double scale) noexcept;
  // The number a document holds for a value, and back: identity, except for
  // the log10 frequencies.
  virtual double ToStored(double value) const { return value; }
  virtual double FromStored(double number) const { return number; }

  // Writes the value under key unless within 1e-10 of defaultValue; reads it
  // (or defaultValue), limits it to the range and sets both the variable and
  // the processing variable.
  void StoreValue(const NStoreContext& context, const NString& key, double defaultValue);
  // The same; a stored NaN reads as defaultValue.
  void StoreConvertedValue(const NStoreContext& context, const NString& key, double defaultValue);

  void CreateModulation(NModulatorList& host) override;
  // The modulators create the modulation; the parameter owns it.
  void SetModulation(std::unique_ptr<NParameterModulation> modulation);
  // Processing reads variable, which outlives the parameter, instead of the
  // parameter's own.
  void BindProcessingVariable(double& variable) { mProcessing = NValueRef<double>::Bind(variable); }
  // The same, marked assigned only when the variable is another one.
  void RebindProcessingVariable(double& variable) { mProcessing.Rebind(variable, false); }
  double GetProcessingValue() const { return mProcessing.Get(); }
  // The processing variable and the value take x, limited to the range (a
  // rate that another instance leads); true when the value changed.
  bool FollowValue(double x) noexcept;
  bool IsApplied() const { return mProcessing.assigned != 0; }
  double GetRampStart() const { return mRampStart; }
  // The value the next block's ramp starts from, set by the processing that
  // ramps the parameter itself (a pan or mix read directly). Audio thread.
  void SetRampStartTo(double value) noexcept { mRampStart = value; }

  virtual NValueRanged<double>& Value() = 0;
  virtual const NValueRanged<double>& Value() const = 0;

protected:
  // The processing variable takes x, limited to the range, and so does the
  // value (the scaling of the gain classes).
  bool TakeScaledValue(double x);
  void SetProcessingValue(double value) { mProcessing.Set(value); }
  // Marks the processing variable applied without writing it (a class that
  // writes the variable itself, atomically).
  void MarkProcessingApplied() { mProcessing.assigned = 1; }
  // What the processing variable takes for a position (double precision).
  void ApplyPosition(double position) noexcept { mProcessing.Set(Value().Denormalize(position)); }
  // The double rule of SetNormalized without the post.
  bool TakePosition(double position) noexcept;
  // The gain ramp from the ramp start to the processing variable, both
  // turned into gains by gain.
  template <class Gain>
  bool RampBetweenGains(int32_t count, double& start, double& step, double scale, Gain gain);

private:
  // The moving block of RampBetweenGains toward target (the processing
  // value it read once), out of line so that a steady block's path stays
  // short.
  template <class Gain>
  [[gnu::noinline]] bool StartGainRamp(int32_t count, double target, double& start, double& step,
                                       double scale, Gain gain);
  // gain(x), remembered for the last two values asked: a steady block asks
  // for one value again, a moving one starts where the last block ended.
  template <class Gain>
  double RememberedGain(double x, Gain gain);
  // The miss: gain(x) replaces the older entry. Out of line, so that a
  // steady block's look-up saves no registers for the call to gain.
  template <class Gain>
  [[gnu::noinline]] double RememberGain(double x, Gain gain);
  struct RememberedGainEntry {
    double value = std::numeric_limits<double>::quiet_NaN();
    double gain = 0;
  };

  double mBound = 1.7e308;
  std::unique_ptr<NParameterModulation> mModulation;
  double mRampStart = 0;
  // Audio thread, as the ramp start.
  RememberedGainEntry mRememberedGains[2];
  uint8_t mNextRememberedGain = 0;
  NValueRef<double> mProcessing{0.0};
  uint8_t mProcessingFlags = 0;
  // Audio thread, as the ramp start.
  NParameterBlock mBlock;
  bool mBlockPrepared = false;
};

template <class Gain>
bool NParameterDouble::RampBetweenGains(int32_t count, double& start, double& step, double scale,
                                        Gain gain) {
  const double target = mProcessing.Get();
  if (count > 0 && !(std::abs(target - mRampStart) < 1e-10))
    return StartGainRamp(count, target, start, step, scale, gain);
  start = RememberedGain(target, gain) * scale;
  step = 0;
  return false;
}

template <class Gain>
bool NParameterDouble::StartGainRamp(int32_t count, double target, double& start, double& step,
                                     double scale, Gain gain) {
  const double end = RememberedGain(target, gain) * scale;
  start = RememberedGain(mRampStart, gain) * scale;
  step = (end - start) / count;
  mRampStart = target;
  return true;
}

template <class Gain>
double NParameterDouble::RememberedGain(double x, Gain gain) {
  for (const RememberedGainEntry& entry : mRememberedGains)
    if (entry.value == x) return entry.gain;
  return RememberGain(x, gain);
}

template <class Gain>
double NParameterDouble::RememberGain(double x, Gain gain) {
  RememberedGainEntry& entry = mRememberedGains[mNextRememberedGain];
  mNextRememberedGain ^= 1;
  entry = {x, gain(x)};
  return entry.gain;
}

// A double parameter embedding a value object of class V.
template <class V>
class NParameterDoubleT : public NParameterDouble {
public:
  template <class... Args>
  explicit NParameterDoubleT(Args&&... args) : mValue(NValueRef<double>(0.0), args...) {}

  NValue* GetValueObject() override { return &mValue; }
  V& GetValue() { return mValue; }
  const V& GetValue() const { return mValue; }
  NValueRanged<double>& Value() override { return mValue; }
  const NValueRanged<double>& Value() const override { return mValue; }

private:
  V mValue;
};

// Decibels shown "{+0.2} dB".
class NDecibelParameter : public NParameterDoubleT<NValueDouble> {
public:
  NDecibelParameter(double min, double max)
      : NParameterDoubleT(min, max, NValueDouble::DecibelFormat()) {}
};

// Decibels with "Off" at the maximum.
class NDecibelParameterMaxText : public NParameterDoubleT<NValueDoubleMaxText> {
public:
  NDecibelParameterMaxText(double min, double max) : NParameterDoubleT(min, max, "Off") {
    GetValue().SetFormat(NValueDouble::DecibelFormat());
  }
};

// A decibel parameter that processing applies as a linear gain: scaled in
// decibels, ramped in linear gain.
template <class Base>
class NDecibelGain : public Base {
public:
  using Base::Base;

  bool ScaleByFactor(double factor) override;
  bool GetRamp(int32_t count, double& start, double& step, double scale) noexcept override;
};

class NDecibelGainParameter : public NDecibelGain<NDecibelParameter> {
public:
  using NDecibelGain::NDecibelGain;
};

class NDecibelGainParameterMaxText : public NDecibelGain<NDecibelParameterMaxText> {
public:
  using NDecibelGain::NDecibelGain;
};

class NPercentParameter : public NParameterDoubleT<NValuePercent> {
public:
  using NParameterDoubleT::NParameterDoubleT;
};

class NTimeParameter : public NParameterDoubleT<NValueTime> {
public:
  using NParameterDoubleT::NParameterDoubleT;
};

class NParameterTimeMinText : public NParameterDoubleT<NValueTimeMinText> {
public:
  using NParameterDoubleT::NParameterDoubleT;
};

// 0..1 s on a square-root curve, "Peak" at the minimum.
class NParameterTimeMinTextSqrt : public NParameterDoubleT<NValueTimeMinTextSqrt> {
public:
  NParameterTimeMinTextSqrt();
};

class NParameterFrequencyMinText : public NParameterDoubleT<NValueFrequencyMinText> {
public:
  using NParameterDoubleT::NParameterDoubleT;
};

class NParameterFrequencyMaxText : public NParameterDoubleT<NValueFrequencyMaxText> {
public:
  using NParameterDoubleT::NParameterDoubleT;
};

// A frequency stored as its log10; a stored value within 0.0001 of a bound
// reads as the bound.
template <class Base>
class NLogStored : public Base {
public:
  using Base::Base;

  double ToStored(double value) const override;
  double FromStored(double number) const override;
};

class NParameterFrequencyMinTextLog : public NLogStored<NParameterFrequencyMinText> {
public:
  using NLogStored::NLogStored;
};

class NParameterFrequencyMaxTextLog : public NLogStored<NParameterFrequencyMaxText> {
public:
  using NLogStored::NLogStored;
};

// The square root of a gain, shown in decibels of the squared value.
class NVolumeParameter : public NParameterDoubleT<NValueGain> {
public:
  using NParameterDoubleT::NParameterDoubleT;
};

// A volume that processing applies as the squared gain.
class NVolumeGainParameter : public NVolumeParameter {
public:
  using NVolumeParameter::NVolumeParameter;

  bool ScaleByFactor(double factor) override;
  bool GetRamp(int32_t count, double& start, double& step, double scale) noexcept override;
};

class NRatioParameter : public NParameterDoubleT<NValueRatio> {
public:
  using NParameterDoubleT::NParameterDoubleT;
};

extern template class NDecibelGain<NDecibelParameter>;
extern template class NDecibelGain<NDecibelParameterMaxText>;
extern template class NLogStored<NParameterFrequencyMinText>;
extern template class NLogStored<NParameterFrequencyMaxText>;
