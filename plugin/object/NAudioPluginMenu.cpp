// The parameter menu the editor and the host's context menu offer, its
// "Default value" and "Help" commands, and the report of the parameter names
// a load had to replace.

#include "plugin/object/NAudioPlugin.h"
#include "plugin/channels/NPluginProcessState.h"

namespace {

constexpr int32_t kDefaultValueIcon = 116;
constexpr int32_t kHelpIcon = 30;
constexpr uint8_t kShowsReplacementLog = 0x02; // option byte Q

// Defines the styles the help texts use.
constexpr const char* kHelpTagSets = "<tagset name=\"name\"><l1><cred></tagset>"
                                     "<tagset name=\"shortcut\"><p><cgreen></tagset>"
                                     "<tagset name=\"shortcutnop\"><cgreen></tagset>"
                                     "<tagset name=\"control\"><cgreen></tagset>"
                                     "<tagset name=\"value\"><cgreen></tagset>"
                                     "<tagset name=\"reference\"><cred><i></tagset>"
                                     "<tagset name=\"symbol\"><cgreen></tagset>"
                                     "<tagset name=\"example\"><i></tagset>"
                                     "<tagset name=\"range\"><cgreen></tagset>"
                                     "<tagset name=\"module\"><b><cred></tagset>";

NPopupMenuItem MenuItem(const char* text, const char* help, int32_t icon, int32_t command) {
  return {NString::FromAnsi(text), NString::FromAnsi(help), icon, command};
}

} // namespace

void NAudioPlugin::BuildParameterMenu(int32_t index, std::vector<NPopupMenuItem>& items) {
  items.push_back(MenuItem("Default value", "Resets the parameter to its default value.",
                           kDefaultValueIcon, kDefaultValueCommand));
  if (index < 0 || index >= GetParameterCount()) return;
  if (GetParameterRecord(index).parameter->GetHelp().IsEmpty()) return;
  items.push_back(
      MenuItem("Help", "Displays information about the parameter.", kHelpIcon, kHelpCommand));
}

bool NAudioPlugin::ShowParameterMenu(int32_t index, NPluginEditorWindow* window) {
  std::vector<NPopupMenuItem> items;
  BuildParameterMenu(index, items);
  const std::optional<int32_t> command = window ? window->ShowPopupMenu(items) : std::nullopt;
  if (command) RunParameterMenuCommand(index, *command);
  return true;
}

void NAudioPlugin::RunParameterMenuCommand(int32_t index, int32_t command) {
  if (index < 0 || index >= GetParameterCount()) return;
  if (command == kHelpCommand) ShowParameterHelp(index);
  if (command != kDefaultValueCommand) return;
  ResetToDefault(index);
  // The ring of linked records leads back to index; a broken ring ends at -1
  // and a walk never takes more steps than there are records.
  int32_t linked = GetParameterRecord(index).nextLinked;
  for (int32_t steps = 0; linked >= 0 && linked < GetParameterCount() && linked != index &&
                          steps < GetParameterCount();
       ++steps) {
    ResetToDefault(linked);
    linked = GetParameterRecord(linked).nextLinked;
  }
}

void NAudioPlugin::ShowParameterHelp(int32_t index) {
  NPluginEditorWindow* const editor = GetEditorWindow();
  if (!editor) return;
  NString content = NString::FromAnsi(kHelpTagSets);
  content.Append(GetParameterRecord(index).parameter->GetHelp());
  editor->ShowInformation(content, NString::FromAnsi("Help"));
}

// The record that provides the parameter (its default source, else itself)
// takes its default.
void NAudioPlugin::ResetToDefault(int32_t index) {
  const int32_t source = GetParameterRecord(index).defaultSource;
  const bool valid = source >= 0 && source < GetParameterCount();
  NParameterBase& parameter = *GetParameterRecord(valid ? source : index).parameter;
  // Applies it (a deferred parameter through its deferred change) and tells
  // the plug-in of the edit.
  if (parameter.SetNormalized(parameter.GetDefaultNormalized()))
    parameter.SignalChange(true, false, false);
}

void NAudioPluginBase::ReportParameterReplacements(NAudioPlugin& plugin, bool force,
                                                   const NString& text) {
  NPluginSharedRecord& shared = plugin.GetSharedRecord();
  shared.AppendReplacement(text);
  const NString log = shared.TakeReplacementLog();
  NPluginEditorWindow* const editor = plugin.GetEditorWindow();
  const bool asked = force || PluginProcessState().reportReplacements.load();
  if (!log.IsEmpty() && asked && editor && editor->IsShown() &&
      (plugin.Config().optionQ & kShowsReplacementLog) != 0)
    editor->RunMultiLineDialog(NString::FromAnsi("Parameter replacement log"), log);
}
