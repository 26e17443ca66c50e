#include "params/units/NValueMIDINote.h"

#include "core/containers/NRounding.h"
#include "params/values/NValueToolWindows.h"
#include "text/format/NFormat.h"
#include "text/format/NUnits.h"

NString NValueMIDINote::NoteText(int64_t note) {
  if (note < 0) return "Off";
  const int32_t number = SaturateToInt<int32_t>(note);
  return NFormat("{0} ({1})").ArgInt(number).Arg(FormatNoteName(number)).GetText();
}

NString NValueMIDINote::FormatValue() const {
  return NoteText(mVariable.Get());
}

void NValueMIDINote::OpenTool(NControl* control) {
  if (auto create = GetValueToolWindows().createNotePickerWindow) create(control);
}

NCaptionHandle NValueMIDINote::GetItemCaption(int32_t index) const {
  return MakeCaption(NoteText(int64_t(mMin) + index));
}
