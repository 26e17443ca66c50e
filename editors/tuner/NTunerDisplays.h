#pragma once
// The maker of the product editor's "tuner" elements: a tuner control under
// the editor with the element's notes and view, in rows with its own fonts.
// GUI thread.

#include "editor/NEditorDisplayCreators.h"

// The control under editor; the parts' feed is the control itself.
NTunerDisplayParts MakeTunerDisplay(NControl& editor, const NTunerDisplayRequest& request);

// Puts the tuner maker into the editor's display makers.
void InstallTunerDisplays();
