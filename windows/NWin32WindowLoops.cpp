// The message loops, cursors, capture and pointer services of
// NWin32WindowSystem.

#include <algorithm>

#include "core/containers/NException.h"
#include "graphics/bitmap/NDeviceContext.h"
#include "platform/os/NMillisecondClock.h"
#include "plugin/children/NMessageLoopCounterGuard.h"
#include "windows/NCursor.h"
#include "windows/NWin32WindowData.h"
#include "windows/NWin32WindowSystem.h"
#include "windows/NWindowControl.h"
#include "windows/NWindows.h"

namespace {

// A run of this many paints or timers ends a pump: windows that keep asking
// for paints must not hold the caller.
constexpr int32_t kPaintOrTimerRun = 11;
// The most messages one pump dispatches, so a queue that refills as fast as it empties still lets
// the caller go on.
constexpr int32_t kPumpLimit = 1024;

// The native cursor kept in a cursor's "W3CD" slot.
class NWin32Cursor : public NSlotData {
public:
  static constexpr uint32_t kTag = MakeSlotTag("W3CD");
  explicit NWin32Cursor(HCURSOR cursor) : Cursor(cursor) {}
  // The slot owns this object, so emptying the cursor's slots also destroys the native cursor.
  ~NWin32Cursor() override { DestroyCursor(Cursor); }
  HCURSOR Cursor;
};

HWND WindowOf(const NWindowControl* control) {
  const NWin32WindowData* data = NWin32WindowData::Of(control);
  return data ? data->Window : nullptr;
}

// The system cursor of a standard kind; 0 hides the cursor.
uintptr_t StandardCursorId(int32_t kind) {
  // Indexed by kind without a check: the caller must hold kind to 0..15. Entry 13 is the 0 that
  // hides the cursor.
  static const uintptr_t kIds[16] = {
      IDC_ARROW, IDC_WAIT,    IDC_CROSS,    IDC_IBEAM,  IDC_HAND,   IDC_NO, IDC_ARROW, IDC_ARROW,
      IDC_ARROW, IDC_SIZEALL, IDC_SIZENWSE, IDC_SIZENS, IDC_SIZEWE, 0,      IDC_PIN,   IDC_HAND};
  return kIds[kind];
}

// A 32-bit DIB section of the size, zeroed; null when none can be made.
HBITMAP MakePlane(int32_t width, int32_t height, uint32_t*& pixels) {
  BITMAPINFO info = {};
  // The negative height makes the rows run from the top, so index i means the same pixel in both
  // planes.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  pixels = static_cast<uint32_t*>(bits);
  return bitmap;
}

// Starting at -1 lets even a window of height 0 win over no window.
struct TallestWindow {
  HWND window = nullptr;
  int32_t height = -1;
};

// Returning 1 continues the enumeration, for skipped windows too. Of several equally tall windows
// the first one enumerated stays, as only a greater height replaces it.
BOOL FindTallest(HWND window, LPARAM parameter) {
  auto& tallest = *reinterpret_cast<TallestWindow*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  RECT rect = {};
  if (process != GetCurrentProcessId() || !IsWindowVisible(window) || !GetWindowRect(window, &rect))
    return 1;
  if (rect.bottom - rect.top > tallest.height) tallest = {window, rect.bottom - rect.top};
  return 1;
}

} // namespace

// Dispatches what is already queued without waiting and returns the number of messages dispatched,
// 0 when pumping is not allowed. It ends on an empty queue, a quit, the message limit or a run of
// paints and timers.
int32_t NWin32WindowSystem::ProcessPendingMessages() {
  if (!NWindows::IsPumpAllowed()) return 0;
  const NMessageLoopCounterGuard guard;
  int32_t dispatched = 0, run = 0;
  MSG message = {};
  while (dispatched < kPumpLimit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The loop that waits for it must still see it.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    ++dispatched;
    // Counts paints and timers in a row: ten paints and then a key message start again from 0,
    // while the eleventh in a row ends the pump.
    run = message.message == WM_PAINT || message.message == WM_TIMER ? run + 1 : 0;
    if (run >= kPaintOrTimerRun) break;
  }
  return dispatched;
}

// Blocks until the control has a result code, its wake-up message from PostRequest arrives, the
// thread is told to quit or GetMessageW fails. The caller reads the outcome from ResultCode, which
// is still 0 after a quit that came first.
void NWin32WindowSystem::RunMessageLoop(NWindowControl* control) {
  mModalLoopStart = GetMillisecondTime();
  MSG message = {};
  // The result code is read before a message is taken, so a code set outside
  // a dispatch loses no message.
  while (control->ResultCode == 0) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == -1) return;
    if (got == 0) {
      // The quit belongs to the main loop too: it must end after this one.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    // Only this control's wake-up is taken here. One meant for an outer loop's control is
    // dispatched like any other message, and that loop still ends, as it tests its own control's
    // ResultCode when control returns to it.
    if (message.message == WM_USER && message.lParam == reinterpret_cast<LPARAM>(control)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The first nonzero code wins; later requests are ignored until ResultCode is 0 again. The posted
// message wakes a loop that is blocked in GetMessageW and would not notice the new code by itself.
void NWin32WindowSystem::PostRequest(NWindowControl* control, int32_t code) {
  HWND window = WindowOf(control);
  if (!window || control->ResultCode != 0) return;
  control->ResultCode = code;
  PostMessageW(window, WM_USER, 0, reinterpret_cast<LPARAM>(control));
}

void NWin32WindowSystem::RunMainLoop() {
  const NMessageLoopCounterGuard guard;
  MSG message = {};
  // -1 is a failure, not a message: it ends the loop as WM_QUIT does.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void NWin32WindowSystem::PostQuit() {
  PostQuitMessage(0);
}

void NWin32WindowSystem::DrawFocusFrame(NWindowControl*, int32_t x, int32_t y, int32_t width,
                                        int32_t height) {
  NDeviceContext screen(nullptr);
  // Four nested one-pixel steps: x 10 and width 100 give frames from 10 to 110, 11 to 109, 12 to
  // 108 and 13 to 107.
  for (int32_t i = 0; i < 4; ++i)
    screen.DrawFocusRect(x + i, y + i, x + width - i, y + height - i);
}

bool NWin32WindowSystem::GetScreenShot(NWindowControl* control, NBitmap& bitmap) {
  NWin32WindowData* data = NWin32WindowData::Of(control);
  // Without a native window the bitmap is left untouched, and the result is still true.
  if (!data) return true;
  control->RepaintNow();
  control->RepaintNow();
  if (data->HasOpenGLContext()) {
    data->OpenGLDrawer->GetScreenShot(bitmap);
    return true;
  }
  bitmap.CopyFrom(data->BackBuffer);
  bitmap.SetAlpha(255);
  return true;
}

void NWin32WindowSystem::SetCapture(NWindowControl* control, bool on) {
  HWND window = WindowOf(control);
  if (!window) return;
  const NMessageLoopCounterGuard guard;
  if (on)
    ::SetCapture(window);
  else
    ReleaseCapture();
}

// Uses the system cursor of the kind when standard cursors are on and the kind is in 0..15,
// otherwise the cursor's own picture. With neither, the pointer keeps its present shape.
void NWin32WindowSystem::SetCursor(NWindowControl*, NCursor* cursor, int32_t kind) {
  const NMessageLoopCounterGuard guard;
  if (mStandardCursors && kind >= 0 && kind <= 15) {
    const uintptr_t id = StandardCursorId(kind);
    ::SetCursor(id ? LoadCursorW(nullptr, id) : nullptr);
    return;
  }
  if (!cursor) return;
  // The native cursor is made on first use and then kept, so a later change of image, hot spot or
  // threshold shows only after the cursor's slots are emptied.
  auto* native = static_cast<NWin32Cursor*>(FindSlotData(cursor->Slots, NWin32Cursor::kTag));
  if (!native) {
    native = new NWin32Cursor(CreateCustomCursor(*cursor));
    if (StoreSlot(cursor->Slots, NWin32Cursor::kTag, NDataSlot::kOwned, native) < 0) return;
  }
  ::SetCursor(native->Cursor);
}

NPoint NWin32WindowSystem::GetCursorPos() {
  POINT point = {0, 0};
  const NMessageLoopCounterGuard guard;
  ::GetCursorPos(&point);
  return {point.x, point.y};
}

NPoint NWin32WindowSystem::GetCursorPosInWindow(NWindowControl* control) {
  HWND window = WindowOf(control);
  if (!window) return {};
  POINT point = {0, 0};
  const NMessageLoopCounterGuard guard;
  ::GetCursorPos(&point);
  // The result is negative for a pointer to the left of or above the client area.
  ScreenToClient(window, &point);
  return {point.x, point.y};
}

// False means only that cursor moves are not allowed; a control without a window gives true though
// nothing moves. The point is in the window's client coordinates.
bool NWin32WindowSystem::SetCursorPos(NWindowControl* control, NPoint point) {
  if (!mCursorMovesAllowed) return false;
  HWND window = WindowOf(control);
  if (!window) return true;
  const NMessageLoopCounterGuard guard;
  POINT target = {point.X, point.Y}, current = {0, 0};
  ClientToScreen(window, &target);
  ::GetCursorPos(&current);
  if (current.x == target.x && current.y == target.y) return true;
  ::SetCursorPos(target.x, target.y);
  // Moves queued before the jump would drag the pointer back.
  MSG message = {};
  // The null window takes queued moves for any of this thread's windows, not just this control's.
  while (PeekMessageW(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
  }
  return true;
}

bool NWin32WindowSystem::BeginNativeMove(NWindowControl* control) {
  NBackendWindow* native = GetBackendWindow(WindowOf(control));
  if (!native) return false;
  const NMessageLoopCounterGuard guard;
  POINT point = {0, 0};
  ::GetCursorPos(&point);
  return native->BeginMove(point.x, point.y);
}

void NWin32WindowSystem::TrackMouseLeave(NWindowControl* control, bool on) {
  HWND window = WindowOf(control);
  // Turning it off does nothing. The system ends tracking by itself once it has sent the leave
  // message, so it must be asked for again after each leave.
  if (!on || !window) return;
  TRACKMOUSEEVENT track = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
  TrackMouseEvent(&track);
}

uint8_t NWin32WindowSystem::GetModifierKeys() {
  // The sign bit says the key is down now, whatever message is being handled; the low bit is
  // ignored.
  const auto down = [](int key) { return GetAsyncKeyState(key) < 0; };
  uint8_t keys = 0;
  // The bits are those of NModifierKey and must stay in step with it: Ctrl with the left button
  // gives 0x11.
  if (down(VK_LBUTTON)) keys |= 0x01;
  if (down(VK_MBUTTON)) keys |= 0x02;
  if (down(VK_RBUTTON)) keys |= 0x04;
  if (down(VK_CONTROL)) keys |= 0x10;
  if (down(VK_SHIFT)) keys |= 0x40;
  if (down(VK_MENU)) keys |= 0x20;
  return keys;
}

HWND NWin32WindowSystem::FindHostMainWindow() {
  // The window found is kept while it exists. A search that found none leaves null, so the next
  // call searches again.
  if (mHostMainWindow && IsWindow(mHostMainWindow)) return mHostMainWindow;
  TallestWindow tallest;
  EnumWindows(&FindTallest, reinterpret_cast<LPARAM>(&tallest));
  mHostMainWindow = tallest.window;
  return mHostMainWindow;
}

HCURSOR CreateCustomCursor(const NCursor& cursor) {
  const NBitmap& image = cursor.Image;
  uint32_t *mask = nullptr, *colour = nullptr;
  // Each step needs the one before: no pixels or a failed plane leaves the later handles null, and
  // all these cases end in the one exception below.
  HBITMAP maskPlane = image.HasPixels() ? MakePlane(image.Width, image.Height, mask) : nullptr;
  HBITMAP colourPlane = maskPlane ? MakePlane(image.Width, image.Height, colour) : nullptr;
  HICON made = nullptr;
  if (colourPlane) {
    for (int64_t i = 0; i < image.Area(); ++i) {
      const uint32_t pixel = image.Pixels.Items()[i];
      const bool shown = (pixel >> 24) >= cursor.AlphaThreshold;
      // A white mask over black colour lets the screen show through, a black mask shows the
      // colour. With threshold 128, pixel 0xC0FF8000 has alpha 192 and gives mask 0 and colour
      // 0xFF8000; alpha 127 would give the screen.
      mask[i] = shown ? 0 : 0xFFFFFF;
      colour[i] = shown ? pixel & 0xFFFFFF : 0;
    }
    // The leading 0 asks for a cursor, not an icon; only then does the hot spot count.
    const ICONINFO info = {0, static_cast<DWORD>(cursor.HotSpotX),
                           static_cast<DWORD>(cursor.HotSpotY), maskPlane, colourPlane};
    made = CreateIconIndirect(&info);
  }
  // CreateIconIndirect copies both bitmaps, so they are deleted on success too, and before the
  // raise, which would otherwise leak them.
  if (maskPlane) DeleteObject(maskPlane);
  if (colourPlane) DeleteObject(colourPlane);
  if (!made) NException::Raise(NString("Could not create system cursor."));
  return made;
}

// Makes a 1 x 1 window that is not shown, as it lacks the visible style. The caller owns it and
// can end it with DestroyNativeWindow.
HWND CreateTemporaryBackgroundWindow() {
  HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, u"STATIC", u"", 0, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (!window) NException::Raise(NString("Could not create temporary background window."));
  return window;
}

void DestroyNativeWindow(HWND window) {
  if (window) DestroyWindow(window);
}

void ShowNativeWindow(HWND window, const NWindowControl& control) {
  // The kind is set before the window is shown, so it already holds when the window appears. A
  // window without a backend record is just shown.
  if (NBackendWindow* native = GetBackendWindow(window)) native->SetKind(control.GetWindowKind());
  ShowWindow(window, SW_SHOWNORMAL);
}
