#pragma once
// Value markers: layers that show one double owned by someone else (a band
// frequency, a threshold, a level) as a line across the graph area and let
// the user drag it. A vertical marker shows an X value, a horizontal one a Y
// value. Both can carry a label with the layer's caption, show the value as
// the editor's hover text while dragged, move in fine steps while Ctrl is
// held (the pointer then goes back where the drag started), and fire
// OnChanged at once after every change the mouse made. The variants differ
// only in how the value maps onto the axis and how it reads as text.
//
//   NGraphMarkerFrequency marker;     // log10 of 20 Hz .. 20 kHz
//   marker.value = &band.logFrequency;
//   marker.caption = NString("Low");
//   marker.OnChanged.Connect(owner, &Owner::OnBandMoved);
//   editor.AddLayer(marker, false);
//
// They live in an NGraphEditor, whose hover text, value texts and pointer
// they use; in another graph control they paint but take no input. GUI
// thread.

#include <cstdint>

#include "core/events/NEvent.h"
#include "drawer/NGraphLayer.h"
#include "editors/graph/NGraphLayerInput.h"
#include "text/strings/NString.h"

class NGraphEditor;

class NGraphMarker : public NScaledGraphLayer {
public:
  // labelSide values: centred on the line; right of a vertical line or above
  // a horizontal one; left of a vertical line or below a horizontal one.
  static constexpr uint8_t kLabelCentred = 0;
  static constexpr uint8_t kLabelAfter = 1;
  static constexpr uint8_t kLabelBefore = 255;
  // Position units per pixel of a fine (Ctrl) drag.
  static constexpr double kFineStep = 0.0002;

  NGraphMarker();
  ~NGraphMarker() override;

  // -- Operations added to the layer's, in slot order ------------------------

  // The value's position on the marker's axis, in layer units, and back.
  virtual double ValueToPosition(double v) const { return v; }
  virtual double PositionToValue(double position) const { return position; }
  // The text of a value.
  virtual NString& GetValueText(NString& text, NGraphEditor& editor, double v) const = 0;

  bool IsDragging() const { return dragPointer >= 0; }

  // -- Fields ------------------------------------------------------------------

  // Where the label was last painted, control coordinates; hit-tested.
  NRect labelRect;
  // The pointer that drags the marker (0 the mouse, 1 .. 15 touch points);
  // -1 while idle.
  int32_t dragPointer = -1;
  // The bound value (not owned); null: the marker paints nothing and takes
  // no input.
  double* value = nullptr;
  // Fired at once after each change made by dragging.
  NEvent<NGraphLayerEventData> OnChanged;
  // The value's text becomes the editor's hover text while dragging.
  bool hint = true;
  // Where along the line the label sits: 0 the top (vertical line) or left
  // end (horizontal line), 1 the other end, between that fraction.
  double labelPosition = 0;
  uint8_t labelSide = kLabelCentred;
  // A line 3 pixels wide (scaled by the drawer) instead of 1.
  bool thick = false;
  // Where the drag started, control coordinates: a plain move stores the
  // pointer's position, a fine move where the pointer was put back.
  NPoint pressPoint;
  // Line pixel minus press pixel at the start of a drag.
  int32_t grabOffset = 0;

protected:
  // Paints the line at pixel (x or y), the hint and the label.
  void PaintMarker(NGraphControl& control, NDrawer& drawer, bool vertical);
  int32_t HandleMouse(NGraphControl& control, NInputEvent& event, bool vertical);
  int32_t CursorAt(NGraphControl& control, NPoint point, bool vertical);

private:
  // The line's pixel on its axis.
  double LinePixel(bool vertical) const;
  // The label for the line (a degenerate rectangle) in the given form.
  void PaintLabel(NDrawer& drawer, const NRect& line, bool vertical);
  // Within the pick distance of the line, or on the label.
  bool Hits(NGraphEditor& editor, NPoint p, bool vertical) const;
};

// A vertical line at an X value; its text is the editor's X value text.
class NGraphMarkerVertical : public NGraphMarker {
public:
  void Paint(NGraphControl& control, NDrawer& drawer) override;
  int32_t OnMouse(NGraphControl& control, NInputEvent& event) override;
  int32_t GetCursor(NGraphControl& control, NPoint point) override;
  NString& GetValueText(NString& text, NGraphEditor& editor, double v) const override;
};

// A horizontal line at a Y value; its text is the editor's Y value text.
class NGraphMarkerHorizontal : public NGraphMarker {
public:
  void Paint(NGraphControl& control, NDrawer& drawer) override;
  int32_t OnMouse(NGraphControl& control, NInputEvent& event) override;
  int32_t GetCursor(NGraphControl& control, NPoint point) override;
  NString& GetValueText(NString& text, NGraphEditor& editor, double v) const override;
};

// A vertical line at log10 of a frequency from 20 Hz to 20 kHz, the axis
// running over that range from 0 to 1; the text is the frequency's.
class NGraphMarkerFrequency : public NGraphMarkerVertical {
public:
  static constexpr double kLogMinimum = 1.3010299956639813; // log10(20)
  static constexpr double kLogMaximum = 4.301029995663981;  // log10(20000)

  double ValueToPosition(double v) const override;
  double PositionToValue(double position) const override;
  NString& GetValueText(NString& text, NGraphEditor& editor, double v) const override;
};

// The equaliser's frequency markers (its cut frequencies) are these lines.
using NFrequencyMarkerLayer = NGraphMarkerFrequency;

// A horizontal line at a level from -80 dB to 0 dB over the axis 0 to 1.
class NGraphMarkerDecibel : public NGraphMarkerHorizontal {
public:
  double ValueToPosition(double v) const override { return v * 0.0125 + 1; }
  double PositionToValue(double position) const override { return position * 80 - 80; }
};
