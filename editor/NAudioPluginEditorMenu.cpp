// The editor's main menu.

#include "editor/NAudioPluginEditor.h"

void NAudioPluginEditor::OnMainMenu(NControlEventData& data) {
  (void)data;
}
