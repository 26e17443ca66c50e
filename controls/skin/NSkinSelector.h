#pragma once
// The product editor's item menu ("menu" controls): the current item of a
// list-like value shown as text over an optional background image, with
// optional arrow triangles at both ends. A press on an end zone steps to the
// previous or next item, a press between them opens the items as a menu; in
// click-switch mode a left press selects the next item and a right press the
// previous one. Design measures are multiplied by Scale, which the editor's
// layout writes. As a multiparameter's item control it reports and selects
// the current item. GUI thread.

#include <cstdint>

#include "controls/standard/NValueControl.h"
#include "controls/skin/NSkinConventions.h"
#include "graphics/images/NImageSeries.h"
#include "multiparams/NMultiParameterControls.h"

class NXmlElement;

class NSkinSelector : public NValueControl, public NMultiParameterItemControl {
public:
  static constexpr int32_t kCursorArrow = 0;
  static constexpr int32_t kCursorHand = 4;

  // The selector over value (the one the target multiparameter provides for
  // its items), without a background of the style's.
  NSkinSelector(NControl* parent, const NString& name, NValue* value = nullptr,
                bool ownsValue = false);
  ~NSkinSelector() override;

  // -- Virtual operations appended to the value control's ---------------------

  // Reads the skin attributes of element, the images from images (may be
  // null: the global image table only). Without images "size" is required
  // ("Could not find required attribute ({0}).").
  virtual void ReadSkin(NXmlElement& element, NSkinImageSource* images);

  // -- Overrides of the bases -------------------------------------------------

  // Background colour, background image, the value's text, the arrows.
  void Paint(NDrawer& drawer) override;
  int32_t OnMouse(NInputEvent& event) override;
  // The hand over the stepping zones, the arrow elsewhere.
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;

  // -- The multiparameter's item control ----------------------------------------

  // The nearest item to the value's position; 0 with fewer than two items.
  int32_t GetItem() const override;
  // Selects the item and repaints.
  void SetItem(int32_t item) override;
  void Invalidate() override { NValueControl::Invalidate(); }

  // -- Fields, in declaration order ---------------------------------------------

  NSkinFontTemplate FontTemplate;
  // Design pixels of the stepping zones at the left and right ends, or, when
  // ArrowZoneHeight is above 0, at the bottom and top instead.
  int32_t ArrowZoneWidth = 0;
  int32_t ArrowZoneHeight = 0;
  NImageSeries Images;
  NImageSeries DisabledImages;
  // The zoom the editor's layout writes (x, y).
  NSkinScale Scale;
  uint32_t BackgroundColor = 0u; // BGRA, transparent
  // The background image's nine-part corner, design pixels.
  NPoint Corner;
  // Its x is the text's horizontal inset, design pixels.
  NPoint ContentCorner;
  // An extra factor of the background corners and the text inset.
  double Resize = 1.0;
  uint8_t DisabledAlpha = 30;
  uint8_t BitmapAlpha = 255;
  bool ShowArrows = false;
  bool ClickSwitch = false;
  // The value text's part up to the first " # " is not shown.
  bool HideCategory = false;
  uint32_t ArrowColor = 0xFFFFFFFFu;     // BGRA, the outline
  uint32_t ArrowFillColor = 0xFFFFFFFFu; // BGRA
  // Design pixels: the tip's distance from the end, the arrow's width and
  // its half height.
  int32_t ArrowX = 0;
  int32_t ArrowWidth = 0;
  int32_t ArrowHalfHeight = 0;

private:
  // Which part of the control a point (control coordinates) lies in.
  enum class Zone { Back, Menu, Forward };
  Zone ZoneAt(NPoint point) const;

  int32_t OnLeftPress(NInputEvent& event);
  int32_t OnRightPress(NInputEvent& event);
  int32_t OnKeyDown(NInputEvent& event);
  int32_t OnKeyUp(NInputEvent& event);
  // The value's item delta away from the current one, wrapping.
  void SelectNeighbourItem(int32_t delta);
  // Steps the value by count (fine steps with fine); a change repaints and
  // refreshes the text. True when the value changed.
  bool StepValue(int32_t count, bool fine);
  bool OpensItemMenu() const { return IsSingleDiscreteValue(); }

  void PaintBackgroundImage(NDrawer& drawer, const NRect& whole);
  void PaintText(NDrawer& drawer, const NRect& whole);
  void PaintArrows(NDrawer& drawer, const NRect& whole, uint8_t opacity);
  void PaintArrow(NDrawer& drawer, NPoint tip, NPoint upper, NPoint lower, uint8_t opacity);
};
