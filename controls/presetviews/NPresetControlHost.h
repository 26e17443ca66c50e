#pragma once
// The preset system's questions about the controls it is handed, answered
// for the controls of the GUI: every control the preset bar, the presets
// windows and the preset displays hand on is an NControl (or null). GUI
// thread.

#include <cstdint>

#include "presets/manager/NPresetHostControl.h"

class NPresetControlHost : public NPresetHostControl {
public:
  // The modifier keys held over the control's window; none for null.
  uint32_t GetModifierKeys(void* control) override;
  // The control's layout recomputed and repainted; nothing for null.
  void RelayoutAndUpdate(void* control) override;
};
