// Knob and rotator elements: reading, copies and the font keywords.

#include "windows/textured/elements/NStyleKnobElement.h"

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "text/strings/KeywordSwitch.h"
#include "windows/styles/NStyle.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/styles/NStyleNames.h"
#include "windows/textured/elements/NStyleValueButton.h"

namespace {

// Loads a knob or rotator element from its XML into image sets, flags, fonts and colours, and
// keeps copies of it self-contained. Reading fills the image sets first, then ties the body,
// centre and arc images to the element's own Value and StartValue, sets how they move, and finally
// fits the bitmaps to the style's scale. Painting later writes those two fields, and the tied
// images see the new numbers through their pointers. Because the pointers lead into the element
// itself, copying has to tie them again.
const KeywordSwitch kFontSwitch(NStyleNames::kFonts);

constexpr int32_t kRotatorLabelFont = NStyle::kLarge1;
constexpr int32_t kKnobLabelFont = NStyle::kBold;

int32_t IntAttribute(NXmlElement& element, const char* key, int32_t fallback) {
  // GetAttribute takes no key and answers for the attribute HasAttribute has just found, so the
  // two calls must stay paired in this order.
  return element.HasAttribute(NXmlKey::FromText(key)) ? element.GetAttribute().ToInt() : fallback;
}

double DoubleAttribute(NXmlElement& element, const char* key, double fallback) {
  return element.HasAttribute(NXmlKey::FromText(key)) ? element.GetAttribute().ToDouble()
                                                      : fallback;
}

// An 8-bit flag: only the value's low byte counts.
bool FlagAttribute(NXmlElement& element, const char* key, bool fallback) {
  // 256 therefore reads as false, while 257 and -1 read as true.
  return static_cast<uint8_t>(IntAttribute(element, key, fallback ? 1 : 0)) != 0;
}

// Stores addresses, not numbers, so both doubles must outlive the set's images or be bound anew.
void BindSet(NStyleStateImages& set, const double* value, const double* start) {
  for (NStyleImage& image : set.Images) {
    image.Value = value;
    image.StartValue = start;
  }
}

void SetMotion(NStyleStateImages& set, bool arc, bool rotate, double baseAngle) {
  for (NStyleImage& image : set.Images) {
    image.Arc = arc;
    image.Rotate = rotate;
    image.BaseAngle = baseAngle;
  }
}

// The normal state's bitmaps brought to the style's scale from their
// design size (their pixels over their Oversampling); corners, minimal
// sizes and Oversampling stay.
void ScaleNormalBitmaps(NStyleStateImages& set, const NStyle& style) {
  for (const auto& bitmap : set.Images[NStyleStateImages::kNormal].Bitmaps) {
    // With Oversampling 2 a bitmap 200 wide has a design width of 100, which a 150% style turns
    // into 150 pixels. The image's FirstWidth and FirstHeight are not touched, so Place still
    // works from the design size.
    const int32_t e = bitmap->Oversampling > 1 ? bitmap->Oversampling : 1;
    bitmap->Bitmap.Resize(style.ScaleX(bitmap->Bitmap.Width / e),
                          style.ScaleY(bitmap->Bitmap.Height / e), kFilterBilinear);
    bitmap->Copies.clear();
  }
}

} // namespace

int32_t ReadStyleFontIndex(NXmlElement& element, const NXmlKey& key, int32_t defaultIndex) {
  if (!element.HasAttribute(key)) return defaultIndex;
  NString text;
  // A negative index means no keyword matched; the result is then 0, not defaultIndex.
  const int32_t index = kFontSwitch.Find(element.GetAttribute().ToText(text));
  return index < 0 ? 0 : index;
}

NStyleKnobElement::NStyleKnobElement(const NStyleKnobElement& other)
    : NStyleKnobElementFields(other) {
  // The member-wise copy leaves the images pointing at other's fields, which would show other's
  // value and dangle once it is gone.
  BindValues();
}

NStyleKnobElement& NStyleKnobElement::operator=(const NStyleKnobElement& other) {
  NStyleKnobElementFields::operator=(other);
  BindValues();
  return *this;
}

// Selector is left out because PaintSelector works out the dot's position from Value directly. A
// bound body also makes Place take the frame's width as its height.
void NStyleKnobElement::BindValues() {
  BindSet(Image, &Value, &StartValue);
  BindSet(Centre, &Value, &StartValue);
  BindSet(Arc, &Value, &StartValue);
}

// Only images are emptied; flags, fonts and values stay until the next Read.
void NStyleKnobElement::Clear() {
  for (NStyleStateImages* set : {&Image, &Centre, &Selector, &Arc, &Background, &ValueButton})
    set->Clear();
}

void NStyleKnobElement::Read(NXmlElement& element, NStyle& style, Kind kind) {
  ReadImageSets(element, style);
  // The default is a quarter of pi, which leaves the selector a sweep of 2 pi - 2 x pi/4, or 270
  // degrees.
  BaseAngle = DoubleAttribute(element, "baseangle", 0.7853981633974483);
  SelectorRatio = DoubleAttribute(element, "selectorratio", 0.5);
  EnableValueButton = FlagAttribute(element, "enablevaluebutton", false);
  EnablePointer = FlagAttribute(element, "enablepointer", false);
  EnableMultiImage = FlagAttribute(element, "enablemultiimage", false);
  const bool rotate = FlagAttribute(element, "enablerotation", false);
  Value = 0;
  StartValue = 0;
  BindValues();
  SetMotion(Image, false, rotate, BaseAngle);
  SetMotion(Centre, false, rotate, BaseAngle);
  SetMotion(Arc, true, false, BaseAngle);
  // Needs EnableMultiImage and HasCentre, so it has to follow both the image sets and the flags.
  ScaleBodyBitmaps(style);

  CenterText = FlagAttribute(element, "centertext", true);
  UpperCaseName = FlagAttribute(element, "uppercasename", true);
  ValueButtonOffsetX = IntAttribute(element, "valuebuttonoffsetx", 0);
  ValueButtonOffsetY = IntAttribute(element, "valuebuttonoffsety", 0);
  // The kind matters only here, as the label font used when the attribute is absent.
  FontLabel = ReadStyleFontIndex(element, NXmlKey::FromText("fontlabel"),
                                 kind == kRotator ? kRotatorLabelFont : kKnobLabelFont);
  FontUnits = ReadStyleFontIndex(element, NXmlKey::FromText("fontunits"), NStyle::kNormal);
  const NStyleColorization plain;
  LabelColorization.Read(element, NString("label"), plain);
  UnitsColorization.Read(element, NString("units"), plain);
  ValueAlpha = IntAttribute(element, "valuealpha", 255);
  ValueLightness = IntAttribute(element, "valuelightness", 0);
  if (EnableValueButton) ReadStyleValueButton(ValueButton, element, style);
}

void NStyleKnobElement::ReadImageSets(NXmlElement& element, NStyle& style) {
  // Reset first so that a second Read without a centre image does not keep the old answer.
  HasCentre = false;
  if (NXmlElement* image = element.FindSubItem(NString("image"))) {
    Image.Read(*image, style, -1);
    NXmlElement* centre = element.FindSubItem(NString("imagecenter"));
    // The centre counts only beside a body image, and needs both the attribute and the
    // sub-element. The whole integer is tested here, so 256 enables it, unlike the 8-bit flags.
    if (IntAttribute(element, "hascenterimage", 0) != 0 && centre) {
      HasCentre = true;
      Centre.Read(*centre, style, -1);
    }
  }
  if (NXmlElement* selector = element.FindSubItem(NString("selector")))
    Selector.Read(*selector, style, -1);
  Enabled = IntAttribute(element, "enabled", 0);
  HasArc = FlagAttribute(element, "hasarc", false);
  if (HasArc) Arc.Read(element.GetOrAddSubItem(NString("imagearc")), style, 1);
  HasBackground = FlagAttribute(element, "hasbackground", false);
  if (HasBackground) Background.Read(element.GetOrAddSubItem(NString("imagebackground")), style, 1);
}

// Multi-image knobs keep their oversampled pixels on dense displays and
// drop to 1x otherwise; the others are drawn from pixels of the style's scale.
void NStyleKnobElement::ScaleBodyBitmaps(NStyle& style) {
  // Scaling 100 gives the style's horizontal scale in percent.
  const int32_t s = style.ScaleX(100);
  if (EnableMultiImage) {
    if (s > 100) return;
    Image.ReduceOversampling();
    if (HasCentre) Centre.ReduceOversampling();
  } else if (s != 100) {
    ScaleNormalBitmaps(Image, style);
    if (HasCentre) ScaleNormalBitmaps(Centre, style);
  }
}
