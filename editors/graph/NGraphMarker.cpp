// The value markers: the line, the drag with its fine steps and clamps, the
// cursor, and the variants' mappings and texts. The label is painted in
// NGraphMarkerLabel.cpp.

#include "editors/graph/NGraphMarker.h"

#include <algorithm>
#include <cmath>

#include "drawer/NDrawerClipScope.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphLayerInput.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "text/format/NUnits.h"
#include "windows/NInputEvent.h"

namespace {

constexpr int32_t kPickDistanceMetric = 8;
constexpr int32_t kCursorArrowUpDown = 11;
constexpr int32_t kCursorArrowLeftRight = 12;
constexpr int32_t kCursorHollow = 13;

} // namespace

// -- NGraphMarker ----------------------------------------------------------------

NGraphMarker::NGraphMarker() {
  alphaFactor = 0.9f;
}

// OnChanged goes with the marker, then the layer leaves its control.
NGraphMarker::~NGraphMarker() = default;

double NGraphMarker::LinePixel(bool vertical) const {
  // Goes from value to layer position to pixel. The result may be infinite or not a number when
  // the value is, so callers test it before converting to an integer.
  const double position = ValueToPosition(*value);
  return vertical ? ToPixelX(position) : ToPixelY(position);
}

void NGraphMarker::PaintMarker(NGraphControl& control, NDrawer& drawer, bool vertical) {
  // Cleared before any early return, so that a marker that paints nothing keeps no old label area
  // for Hits to find.
  labelRect = NRect{};
  if (!value) return;
  const double pixel = LinePixel(vertical);
  if (!std::isfinite(pixel)) return;
  const NRect area = control.GetGraphArea();
  NDrawerClipScope clip(drawer, area, true);
  if (clip.IsEmpty()) return;
  const NPen pen{NColor(GetColor(drawer)), thick ? drawer.ScaleX(3) : 1, BlendMode::AlphaBlend};
  if (vertical)
    drawer.Line(NPointD{pixel, double(area.Top)}, NPointD{pixel, double(area.Bottom)}, pen);
  else
    drawer.Line(NPointD{double(area.Left), pixel}, NPointD{double(area.Right), pixel}, pen);
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  // NGraphEditor::Paint empties HoverText before its layers and reads it after them, so text set
  // here shows in the same paint.
  if (editor && IsDragging() && hint) GetValueText(editor->HoverText, *editor, *value);
  // A line far outside keeps its label off the area without overflowing it.
  const double margin = 1e6;
  // A line at pixel 1e12 with the area's right edge at 500 is held to 1000500, which still fits an
  // int32 with room for the label's own offsets.
  const int32_t at = NGraphLayerInput::PixelOf(
      vertical
          ? NGraphLayerInput::Clamp(std::rint(pixel), area.Left - margin, area.Right + margin)
          : NGraphLayerInput::Clamp(std::rint(pixel), area.Top - margin, area.Bottom + margin));
  // The line is passed as a rectangle whose two edges on the marker's axis are equal.
  PaintLabel(drawer,
             vertical ? NRect{at, area.Top, at, area.Bottom} : NRect{area.Left, at, area.Right, at},
             vertical);
}

bool NGraphMarker::Hits(NGraphEditor& editor, NPoint p, bool vertical) const {
  // The label counts as part of the handle, even where it stands farther from the line than the
  // pick distance. The rectangle is the one from the last paint.
  if (!labelRect.IsEmpty() && p.X >= labelRect.Left && p.X <= labelRect.Right &&
      p.Y >= labelRect.Top && p.Y <= labelRect.Bottom)
    return true;
  const double pixel = LinePixel(vertical);
  if (!std::isfinite(pixel)) return false;
  // PixelOf may return either end of the int32 range, so the difference is taken in 64 bits.
  const int64_t line = NGraphLayerInput::PixelOf(pixel);
  const int64_t distance = std::abs(line - (vertical ? p.X : p.Y));
  const int32_t metric = NLayoutMetrics::Metric(editor, kPickDistanceMetric);
  const int32_t pick =
      vertical ? NLayoutMetrics::ScaleX(editor, metric) : NLayoutMetrics::ScaleY(editor, metric);
  // The limit itself is outside: with a pick distance of 5, pixels 0 to 4 away from the line hit.
  return distance < pick;
}

// Returns 1 when the marker used the event, which ends the editor's dispatch, and 0 to let the
// next layer try. A press on the marker starts the drag, moves of the same pointer change the
// value, and its release ends it.
int32_t NGraphMarker::HandleMouse(NGraphControl& control, NInputEvent& event, bool vertical) {
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  if (!value || !editor) return 0;
  if (NGraphLayerInput::IsFocusLoss(event)) {
    // Ends the drag but returns 0, so the layers after this one also learn of the lost focus.
    dragPointer = -1;
    return 0;
  }
  const NPoint p = NGraphLayerInput::LocalPoint(*editor, event);
  const int32_t pointer = NGraphLayerInput::PointerOf(event);
  switch (event.type) {
  case NInputEvent::kLeftDown: {
    if (!Hits(*editor, p, vertical)) return 0;
    const int64_t line = NGraphLayerInput::PixelOf(std::rint(LinePixel(vertical)));
    pressPoint = p;
    // Keeps the distance between line and pointer so the line doesn't jump when grabbed. A line at
    // 100 pressed at 103 stores -3, and a move to 110 then puts the line at 107.
    grabOffset = NGraphLayerInput::PixelOf(double(line - (vertical ? p.X : p.Y)));
    dragPointer = pointer;
    return 1;
  }
  case NInputEvent::kLeftUp:
    // A drag belongs to the pointer that began it; another finger's release or move is left to
    // other layers.
    if (!IsDragging() || pointer != dragPointer) return 0;
    dragPointer = -1;
    return 1;
  case NInputEvent::kMove:
    if (!IsDragging() || pointer != dragPointer) return 0;
    break;
  default:
    return 0;
  }
  if (event.modifiers & kModifierControl) {
    // Fine steps from where the pointer was put back; up is more on Y.
    const int64_t moved = vertical ? int64_t{p.X} - pressPoint.X : int64_t{pressPoint.Y} - p.Y;
    // Ten pixels move the position by 10 * 0.0002 = 0.002, whatever the zoom. The sum starts from
    // the current value, so each move adds only its own distance.
    const double position = ValueToPosition(*value) + double(moved) * kFineStep;
    *value = PositionToValue(NGraphLayerInput::Clamp(position, 0.0, 1.0));
    // The pointer is sent back to the press point, and the point SetCursorPos returns is the base
    // for the next step. Without a new base the same distance would be counted again.
    if (p.X != pressPoint.X || p.Y != pressPoint.Y)
      pressPoint = editor->SetCursorPos(pressPoint, p, pointer > 0);
  } else {
    const double pixel = double(vertical ? p.X : p.Y) + grabOffset;
    // A plain drag is held to the applied axis range, whereas a fine step is held to the whole 0
    // to 1.
    const double position =
        vertical ? NGraphLayerInput::Clamp(FromPixelX(pixel), appliedXMin, appliedXMax)
                 : NGraphLayerInput::Clamp(FromPixelY(pixel), appliedYMin, appliedYMax);
    *value = PositionToValue(position);
    // Keeps the base current, so that pressing Ctrl in mid-drag starts fine steps from here and
    // not from the first press.
    pressPoint = p;
  }
  editor->Invalidate();
  // Runs after the value is stored, so handlers read the new one. It fires for each handled move,
  // even if clamping left the value unchanged.
  NGraphLayerInput::FireChanged(OnChanged, *this);
  return 1;
}

int32_t NGraphMarker::CursorAt(NGraphControl& control, NPoint point, bool vertical) {
  const int32_t arrows = vertical ? kCursorArrowLeftRight : kCursorArrowUpDown;
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  if (!editor) return -1;
  // During a drag the cursor doesn't depend on the point, so it stays when the pointer runs ahead
  // of a clamped line.
  if (IsDragging()) return (editor->GetModifierKeys() & kModifierControl) ? kCursorHollow : arrows;
  if (!value) return -1;
  // -1 lets the editor ask the next layer.
  return Hits(*editor, point, vertical) ? arrows : -1;
}

// -- The two lines ------------------------------------------------------------------

void NGraphMarkerVertical::Paint(NGraphControl& control, NDrawer& drawer) {
  // The flag picks the axis for painting, mouse and cursor alike, so the three overrides of a
  // class must pass the same one.
  PaintMarker(control, drawer, true);
}

int32_t NGraphMarkerVertical::OnMouse(NGraphControl& control, NInputEvent& event) {
  return HandleMouse(control, event, true);
}

int32_t NGraphMarkerVertical::GetCursor(NGraphControl& control, NPoint point) {
  return CursorAt(control, point, true);
}

NString& NGraphMarkerVertical::GetValueText(NString& text, NGraphEditor& editor, double v) const {
  // Overwrites the caller's string and returns that same string.
  text = editor.FormatX(v);
  return text;
}

void NGraphMarkerHorizontal::Paint(NGraphControl& control, NDrawer& drawer) {
  // False makes the shared code use Y pixels, the Y range and the up-down arrows.
  PaintMarker(control, drawer, false);
}

int32_t NGraphMarkerHorizontal::OnMouse(NGraphControl& control, NInputEvent& event) {
  return HandleMouse(control, event, false);
}

int32_t NGraphMarkerHorizontal::GetCursor(NGraphControl& control, NPoint point) {
  return CursorAt(control, point, false);
}

NString& NGraphMarkerHorizontal::GetValueText(NString& text, NGraphEditor& editor, double v) const {
  text = editor.FormatY(v);
  return text;
}

// -- Variants -----------------------------------------------------------------------

double NGraphMarkerFrequency::ValueToPosition(double v) const {
  // The axis spans three decades, hence the division by 3: 1000 Hz is stored as 3 and gives (3 -
  // 1.30103) / 3, about 0.566. Values outside the range sit at an end of the axis.
  return NGraphLayerInput::Clamp((v - kLogMinimum) / 3, 0.0, 1.0);
}

double NGraphMarkerFrequency::PositionToValue(double position) const {
  // Position 0.5 gives 2.80103, about 632 Hz. The clamp keeps rounding from carrying the value
  // past either limit.
  return NGraphLayerInput::Clamp(position * 3 + kLogMinimum, kLogMinimum, kLogMaximum);
}

NString& NGraphMarkerFrequency::GetValueText(NString& text, NGraphEditor&, double v) const {
  // The bound value is a logarithm, so it is raised back to hertz first: 3 reads as 1000 Hz.
  text = FormatFrequency(std::pow(10.0, v));
  return text;
}
