#pragma once
// The presets window as its preset manager sees it: owned by the manager,
// which destroys it to close it.

#include <cstdint>

class NPresetManagerWindow {
public:
  virtual ~NPresetManagerWindow() = default;
  // Whether the window is on the screen (a second Presets click closes it).
  virtual bool IsShown() { return false; }
  // Its size in pixels; 0 x 0 while it has none.
  virtual void GetSize(int32_t& width, int32_t& height) { width = height = 0; }
  virtual void SetSize(int32_t width, int32_t height) { (void)width, (void)height; }
  virtual void BringToFront() {}
};
