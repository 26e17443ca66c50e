#pragma once
// The C runtime's message for its current error number (errno).

#include "text/strings/NString.h"

// Replaces text by the message, each byte one unit. Reads errno before
// anything can change it.
void GetSystemErrorText(NString& text);
