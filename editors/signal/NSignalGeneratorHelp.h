#pragma once
// The help paragraphs of the signal generator editor, framework macros
// "F_SignalGenerator", "F_SignalGenerator_Normal" and
// "F_SignalGenerator_Harmonics": the framework's macro dictionary's text
// when it has one, else the library's own.

#include "core/module/NFrameworkState.h"
#include "text/strings/NString.h"

// The editor's macros, ending with a null name.
extern const NMacroEntry kSignalGeneratorMacros[];

// The macro's text: the dictionary's, else the table's; empty for a name
// neither knows.
NString SignalGeneratorMacro(const char* name);
