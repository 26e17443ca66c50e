#pragma once
// The control that draws one meter bar: a faint background over the value
// range and, on top, bar records (NMeterBar, NMeterBar3), each a span of the
// range painted in two or three colours split at thresholds. Bars are solid
// or cut into segments of a fixed pitch, horizontal or vertical (values grow
// to the right and upwards). An optional label beside or below the bar shows
// a value; clicking it fires OnLabelClick. GUI thread.

#include <cstdint>
#include <vector>

#include "core/events/NEvent.h"
#include "drawer/NColor.h"
#include "gui/controls/NControl.h"

class NButton;
class NMeterControl;

// A two-colour bar: the first colour up to the threshold, the second above
// it. The owner writes the span through SetFrom and SetTo, or points the
// sources at doubles of its own; the control copies them at each paint.
class NMeterBar {
public:
  virtual ~NMeterBar() = default;

  // Paints [from, to] split at the threshold.
  virtual void Paint(NMeterControl& control, NDrawer& drawer, uint8_t state);
  // from = *fromSource, to = *toSource.
  virtual void Update();

  void SetFrom(double value) { fromStorage = value; }
  void SetTo(double value) { toStorage = value; }

  bool enabled = true;
  double from = 0;
  double to = 0;
  double fromStorage = 0;
  const double* fromSource = &fromStorage;
  double toStorage = 0;
  const double* toSource = &toStorage;
  // 1 is the control's own colour, others style colours of the drawer.
  int32_t firstColorIndex = 1;
  int32_t secondColorIndex = 2;
  // BGRA; an alpha byte of 0 leaves the index's colour as it is.
  uint32_t firstColorMask = 0xFFFFFFu;
  uint32_t secondColorMask = 0xFFFFFFu;
  double threshold = 0.5;
};

// A three-colour bar: the base's two colours below threshold, then the
// second up to threshold2 and the third above it.
class NMeterBar3 : public NMeterBar {
public:
  NMeterBar3() { threshold = 1.0 / 3; }

  void Paint(NMeterControl& control, NDrawer& drawer, uint8_t state) override;

  int32_t thirdColorIndex = 3;
  uint32_t thirdColorMask = 0xFFFFFFu;
  double threshold2 = 2.0 / 3;
};

class NMeterControl : public NControl {
public:
  enum Orientation : int32_t { kByAspect = 0, kHorizontal = 1, kVertical = 2 };

  // With a label: a centred button named "text" in font labelFont, on the
  // right (labelWidth wide) of a horizontal meter, else at its bottom
  // (labelHeight high).
  NMeterControl(NControl* parent, const NString& name, bool withLabel = false,
                bool horizontal = true, int32_t labelFont = 0, int32_t labelWidth = 40,
                int32_t labelHeight = 16);

  // At least 10 x 10 pixels.
  void GetExtraSize(int32_t& x, int32_t& y) override { x = 10, y = 10; }
  // The background over the whole range, then every enabled bar.
  void Paint(NDrawer& drawer) override;

  // Fills [a, b] of the range in colour (whose alpha it may lower): one
  // rectangle, one-pixel lines, or gradient segments by the pitch.
  void PaintSpan(NDrawer& drawer, double a, double b, NColor colour);
  // The colour of a bar's index through its mask.
  NColor GetBarColor(NDrawer& drawer, int32_t index, uint32_t mask);
  // The bars; not owned, kept alive by their owner while the control lives.
  void AddBar(NMeterBar& bar) { Bars.push_back(&bar); }
  // The bar's area: the client rectangle without the label.
  NRect GetBarRect() const;
  bool IsHorizontal() const;

  NButton* Label = nullptr;
  std::vector<NMeterBar*> Bars;
  NEvent<NControlEventData> OnLabelClick;
  double Minimum = 0;
  double Maximum = 1;
  // Pixels; 0 takes the style's; below 2 the bar is solid.
  int32_t SegmentPitch = 0;
  int32_t Orientation = kByAspect;

private:
  void OnLabelClicked(NControlEventData& data);
};
