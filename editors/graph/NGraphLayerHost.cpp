// The layer host: one layer painted in its own child control.

#include "editors/graph/NGraphLayerHost.h"

#include "drawer/NDrawerOffset.h"
#include "drawer/NGraphLayer.h"
#include "editors/graph/NGraphEditor.h"

namespace {

constexpr uint8_t kStyleNoBackground = 1;

} // namespace

NGraphLayerHost::NGraphLayerHost(NGraphEditor& editor, NGraphLayer& layer)
    : NControl(&editor, NString()), mEditor(editor), mLayer(layer) {
  StyleElement = kStyleNoBackground;
  tabstop = false;
  // The editor takes the mouse and offers it to its layers.
  MouseTransparent = true;
  autodetectminimalsizex = autodetectminimalsizey = false;
}

void NGraphLayerHost::Paint(NDrawer& drawer) {
  // The host stands at the layer rectangle's corner; the layer paints in the
  // editor's coordinates, over a drawer of the editor's size.
  const NRect& area = mEditor.LayerRect;
  NDrawerOffset offset(&drawer, {-area.Left, -area.Top}, mEditor.Size.Width, mEditor.Size.Height);
  if (mLayer.IsVisible()) mLayer.Paint(mEditor, offset);
}
