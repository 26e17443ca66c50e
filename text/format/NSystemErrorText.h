#pragma once
// The system's sentence for the calling thread's last error, as the file,
// thread and window services put it into their messages.

#include "text/strings/NString.h"

// The text of the last error at the call, or "No error description
// available." when the system has none for it. Reads the error before
// anything can change it; never fails.
NString GetSystemErrorText();

// Raises pattern with subject in {0} and reason in {1}, under code. The
// reason defaults to the text of the last error, read at the call.
[[noreturn]] void RaiseWithSystemError(const NString& pattern, const NString& subject, int32_t code,
                                       const NString& reason = GetSystemErrorText());
// Raises message (code 0) followed by one blank and reason; an empty reason
// adds nothing.
[[noreturn]] void RaiseWithReasonAppended(NString message, const NString& reason);
