/*
 * Gives the editing layers a checked cast to their editor, event positions relative to it, and a
 * change event whose handlers finish before the call returns.
 */
#include "editors/graph/NGraphLayerInput.h"

#include "editors/graph/NGraphEditor.h"

namespace NGraphLayerInput {

NGraphEditor* EditorOf(NGraphControl& control) {
  return dynamic_cast<NGraphEditor*>(&control);
}

NPoint LocalPoint(const NGraphEditor& editor, const NInputEvent& event) {
  // An event at 130 in an editor at 100 gives 30.
  return {AddWrapping(event.x, NegatedWrapping(editor.TotalPos.X)),
          AddWrapping(event.y, NegatedWrapping(editor.TotalPos.Y))};
}

void FireChanged(NEvent<NGraphLayerEventData>& event, NGraphLayer& layer) {
  NGraphLayerEventData data;
  data.source = &layer;
  data.layer = &layer;
  event.ExecuteImmediately(data);
}

} // namespace NGraphLayerInput
