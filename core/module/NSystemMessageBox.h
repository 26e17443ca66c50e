#pragma once
// The operating system's own modal message box, for failures the framework's
// dialogs cannot show: a plug-in that cannot be created, state that cannot be
// stored or loaded, a window system that fails.

#include "text/strings/NString.h"

// Shows text in a warning box with one OK button, no owner window and the
// system's default caption; returns when the user closes it. Any thread
// (normally the host's GUI thread), which it blocks meanwhile.
void ShowMessageBox(const NString& text);

// True while ShowMessageBox waits for its box. The GUI timer does no work on a
// tick while it is set. One flag for the process: when two threads show boxes
// at once, the first box to close clears it. Any thread.
bool IsSystemMessageBoxShown();
