#pragma once
// The target note of a multi-string tuner slot: -1 ("Off") to 127, shown
// as "40 (E2)", steps 1 and 10, picked on the note keyboard.

#include "params/units/NValueMIDINote.h"

class NTunerNoteValue : public NValueMIDINote {
public:
  // Bound to note, which is brought into -1 .. 127; its value now is the
  // default.
  explicit NTunerNoteValue(int32_t& note);
};
