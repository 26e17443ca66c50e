/*
 * Keeps a stored value beside the variable that processing reads, and the two move separately.
 * SetNormalized changes the value alone and ApplyNormalized the processing variable alone;
 * ApplyStoredValue copies the first into the second, and reading a document sets both. Values are
 * fractions, so texts scale by 100.
 */
#include "params/kinds/NPercentParameterFloat.h"

#include <cmath>

#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NUnits.h"

namespace {

// Upper bound first, so that min wins when min is above max; NaN gives min.
float Limit(double value, float min, float max) {
  if (value > max) value = max;
  if (!(value >= min)) value = min;
  return static_cast<float>(value);
}

} // namespace

void NPercentParameterFloat::Declare(NParameterOwner* owner, const NString& name,
                                     const NString& shortName, const NString& help) {
  Setup(owner, name, shortName, help);
  SetFlag(0, kDiscrete, false);
  // Copies the default as it stands now; a default changed later does not reach these two fields.
  mProcessing.Set(mValue.GetDefault());
  mLastProcessed = mValue.GetDefault();
}

void NPercentParameterFloat::ApplyNormalized(double position) noexcept {
  mProcessing.Set(static_cast<float>(mValue.Denormalize(position)));
  NotifyChanged(position);
}

bool NPercentParameterFloat::SetNormalized(double position) noexcept {
  const bool changed = mValue.SetNormalized(position);
  // Posted even when the value stayed the same, so the result alone tells whether it changed.
  PostValueChanged();
  return changed;
}

void NPercentParameterFloat::ApplyStoredValue() {
  mProcessing.Set(mValue.GetValue());
  mLastProcessed = mValue.GetValue();
}

NString NPercentParameterFloat::GetValueText() const {
  return FormatPercent(mValue.GetValue());
}

NString NPercentParameterFloat::GetDisplayText(double position) const {
  return FormatPercent(mValue.Denormalize(position));
}

double NPercentParameterFloat::ParseDisplayText(const NString& text) const {
  // Typing 25 gives the value 0.25, which is then turned into its position.
  return mValue.Normalize(text.ToDouble() * 0.01);
}

void NPercentParameterFloat::Store(const NStoreContext& context, bool force) {
  if (SkipsStore(context)) return;
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    // The negated test also writes a NaN, since every comparison with NaN is false.
    if (force || !(std::fabs(double(mValue.GetValue()) - mValue.GetDefault()) < 1e-10))
      element.SetAttribute(NXmlKey(GetStorageName(true, force)),
                           NVariant(double(mValue.GetValue())));
  } else {
    const NXmlKey key(GetStorageName(context, force));
    const double v =
        element.HasAttribute(key) ? element.GetAttribute().ToDouble() : mValue.GetDefault();
    // Limited before either assignment, so both copies get the same number: 1.5 in 0..1 becomes 1.
    const float limited = Limit(v, mValue.GetMin(), mValue.GetMax());
    mProcessing.Set(limited);
    mValue.SetValue(limited);
  }
  // Runs for reads and writes, even when the value was left out as a default.
  StoreModulation(context, force);
}
