/*
 * Hooks for an edit field's keyboard window and icon.
 */
#include "controls/NEdit.h"

void NEdit::OpenKeyboardWindow(NControlEventData&) {}
void NEdit::LoadKeyboardIcon() {}
