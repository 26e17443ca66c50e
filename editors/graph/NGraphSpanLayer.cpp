/*
 * Paints the band between two values and lets the mouse place them. Painting turns each value into
 * a layer position and then a pixel, and input takes the same path backwards through FromPixelX
 * and PositionToValue. The drag lives in dragPointer between calls of OnMouse: a press sets it,
 * moves of that pointer keep writing the end, and its release or a focus loss puts it back to -1.
 */
#include "editors/graph/NGraphSpanLayer.h"

#include <algorithm>
#include <cmath>

#include "drawer/NDrawerClipScope.h"
#include "editors/graph/NGraphEditor.h"

// OnChanged goes with the layer, then the layer leaves its control.
NGraphSpanLayer::~NGraphSpanLayer() = default;

void NGraphSpanLayer::Paint(NGraphControl& control, NDrawer& drawer) {
  const NRect area = control.GetGraphArea();
  NDrawerClipScope clip(drawer, area, true);
  if (clip.IsEmpty()) return;
  // Pixels far outside stay just outside, so the band cannot overflow.
  const auto pixelOf = [&](double v) {
    return NGraphLayerInput::PixelOf(NGraphLayerInput::Clamp(
        std::rint(ToPixelX(ValueToPosition(v))), area.Left - 1.0, area.Right + 1.0));
  };
  const double first = *start, second = *end;
  if (!std::isfinite(first) || !std::isfinite(second)) return;
  const int32_t a = pixelOf(first), b = pixelOf(second);
  // The end may have been dragged to the left of the start, so the pixels are ordered here; the
  // values themselves stay unordered.
  drawer.FillRectangle({std::min(a, b), area.Top, std::max(a, b), area.Bottom},
                       NColor(GetColor(drawer)), BlendMode::AlphaBlend);
}

int32_t NGraphSpanLayer::OnMouse(NGraphControl& control, NInputEvent& event) {
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  if (!enabled || !editor) return 0;
  if (NGraphLayerInput::IsFocusLoss(event)) {
    dragPointer = -1;
    return 0;
  }
  const int32_t pointer = NGraphLayerInput::PointerOf(event);
  const bool press = event.type == NInputEvent::kLeftDown;
  const bool drags = IsDragging() && pointer == dragPointer;
  if (event.type == NInputEvent::kLeftUp && drags) {
    dragPointer = -1;
    return 1;
  }
  // A move counts only from the pointer that owns the drag, while a press from another pointer
  // takes the drag over.
  if (!press && !(event.type == NInputEvent::kMove && drags)) return 0;
  const NPoint p = NGraphLayerInput::LocalPoint(*editor, event);
  *end =
      PositionToValue(NGraphLayerInput::Clamp(FromPixelX(double(p.X)), appliedXMin, appliedXMax));
  endWritten = true;
  if (press) {
    // The span starts where it was pressed, in the layer's own storage.
    startStorage = *end;
    start = &startStorage;
  }
  pressPoint = p;
  dragPointer = pointer;
  editor->Invalidate();
  // Fired last, so a listener already finds the new values and drag state in the layer.
  NGraphLayerInput::FireChanged(OnChanged, *this);
  return 1;
}
