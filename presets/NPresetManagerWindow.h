#pragma once
// The presets window as its preset manager sees it: owned by the manager,
// which destroys it to close it.

class NPresetManagerWindow {
public:
  virtual ~NPresetManagerWindow() = default;
  // Whether the window is on the screen (a second Presets click closes it).
  virtual bool IsShown() { return false; }
};
