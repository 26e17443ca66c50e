/*
 * Answers the preset system's two questions about an untyped control pointer by casting it to
 * NControl, so a non-null pointer must really be one. The class keeps no state between calls.
 */
#include "controls/presetviews/NPresetControlHost.h"

#include "gui/controls/NControl.h"
#include "windows/NInputEvent.h"

uint32_t NPresetControlHost::GetModifierKeys(void* control) {
  if (control == nullptr) return 0;
  const uint8_t held = static_cast<NControl*>(control)->GetModifierKeys();
  uint32_t keys = 0;
  if (held & kModifierAlt) keys |= kAlt;
  if (held & kModifierControl) keys |= kControl;
  if (held & kModifierShift) keys |= kShift;
  return keys;
}

void NPresetControlHost::RelayoutAndUpdate(void* control) {
  if (control == nullptr) return;
  auto& shown = *static_cast<NControl*>(control);
  shown.RequestLayout();
  shown.Update();
}
