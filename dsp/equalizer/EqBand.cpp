/*
 * Gives a band its starting state and carries its settings to and from an XML element. One Store
 * routine serves both directions: the helpers here ask context.IsWriting() and either write the
 * value or assign the member passed by reference. Width, type and the harmonic switches write
 * nothing while at their defaults, so the reading half of each helper has to cope with what the
 * writing half left out.
 */
#include "dsp/equalizer/EqBand.h"

#include <cmath>
#include <cstring>

#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/KeywordSwitch.h"

namespace {

// Indexed by the type number, so the order has to match EqualizerBandType; a moved name would
// store bands under another type.
const char* const kTypeNames[] = {"Peak",     "PeakAnalog", "LowShelf", "HighShelf",
                                  "LowPass",  "HighPass",   "LowPass6", "HighPass6",
                                  "BandPass", "Notch",      "AllPass",  "AllPass"};
// Only the offered types are read back, so "AllPass" comes back as 0.
const char* const kOfferedNames[EqBand::kOfferedTypes] = {
    "Peak",     "PeakAnalog", "LowShelf",  "HighShelf", "LowPass",
    "HighPass", "LowPass6",   "HighPass6", "BandPass",  "Notch"};

} // namespace

EqBand::EqBand() {
  // The array has no initialiser in the class, so its items would be indeterminate without this
  // loop.
  for (bool& item : harmonics)
    item = true;
  RefreshAppliedCopy();
}

const char* EqBand::TypeName(int32_t type) {
  constexpr int32_t count = sizeof(kTypeNames) / sizeof(kTypeNames[0]);
  return type >= 0 && type < count ? kTypeNames[type] : "";
}

int32_t EqBand::FindType(const NString& name) {
  static const KeywordSwitch<kOfferedTypes> types(kOfferedNames);
  if (name.IsEmpty()) return 0;
  const int32_t type = types.Find(name);
  return type < 1 ? 0 : type;
}

const char* const* EqBand::OfferedTypeNames() {
  return kOfferedNames;
}

namespace {

constexpr double kOneOver19_95 = 0.050125313283208024;
constexpr double kTwentyOver19_95 = 1.0025062656641606;
// 20 - Q at the default width (Q 0.70710678).
constexpr double kDefaultQOffset = 19.292893218813454;

// The width's quality factor is stored; a read maps it back into 0..1.
void StoreWidth(const NStoreContext& context, double& width) {
  NXmlElement& element = *context.element;
  const double offset = 19.95 * std::pow(width, 0.25);
  if (context.IsWriting()) {
    // A width whose Q lies within 1e-5 of the default writes no q; the read then takes
    // kDefaultWidth.
    if (std::fabs(kDefaultQOffset - offset) > 1e-5)
      element.SetAttribute("q", NVariant(20 - offset));
    return;
  }
  if (!element.HasAttribute("q")) {
    width = EqBand::kDefaultWidth;
    return;
  }
  // Inverts QualityOf: t is (q - 20) / 19.95, the negative of width^(1/4), and the fourth power
  // drops the sign. For q 10.025, t is -0.5 and the width 0.0625; q 20 gives 0 and q 0.05 gives 1.
  // GetAttribute is given no key, so it relies on the HasAttribute call before it.
  const double t = element.GetAttribute().ToDouble() * kOneOver19_95 - kTwentyOver19_95;
  const double w = (t * t) * (t * t);
  width = w > 0 ? (w < 1 ? w : 1) : 0; // NaN reads as 0
}

void StoreType(const NStoreContext& context, int32_t& type) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    // Type 0 writes nothing: the read falls back to an empty name, which FindType turns into 0
    // again.
    if (type == 0) return;
    const char* name = EqBand::TypeName(type);
    element.SetAttribute(
        "type", NVariant(NString::FromLiteral(name, static_cast<int32_t>(std::strlen(name)))));
    return;
  }
  type = EqBand::FindType(element.GetAttributeText("type", NString()));
}

// A text switches an item on unless it is empty or starts with '0'.
bool IsOnText(const NString& text) {
  return !text.IsEmpty() && text.UnitAt(0) != u'0';
}

NString ItemKey(int32_t index) {
  NString key("Item");
  return key.Append(NString::FromInt(index, 10, 0, u' '));
}

// An item is an inner element whose "value" is required, an attribute, or on.
bool ReadItem(NXmlElement& harmonics, const NString& key) {
  NString text;
  if (const NXmlElement* inner = harmonics.FindSubItem(key))
    return IsOnText(inner->GetRequiredAttribute("value").ToText(text));
  if (harmonics.HasAttribute(key)) return IsOnText(harmonics.GetAttribute().ToText(text));
  return true;
}

void StoreHarmonicItems(const NStoreContext& context, bool (&items)[EqBand::kHarmonicItems]) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    // Created even with every item on: on reading, a present element sets all sixteen items, the
    // unlisted ones to on, while an absent one leaves them as they were.
    NXmlElement& harmonics = element.GetOrAddSubItem("Harmonics");
    for (int32_t i = 0; i < EqBand::kHarmonicItems; ++i)
      if (!items[i]) harmonics.SetAttribute(ItemKey(i), NVariant(false));
    return;
  }
  NXmlElement* harmonics = element.FindSubItem("Harmonics");
  if (!harmonics) return; // the items keep their values
  for (int32_t i = 0; i < EqBand::kHarmonicItems; ++i)
    items[i] = ReadItem(*harmonics, ItemKey(i));
}

} // namespace

void EqBand::Store(const NStoreContext& context) {
  StoreScalar(context, "X", x, 0.0);
  StoreScalar(context, "Y", y, 0.0);
  StoreScalar(context, "Enabled", enabled, true);
  StoreWidth(context, width);
  StoreType(context, type);
  StoreScalar(context, "Order", order, 0);
  StoreScalar(context, "Harmonics.Depth", harmonicsDepth, 0.0);
  StoreScalar(context, "Harmonics.MaxCount", harmonicsMaxCount, 16);
  StoreScalar(context, "Harmonics.Semitones", harmonicsSemitones, 12.0);
  StoreScalar(context, "Harmonics.Linear", harmonicsLinear, false);
  StoreScalar(context, "L", L, true);
  StoreScalar(context, "R", R, true);
  StoreScalar(context, "Mute", mute, false);
  StoreHarmonicItems(context, harmonics);
  // Without this the applied copy would keep the position and width from before the read.
  if (!context.IsWriting()) RefreshAppliedCopy();
}
