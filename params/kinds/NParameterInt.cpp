/*
 * Maps a ranged integer to positions 0..1 and back, draws random values and keeps the number as an
 * XML attribute. The range in mValue sets the scale for all of these. SetNormalized alone posts a
 * value change here; Declare, Randomize and the store methods set the number without posting.
 */
#include "params/kinds/NParameterInt.h"

#include <algorithm>

#include "core/containers/NRandomState.h"
#include "core/containers/NRounding.h"
#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

void NParameterInt::Declare(NParameterOwner* owner, const NString& name, const NString& shortName,
                            const NString& help, int32_t value) {
  Setup(owner, name, shortName, help);
  SetFlag(0, kDiscrete, true);
  // Keeps bit 7, sets 0x20 and clears the rest, kRandomizable included, so SetOptions has to
  // follow Declare: 0x90 becomes 0xA0.
  mOptions = static_cast<uint8_t>((mOptions & 0x80) | 0x20);
  mValue->SetDefault(value);
  mValue->SetValue(value);
}

bool NParameterInt::SetNormalized(double position) noexcept {
  const double min = mValue->GetMin();
  const double max = mValue->GetMax();
  double v = min + (max - min) * position;
  if (!(v >= min)) v = min; // NaN too
  if (v > max) v = max;
  const int32_t value = SaturateToInt<int32_t>(RoundHalfEven(v));
  if (value == mValue->GetValue()) return false;
  mValue->SetValue(value);
  PostValueChanged();
  return true;
}

double NParameterInt::PositionOf(int32_t value) const {
  const double span = double(mValue->GetMax()) - double(mValue->GetMin());
  // A one-value range stands at its end (0 / 0 limited from above).
  if (span == 0) return 1;
  return std::clamp((double(value) - double(mValue->GetMin())) / span, 0.0, 1.0);
}

int32_t NParameterInt::GetStepCount() const {
  // Counts values, not the gaps between them: 1..5 gives 5. The full range has 2^32 values, hence
  // 64 bits before narrowing.
  return SaturateToInt<int32_t>(int64_t(mValue->GetMax()) - mValue->GetMin() + 1);
}

void NParameterInt::Randomize() {
  if ((mOptions & kRandomizable) == 0) return;
  // 64 bits: the span of the whole 32-bit range does not fit 32.
  const int64_t span = int64_t(mValue->GetMax()) - mValue->GetMin() + 1;
  const uint32_t r = static_cast<uint32_t>(NRandomState::Draw() >> 16);
  if (span <= 0) {
    mValue->SetValue(mValue->GetMin());
    return;
  }
  // For 1..5 the span is 5, so r = 17 leaves 2 and selects 3.
  mValue->SetValue(static_cast<int32_t>(mValue->GetMin() + int64_t(r % uint64_t(span))));
}

void NParameterInt::Store(const NStoreContext& context, bool force) {
  if (SkipsStore(context)) return;
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    // A default is left out of the element, and a read restores it when the attribute is missing.
    if (!force && mValue->GetValue() == mValue->GetDefault()) return;
    element.SetAttribute(NXmlKey(GetStorageName(true, force)), NVariant(mValue->GetValue()));
    return;
  }
  const NXmlKey key(GetStorageName(context, force));
  // GetAttribute takes no key, so the HasAttribute test must come directly before it.
  mValue->SetValue(element.HasAttribute(key) ? element.GetAttribute().ToInt()
                                             : mValue->GetDefault());
  mValue->Validate();
}

void NParameterInt::StoreValue(const NStoreContext& context, const NString& key,
                               int32_t defaultValue) {
  int32_t value = mValue->GetValue();
  context.StoreInt(NXmlKey(key), value, defaultValue);
  if (!context.IsWriting()) mValue->SetValue(value);
}
