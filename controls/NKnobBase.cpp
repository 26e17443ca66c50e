/*
 * Passes a knob's value binding, mouse input, cursor shape and help on to NValueControl. The
 * handlers for single kinds of event answer 0 and the two text queries answer false, whatever they
 * are given.
 */
#include "controls/NKnobBase.h"

// No upper value is passed, so the base constructor's default for it applies.
NKnobBase::NKnobBase(NControl* parent, const NString& name, NValue* value, bool ownsValue)
    : NValueControl(parent, name, value, ownsValue) {}

bool NKnobBase::IsTextEditPoint(NPoint point) { return (void)point, false; }
// Clears the dragging bit alone; the other bits of DragFlags survive, and a call with no drag
// running changes nothing.
void NKnobBase::EndDrag() { DragFlags &= ~kDragging; }
void NKnobBase::SetValue(NValue* value, bool owned) { NValueControl::SetValue(value, owned); }
int32_t NKnobBase::OnMouse(NInputEvent& event) { return NValueControl::OnMouse(event); }
int32_t NKnobBase::GetCursorShape(NPoint point, NCursor*& custom) {
  return NValueControl::GetCursorShape(point, custom);
}
void NKnobBase::ExportHelp(NXmlElement& element) { NValueControl::ExportHelp(element); }
void NKnobBase::StartDrag(const NInputEvent& event) { (void)event; }
void NKnobBase::DragStep(const NInputEvent& event) { (void)event; }
int32_t NKnobBase::HandleEvent(NInputEvent& event) { return (void)event, 0; }
int32_t NKnobBase::OnLeftDown(NInputEvent& event) { return (void)event, 0; }
int32_t NKnobBase::OnLeftDoubleClick(NInputEvent& event) { return (void)event, 0; }
int32_t NKnobBase::OnLeftUp(NInputEvent& event) { return (void)event, 0; }
int32_t NKnobBase::OnRightDown(NInputEvent& event) { return (void)event, 0; }
int32_t NKnobBase::OnRightUp(NInputEvent& event) { return (void)event, 0; }
int32_t NKnobBase::OnWheel(NInputEvent& event) { return (void)event, 0; }
int32_t NKnobBase::OnKeyDown(NInputEvent& event) { return (void)event, 0; }
int32_t NKnobBase::OnKeyUp(NInputEvent& event) { return (void)event, 0; }
void NKnobBase::EditOrChooseItem() {}
bool NKnobBase::WantsTextEntry(const NInputEvent& event) { return (void)event, false; }
