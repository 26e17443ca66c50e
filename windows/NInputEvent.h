#pragma once
// The input event the window procedure makes of a window message and hands
// to the controls. Fields an event does not use are zero. GUI thread.

#include <cstdint>

class NWindowControl;

// Modifier mask of input events and NWindowSystem::GetModifierKeys.
enum NModifierKey : uint8_t {
  kModifierLeftButton = 0x01,
  kModifierMiddleButton = 0x02,
  kModifierRightButton = 0x04,
  kModifierControl = 0x10,
  kModifierAlt = 0x20,
  kModifierShift = 0x40,
};

// Set: value controls and graph layers reset a value on a right press
// without exactly Ctrl and open their parameter menu on Ctrl + right press;
// clear (at start): the other way round. Process-wide, GUI thread.
inline bool ResetGestureSwapped = false;

// The virtual-key numbers of the keys the controls answer (key events'
// "key" field).
constexpr int32_t kKeyBackspace = 8;
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyPageUp = 33;
constexpr int32_t kKeyPageDown = 34;
constexpr int32_t kKeyEnd = 35;
constexpr int32_t kKeyHome = 36;
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyRight = 39;
constexpr int32_t kKeyDown = 40;
constexpr int32_t kKeyDelete = 46;

struct NInputEvent {
  enum Type : int32_t {
    kLeftDown = 0,
    kRightDown = 1,
    kMiddleDown = 2,
    kLeftUp = 3,
    kRightUp = 4,
    kMiddleUp = 5,
    kLeftDoubleClick = 6,
    kRightDoubleClick = 7,
    kMiddleDoubleClick = 8,
    kMove = 9,
    kWheel = 10,
    kKeyDown = 13,
    kKeyUp = 14,
    kCharacter = 15,
    kFocus = 18,
  };

  // The window's control (mouse, key, focus) or the touched control.
  NWindowControl* source = nullptr;
  int32_t type = kMove;
  // In the window's client coordinates.
  int32_t x = 0;
  int32_t y = 0;
  uint8_t modifiers = 0;
  // A virtual-key number (key down and up).
  int32_t key = 0;
  // A UTF-16 unit (character events).
  char16_t character = 0;
  // The wheel delta, or the touch slot 1 .. 15 of touch events.
  int32_t value = 0;
  // 1 when the window gained the focus.
  uint8_t focus = 0;
  // On focus loss: the framework control whose window takes the focus.
  NWindowControl* other = nullptr;
};
