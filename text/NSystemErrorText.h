#pragma once
// The system's sentence for the calling thread's last error, as the file,
// thread and window services put it into their messages.

#include "text/NString.h"

// The text of the last error at the call, or "No error description
// available." when the system has none for it. Reads the error before
// anything can change it; never fails.
NString GetSystemErrorText();
