#pragma once
// The window system's user interface, stood in for on a machine without a
// display: windows of registered classes, one message queue, monitors with
// their DPI, the keyboard and mouse state, cursors, capture, focus and
// dropped files, with the names, records and results the window system
// expects of them. Only what the framework's window system calls is here.
//
// The stand-in has no screen: each window's client area is a 32-bit BGRA
// surface that painting writes through its paint device context and that
// tests read back (platform/ui/NHeadlessDisplay.h), and input reaches the
// windows only as the messages tests post. Timers are NTimerService timers
// whose ticks post WM_TIMER. Window handles are never reused, so a call on
// a destroyed window fails instead of reaching another one.
//
// GUI thread, except PostMessageW and PostQuitMessage (any thread); the
// tables are locked, so a stray call from another thread corrupts nothing.

#include <cstdint>

#include "platform/ui/NGdi.h"

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using HRESULT = int32_t;
using ATOM = uint16_t;
using HINSTANCE = void*;
using HMODULE = void*;
using HMONITOR = void*;
using HCURSOR = void*;
using HICON = void*;
using HBRUSH = void*;
using HDROP = void*;
using FARPROC = void (*)();
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);

struct POINT {
  int32_t x;
  int32_t y;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

struct WNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char16_t* lpszMenuName;
  const char16_t* lpszClassName;
  HICON hIconSm;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};

struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};

struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};

struct GUITHREADINFO {
  DWORD cbSize;
  DWORD flags;
  HWND hwndActive;
  HWND hwndFocus;
  HWND hwndCapture;
  HWND hwndMoveSize;
};

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_STYLECHANGING = 0x007C;
constexpr UINT WM_STYLECHANGED = 0x007D;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_POINTERUPDATE = 0x0245;
constexpr UINT WM_POINTERDOWN = 0x0246;
constexpr UINT WM_POINTERUP = 0x0247;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_DPICHANGED = 0x02E0;
constexpr UINT WM_USER = 0x0400;

constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// Mouse-message key state in wParam.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Pointer-message flags, in the high word of wParam.
constexpr WPARAM POINTER_MESSAGE_FLAG_INCONTACT = 0x00040000;
constexpr WPARAM POINTER_MESSAGE_FLAG_FIRSTBUTTON = 0x00100000;
constexpr WPARAM POINTER_MESSAGE_FLAG_SECONDBUTTON = 0x00200000;
constexpr WPARAM POINTER_MESSAGE_FLAG_THIRDBUTTON = 0x00400000;

// Virtual keys.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;

constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_PARENTDC = 0x0080;

constexpr int GWL_STYLE = -16;
constexpr int GWLP_WNDPROC = -4;
// A top-level window's owner, which its native window stays above.
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_USERDATA = -21;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
// GetDpiForMonitor's kind of DPI.
constexpr int MDT_EFFECTIVE_DPI = 0;

constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_DIGITIZER = 94;
constexpr int NID_MULTI_INPUT = 0x40;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD PROCESS_ALL_ACCESS = 0x001FFFFF;

// Standard cursors, as the resource ids LoadCursorW takes.
constexpr uintptr_t IDC_ARROW = 32512;
constexpr uintptr_t IDC_IBEAM = 32513;
constexpr uintptr_t IDC_WAIT = 32514;
constexpr uintptr_t IDC_CROSS = 32515;
constexpr uintptr_t IDC_SIZENWSE = 32642;
constexpr uintptr_t IDC_SIZEWE = 32644;
constexpr uintptr_t IDC_SIZENS = 32645;
constexpr uintptr_t IDC_SIZEALL = 32646;
constexpr uintptr_t IDC_NO = 32648;
constexpr uintptr_t IDC_HAND = 32649;
constexpr uintptr_t IDC_PIN = 32671;

// The DPI functions GetProcAddress finds, by name, in "user32.dll" and
// "SHCore.dll".
using GetDpiForWindowFunction = UINT (*)(HWND window);
using GetDpiForMonitorFunction = HRESULT (*)(HMONITOR monitor, int kind, UINT* dpiX, UINT* dpiY);
using GetProcessDpiAwarenessFunction = HRESULT (*)(HANDLE process, int32_t* awareness);
using SetProcessDpiAwarenessFunction = HRESULT (*)(int32_t awareness);
using SetThreadDpiAwarenessContextFunction = void* (*)(void* context);

constexpr int16_t LowWord(LPARAM value) {
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}
constexpr int16_t HighWord(LPARAM value) {
  return static_cast<int16_t>(static_cast<uint16_t>((value >> 16) & 0xFFFF));
}
constexpr LPARAM MakeLParam(int32_t low, int32_t high) {
  return static_cast<LPARAM>((static_cast<uint32_t>(low) & 0xFFFF) |
                             ((static_cast<uint32_t>(high) & 0xFFFF) << 16));
}

// Classes and windows. The class "STATIC" is always there, its windows
// painting nothing.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
BOOL UnregisterClassW(const char16_t* className, HINSTANCE instance);
// x, y are screen coordinates for a window without a parent. Sends
// WM_CREATE before it returns; null for an unknown class or a dead parent.
HWND CreateWindowExW(DWORD exStyle, const char16_t* className, const char16_t* title, DWORD style,
                     int x, int y, int width, int height, HWND parent, void* menu,
                     HINSTANCE instance, void* parameter);
// Sends WM_DESTROY, destroys the children first, kills the window's timers
// and drops its queued messages.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
// The previous parent; null on failure (and for a window without one).
HWND SetParent(HWND window, HWND parent);
HWND GetParent(HWND window);
BOOL SetWindowTextW(HWND window, const char16_t* text);
// x, y are relative to the parent's client area for a child window. A new
// size sends WM_SIZE and invalidates the window; a new position WM_MOVE.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Screen coordinates, right and bottom exclusive.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);
// The top-level windows, in creation order, until callback returns false.
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM parameter);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM parameter);
// The number of the thread that made the window (0 for a dead one).
DWORD GetWindowThreadProcessId(HWND window, DWORD* process);
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD process);
HMODULE GetModuleHandleW(const char16_t* name);
HMODULE GetModuleHandleA(const char* name);
FARPROC GetProcAddress(HMODULE module, const char* name);
// SM_CXDOUBLECLK x SM_CYDOUBLECLK: the double-click rectangle, in pixels.
int GetSystemMetrics(int index);
BOOL SystemParametersInfoW(UINT action, UINT parameter, void* out, UINT flags);

// Painting. Rectangles are client coordinates, right and bottom exclusive.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the window has an update region.
BOOL UpdateWindow(HWND window);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// The paint device context draws into the window's surface; the update
// region is validated.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Messages. A visible window with an update region gets WM_PAINT from
// PeekMessageW and GetMessageW when no posted message matches; PostQuitMessage
// queues WM_QUIT behind the posted messages.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// 0 for WM_QUIT, -1 on failure, else non-zero. With nothing queued it runs
// the due NTimerService timers and waits for a message.
BOOL GetMessageW(MSG* message, HWND window, UINT first, UINT last);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);
void PostQuitMessage(int exitCode);
uintptr_t SetTimer(HWND window, uintptr_t id, UINT period, void* procedure);
BOOL KillTimer(HWND window, uintptr_t id);
// The millisecond clock of platform/os/NMillisecondClock.h.
DWORD timeGetTime();
BOOL GetGUIThreadInfo(DWORD thread, GUITHREADINFO* info);

// Monitors.
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromWindow(HWND window, DWORD flags);
BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);

// Focus, activation, capture and the keyboard.
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
// Sends WM_KILLFOCUS to the window losing the focus and WM_SETFOCUS to the
// one gaining it; returns the previous focus window.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetCapture(HWND window);
// Sends WM_CAPTURECHANGED to the window that held the capture.
BOOL ReleaseCapture();
HWND GetCapture();
// Bit 15 set while the key is down.
int16_t GetAsyncKeyState(int key);
// The most milliseconds between the presses of a double click.
UINT GetDoubleClickTime();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// The cursor.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
HCURSOR LoadCursorW(HINSTANCE instance, uintptr_t id);
// The cursor shown before; null hides it.
HCURSOR SetCursor(HCURSOR cursor);
// A cursor from a 32-bit mask and a 32-bit colour bitmap of one size.
HICON CreateIconIndirect(const ICONINFO* info);
BOOL DestroyCursor(HCURSOR cursor);
HICON LoadIconW(HINSTANCE instance, uintptr_t id);

// Dropped files. index 0xFFFFFFFF gives the count; else the name's length
// in units, the name copied (terminated, truncated) when buffer is given.
UINT DragQueryFileW(HDROP drop, UINT index, char16_t* buffer, UINT size);
void DragFinish(HDROP drop);
void DragAcceptFiles(HWND window, BOOL accept);
