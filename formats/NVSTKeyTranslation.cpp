#include "formats/NVSTKeyTranslation.h"

#include "core/threads/NEntryGuard.h"
#include "plugin/children/NPluginEditorWindow.h"

namespace {

constexpr uint8_t kShift = 0x40;
constexpr int32_t kSpace = 32;
// Shift with the digit n gives the character n of this text.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// Host virtual keys 0 to 23; 0 marks a key not handled.
constexpr int32_t kVirtualKeyCodes[] = {
    0,      // none
    8,      // back
    9,      // tab
    0,      // clear
    13,     // return
    0,      // pause
    27,     // escape
    kSpace, // space
    34,     // next
    35,     // end
    36,     // home
    37,     // left
    38,     // up
    39,     // right
    40,     // down
    33,     // page up
    34,     // page down
    0,      // select
    42,     // print
    13,     // enter
    0,      // snapshot
    45,     // insert
    46,     // delete
    47,     // help
};

bool IsLower(int32_t c) {
  return c >= 'a' && c <= 'z';
}
bool IsUpper(int32_t c) {
  return c >= 'A' && c <= 'Z';
}
bool IsDigit(int32_t c) {
  return c >= '0' && c <= '9';
}

int32_t ApplyShift(int32_t c, bool shift) {
  if (!shift) return IsUpper(c) ? c - 'A' + 'a' : c;
  if (IsLower(c)) return c - 'a' + 'A';
  if (IsDigit(c)) return kShiftedDigits[c - '0'];
  return c;
}

} // namespace

int32_t TranslateVirtualKey(int32_t virtualKey) {
  constexpr int32_t count = sizeof(kVirtualKeyCodes) / sizeof(kVirtualKeyCodes[0]);
  return virtualKey > 0 && virtualKey < count ? kVirtualKeyCodes[virtualKey] : 0;
}

bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, NPluginEditorWindow& window,
                       bool down) noexcept {
  // An NException answers false; any other failure what was handled so far.
  bool handled = false;
  NGuardedCall(
      "ProcessVSTKeyDown",
      [&] {
        NWindowKeyEvent event;
        event.modifiers = window.GetModifierKeys();
        event.position = window.GetCursorPosInWindow();
        int32_t c = character;
        if (c == 0) {
          c = TranslateVirtualKey(virtualKey);
          if (c == 0) return;
        }
        // Return and backspace, and every virtual key but space, go as key codes.
        const bool keyCodeOnly =
            character == 13 || character == 8 || (character == 0 && c != kSpace);
        if (keyCodeOnly) {
          event.keyCode = c;
        } else {
          c = ApplyShift(c, (event.modifiers & kShift) != 0);
          if (down) {
            event.type = NWindowKeyEvent::kCharacter;
            event.character = static_cast<char16_t>(c);
            handled = window.RouteEventHere(event);
            event.character = 0;
          }
          if (IsLower(c))
            event.keyCode = c - 'a' + 'A';
          else if (IsUpper(c) || IsDigit(c))
            event.keyCode = c;
          else
            return;
        }
        event.type = down ? NWindowKeyEvent::kKeyDown : NWindowKeyEvent::kKeyUp;
        handled = window.RouteEventHere(event) || handled;
      },
      [&](NException&) { handled = false; });
  return handled;
}
