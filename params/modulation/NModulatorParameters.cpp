/*
 * Implements how modulator parameters round, display, parse and apply their values. Text
 * conversions go between the stored unit (cycle fraction, linear gain, range position) and the
 * unit the user reads. The shape parameter also keeps its generator informed, and every use of
 * that generator allows for it being absent.
 */
#include "params/modulation/NModulatorParameters.h"

#include <cmath>

#include "core/threads/NScopedLock.h"
#include "text/format/NUnits.h"

namespace {

constexpr double kShapeStep = 0.01;
constexpr double kShapeSteps = 100; // 1 / kShapeStep
constexpr double kLastShape = 15;
// ln(10) / 20: decibels to the exponent of a linear gain.
constexpr double kDecibelToExponent = 0.11512925464970228;

} // namespace

NLFOShapeParameterBase::NLFOShapeParameterBase() : NParameterDoubleT(0.0, kLastShape) {
  GetValue().SetSteps(kShapeStep, 10 * kShapeStep);
}

void NLFOShapeParameterBase::Validate() {
  NValueDouble& value = GetValue();
  // Rounds to the nearest hundredth before limiting: 3.146 becomes 314.6, then 315, then 3.15.
  value.SetValue(std::floor(value.GetValue() * kShapeSteps + 0.5) * kShapeStep);
  value.Validate();
}

NString NLFOShapeParameterBase::GetDisplayText(double position) const {
  if (!mGenerator) return NParameterDouble::GetDisplayText(position);
  // The normalized position is spread over the 16 shapes: 0.5 gives 7.5, halfway between shapes 7
  // and 8.
  return mGenerator->GetShapeBlendText(kLastShape * position);
}

void NLFOShapeParameter::ApplyNormalized(double position) noexcept {
  NLFOShapeParameterBase::ApplyNormalized(position);
  if (mGenerator) mGenerator->Report(false);
}

void NLFOShapeParameter::ApplyStoredValue() {
  // One lock spans both the new value and the commit, so nobody else holding the commit lock can
  // come between them. Without a generator there is no lock to take.
  NScopedLock hold = NScopedLock::NScopedLockOptional(
      mGenerator ? mGenerator->GetCommitLock() : nullptr, true, true);
  NLFOShapeParameterBase::ApplyStoredValue();
  if (mGenerator) mGenerator->CommitEdit();
}

NString NParameterFrequency::GetDisplayText(double position) const {
  return FormatFrequency(Value().Denormalize(position));
}

double NParameterFrequency::ParseDisplayText(const NString& text) const {
  return Value().Normalize(ParseFrequency(text));
}

NString NValuePhase::FormatNumber(double value) const {
  return FormatPhase(value);
}

bool NValuePhase::ReadNumber(const NString& text, double& value) const {
  // 90 becomes 0.25 of a cycle.
  value = text.ToDouble() / 360; // typed in degrees
  return true;
}

NString NValueLevel::FormatNumber(double value) const {
  return FormatDecibels(value);
}

bool NValueLevel::ReadNumber(const NString& text, double& value) const {
  // -6 becomes exp(-0.691), a gain of about 0.501; 0 gives 1.
  value = std::exp(text.ToDouble() * kDecibelToExponent); // typed in decibels
  return true;
}

bool NParameterLevelRamped::ScaleByFactor(double factor) {
  // Scales the linear gain, not the decibel figure: a factor of 0.5 lowers the level by about 6
  // dB.
  return TakeScaledValue(factor * Value().GetValue());
}

bool NParameterLevelRamped::GetRamp(int32_t count, double& start, double& step,
                                    double scale) noexcept {
  // The stored value already is a gain, so the conversion passed to the ramp returns it unchanged.
  return RampBetweenGains(count, start, step, scale, [](double gain) { return gain; });
}
