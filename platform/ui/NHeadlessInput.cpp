// The stand-in's monitors, DPI functions, input state, cursors and dropped
// files, and the test hooks of platform/ui/NHeadlessDisplay.h.

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/os/NMillisecondClock.h"
#include "platform/ui/NHeadlessState.h"

namespace headless {

// Answers the window system's calls about monitors, DPI, keys, focus, capture, cursors and dropped
// files from one shared State, and lets tests set what those calls report. The State's mutex is
// recursive, so a function that holds it may call another that takes it again. Test hooks write
// the State directly, while a backend's native events come in through ForwardBackendMessage, which
// records keys and pointer before it posts, invalidates or resizes. Focus and capture changes are
// stored under the lock and announced after it is released. A backend, once set, replaces the
// monitor list and hears of cursor and pointer changes.
void SetDefaultMonitors(State& state) {
  // The state comes as a parameter because Get() runs this while its own static is still being
  // made; calling Get() here would re-enter that initialisation.
  state.monitors = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96}};
}

} // namespace headless

namespace {

using namespace headless;

// Monitors are handles 1, 2, ... in the order of the list.
HMONITOR MonitorHandle(size_t index) {
  // The added 1 keeps the first monitor's handle from being null, which callers read as no
  // monitor.
  return reinterpret_cast<HMONITOR>(index + 1);
}

// Undoes MonitorHandle with a range check: with two monitors, handles 1 and 2 give entries 0 and
// 1, while 0 and 3 give null. A handle is just a position, so after the list is replaced an old
// handle names whatever monitor now stands there. The caller holds the mutex, and the pointer
// lasts until the list changes.
const NHeadlessMonitor* FindMonitor(State& state, HMONITOR monitor) {
  const uintptr_t index = reinterpret_cast<uintptr_t>(monitor);
  return index >= 1 && index <= state.monitors.size() ? &state.monitors[index - 1] : nullptr;
}

// Squared distance from the point to the nearest pixel of the area, 0 exactly when the point is
// inside. Right and bottom are exclusive, hence the + 1: for an area of 0 to 1920 by 0 to 1080,
// the point (1920, 1080) is one pixel off both ways and gives 1 + 1 = 2.
int64_t DistanceSquared(const RECT& area, POINT point) {
  const int64_t dx = point.x < area.left     ? area.left - point.x
                     : point.x >= area.right ? point.x - area.right + 1
                                             : 0;
  const int64_t dy = point.y < area.top       ? area.top - point.y
                     : point.y >= area.bottom ? point.y - area.bottom + 1
                                              : 0;
  // The 64-bit operands keep the squares of large screen distances from overflowing.
  return dx * dx + dy * dy;
}

// A monitor that contains the point wins at once, whatever the flags; the flags decide just for a
// point outside them all. The comparison is strict, so of two equally near monitors the earlier in
// the list is taken. The caller holds the mutex.
HMONITOR MonitorNear(State& state, POINT point, DWORD flags) {
  if (state.monitors.empty()) return nullptr;
  size_t nearest = 0;
  for (size_t i = 0; i < state.monitors.size(); ++i) {
    if (DistanceSquared(state.monitors[i].area, point) == 0) return MonitorHandle(i);
    if (DistanceSquared(state.monitors[i].area, point) <
        DistanceSquared(state.monitors[nearest].area, point))
      nearest = i;
  }
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  return MonitorHandle(flags == MONITOR_DEFAULTTOPRIMARY ? 0 : nearest);
}

// The window's centre decides, not its largest overlap. A window 100 wide at x = 1900 has its
// centre at 1950 and so belongs to a monitor that starts at 1920, though its left edge is on the
// one before.
HMONITOR MonitorOfWindow(State& state, const Window& window, DWORD flags) {
  const POINT origin = ScreenOrigin(window);
  return MonitorNear(state, {origin.x + window.width / 2, origin.y + window.height / 2}, flags);
}

// Found by name through GetProcAddress. A dead window gives 0, and a live one without any monitor
// in the list gives 96.
UINT DpiForWindow(HWND handle) {
  State& state = Get();
  const Lock lock(state.mutex);
  const Window* window = Find(handle);
  if (!window) return 0;
  const NHeadlessMonitor* monitor =
      FindMonitor(state, MonitorOfWindow(state, *window, MONITOR_DEFAULTTONEAREST));
  return monitor ? monitor->dpi : 96;
}

// Ignores the kind of DPI asked for and gives the same value for both axes. The outputs stay
// untouched on failure.
HRESULT DpiForMonitor(HMONITOR handle, int, UINT* dpiX, UINT* dpiY) {
  State& state = Get();
  const Lock lock(state.mutex);
  const NHeadlessMonitor* monitor = FindMonitor(state, handle);
  if (!monitor || !dpiX || !dpiY) return E_INVALIDARG;
  *dpiX = *dpiY = monitor->dpi;
  return S_OK;
}

HRESULT ProcessDpiAwareness(HANDLE, int32_t* awareness) {
  if (!awareness) return E_INVALIDARG;
  const Lock lock(Get().mutex);
  *awareness = Get().awareness;
  return S_OK;
}

// Replaces the stored awareness on each call, so SetProcessDpiAwareness of NHeadlessDisplay can
// reuse it to set up a test.
HRESULT SetAwareness(int32_t awareness) {
  const Lock lock(Get().mutex);
  Get().awareness = awareness;
  return S_OK;
}

// Keeps no context: the argument comes back as if it had been the previous one, so a caller that
// restores what it was given makes a harmless call.
void* SetThreadContext(void* context) {
  return context;
}

// The two libraries whose functions the window system looks up by name.
char gUser32 = 0, gShCore = 0;

// Ties a function to its library, so that GetProcAddress finds a name just in the module that
// exports it. The addresses of gUser32 and gShCore serve as module handles.
struct Export {
  const void* module;
  const char* name;
  FARPROC function;
};

// Each function is cast to the general FARPROC here, so the caller must cast it back to the exact
// signature before the call.
const Export kExports[] = {
    {&gUser32, "GetDpiForWindow", reinterpret_cast<FARPROC>(&DpiForWindow)},
    {&gUser32, "SetThreadDpiAwarenessContext", reinterpret_cast<FARPROC>(&SetThreadContext)},
    {&gShCore, "GetDpiForMonitor", reinterpret_cast<FARPROC>(&DpiForMonitor)},
    {&gShCore, "GetProcessDpiAwareness", reinterpret_cast<FARPROC>(&ProcessDpiAwareness)},
    {&gShCore, "SetProcessDpiAwareness", reinterpret_cast<FARPROC>(&SetAwareness)},
};

// The stock cursors, one handle per resource id.
uintptr_t gStockCursors[16];
// Eleven ids are listed and the other five entries are zero, so a lookup has to refuse id 0 or it
// would match an unused entry. The position in this table is also the position of the cursor's
// handle in gStockCursors.
const uintptr_t kStockIds[16] = {IDC_ARROW,    IDC_IBEAM,  IDC_WAIT,   IDC_CROSS,
                                 IDC_SIZENWSE, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL,
                                 IDC_NO,       IDC_HAND,   IDC_PIN};

// The cursor over every native window of the backend. The caller holds the
// mutex.
void ShowOnBackend(State& state, HCURSOR cursor) {
  // The image passes to the backend by pointer, so argb must live until the last SetCursor call
  // below; that is why it is declared at the top of the function.
  NBackendCursor shown;
  std::vector<uint32_t> argb;
  const auto custom = state.cursors.find(reinterpret_cast<uintptr_t>(cursor));
  if (custom != state.cursors.end()) {
    const NHeadlessCursor& image = *custom->second;
    // Opaque pixels get full alpha and transparent ones become 0 altogether: colour 0x00FF00 turns
    // into 0xFF00FF00, or into 0 where the mask lets the screen through.
    for (size_t i = 0; i < image.colours.size(); ++i)
      argb.push_back(image.transparent[i] ? 0 : 0xFF000000u | image.colours[i]);
    shown = {0, image.width, image.height, image.hotX, image.hotY, argb.data()};
  }
  // A stock handle is the address of an entry of gStockCursors, so comparing addresses recovers
  // its id.
  for (int i = 0; i < 16; ++i)
    if (cursor == &gStockCursors[i]) shown.stockId = kStockIds[i];
  // Another thread's windows are on that thread's connection.
  const NGuiThreadKey self = NGuiThisThread();
  for (const auto& [key, window] : state.windows)
    if (window->peer && window->thread == self) window->peer->SetCursor(cursor ? &shown : nullptr);
}

// Accepts just bitmaps with 32 bits per pixel and readable memory, since CreateIconIndirect reads
// four bytes per pixel straight from bmBits.
bool ReadBitmap(HBITMAP bitmap, BITMAP& record) {
  return GetObjectW(bitmap, sizeof record, &record) == sizeof record && record.bmBitsPixel == 32 &&
         record.bmBits;
}

} // namespace

// The process id is written before the window is looked up, so it is set even for a dead handle;
// the returned 0 is what tells the failure.
DWORD GetWindowThreadProcessId(HWND handle, DWORD* process) {
  if (process) *process = GetCurrentProcessId();
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  return window ? window->threadNumber : 0;
}

DWORD GetCurrentThreadId() {
  static std::atomic<DWORD> last{0};
  // The number is given on the thread's first call, from 1 upwards; 0 means that the thread has
  // none yet. The counter is atomic because threads may ask at the same time.
  constinit thread_local DWORD number = 0;
  if (number == 0) number = ++last;
  return number;
}

DWORD GetCurrentProcessId() {
  return 1;
}

// The result is just a non-null token for the one process there is; any other process id gives
// null.
HANDLE OpenProcess(DWORD, BOOL, DWORD process) {
  return process == GetCurrentProcessId() ? reinterpret_cast<HANDLE>(&gUser32) : nullptr;
}

HMODULE GetModuleHandleW(const char16_t* name) {
  return name ? nullptr : reinterpret_cast<HMODULE>(&gUser32);
}

// Names are compared exactly, case included: "user32.dll" is found, "USER32.DLL" is not.
HMODULE GetModuleHandleA(const char* name) {
  if (!name) return nullptr;
  if (std::strcmp(name, "user32.dll") == 0) return &gUser32;
  if (std::strcmp(name, "SHCore.dll") == 0) return &gShCore;
  return Fail<HMODULE>(ERROR_INVALID_HANDLE, nullptr);
}

// A function hidden by SetFunctionAvailable fails just like an unknown one, so tests can drive the
// caller's fallback for systems that lack it. A null name fails too.
FARPROC GetProcAddress(HMODULE module, const char* name) {
  const Lock lock(Get().mutex);
  for (const Export& entry : kExports)
    if (entry.module == module && name && std::strcmp(entry.name, name) == 0 &&
        !Get().hiddenFunctions.count(name))
      return entry.function;
  return Fail<FARPROC>(ERROR_INVALID_PARAMETER, nullptr);
}

// The window system's default double click: two presses within 500 ms and
// a 4 x 4 pixel rectangle.
int GetSystemMetrics(int index) {
  if (index == SM_CXDOUBLECLK || index == SM_CYDOUBLECLK) return 4;
  const Lock lock(Get().mutex);
  return index == SM_DIGITIZER ? Get().digitizer : 0;
}

UINT GetDoubleClickTime() {
  return 500;
}

// Handles the work area query alone and answers with that of the first monitor, the primary one.
BOOL SystemParametersInfoW(UINT action, UINT, void* out, UINT) {
  State& state = Get();
  const Lock lock(state.mutex);
  if (action != SPI_GETWORKAREA || !out || state.monitors.empty())
    return Fail<BOOL>(ERROR_INVALID_PARAMETER, 0);
  *static_cast<RECT*>(out) = state.monitors[0].work;
  return 1;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  const Lock lock(Get().mutex);
  return MonitorNear(Get(), point, flags);
}

HMONITOR MonitorFromWindow(HWND handle, DWORD flags) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  // A dead window falls back to the first handle. With an empty monitor list that handle names
  // nothing, and GetMonitorInfoW refuses it.
  if (!window) return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorHandle(0);
  return MonitorOfWindow(Get(), *window, flags);
}

BOOL GetMonitorInfoW(HMONITOR handle, MONITORINFO* info) {
  const Lock lock(Get().mutex);
  const NHeadlessMonitor* monitor = FindMonitor(Get(), handle);
  // The caller must fill in cbSize before the call, as on the platform; a structure with another
  // size is refused and left unwritten.
  if (!monitor || !info || info->cbSize != sizeof(MONITORINFO))
    return Fail<BOOL>(ERROR_INVALID_PARAMETER, 0);
  *info = {sizeof(MONITORINFO), monitor->area, monitor->work, handle == MonitorHandle(0) ? 1u : 0u};
  return 1;
}

HWND GetForegroundWindow() {
  const Lock lock(Get().mutex);
  return Get().foreground;
}

// Stores the window and sends no activation message. The native window takes the keyboard just for
// a top-level window outside any host's window; a child or a hosted window changes the stored
// foreground alone.
BOOL SetForegroundWindow(HWND handle) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  if (!window) return 0;
  Get().foreground = handle;
  // The window the user works in takes the keyboard from the host's windows.
  if (window->peer && !window->nativeParent && !(window->style & WS_CHILD))
    window->peer->TakeFocus();
  return 1;
}

// The new focus is stored before either message goes out, so a handler that calls GetFocus already
// sees it. The old window hears WM_KILLFOCUS first, then the new one WM_SETFOCUS. Setting the
// window that has the focus already sends nothing, and null just takes the focus away.
HWND SetFocus(HWND window) {
  HWND previous = nullptr;
  {
    const Lock lock(Get().mutex);
    if (window && !Find(window)) return Fail<HWND>(ERROR_INVALID_HANDLE, nullptr);
    previous = FocusOfThread(Get());
    if (previous == window) return previous;
    SetFocusOfThread(Get(), window);
  }
  if (previous) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (window) SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() {
  const Lock lock(Get().mutex);
  return FocusOfThread(Get());
}

// A null or dead window leaves the capture as it is; ReleaseCapture is the call that clears it.
// The previous holder gets no message here.
HWND SetCapture(HWND window) {
  const Lock lock(Get().mutex);
  HWND previous = Get().capture;
  if (Find(window)) Get().capture = window;
  return previous;
}

BOOL ReleaseCapture() {
  HWND previous = nullptr;
  {
    const Lock lock(Get().mutex);
    // The capture is cleared before WM_CAPTURECHANGED is sent, so a handler that calls
    // ReleaseCapture again finds none and the messages do not recurse.
    previous = Get().capture;
    Get().capture = nullptr;
  }
  if (previous) SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
  return 1;
}

HWND GetCapture() {
  const Lock lock(Get().mutex);
  return Get().capture;
}

int16_t GetAsyncKeyState(int key) {
  const Lock lock(Get().mutex);
  // A pressed key sets the top bit, which makes the 16-bit result negative (-32768); callers may
  // test the bit or the sign. The bit for a press since the last call is not kept.
  return key >= 0 && key < 256 && Get().keys[key] ? static_cast<int16_t>(0x8000) : 0;
}

// Checks the request and nothing more: no tracking is recorded here.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  return track && track->cbSize == sizeof(TRACKMOUSEEVENT) && IsWindow(track->hwndTrack);
}

BOOL GetCursorPos(POINT* point) {
  const Lock lock(Get().mutex);
  if (!point) return 0;
  *point = Get().cursor;
  return 1;
}

BOOL SetCursorPos(int x, int y) {
  State& state = Get();
  const Lock lock(state.mutex);
  // The position is stored even without a backend, so GetCursorPos returns it at once in tests.
  // Every message queued from then on carries it too.
  state.cursor = {x, y};
  if (NWindowBackend* backend = CurrentBackend()) backend->MovePointer(x, y);
  return 1;
}

HCURSOR LoadCursorW(HINSTANCE instance, uintptr_t id) {
  if (instance) return Fail<HCURSOR>(ERROR_INVALID_PARAMETER, nullptr);
  // Testing the id first keeps 0 from matching the unused entries at the end of kStockIds.
  for (int i = 0; i < 16; ++i)
    if (id && kStockIds[i] == id) return &gStockCursors[i];
  return Fail<HCURSOR>(ERROR_INVALID_PARAMETER, nullptr);
}

HCURSOR SetCursor(HCURSOR cursor) {
  State& state = Get();
  const Lock lock(state.mutex);
  HCURSOR previous = state.shownCursor;
  state.shownCursor = cursor;
  // An unchanged cursor is not sent on, so a procedure may set the cursor on every mouse move
  // without rebuilding the image for the native windows.
  if (CurrentBackend() && cursor != previous) ShowOnBackend(state, cursor);
  return previous;
}

// Builds a cursor from two 32-bit bitmaps of equal size and copies their pixels, so the caller may
// delete both afterwards. A null info, another format or unequal sizes fail without making a
// handle.
HICON CreateIconIndirect(const ICONINFO* info) {
  BITMAP mask = {}, colour = {};
  if (!info || !ReadBitmap(info->hbmMask, mask) || !ReadBitmap(info->hbmColor, colour) ||
      mask.bmWidth != colour.bmWidth || mask.bmHeight != colour.bmHeight)
    return Fail<HICON>(ERROR_INVALID_PARAMETER, nullptr);
  auto cursor = std::make_unique<NHeadlessCursor>();
  cursor->width = colour.bmWidth, cursor->height = colour.bmHeight;
  cursor->hotX = static_cast<int32_t>(info->xHotspot);
  cursor->hotY = static_cast<int32_t>(info->yHotspot);
  for (int32_t y = 0; y < colour.bmHeight; ++y)
    for (int32_t x = 0; x < colour.bmWidth; ++x) {
      // Rows are found by the bitmap's own stride, which need not be four times the width, and
      // mask and colour may differ in it.
      const auto* maskRow = static_cast<const uint8_t*>(mask.bmBits) + y * mask.bmWidthBytes;
      const auto* colourRow = static_cast<const uint8_t*>(colour.bmBits) + y * colour.bmWidthBytes;
      uint32_t maskPixel = 0, colourPixel = 0;
      std::memcpy(&maskPixel, maskRow + 4 * x, 4);
      std::memcpy(&colourPixel, colourRow + 4 * x, 4);
      // Any non-black mask pixel means transparent; its top byte is ignored, as is that of the
      // colour.
      cursor->transparent.push_back((maskPixel & 0xFFFFFF) != 0);
      cursor->colours.push_back(colourPixel & 0xFFFFFF);
    }
  State& state = Get();
  const Lock lock(state.mutex);
  // Windows, drops, timers and cursors take their numbers from this one counter, so a cursor's
  // handle cannot equal a window's.
  const uintptr_t key = state.nextHandle++;
  state.cursors[key] = std::move(cursor);
  return reinterpret_cast<HICON>(key);
}

BOOL DestroyCursor(HCURSOR cursor) {
  State& state = Get();
  const Lock lock(state.mutex);
  // The shown cursor is forgotten first, so GetShownCursor does not return a handle whose image is
  // gone.
  if (state.shownCursor == cursor) state.shownCursor = nullptr;
  return state.cursors.erase(reinterpret_cast<uintptr_t>(cursor)) ? 1 : 0;
}

HICON LoadIconW(HINSTANCE, uintptr_t) {
  return nullptr; // the library carries no icon resource
}

// Index 0xFFFFFFFF asks for the number of paths. With a buffer, size counts the terminating zero:
// "abcdef" into a buffer of 4 copies "abc" and returns 3. Without one, the full length comes back
// without the zero, so the caller must allocate one unit more.
UINT DragQueryFileW(HDROP handle, UINT index, char16_t* buffer, UINT size) {
  const Lock lock(Get().mutex);
  const auto found = Get().drops.find(reinterpret_cast<uintptr_t>(handle));
  if (found == Get().drops.end()) return 0;
  const std::vector<std::u16string>& paths = found->second->paths;
  if (index == 0xFFFFFFFF) return static_cast<UINT>(paths.size());
  if (index >= paths.size()) return 0;
  const std::u16string& path = paths[index];
  if (buffer && size > 0) {
    const size_t copied = std::min<size_t>(path.size(), size - 1);
    std::copy_n(path.begin(), copied, buffer);
    buffer[copied] = 0;
    return static_cast<UINT>(copied);
  }
  return static_cast<UINT>(path.size());
}

// Ends the drop's life: its paths stay in the state until the receiver of WM_DROPFILES calls this,
// and the handle finds nothing afterwards.
void DragFinish(HDROP handle) {
  const Lock lock(Get().mutex);
  Get().drops.erase(reinterpret_cast<uintptr_t>(handle));
}

void DragAcceptFiles(HWND handle, BOOL accept) {
  const Lock lock(Get().mutex);
  if (Window* window = Find(handle)) window->acceptFiles = accept != 0;
}

void NHeadlessDisplay::Reset() {
  State& state = Get();
  // The handles are copied first because DestroyWindow changes the order list and sends messages,
  // which must not run under the lock. A child that went with its parent is met again here as a
  // dead handle, and that call just fails.
  std::vector<HWND> windows;
  {
    const Lock lock(state.mutex);
    for (const uintptr_t key : state.order)
      windows.push_back(Handle(key));
  }
  for (HWND window : windows)
    DestroyWindow(window);
  const Lock lock(state.mutex);
  // Cleared after the windows are gone, since their WM_DESTROY handlers may still post messages.
  // The handle counter is not reset, so handles from before stay dead.
  state.queue.clear();
  state.classes.clear();
  state.drops.clear();
  state.cursors.clear();
  SetDefaultMonitors(state);
  state.awareness = 2;
  state.hiddenFunctions.clear();
  std::fill(std::begin(state.keys), std::end(state.keys), false);
  state.cursor = {0, 0};
  state.shownCursor = LoadCursorW(nullptr, IDC_ARROW);
  state.foreground = state.capture = state.moveSize = nullptr;
  state.focus.clear();
  state.digitizer = 0;
  state.failNextGet = false;
  // Drops the process's backend alone; one set by SetThreadWindowBackend stays with its thread.
  state.backend = nullptr;
}

// Replaces the whole list without telling any window. An empty list is allowed: the
// nearest-monitor calls then find nothing.
void NHeadlessDisplay::SetMonitors(const std::vector<NHeadlessMonitor>& monitors) {
  const Lock lock(Get().mutex);
  Get().monitors = monitors;
}

void NHeadlessDisplay::SetProcessDpiAwareness(int32_t awareness) {
  SetAwareness(awareness);
}

void NHeadlessDisplay::SetFunctionAvailable(const char* name, bool available) {
  const Lock lock(Get().mutex);
  if (available)
    Get().hiddenFunctions.erase(name);
  else
    Get().hiddenFunctions.insert(name);
}

void NHeadlessDisplay::SetKeyDown(int key, bool down) {
  const Lock lock(Get().mutex);
  if (key >= 0 && key < 256) Get().keys[key] = down;
}

void NHeadlessDisplay::SetDigitizerFlags(int flags) {
  const Lock lock(Get().mutex);
  Get().digitizer = flags;
}

void NHeadlessDisplay::SetMoveSizeWindow(HWND window) {
  const Lock lock(Get().mutex);
  Get().moveSize = window;
}

void NHeadlessDisplay::FailNextGetMessage() {
  const Lock lock(Get().mutex);
  Get().failNextGet = true;
}

void NHeadlessDisplay::DropFiles(HWND window, const std::vector<std::u16string>& paths) {
  State& state = Get();
  uintptr_t key = 0;
  {
    const Lock lock(state.mutex);
    key = state.nextHandle++;
    // The paths are stored before the message is posted, because the window's thread may take it
    // at once. The key travels as wParam and is the HDROP that DragQueryFileW and DragFinish
    // expect.
    state.drops[key] = std::make_unique<Drop>(Drop{paths});
  }
  PostMessageW(window, WM_DROPFILES, key, 0);
}

// The pixels are the window's own memory, not a copy, so the pointer ends with the next resize or
// with the window. A window of zero width or height has no pixels and gives the empty surface.
NHeadlessSurface NHeadlessDisplay::GetSurface(HWND handle) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  if (!window || !window->pixels) return {};
  return {window->width, window->height, window->pixels};
}

std::u16string NHeadlessDisplay::GetTitle(HWND handle) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  return window ? window->title : std::u16string();
}

HCURSOR NHeadlessDisplay::GetShownCursor() {
  const Lock lock(Get().mutex);
  return Get().shownCursor;
}

// The pointer stays the state's and ends with DestroyCursor or Reset.
const NHeadlessCursor* NHeadlessDisplay::GetCustomCursor(HCURSOR cursor) {
  const Lock lock(Get().mutex);
  const auto found = Get().cursors.find(reinterpret_cast<uintptr_t>(cursor));
  return found == Get().cursors.end() ? nullptr : found->second.get();
}

int32_t NHeadlessDisplay::GetQueuedCount() {
  const Lock lock(Get().mutex);
  return static_cast<int32_t>(Get().queue.size());
}

DWORD NHeadlessDisplay::GetStyle(HWND handle) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  return window ? window->style : 0;
}

DWORD NHeadlessDisplay::GetExStyle(HWND handle) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  return window ? window->exStyle : 0;
}

bool NHeadlessDisplay::HasTimer(HWND handle, uintptr_t id) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  return window && window->timerIds.count(id);
}

namespace headless {

namespace {

std::u16string FromUtf8(const std::string& text) {
  std::u16string units;
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The leading byte's high bits give the length of the sequence. A byte that can start none,
    // such as a stray continuation byte, counts as one unit of its own value, so the loop moves on
    // with any input.
    const int length = byte < 0x80       ? 1
                       : byte >> 5 == 6  ? 2
                       : byte >> 4 == 14 ? 3
                       : byte >> 3 == 30 ? 4
                                         : 1;
    // The shift strips the length bits. For E2 82 AC the length is 3 and the mask 0x0F, leaving 2;
    // the two continuation bytes add six bits each: 2, 0x82, 0x20AC.
    uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (int k = 1; k < length && i + k < text.size(); ++k)
      code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    // Codes beyond 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
    // bits give 0xD83D and whose low ten give 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(code));
    }
  }
  return units;
}

bool IsMouseMessage(UINT message) {
  // A drop counts as a mouse message so that the cursor is moved to it, and the receiver of
  // WM_DROPFILES can ask where the files fell.
  return (message >= WM_MOUSEMOVE && message <= WM_MOUSEHWHEEL) || message == WM_DROPFILES;
}

} // namespace

void ForwardBackendMessage(void* context, const NBackendMessage& message) {
  HWND handle = static_cast<HWND>(context);
  State& state = Get();
  {
    const Lock lock(state.mutex);
    const Window* window = Find(handle);
    if (!window) return;
    // The native keyboard and pointer state is the stand-in's from now on.
    state.keys[VK_LBUTTON] = message.modifiers & 0x01;
    state.keys[VK_MBUTTON] = message.modifiers & 0x02;
    state.keys[VK_RBUTTON] = message.modifiers & 0x04;
    state.keys[VK_CONTROL] = message.modifiers & 0x10;
    state.keys[VK_MENU] = message.modifiers & 0x20;
    state.keys[VK_SHIFT] = message.modifiers & 0x40;
    if (IsMouseMessage(message.message) && message.message != WM_MOUSEWHEEL) {
      // The message's coordinates are relative to the window's client area, while the stored
      // cursor is on the screen: (10, 5) in a window at (100, 200) becomes (110, 205).
      const POINT origin = ScreenOrigin(*window);
      state.cursor = {origin.x + LowWord(message.lParam), origin.y + HighWord(message.lParam)};
    }
  }
  // The lock is released by now, since a size or a move sends messages to the window's procedure.
  // Paints, showing, moves and sizes change the window directly; input waits in the queue for the
  // window's thread.
  switch (message.message) {
  case WM_PAINT:
    InvalidateRect(handle, nullptr, 0);
    return;
  case WM_SHOWWINDOW:
    SetNativeViewable(handle, message.wParam != 0);
    return;
  case WM_MOVE:
    SetNativePosition(handle, LowWord(message.lParam), HighWord(message.lParam));
    return;
  case WM_SIZE:
    // A size the window system gave (a window manager, a host's window the
    // native one fills): the stand-in window takes it and lays out again.
    SetWindowPos(handle, nullptr, 0, 0, LowWord(message.lParam), HighWord(message.lParam),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  case WM_DROPFILES: {
    std::vector<std::u16string> paths;
    for (const std::string& path : message.paths)
      paths.push_back(FromUtf8(path));
    NHeadlessDisplay::DropFiles(handle, paths);
    return;
  }
  default:
    PostMessageW(handle, message.message, message.wParam, message.lParam);
  }
}

} // namespace headless

namespace {

constinit thread_local NWindowBackend* tThreadBackend = nullptr;

void TakeMonitorsOf(NWindowBackend& backend) {
  const Lock lock(Get().mutex);
  // The backend's monitors replace the list, which is one for the whole process even when a single
  // thread's backend brings them.
  Get().monitors.clear();
  for (const NBackendMonitor& monitor : backend.GetMonitors())
    Get().monitors.push_back({monitor.area, monitor.work, monitor.dpi});
}

} // namespace

NWindowBackend* headless::CurrentBackend() {
  // The thread's own backend needs no lock, as no other thread can see it; just the shared one is
  // read under the mutex.
  if (tThreadBackend) return tThreadBackend;
  const Lock lock(Get().mutex);
  return Get().backend;
}

void SetWindowBackend(NWindowBackend* backend) {
  const Lock lock(Get().mutex);
  Get().backend = backend;
  // The mutex is taken a second time inside this call, which its recursive kind allows. Passing
  // null leaves the last backend's monitors in place.
  if (backend) TakeMonitorsOf(*backend);
}

void SetThreadWindowBackend(NWindowBackend* backend) {
  tThreadBackend = backend;
  if (backend) TakeMonitorsOf(*backend);
}

NWindowBackend* GetWindowBackend() {
  return CurrentBackend();
}

// The window keeps ownership of the result, which ends with DestroyWindow. Null means a dead
// handle or a window without a native one.
NBackendWindow* GetBackendWindow(HWND handle) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  return window ? window->peer.get() : nullptr;
}
