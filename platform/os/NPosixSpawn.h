#pragma once
// Starting programs with posix_spawnp and an argument vector, never through
// a command interpreter, so no text of an argument can change what runs.
// Arguments and folders arrive as framework texts and reach the system as
// UTF-8. Any thread.

#include <cstdint>

#include "core/containers/NStringArray.h"
#include "text/strings/NString.h"

namespace NPosixSpawn {

// The desktop's opener of documents and links.
inline constexpr const char* kOpener = "xdg-open";

// Starts arguments[0], searched along PATH, with the whole vector as its
// arguments. A non-empty folder becomes the started process's working folder
// only; the caller's never changes. With wait, the result is the program's
// exit code (128 plus the signal's number when a signal ended it); without,
// the process id, and the process is reaped when it ends. -1 only when it
// cannot be started, the reason in the calling thread's error number.
using Starter = int64_t (*)(const NStringArray& arguments, const NString& folder, bool wait);
int64_t StartProgram(const NStringArray& arguments, const NString& folder, bool wait);

// The starters of the shell services: the direct start of a program, and the
// opener, handed {kOpener, target}. Both are StartProgram until a test puts a
// recording fake in place; null puts StartProgram back. Each returns the
// starter it replaced.
Starter SetProgramStarter(Starter starter);
Starter SetOpenerStarter(Starter starter);
Starter GetProgramStarter();
Starter GetOpenerStarter();

} // namespace NPosixSpawn
