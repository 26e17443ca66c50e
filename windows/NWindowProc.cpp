/*
 * Answers the messages of native windows for the control whose pointer lies in the window's user
 * data. NWindowProc takes the GUI lock, finds the control and calls HandleMessage, which passes
 * mouse, key and touch input to the handlers of NWindowInput and does sizing, focus, painting and
 * drops with the helpers here. Painting takes the paint lock inside the GUI lock, so code that
 * needs both must keep that order. An exception that gets out of a handler ends as result 0.
 */
#include "windows/NWindowProc.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "core/threads/NEntryGuard.h"
#include "graphics/bitmap/NDeviceContext.h"
#include "platform/os/NMillisecondClock.h"
#include "plugin/children/NMessageLoopCounterGuard.h"
#include "text/files/NFile.h"
#include "windows/NWin32WindowData.h"
#include "windows/NWin32WindowSystem.h"
#include "windows/NWindowControl.h"
#include "windows/NWindowInput.h"
#include "windows/NWindows.h"

namespace {

// A focus loss this soon after a modal loop started is the loop's own
// activation, for windows that ask to ignore it.
constexpr uint32_t kEarlyFocusLoss = 100;

NWindowControl* ControlOf(HWND window) {
  return reinterpret_cast<NWindowControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void MoveToWorkArea(NWin32WindowSystem& system, HWND window, NWindowControl& control) {
  NRect area;
  if (control.GetWindowControl())
    system.GetWorkArea(area, &control);
  else
    system.GetWorkAreaAt(area, nullptr);
  // Showing the window normally ends the maximized state before the move. The size messages these
  // calls cause reach the control through the restored case of HandleSize.
  ShowWindow(window, SW_SHOWNORMAL);
  // NRect includes its right and bottom edges: Left 0 and Right 1919 make a width of 1920.
  MoveWindow(window, area.Left, area.Top, area.Right - area.Left + 1, area.Bottom - area.Top + 1,
             1);
}

LRESULT HandleSize(NWin32WindowSystem& system, HWND window, WPARAM wParam, LPARAM lParam,
                   NWindowControl& control) {
  // A minimized window takes neither branch, so the control is told no new size.
  if (wParam == SIZE_RESTORED)
    control.OnNativeResize(LowWord(lParam) & 0xFFFF, HighWord(lParam) & 0xFFFF);
  else if (wParam == SIZE_MAXIMIZED)
    MoveToWorkArea(system, window, control);
  system.UpdateWindowScale(&control);
  return DefWindowProcW(window, WM_SIZE, wParam, lParam);
}

void HandleFocusLoss(NWin32WindowSystem& system, WPARAM wParam, NWindowControl& control) {
  NWindowControl* other = nullptr;
  if (NWindows* owner = system.GetOwner()) {
    // The window gaining the focus may belong to another program and hold anything in its user
    // data, so the pointer counts only once the owner knows it as a top-level window.
    NWindowControl* gaining = ControlOf(reinterpret_cast<HWND>(wParam));
    if (gaining && owner->IsTopLevelWindow(gaining)) other = gaining;
  }
  // A negative difference is raised to 0 and counts as early; cast directly, -5 would become
  // 4294967291 and miss the limit. A loss after 99 ms is dropped, one after 100 ms is routed.
  if (control.InModalLoop && control.IgnoreEarlyFocusLoss &&
      static_cast<uint32_t>(
          std::max(ElapsedMilliseconds(GetMillisecondTime(), system.GetModalLoopStart()), 0)) <
          kEarlyFocusLoss)
    return;
  NInputEvent event;
  event.source = &control;
  event.type = NInputEvent::kFocus;
  event.other = other;
  control.RouteEvent(event);
}

void HandleFocusGain(NWindowControl& control) {
  // The window comes to the front even while a modal window blocks it; only the focus event is
  // held back.
  control.BringToFront();
  if (!control.CanReceiveInput()) return;
  NInputEvent event;
  event.source = &control;
  event.type = NInputEvent::kFocus;
  event.focus = 1;
  control.RouteEvent(event);
}

// Keeps the dragged rectangle within the control's sizes; a direction the
// control cannot size in stays at its minimal extent.
void LimitSizing(const NWindowControl& control, RECT& rect) {
  const auto limit = [](int32_t extent, bool sizable, int32_t minimal, int32_t maximal) {
    // Sizes are stored as extent minus one: minimal 199 and maximal 799 allow 200 to 800, so 900
    // becomes 800 and 150 becomes 200. The default maximum, INT32_MAX - 1, leaves room for the
    // added one. The outer max lets the minimal size win over a smaller maximal one.
    const int32_t lower = minimal + 1, upper = sizable ? maximal + 1 : lower;
    return std::max(std::min(extent, upper), lower);
  };
  rect.right = rect.left + limit(rect.right - rect.left, control.HorizontallySizable,
                                 control.MinimalSize.Width, control.MaximalSize.Width);
  rect.bottom = rect.top + limit(rect.bottom - rect.top, control.VerticallySizable,
                                 control.MinimalSize.Height, control.MaximalSize.Height);
}

// An absolute path with its backslashes kept: on this platform a backslash
// is part of a file name.
NString AbsoluteDroppedPath(const std::u16string& dropped) {
  std::u16string path = dropped;
  if (path.empty() || path[0] != u'/') {
    const NString folder = NFile::GetAbsolutePath(NString());
    std::u16string prefix;
    for (int32_t i = 0; i < folder.Length(); ++i)
      prefix.push_back(folder.UnitAt(i));
    if (prefix.empty() || prefix.back() != u'/') prefix.push_back(u'/');
    path = prefix + path;
  }
  // Each pair found loses one backslash and the search goes on one unit later: two become one,
  // four become two.
  for (size_t at = path.find(u"\\\\"); at != std::u16string::npos; at = path.find(u"\\\\", at + 1))
    path.erase(at, 1);
  return NString::FromWide(path.c_str());
}

LRESULT HandleDrop(HWND window, WPARAM wParam, LPARAM lParam, NWindowControl& control) {
  HDROP drop = reinterpret_cast<HDROP>(wParam);
  std::vector<NString> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // Sized by the name's own length: a fixed buffer would cut long paths.
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::u16string name(length, u'\0');
    // The buffer size counts the terminating null, hence the plus one. A name that cannot be read
    // ends the loop, and the paths before it are still delivered.
    if (length == 0 || DragQueryFileW(drop, i, name.data(), length + 1) != length) break;
    paths.push_back(AbsoluteDroppedPath(name));
  }
  DragFinish(drop);
  if (control.DropFiles(paths)) return 0;
  return DefWindowProcW(window, WM_DROPFILES, wParam, lParam);
}

// Copies the painted rectangle of the back buffer to the window.
void Present(NWin32WindowData& data, HDC paintDC, const RECT& area) {
  NDeviceContext window;
  window.Borrow(paintDC);
  NDeviceContext memory;
  memory.CreateCompatible(window);
  NGdiObject& bitmap = *data.BackBuffer.SystemBitmap;
  // Taken out again below before the memory context ends, since GDI lets a bitmap sit in only one
  // context at a time and the back buffer keeps it.
  memory.Select(bitmap);
  data.BlitDC = memory.Handle();
  window.BitBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, memory,
                area.left, area.top, SRCCOPY);
  data.BlitDC = nullptr;
  memory.Deselect(bitmap);
}

void PaintContent(NWin32WindowData& data, NWindowControl& control, HDC paintDC, RECT area) {
  int32_t width = control.WindowSize.Width, height = control.WindowSize.Height;
  // A collapsed window paints at its collapsed height and the larger of the two widths: 300 and
  // 200 give 300.
  if (control.Collapsed)
    width = std::max(width, control.CollapsedWidth), height = control.CollapsedHeight;
  if (area.right <= area.left && area.bottom <= area.top) {
    if (!NWindows::DocumentationExport) return;
    area = {0, 0, width, height};
  }
  // EndFrame brings the OpenGL frame to the window by itself, so neither the back buffer nor
  // Present is used.
  if (data.HasOpenGLContext()) {
    data.OpenGLDrawer->BeginFrame(width, height, 1.0, 1.0);
    control.PerformPaintDispatch();
    data.OpenGLDrawer->EndFrame();
    return;
  }
  if (width <= 0 || height <= 0) return;
  if (data.BackBuffer.Width != width || data.BackBuffer.Height != height ||
      !data.BackBuffer.SystemBitmap) {
    // The resized buffer cannot be relied on for earlier paints, so the whole window is marked
    // dirty and copied, not just the rectangle Windows asked for.
    data.BackBuffer.SetSizeDirect(width, height);
    control.InvalidateWindow();
    area = {0, 0, width, height};
  }
  control.PerformPaintDispatch();
  Present(data, paintDC, area);
}

void HandlePaint(NWin32WindowSystem& system, HWND window, NWindowControl& control) {
  RECT update = {};
  if (!GetUpdateRect(window, &update, 0)) return;
  NWin32WindowData* data = NWin32WindowData::Of(&control);
  const std::lock_guard<std::mutex> lock(system.PaintLock());
  PAINTSTRUCT paint = {};
  HDC dc = BeginPaint(window, &paint);
  try {
    if (data && dc) PaintContent(*data, control, dc, paint.rcPaint);
  } catch (...) {
    // Each BeginPaint needs its EndPaint, so an exception passes through here before the guard in
    // NWindowProc turns it into 0.
    EndPaint(window, &paint);
    DragAcceptFiles(window, control.AcceptsFiles);
    throw;
  }
  EndPaint(window, &paint);
  // Renewed with each paint, so a change of AcceptsFiles takes hold at the next one.
  DragAcceptFiles(window, control.AcceptsFiles);
}

LRESULT HandleMessage(NWin32WindowSystem& system, HWND window, UINT message, WPARAM wParam,
                      LPARAM lParam, NWindowControl& control) {
  switch (message) {
  case WM_CREATE:
  case WM_SHOWWINDOW:
  case WM_HELP:
    return 0;
  case WM_DESTROY:
  case WM_ERASEBKGND:
  case WM_SETCURSOR:
  case WM_NCHITTEST:
    // For Windows this 1 means that the background is erased already, which avoids flicker, that
    // the cursor is set and must stay, and that the point hit the client area.
    return 1;
  case WM_MOVE:
    control.WindowPosition = {LowWord(lParam), HighWord(lParam)};
    system.UpdateWindowScale(&control);
    return DefWindowProcW(window, message, wParam, lParam);
  case WM_SIZE:
    return HandleSize(system, window, wParam, lParam, control);
  case WM_SETFOCUS:
    HandleFocusGain(control);
    return 0;
  case WM_KILLFOCUS:
    HandleFocusLoss(system, wParam, control);
    return 0;
  case WM_PAINT:
    HandlePaint(system, window, control);
    return 0;
  case WM_CLOSE:
    // In a modal loop the close is only posted, with the control as its parameter, so this handler
    // returns before anything acts on it.
    if (control.InModalLoop)
      PostMessageW(window, WM_USER, 0, reinterpret_cast<LPARAM>(&control));
    else
      control.Cancel();
    return 0;
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN:
  case WM_KEYUP:
  case WM_SYSKEYUP:
  case WM_CHAR:
    return HandleKeyMessage(system, window, message, wParam, lParam, control);
  case WM_TIMER: {
    // The structure must carry its size before the call. A failed query counts as no drag.
    GUITHREADINFO info = {sizeof(GUITHREADINFO), 0, nullptr, nullptr, nullptr, nullptr};
    // No scale changes while the user drags a window's border.
    if (!GetGUIThreadInfo(0, &info) || !info.hwndMoveSize) system.UpdateWindowScale(&control);
    return 0;
  }
  case WM_MOUSEMOVE:
    return WndProcMouse(system, wParam, lParam, control, NInputEvent::kMove, 0, false, false);
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
  case WM_LBUTTONUP:
  case WM_RBUTTONUP:
  case WM_MBUTTONUP: {
    const bool down =
        message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    // The index is added to the left-button type, so NInputEvent must keep each group in the order
    // left, right, middle.
    const int32_t button = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP   ? 0
                           : message == WM_RBUTTONDOWN || message == WM_RBUTTONUP ? 1
                                                                                  : 2;
    return WndProcMouse(system, wParam, lParam, control,
                        (down ? NInputEvent::kLeftDown : NInputEvent::kLeftUp) + button, 0, false,
                        down);
  }
  case WM_LBUTTONDBLCLK:
  case WM_RBUTTONDBLCLK:
  case WM_MBUTTONDBLCLK: {
    const int32_t button = message == WM_LBUTTONDBLCLK ? 0 : message == WM_RBUTTONDBLCLK ? 1 : 2;
    const LRESULT handled = WndProcMouse(system, wParam, lParam, control,
                                         NInputEvent::kLeftDoubleClick + button, 0, false, true);
    if (handled) return handled;
    // A control that takes no double-click still sees the press.
    return WndProcMouse(system, wParam, lParam, control, NInputEvent::kLeftDown + button, 0, true,
                        true);
  }
  case WM_MOUSEWHEEL:
    return WndProcMouse(system, wParam, lParam, control, NInputEvent::kWheel,
                        HighWord(static_cast<LPARAM>(wParam)), true, false);
  case WM_SIZING:
    if (lParam) LimitSizing(control, *reinterpret_cast<RECT*>(lParam));
    return 0;
  case WM_CAPTURECHANGED:
    control.OnCaptureLost();
    return 0;
  case WM_DROPFILES:
    return HandleDrop(window, wParam, lParam, control);
  case WM_POINTERUPDATE:
  case WM_POINTERDOWN:
  case WM_POINTERUP:
    HandleTouchMessage(system, window, message, wParam, lParam, control);
    return 0;
  case WM_MOUSELEAVE:
    if (system.IsMouseInputEnabled()) control.OnMouseLeave();
    return 0;
  case WM_DPICHANGED:
    system.UpdateWindowScale(&control);
    return 0;
  // As messages, showing and hiding run on the thread that owns the window, whichever thread asked
  // for them.
  case kShowWindowMessage:
    ShowNativeWindow(window, control);
    return 0;
  case kHideWindowMessage:
    ShowWindow(window, SW_HIDE);
    return 0;
  default:
    return DefWindowProcW(window, message, wParam, lParam);
  }
}

} // namespace

LRESULT NWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return NGuardedCall(
      "NWindowProc (messages)",
      [&]() -> LRESULT {
        // The control is looked up under the GUI lock: another thread ending
        // an instance destroys its windows under it, so the control found is
        // whole.
        std::unique_lock<NGuiMutex> lock(NWindows::GuiLock());
        NWindowControl* control = ControlOf(window);
        NWin32WindowSystem* system = NWin32WindowSystem::Current();
        // A window with no control stored gets default handling, and so does every window but the
        // exclusive one while one is set.
        if (!control || !system ||
            (NWindows::ExclusiveWindow && NWindows::ExclusiveWindow != control)) {
          // Given up first, so that default handling, which may send further messages, runs
          // without this hold on the lock.
          lock.unlock();
          return DefWindowProcW(window, message, wParam, lParam);
        }
        // The message counts as a loop of this thread's while it runs.
        const NMessageLoopCounterGuard loop;
        return HandleMessage(*system, window, message, wParam, lParam, *control);
      },
      [](NException&) { return LRESULT{0}; }, 0);
}
