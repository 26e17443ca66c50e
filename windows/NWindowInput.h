#pragma once
// The input handlers of the window procedure (windows/NWindowInput.cpp):
// mouse, keys and touch pointers, each turning one message into input events
// for the window's control. No exception leaves them. GUI thread.

#include "platform/ui/NWin32.h"

class NWin32WindowSystem;
class NWindowControl;

// type is the event type; value the wheel delta. fromCursor takes the
// position and the modifiers from the cursor and the key state.
LRESULT WndProcMouse(NWin32WindowSystem& system, WPARAM wParam, LPARAM lParam,
                     NWindowControl& control, int32_t type, int32_t value, bool fromCursor,
                     bool buttonDown);
// WM_KEYDOWN and WM_SYSKEYDOWN, WM_KEYUP and WM_SYSKEYUP, WM_CHAR.
LRESULT HandleKeyMessage(NWin32WindowSystem& system, HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam, NWindowControl& control);
// WM_POINTERDOWN, WM_POINTERUPDATE, WM_POINTERUP.
LRESULT HandleTouchMessage(NWin32WindowSystem& system, HWND window, UINT message, WPARAM wParam,
                           LPARAM lParam, NWindowControl& control);
