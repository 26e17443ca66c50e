#pragma once
// What the preset system asks of the controls it is given: the modifier keys
// held over a parent control and the relayout and update of the refresh
// control after a preset was applied. One answerer serves the process; the
// GUI installs its own, and until then no key is held and nothing is drawn.

#include <cstdint>

class NPresetHostControl {
public:
  static constexpr uint32_t kAlt = 1;
  static constexpr uint32_t kControl = 2;
  static constexpr uint32_t kShift = 4;

  virtual ~NPresetHostControl() = default;

  // The modifier keys (kAlt, kControl, kShift) held over control's window.
  virtual uint32_t GetModifierKeys(void* control);
  // Recomputes control's layout and repaints it.
  virtual void RelayoutAndUpdate(void* control);
  // Whether control's top control carries the mark of a separate window.
  virtual bool IsInSeparateWindow(void*) { return false; }

  static NPresetHostControl& Get();
  // Installs host (null restores the headless one); returns the previous.
  static NPresetHostControl* Install(NPresetHostControl* host);
};
