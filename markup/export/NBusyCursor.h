#pragma once
// The busy cursor of a control's windows for the time of one scope, taken
// away again however the scope ends. GUI thread.

#include "gui/controls/NControl.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"

class NBusyCursor {
public:
  explicit NBusyCursor(NControl& control)
      : mWindows(control.GuiModule ? &control.GuiModule->GetWindows() : NWindows::GetManager()) {
    if (mWindows) mWindows->BeginWaitCursor();
  }
  ~NBusyCursor() {
    if (mWindows) mWindows->EndWaitCursor();
  }
  NBusyCursor(const NBusyCursor&) = delete;
  NBusyCursor& operator=(const NBusyCursor&) = delete;

private:
  NWindows* mWindows;
};
