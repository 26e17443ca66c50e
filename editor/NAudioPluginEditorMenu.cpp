// The editor's main menu.

#include "editor/NAudioPluginEditor.h"

const char* const NAudioPluginEditor::kVendorWebAddress = "https://www.vantorix.example";

void NAudioPluginEditor::OnMainMenu(NControlEventData& data) {
  (void)data;
  RunMainMenu();
}

void NAudioPluginEditor::RunMainMenu() {}
