// The readers of a style image's layout and frame blocks and their keyword
// attributes.

#include "core/containers/NVariant.h"
#include "drawer/NBlendMode.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "text/strings/KeywordSwitch.h"
#include "text/format/NColour.h"
#include "text/strings/NSettingsKeywords.h"
#include "windows/styles/NStyle.h"
#include "windows/styles/NStyleImage.h"

namespace {

// ReadFillLayout casts a text's position here straight to BitmapLayout, so the order must follow
// that enum's values.
const char* const kFillLayouts[] = {"Stretch", "HPattern", "VPattern", "Pattern", "Disabled"};
const KeywordSwitch kFillLayoutSwitch(kFillLayouts);

// The position is the stored GradientType, which PaintFrame casts to the drawer's enum; reordering
// the names changes how styles are drawn. The fallback below points at "Vertical double" by its
// position 2.
const char* const kGradientTypes[] = {
    "Vertical",   "Vertical inverted",   "Vertical double",   "Vertical double inverted",
    "Horizontal", "Horizontal inverted", "Horizontal double", "Horizontal double inverted"};
const KeywordSwitch kGradientTypeSwitch(kGradientTypes);
constexpr int32_t kGradientTypeFallback = 2;

constexpr int32_t kAlphaBlend = static_cast<int32_t>(BlendMode::AlphaBlend);

// GetAttribute takes no key and returns the attribute that HasAttribute has just found, so the
// test must come directly before it. An attribute that is present but empty is still converted and
// does not take the fallback.
void ReadInt(NXmlElement& element, const char* key, int32_t& value, int32_t fallback) {
  value = element.HasAttribute(NXmlKey::FromText(key)) ? element.GetAttribute().ToInt() : fallback;
}

// An absent attribute and an empty one look alike to the callers, which is why both keep the
// default.
NString TextOf(NXmlElement& element, const char* key) {
  return element.GetAttributeText(NXmlKey::FromText(key), NString());
}

// An empty text keeps the default; an unknown keyword is "Stretch".
BitmapLayout ReadFillLayout(NXmlElement& element, const char* key, BitmapLayout fallback) {
  const NString text = TextOf(element, key);
  if (text.IsEmpty()) return fallback;
  const int32_t index = kFillLayoutSwitch.Find(text);
  // "Pattern" gives 3; an unknown text such as "Tile" gives 0.
  return static_cast<BitmapLayout>(index < 0 ? 0 : index);
}

// An empty text keeps the default; an unknown name is AlphaBlend.
int32_t ReadBlendMode(NXmlElement& element, const char* key, int32_t fallback) {
  const NString text = TextOf(element, key);
  if (text.IsEmpty()) return fallback;
  const int32_t mode = BlendModeFromName(text);
  return mode < 0 ? kAlphaBlend : mode;
}

// An empty text keeps the default colour.
uint32_t ReadColor(NXmlElement& element, const char* key, uint32_t fallback) {
  const NString text = TextOf(element, key);
  return text.IsEmpty() ? fallback : ParseHexColor(text);
}

// Here an empty attribute differs from an absent one: with default 5, a missing gradienttype stays
// 5, while an empty one is looked up, not found and becomes the fallback 2.
template <class Find>
int32_t ReadKeyword(NXmlElement& element, const NXmlKey& key, int32_t defaultValue, Find find,
                    int32_t fallback) {
  if (!element.HasAttribute(key)) return defaultValue;
  NString text;
  const int32_t index = find(element.GetAttribute().ToText(text));
  return index < 0 ? fallback : index;
}

} // namespace

int32_t ReadGradientType(NXmlElement& element, const NXmlKey& key, int32_t defaultValue) {
  return ReadKeyword(
      element, key, defaultValue,
      [](const NString& text) { return kGradientTypeSwitch.Find(text); }, kGradientTypeFallback);
}

// The names, and the fallback that goes with them, come from a shared keyword table, so a change
// there reaches this reader too.
int32_t ReadCornerType(NXmlElement& element, const NXmlKey& key, int32_t defaultValue) {
  return ReadKeyword(element, key, defaultValue, kCornerTypeKeywords.find,
                     kCornerTypeKeywords.fallback);
}

int32_t ReadInversion(NXmlElement& element, const NXmlKey& key, int32_t defaultValue) {
  return ReadKeyword(element, key, defaultValue, kInversionKeywords.find,
                     kInversionKeywords.fallback);
}

// Writes each field of head whether or not element names it, so nothing of an earlier read is left
// unless head is its own defaults.
void NStyleImage::ReadLayout(NStyleImageHead& head, NXmlElement& element,
                             const NStyleImageHead& defaults) {
  // Each field reads over its own default alone, so defaults may be head.
  ReadInt(element, "minw", head.MinW, defaults.MinW);
  ReadInt(element, "minh", head.MinH, defaults.MinH);
  ReadInt(element, "hcorner", head.HCorner, defaults.HCorner);
  ReadInt(element, "vcorner", head.VCorner, defaults.VCorner);
  ReadInt(element, "Oversampling", head.Oversampling, 1);
  // NStyleImage::Read divides bitmap sizes and corners by a bitmap's factor, so zero must not get
  // through.
  if (head.Oversampling < 1) head.Oversampling = 1;
  head.VFill = ReadFillLayout(element, "vfill", defaults.VFill);
  head.HFill = ReadFillLayout(element, "hfill", defaults.HFill);
  head.Fill = ReadFillLayout(element, "fill", defaults.Fill);
  head.Colorization.Read(element, NString(), defaults.Colorization);
}

void NStyleImage::ReadFrame(NStyleImage& frame, NXmlElement& element, const NStyle& style,
                            const NStyleImage& defaults) {
  // Stands in for the bool and byte fields, which cannot bind to ReadInt's int32_t reference.
  int32_t value = 0;
  ReadInt(element, "width", frame.Width, defaults.Width);
  ReadInt(element, "height", frame.Height, defaults.Height);
  ReadInt(element, "minimalsizebycorners", value, defaults.MinimalSizeByCorners ? 1 : 0);
  // The low byte decides: -1 counts as true, 256 as false.
  frame.MinimalSizeByCorners = static_cast<uint8_t>(value) != 0;
  ReadInt(element, "cornersize", frame.CornerSize, defaults.CornerSize);
  ReadInt(element, "linewidth", frame.LineWidth, defaults.LineWidth);
  frame.Op = ReadBlendMode(element, "op", defaults.Op);
  ReadInt(element, "alpha", value, defaults.Alpha);
  // Keeps the low 8 bits, so 255 stays 255 and 256 wraps to 0.
  frame.Alpha = static_cast<uint8_t>(value);
  frame.Color = ReadColor(element, "color", defaults.Color);
  frame.RectColor = ReadColor(element, "rectanglecolor", defaults.RectColor);
  // NStyleImage::Read calls Finish after this, so the style's tint works on colours already
  // inverted.
  if (style.GetInvertColors()) {
    frame.Color = NStyle::InvertMainColor(frame.Color);
    frame.RectColor = NStyle::InvertMainColor(frame.RectColor);
  }
  // Lengths are stored here as the style gives them; Read scales them once the bitmaps show
  // whether that is needed.
  ReadInt(element, "rectangleborderx", frame.RectBorderX, defaults.RectBorderX);
  ReadInt(element, "rectanglebordery", frame.RectBorderY, defaults.RectBorderY);
  ReadInt(element, "rectangleofsx", frame.RectOffsetX, defaults.RectOffsetX);
  ReadInt(element, "rectangleofsy", frame.RectOffsetY, defaults.RectOffsetY);
  ReadInt(element, "gradient", frame.Gradient, defaults.Gradient);
  frame.GradientType =
      ReadGradientType(element, NXmlKey::FromText("gradienttype"), defaults.GradientType);
  frame.CornerType = ReadCornerType(element, NXmlKey::FromText("cornertype"), defaults.CornerType);
  frame.Inversion = ReadInversion(element, NXmlKey::FromText("inversion"), defaults.Inversion);
}
