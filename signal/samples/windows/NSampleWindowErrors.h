#pragma once
// The error box of the sample windows' handlers.

#include "text/strings/NString.h"

// Shows message in an error box with the default caption.
void ShowSampleWindowError(const NString& message);
