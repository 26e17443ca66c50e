#pragma once
// The picking surface of the colour editor: a 256 x 256 square and, 16
// pixels to its right, a 24 x 256 strip, both rendered from the hue,
// saturation and value it holds (0 to 255 each). Mode names the component
// that runs along the strip (0 hue, 1 saturation, 2 value); the square spans
// the other two. A left press or drag in the strip sets the strip's
// component, in the square the other two, and posts OnChange. The field
// paints no background of its own. GUI thread.

#include <cstdint>

#include "graphics/bitmap/NBitmap.h"
#include "gui/controls/NControl.h"

class NColorField : public NControl {
public:
  static constexpr int32_t kSide = 256;
  static constexpr int32_t kGap = 16;
  static constexpr int32_t kStripWidth = 24;
  static constexpr int32_t kStripLeft = kSide + kGap;
  enum Mode : int32_t { kHueStrip = 0, kSaturationStrip = 1, kValueStrip = 2 };

  // Mode 0, hue 0, saturation and value 128, both pictures rendered.
  NColorField(NControl* parent, const NString& name);

  // 312 x 256, whatever the style's scale.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  // The square, its selection circle, the strip and its two markers.
  void Paint(NDrawer& drawer) override;
  // Left presses and drags while the left button is held on the field.
  int32_t OnMouse(NInputEvent& event) override;

  // Re-render from the mode and the components; mark the picture changed.
  void RenderStrip();
  void RenderSquare();

  // The component along the strip, and the square's two (x, y) for the mode.
  uint8_t GetStripLevel() const;
  NPoint GetSquareLevels() const;

  uint8_t Hue = 0;
  uint8_t Saturation = 128;
  uint8_t Value = 128;
  int32_t Mode = kHueStrip;
  NBitmap Square;
  NBitmap Strip;

private:
  // The colour of strip level j, and of the square at levels (x, y).
  uint32_t StripColor(uint8_t level) const;
  uint32_t SquareColor(uint8_t x, uint8_t y) const;
  // Sets the component(s) under the point (field coordinates).
  void Pick(int32_t dx, int32_t dy);
};
