#pragma once
// The window procedure of the framework's window class: turns the system's
// messages into input events and window notifications for the window's
// control (GWLP_USERDATA). Each message holds the GUI lock of NWindows; a
// message arriving on another thread while the GUI thread runs a loop is
// answered 0 unhandled. No exception leaves it. GUI thread.

#include "platform/ui/NWin32.h"

// Messages the window system posts to its own windows.
constexpr UINT kShowWindowMessage = 0x402;
constexpr UINT kHideWindowMessage = 0x403;

LRESULT NWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
