// The window class, window records, geometry, display scale and window
// services of NWin32WindowSystem.

#include "windows/NWin32WindowSystem.h"

#include <cmath>
#include <string>

#include "core/containers/NException.h"
#include "core/module/NSystemMessageBox.h"
#include "platform/os/NMillisecondClock.h"
#include "platform/ui/NWindowBackend.h"
#include "plugin/children/NMessageLoopCounterGuard.h"
#include "windows/NGpuSettings.h"
#include "windows/NWin32WindowData.h"
#include "windows/NWindowControl.h"
#include "windows/NWindowProc.h"
#include "windows/NWindows.h"

namespace {

// Registers one window class and drives the native windows made from it: their creation,
// placement, display scale, visibility and activation. A window's native state lives in an
// NWin32WindowData record kept in a data slot of its control, and most services look that record
// up first and do nothing when it or its window is missing. Initialize must run before a window is
// created, since it registers the class and finds the DPI functions. The control's pointer in the
// window's user data leads back from native window to control. Calls that move or reparent a
// window end in UpdateWindowScale, which tells the control when its scale has changed.
constexpr DWORD kPopupStyle =
    WS_POPUP | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD kChildStyle =
    WS_CHILD | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// A DPI of 96 is scale 1: 144 gives 1.5 and 192 gives 2.
constexpr double kDpiToScale = 0.010416666666666666; // 1 / 96

// Not an owner: Initialize sets it and the destructor clears it.
NWin32WindowSystem* gCurrent = nullptr;

// Copies the text unit by unit. Callers keep the result in a local variable so that the pointer
// from c_str() stays valid through the native call.
std::u16string Wide(const NString& text) {
  std::u16string units;
  for (int32_t i = 0; i < text.Length(); ++i)
    units.push_back(text.UnitAt(i));
  return units;
}

// "NWindow" and the object's address in 16 upper-case hexadecimal digits.
NString ClassNameFor(const void* object) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::u16string name = u"NWindow";
  const uint64_t address = reinterpret_cast<uintptr_t>(object);
  // Takes four bits at a time from the top, so leading zeros are kept: address 0x1A ends in
  // 000000000000001A.
  for (int32_t shift = 60; shift >= 0; shift -= 4)
    name.push_back(static_cast<char16_t>(kDigits[(address >> shift) & 0xF]));
  return NString::FromWide(name.c_str());
}

// Null both for a control without a record and for a record whose window could not be created, so
// callers need only one test.
HWND WindowOf(const NWindowControl* control) {
  const NWin32WindowData* data = NWin32WindowData::Of(control);
  return data ? data->Window : nullptr;
}

// RECT excludes its right and bottom edges while NRect includes them. A RECT of 0, 0, 1920, 1080
// becomes 0, 0, 1919, 1079, and a width is Right - Left + 1 again.
NRect Inclusive(const RECT& rect) {
  return {rect.left, rect.top, rect.right - 1, rect.bottom - 1};
}

// Finds a function only in a library the process has already loaded; it loads none itself. Null
// means that the library or the function is absent, so a pointer obtained this way needs a test
// before its call.
FARPROC Lookup(const char* library, const char* name) {
  HMODULE module = GetModuleHandleA(library);
  return module ? GetProcAddress(module, name) : nullptr;
}

template <class Function>
Function As(FARPROC function) {
  return reinterpret_cast<Function>(function);
}

} // namespace

NWin32WindowSystem::NWin32WindowSystem()
    : mMultiTouch((GetSystemMetrics(SM_DIGITIZER) & NID_MULTI_INPUT) != 0) {
  // The same handle serves to register the class, create windows and unregister the class; the
  // three must agree for the class to be found.
  mModuleInstance = GetModuleHandleW(nullptr);
}

NWin32WindowSystem::~NWin32WindowSystem() {
  // The flag decides, not the name, because Initialize fills in the name before it tries to
  // register.
  if (mClassRegistered) {
    const std::u16string name = Wide(mClassName);
    UnregisterClassW(name.c_str(), mModuleInstance);
  }
  // Another object may have become current since; its entry is left alone.
  if (gCurrent == this) gCurrent = nullptr;
}

NWin32WindowSystem* NWin32WindowSystem::Current() {
  return gCurrent;
}

void NWin32WindowSystem::GetKind(int32_t& kind) const {
  kind = 3;
}

void NWin32WindowSystem::GetDescription(NWindowSystemDescription& description) const {
  description.number = 0;
  description.name = NString("Win32 native window-system");
  description.text = NString("Borderless windows painted by the framework");
}

// Registers the class first and looks up DPI support afterwards. The object becomes current only
// once the class exists.
void NWin32WindowSystem::Initialize(NWindows* owner) {
  mOwner = owner;
  mClassName = ClassNameFor(this);
  const std::u16string name = Wide(mClassName);
  const WNDCLASSEXW windowClass = {sizeof(WNDCLASSEXW),
                                   CS_DBLCLKS | CS_PARENTDC,
                                   &NWindowProc,
                                   0,
                                   0,
                                   mModuleInstance,
                                   LoadIconW(mModuleInstance, 1),
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   name.c_str(),
                                   nullptr};
  mStandardCursors = true;
  if (!RegisterClassExW(&windowClass))
    NException::Raise(NString("Could not register the window class."));
  mClassRegistered = true;
  gCurrent = this;
  // With HDPI off the function pointers stay null, the awareness stays 0 and the default scale
  // stays 1.0, which switches scale tracking off throughout.
  if (!GpuSettings().HDPI.load(std::memory_order_relaxed)) return;
  // The process keeps the DPI awareness it was started with: the setters are
  // looked up but never called.
  mSetThreadDpiAwarenessContext = As<SetThreadDpiAwarenessContextFunction>(
      Lookup("user32.dll", "SetThreadDpiAwarenessContext"));
  mGetDpiForWindow = As<GetDpiForWindowFunction>(Lookup("user32.dll", "GetDpiForWindow"));
  mGetDpiForMonitor = As<GetDpiForMonitorFunction>(Lookup("SHCore.dll", "GetDpiForMonitor"));
  mGetProcessDpiAwareness =
      As<GetProcessDpiAwarenessFunction>(Lookup("SHCore.dll", "GetProcessDpiAwareness"));
  mSetProcessDpiAwareness =
      As<SetProcessDpiAwarenessFunction>(Lookup("SHCore.dll", "SetProcessDpiAwareness"));
  if (mGetProcessDpiAwareness) {
    int32_t awareness = 0;
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, 0, GetCurrentProcessId());
    // A failed query leaves 0, which the rest of the class treats as not DPI aware.
    if (mGetProcessDpiAwareness(process, &awareness) == S_OK) mProcessDpiAwareness = awareness;
  }
  if (mProcessDpiAwareness != 0 && mGetDpiForMonitor) {
    // The point 0, 0 is the primary monitor's origin. Its scale becomes the starting scale of new
    // window records; a result of 0 means unknown and keeps 1.0.
    const double scale = MonitorScaleAt({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (scale > 0) mDefaultScale = scale;
  }
}

// Calls mGetDpiForMonitor without a test, so a caller must first check that the pointer is set.
double NWin32WindowSystem::MonitorScaleAt(POINT point, DWORD flags) const {
  UINT dpiX = 0, dpiY = 0;
  HMONITOR monitor = MonitorFromPoint(point, flags);
  if (!monitor || mGetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK) return 0;
  // Never reports less than 1: 120 DPI gives 1.25, but 72 DPI gives 1.0 and not 0.75.
  return std::max(dpiX * kDpiToScale, 1.0);
}

// Uses the monitor nearest to the window, so a window outside the screens still gets an area.
// Without a window it falls back to the primary monitor. If the query fails, the area keeps the
// caller's values.
void NWin32WindowSystem::GetWorkArea(NRect& area, NWindowControl* control) {
  HWND window = WindowOf(control);
  if (!window) return GetWorkAreaAt(area, nullptr);
  MONITORINFO info = {sizeof(MONITORINFO), {}, {}, 0};
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
    area = Inclusive(info.rcWork);
}

void NWin32WindowSystem::GetWorkAreaAt(NRect& area, const NPoint* point) {
  // No point means the primary monitor's work area, the screen without the taskbar.
  if (!point) {
    RECT work = {};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) area = Inclusive(work);
    return;
  }
  MONITORINFO info = {sizeof(MONITORINFO), {}, {}, 0};
  if (GetMonitorInfoW(MonitorFromPoint({point->X, point->Y}, MONITOR_DEFAULTTONEAREST), &info))
    area = Inclusive(info.rcWork);
}

void NWin32WindowSystem::SetInputEnabled(bool mouse, bool keyboard) {
  mMouseInput = mouse;
  mKeyboardInput = keyboard;
}

// Stores the record, creates the window, links the two, reports the client size and then tries
// OpenGL. The window starts as a popup even when embedded; AttachToHostWindow makes it a child
// later.
void NWin32WindowSystem::CreateNativeWindow(NWindowControl* control, const NString& title,
                                            bool taskbar, NPoint position, NSize size,
                                            bool embedded) {
  auto* data = new NWin32WindowData(mDefaultScale, embedded);
  // A negative result means that no slot could take the record. It is stored before the window
  // exists, so lookups through the control work from the first step.
  if (StoreSlot(control->Slots, NWin32WindowData::kTag, NDataSlot::kOwned, data) < 0)
    NException::Raise(NString("No free data slot for the native window."));
  if (embedded) position = {0, 0};
  const std::u16string className = Wide(mClassName), text = Wide(title);
  const DWORD exStyle = WS_EX_TOPMOST | WS_EX_ACCEPTFILES | (taskbar ? 0 : WS_EX_TOOLWINDOW);
  data->Window =
      CreateWindowExW(exStyle, className.c_str(), text.c_str(), kPopupStyle, position.X, position.Y,
                      size.Width, size.Height, nullptr, nullptr, mModuleInstance, nullptr);
  // The record stays in its slot with a null window, and services that test the window then do
  // nothing.
  if (!data->Window) {
    ShowMessageBox(NString(
        "Sorry, your system is out of resources.\n\nInformation: Could not create a window."));
    return;
  }
  // GetForegroundControl reads this pointer back, so it must be cleared before the control goes
  // away, as DestroyNativeWindow does.
  SetWindowLongPtrW(data->Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
  const NString product = control->GetProductName();
  NBackendWindow* native = GetBackendWindow(data->Window);
  if (native && !product.IsEmpty()) native->SetProductName(BackendText(Wide(product).c_str()));
  // The size message of the creation came before the window knew its
  // control: the control learns its client size here.
  RECT client = {};
  if (GetClientRect(data->Window, &client))
    control->OnNativeResize(client.right - client.left, client.bottom - client.top);
  if (embedded && mProcessDpiAwareness != 0) ::SetTimer(data->Window, 0, 200, nullptr);
  // Setting 0 chooses software painting, so no OpenGL setup is tried. The fallback below stores
  // the same 0, which makes later windows leave here without a second message.
  if (GpuSettings().Enable.load(std::memory_order_relaxed) == 0) return;
  const NString error = data->OpenGLDrawer ? NString() : NString("No OpenGL drawer installed.");
  if (data->OpenGLDrawer && data->OpenGLDrawer->SetupWindow(data->Window)) {
    control->BeginOpenGL(*data->OpenGLDrawer);
    return;
  }
  // From now on every window paints through the software drawer; the
  // settings file keeps its value.
  GpuSettings().Enable.store(0, std::memory_order_relaxed);
  ShowMessageBox(NString("Sorry, your system is out of GPU resources. The software will switch to "
                         "CPU emulated mode. Please consider buying a modern graphics card. If "
                         "this occurs commonly, use software settings to disable GPU acceleration "
                         "permanently.\n\nInformation: ")
                     .Append(data->OpenGLDrawer ? data->OpenGLDrawer->GetErrorText() : error));
}

// The order matters: the OpenGL context is released while its window still exists, and the slot is
// freed last because the record is read until then.
void NWin32WindowSystem::DestroyNativeWindow(NWindowControl* control) {
  NWin32WindowData* data = NWin32WindowData::Of(control);
  if (!data) return;
  if (data->HasOpenGLContext()) data->OpenGLDrawer->ReleaseContext();
  if (data->Window) {
    // Messages sent while the window goes reach no control.
    SetWindowLongPtrW(data->Window, GWLP_USERDATA, 0);
    const NMessageLoopCounterGuard guard;
    DestroyWindow(data->Window);
  }
  FreeSlot(control->Slots, NWin32WindowData::kTag);
}

void NWin32WindowSystem::RefreshWindowScale(NWindowControl* control) {
  UpdateWindowScale(control);
}

bool NWin32WindowSystem::IsScaleTracked() const {
  // The setting is read at each call, so turning HDPI off later stops the tracking at once.
  return GpuSettings().HDPI.load(std::memory_order_relaxed) && mProcessDpiAwareness != 0;
}

double NWin32WindowSystem::GetWindowScale(NWindowControl* control) {
  const NWin32WindowData* data = NWin32WindowData::Of(control);
  // Without tracking, the answer is the default scale, which need not be 1.0: it may have been
  // taken from the primary monitor.
  return IsScaleTracked() && data ? data->Scale : mDefaultScale;
}

double NWin32WindowSystem::GetScreenScale() {
  return 1.0;
}

// Asks for the window's own DPI when that function exists, otherwise for the DPI of the monitor
// under the window's centre. If neither gives an answer, the default scale is used.
void NWin32WindowSystem::UpdateWindowScale(NWindowControl* control) {
  NWin32WindowData* data = NWin32WindowData::Of(control);
  if (!IsScaleTracked() || !data) return;
  double scale = mDefaultScale;
  if (mGetDpiForWindow) {
    scale = mGetDpiForWindow(data->Window) * kDpiToScale;
  } else if (mGetDpiForMonitor) {
    const NRect rect = GetRect(control);
    if (!rect.IsEmpty()) {
      const double monitor = MonitorScaleAt(
          {(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2}, MONITOR_DEFAULTTONEAREST);
      if (monitor > 0) scale = monitor;
    }
  }
  // A DPI of 0 gives scale 0 and is ignored. The small tolerance keeps rounding from counting as a
  // change.
  if (scale <= 0 || std::fabs(scale - data->Scale) < 1e-10) return;
  const double old = data->Scale;
  // Stored before the control is told. If its handler moves or resizes the window, the nested call
  // compares with the new scale and stops unless the scale has changed again.
  data->Scale = scale;
  control->OnScaleChanged(old, scale);
}

void NWin32WindowSystem::SetWindowStyle(HWND window, DWORD style) {
  SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(style));
}

// Without apply, the other window becomes the owner and this one stays top-level. With apply, it
// becomes a real child, takes the child style and may take on another scale.
void NWin32WindowSystem::SetParentWindow(NWindowControl* control, NWindowControl* other,
                                         bool apply) {
  HWND window = WindowOf(control);
  if (!window) return;
  if (!apply) {
    // An owned top-level window, as a dialog is its owner's.
    SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(WindowOf(other)));
    return;
  }
  SetParent(window, WindowOf(other));
  SetWindowStyle(window, kChildStyle);
  UpdateWindowScale(control);
}

// A null host detaches the window again and restores the popup style. The guard's block ends
// before the scale update, which can call into the control.
void NWin32WindowSystem::AttachToHostWindow(NWindowControl* control, HWND host) {
  NWin32WindowData* data = NWin32WindowData::Of(control);
  if (!data || !data->Window) return;
  {
    const NMessageLoopCounterGuard guard;
    SetParent(data->Window, host); // a refusal leaves the window where it was
    SetWindowStyle(data->Window, host ? kChildStyle : kPopupStyle);
  }
  // Activate brings this window to the front in place of the embedded one.
  data->HostParent = host;
  UpdateWindowScale(control);
}

HWND NWin32WindowSystem::GetNativeHandle(NWindowControl* control) {
  return WindowOf(control);
}

bool NWin32WindowSystem::IsVisible(NWindowControl* control) {
  HWND window = WindowOf(control);
  if (!window) return false;
  const NMessageLoopCounterGuard guard;
  return IsWindowVisible(window) != 0;
}

void NWin32WindowSystem::SetTitle(NWindowControl* control) {
  HWND window = WindowOf(control);
  if (!window) return;
  const std::u16string title = Wide(control->GetCaption());
  const NMessageLoopCounterGuard guard;
  SetWindowTextW(window, title.c_str());
}

void NWin32WindowSystem::SetPosition(NWindowControl* control, NPoint position) {
  HWND window = WindowOf(control);
  if (!window) return;
  {
    const NMessageLoopCounterGuard guard;
    // SWP_NOSIZE makes the two zero sizes meaningless, so only the position changes.
    SetWindowPos(window, nullptr, position.X, position.Y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  control->WindowPosition = position;
  UpdateWindowScale(control);
}

void NWin32WindowSystem::SetRect(NWindowControl* control, const NRect& rect) {
  const NWin32WindowData* data = NWin32WindowData::Of(control);
  if (!data || !data->Window) return;
  // Both edges belong to the rectangle: Left 0 and Right 799 make a width of 800.
  const int32_t width = rect.Right - rect.Left + 1, height = rect.Bottom - rect.Top + 1;
  // An embedded window stays at the host's origin.
  const UINT move = data->Embedded ? SWP_NOMOVE : 0;
  {
    const NMessageLoopCounterGuard guard;
    SetWindowPos(data->Window, nullptr, rect.Left, rect.Top, width, height,
                 move | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateWindowScale(control);
}

NRect NWin32WindowSystem::GetRect(NWindowControl* control) {
  HWND window = WindowOf(control);
  RECT rect = {};
  if (!window) return {};
  const NMessageLoopCounterGuard guard;
  return GetWindowRect(window, &rect) ? Inclusive(rect) : NRect{};
}

// Fills the work area by moving the window instead of using the system's maximized state, so the
// system does not know of it and Maximized is the only record.
void NWin32WindowSystem::Maximize(NWindowControl* control) {
  NWin32WindowData* data = NWin32WindowData::Of(control);
  // A second call must stop here, or SavedRect would be overwritten with the maximized rectangle
  // and Restore would have nowhere to return to.
  if (!data || data->Maximized) return;
  data->Maximized = true;
  data->SavedRect = GetRect(control);
  NRect area;
  if (control->GetWindowControl())
    GetWorkArea(area, control);
  else
    GetWorkAreaAt(area, nullptr);
  const NMessageLoopCounterGuard guard;
  MoveWindow(data->Window, area.Left, area.Top, area.Right - area.Left + 1,
             area.Bottom - area.Top + 1, 1);
}

void NWin32WindowSystem::Restore(NWindowControl* control) {
  NWin32WindowData* data = NWin32WindowData::Of(control);
  if (!data) return;
  const NMessageLoopCounterGuard guard;
  // A minimized window is brought back by the system and SavedRect is not used.
  if (IsIconic(data->Window)) {
    ShowWindow(data->Window, SW_RESTORE);
    data->Maximized = false;
    return;
  }
  if (!data->Maximized) return;
  data->Maximized = false;
  const NRect& saved = data->SavedRect;
  // An empty saved rectangle leaves the window where it is, although it no longer counts as
  // maximized.
  if (!saved.IsEmpty())
    MoveWindow(data->Window, saved.Left, saved.Top, saved.Right - saved.Left + 1,
               saved.Bottom - saved.Top + 1, 1);
}

void NWin32WindowSystem::Minimize(NWindowControl* control) {
  HWND window = WindowOf(control);
  if (!window) return;
  const NMessageLoopCounterGuard guard;
  ShowWindow(window, SW_MINIMIZE);
}

bool NWin32WindowSystem::IsMaximized(NWindowControl* control) {
  const NWin32WindowData* data = NWin32WindowData::Of(control);
  // Reads the flag that Maximize and Restore keep, not the system's own state.
  return data && data->Window && data->Maximized;
}

bool NWin32WindowSystem::IsMinimized(NWindowControl* control) {
  HWND window = WindowOf(control);
  return window && IsIconic(window);
}

void NWin32WindowSystem::Show(NWindowControl* control) {
  HWND window = WindowOf(control);
  if (!window) return;
  // Shown by the thread that serves it: another one's call waits there.
  if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) {
    // The call returns at once, so the window may not be visible yet when the caller goes on.
    PostMessageW(window, kShowWindowMessage, 0, 0);
    return;
  }
  const NMessageLoopCounterGuard guard;
  ShowNativeWindow(window, *control);
}

void NWin32WindowSystem::Hide(NWindowControl* control) {
  HWND window = WindowOf(control);
  if (!window) return;
  {
    const NMessageLoopCounterGuard guard;
    ShowWindow(window, SW_HIDE);
  }
  // The click that hid the window must not reach the window below it.
  if (mOwner) {
    // The interval lasts 100 milliseconds: hidden at 5000, it ends at 5100.
    const uint32_t now = GetMillisecondTime();
    mOwner->MouseSwallow.From = now;
    mOwner->MouseSwallow.Until = now + 100;
  }
}

void NWin32WindowSystem::Activate(NWindowControl* control) {
  const NWin32WindowData* data = NWin32WindowData::Of(control);
  if (!data || !data->Window) return;
  const NMessageLoopCounterGuard guard;
  ReleaseCapture();
  // The foreground belongs to a top-level window, so a hosted window passes the request to its
  // host.
  SetForegroundWindow(data->HostParent ? data->HostParent : data->Window);
  // An embedded window takes the keyboard focus only if the setting allows it; otherwise the focus
  // is left as it is.
  if (!data->Embedded || GpuSettings().EnablePluginKeyboardInput.load(std::memory_order_relaxed))
    SetFocus(data->Window);
}

NWindowControl* NWin32WindowSystem::GetForegroundControl() {
  HWND window = GetForegroundWindow();
  // The window procedure is compared before user data is read, because in a foreign window that
  // value could be anything and must not be cast to a control. One of our own windows can still
  // give null while it is being destroyed.
  if (!window ||
      GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&NWindowProc))
    return nullptr;
  return reinterpret_cast<NWindowControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void NWin32WindowSystem::InvalidateRect(NWindowControl* control, const NRect* rect) {
  // The rectangle goes to the native window of the control that GetWindowControl returns, not to
  // one of the passed control's own.
  HWND window = control ? WindowOf(control->GetWindowControl()) : nullptr;
  if (!window) return;
  if (!rect) {
    ::InvalidateRect(window, nullptr, 0);
    return;
  }
  // Adds back the edge that RECT excludes: 0 to 9 becomes 0 to 10. Without it the last column and
  // row would not be repainted.
  const RECT area = {rect->Left, rect->Top, rect->Right + 1, rect->Bottom + 1};
  ::InvalidateRect(window, &area, 0);
}

// Paints pending areas before it returns, where InvalidateRect only marks them for a later paint.
void NWin32WindowSystem::UpdateWindow(NWindowControl* control) {
  HWND window = control ? WindowOf(control->GetWindowControl()) : nullptr;
  if (!window) return;
  const NMessageLoopCounterGuard guard;
  ::UpdateWindow(window);
}

// Prefers the OpenGL drawer and resets the clip to the full surface on each call, so a clip left
// by earlier painting does not carry over. The record keeps ownership of the software drawer, so
// the pointer must not outlive the record. Null means there is nothing to paint with.
NDrawer* NWin32WindowSystem::GetDrawer(NWindowControl* control) {
  NWin32WindowData* data = NWin32WindowData::Of(control);
  if (!data) return nullptr;
  if (data->HasOpenGLContext()) {
    NDrawer& drawer = data->OpenGLDrawer->GetDrawer();
    drawer.SetClipRect(NRect{0, 0, control->WindowSize.Width - 1, control->WindowSize.Height - 1});
    return &drawer;
  }
  if (!data->SoftwareDrawer) return nullptr;
  // The whole back buffer.
  data->SoftwareDrawer->SetClipRect(
      NRect{0, 0, data->BackBuffer.Width - 1, data->BackBuffer.Height - 1});
  return data->SoftwareDrawer.get();
}
