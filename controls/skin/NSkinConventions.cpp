// The skin attribute readers, image layers and the font template shared by
// the skinned controls.

#include "controls/skin/NSkinConventions.h"

#include <cmath>

#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "graphics/images/NImageSource.h"
#include "gui/controls/NControl.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/KeywordSwitch.h"
#include "text/format/NColour.h"
#include "text/format/NFormatScanner.h"

namespace {

constexpr uint8_t kDefaultDisabledAlpha = 30;
// Two scales closer than this are the same.
constexpr double kScaleTolerance = 1e-10;

// The pair read by pattern; true when both numbers were read.
bool ScanPair(const NString& pattern, const NString& text, NPoint& pair) {
  pair = {};
  NFormatScanner scanner(pattern, text);
  scanner.NextInt(pair.X).NextInt(pair.Y);
  return scanner.GetCount() == 2;
}

NPoint ParsePair(const NString& text) {
  NPoint pair;
  if (!ScanPair(NString("{0},{1}"), text, pair)) ScanPair(NString("{0};{1}"), text, pair);
  return pair;
}

const char* const kLayoutNames[] = {"Left", "Center", "Right"};
const KeywordSwitch kLayoutSwitch(kLayoutNames);

// Left, Center or Right without case; anything else (the empty text too)
// centres.
uint8_t LayoutFromText(const NString& text) {
  switch (kLayoutSwitch.Find(text)) {
  case 0:
    return NSkinFontTemplate::kLayoutLeft;
  case 2:
    return NSkinFontTemplate::kLayoutRight;
  default:
    return NSkinFontTemplate::kLayoutCentre;
  }
}

// One template attribute: from the control's element when it has it (typed
// conversion), else from the template element (read as text), else absent.
class TemplateAttributes {
public:
  TemplateAttributes(NXmlElement& element, NXmlElement* templateElement)
      : mElement(element), mTemplate(templateElement) {}

  NXmlElement& DisabledAlphaSource() const { return mTemplate ? *mTemplate : mElement; }

  void Text(const NXmlKey& key, NString& value) const {
    if (mElement.HasAttribute(key))
      value = mElement.GetAttribute().ToString();
    else if (FromTemplate(key))
      value = mTemplate->GetAttribute().ToString();
  }
  void Double(const NXmlKey& key, double& value) const {
    if (mElement.HasAttribute(key))
      value = mElement.GetAttribute().ToDouble();
    else if (FromTemplate(key))
      value = mTemplate->GetAttribute().ToString().ToDouble();
  }
  void Int(const NXmlKey& key, int32_t& value) const {
    if (mElement.HasAttribute(key))
      value = mElement.GetAttribute().ToInt();
    else if (FromTemplate(key))
      value = static_cast<int32_t>(mTemplate->GetAttribute().ToString().LeadingInteger(0));
  }
  void Flag(const NXmlKey& key, bool& value) const {
    int32_t number = value ? 1 : 0;
    Int(key, number);
    value = (number & 0xFF) != 0;
  }
  void Pair(const NXmlKey& key, NPoint& value) const {
    NString text;
    if (Has(key)) {
      Text(key, text);
      value = ParsePair(text);
    }
  }
  void Colour(const NXmlKey& key, uint32_t& value) const {
    NString text;
    if (Has(key)) {
      Text(key, text);
      value = ParseHexColor(text);
    }
  }

private:
  bool Has(const NXmlKey& key) const { return mElement.HasAttribute(key) || FromTemplate(key); }
  bool FromTemplate(const NXmlKey& key) const {
    return mTemplate != nullptr && mTemplate->HasAttribute(key);
  }

  NXmlElement& mElement;
  NXmlElement* mTemplate;
};

// The parent's sub-element "font" + the element's "fonttemplate", names
// without case; null without the attribute, a parent or such an element.
NXmlElement* FindTemplateElement(NXmlElement& element) {
  if (!element.HasAttribute("fonttemplate")) return nullptr;
  NXmlElement* parent = element.GetParent();
  if (parent == nullptr) return nullptr;
  NString name("font");
  name.Append(element.GetAttribute().ToString());
  return parent->FindSubItem(name);
}

// Every occurrence of pattern from the start, searching on after each
// replacement.
void ReplaceEach(NString& text, const NString& pattern, const NString& replacement) {
  for (int32_t at = text.Find(pattern, 0); at >= 0;
       at = text.Find(pattern, at + replacement.Length())) {
    text.Replace(at, pattern.Length(), replacement);
  }
}

} // namespace

// -- Attribute readers ---------------------------------------------------------

NPoint ReadSkinPair(NXmlElement& element, const NXmlKey& key, NPoint defaultPair) {
  if (!element.HasAttribute(key)) return defaultPair;
  return ParsePair(element.GetAttribute().ToString());
}

NPoint ReadRequiredSkinPair(NXmlElement& element, const NXmlKey& key) {
  return ParsePair(element.GetRequiredAttribute(key).ToString());
}

uint32_t ReadSkinColor(NXmlElement& element, const NXmlKey& key, uint32_t defaultColour) {
  if (!element.HasAttribute(key)) return defaultColour;
  return ParseHexColor(element.GetAttribute().ToString());
}

uint8_t ReadDisabledAlpha(NXmlElement& element) {
  uint8_t alpha = kDefaultDisabledAlpha;
  if (NXmlElement* parent = element.GetParent())
    alpha = ReadSkinByte(*parent, "disabledalpha", alpha);
  return ReadSkinByte(element, "disabledalpha", alpha);
}

int32_t ReadSkinInt(NXmlElement& element, const NXmlKey& key, int32_t defaultValue) {
  return element.HasAttribute(key) ? element.GetAttribute().ToInt() : defaultValue;
}

double ReadSkinDouble(NXmlElement& element, const NXmlKey& key, double defaultValue) {
  return element.HasAttribute(key) ? element.GetAttribute().ToDouble() : defaultValue;
}

NString ReadSkinText(NXmlElement& element, const NXmlKey& key, const NString& defaultText) {
  return element.HasAttribute(key) ? element.GetAttribute().ToString() : defaultText;
}

uint8_t ReadSkinByte(NXmlElement& element, const NXmlKey& key, uint8_t defaultValue) {
  return static_cast<uint8_t>(ReadSkinInt(element, key, defaultValue) & 0xFF);
}

NString FormatSizePair(NPoint pair) {
  NString text = NString::FromInt(pair.X, 10, 0, u' ');
  text.Append(NString(",")).Append(NString::FromInt(pair.Y, 10, 0, u' '));
  return text;
}

// -- Numbers ----------------------------------------------------------------

int32_t SkinRound(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  if (rounded <= double{INT32_MIN}) return INT32_MIN;
  if (rounded >= double{INT32_MAX}) return INT32_MAX;
  return static_cast<int32_t>(rounded);
}

NRect SkinControlRect(const NControl& control, NPoint shift) {
  const NRect rect = {0, 0, AddWrapping(control.GetWidth(), -1),
                      AddWrapping(control.GetHeight(), -1)};
  return MovedBy(rect, shift);
}

uint8_t CombineSkinAlpha(uint8_t alpha, uint8_t opacity) {
  return static_cast<uint8_t>(((alpha + 1) * opacity) >> 8);
}

uint32_t SkinColorForState(const NControl& control, uint32_t colour, uint8_t disabledAlpha) {
  if (control.IsEnabledInTree()) return colour;
  const uint32_t alpha = CombineSkinAlpha(static_cast<uint8_t>(colour >> 24), disabledAlpha);
  return (colour & 0x00FFFFFFu) | (alpha << 24);
}

// -- Image series -----------------------------------------------------------

void LoadSkinImages(NImageSeries& series, NXmlElement& element, const NXmlKey& key,
                    NSkinImageSource* source, const NColorAdjustment& adjustment) {
  LoadImageSeries(series, ReadSkinText(element, key, NString()), source, adjustment, NString());
}

NSize SkinImageSize(const NImageSeries& series) {
  if (series.Count() == 0) return {};
  const NBitmap& largest = series.Images[series.Count() - 1]->Bitmap;
  return {largest.Width, largest.Height};
}

NBitmap* PickSkinImage(NImageSeries& series, int32_t width, bool allowHalf) {
  if (series.Count() == 0) return nullptr;
  return &PickImageForSize(series, width, allowHalf);
}

NSkinLayer ChooseSkinLayer(const NControl& control, NImageSeries& normal, NImageSeries* disabled,
                           uint8_t disabledAlpha) {
  NImageSeries* shown = normal.Count() > 0 ? &normal : nullptr;
  if (control.IsEnabledInTree()) return {shown, 255};
  if (disabled != nullptr && disabled->Count() > 0) return {disabled, 255};
  return {shown, disabledAlpha};
}

// -- Font template ----------------------------------------------------------

NSkinFontTemplate::NSkinFontTemplate() : spaceChars(" "), faceName("Roboto") {}

NSkinFontTemplate::~NSkinFontTemplate() {
  font.Clear();
}

void NSkinFontTemplate::Read(NXmlElement& element) {
  NXmlElement* templateElement = FindTemplateElement(element);
  const TemplateAttributes attributes(element, templateElement);
  faceName = NString("Roboto");
  fontHeight = 20.0;
  fontWidth = 0.0;
  bold = italic = false;
  charSpacing = 0.0;
  verticalShift = verticalSpace = 0;
  textShift = {};
  upperCase = removeUnits = removeDecimals = spaceIsNewline = false;
  spaceChars = NString(" ");
  colour = 0xFF000000u;

  attributes.Text("font", faceName);
  attributes.Double("fontheight", fontHeight);
  attributes.Double("fontwidth", fontWidth);
  attributes.Flag("fontbold", bold);
  attributes.Flag("fontitalic", italic);
  attributes.Double("fontspacebetweenchars", charSpacing);
  attributes.Int("fontverticalshift", verticalShift);
  attributes.Int("fontverticalspace", verticalSpace);
  attributes.Pair("fontshift", textShift);
  attributes.Flag("uppercase", upperCase);
  attributes.Flag("removeunits", removeUnits);
  attributes.Flag("removedecimals", removeDecimals);
  attributes.Flag("spaceisnewline", spaceIsNewline);
  attributes.Text("spacechars", spaceChars);
  NString layoutText;
  attributes.Text("fontlayout", layoutText);
  layout = LayoutFromText(layoutText);
  attributes.Colour("color", colour);
  disabledAlpha = ReadDisabledAlpha(attributes.DisabledAlphaSource());
}

void NSkinFontTemplate::UpdateFont(const NSkinScale& scale) {
  const bool sameScale = std::fabs(scale.x - lastScale.x) < kScaleTolerance &&
                         std::fabs(scale.y - lastScale.y) < kScaleTolerance;
  if (font.face == nullptr || !sameScale) {
    lastScale = scale;
    NFontDescription description;
    description.faceName = faceName;
    description.bold = bold;
    description.italic = italic;
    description.acceptOtherStyle = true;
    description.height = fontHeight * scale.y;
    description.width = fontWidth * scale.x;
    try {
      font.Set(description);
    } catch (const NException&) {
      description.faceName = NString("Roboto");
      font.Set(description);
    }
  }
  font.spacing = SkinRound(static_cast<double>(static_cast<float>(scale.x * charSpacing)) * 64.0);
  font.verticalShift = SkinRound(verticalShift * scale.y);
  font.verticalSpace = SkinRound(verticalSpace * scale.y);
}

NString NSkinFontTemplate::TransformText(const NString& text) const {
  NString shown = text;
  ReplaceEach(shown, NString(" # "), NString(" "));
  ReplaceEach(shown, NString("^"), NString("\n"));
  if (upperCase) shown.ToUpperAscii();
  if (spaceIsNewline) {
    for (int32_t i = 0; i < spaceChars.Length(); ++i)
      shown.ReplaceChar(spaceChars.UnitAt(i), u'\n');
  }
  if (removeUnits) {
    const int32_t space = shown.Find(NString(" "), 0);
    if (space >= 0) shown.Delete(space, shown.Length() - space);
  }
  if (removeDecimals) {
    const int32_t point = shown.Find(NString("."), 0);
    if (point >= 0) {
      const int32_t space = shown.Find(NString(" "), point);
      shown.Delete(point, (space >= 0 ? space : shown.Length()) - point);
    }
  }
  return shown;
}
