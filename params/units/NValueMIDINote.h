#pragma once
// A MIDI note number; its owner gives it the range -1..127, where -1 is off.
// Shown as "60 (C4)"; the tool window beside the control is the note picker.

#include "params/values/NValueInt.h"

class NValueMIDINote : public NValueInt {
public:
  using NValueInt::NValueInt;

  NString FormatValue() const override;
  void OpenTool(NControl* control) override;
  // The text of the note min + index, so that item 0 of -1..127 reads "Off".
  NCaptionHandle GetItemCaption(int32_t index) const override;

private:
  static NString NoteText(int64_t note);
};
