// The GUI builder's named targets: an element whose target is not a number
// makes a skinned switch (the preset display for "presets") whose click or
// value change runs one of the editor's actions. GUI thread.

#include "controls/skin/NSkinPresetDisplay.h"
#include "controls/skin/NSkinSwitch.h"
#include "editor/NAudioPluginEditor.h"
#include "editor/NGuiBuilder.h"
#include "io/NXmlElement.h"
#include "modular/product/NModularTemplatePlugin.h"
#include "modular/product/NPluginDefinition.h"
#include "modular/product/NPresetControls.h"
#include "params/NValueBool.h"
#include "plugin/NAudioPlugin.h"

namespace {

bool Is(const NString& target, const char* name) {
  return EqualsNoCase(target, NString::FromAnsi(name));
}

using Handler = void (NAudioPluginEditor::*)(NControlEventData&);

// The action of each name: run by the switch's click, or by its value's
// change.
struct NamedAction {
  const char* name;
  Handler handler;
  bool onChange;
};

constexpr NamedAction kNamedActions[] = {
    {"a", &NAudioPluginEditor::OnSwitchABClick, false},
    {"b", &NAudioPluginEditor::OnSwitchABClick, false},
    {"copyab", &NAudioPluginEditor::OnCopyABClick, false},
    {"undo", &NAudioPluginEditor::OnUndoClick, false},
    {"redo", &NAudioPluginEditor::OnRedoClick, false},
    {"www", &NAudioPluginEditor::OnWebSiteClick, false},
    {"help", &NAudioPluginEditor::OnHelpClick, false},
    {"email", &NAudioPluginEditor::OnEmailClick, false},
    {"random", &NAudioPluginEditor::OnPresetButtonClick, false},
    {"presetprev", &NAudioPluginEditor::OnPresetButtonClick, false},
    {"presetnext", &NAudioPluginEditor::OnPresetButtonClick, false},
    {"panic", &NAudioPluginEditor::OnPanicClick, false},
    {"menu", &NAudioPluginEditor::OnMainMenu, false},
    {"bypass", &NAudioPluginEditor::OnBypassChange, true},
    {"oversampling", &NAudioPluginEditor::OnOversamplingChange, true},
    {"gui", &NAudioPluginEditor::OnSwitchGUIClick, false},
};

void ConnectAction(NAudioPluginEditor& editor, NControl& control, const NString& target) {
  for (const NamedAction& action : kNamedActions) {
    if (!Is(target, action.name)) continue;
    (action.onChange ? control.OnChange : control.OnLeftClick).Connect(editor, action.handler);
    return;
  }
}

} // namespace

NGuiBuilder::Made NGuiBuilder::MakeNamedControl(NXmlElement& element, const NString& target) {
  if (Is(target, "presets")) {
    auto* plugin = dynamic_cast<NModularTemplatePlugin*>(&mPlugin);
    if (!plugin) return {};
    auto* display = new NSkinPresetDisplay(&mEditor, target, *plugin);
    display->ReadSkin(element, mImages);
    return {display, &display->Scale, display, false};
  }
  NValue* value = nullptr;
  bool owned = false;
  if (Is(target, "a") || Is(target, "b")) {
    value = &mDefinition.GetButtonValue(Is(target, "a") ? 0 : 1);
  } else if (Is(target, "oversampling")) {
    value = &mDefinition.GetOversamplingChoice();
  } else if (Is(target, "bypass")) {
    value = new NValueBool(NValueRef<int8_t>(mPlugin.IsBypassed() ? 1 : 0));
    owned = true;
  }
  auto* control = new NSkinSwitch(&mEditor, target, value, owned);
  control->ReadSkin(element, mImages);
  if (Is(target, "presetprev") || Is(target, "presetnext"))
    RecordIndexTag(*control, ReadPresetSystemIndex(element, mDefinition));
  if (Is(target, "bypass")) {
    mPlugin.GetBypassParameter().AttachControl(&control->Binding);
    mPlugin.GetBypassParameter().UpdateControl();
  }
  ConnectAction(mEditor, *control, target);
  return {control, &control->Scale, control, false};
}
