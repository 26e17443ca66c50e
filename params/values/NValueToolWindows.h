#pragma once
// The tool windows that value objects open beside a control. The GUI installs
// the creators when it starts; until then (and in processes without a GUI)
// OpenTool opens nothing. GUI thread only.

class NControl;

struct NValueToolWindows {
  // The "NoteToFrequency" window with its "Sync" and "Tap" buttons (time values).
  void (*createNoteToFrequencyWindow)(NControl* control) = nullptr;
  // The "Piano" window limited to min..max hertz (frequency values).
  void (*createPianoWindow)(NControl* control, double min, double max) = nullptr;
  // The note picker, a "NoteToFrequency" window holding a "Piano" keyboard
  // (MIDI note values).
  void (*createNotePickerWindow)(NControl* control) = nullptr;
};

// Replaces the installed creators; an empty record removes them.
void InstallValueToolWindows(const NValueToolWindows& windows);
const NValueToolWindows& GetValueToolWindows();
