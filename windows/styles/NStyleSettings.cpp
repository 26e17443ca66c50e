// The style settings: applied to the style definition before it is read,
// stored back, compared, and completed from a colour scheme.

#include <cmath>

#include "core/containers/NException.h"
#include "io/resources/NResourceLibrary.h"
#include "text/format/NColour.h"
#include "windows/styles/NStyle.h"
#include "windows/styles/StyleSettingsPresets.h"

namespace {

const NXmlKey kMainColorKeys[NStyle::kMainColorCount] = {"MainColor0", "MainColor1", "MainColor2",
                                                         "MainColor3", "MainColor4"};

int32_t IntAttribute(NXmlElement& element, const NXmlKey& key, int32_t fallback) {
  return element.HasAttribute(key) ? element.GetAttribute().ToInt() : fallback;
}

// An optional '-', then decimal digits up to the first other unit; 0 for none.
int32_t ParseDecimal(const NString& text) {
  int32_t at = 0;
  const bool negative = text.Length() > 0 && text.UnitAt(0) == u'-';
  if (negative) at = 1;
  // Kept in 64 bits and capped at each digit, so long input cannot overflow: "99999999999" gives
  // 2147483647, and "-12px" gives -12.
  int64_t value = 0;
  for (; at < text.Length() && text.UnitAt(at) >= u'0' && text.UnitAt(at) <= u'9'; ++at)
    value = std::min<int64_t>(value * 10 + (text.UnitAt(at) - u'0'), INT32_MAX);
  return static_cast<int32_t>(negative ? -value : value);
}

int32_t ColorSchemeOf(const NXmlElement& settings) {
  return ParseDecimal(settings.GetAttributeText("ColorScheme", NString()));
}

} // namespace

// Only writes into the definition; the style's own fields other than mColorScheme change when
// ReadStyle next runs.
void NStyle::LoadSettings(NXmlElement& settings) {
  NXmlElement& definition = GetResources();
  if (settings.HasAttribute("Resize"))
    definition.SetAttribute("Resize", settings.GetAttribute());
  else
    definition.SetAttribute("Resize", NVariant(NString("1")));
  mColorScheme = ColorSchemeOf(settings);
  // Must come before the values below are copied, since a colour scheme replaces them in settings.
  ApplyDefaultColors(settings);
  definition.SetAttribute("InvertColors", NVariant(IntAttribute(settings, "InvertColors", 0)));
  definition.SetAttribute("EnableUpperCase",
                          NVariant(IntAttribute(settings, "EnableUpperCase", 0)));
  // A main colour that settings leaves out keeps the definition's value, whereas the two flags
  // above are reset to 0 when missing.
  for (const NXmlKey& key : kMainColorKeys)
    if (settings.HasAttribute(key)) definition.SetAttribute(key, settings.GetAttribute());
}

// Changes the caller's settings, and only when SetDefaultColors is nonzero and a ColorScheme is
// given. The attributes of the scheme overwrite those of the same name.
void NStyle::ApplyDefaultColors(NXmlElement& settings) {
  if (IntAttribute(settings, "SetDefaultColors", 0) == 0 || !settings.HasAttribute("ColorScheme"))
    return;
  NString styleName = settings.GetAttributeText("Style", NString());
  if (styleName.IsEmpty()) styleName = NString("Zeza");
  try {
    StyleSettingsPresets schemes;
    schemes.SetStyle(styleName);
    schemes.LoadPresets();
    NXmlElement scheme;
    schemes.GetTopLevelPresetContent(ColorSchemeOf(settings), scheme);
    for (const NXmlAttribute* attribute = scheme.GetAttributes().First(); attribute;
         attribute = attribute->Next())
      settings.SetAttribute(attribute->GetKey(), attribute->GetValue());
  } catch (const NException&) {
    // Without the scheme the style's own colours apply.
    settings.RemoveAttribute("InvertColors");
    // Removed so that neither earlier colours nor a partly copied scheme remain; LoadSettings then
    // leaves the definition's main colours alone.
    for (const NXmlKey& key : kMainColorKeys)
      settings.RemoveAttribute(key);
  }
}

void NStyle::StoreSettings(NXmlElement& settings) const {
  // Stores the colours from before inversion, together with the flag, so that loading them again
  // gives the same look.
  for (int32_t i = 0; i < kMainColorCount; ++i)
    settings.SetAttribute(kMainColorKeys[i], NVariant(FormatHexColor(mMainColorsSet[i])));
  settings.SetAttribute("InvertColors", NVariant(mInvertColors));
  settings.SetAttribute("EnableUpperCase", NVariant(mEnableUpperCase));
  settings.SetAttribute("Resize", NVariant(mResize));
  // A negative scheme number is not written, and an attribute already in settings then stays.
  if (mColorScheme >= 0) settings.SetAttribute("ColorScheme", NVariant(mColorScheme));
}

// Tells whether settings would give the style as last read. It may fill in settings from the
// colour scheme on the way, as LoadSettings does.
bool NStyle::IsSameSettings(NXmlElement& settings) {
  const double resize = settings.HasAttribute("Resize") ? settings.GetAttribute().ToDouble() : 1.0;
  // The negation makes a NaN count as different; the tolerance absorbs rounding from the text
  // form.
  if (!(std::fabs(resize - mResize) < 1e-10)) return false;
  ApplyDefaultColors(settings);
  if ((IntAttribute(settings, "InvertColors", 0) != 0) != mInvertColors) return false;
  if ((IntAttribute(settings, "EnableUpperCase", 0) != 0) != mEnableUpperCase) return false;
  for (int32_t i = 0; i < kMainColorCount; ++i) {
    // A colour that is not given counts as equal, because loading would not change it either.
    if (!settings.HasAttribute(kMainColorKeys[i])) continue;
    if (ParseHexColor(settings.GetAttribute().ToString()) != mMainColorsSet[i]) return false;
  }
  return true;
}
