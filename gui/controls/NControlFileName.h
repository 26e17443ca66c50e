#pragma once
// The name of a file made after a control: prefix, the control's name with
// '/', '\', NUL and ".." turned into '_', so that it stays inside its
// folder, and suffix.

#include "text/strings/NString.h"

NString ControlFileName(const char* prefix, const NString& name, const char* suffix);
