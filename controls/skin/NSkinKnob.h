#pragma once
// The image-skinned knob of the product editor: one control for rotary
// knobs (a background with an arc image bent from the origin to the value),
// image strips (one frame per value step), rotating pointer images, level
// meters revealing a highlight image from the origin to the value, fillers
// revealing part of an image, and an optional value text drawn inside. A
// standard knob underneath: dragging, the wheel, the keys and the context
// menu are the knob's. Design measures are multiplied by Scale, which the
// editor's layout writes. The skinned switch and push button derive from
// it. GUI thread.

#include <cstdint>
#include <vector>

#include "controls/standard/NKnob.h"
#include "controls/skin/NSkinConventions.h"
#include "drawer/NRect.h"
#include "graphics/images/NImageSeries.h"

class NParameterBase;
class NXmlElement;

class NSkinKnob : public NKnob {
public:
  // A "baseangle" absent from the element, in degrees.
  static constexpr double kDefaultBaseAngleDegrees = 40.0;
  // Below this distance of the value from its origin no highlight shows.
  static constexpr double kHighlightThreshold = 0.001;

  // The knob bound to value (the target multiparameter's own value object),
  // without a background of the style's and with hover tracking.
  NSkinKnob(NControl* parent, const NString& name, NValue* value = nullptr, bool ownsValue = false);
  ~NSkinKnob() override;

  // -- Virtual operations appended to the knob's ------------------------------

  // Reads the skin attributes of element, the images from images (may be
  // null: the global image table only). Raises NException "Incorrect image
  // size {1} not vertically divisible by ImageHeight {0}." for a "height"
  // that does not divide the reference image (or is below 1), and "Height
  // not available." when neither the images nor "size" give a frame height.
  virtual void ReadSkin(NXmlElement& element, NSkinImageSource* images);

  // -- Overrides of the bases -------------------------------------------------

  // PaintSkin, its answer dropped; a failure (an image that does not
  // decode, a font that cannot be set) ends this knob's paint only.
  void Paint(NDrawer& drawer) override;
  // A drag that ends repaints the whole window, then the flag is cleared.
  void EndDrag() override;
  // The knob, then its follower.
  void Invalidate() override;

  // -- Painting -----------------------------------------------------------------

  // Frame, arc, rotated image, highlight and the value text, clipped to the
  // filler. True when the knob has nothing of its own to paint (no images
  // and no value text inside).
  bool PaintSkin(NDrawer& drawer);
  // The position 0..1 the paint shows: the bound value's quantized
  // normalized position, or with no value (or the pressed-state mode) 1
  // while pressed and 0 otherwise.
  double GetPaintPosition() const;
  // The bound value's normalized origin, else 0.
  double GetPaintOrigin() const;
  // 2 pi - 2 x BaseAngle.
  double GetSweep() const;

  // -- Fields -------------------------------------------------------------------

  NSkinFontTemplate FontTemplate;
  // The knob whose drag also shows this knob's value text; not owned.
  NKnobBase* Leader = nullptr;
  // The control repainted with this knob; not owned.
  NControl* Follower = nullptr;
  // Where the value text comes from when set, else the bound value; not owned.
  NParameterBase* TextSource = nullptr;

  NImageSeries Images;
  NImageSeries DisabledImages;
  NImageSeries ArcImages;
  NImageSeries DisabledArcImages;
  NImageSeries RotatedImages;
  NImageSeries DisabledRotatedImages;
  NImageSeries HighlightImages;
  NImageSeries DisabledHighlightImages;

  uint8_t BitmapAlpha = 255;
  // Radians from straight down to position 0.
  double BaseAngle = 0.0;
  // Design pixels of one frame: the control's height.
  int32_t FrameHeight = 0;
  int32_t FrameCount = 2;
  // Without "count" or "height" the frames are square (the switch and the
  // push button clear it).
  bool AutoCount = true;
  // Square frames were counted: the paint recounts them at the drawn size.
  bool AutoCountApplied = false;
  bool Blend = false;
  // The knob shows a meter that falls from its top (a gain reduction, say).
  bool DownwardMeter = false;
  bool FillerInverted = false;
  bool AlwaysShowArc = false;
  // Filler edges in design pixels, one per step of the value.
  std::vector<int32_t> FillerX;
  std::vector<int32_t> FillerY;
  // The nine-part corner of the frame and highlight images, design pixels.
  NPoint Corner;
  // The position follows the pressed state even with a value (triggers).
  bool PressedStateMode = false;
  // The zoom the editor's layout writes (x, y).
  NSkinScale Scale;

  bool UnitsInside = false;
  bool UnitsInsideWhenDragging = false;
  uint8_t UnitsDepthWhenNotDragging = 255;
  uint32_t UnitsColor = 0xFFFFFFFFu;  // BGRA
  uint32_t UnitsBackgroundColor = 0u; // transparent
  // Design pixels between the control's edges and the value text's box.
  NPoint UnitsBorder;

protected:
  enum class FillerClip { None, Clipped, Nothing };

  // The reader's steps, in order.
  void ReadImages(NXmlElement& element, NSkinImageSource* images);
  // Frame count and height from "count", "height" or square frames; the
  // series whose largest image fixes them, or none.
  NImageSeries* ReadFrames(NXmlElement& element);
  void ReadSize(NXmlElement& element);
  void ReadFillers(NXmlElement& element, NImageSeries* reference);
  void ReadUnitsInside(NXmlElement& element);

  // The painted part for position v inside the current clip: none, clip
  // (Clipped), or nothing at all to draw.
  FillerClip GetFillerClip(double v, const NRect& current, NRect& clip) const;
  // The layer by the disabled-drawing rule.
  NSkinLayer ChooseLayer(NImageSeries& normal, NImageSeries& disabled) const;
  void PaintFrame(NDrawer& drawer, const NRect& whole, double v);
  void PaintArc(NDrawer& drawer, const NRect& whole, double v, double o);
  void PaintRotated(NDrawer& drawer, const NRect& whole, double v);
  void PaintHighlight(NDrawer& drawer, const NRect& whole, double v, double o);
  void PaintUnitsInside(NDrawer& drawer, const NRect& whole);
  // This knob or its leader is being dragged.
  bool IsShowingDrag() const;
  // The text source's value text, else the bound value's.
  NString GetUnitsText() const;
};
