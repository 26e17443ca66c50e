/*
 * Moves a double between its two homes: the value object, which SetNormalized and documents set,
 * and the processing variable, which ApplyNormalized sets and the DSP reads. Store fills only the
 * value object, so ApplyStoredValue has to follow a load, whereas StoreValue sets both.
 * PrepareBlock and the gain ramps both start at mRampStart and move it up to the processing value,
 * so whichever runs second in a block finds no ramp left.
 */
#include "params/kinds/NParameterDouble.h"

#include "params/modulation/NParameterModulation.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"

namespace {

// Doubles closer than this are equal (defaults, ramps).
constexpr double kTolerance = 1e-10;
// ln(10) / 20: decibels to the exponent of a linear gain.
constexpr double kDecibelToExponent = 0.11512925464970228;
// 20 / ln(10): the exponent of a linear gain in decibels.
constexpr double kExponentToDecibel = 8.685889638065037;
constexpr double kLn10 = 2.302585092994046;

double Limit(double value, double min, double max) {
  // Upper bound first, so that min wins when min is above max; NaN gives min.
  if (value > max) value = max;
  if (!(value >= min)) value = min;
  return value;
}

} // namespace

NParameterDouble::NParameterDouble() = default;

NParameterDouble::~NParameterDouble() = default;

void NParameterDouble::CreateModulation(NModulatorList& host) {
  // A second call keeps the existing modulation, along with the host it was created for.
  if (!mModulation) mModulation = std::make_unique<NParameterModulation>(host, *this, GetOwner());
}

void NParameterDouble::SetModulation(std::unique_ptr<NParameterModulation> modulation) {
  mModulation = std::move(modulation);
}

void NParameterDouble::Declare(NParameterOwner* owner, const NString& name,
                               const NString& shortName, const NString& help) {
  Setup(owner, name, shortName, help);
  SetFlag(0, kDiscrete, false);
  mProcessingFlags &= static_cast<uint8_t>(~0x07);
  // Ramp start and processing variable begin equal, so the first block holds still instead of
  // ramping up from 0.
  mRampStart = Value().GetDefault();
  mProcessing.Set(Value().GetDefault());
}

void NParameterDouble::ApplyNormalized(double position) noexcept {
  ApplyPosition(position);
  NotifyChanged(position);
}

bool NParameterDouble::TakePosition(double position) noexcept {
  NValueRanged<double>& value = Value();
  const double v = value.Denormalize(position);
  // Decided by exact comparison and before Validate, so a correction made there does not show in
  // the result. An unchanged value is still written back and validated.
  const bool changed = v != value.GetValue();
  value.SetValue(changed ? v : value.GetValue());
  value.Validate();
  return changed;
}

bool NParameterDouble::SetNormalized(double position) noexcept {
  const bool changed = TakePosition(position);
  // Posted even when the value stays, unlike the switches, which post only on a change.
  PostValueChanged();
  return changed;
}

double NParameterDouble::GetAppliedNormalized() const {
  return Value().Normalize(mProcessing.Get());
}

double NParameterDouble::GetNormalized() const {
  const NValueRanged<double>& value = Value();
  if (value.GetMax() == value.GetMin()) return 0;
  return value.Normalize(value.GetValue());
}

void NParameterDouble::ApplyStoredValue() {
  mProcessing.Set(Value().GetValue());
  mRampStart = Value().GetValue();
  // A block prepared before holds the values the stored one replaced.
  mBlockPrepared = false;
}

double NParameterDouble::GetModulatedValue(NModulationContext& context, int32_t samples) noexcept {
  NParameterModulation* modulation = GetActiveModulation();
  if (!modulation) return mProcessing.Get();
  const NParameterBlock block = GetBlock();
  if (!block.Is(NParameterBlock::kModulated)) return mProcessing.Get();
  // Modulation builds on the block's start: after PrepareBlock that is where the previous block
  // ended, before it the processing value itself.
  return ApplyModulation(*modulation, block.start, context, samples);
}

NParameterBlock NParameterDouble::GetBlock() noexcept {
  if (mBlockPrepared) return mBlock;
  const double x = mProcessing.Get();
  return NParameterBlock{x, x, ModulationFlags(GetActiveModulation())};
}

const NParameterBlock& NParameterDouble::PrepareBlock() noexcept {
  // The start has to be read before mRampStart moves on. Going from 0.2 to 0.8, this block runs
  // 0.2 to 0.8 with kRamp set; the next, with no new value, stays at 0.8 without it.
  mBlock.start = mRampStart;
  mBlock.end = mProcessing.Get();
  mRampStart = mBlock.end;
  mBlock.flags = ModulationFlags(GetActiveModulation());
  // Negated so that a NaN difference counts as a ramp.
  if (!(std::abs(mBlock.end - mBlock.start) < kTolerance)) mBlock.flags |= NParameterBlock::kRamp;
  mBlockPrepared = true;
  return mBlock;
}

double NParameterDouble::GetDefaultNormalized() const {
  return Value().Normalize(Value().GetDefault());
}

bool NParameterDouble::GetRamp(int32_t, double& start, double& step, double) noexcept {
  start = 0;
  step = 0;
  return false;
}

bool NParameterDouble::TakeScaledValue(double x) {
  NValueRanged<double>& value = Value();
  x = Limit(x, value.GetMin(), value.GetMax());
  mProcessing.Set(x);
  // A followed value (a meter) is written on the audio thread and shown on
  // the GUI thread.
  value.StoreValueRelaxed(x);
  return true;
}

bool NParameterDouble::FollowValue(double x) noexcept {
  const NValueRanged<double>& value = Value();
  // Compared before TakeScaledValue overwrites the value; that call returns true whether or not
  // anything changed, so its result is of no use here.
  const bool changed = Limit(x, value.GetMin(), value.GetMax()) != value.GetValue();
  TakeScaledValue(x);
  return changed;
}

void NParameterDouble::Store(const NStoreContext& context, bool force) {
  if (SkipsStore(context)) return;
  NValueRanged<double>& value = Value();
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    // A NaN value fails the tolerance test and is therefore written rather than taken for the
    // default.
    if (force || !(std::abs(value.GetValue() - value.GetDefault()) < kTolerance))
      element.SetAttribute(NXmlKey(GetStorageName(true, force)),
                           NVariant(ToStored(value.GetValue())));
  } else {
    const NXmlKey key(GetStorageName(context, force));
    const double v = element.HasAttribute(key) ? FromStored(element.GetAttribute().ToDouble())
                                               : value.GetDefault();
    // Limit turns a stored NaN into the minimum. The processing variable keeps its old value until
    // ApplyStoredValue runs.
    value.SetValue(Limit(v, value.GetMin(), value.GetMax()));
  }
  StoreModulation(context, force);
}

void NParameterDouble::StoreValue(const NStoreContext& context, const NString& key,
                                  double defaultValue) {
  StoreConvertedValue(context, key, defaultValue);
}

void NParameterDouble::StoreConvertedValue(const NStoreContext& context, const NString& key,
                                           double defaultValue) {
  NValueRanged<double>& value = Value();
  NXmlElement& element = *context.element;
  const NXmlKey attribute(key);
  if (context.IsWriting()) {
    if (!(std::abs(value.GetValue() - defaultValue) < kTolerance))
      element.SetAttribute(attribute, NVariant(ToStored(value.GetValue())));
    return;
  }
  double v = element.HasAttribute(attribute) ? FromStored(element.GetAttribute().ToDouble())
                                             : defaultValue;
  // A document holding NaN (hand-edited or damaged) loads the default.
  if (std::isnan(v)) v = defaultValue;
  // Limit would turn a NaN into the minimum, so the NaN test has to come first.
  v = Limit(v, value.GetMin(), value.GetMax());
  value.SetValue(v);
  mProcessing.Set(v);
}

template <class Base>
bool NDecibelGain<Base>::ScaleByFactor(double factor) {
  // A factor becomes an offset in decibels: 2 adds about 6.02 dB. Factor 0 gives minus infinity,
  // which TakeScaledValue limits to the minimum.
  return this->TakeScaledValue(this->Value().GetValue() + std::log(factor) * kExponentToDecibel);
}

template <class Base>
bool NDecibelGain<Base>::GetRamp(int32_t count, double& start, double& step,
                                 double scale) noexcept {
  // Only the two ends are converted, and the samples between them run linearly in gain. From 0 dB
  // to about -6.02 dB over 100 samples at scale 1, start is 1 and step -0.005; the last sample
  // gets 0.505 and the next block starts at 0.5.
  return this->RampBetweenGains(count, start, step, scale,
                                [](double db) { return std::exp(db * kDecibelToExponent); });
}

bool NVolumeGainParameter::ScaleByFactor(double factor) {
  // The value is the root of the gain, so the factor enters as its root: 0.5 (gain 0.25) scaled by
  // 4 becomes 1 (gain 1).
  return TakeScaledValue(std::sqrt(factor) * std::abs(Value().GetValue()));
}

bool NVolumeGainParameter::GetRamp(int32_t count, double& start, double& step,
                                   double scale) noexcept {
  return RampBetweenGains(count, start, step, scale, [](double root) { return root * root; });
}

template <class Base>
double NLogStored<Base>::ToStored(double value) const {
  return std::log10(value);
}

template <class Base>
double NLogStored<Base>::FromStored(double number) const {
  // This is 10 to the power of number, the inverse of ToStored: 3 gives 1000, up to rounding.
  const double v = std::exp(number * kLn10);
  const double min = this->Value().GetMin();
  const double max = this->Value().GetMax();
  // The trip through log10 and exp can miss a bound by a rounding error, so a near miss snaps to
  // it: with a maximum of 20000, 19999.99995 reads as 20000.
  if (v < min + 0.0001) return min;
  if (v > max - 0.0001) return max;
  return v;
}

NParameterTimeMinTextSqrt::NParameterTimeMinTextSqrt() : NParameterDoubleT(0.0, 1.0) {
  NValueTimeMinTextSqrt& value = GetValue();
  value.SetDefault(0);
  value.SetSteps(0.00025, 0.0025);
  value.SetFormat(NString());
  value.SetMinText("Peak");
}

// The member bodies of these templates stand in this file alone, so using one with another Base
// needs an instantiation here, or linking fails.
template class NDecibelGain<NDecibelParameter>;
template class NDecibelGain<NDecibelParameterMaxText>;
template class NLogStored<NParameterFrequencyMinText>;
template class NLogStored<NParameterFrequencyMaxText>;
