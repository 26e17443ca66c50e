#include "gui/bindings/NControlBinding.h"

#include "gui/controls/NControl.h"
#include "params/parameters/NParameterBase.h"
#include "plugin/children/NPluginEditorWindow.h"

namespace {

// The parameter bound to the deepest control of window at point (window
// coordinates): the editor window's answer to the host's parameter finder.
NParameterBase* BoundParameterAt(NControl& window, NPluginPoint point) {
  return window.FindDeepestChildAt({point.x, point.y}, false)->FindBoundParameter();
}

const bool kFinderInstalled = [] {
  EditorControlHooks().boundParameterAt = &BoundParameterAt;
  return true;
}();

// The slot index of step n of the record's search.
int32_t SlotInSearch(int32_t step) {
  return (NControlBinding::kFirstParameterSlot + step) % NWindowControl::kSlotCount;
}

// A slot keeps the parameter as plain, unowned data: the pointer goes in and
// comes out by the same cast and is never used as slot data.
NSlotData* AsSlotData(NParameterBase& parameter) {
  return reinterpret_cast<NSlotData*>(&parameter);
}

NParameterBase* AsParameter(NSlotData* data) {
  return reinterpret_cast<NParameterBase*>(data);
}

// The callbacks. Their targets are the parameter (edits, input) and the
// control (refresh); the record is the event's.
void ApplyEdit(NEventTarget* parameter, const NMemberFunction*, NEventData*) {
  static_cast<NParameterBase*>(parameter)->SignalChange(true, false, true);
}

void ForwardInput(NEventTarget* parameter, const NMemberFunction*, NEventData* data) {
  static_cast<NParameterBase*>(parameter)->SignalInput(
      static_cast<NControlEventData*>(data)->input);
}

void RefreshControl(NEventTarget* control, const NMemberFunction*, NEventData*) {
  static_cast<NControl*>(control)->Refresh();
}

NEventEntry<NNoFilter> EntryFor(NEventTarget& target, NEventInvoker invoker) {
  return {NNoFilter{}, NEventCallback{&target, NMemberFunction(), invoker}};
}

} // namespace

void NControlBinding::Enable(bool enabled) {
  mControl.Enable(enabled);
}

int NControlBinding::SetVisible(bool visible) {
  return mControl.SetVisible(visible) ? 1 : 0;
}

void NControlBinding::ConnectEdits(NParameterBase& parameter) {
  mControl.OnChange.Connect(EntryFor(parameter, &ApplyEdit));
}

void NControlBinding::ConnectInput(NParameterBase& parameter) {
  mControl.OnInputEvent.Connect(EntryFor(parameter, &ForwardInput));
}

void NControlBinding::ConnectRefresh(NParameterBase& parameter) {
  parameter.ValueChangedEvent().Connect(EntryFor(mControl, &RefreshControl));
}

void NControlBinding::RecordParameter(NParameterBase& parameter) {
  for (int32_t step = 0; step < NWindowControl::kSlotCount; ++step) {
    NDataSlot& slot = mControl.Slots[SlotInSearch(step)];
    if (slot.tag != NDataSlot::kFree && slot.tag != kParameterTag) continue;
    slot = {kParameterTag, NDataSlot::kPlain, AsSlotData(parameter)};
    return;
  }
}

NParameterBase* NControlBinding::FindParameter() const {
  for (int32_t step = 0; step < NWindowControl::kSlotCount; ++step) {
    const NDataSlot& slot = mControl.Slots[SlotInSearch(step)];
    if (slot.tag == kParameterTag) return AsParameter(slot.data);
  }
  return nullptr;
}
