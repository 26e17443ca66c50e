/*
 * Sets up the seven parameters of one equaliser band and ties them to a band's fields. Create
 * gives each its name, range, default and flags and attaches the report owner last, once those are
 * in place. Bind then redirects the values to a band and can be called again for another one.
 */
#include "params/sets/NEqualizerBandParameters.h"

#include "dsp/equalizer/EqBand.h"
#include "dsp/equalizer/NEqualizer.h"

namespace {

constexpr double kLow = NEqualizer::kLogFrequencyMin;
constexpr double kHigh = NEqualizer::kLogFrequencyMax;
// The steps of the double values that do not derive theirs from the range.
constexpr double kInc = 0.00025;
constexpr double kMaxInc = 0.0025;

// The list's table pointer, which the value reads through.
const char* const* const kTypeNames = EqBand::OfferedTypeNames();

// The number text already starts with a space, so "Gain" and " 3" give "Gain 3".
NString NumberedName(const char* name, const NString& number) {
  NString text(NString::FromAnsi(name));
  return text.Append(number);
}

// The range (steps derived again unless inc is given), the default and the
// value, then the declaration: set up, continuous, starting at the default.
void DeclareDouble(NParameterDouble& parameter, const NString& name, double min, double max,
                   double defaultValue, bool ownSteps) {
  NValueRanged<double>& value = parameter.Value();
  value.SetRange(min, max);
  value.UpdateRange();
  // Has to follow UpdateRange, which derives steps from the range and would replace these.
  if (ownSteps) value.SetSteps(kInc, kMaxInc);
  value.SetDefault(defaultValue);
  value.SetValue(defaultValue);
  parameter.Declare(nullptr, name, "~", NString());
}

} // namespace

void NEqualizerBandParameters::Create(NEqualizerReportOwner& owner, int32_t number,
                                      int32_t bandCount, bool hidden) {
  NString suffix(" ");
  const NString numberText = suffix.Append(NString::FromInt(number, 10, 0, u' '));

  RegisterSwitchParameter(enable, nullptr, NumberedName("Enable", numberText), "~", NString(), true,
                          0, false);
  enable.SetCaption("Enable");

  // Spreads the default frequencies evenly over the logarithmic range, clear of both ends: with
  // three bands they lie at 1/4, 1/2 and 3/4 of it. The product is a double before the division,
  // so no fraction is lost.
  const double spaced = kLow + (kHigh - kLow) * number / (bandCount + 1);
  DeclareDouble(frequency, NumberedName("Frequency", numberText), kLow, kHigh, spaced, false);
  frequency.SetCaption("Frequency");

  DeclareDouble(gain, NumberedName("Gain", numberText), -24, 24, 0, true);
  gain.GetValue().SetOrigin(0.5);
  gain.SetCaption("Gain");

  DeclareDouble(q, NumberedName("Q", numberText), 0, 1, EqBand::kDefaultWidth, true);
  q.SetCaption("Q");

  // The value keeps reading through the address of kTypeNames, which is why that pointer lives at
  // namespace scope and not in this function. The items are set before the registration, which
  // selects entry 0.
  type.GetValue().SetItems(&kTypeNames, EqBand::kOfferedTypes);
  RegisterListParameter(type, nullptr, NumberedName("Type", numberText), "~", NString(), 0);
  type.SetCaption("Type");

  DeclareDouble(harmonics, NumberedName("Harmonics", numberText), -1, 1, 0, true);
  harmonics.SetCaption("Harmonics");

  DeclareDouble(harmonicsSemitones, NumberedName("Harmonics semitones", numberText), 1, 48, 12,
                true);
  harmonicsSemitones.SetCaption("Semitones");

  NParameter* const all[] = {&enable,    &frequency,         &gain, &q, &type,
                             &harmonics, &harmonicsSemitones};
  // The visibility is written for both cases: hidden clears the public flag, otherwise it is set.
  for (NParameter* parameter : all)
    parameter->SetFlag(0, NParameterBase::kPublic, !hidden);
  // Enable and Type are discrete by their registration; the harmonics apply
  // at once too, while frequency, gain and Q glide within a block.
  harmonics.SetFlag(0, NParameterBase::kDiscrete, true);
  harmonicsSemitones.SetFlag(0, NParameterBase::kDiscrete, true);
  NParameter* const gliding[] = {&frequency, &gain, &q};
  for (NParameter* parameter : gliding)
    parameter->SetFlag(0, NParameterBase::kInterpolate, true);

  enable.SetReportOwner(&owner);
  frequency.SetReportOwner(&owner);
  gain.SetReportOwner(&owner);
  q.SetReportOwner(&owner);
  type.SetReportOwner(&owner);
  harmonics.SetReportOwner(&owner);
  harmonicsSemitones.SetReportOwner(&owner);
}

// The parameters refer to the band's own fields from here on, so the band must stay alive until
// they are bound to another.
void NEqualizerBandParameters::Bind(EqBand& band) {
  enable.RebindVariable(band.enabled);
  frequency.GetValue().BindVariable(band.x);
  // The edited value and the processing copy are separate fields for frequency, gain and Q, which
  // lets the copy glide towards the value.
  frequency.RebindProcessingVariable(band.processX);
  gain.GetValue().BindVariable(band.y);
  gain.RebindProcessingVariable(band.processY);
  q.GetValue().BindVariable(band.width);
  q.RebindProcessingVariable(band.processWidth);
  q.SetBand(&band);
  type.GetValue().BindVariable(band.type);
  // Runs after the binding because the value now comes from the band's field and not from the
  // registration.
  type.Validate();
  harmonics.GetValue().BindVariable(band.harmonicsDepth);
  // Value and processing copy share one field here, as the harmonics settings apply at once and
  // need no gliding copy.
  harmonics.RebindProcessingVariable(band.harmonicsDepth);
  harmonicsSemitones.GetValue().BindVariable(band.harmonicsSemitones);
  harmonicsSemitones.RebindProcessingVariable(band.harmonicsSemitones);
}
