/*
 * Keeps an edit field's text, caret, selection ends, length limit and filter in plain setters, and
 * hands attributes, layout, cursor shape, help and window state to NControl. Each setter stores
 * its argument as given and touches no other field, so the values do not adjust one another.
 */
#include "controls/NEdit.h"

#include "controls/NMenuHost.h"

NEdit::NEdit(NControl* parent, const NString& name, const NString& text, bool withKeyboardButton)
    : NControl(parent, name), Text(text) {
  (void)withKeyboardButton;
}
NEdit::~NEdit() = default;
void NEdit::ReadAttributes(NXmlElement& element) { NControl::ReadAttributes(element); }
void NEdit::GetExtraSize(int32_t& x, int32_t& y) { x = 0, y = 0; }
// The answer is a bit set: a multi-line field gives 3, which is bits 1 and 2 together, and a
// single-line one gives bit 1 alone.
void NEdit::GetResizableDirections(int32_t& bits) { bits = IsMultiLine() ? 3 : 1; }
void NEdit::Realign() { NControl::Realign(); }
void NEdit::Paint(NDrawer&) {}
void NEdit::ExportHelp(NXmlElement& element) { NControl::ExportHelp(element); }
int32_t NEdit::GetCursorShape(NPoint point, NCursor*& custom) {
  return NControl::GetCursorShape(point, custom);
}
bool NEdit::SaveWindowState(NXmlElement& element) { return NControl::SaveWindowState(element); }
void NEdit::LoadWindowState(NXmlElement& element) { NControl::LoadWindowState(element); }
NRect NEdit::GetTextArea(const NRect& clientRect) { return clientRect; }
void NEdit::SetText(const NString& text) { Text = text; }
void NEdit::SetMaxLength(int32_t count) { MaxLength = count; }
void NEdit::SetCursorPos(int32_t position) { Caret = position; }
// The ends stay in the order given, unsorted: SetSelection(5, 2) leaves the anchor at 5 and the
// end at 2.
void NEdit::SetSelection(int32_t anchor, int32_t end) { SelectionAnchor = anchor, SelectionEnd = end; }
NEditSelection NEdit::GetSelectionRange() const { return {}; }
void NEdit::SetReadOnly(bool) {}
// Keeps the pointer, not a copy of the filter.
void NEdit::SetFilter(const NCharFilter* filter) { Filter = filter; }
void NEdit::CopyStateFrom(const NEdit&) {}
NString NEdit::GetDisplayText() const { return Text; }
void NEdit::BuildLines() {}
void NEdit::UpdateScrollBars() {}
void NEdit::ScrollToCaret() {}
int32_t NEdit::GetCaretLine() const { return -1; }
int32_t NEdit::HitTest(int32_t, int32_t) { return 0; }
void NEdit::CollapseSelection() {}
void NEdit::ExtendSelection() {}
void NEdit::PostChange() {}
NFont* NEdit::GetLayoutFont() { return nullptr; }
