/*
 * Makes the editor for a GUI description element and places it. The installer registers the
 * creator function.
 */
#include "editors/signal/NSignalGeneratorEditorCreators.h"

#include "editors/signal/NSignalGeneratorEditor.h"
#include "gui/descriptions/NGuiDescriptionType.h"
#include "gui/controls/NLayout.h"
#include "io/xml/NXmlElement.h"

namespace {

void CreateSignalGeneratorEditor(NControl& parent, NXmlElement& element, bool addToLayout) {
  auto& editor = *new NSignalGeneratorEditor(&parent, NString());
  editor.ReadAttributes(element);
  // A client control isn't put into a layout as well.
  if (!addToLayout || parent.ClientControl == &editor || parent.Layouts.empty()) return;
  NLayout& layout = *parent.Layouts.back();
  layout.AddChild(editor);
  layout.ReadChildAttributes(editor, element);
}

} // namespace

void InstallSignalGeneratorEditorCreators() {
  // The local static's initializer runs at the first call only.
  [[maybe_unused]] static const bool installed = NGuiDescriptionCreators::Install(
      NString("signalgeneratoreditor"), &CreateSignalGeneratorEditor);
}
