#pragma once
// The image-skinned XY pad of the product editor ("xypad"): a background
// colour and nine-part image, and a handle image centred on the point of
// the two values. The standard pad underneath places the point, follows
// drags and the wheel and, in circle mode, keeps the point inside the
// circle; its area here is shrunk by the border and half the handle, so the
// handle's centre reaches the area's edges while the handle stays inside
// the control. In circle mode the standard pad's lines can be painted under
// the handle. Design pixels are multiplied by the scale pair. GUI thread.

#include <cstdint>

#include "controls/editing/NXYPad.h"
#include "controls/skin/NSkinConventions.h"

class NSkinXYPad : public NXYPad {
public:
  // Neither value is owned.
  NSkinXYPad(NControl* parent, const NString& name, NValue* xValue, NValue* yValue);
  ~NSkinXYPad() override;

  // A count other than 4 turns circle mode on and makes that many points.
  void SetPointCount(int32_t count);

  // Reads the skin from element, images from source. Raises "No images are
  // available for an XY pad." without a handle image, and the required
  // attribute's message without "size".
  virtual void ReadSkin(NXmlElement& element, NSkinImageSource* source);

  // -- Overrides ----------------------------------------------------------------

  // No style background.
  bool PaintStyleElement(NDrawer& drawer) override;
  void Paint(NDrawer& drawer) override;
  // The standard pad's area less the area inset on every side.
  NRect GetPadRect() override;
  // The length at the scale pair's x.
  int32_t ScaleLength(int32_t length) override;

  // -- Fields -------------------------------------------------------------------

  NImageSeries Images;
  NImageSeries ImagesDisabled;
  NImageSeries Background;
  NImageSeries BackgroundDisabled;
  uint8_t DisabledAlpha = 30;
  NSkinScale Scale;
  uint32_t BackgroundColour = 0;
  uint32_t LinesColour = 0xFF000000u;
  // The background image's nine-part corner, in its largest image's pixels.
  NPoint Corner;
  // Extra inset of the area, design pixels.
  NPoint Border;
  // The handle size the inset is made for, design pixels.
  NPoint HandleSize{1, 1};
  // Extra factors of the handle and of the background corners.
  double Resize = 1.0;
  double BackgroundResize = 1.0;
  bool ColouredLines = true;
  bool PaintLines = false;
  uint8_t BitmapAlpha = 255;
  uint8_t BackgroundBitmapAlpha = 255;
  // Drawn pixels between the control's edges and the area; made by every
  // paint, as it follows the scale.
  NPoint AreaInset;

private:
  void PaintSkin(NDrawer& drawer);
  void PaintBackground(NDrawer& drawer);
  // The handle's drawn size: its largest image's at the scale and resize.
  NSize DrawnHandleSize() const;
  void UpdateAreaInset();
};
