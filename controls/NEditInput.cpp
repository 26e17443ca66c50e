/*
 * Hands an edit field's input events to NControl and returns its result.
 */
#include "controls/NEdit.h"

int32_t NEdit::OnMouse(NInputEvent& event) { return NControl::OnMouse(event); }
void NEdit::InsertChar(char16_t) {}
void NEdit::DeleteSelection() {}
bool NEdit::CopySelection() { return false; }
void NEdit::Paste() {}
void NEdit::ReplaceControlsByBlanks(NString&) {}
