// Reading the style definition: flags, main colours, scale, metrics, icon
// set, standard bitmaps, fonts, the text, shape and table colours, state
// alphas and text shadow alphas.

#include <algorithm>
#include <cmath>

#include "core/containers/NException.h"
#include "graphics/fonts/NFontFace.h"
#include "graphics/images/NJpegReader.h"
#include "graphics/images/NTgaReader.h"
#include "io/resources/NResourceLibrary.h"
#include "text/format/NColour.h"
#include "windows/NWin32WindowSystem.h"
#include "windows/styles/NStyle.h"
#include "windows/styles/NStyleNames.h"

namespace {

// How a metric follows the style's scale: kScaledX and kScaledY send the value through ScaleX or
// ScaleY, kUnscaled keeps the number as written.
enum MetricScaling : uint8_t { kUnscaled, kScaledX, kScaledY };

// A metric's value when the document leaves it out, and how it scales; the
// document names metric i by NStyleNames::kMetrics[i].
struct MetricDefinition {
  int32_t fallback;
  MetricScaling scaling;
};

// These three are row positions in kMetrics and mMetrics, counted from 0. Adding or moving a row
// above them means changing the numbers too, as nothing else ties them to their rows.
constexpr int32_t kDefLayoutSpace = 4;
constexpr int32_t kNoColor2ForTextAndShapes = 26;
constexpr int32_t kAutoColorInvertLimit = 27;

// Row i belongs to NStyleNames::kMetrics[i], so both lists must change together and in the same
// order. The static_asserts below compare only the counts. A row left out at the end would still
// compile, and would be filled with fallback 0, unscaled.
const MetricDefinition kMetrics[NStyle::kMetricCount] = {
    {4, kScaledX},    // XSpaceInNContent
    {2, kUnscaled},   // YSpaceInNContent
    {2, kScaledX},    // XBorderInNContent
    {0, kUnscaled},   // YBorderInNContent
    {1, kUnscaled},   // DefLayoutSpace
    {8, kScaledX},    // DefGridLayoutSpace
    {1, kScaledX},    // ScrollerLayoutSpace
    {0, kScaledX},    // LabelSpace
    {14, kUnscaled},  // DefaultListBoxItemHeight
    {8, kUnscaled},   // ListBoxItemCheckBoxSize
    {14, kUnscaled},  // DefaultTreeItemHeight
    {8, kUnscaled},   // TreeItemCheckBoxSize
    {12, kUnscaled},  // TabSetLeftSize
    {12, kUnscaled},  // TabSetRightSize
    {0, kUnscaled},   // TabSetOverlapSize
    {4, kUnscaled},   // MenuBarLeftSize
    {4, kUnscaled},   // MenuBarRightSize
    {0, kUnscaled},   // MenuBarOverlapSize
    {16, kScaledX},   // MaxStdIconSizeX
    {16, kScaledY},   // MaxStdIconSizeY
    {48, kScaledX},   // MaxStdBitmapSizeX
    {48, kScaledY},   // MaxStdBitmapSizeY
    {6, kScaledY},    // HSplitterSize
    {6, kScaledX},    // VSplitterSize
    {3, kScaledX},    // WindowBorderSizeX
    {3, kScaledX},    // WindowBorderSizeY
    {255, kUnscaled}, // NoColor2ForTextAndShapes
    {128, kUnscaled}, // AutoColorInvertLimit
    {255, kUnscaled}, // AutoColorInvertPhysical
    {0, kUnscaled},   // BarMeterLineSize
    {0, kUnscaled},   // BarMeterAlpha
    {0, kUnscaled},   // BarMeterBackgroundAlpha
    {0, kUnscaled},   // BarMeterColorize
    {32, kUnscaled},  // BarMeterMinLightness
    {40, kUnscaled},  // SelectorGradient
    {200, kUnscaled}, // SelectorAlpha
    {50, kUnscaled},  // ValueButtonAlpha
    {0, kUnscaled},   // ValueButtonColorize
    {70, kUnscaled},  // GraphGridAlpha
    {35, kUnscaled},  // GraphGridSmallAlpha
    {140, kUnscaled}, // GraphUnitsAlpha
    {230, kUnscaled}, // PointGraphAlpha
    {25, kUnscaled},  // PointGraphAxisAlpha
    {255, kUnscaled}, // UnitAlphaValueButton
    {255, kUnscaled}, // UnitAlphaSwitcher
    {255, kUnscaled}, // UnitAlphaTracker
    {255, kUnscaled}, // UnitAlphaProgressBar
    {0, kUnscaled},   // UnitColorizeValueButton
    {0, kUnscaled},   // UnitColorizeSwitcher
    {0, kUnscaled},   // UnitColorizeTracker
};

// The reading loops run to NStyle's counts while indexing the name lists, so a list of another
// length must stop the build rather than be read past its end.
static_assert(NStyleNames::kElementCount == NStyle::kElementCount);
static_assert(NStyleNames::kFontCount == NStyle::kFontCount);
static_assert(NStyleNames::kBitmapCount == NStyle::kBitmapCount);
static_assert(NStyleNames::kColorCount == NStyle::kColorCount);
static_assert(NStyleNames::kMetricCount == NStyle::kMetricCount);

// The faces tried, in order, when a style font cannot be set.
const char* const kFallbackFaces[] = {"Roboto", "D-Din", "Arial", "Tahoma"};

// GetAttribute takes no key: it returns the attribute that the HasAttribute call just before it
// found. Keep the two calls together, with no other lookup on the same element between them.
int32_t IntAttribute(NXmlElement& element, const NXmlKey& key, int32_t fallback) {
  return element.HasAttribute(key) ? element.GetAttribute().ToInt() : fallback;
}

double DoubleAttribute(NXmlElement& element, const NXmlKey& key, double fallback) {
  return element.HasAttribute(key) ? element.GetAttribute().ToDouble() : fallback;
}

// The top byte, the alpha, is left out. The result is the brightness (the V of HSV) of the colour.
uint8_t LargestChannel(uint32_t colour) {
  return static_cast<uint8_t>(
      std::max({colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF}));
}

// A dark colour brought to full brightness with its hue; black for a bright one.
uint32_t ContrastColour(uint32_t colour) {
  const uint32_t largest = LargestChannel(colour);
  // Black has no hue to brighten and would divide by zero below, so it gets opaque white.
  if (largest == 0) return 0xFFFFFFFF;
  if (largest >= 128) return colour & 0xFF000000;
  // Each channel is stretched by 255 / largest. 0xFF402010 has the largest channel 64, so its
  // channels 64, 32 and 16 become 255, 127 and 63: 0xFFFF7F3F. No channel exceeds the largest, so
  // none can pass 255 and spill into its neighbour.
  uint32_t result = colour & 0xFF000000;
  for (int32_t shift = 0; shift < 24; shift += 8)
    result |= (((colour >> shift) & 0xFF) * 255 / largest) << shift;
  return result;
}

NFontDescription Description(const NString& faceName, bool bold, bool italic, NSize size) {
  NFontDescription description;
  description.faceName = faceName;
  description.bold = bold;
  description.italic = italic;
  description.acceptOtherStyle = true;
  description.height = size.Height;
  description.width = size.Width;
  return description;
}

} // namespace

// Without a window system the factor is 1, and the style's own Resize alone sets the scale.
double NStyle::GetDefaultScale() {
  NWin32WindowSystem* system = NWin32WindowSystem::Current();
  return system ? system->GetWindowScale(nullptr) : 1.0;
}

// The order matters. The main colours and the metrics must be in place before ReadTableColors,
// which derives the text colour from both. The scale must be known before the metrics, icon set,
// bitmaps and fonts, which are sized with it.
void NStyle::ReadStyle(NWindowsModule* owner) {
  NStyleBase::ReadStyle(owner);
  // Only a style without a library gets the built-in one; a library loaded or set beforehand is
  // kept. GetResources raises when there is none, so this has to come first.
  if (!mResources) LoadBuiltInResources();
  NXmlElement& root = GetResources();
  mInvertColors = IntAttribute(root, "InvertColors", 0) != 0;
  mEnableUpperCase = IntAttribute(root, "EnableUpperCase", 0) != 0;
  // mMainColorsSet keeps the colours as the document gives them and mMainColors holds those to
  // paint with. StoreSettings and IsSameSettings use the former, so an inverted style is not saved
  // inverted and then inverted again at the next read.
  ReadMainColors(root, mMainColorsSet);
  for (int32_t i = 0; i < kMainColorCount; ++i)
    mMainColors[i] = mInvertColors ? InvertMainColor(mMainColorsSet[i]) : mMainColorsSet[i];
  mResize = DoubleAttribute(root, "Resize", 1.0);
  // Written as a negation so that a NaN is caught as well. A factor that is too small is replaced,
  // not raised to the limit: 0.05 gives 1.0, not 0.1.
  if (!(mResize >= 0.1)) mResize = 1.0;
  // Every bitmap and length grows with the factor: a file's huge factor
  // would ask for images no screen shows.
  mResize = std::min(mResize, kMaxResize);
  // The style's factor and the display's multiply: a Resize of 1.2 on a display at 1.5 gives 1.8.
  mScale = mResize * GetDefaultScale();
  for (int32_t element = 0; element <= 2; ++element)
    mDefaultLayoutBorders[element] = {};
  ReadMetrics(root);
  ReadIconSet();
  const bool invertBitmaps = IntAttribute(root, "invertbitmaps", 0) != 0;
  for (int32_t i = 0; i < kBitmapCount; ++i) {
    ReadStandardBitmap(mBitmaps[i],
                       NString("bitmap").Append(NString::FromAnsi(NStyleNames::kBitmaps[i])), true);
    // Inverted after loading and scaling, under an attribute of its own: InvertColors affects the
    // main colours, not these bitmaps.
    if (invertBitmaps) mBitmaps[i].InvertColors();
  }
  ReadFonts(root.GetRequiredSubItem(NString("fonts")));
  ReadTableColors(root.GetOrAddSubItem(NString("colors")));
  NXmlElement& rendering = root.GetOrAddSubItem(NString("contentrendering"));
  for (int32_t element = 0; element < kElementCount; ++element) {
    NXmlElement& item =
        rendering.GetOrAddSubItem(NString::FromAnsi(NStyleNames::kElements[element]));
    // Kept in one byte, so the usable range is 0 to 255; an element without the attribute gets 0.
    mTextShadowAlphas[element] = static_cast<uint8_t>(IntAttribute(item, "textshadowalpha", 0));
  }
}

void NStyle::ReadMetrics(NXmlElement& root) {
  for (int32_t i = 0; i < kMetricCount; ++i) {
    const MetricDefinition& metric = kMetrics[i];
    // The fallback takes the same path as a value from the document, so defaults are scaled too.
    const int32_t value =
        IntAttribute(root, NXmlKey::FromText(NStyleNames::kMetrics[i]), metric.fallback);
    mMetrics[i] = metric.scaling == kScaledX   ? ScaleX(value)
                  : metric.scaling == kScaledY ? ScaleY(value)
                                               : value;
  }
  // This metric is unscaled in the table and instead grows by what a length of 2 gains. If
  // ScaleX(2) gives 4, the default 1 becomes 3; at scale 1 it stays 1.
  mMetrics[kDefLayoutSpace] += ScaleX(2) - 2;
  // 0 stands for the default here, so a document cannot ask for a limit of 0.
  if (mMetrics[kAutoColorInvertLimit] == 0) mMetrics[kAutoColorInvertLimit] = 128;
}

// The designed size is 13, and the large set takes over once the scaled size reaches 18, at a
// scale of about 1.4. The scale must be final before this runs.
void NStyle::ReadIconSet() {
  const int32_t size = ScaleX(13);
  mLargeIconSet = size >= 18;
  mIconSize = {size, size};
  // Emptied, so that each is decoded again at the new size on its next use.
  for (NAlphaMask& icon : mIcons)
    icon.Free();
}

// A missing resource is no error: it leaves a 1 by 1 bitmap. An existing one is tried as TGA first
// and as JPEG when that raises; if the JPEG reader raises too, the exception reaches the caller.
void NStyle::ReadStandardBitmap(NBitmap& bitmap, const NString& resourceName, bool scale) {
  NResourceLibrary& resources = GetResources();
  if (resources.HasResource(resourceName)) {
    NResourceLibrary::Resource& resource = resources.FindResource(resourceName);
    try {
      ReadTGAResource(bitmap, resource);
    } catch (const NException&) {
      ReadJPEG(bitmap, resources.FindResource(resourceName).GetStream());
    }
  } else {
    bitmap.Create(1, 1);
  }
  // Scales from 1 up to just under 1.5 keep the designed size.
  const bool keepsSize = mScale >= 0.9999999999 && mScale < 1.5 - 1e-10;
  // At a scale of 1.25 a 48 pixel bitmap stays at 48 pixels, at 2 it is doubled. Scales below 1 do
  // shrink it.
  if (scale && !keepsSize) bitmap.Resize(ScaleX(bitmap.Width), ScaleY(bitmap.Height), 0);
  bitmap.Flags &= ~NBitmapBase::kScaleWithDisplay;
}

// Unlike ReadStandardBitmap, this keeps no designed size between 1 and 1.5: with scale set, the
// icon is resized at any factor.
void NStyle::ReadResourceIcon(NAlphaMask& icon, const NString& resourceName, bool scale) {
  NResourceLibrary& resources = GetResources();
  if (resources.HasResource(resourceName)) {
    try {
      icon.Read(resources.FindResource(resourceName).GetStream());
    } catch (const NException&) {
      // An undecodable icon stays as it was.
    }
  } else {
    icon.Free();
  }
  if (scale) icon.Resize(ScaleX(icon.Width), ScaleY(icon.Height), 0);
  icon.Flags &= ~NBitmapBase::kScaleWithDisplay;
}

// -- Fonts --------------------------------------------------------------------

void NStyle::ReadFontSize(NXmlElement& element, int32_t factor, NSize& size) const {
  // Without a height the caller's size stays untouched, and a width on its own is ignored. This
  // lets a face inherit the size of its font element.
  if (!element.HasAttribute("height")) return;
  const double height = element.GetAttribute().ToDouble() * factor;
  double width = DoubleAttribute(element, "width", 0.0) * factor;
  // A missing or tiny width means as wide as high: height 10 with factor 3 and no width gives 30
  // by 30 before scaling.
  if (width < 1) width = height;
  size.Width = ScaleX(TruncatedLength(width));
  size.Height = ScaleY(TruncatedLength(height));
}

void NStyle::ReadFonts(NXmlElement& fonts) {
  for (int32_t i = 0; i < kFontCount; ++i) {
    NXmlElement* element = fonts.FindSubItem(NString::FromAnsi(NStyleNames::kFonts[i]));
    int32_t factor = 1;
    // "large4" may be left out of the document; it is then made from "large3" at three times its
    // size. The other names have no such substitute.
    if (!element && i == kLarge4) {
      element = &fonts.GetRequiredSubItem(NString::FromAnsi(NStyleNames::kFonts[kLarge3]));
      factor = 3;
    }
    // Reached only when the lookup failed and no substitute applies, so GetRequiredSubItem deals
    // with the missing name.
    if (!element) element = &fonts.GetRequiredSubItem(NString::FromAnsi(NStyleNames::kFonts[i]));
    ReadFont(mFonts[i], *element, factor);
  }
}

void NStyle::ReadFont(NFont& font, NXmlElement& element, int32_t factor) {
  // Serves, unscaled, when the element gives no height.
  NSize size = {0, 12};
  ReadFontSize(element, factor, size);
  try {
    // The size is passed by value, so a face's own size is not seen here: the fallback font takes
    // the size of the font element.
    SetStyleFont(font, element, factor, size);
  } catch (const NException&) {
    SetFallbackFont(font, size);
  }
  // Spacing is held in 64ths of a unit, so 1.25 is stored as 80. This and the two values below are
  // set last, whichever path supplied the face.
  font.spacing = TruncatedLength(std::round(DoubleAttribute(element, "spacebetweenchars", 0) * 64));
  font.verticalShift = IntAttribute(element, "verticalshift", 0);
  font.verticalSpace = IntAttribute(element, "verticalspace", 0);
}

// Tries three sources in turn: the first face with a name, the font resource given by "id", then
// Roboto. A failure of the named face or of Roboto goes to ReadFont, which picks a fallback; later
// faces are not tried.
void NStyle::SetStyleFont(NFont& font, NXmlElement& element, int32_t factor, NSize size) {
  NXmlSubItemIterator faces;
  for (faces.Begin(element, NString("face")); faces.Next();) {
    NXmlElement& face = *faces.Current();
    const NString name = face.GetAttributeText("name", NString());
    if (name.IsEmpty()) continue;
    ReadFontSize(face, factor, size);
    font.Set(Description(name, IntAttribute(face, "bold", 0) != 0,
                         IntAttribute(face, "italic", 0) != 0, size));
    return;
  }
  if (element.HasAttribute("id")) {
    const NString id = element.GetAttribute().ToString();
    // A missing or unreadable font resource is swallowed here, so that Roboto below still gets its
    // chance.
    try {
      font.SetFromStream(GetResources().FindResource(id).GetStream(),
                         IntAttribute(element, "bold", 0) != 0,
                         IntAttribute(element, "italic", 0) != 0, size.Height, size.Width);
      return;
    } catch (const NException&) {
      // The named face serves instead.
    }
  }
  font.Set(Description(NString("Roboto"), false, false, size));
}

// Takes the first listed face that can be set, without bold or italic. When none can, the first
// font found on the system is used, and a system without fonts raises out of ReadFont.
void NStyle::SetFallbackFont(NFont& font, NSize size) {
  for (const char* face : kFallbackFaces) {
    try {
      font.Set(Description(NString::FromAnsi(face), false, false, size));
      return;
    } catch (const NException&) {
    }
  }
  NFont::ScanSystemFontsOnce();
  const std::vector<NFontFile> system = NFont::GetSystemFonts();
  if (system.empty()) NException::Raise(NString("No fonts are available on the system."));
  // Acquired before the font is cleared, so an exception here leaves the font as it was.
  NFontFace* face = NFontFace::Acquire(system.front(), size.Height, size.Width);
  font.Clear();
  font.face = face;
  font.description =
      Description(system.front().faceName, system.front().bold, system.front().italic, size);
}

// -- Colours ------------------------------------------------------------------

uint32_t NStyle::InvertMainColor(uint32_t colour) {
  // Turns the brightness round and keeps the hue. For 0xFF402010 the largest channel goes from 64
  // to 191, and the others follow in proportion: 0xFFBF5F2F.
  const uint32_t largest = LargestChannel(colour);
  // Black has no proportions to keep and would divide by zero; it becomes white with its own
  // alpha. In the other direction, a channel of 255 scales all three to 0.
  if (largest == 0) return colour | 0x00FFFFFF;
  uint32_t result = colour & 0xFF000000;
  for (int32_t shift = 0; shift < 24; shift += 8)
    result |= (((colour >> shift) & 0xFF) * (255 - largest) / largest) << shift;
  return result;
}

void NStyle::ReadMainColors(const NXmlElement& element, uint32_t (&colours)[kMainColorCount]) {
  static const NXmlKey kKeys[kMainColorCount] = {"MainColor0", "MainColor1", "MainColor2",
                                                 "MainColor3", "MainColor4"};
  // Must run upwards: a missing fifth colour is taken from the fourth with its alpha cleared, so
  // 0xFF204060 gives 0x00204060. The first four default to an opaque mid grey.
  for (int32_t i = 0; i < kMainColorCount; ++i) {
    const NXmlAttribute* attribute = element.GetAttributes().Find(kKeys[i]);
    if (attribute)
      colours[i] = ParseHexColor(attribute->GetValue().ToString());
    else
      colours[i] = i < 4 ? 0xFF7F7F7Fu : colours[3] & 0x00FFFFFF;
  }
}

// Sets the text and shape colours with their alternates, and returns the brightness that
// ReadTableColors then gives to red, green and blue.
uint8_t NStyle::ReadTextAndShapeColors() {
  // The metric defaults to 255, so plain white with a black alternate is the usual case; a
  // document must set it to 0 to derive text from the third main colour.
  if (mMetrics[kNoColor2ForTextAndShapes] != 0) {
    mColors[kText] = mColors[kShape] = 0xFFFFFFFF;
    mAlternateColors[kText] = mAlternateColors[kShape] = 0xFF000000;
    return 255;
  }
  const uint32_t colour = mMainColors[2], contrast = ContrastColour(colour);
  const bool contrastBrighter = LargestChannel(contrast) > LargestChannel(colour);
  // The brighter of the two becomes the text. 0xFF402010 gives way to its contrast 0xFFFF7F3F and
  // returns 255; 0xFFC0C0C0 has black as its contrast, so it stays the text itself and returns
  // 192.
  const uint32_t text = contrastBrighter ? contrast : colour;
  mColors[kText] = mColors[kShape] = text;
  mAlternateColors[kText] = mAlternateColors[kShape] = contrastBrighter ? colour : contrast;
  return LargestChannel(text);
}

void NStyle::ReadTableColors(NXmlElement& colors) {
  const uint8_t value = ReadTextAndShapeColors();
  // Relies on red, green and blue following each other in the colour index, from kRed on.
  for (int32_t i = 0; i < 3; ++i) {
    const NXmlKey key = NXmlKey::FromText(NStyleNames::kColors[kRed + i]);
    const uint32_t parsed = ParseHexColor(colors.GetAttributeText(key, NString()));
    uint8_t h, s, v;
    RgbToHsv(parsed, h, s, v);
    uint32_t& colour = mColors[kRed + i];
    uint32_t& alternate = mAlternateColors[kRed + i];
    colour = alternate = parsed;
    // Hue and saturation come from the document, brightness does not. Beside white text a red of
    // 800000 becomes FF0000, while its alternate has the fixed brightness 128.
    HsvToRgb(colour, h, s, value);
    HsvToRgb(alternate, h, s, 128);
  }
  mDisabledAlpha = static_cast<float>(DoubleAttribute(colors, "disabledalpha", 1));
  mFocusedAlpha = static_cast<float>(DoubleAttribute(colors, "focusedalpha", 1));
  mHighlightedAlpha = static_cast<float>(DoubleAttribute(colors, "highlightedalpha", 1));
  mClickedAlpha = static_cast<float>(DoubleAttribute(colors, "clickedalpha", 1));
}
