/*
 * Makes the description element "grapheditor" available by registering a creator that builds the
 * panel, then applies the element's attributes over the defaults.
 */
#include "editors/envelope/NEnvelopeEditorCreators.h"

#include "editors/envelope/NEnvelopeEditorGraph.h"
#include "gui/descriptions/NGuiDescriptionType.h"
#include "gui/controls/NLayout.h"
#include "io/xml/NXmlElement.h"

namespace {

// No caption of its own: an element without "caption" shows none.
void CreateGraphEditor(NControl& parent, NXmlElement& element, bool addToLayout) {
  auto& panel = *new NEnvelopeEditorGraph(&parent, NString(), nullptr, NString(), 0, 0);
  panel.Enable(true);
  panel.GetGraph().envelope->Reset(0, 1);
  panel.ReadAttributes(element);
  // Checked after the attributes are read; a panel that is the parent's client control is already
  // placed and must not enter a layout too.
  if (!addToLayout || parent.ClientControl == &panel || parent.Layouts.empty()) return;
  NLayout& layout = *parent.Layouts.back();
  layout.AddChild(panel);
  layout.ReadChildAttributes(panel, element);
}

} // namespace

void InstallEnvelopeEditorCreators() {
  [[maybe_unused]] static const bool installed =
      NGuiDescriptionCreators::Install(NString("grapheditor"), &CreateGraphEditor);
}
