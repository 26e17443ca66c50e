// The editor's actions and links.

#include "editor/NAudioPluginEditor.h"

const char* const NAudioPluginEditor::kSupportMailAddress = "support@vantorix.example";
NAudioPluginEditor::FileQuestion NAudioPluginEditor::AskSettingsFile = nullptr;
NAudioPluginEditor::FileQuestion NAudioPluginEditor::AskScreenshotFile = nullptr;

void NAudioPluginEditor::OnSwitchGUI(NEventData& data) {
  (void)data;
}
void NAudioPluginEditor::OnCopyAB() {}
void NAudioPluginEditor::OnCopyABClick(NControlEventData&) {}
void NAudioPluginEditor::OnSwitchABClick(NControlEventData&) {}
void NAudioPluginEditor::OnUndoClick(NControlEventData&) {}
void NAudioPluginEditor::OnRedoClick(NControlEventData&) {}
void NAudioPluginEditor::OnWebSiteClick(NControlEventData&) {}
void NAudioPluginEditor::OnHelpClick(NControlEventData&) {}
void NAudioPluginEditor::OnEmailClick(NControlEventData&) {}
void NAudioPluginEditor::OnPanicClick(NControlEventData&) {}
void NAudioPluginEditor::OnBypassChange(NControlEventData&) {}
void NAudioPluginEditor::OnOversamplingChange(NControlEventData&) {}
void NAudioPluginEditor::OnSwitchGUIClick(NControlEventData&) {}
void NAudioPluginEditor::PostSwitchGUI() {}
void NAudioPluginEditor::OpenWebSite() {}
void NAudioPluginEditor::OpenWebHelp() {}
void NAudioPluginEditor::SendEmail() {}
void NAudioPluginEditor::SaveSettingsFile() {}
void NAudioPluginEditor::LoadSettingsFile() {}
