#pragma once
// The child control of a graph editor that paints one layer alone, made for
// a layer that asks for one (NGraphLayer::kOwnControl) while the software
// drawer paints: invalidating it repaints that layer without the rest of the
// graph. It covers the editor's layer rectangle and lets the mouse through
// to the editor, which dispatches input to its layers. The editor makes,
// places and deletes it. GUI thread.

#include "gui/controls/NControl.h"

class NGraphEditor;
class NGraphLayer;

class NGraphLayerHost : public NControl {
public:
  // Under editor, unnamed, style element 1 ("nobackground").
  NGraphLayerHost(NGraphEditor& editor, NGraphLayer& layer);

  // The layer's paint in the editor's coordinates.
  void Paint(NDrawer& drawer) override;

  NGraphEditor& GetEditor() const { return mEditor; }
  NGraphLayer& GetLayer() const { return mLayer; }

private:
  NGraphEditor& mEditor;
  NGraphLayer& mLayer;
};
