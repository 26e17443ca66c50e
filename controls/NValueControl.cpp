/*
 * Ties a static text to a main value and an optional upper one. It holds both pointers and chooses
 * between them by an upper flag, while attributes, size, layout, painting and window state go to
 * NStaticText. Binding a value runs through SetValue, so the main pointer is replaced in one
 * place.
 */
#include "controls/NValueControl.h"

#include "controls/NMenuHost.h"
#include "params/NValue.h"
#include "presets/NPresetDialogs.h"

// The base class starts with an empty caption. UpperValue may be null for a control with a single
// value; ValueFor allows for that.
NValueControl::NValueControl(NControl* parent, const NString& name, NValue* value, bool ownsValue,
                             NValue* upperValue, bool ownsUpperValue)
    : NStaticText(parent, name, NCaptionHandle()), Value(value), UpperValue(upperValue) {
  (void)ownsValue, (void)ownsUpperValue;
}

NValueControl::~NValueControl() = default;

// Replaces the main value alone; UpperValue keeps pointing where it did.
void NValueControl::SetValue(NValue* value, bool owned) {
  (void)owned;
  Value = value;
}
NCaptionHandle NValueControl::GetLabelCaption() { return NCaptionHandle(NString(), 24); }
NString NValueControl::GetDisplayName() { return NString(); }
void NValueControl::BindValue(NValue* value, int32_t flags) {
  (void)flags;
  // Passes false for owned, so binding does not claim the value for the control.
  SetValue(value, false);
}
void NValueControl::ReadAttributes(NXmlElement& element) { NStaticText::ReadAttributes(element); }
void NValueControl::GetExtraSize(int32_t& x, int32_t& y) { NStaticText::GetExtraSize(x, y); }
void NValueControl::Realign() { NStaticText::Realign(); }
void NValueControl::Paint(NDrawer& drawer) { NStaticText::Paint(drawer); }
bool NValueControl::SaveWindowState(NXmlElement& element) {
  return NStaticText::SaveWindowState(element);
}
void NValueControl::LoadWindowState(NXmlElement& element) { NStaticText::LoadWindowState(element); }
void NValueControl::ResetWindowState() { NStaticText::ResetWindowState(); }
void NValueControl::UpdateText() {}
void NValueControl::Actualise() {}
void NValueControl::ExecuteOnChange() {}
void NValueControl::Step(int32_t count, bool upper) { (void)count, (void)upper; }
void NValueControl::SetNormalized(double position, bool upper) { (void)position, (void)upper; }
void NValueControl::TapTempo(bool pressed, bool upper) { (void)pressed, (void)upper; }
// The event is not read, so a null pointer is accepted.
bool NValueControl::ResetOrShowMenu(const NInputEvent* event) { return (void)event, false; }
void NValueControl::SelectRelativeItem(int32_t delta) { (void)delta; }
bool NValueControl::ResetValues() { return false; }
bool NValueControl::ShowContextMenu() { return false; }
void NValueControl::EditAsText(bool upper) { (void)upper; }
void NValueControl::ShowItemMenu() {}
bool NValueControl::IsSingleDiscreteValue() const { return false; }
// Falls back to the main value when there is no upper one, so a single-value control returns the
// same pointer for both sides. The result is null if Value is null, and callers have to allow for
// it.
NValue* NValueControl::ValueFor(bool upper) const { return upper && UpperValue ? UpperValue : Value; }
void NValueControl::RepaintForItemChange() {}
void NValueControl::OnItemMenuChosen(int32_t item) { (void)item; }
void NValueControl::OnTextConfirmed(bool upper, const NString& text) { (void)upper, (void)text; }
void NValueControl::RunStateLoaded() {}
void NValueControl::DeleteOwnedValues() {}
void NValueControl::PaintValueBar(NDrawer& drawer) { (void)drawer; }
void NValueControl::ApplyTextColouring(NCaption& caption) { (void)caption; }
