// The editor's GUI builder: its controls from the product definition's GUI
// description.

#include "editor/NAudioPluginEditor.h"

void NAudioPluginEditor::BuildGUI() {}
