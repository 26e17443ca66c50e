#pragma once
// A skinned picture ("image" control elements): sized by its image, with
// an optional disabled variant, and transparent to the mouse, so clicks
// reach what lies beneath. GUI thread.

#include <cstdint>

#include "controls/skin/NSkinConventions.h"
#include "gui/controls/NControl.h"

class NSkinImage : public NControl {
public:
  NSkinImage(NControl* parent, const NString& name);

  virtual void ReadSkin(NXmlElement& element, NSkinImageSource* images);
  void Paint(NDrawer& drawer) override;

  NImageSeries Images;
  NImageSeries DisabledImages;
  uint8_t Alpha = 255;
  uint8_t DisabledAlpha = 30;

private:
  void PaintSkin(NDrawer& drawer);
};
