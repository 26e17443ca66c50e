/*
 * Validates the bound note before SetDefault, so the default is in range.
 */
#include "editors/tuner/NTunerNoteValue.h"

NTunerNoteValue::NTunerNoteValue(int32_t& note)
    : NValueMIDINote(NValueRef<int32_t>::Bind(note), -1, 127) {
  Validate();
  SetDefault(GetValue());
  SetSteps(1, 10);
}
