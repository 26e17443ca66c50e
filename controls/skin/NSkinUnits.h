#pragma once
// The units display ("units" control elements): the display text of its
// target parameter's value in the skin's font, over an optional background
// drawn in nine parts and an optional bar from the value's origin to its
// position. Underneath it is a standard knob bound to the parameter's
// value object, so drags, the wheel and the keys work as on the knob.
// GUI thread.

#include <cstdint>

#include "controls/standard/NKnob.h"
#include "controls/skin/NSkinConventions.h"

class NParameter;

class NSkinUnits : public NKnob {
public:
  // Bound to target's value object; target (not owned) gives the text.
  NSkinUnits(NControl* parent, const NString& name, NParameter* target);

  virtual void ReadSkin(NXmlElement& element, NSkinImageSource* images);
  void Paint(NDrawer& drawer) override;

  NSkinFontTemplate Font;
  NParameter* Target = nullptr;
  NSkinScale Scale;
  NImageSeries Images;
  NImageSeries DisabledImages;
  NPoint Corner;
  NPoint BarCorner;
  NPoint BarBorder;
  NPoint BarOffset;
  double Resize = 1.0;
  uint8_t BitmapAlpha = 255;
  // Alpha 0: no bar.
  uint32_t BarColour = 0;
  int32_t BarRadius = 0;

private:
  void PaintSkin(NDrawer& drawer);
  // The background; returns the corner factor for the bar.
  double PaintBackground(NDrawer& drawer, double factor);
  void PaintBar(NDrawer& drawer, double factor);
  void PaintText(NDrawer& drawer, const NString& text);
};
