#pragma once
// The image-skinned linear control of the product editor ("slider"): a
// background colour and nine-part image, a span from the value's origin to
// the value filled with a colour or revealing a highlight image, and a
// handle image with an optional shadow that moves along a straight track or
// along a path of three points (value 0, 0.5 and 1). Dragging, the wheel,
// the keys and the menus are the standard knob's, which moves in relative
// steps; the slider only picks the drag direction and halves the speed of a
// plain drag. Design pixels are multiplied by the scale pair. GUI thread.

#include <cstdint>

#include "controls/standard/NKnob.h"
#include "controls/skin/NSkinConventions.h"

class NSkinSlider : public NKnob {
public:
  // value is not owned.
  NSkinSlider(NControl* parent, const NString& name, NValue* value);
  ~NSkinSlider() override;

  // Reads the skin from element, images from source. Raises "Slider
  // requires size if there are no images." without "size" and handle
  // images, and the required attribute's message for a vertical slider
  // sized by its handle without "height".
  virtual void ReadSkin(NXmlElement& element, NSkinImageSource* source);

  // Where the handle is drawn for the current value, pixels of the control.
  NRectD GetHandleRect();

  void Paint(NDrawer& drawer) override;
  // The slider, then its follower.
  void Invalidate() override;
  // False: the whole length is the handle's track, with no label beside
  // it as a knob has; Shift or a double click asks for the text.
  bool IsTextEditPoint(NPoint point) override;

  // -- Fields -------------------------------------------------------------------

  // The control repainted with this slider (a knob that shows its drag);
  // not owned.
  NControl* Follower = nullptr;
  NImageSeries Images;
  NImageSeries ImagesDisabled;
  NImageSeries Shadow;
  NImageSeries ShadowDisabled;
  NImageSeries Background;
  NImageSeries BackgroundDisabled;
  NImageSeries Highlight;
  NImageSeries HighlightDisabled;
  uint8_t DisabledAlpha = 30;
  // The handle follows Pos0, Pos1 and Pos2 instead of the track.
  bool PathMode = false;
  bool Vertical = true;
  // The handle is drawn at fractional positions.
  bool Subpixel = true;
  // Design pixels.
  NPointD Pos0;
  NPointD Pos1;
  NPointD Pos2;
  NPointD HalfHandle;
  uint32_t Colour = 0;
  uint32_t BackgroundColour = 0;
  NPoint BackgroundInset;
  NPoint BackgroundShift;
  // The track's inset at both ends, design pixels.
  int32_t Border = 0;
  NPoint BackgroundCorner;
  // The span's inset at both ends, pixels of the background image.
  int32_t Start = 0;
  uint8_t ShadowAlpha = 128;
  uint8_t HighlightAlpha = 255;
  uint8_t BitmapAlpha = 255;
  uint8_t BackgroundBitmapAlpha = 255;
  NSkinScale Scale;

private:
  void ReadSize(NXmlElement& element, bool hasSize);
  void PaintSkin(NDrawer& drawer);
  // The background rectangle: the control less the inset, moved by the shift.
  NRect BackgroundRect() const;
  // The span from lo to hi within the background rectangle less s at both ends.
  NRect SpanRect(const NRect& background, int32_t s, double lo, double hi) const;
  void PaintHighlight(NDrawer& drawer, const NRect& background, const NRect& span);
  void PaintHandle(NDrawer& drawer);
  void PaintHandleImage(NDrawer& drawer, const NRectD& rect, NImageSeries& normal,
                        NImageSeries& disabled, uint8_t alpha);
  double Position() const;
};
