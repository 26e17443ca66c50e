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
#include "params/NValueBool.h"
#include "plugin/NAudioPlugin.h"

namespace {

// {tag 0, plain, index} in the first free slot of the control's tag table.
void RecordIndexTag(NControl& control, int32_t index) {
  for (NDataSlot& slot : control.Slots) {
    if (slot.tag != NDataSlot::kFree) continue;
    slot = {0, NDataSlot::kPlain, reinterpret_cast<NSlotData*>(static_cast<intptr_t>(index))};
    return;
  }
}

bool Is(const NString& target, const char* name) {
  return EqualsNoCase(target, NString::FromAnsi(name));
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
    RecordIndexTag(*control,
                   mDefinition.FindPresetSystem(ReadSkinText(element, "presetid", NString())));
  if (Is(target, "bypass")) {
    mPlugin.GetBypassParameter().AttachControl(&control->Binding);
    mPlugin.GetBypassParameter().UpdateControl();
  }
  return {control, &control->Scale, control, false};
}
