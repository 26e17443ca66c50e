#pragma once
// Knobs and rotators of the textured style: a body that shows one frame of a
// strip for the value (or is turned by it), an optional centre image at the
// middle position, an arc growing with the value, a background, a selector
// dot on a circle and an optional value button, with the fonts and colours
// of the label and value texts. GUI thread.

#include <cstdint>

#include "drawer/NRect.h"
#include "graphics/bitmap/NBitmapBase.h"
#include "windows/styles/NStyleColorization.h"
#include "windows/styles/NStyleStateImages.h"

class NDrawer;
class NStyle;
class NValueControl;
class NWindowControl;
class NXmlElement;
class NXmlKey;

// The knob element's fields; NStyleKnobElement adds the operations and keeps
// its style images pointing at its own value fields through copies.
struct NStyleKnobElementFields {
  int32_t Enabled = 0;
  NStyleStateImages Image;
  NStyleStateImages Centre;
  NStyleStateImages Selector;
  NStyleStateImages Arc;
  NStyleStateImages Background;
  NStyleStateImages ValueButton;
  double BaseAngle = 0.7853981633974483;
  double SelectorRatio = 0.5;
  int32_t ValueButtonOffsetX = 0;
  int32_t ValueButtonOffsetY = 0;
  bool HasCentre = false;
  bool HasArc = false;
  bool HasBackground = false;
  bool EnableValueButton = false;
  bool EnablePointer = false;
  bool EnableMultiImage = false;
  bool CenterText = true;
  bool UpperCaseName = true;
  // The value being painted and its origin, both normalized; the body's,
  // centre's and arc's style images point here.
  double Value = 0;
  double StartValue = 0;
  int32_t FontLabel = 1;
  int32_t FontUnits = 0;
  NStyleColorization LabelColorization;
  NStyleColorization UnitsColorization;
  int32_t ValueAlpha = 255;
  int32_t ValueLightness = 0;
};

struct NStyleKnobElement : NStyleKnobElementFields {
  enum Kind : int32_t { kKnob = 0, kRotator = 1 };

  NStyleKnobElement() = default;
  // A copy's body, centre and arc images follow the copy's own value fields.
  NStyleKnobElement(const NStyleKnobElement& other);
  NStyleKnobElement& operator=(const NStyleKnobElement& other);

  void Clear();
  void Read(NXmlElement& element, NStyle& style, Kind kind);
  void Paint(NStyle& style, NDrawer& drawer, NWindowControl* control, uint8_t flags);
  // Widens (width, height) to fit the knob's texts.
  void MeasureText(NWindowControl* control, int32_t& width, int32_t& height);

private:
  struct Layout;
  Layout Place(NStyle& style, NSize size) const;
  void PaintSelector(NWindowControl* control, NDrawer& drawer, const Layout& at, uint8_t flags);
  void PaintTexts(NStyle& style, NDrawer& drawer, NValueControl& knob, uint8_t flags);
  uint32_t ValueTextColor(uint32_t text) const;
  // The body's and centre's style images, and the arc's, read Value and
  // StartValue.
  void BindValues();
  void ReadImageSets(NXmlElement& element, NStyle& style);
  void ScaleBodyBitmaps(NStyle& style);
};

// A style font keyword ("normal" ... "large4"): absent gives defaultIndex,
// an empty or unknown word 0.
int32_t ReadStyleFontIndex(NXmlElement& element, const NXmlKey& key, int32_t defaultIndex);
