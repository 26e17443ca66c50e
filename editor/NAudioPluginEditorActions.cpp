// The editor's actions and links.

#include "editor/NAudioPluginEditor.h"

void NAudioPluginEditor::OnSwitchGUI(NEventData& data) {
  (void)data;
}
