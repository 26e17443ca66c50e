#pragma once
// The controls' global context-menu setting and the test of a context click
// that opens a parameter's menu.

#include <atomic>
#include <cstdint>

// On: the click counts with a pointer button bit (modifier bits 4-6) set;
// off: with none set. Any thread.
inline std::atomic<bool> ContextMenuSetting{false};

inline bool IsContextMenuClick(uint8_t modifiers) {
  const bool buttons = (modifiers & 0x70) != 0;
  return buttons == ContextMenuSetting.load();
}
