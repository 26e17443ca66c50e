// The GUI builder's named targets: an element whose target is not a number
// makes a skinned switch (the preset display for "presets") whose click or
// value change runs one of the editor's actions. GUI thread.

#include "controls/skin/NSkinPresetDisplay.h"
#include "controls/skin/NSkinSwitch.h"
#include "editor/NAudioPluginEditor.h"
#include "editor/NGuiBuilder.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/NModularTemplatePlugin.h"
#include "modular/product/NPluginDefinition.h"
#include "modular/product/NPresetControls.h"
#include "params/kinds/NBoolParameter.h"
#include "params/values/NValue.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

bool Is(const NString& target, const char* name) {
  return EqualsNoCase(target, NString::FromAnsi(name));
}

// The "bypass" switch's value: the plug-in's bypass flag itself, so that the
// switch shows the plug-in's state and its clicks switch the plug-in. The
// flag is the bool of the bypass parameter, which an 8-bit NValueBool cannot
// bind to; writes run no event, the bound parameter signals the edit.
class BypassFlagValue final : public NValue {
public:
  explicit BypassFlagValue(NSwitchParameterBase& flag) : mFlag(flag) {}

  bool ResetToDefault() override { return Take(mFlag.GetDefault()); }
  bool IsDefault() const override { return mFlag.GetState() == mFlag.GetDefault(); }
  const NValueTypeInfo& GetTypeInfo() const override { return NValueTypeInfo::Integer(); }
  NString GetText() const override { return NString(mFlag.GetState() ? "1" : "0"); }
  void SetText(const NString& text) override { Take(mFlag.ParseDisplayText(text) >= 0.5); }
  NString FormatValue() const override { return mFlag.GetValueText(); }
  bool Step(int32_t count, int32_t) override { return count != 0 && Take(count > 0); }
  double GetNormalized() const override { return mFlag.GetNormalized(); }
  bool SetNormalized(double position) override { return Take(position >= 0.5); }
  NString GetDisplayText(double position) const override { return mFlag.GetDisplayText(position); }
  double ParseDisplayText(const NString& text) const override {
    return mFlag.ParseDisplayText(text);
  }
  int32_t GetItemCount() const override { return 2; }
  double Denormalize(double position) const override { return position >= 0.5 ? 1 : 0; }

private:
  // True when the flag changed.
  bool Take(bool state) {
    if (state == mFlag.GetState()) return false;
    mFlag.SetState(state);
    return true;
  }

  NSwitchParameterBase& mFlag;
};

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
    value = new BypassFlagValue(mPlugin.GetBypassParameter());
    owned = true;
  }
  auto* control = new NSkinSwitch(&mEditor, target, value, owned);
  control->ReadSkin(element, mImages);
  if (Is(target, "presetprev") || Is(target, "presetnext"))
    RecordIndexTag(*control, ReadPresetSystemIndex(element, mDefinition));
  if (Is(target, "bypass")) {
    NBoolParameter& bypass = mPlugin.GetBypassParameter();
    bypass.SetBindingFlag(NParameterBase::kTakeControlEdits, true);
    bypass.AttachControl(&control->Binding);
    bypass.UpdateControl();
  }
  ConnectAction(mEditor, *control, target);
  return {control, &control->Scale, control, false};
}
