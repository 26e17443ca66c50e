/*
 * Turns mouse, key and pointer messages into NInputEvent values for the control tree. Mouse and
 * key events go through RouteEvent of the window's control; a touch goes straight to the control
 * found under the finger at its press, and its moves and lift follow to that same control. Slots,
 * targets and the last tap live in NWin32WindowData between messages, while the swallow interval
 * lives in the owner and serves mouse and touch alike. Zero means unhandled, and a caught
 * exception counts as that.
 */
#include "windows/NWindowInput.h"

#include <cmath>
#include <cstdlib>

#include "core/threads/NEntryGuard.h"
#include "core/module/NHostFlags.h"
#include "platform/os/NMillisecondClock.h"
#include "windows/NGpuSettings.h"
#include "windows/NWin32WindowData.h"
#include "windows/NWin32WindowSystem.h"
#include "windows/NWindowControl.h"
#include "windows/NWindows.h"

namespace {

// A second tap this soon and this near (scaled pixels) is a double-click...
constexpr uint32_t kDoubleTapTime = 400;
constexpr int32_t kDoubleTapDistance = 16;
// ...and a second finger this soon and this near turns the first finger's
// press into a right-button press.
constexpr uint32_t kSecondFingerTime = 200;
constexpr int32_t kSecondFingerDistance = 150;

// True when a click now falls in the interval after a window was hidden;
// any other time the interval ends.
bool SwallowsClick(NWin32WindowSystem& system) {
  NWindows* owner = system.GetOwner();
  // Until at 0 means that no interval is set. From lies inside and Until outside: with From 1000
  // and Until 1200 a click at 1199 is swallowed, while one at 1200 clears Until and goes through.
  if (!owner || owner->MouseSwallow.Until == 0) return false;
  const uint32_t now = GetMillisecondTime();
  if (ElapsedMilliseconds(now, owner->MouseSwallow.Until) < 0 &&
      ElapsedMilliseconds(now, owner->MouseSwallow.From) >= 0)
    return true;
  owner->MouseSwallow.Until = 0;
  return false;
}

uint8_t ModifiersOf(WPARAM wParam) {
  uint8_t keys = 0;
  if (wParam & MK_LBUTTON) keys |= kModifierLeftButton;
  if (wParam & MK_MBUTTON) keys |= kModifierMiddleButton;
  if (wParam & MK_RBUTTON) keys |= kModifierRightButton;
  if (wParam & MK_CONTROL) keys |= kModifierControl;
  if (wParam & MK_SHIFT) keys |= kModifierShift;
  // The key bits of a mouse message have none for Alt, so the key state is asked; it reads
  // negative while the key is held.
  if (GetAsyncKeyState(VK_MENU) < 0) keys |= kModifierAlt;
  return keys;
}

// False when an inactive window only updates the cursor for this event.
bool Activates(NWindowControl& control, NPoint position, bool buttonDown) {
  const NWin32WindowData* data = NWin32WindowData::Of(&control);
  const bool embedded = data && data->Embedded;
  // An active window needs nothing more, and an embedded one without plugin keyboard input takes
  // the event while it stays inactive.
  if (control.Active ||
      (!GpuSettings().EnablePluginKeyboardInput.load(std::memory_order_relaxed) && embedded))
    return true;
  const NWindowControl* child = control.FindDeepestChildAt(position, true);
  if (child && child->NoActivationOnClick) return true;
  if (!buttonDown && !control.ActivatesOnAnyMouseEvent) return false;
  control.BringToFront();
  return true;
}

LRESULT RouteKey(NWindowControl& control, NInputEvent& event, UINT message) {
  const auto route = [&] { return static_cast<LRESULT>(control.RouteEvent(event)); };
  const auto none = [](NException&) { return LRESULT{0}; };
  if (message == WM_CHAR) return NGuardedCall("Processing keyboard event Char", route, none, 0);
  if (message == WM_KEYUP || message == WM_SYSKEYUP)
    return NGuardedCall("Processing keyboard event KeyUp", route, none, 0);
  return NGuardedCall("Processing keyboard event KeyDown", route, none, 0);
}

// Hands a touch event to its target; the name is the debug log's.
LRESULT Deliver(const char* name, NWindowControl* target, NInputEvent event, bool singleTouch) {
  // The event is a copy, so the source set here does not reach the caller's event, which TouchDown
  // may deliver again as a plain press.
  event.source = target;
  return NGuardedCall(
      name, [&] { return static_cast<LRESULT>(target->DispatchEvent(event, singleTouch)); },
      [](NException&) { return LRESULT{0}; }, 0);
}

int32_t ButtonIndex(WPARAM wParam) {
  if (wParam & POINTER_MESSAGE_FLAG_FIRSTBUTTON) return 0;
  if (wParam & POINTER_MESSAGE_FLAG_SECONDBUTTON) return 1;
  if (wParam & POINTER_MESSAGE_FLAG_THIRDBUTTON) return 2;
  return 0;
}

// Cursor moves are refused while a touch is handled.
class CursorMovesRefused {
public:
  explicit CursorMovesRefused(NWin32WindowSystem& system) : mSystem(system) {
    mSystem.AllowCursorMoves(false);
  }
  ~CursorMovesRefused() { mSystem.AllowCursorMoves(true); }
  CursorMovesRefused(const CursorMovesRefused&) = delete;
  CursorMovesRefused& operator=(const CursorMovesRefused&) = delete;

private:
  NWin32WindowSystem& mSystem;
};

LRESULT TouchDown(NWin32WindowData& data, NWindowControl& control, int32_t slot, int32_t button,
                  NInputEvent event, bool singleTouch) {
  NWindowControl* target = control.FindDeepestChildAt({event.x, event.y}, true);
  // Stored even when null: the moves and the lift of this finger then find no target and return 0.
  data.TouchTargets[slot] = target;
  data.TwoFingerMode = false;
  if (!target) return 0;
  const uint32_t now = GetMillisecondTime();
  const bool tapped = data.LastTapTime != 0;
  const uint32_t elapsed =
      static_cast<uint32_t>(std::abs(ElapsedMilliseconds(now, data.LastTapTime)));
  const double distance = std::hypot(double(event.x) - data.LastTapPosition.X,
                                     double(event.y) - data.LastTapPosition.Y);
  // A lift sets its slot's pointer to -1, so finding the last tap's pointer again means that
  // finger is still down.
  const int32_t lastSlot =
      data.LastTapPointer == -1 ? -1 : data.FindTouchPoint(data.LastTapPointer, false);
  const bool lastAlive = lastSlot >= 0;
  // At scale 1.0, taps at 1000 and 1300 ms, 5 pixels apart with the first finger lifted, make a
  // double-click. With the first finger still down, 300 ms is too late for the second-finger case,
  // and the press is recorded as a new tap.
  if (tapped && elapsed < kDoubleTapTime && distance < control.ScaleX(kDoubleTapDistance) &&
      !lastAlive) {
    NInputEvent doubleClick = event;
    doubleClick.type = NInputEvent::kLeftDoubleClick + button;
    // Cleared so that a third tap cannot pair with this one. If the double-click is not handled,
    // the same touch goes on as a press below.
    data.LastTapTime = 0;
    if (const LRESULT handled = Deliver("Touch down", target, doubleClick, singleTouch))
      return handled;
  } else if (tapped && elapsed < kSecondFingerTime &&
             distance < control.ScaleX(kSecondFingerDistance) && lastAlive) {
    // The first finger's press becomes a right-button press; the second
    // finger delivers nothing more.
    NWindowControl* first = data.TouchTargets[lastSlot] ? data.TouchTargets[lastSlot] : target;
    NInputEvent change = event;
    // The first control gets both events at its own press position and slot number, the release
    // first, so that one button ends before the other starts.
    change.x = data.LastTapPosition.X, change.y = data.LastTapPosition.Y;
    change.value = lastSlot + 1;
    change.type = NInputEvent::kLeftUp;
    Deliver("Touch down", first, change, singleTouch);
    // Without a target the second finger's moves and lift are dropped; TwoFingerMode makes the
    // first finger's lift a right-button release.
    data.TouchTargets[slot] = nullptr;
    data.TwoFingerMode = true;
    change.type = NInputEvent::kRightDown;
    Deliver("Touch down", first, change, singleTouch);
    data.LastTapTime = 0;
    return 1;
  } else {
    data.LastTapPointer = data.TouchPointers[slot];
    data.LastTapPosition = {event.x, event.y};
    // A clock reading of 0 is stored as 1, as 0 stands for no tap.
    data.LastTapTime = now ? now : 1;
  }
  event.type = NInputEvent::kLeftDown + button;
  return Deliver("Touch down", target, event, singleTouch);
}

} // namespace

LRESULT WndProcMouse(NWin32WindowSystem& system, WPARAM wParam, LPARAM lParam,
                     NWindowControl& control, int32_t type, int32_t value, bool fromCursor,
                     bool buttonDown) {
  return NGuardedCall(
      "WndProcMouse",
      [&]() -> LRESULT {
        if (!system.IsMouseInputEnabled() || !control.CanReceiveInput()) {
          // As a screen activates the window clicked: the menus over it
          // lose activation and close; the click itself goes nowhere.
          if (buttonDown && system.IsMouseInputEnabled() && control.ActivatesWhileBlocked())
            system.Activate(&control);
          control.UpdateCursor();
          return 0;
        }
        NInputEvent event;
        event.source = &control;
        event.type = type;
        event.value = value;
        event.x = LowWord(lParam), event.y = HighWord(lParam);
        if (!Activates(control, {event.x, event.y}, buttonDown)) {
          control.UpdateCursor();
          return 0;
        }
        if (fromCursor) {
          const NPoint cursor = system.GetCursorPosInWindow(&control);
          event.x = cursor.X, event.y = cursor.Y;
          event.modifiers = system.GetModifierKeys();
        } else {
          event.modifiers = ModifiersOf(wParam);
        }
        // Moves pass during the interval. The answer is 1 because the window procedure follows a
        // double-click that returned 0 with a plain press.
        if (type != NInputEvent::kMove && SwallowsClick(system)) return 1;
        return control.RouteEvent(event);
      },
      [](NException&) { return LRESULT{0}; }, 0);
}

LRESULT HandleKeyMessage(NWin32WindowSystem& system, HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam, NWindowControl& control) {
  if (!system.IsKeyboardInputEnabled()) return 0;
  NInputEvent event;
  event.source = &control;
  const NPoint cursor = system.GetCursorPosInWindow(&control);
  event.x = cursor.X, event.y = cursor.Y;
  event.modifiers = system.GetModifierKeys();
  if (message == WM_CHAR) {
    event.type = NInputEvent::kCharacter;
    event.character = static_cast<char16_t>(wParam & 0xFFFF);
  } else {
    const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    event.type = up ? NInputEvent::kKeyUp : NInputEvent::kKeyDown;
    event.key = static_cast<int32_t>(wParam);
  }
  // A key the control handles reaches neither the default procedure nor the host.
  if (const LRESULT handled = RouteKey(control, event, message)) return handled;
  const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
  if (result != 0 || !GpuSettings().ForwardPluginKeyboardInput.load(std::memory_order_relaxed) ||
      BitwigHostFlag.load())
    return result;
  // The host's own shortcuts still work while our window has the focus.
  HWND host = system.FindHostMainWindow();
  // Posted, so this call does not wait for the host; the comparison keeps the window from posting
  // the key to itself over and over.
  if (host && host != window) PostMessageW(host, message, wParam, lParam);
  return result;
}

LRESULT HandleTouchMessage(NWin32WindowSystem& system, HWND window, UINT message, WPARAM wParam,
                           LPARAM lParam, NWindowControl& control) {
  if (SwallowsClick(system)) return 0;
  const bool inContact = (wParam & POINTER_MESSAGE_FLAG_INCONTACT) != 0;
  // A hovering pointer is dropped before a slot is looked up for it; a lift passes, since it can
  // come without contact.
  if ((message == WM_POINTERUPDATE || message == WM_POINTERDOWN) && !inContact) return 0;
  NWin32WindowData* data = NWin32WindowData::Of(&control);
  if (!data) return 0;
  POINT point = {LowWord(lParam), HighWord(lParam)};
  ScreenToClient(window, &point);
  const int32_t button = ButtonIndex(wParam);
  const int64_t pointer = static_cast<int64_t>(wParam & 0xFFFF);
  const int32_t slot = data->FindTouchPoint(pointer, true);
  // Counted before a lift clears its slot: with two fingers down, the lift of one is still not a
  // single touch.
  const bool singleTouch = data->CountTouchPoints() < 2;
  NInputEvent event;
  event.x = point.x, event.y = point.y;
  event.modifiers = system.GetModifierKeys();
  // Slot 0 gives 1, which tells a touch from a mouse press, whose value is 0.
  event.value = slot + 1;
  if (message == WM_POINTERDOWN && singleTouch) system.SetCursorPos(&control, {point.x, point.y});
  // Made after the SetCursorPos above, which would otherwise be refused too; it ends at whichever
  // return is taken.
  const CursorMovesRefused refused(system);
  // Read before a lift clears the entry. A move goes to the control that took the press, even once
  // the finger has left it.
  NWindowControl* target = data->TouchTargets[slot];
  switch (message) {
  case WM_POINTERDOWN:
    return TouchDown(*data, control, slot, button, event, singleTouch);
  case WM_POINTERUPDATE:
    if (!target) return 0;
    event.type = NInputEvent::kMove;
    return Deliver("Touch move", target, event, singleTouch);
  default:
    // Freed even without a target, or the lifted finger would still count as down in the
    // single-touch and double-tap tests.
    data->TouchPointers[slot] = -1;
    if (!target) return 0;
    data->TouchTargets[slot] = nullptr;
    event.type = data->TwoFingerMode ? NInputEvent::kRightUp : NInputEvent::kLeftUp + button;
    return Deliver("Touch up", target, event, singleTouch);
  }
}
