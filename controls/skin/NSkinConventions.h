#pragma once
// What every image-skinned control of the product editor shares: the
// readers of its skin attributes (two-number pairs, colours, the inherited
// disabled opacity), its image series and the variant picked for the drawn
// width, the choice between normal and disabled images, the scale pair that
// turns design pixels into drawn pixels, and the font template through which
// a control that draws text chooses its font, colour, alignment and the
// transformation of the shown text. GUI thread only.

#include <cstdint>

#include "drawer/NRect.h"
#include "graphics/bitmap/NBitmapBase.h"
#include "graphics/fonts/NFont.h"
#include "graphics/images/NImageSeries.h"
#include "text/strings/NString.h"

class NBitmap;
struct NColorAdjustment;
class NControl;
class NImageCache;
class NXmlElement;
class NXmlKey;

// The images a skinned control's reader looks its names up in (the
// embedded image table is searched after it).
using NSkinImageSource = NImageCache;

// The factor between design pixels and drawn pixels on each axis; the
// editor writes its zoom into both whenever it places the controls.
struct NSkinScale {
  double x = 1.0;
  double y = 1.0;
};

// -- Attribute readers: an absent attribute gives the default -----------------

// "{0},{1}", else "{0};{1}"; a number that cannot be read is 0.
NPoint ReadSkinPair(NXmlElement& element, const NXmlKey& key, NPoint defaultPair);
// ReadSkinPair of an attribute the element must have; without it raises
// "Could not find required attribute ({0}).".
NPoint ReadRequiredSkinPair(NXmlElement& element, const NXmlKey& key);
// Six hexadecimal digits red, green, blue (opaque), or exactly eight with the
// alpha last; the result is BGRA (0xAARRGGBB).
uint32_t ReadSkinColor(NXmlElement& element, const NXmlKey& key, uint32_t defaultColour);
// 30, overridden by the parent element's "disabledalpha", overridden again by
// the element's own; each kept in 8 bits.
uint8_t ReadDisabledAlpha(NXmlElement& element);
// The attribute as an integer, a double or a text.
int32_t ReadSkinInt(NXmlElement& element, const NXmlKey& key, int32_t defaultValue);
double ReadSkinDouble(NXmlElement& element, const NXmlKey& key, double defaultValue);
NString ReadSkinText(NXmlElement& element, const NXmlKey& key, const NString& defaultText);
// An integer kept in its low 8 bits (alphas and flags).
uint8_t ReadSkinByte(NXmlElement& element, const NXmlKey& key, uint8_t defaultValue);
// "x,y" in decimal, for messages.
NString FormatSizePair(NPoint pair);

// -- Numbers ----------------------------------------------------------------

// The nearest integer, halves away from zero, held to the int32 range; NaN
// gives 0.
int32_t SkinRound(double value);
// The control's rectangle (0, 0) to (width - 1, height - 1) moved by shift;
// the corners wrap around instead of overflowing, as the drawers' offsets do.
NRect SkinControlRect(const NControl& control, NPoint shift = {});
// (alpha + 1) * opacity >> 8: an opacity combined with a bitmap's or a
// colour's own alpha.
uint8_t CombineSkinAlpha(uint8_t alpha, uint8_t opacity);
// The colour, its alpha combined with the disabled alpha when the control
// or one of its ancestors is disabled.
uint32_t SkinColorForState(const NControl& control, uint32_t colour, uint8_t disabledAlpha);

// -- Image series -----------------------------------------------------------

// The image named by the attribute and its numbered larger variants from the
// source, colour-adjusted; an absent or unknown name leaves the series empty.
void LoadSkinImages(NImageSeries& series, NXmlElement& element, const NXmlKey& key,
                    NSkinImageSource* source, const NColorAdjustment& adjustment);
// The size of the series' largest image; 0 by 0 for an empty series.
NSize SkinImageSize(const NImageSeries& series);
// The variant to draw at width (PickImageForSize), or null for an empty series.
NBitmap* PickSkinImage(NImageSeries& series, int32_t width, bool allowHalf);

// What one image layer of a skinned control draws: the normal series at 255
// when the control is enabled in its tree; when not, the disabled series at
// 255 when it has images, else the normal series at the disabled alpha.
// series is null when the chosen series is empty (nothing is drawn).
// opacity does not yet hold the bitmap alpha: CombineSkinAlpha adds it.
struct NSkinLayer {
  NImageSeries* series = nullptr;
  uint8_t opacity = 255;
};
NSkinLayer ChooseSkinLayer(const NControl& control, NImageSeries& normal, NImageSeries* disabled,
                           uint8_t disabledAlpha);

// -- Font template ----------------------------------------------------------

class NSkinFontTemplate {
public:
  // Text-alignment flags of NDrawer::AlignedTextOut the template produces.
  static constexpr uint8_t kLayoutLeft = 8;
  static constexpr uint8_t kLayoutCentre = 9;
  static constexpr uint8_t kLayoutRight = 10;

  NSkinFontTemplate();
  NSkinFontTemplate(const NSkinFontTemplate&) = delete;
  NSkinFontTemplate& operator=(const NSkinFontTemplate&) = delete;
  // Clears the font.
  ~NSkinFontTemplate();

  // Every template attribute: the element's own, else that of the parent's
  // "font<fonttemplate>" sub-element, else the default.
  void Read(NXmlElement& element);
  // Sets the font for the scale; an unchanged scale keeps the face and only
  // the spacing, shift and line space are written again. A face the font
  // list does not have falls back to "Roboto"; a second failure raises.
  void UpdateFont(const NSkinScale& scale);
  // The text as the template shows it: " # " closed to " ", "^" to a line
  // break, then upper case, spaces to line breaks, the units cut and the
  // decimals removed, as the flags ask.
  NString TransformText(const NString& text) const;

  // -- Fields, in declaration order ------------------------------------------

  bool spaceIsNewline = false;
  bool upperCase = false;
  bool removeUnits = false;
  bool removeDecimals = false;
  NString spaceChars;
  NString faceName;
  double fontHeight = 20.0; // design pixels
  double fontWidth = 0.0;
  bool bold = false;
  bool italic = false;
  double charSpacing = 0.0; // design pixels
  int32_t verticalShift = 0;
  int32_t verticalSpace = 0;
  uint32_t colour = 0xFF000000u;
  uint8_t layout = kLayoutCentre;
  NPoint textShift;
  uint8_t disabledAlpha = 30;
  NSkinScale lastScale{0.0, 0.0};
  NFont font;
};
