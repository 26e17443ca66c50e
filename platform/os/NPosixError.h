#pragma once
// The calling thread's error number (errno), for the services that report
// the system's reason for a failure.

namespace NPosixError {

// The calling thread's error number at the call.
int Current();
// Sets the calling thread's error number, for failures found before the
// system is called.
void SetCurrent(int code);
// Whether the system has a sentence for code; leaves the error number alone.
bool HasText(int code);

} // namespace NPosixError
