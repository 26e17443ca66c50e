/*
 * Converts split points between log10 frequencies, positions from 0 to 1 and display text. A value
 * asks its owning parameter for the template and the lock; the base parameter offers neither, so
 * its values read as frequencies, while NSplitParameter supplies both. Templates are held as plain
 * pointers and not owned, so NSplitTemplates must outlive the parameters that point into it.
 */
#include "multiband/plugin/NSplitParameter.h"

#include <cmath>

#include "core/threads/NScopedLock.h"
#include "text/format/NUnits.h"

namespace {

constexpr double kLog10Of20 = 1.3010299956639813;
constexpr double kLog10Of20000 = 4.301029995663981;
constexpr double kLog10Of440 = 2.6434526764861874;

// The position the crossover gives a split value: 20 Hz .. 20 kHz over 0 .. 1.
double CrossoverPosition(double value) {
  // The range spans three decades, 4.301 - 1.301 = 3. For 440 Hz this gives (2.643 - 1.301) / 3,
  // about 0.447.
  return (value - kLog10Of20) / 3;
}

} // namespace

NSplitValue::NSplitValue(const NValueRef<double>& variable)
    : NValueDouble(variable, kLog10Of20, kLog10Of20000) {
  SetDefault(kLog10Of440);
  SetSteps(0.00075, 0.0075);
  SetValue(kLog10Of440);
}

NString NSplitValue::GetValueText() const {
  return GetDisplayText(GetNormalized());
}

bool NSplitValue::SetValueText(const NString& text) {
  const double value = Denormalize(ParseDisplayText(text));
  const bool changed = value != GetValue();
  if (changed) SetValue(value);
  Validate();
  return changed;
}

bool NSplitValue::SetFromPeriod(double seconds) {
  // Written as a negated comparison so that NaN is refused too. A period of 0.01 s is 100 Hz and
  // sets the value to 2.
  if (!(seconds > kTolerance)) return false;
  SetValue(std::log10(1 / seconds));
  Validate();
  return true;
}

NString NSplitValue::GetDisplayText(double position) const {
  // GetTemplate takes the same lock again in NSplitParameter, so the lock must allow re-entry by
  // its holder. Holding it here keeps the template in place until the text is built.
  NScopedLock lock = NScopedLock::NScopedLockOptional(GetLock(), true, true);
  if (const NValue* shown = GetTemplate()) return shown->GetDisplayText(position);
  return FormatFrequency(std::pow(10.0, Denormalize(position)));
}

double NSplitValue::ParseDisplayText(const NString& text) const {
  NScopedLock lock = NScopedLock::NScopedLockOptional(GetLock(), true, true);
  if (const NValue* shown = GetTemplate()) return shown->ParseDisplayText(text);
  const double hertz = ParseFrequency(text);
  // log10 is taken only of positive frequencies; any other text lands on position 0, the 20 Hz
  // end.
  return hertz > 0 ? Normalize(std::log10(hertz)) : 0;
}

const NValue* NSplitValue::GetTemplate() const {
  return mOwner ? mOwner->GetTemplate() : nullptr;
}

NLockable* NSplitValue::GetLock() const {
  return mOwner ? mOwner->GetLock() : nullptr;
}

NSplitParameterBase::NSplitParameterBase() {
  // Without this link the value would find no template or lock and would show a frequency even in
  // a parameter that has a template.
  GetValue().SetOwner(this);
}

NString NSplitParameter::GetValueText() const {
  NScopedLock lock(mLock, true, true);
  if (!mTemplate) return NSplitParameterBase::GetValueText();
  // The position comes from the fixed 20 Hz to 20 kHz scale, not from the value's own
  // normalization, so the text matches what the crossover uses.
  return mTemplate->GetDisplayText(CrossoverPosition(GetValue().GetValue()));
}

NString NSplitParameter::GetDisplayText(double position) const {
  NScopedLock lock(mLock, true, true);
  return mTemplate ? mTemplate->GetDisplayText(position)
                   : NSplitParameterBase::GetDisplayText(position);
}

double NSplitParameter::ParseDisplayText(const NString& text) const {
  NScopedLock lock(mLock, true, true);
  return mTemplate ? mTemplate->ParseDisplayText(text)
                   : NSplitParameterBase::ParseDisplayText(text);
}

void NSplitParameter::SetTemplate(const NValue* displayTemplate) {
  NScopedLock lock(mLock, true, true);
  mTemplate = displayTemplate;
}

const NValue* NSplitParameter::GetTemplate() const {
  NScopedLock lock(mLock, true, true);
  return mTemplate;
}

NSplitTemplates::NSplitTemplates()
    : level(NValueRef<double>(0.0), 0.0, 1.0), percent(NValueRef<double>(0.0), 0.0, 1.0),
      panorama(NValueRef<double>(0.0)) {
  level.SetDefault(1.0);
  level.SetValue(1.0);
  level.SetSteps(0.00025, 0.0025);
  percent.SetSteps(0.00025, 0.0025);
  panorama.SetSteps(0.0005, 0.005);
}

const NValue* NSplitTemplates::For(NSplitTemplate which) const {
  switch (which) {
  case NSplitTemplate::kLevel:
    return &level;
  case NSplitTemplate::kPercent:
    return &percent;
  case NSplitTemplate::kPanorama:
    return &panorama;
  case NSplitTemplate::kNone:
    break;
  }
  return nullptr;
}
