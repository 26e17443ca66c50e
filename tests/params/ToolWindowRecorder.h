#pragma once
// Installs tool-window creators that record their calls, for the duration of
// a test; the creators installed before come back afterwards.

#include <vector>

#include "params/values/NValueToolWindows.h"

struct ToolWindowCall {
  const char* window;
  NControl* control;
  double min;
  double max;
};

class ToolWindowRecorder {
public:
  ToolWindowRecorder() : mSaved(GetValueToolWindows()) {
    Calls().clear();
    NValueToolWindows windows;
    windows.createNoteToFrequencyWindow = [](NControl* control) {
      Calls().push_back({"NoteToFrequency", control, 0, 0});
    };
    windows.createPianoWindow = [](NControl* control, double min, double max) {
      Calls().push_back({"Piano", control, min, max});
    };
    windows.createNotePickerWindow = [](NControl* control) {
      Calls().push_back({"NotePicker", control, 0, 0});
    };
    InstallValueToolWindows(windows);
  }
  ~ToolWindowRecorder() { InstallValueToolWindows(mSaved); }

  static std::vector<ToolWindowCall>& Calls() {
    static std::vector<ToolWindowCall> calls;
    return calls;
  }

private:
  NValueToolWindows mSaved;
};

// Any address stands for a control: the values only pass it on.
inline NControl* StandInControl() {
  static char control;
  return reinterpret_cast<NControl*>(&control);
}
