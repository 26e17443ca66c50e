#pragma once
// The VST2 and VST3 hosts' keys as the editor window's key and character
// events. Both formats number their virtual keys alike; the events carry
// Windows virtual-key codes. GUI thread.

#include <cstdint>

class NPluginEditorWindow;

// The host's character (one 16-bit unit; 0 when the key has none) and
// virtual key, going down or up, routed through window; true when a control
// handled an event. The modifiers come from the window's live state, never
// from the host. Lets no exception out: an NException answers false, any
// other failure what was handled before it.
bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, NPluginEditorWindow& window,
                       bool down) noexcept;

// The Windows virtual-key code of a host virtual key; 0 for one not
// handled, 32 for space (which goes on as the character).
int32_t TranslateVirtualKey(int32_t virtualKey);
