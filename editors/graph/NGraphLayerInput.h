#pragma once
// What the editing layers (markers, the span layer) share of their input:
// the editor they live in, the pointer of an event, the point in control
// coordinates, the clamps that hold values to their ranges and the change
// event's firing. GUI thread.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/events/NEvent.h"
#include "drawer/NRect.h"
#include "windows/NInputEvent.h"

class NGraphControl;
class NGraphEditor;
class NGraphLayer;

// The record of the markers' and the span layer's OnChanged: the layer
// that changed its value (also the source).
struct NGraphLayerEventData : NEventData {
  NGraphLayer* layer = nullptr;
};

namespace NGraphLayerInput {

// The editor the control is, or null for another graph control.
NGraphEditor* EditorOf(NGraphControl& control);
// The event's position relative to the editor.
NPoint LocalPoint(const NGraphEditor& editor, const NInputEvent& event);

// 0 the mouse, 1 .. 15 a touch point.
inline int32_t PointerOf(const NInputEvent& event) {
  return event.type == NInputEvent::kWheel ? 0 : event.value;
}
// The control lost the focus: every drag ends.
inline bool IsFocusLoss(const NInputEvent& event) {
  return event.type == NInputEvent::kFocus && event.focus == 0;
}

// value held to low .. high (either order); not a number gives the lower end.
inline double Clamp(double value, double low, double high) {
  if (high < low) std::swap(low, high);
  if (!(value >= low)) return low;
  return value > high ? high : value;
}
// A pixel position truncated toward zero and held to the int32 range.
inline int32_t PixelOf(double pixel) {
  return static_cast<int32_t>(Clamp(std::trunc(pixel), -2147483648.0, 2147483647.0));
}

// Runs event at once with layer as the record's layer and source.
void FireChanged(NEvent<NGraphLayerEventData>& event, NGraphLayer& layer);

} // namespace NGraphLayerInput
