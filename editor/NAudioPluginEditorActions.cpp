// The editor's actions and links: what the named targets of the GUI
// description do, the switch between the alternative GUIs, the links to the
// product's pages and the settings files.

#include <memory>
#include <vector>

#include "core/events/NEventQueue.h"
#include "core/containers/NException.h"
#include "core/threads/NScopedLock.h"
#include "editor/NAudioPluginEditor.h"
#include "editor/NSettingsFile.h"
#include "editor/dialogs/NMessageBox.h"
#include "editor/files/NFileSelectionWindow.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "modular/product/NModularTemplatePlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "text/files/NFile.h"
#include "text/files/NFileFilter.h"

const char* const NAudioPluginEditor::kSupportMailAddress = "support@vantorix.example";

namespace {

// The file selector's options of the settings window.
constexpr uint16_t kSettingsSelectorOptions = 62;

constexpr uint8_t kCtrlHeld = 0x10;
constexpr uint8_t kAltHeld = 0x20;

NString Ansi(const char* text) {
  return NString::FromAnsi(text);
}

// The product behind the editor; null for a plug-in without a product
// definition, which has none of these actions.
NModularTemplatePlugin* ProductOf(NAudioPlugin* plugin) {
  return dynamic_cast<NModularTemplatePlugin*>(plugin);
}

// A root attribute of the product definition; fallback without one.
NString DefinitionText(NAudioPlugin* plugin, const NXmlKey& key, const NString& fallback) {
  NModularTemplatePlugin* product = ProductOf(plugin);
  if (!product) return fallback;
  return product->Definition().GetRoot().GetAttributeText(key, fallback);
}

// A settings file the user names in the file selection window; empty when
// cancelled.
NString AskForSettingsFile(NControl& parent, bool save) {
  return NAudioPluginEditor::AskSettingsFile(
      parent, save, Ansi(NSettingsFile::kWindowId), Ansi(save ? "Save settings" : "Load settings"),
      Ansi(NSettingsFile::kFilterName), Ansi(NSettingsFile::kExtension));
}

// The framework's file selection window, modal; the chosen path, empty when
// cancelled.
NString AskInSelectionWindow(NControl& parent, bool save, const NString& windowId,
                             const NString& title, const NString& filterName,
                             const NString& extension) {
  NFileFilterList filters;
  filters.Add(filterName, extension);
  const std::unique_ptr<NFileSelectionWindow> window = NFileSelectionWindow::Create(
      parent, windowId, save ? NFileSelectionWindow::kSave : NFileSelectionWindow::kOpen, title,
      &filters, NString(), kSettingsSelectorOptions);
  if (window->ShowModal() != NControl::kResultOk) return NString();
  return window->GetChosenPath();
}

} // namespace

NAudioPluginEditor::FileQuestion NAudioPluginEditor::AskSettingsFile = &AskInSelectionWindow;

// -- The named targets -----------------------------------------------------------

void NAudioPluginEditor::OnCopyAB() {
  try {
    const uint8_t modifiers = NControl::GetModifierKeys();
    if (modifiers & kCtrlHeld) {
      SaveSettingsFile();
    } else if (modifiers & kAltHeld) {
      LoadSettingsFile();
    } else if (NModularTemplatePlugin* product = ProductOf(Plugin)) {
      product->CopyABSlot();
    }
  } catch (const NException& error) {
    NMessageBox::Error(*this, NCaptionHandle(error.GetMessage(), 0));
  }
}

void NAudioPluginEditor::OnCopyABClick(NControlEventData&) {
  OnCopyAB();
}

void NAudioPluginEditor::OnSwitchABClick(NControlEventData&) {
  if (NModularTemplatePlugin* product = ProductOf(Plugin)) product->ToggleAB();
}

void NAudioPluginEditor::OnUndoClick(NControlEventData&) {
  Plugin->Undo();
}

void NAudioPluginEditor::OnRedoClick(NControlEventData&) {
  Plugin->Redo();
}

void NAudioPluginEditor::OnWebSiteClick(NControlEventData&) {
  OpenWebSite();
}

void NAudioPluginEditor::OnHelpClick(NControlEventData&) {
  OpenWebHelp();
}

void NAudioPluginEditor::OnEmailClick(NControlEventData&) {
  SendEmail();
}

void NAudioPluginEditor::OnPanicClick(NControlEventData&) {
  Plugin->SetupAndReportLatency();
}

void NAudioPluginEditor::OnBypassChange(NControlEventData&) {
  if (NAudioPluginInterface* host = Plugin->GetInterface())
    host->SendBypassAutomation(Plugin->IsBypassed());
}

void NAudioPluginEditor::OnOversamplingChange(NControlEventData&) {
  if (NModularTemplatePlugin* product = ProductOf(Plugin)) product->ApplyProductOversampling(true);
}

void NAudioPluginEditor::OnSwitchGUIClick(NControlEventData&) {
  PostSwitchGUI();
}

// The rebuild deletes the control whose click asked for it, so it runs
// later, from the queue.
void NAudioPluginEditor::PostSwitchGUI() {
  NEventData data;
  data.source = this;
  SwitchGUIEvent.Post(NEventQueue::ProcessQueue(), data);
}

void NAudioPluginEditor::OnSwitchGUI(NEventData&) {
  NModularTemplatePlugin* product = ProductOf(Plugin);
  if (!product) return;
  NPluginDefinition& definition = product->Definition();
  definition.SetGUIIndex(definition.GetGUIIndex() + 1);
  NXmlElement configuration;
  Plugin->LoadGlobalConfiguration(configuration);
  // Stored before the builder reduces it.
  configuration.SetAttribute("GUI", NVariant(definition.GetGUIIndex()));
  Plugin->SaveGlobalConfiguration(configuration);

  std::vector<NEditorPlacement>().swap(Placements);
  for (const auto& multi : Plugin->GetMultiParameters())
    multi->DetachControls();
  {
    NScopedLock engines(definition.GetEngineLock(), true, true);
    definition.SetEnginesPresent(false);
    definition.DeleteDisplayEngines();
  }
  DestroyChildren(0);
  BuildGUI();
  Update();
}

// -- Links ---------------------------------------------------------------------------

NString NAudioPluginEditor::GetWebSiteAddress() const {
  return DefinitionText(Plugin, "www", NString());
}

NString NAudioPluginEditor::GetWebHelpAddress() const {
  return DefinitionText(Plugin, "wwwhelp", GetWebSiteAddress());
}

NString NAudioPluginEditor::GetSupportMailAddress() const {
  return DefinitionText(Plugin, "email", Ansi(kSupportMailAddress));
}

void NAudioPluginEditor::OpenWebSite() {
  NFile::ExecuteWWW(GetWebSiteAddress());
}

void NAudioPluginEditor::OpenWebHelp() {
  NFile::ExecuteWWW(GetWebHelpAddress());
}

void NAudioPluginEditor::SendEmail() {
  NFile::ExecuteMail(GetSupportMailAddress(), Plugin->GetProductName());
}

// -- Settings files --------------------------------------------------------------

void NAudioPluginEditor::SaveSettingsFile() {
  NModularTemplatePlugin* product = ProductOf(Plugin);
  if (!product) return;
  const NString path = AskForSettingsFile(*this, true);
  if (!path.IsEmpty()) NSettingsFile::Save(*product, path);
}

void NAudioPluginEditor::LoadSettingsFile() {
  NModularTemplatePlugin* product = ProductOf(Plugin);
  if (!product) return;
  const NString path = AskForSettingsFile(*this, false);
  if (!path.IsEmpty()) NSettingsFile::Load(*product, path);
}
