#pragma once
// The image-skinned item-order control of the product editor ("order"): up
// to twelve items the user puts in order by dragging, the order kept in the
// bound value by the standard control underneath. In text mode each item is
// a coloured rounded rectangle with its caption in the font template; in
// image mode each shows its own frame of an image strip, wherever it
// stands. Items switched off by their enable parameter are drawn dimmed.
// Design pixels are multiplied by the scale pair. GUI thread.

#include <cstdint>

#include "controls/lists/NItemOrderValueControl.h"
#include "controls/skin/NSkinConventions.h"

class NSkinOrderControl : public NItemOrderValueControl {
public:
  // value holds the order; it may be null and is not owned.
  NSkinOrderControl(NControl* parent, const NString& name, NValue* value);
  ~NSkinOrderControl() override;

  // Reads the skin from element, images from source; the items only while
  // the control has none. Raises "Unusable number of items for order
  // control." for fewer than 2 or more than 12 items, "Incorrect number of
  // item colors for order control." when "itemcolors" does not give one
  // colour per item, and the required attribute's message without "size"
  // (or "count" in image mode).
  virtual void ReadSkin(NXmlElement& element, NSkinImageSource* source);

  bool IsImageMode() const { return Images.Count() > 0; }

  // -- Overrides ----------------------------------------------------------------

  // No style background; in text mode the font is made for the scale.
  bool PaintStyleElement(NDrawer& drawer) override;
  void PaintItem(NDrawer& drawer, int32_t position, int32_t item, const NRect& rect,
                 bool selected) override;

  // -- Fields -------------------------------------------------------------------

  NSkinFontTemplate Font;
  NImageSeries Images;
  NImageSeries ImagesDisabled;
  NSkinScale Scale;
  uint8_t DisabledAlpha = 30;
  // Of the items' rounded rectangles, drawn pixels.
  int32_t CornerRadius = 0;

private:
  void ReadTextItems(NXmlElement& element);
  void ReadImageItems(NXmlElement& element);
  void PaintTextItem(NDrawer& drawer, int32_t position, int32_t item, const NRect& rect,
                     bool selected);
  void PaintImageItem(NDrawer& drawer, int32_t position, int32_t item, const NRect& rect);
};
