// The value control's menus and its text entry.

#include "controls/NMenuHost.h"
#include "controls/NValueControl.h"
#include "params/NValue.h"
#include "presets/NPresetDialogs.h"

// Opens no menu and answers false.
bool NValueControl::ShowContextMenu() { return false; }
void NValueControl::EditAsText(bool upper) { (void)upper; }
void NValueControl::ShowItemMenu() {}
void NValueControl::OnItemMenuChosen(int32_t item) { (void)item; }
// Both values keep what they hold, whichever side upper names and whatever the text says.
void NValueControl::OnTextConfirmed(bool upper, const NString& text) { (void)upper, (void)text; }
