#pragma once
// Window screenshots saved as PNG files in the user data folder:
// "SCREENSHOTS/<module>/<module>00.png", "...01.png" and on (past 99 the
// numbers get more digits), so no picture is ever replaced. GUI thread.

#include "text/strings/NString.h"

class NControl;

// Saves a picture of control's window under the busy cursor; an NException
// on the way is shown in the error box over the control.
void SaveWindowScreenshot(NControl& control);

// The module's name as one path component: "Fenmoor " removed (ASCII case
// ignored), then "/", "\", control characters and leading dots dropped;
// "Module" when nothing is left.
NString ScreenshotFolderName(const NString& moduleName);
// The first of stem + "00" + extension, stem + "01" + extension ... that
// does not exist (past 99 the numbers get more digits).
NString FindFreeNumberedPath(const NString& stem, const NString& extension);
