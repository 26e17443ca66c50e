#pragma once
// A layer that shows an interval between two X values as a filled band
// over the graph area's height, and lets the mouse pick it: a press
// collapses the interval to the pressed point, and dragging moves its end.
// The values are its own unless the owner binds them elsewhere. Fires
// OnChanged at once after every change the mouse made. The crossover module
// selects a range with it (at opacity 0.3). It lives in an NGraphEditor; in
// another graph control it paints but takes no input. GUI thread.

#include <cstdint>

#include "core/events/NEvent.h"
#include "drawer/NGraphLayer.h"
#include "editors/graph/NGraphLayerInput.h"

class NGraphSpanLayer : public NScaledGraphLayer {
public:
  NGraphSpanLayer() = default;
  ~NGraphSpanLayer() override;

  void Paint(NGraphControl& control, NDrawer& drawer) override;
  int32_t OnMouse(NGraphControl& control, NInputEvent& event) override;

  // -- Operations added to the layer's, in the markers' slots ---------------

  // The value's X position in layer units, and back; the identity.
  virtual double ValueToPosition(double v) const { return v; }
  virtual double PositionToValue(double position) const { return position; }

  bool IsDragging() const { return dragPointer >= 0; }

  // -- Fields ------------------------------------------------------------------

  double startStorage = 0;
  // The start value: its own storage unless bound elsewhere (not owned).
  double* start = &startStorage;
  bool startWritten = true;
  double endStorage = 0;
  double* end = &endStorage;
  // Set each time the mouse writes the end.
  bool endWritten = true;
  // The last pointer position, control coordinates.
  NPoint pressPoint;
  // The pointer of the running drag; -1 for none.
  int32_t dragPointer = -1;
  // The layer takes the mouse.
  bool enabled = false;
  NEvent<NGraphLayerEventData> OnChanged;
};
