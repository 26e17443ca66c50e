// The editor's GUI builder: its controls from the product definition's GUI
// description (the run itself is NGuiBuilder's), the title links of the
// multiparameters and the handlers the built controls run. GUI thread.

#include <algorithm>
#include <atomic>
#include <memory>

#include "editor/NAudioPluginEditor.h"
#include "editor/NGuiBuilder.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/NModularTemplatePlugin.h"
#include "modular/product/NPluginDefinition.h"
#include "modular/product/NPresetControls.h"
#include "modular/product/NProductDefinitionHost.h"
#include "multiparams/NMultiParameter.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

// Sets the plug-in's build flag back on every way out of a build.
class BuildFlagScope {
public:
  explicit BuildFlagScope(std::atomic<int32_t>& flag) : mFlag(flag) {
    int32_t idle = 0;
    mOwned = mFlag.compare_exchange_strong(idle, 1);
  }
  ~BuildFlagScope() {
    if (mOwned) mFlag.store(0);
  }
  BuildFlagScope(const BuildFlagScope&) = delete;
  BuildFlagScope& operator=(const BuildFlagScope&) = delete;
  bool Owned() const { return mOwned; }

private:
  std::atomic<int32_t>& mFlag;
  bool mOwned = false;
};

// The plug-in's product definition, made first when it has none.
NPluginDefinition& DefinitionOf(NAudioPlugin& plugin) {
  if (auto* definition = dynamic_cast<NPluginDefinition*>(plugin.GetDefinition()))
    return *definition;
  if (auto* host = dynamic_cast<NProductDefinitionHost*>(&plugin)) return host->CreateDefinition();
  plugin.SetDefinition(std::make_unique<NPluginDefinition>());
  return static_cast<NPluginDefinition&>(*plugin.GetDefinition());
}

// The stored index of the chosen GUI: the global configuration's "GUI".
int32_t StoredGuiIndex(NAudioPlugin& plugin) {
  NXmlElement document;
  plugin.LoadGlobalConfiguration(document);
  return document.HasAttribute("GUI") ? document.GetAttribute().ToInt() : 0;
}

NMultiParameter* AsMulti(std::unique_ptr<NPluginMultiParameter>& multi) {
  return dynamic_cast<NMultiParameter*>(multi.get());
}

// Multiparameters from start in direction step take title while their
// group caption is label (case ignored); those without a name always do.
void LinkTitleWalk(std::vector<std::unique_ptr<NPluginMultiParameter>>& list, int32_t start,
                   int32_t step, NMultiParameter& title, const NString& label) {
  for (int32_t i = start; i >= 0 && i < static_cast<int32_t>(list.size()); i += step) {
    NMultiParameter* multi = AsMulti(list[static_cast<size_t>(i)]);
    if (!multi) return;
    if (!multi->Name().IsEmpty() && !EqualsNoCase(multi->GetGroupCaption(), label)) return;
    multi->EnablingMultiParameter() = &title;
  }
}

// The multiparameter whose parameter the control shows; null when none.
NMultiParameter* BoundMulti(NAudioPlugin& plugin, const NControl& control) {
  NParameterBase* parameter = control.FindBoundParameter();
  for (auto& entry : plugin.GetMultiParameters())
    if (NMultiParameter* multi = AsMulti(entry); multi && &multi->Value() == parameter)
      return multi;
  return nullptr;
}

} // namespace

void NAudioPluginEditor::BuildGUI() {
  BuildGUI(nullptr);
}

void NAudioPluginEditor::BuildGUI(NXmlElement* description) {
  NAudioPlugin& plugin = GetPlugin();
  const BuildFlagScope flag(plugin.GetGUIBuildFlag());
  if (!flag.Owned()) return;
  NPluginDefinition& definition = DefinitionOf(plugin);
  definition.SetGUIIndex(StoredGuiIndex(plugin));
  NGuiBuilder(*this, plugin, definition).Run(description);
}

void NAudioPluginEditor::LinkTitleEnableButtons(
    std::vector<std::unique_ptr<NPluginMultiParameter>>& multiParameters) {
  for (auto& entry : multiParameters)
    if (NMultiParameter* multi = AsMulti(entry)) multi->EnablingMultiParameter() = nullptr;
  for (int32_t i = 0; i < static_cast<int32_t>(multiParameters.size()); ++i) {
    NMultiParameter* title = AsMulti(multiParameters[static_cast<size_t>(i)]);
    if (!title || title->EditorMode() != NGuiBuilder::kTitleEnableMode) continue;
    const NString label = title->GetGroupCaption();
    LinkTitleWalk(multiParameters, i - 1, -1, *title, label);
    LinkTitleWalk(multiParameters, i + 1, 1, *title, label);
  }
}


void NAudioPluginEditor::OnTriggerSwitch(NControlEventData& data) {
  if (!data.control) return;
  const int32_t index = NGuiBuilder::ReadIndexTag(*data.control);
  auto& list = GetPlugin().GetMultiParameters();
  if (index < 0 || index >= static_cast<int32_t>(list.size())) return;
  if (NMultiParameter* multi = AsMulti(list[static_cast<size_t>(index)])) multi->OnButtonClick();
}

void NAudioPluginEditor::OnMenuChoice(NControlEventData& data) {
  if (!data.control) return;
  if (NMultiParameter* multi = BoundMulti(GetPlugin(), *data.control)) multi->OnItemSelected();
}

void NAudioPluginEditor::OnOrderChanged(NControlEventData& data) {
  if (!data.control) return;
  if (NParameterBase* parameter = data.control->FindBoundParameter())
    parameter->SignalChange(true, false, true);
}

void NAudioPluginEditor::OnTitleChanged(NParameterEventData&) {
  for (auto& entry : GetPlugin().GetMultiParameters())
    if (NMultiParameter* multi = AsMulti(entry)) multi->UpdateControls();
  GetPlugin().RebuildEditor();
}

void NAudioPluginEditor::OnPresetButtonClick(NControlEventData& data) {
  auto* plugin = dynamic_cast<NModularTemplatePlugin*>(&GetPlugin());
  if (!data.control || !plugin) return;
  const NString& target = data.control->Name;
  const int32_t index = std::max(NGuiBuilder::ReadIndexTag(*data.control), 0);
  RunPresetButton(*plugin, FindPresetControlTarget(target), index, GetModifierKeys());
}
