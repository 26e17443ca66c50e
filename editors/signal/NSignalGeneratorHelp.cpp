/*
 * Serves the signal generator's help paragraphs by macro name. The framework's dictionary is asked
 * first, and the built-in table below is searched only when that gives no text, so dictionary
 * texts override the built-in ones one by one.
 */
#include "editors/signal/NSignalGeneratorHelp.h"

#include <cstring>

const NMacroEntry kSignalGeneratorMacros[] = {
    {"F_SignalGenerator",
     "<p>The signal generator makes one period of a waveform. In the normal mode it is built "
     "from a main shape, a custom shape, a step sequence and smoothing; in the harmonics mode "
     "from the levels and phases of up to 256 harmonics. Both modes keep presets of their "
     "own.</p>"},
    {"F_SignalGenerator_Normal",
     "<p>The normal mode edits the shape itself: pick or interpolate a main shape, blend in "
     "the custom shape and the step sequence, smooth the result, and drag the preview "
     "sideways to shift the phase. Right-click the preview to choose a shape from "
     "pictures.</p>"},
    {"F_SignalGenerator_Harmonics",
     "<p>The harmonics mode edits the level and the phase of every harmonic as bars. The "
     "highlighted bars are the octaves. The harmonics generator creates whole timbres and can "
     "take the harmonics of a sample.</p>"},
    {nullptr, nullptr}};

NString SignalGeneratorMacro(const char* name) {
  NString text = GetFrameworkState().GetMacro(NString::FromAnsi(name));
  // An empty text counts as no entry, so a macro left blank in the dictionary still shows the
  // built-in paragraph.
  if (!text.IsEmpty()) return text;
  // The scan has no count to go by and stops at the null name, so new macros belong before the
  // table's closing entry.
  for (const NMacroEntry* entry = kSignalGeneratorMacros; entry->name; ++entry)
    if (std::strcmp(entry->name, name) == 0) return NString::FromAnsi(entry->value);
  return NString();
}
