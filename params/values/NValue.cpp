/*
 * Gives the optional operations neutral results, so that a derived class overrides just what it
 * supports. The rest is built on those virtual calls: display texts become captions, item indexes
 * become positions, and Store moves the storage text to or from an XML element. An override
 * therefore also changes the operations that call it.
 */
#include "params/values/NValue.h"

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"

NString NValue::GetText() const {
  return NString();
}

void NValue::SetText(const NString&) {}

bool NValue::IsDefault() const {
  return false;
}

void NValue::Store(const NStoreContext& context) {
  if (context.element == nullptr) return;
  NXmlElement& element = *context.element;
  const NXmlKey key{NString(mId)};
  if (context.IsWriting()) {
    // Nothing is written at the default, so an element stored that way later reads back as
    // whatever the default is then.
    if (!IsDefault()) element.SetAttribute(key, NVariant(GetText()));
  } else if (element.HasAttribute(key)) {
    NString text;
    element.GetAttribute().ToText(text);
    SetText(text);
  } else {
    ResetToDefault();
  }
  // A text read above may lie outside the range, so a derived class limits it here; a null element
  // returns before this.
  Validate();
}

void NValue::ReadSettings(NXmlElement& element) {
  ReadId(element);
}

NString NValue::GetValueText() const {
  return FormatValue();
}

NString NValue::FormatValue() const {
  return NString();
}

NCaptionHandle NValue::GetValueCaption() const {
  return MakeCaption(GetValueText());
}

bool NValue::SetValueText(const NString&) {
  return false;
}

void NValue::OpenTool(NControl*) {}

void NValue::Validate() {}

bool NValue::Step(int32_t, int32_t) {
  return false;
}

bool NValue::StepFine(int32_t) {
  return false;
}

bool NValue::SetFromPeriod(double) {
  return false;
}

double NValue::Shape(double fraction) const {
  return fraction;
}

double NValue::Unshape(double position) const {
  return position;
}

void NValue::UnshapeBlock(double*, int32_t) const noexcept {}

void NValue::UnshapeBlockFloat(float*, int32_t) const noexcept {}

double NValue::Normalize(double) const {
  return 0;
}

double NValue::GetNormalized() const {
  return 0;
}

double NValue::GetQuantizedNormalized() const {
  return GetNormalized();
}

bool NValue::SetNormalized(double) {
  return false;
}

NString NValue::GetDisplayText(double) const {
  return NString();
}

NCaptionHandle NValue::GetDisplayCaption(double position) const {
  return MakeCaption(GetDisplayText(position));
}

double NValue::ParseDisplayText(const NString&) const {
  return 0;
}

double NValue::GetNormalizedOrigin() const {
  return 0;
}

int32_t NValue::GetItemCount() const {
  return 0;
}

namespace {

// Spreads the items evenly over 0 to 1: index 2 of 5 gives 2 / 4 = 0.5. Fewer than two items give
// 0, since a count of 1 would divide by zero.
double ItemPosition(int32_t index, int32_t count) {
  return count < 2 ? 0.0 : static_cast<double>(index) / (count - 1);
}

} // namespace

NCaptionHandle NValue::GetItemCaption(int32_t index) const {
  return GetDisplayCaption(ItemPosition(index, GetItemCount()));
}

void NValue::SelectItem(int32_t index) {
  SetNormalized(ItemPosition(index, GetItemCount()));
}

void NValue::UpdateRange() {
  Validate();
}

double NValue::Denormalize(double) const {
  return 0;
}

void NValue::DenormalizeBlock(double*, int32_t) const noexcept {}

void NValue::DenormalizeBlockFloat(float*, int32_t) const noexcept {}

void NValue::ReadId(NXmlElement& element) {
  if (element.HasAttribute("id")) {
    NString text;
    element.GetAttribute().ToText(text);
    mId = text;
  }
}

NCaptionHandle NValue::MakeCaption(const NString& text) {
  return NCaptionHandle(text, NCaptionHandle::kCentred);
}

// Widening before the negation keeps the lowest int32_t from overflowing. Magnitudes below 8 give
// one unit, larger ones a quarter rounded towards zero: 3 gives 1, -11 gives -2, 20 gives 5.
int64_t NValue::FineStepCount(int32_t count) {
  if (count == 0) return 0;
  const int64_t magnitude = count < 0 ? -int64_t(count) : int64_t(count);
  const int64_t quarters = magnitude < 8 ? 1 : magnitude / 4;
  return count < 0 ? -quarters : quarters;
}
