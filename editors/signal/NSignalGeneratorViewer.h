#pragma once
// The signal generator editor's wave viewer ("Viewer"): one period of the
// generator's shape as its edit settings stand, before they are committed,
// so every knob movement shows at once, over a faint centre line; and the
// custom sample depth as text while a custom sample is mixed in. It edits
// one bound double (the editor binds the generator's phase): a sideways drag
// moves it by 1 per control width with the pointer hidden and put back, so
// a drag never runs out of the screen; the wheel moves it by 0.01 a notch,
// a double click sets it to 0. Each edit runs ExecuteOnChange. GUI thread.

#include <cstdint>
#include <vector>

#include "drawer/NColor.h"
#include "drawer/NRect.h"
#include "gui/controls/NControl.h"
#include "signal/generator/NSignalGenerator.h"

class NSignalGeneratorViewer : public NControl {
public:
  static constexpr int32_t kExtraHeight = 92;
  static constexpr int32_t kMinimalClientHeight = 170;
  // Pixels kept free around the wave.
  static constexpr int32_t kMargin = 5;
  static constexpr double kWheelStep = 0.01;
  static constexpr int32_t kWheelNotch = 120;
  // Custom sample depths up to this show no text.
  static constexpr double kDepthShown = 1e-8;

  NSignalGeneratorViewer(NControl* parent, const NString& name, NSignalGenerator& generator);
  ~NSignalGeneratorViewer() override;

  // Width 1 and 92 pixels (at the style's scale) beyond the client.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  void Paint(NDrawer& drawer) override;
  int32_t OnMouse(NInputEvent& event) override;
  // "hollow" while dragging, "arrowlr" with a bound value.
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;

  // The text shown for a custom sample depth, empty when none shows.
  static NString DepthText(double depth);

  // The double the mouse edits; null disables editing.
  double* value = nullptr;
  NSignalGenerator* generator = nullptr;
  bool dragging = false;
  // Relative to the control: where the drag started or was put back.
  NPoint dragStart;
  // The polyline of the last paint.
  std::vector<NDrawPoint> points;

private:
  // The generator's edit settings rendered into the table, its guards set.
  void RenderTable();
  void PaintWave(NDrawer& drawer, const NRect& rect, NColor colour, int32_t middle);
  void PaintDepthText(NDrawer& drawer, const NRect& rect);
  void SetValue(double next);
  int32_t OnDrag(NInputEvent& event, NPoint position);
  int32_t OnWheel(NInputEvent& event);

  // One guard entry, the cycle, two guard entries.
  float mTable[kOscTableSize + 3] = {};
  // The samples of one paint, one per pixel column; grown on the GUI
  // thread, so a paint allocates only when the viewer got wider.
  std::vector<float> mSamples;
};
