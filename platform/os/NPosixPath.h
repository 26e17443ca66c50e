#pragma once
// Framework paths as the system takes them: zero-terminated UTF-8.

#include "core/containers/NBuffer.h"
#include "text/strings/NString.h"

namespace NPosixPath {

// The path's UTF-8 bytes with a terminating zero byte. A path holding a zero
// unit would name a shorter path: it gives an empty buffer and EINVAL.
NBuffer ToSystem(const NString& path);

} // namespace NPosixPath
