// The stand-in's windows, painting, message queue and timers.

#include <poll.h>

#include <algorithm>
#include <string>

#include "core/containers/NBuffer.h"
#include "platform/os/NMillisecondClock.h"
#include "platform/ui/NGuiLock.h"
#include "platform/ui/NGuiOwners.h"
#include "platform/ui/NGuiThreads.h"
#include "platform/ui/NHeadlessState.h"
#include "platform/ui/NTimerService.h"
#include "text/strings/NString.h"

namespace headless {

State& Get() {
  // Never destroyed: windows of static objects may go after every other static.
  static State& state = []() -> State& {
    // Built completely before the static is set, and filled through the reference: a call to Get()
    // from in here would re-enter the static's initialisation.
    State& made = *new State;
    SetDefaultMonitors(made);
    return made;
  }();
  return state;
}

// Handles come from a counter that just grows, so a destroyed window's handle finds nothing rather
// than a newer window. The pointer is good while the caller holds the mutex.
Window* Find(HWND window) {
  State& state = Get();
  const auto found = state.windows.find(reinterpret_cast<uintptr_t>(window));
  return found == state.windows.end() ? nullptr : found->second.get();
}

HWND Handle(uintptr_t key) {
  return reinterpret_cast<HWND>(key);
}

HWND FocusOfThread(const State& state) {
  const auto found = state.focus.find(NGuiThisThread());
  return found == state.focus.end() ? nullptr : found->second;
}

void SetFocusOfThread(State& state, HWND window) {
  // A thread without a focus has no entry: threads that end leave none.
  if (window)
    state.focus[NGuiThisThread()] = window;
  else
    state.focus.erase(NGuiThisThread());
}

POINT ScreenOrigin(const Window& window) {
  // Adds up the positions along the parents: a child at (10, 5) in a window at (100, 200) is at
  // (110, 205). If that top window lies in a host's window and its native one is at (300, 400),
  // the difference of (200, 200) is added, giving (310, 405).
  POINT origin = {window.x, window.y};
  const Window* top = &window;
  for (const Window* parent = Find(window.parent); parent; parent = Find(parent->parent)) {
    origin.x += parent->x, origin.y += parent->y;
    top = parent;
  }
  // Inside a host's window the native window is where the host's windows
  // put it on the screen, which only the window system knows.
  int32_t x = 0, y = 0;
  // When the native position can't be had, the stored positions stand as they are.
  if (top->nativeParent && top->peer && top->peer->GetScreenPosition(x, y))
    origin.x += x - top->x, origin.y += y - top->y;
  return origin;
}

} // namespace headless

namespace {

using namespace headless;

// A top-level window's native window goes where the stand-in window is on
// the screen; one inside a host's window stays where the host put it.
void PlacePeer(Window& window) {
  // A child window is left out because its place is relative to its parent, not to the screen.
  if (!window.peer || window.nativeParent || (window.style & WS_CHILD)) return;
  const POINT origin = ScreenOrigin(window);
  window.peer->Move(origin.x, origin.y);
}

// A window with a caption has the system's frame, which sizes it when it has
// a sizing border too; a popup window draws its own.
void FramePeer(Window& window) {
  // WS_CAPTION is made of more than one bit on the platform, so the whole value is compared: a
  // window with just a border is not taken for one with a caption.
  if (window.peer)
    window.peer->SetFrame((window.style & WS_CAPTION) == WS_CAPTION,
                          (window.style & WS_THICKFRAME) != 0);
}

// The owner's native window (0: none) tells the window manager whom the
// window's own belongs with.
void SetOwner(Window& window, HWND owner) {
  // The owner is recorded even without a native window, so that GWLP_HWNDPARENT reads it back.
  window.ownerWindow = owner;
  const Window* found = owner ? Find(owner) : nullptr;
  if (window.peer) window.peer->SetOwner(found && found->peer ? found->peer->GetId() : 0);
}

void FreeSurface(Window& window) {
  // The device context goes before the bitmap that is selected into it. The pixels belong to the
  // bitmap, so their pointer is cleared with it.
  if (window.surfaceDC) DeleteObject(window.surfaceDC);
  if (window.surface) DeleteObject(window.surface);
  window.surface = window.surfaceDC = nullptr;
  window.pixels = nullptr;
}

// A fresh black surface of the window's size; none for an empty size.
void MakeSurface(Window& window) {
  FreeSurface(window);
  if (window.width <= 0 || window.height <= 0) return;
  BITMAPINFO info = {};
  // The negative height makes the rows run from the top, which GetSurface and Present rely on; a
  // positive one would store the picture upside down.
  info.bmiHeader = {
      sizeof(BITMAPINFOHEADER), window.width, -window.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  window.surface = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Without a bitmap, pixels and device context stay null, and EndPaint then presents nothing.
  if (!window.surface) return;
  window.pixels = static_cast<uint32_t*>(bits);
  window.surfaceDC = CreateCompatibleDC(nullptr);
  SelectObject(window.surfaceDC, window.surface);
}

void InvalidateWhole(Window& window) {
  window.update = {0, 0, window.width, window.height};
  // An empty window gets no update, as it has nothing to paint.
  window.hasUpdate = window.width > 0 && window.height > 0;
}

// A null window accepts messages of all windows and of none; a given one excludes those posted to
// no window. The range includes both ends, and 0 to 0 stands for every message.
bool Matches(const MSG& message, HWND window, UINT first, UINT last) {
  if (window && message.hwnd != window) return false;
  return (first == 0 && last == 0) || (message.message >= first && message.message <= last);
}

// The calling thread's messages only.
bool Matches(const Posted& posted, HWND window, UINT first, UINT last) {
  return posted.thread == NGuiThisThread() && Matches(posted.message, window, first, last);
}

// The thread a message to the window waits for; the poster's for none.
NGuiThreadKey ThreadOf(HWND handle) {
  const Window* window = handle ? Find(handle) : nullptr;
  return window ? window->thread : NGuiThisThread();
}

// A visible window waiting for its paint, as the queue reports it when no
// posted message matches.
bool FindPaint(State& state, HWND filter, MSG& out) {
  // Goes through the windows in creation order and reports the first that waits. The update is
  // left in place: it ends in BeginPaint, so a procedure that handles WM_PAINT without calling
  // that is asked again and again.
  for (const uintptr_t key : state.order) {
    const Window* window = Find(Handle(key));
    if (!window || !window->visible || !window->nativeViewable || !window->hasUpdate ||
        window->thread != NGuiThisThread())
      continue;
    if (filter && Handle(key) != filter) continue;
    out = {Handle(key), WM_PAINT, 0, 0, GetMillisecondTime(), state.cursor};
    return true;
  }
  return false;
}

// The timer service's callback for SetTimer. It gets the key alone and looks up the window and id,
// so a tick that comes after KillTimer or DestroyWindow finds no entry and posts nothing.
void PostTimerMessage(uintptr_t key) noexcept {
  State& state = Get();
  const Lock lock(state.mutex);
  const auto found = state.timerKeys.find(key);
  if (found == state.timerKeys.end()) return;
  const HWND window = found->second.first;
  const auto id = found->second.second;
  // WM_TIMER waits in the queue once however many ticks it misses.
  const bool queued = std::any_of(state.queue.begin(), state.queue.end(), [&](const Posted& p) {
    return p.message.hwnd == window && p.message.message == WM_TIMER && p.message.wParam == id;
  });
  if (!queued)
    state.queue.push_back(
        {{window, WM_TIMER, id, 0, GetMillisecondTime(), state.cursor}, ThreadOf(window)});
  state.posted.notify_all();
}

void ForgetTimer(State& state, HWND window, uintptr_t id) {
  for (auto it = state.timerKeys.begin(); it != state.timerKeys.end(); ++it)
    if (it->second == std::make_pair(window, id)) {
      // Erasing ends the iterator, so the loop must stop here; one entry per window and id is
      // enough, since SetTimer reuses an existing key.
      state.timerKeys.erase(it);
      return;
    }
}

// Tells the window of a change already stored. The values are read under the lock and sent without
// it, since the procedure may move, size or destroy the window; if WM_MOVE destroys it, the second
// send just fails on the dead handle.
void ApplySize(HWND handle, bool moved, bool sized) {
  LPARAM position = 0, size = 0;
  {
    State& state = Get();
    const Lock lock(state.mutex);
    const Window* window = Find(handle);
    if (!window) return;
    position = MakeLParam(window->x, window->y);
    size = MakeLParam(window->width, window->height);
  }
  if (moved) SendMessageW(handle, WM_MOVE, 0, position);
  if (sized) SendMessageW(handle, WM_SIZE, SIZE_RESTORED, size);
}

} // namespace

std::string BackendText(const char16_t* text) {
  const NBuffer bytes = NString::FromWide(text).ToUtf8(false);
  // The length comes from the buffer, so the text needs no terminating zero there.
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

void headless::SetNativeViewable(HWND handle, bool viewable) {
  const Lock lock(Get().mutex);
  Window* window = Find(handle);
  // A repeated report changes nothing, so it does not cause another full paint.
  if (!window || window->nativeViewable == viewable) return;
  window->nativeViewable = viewable;
  // Paints are held back while the native window can't be seen, so its whole content is asked for
  // once it can.
  if (viewable) InvalidateWhole(*window);
}

void headless::SetNativePosition(HWND handle, int32_t x, int32_t y) {
  {
    const Lock lock(Get().mutex);
    Window* window = Find(handle);
    if (!window || window->nativeParent || (window->style & WS_CHILD)) return;
    if (window->x == x && window->y == y) return;
    window->x = x, window->y = y;
  }
  ApplySize(handle, true, false);
}

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
    return Fail<ATOM>(ERROR_INVALID_PARAMETER, 0);
  State& state = Get();
  const Lock lock(state.mutex);
  const std::u16string name = windowClass->lpszClassName;
  // A name in use is refused rather than replaced, so a class must be unregistered before its
  // procedure can change.
  if (state.classes.count(name)) return Fail<ATOM>(ERROR_INVALID_PARAMETER, 0);
  state.classes[name] = {windowClass->lpfnWndProc, windowClass->style};
  // The result serves to show success, not to name the class: CreateWindowExW looks classes up by
  // their text.
  return static_cast<ATOM>(state.classes.size());
}

BOOL UnregisterClassW(const char16_t* className, HINSTANCE) {
  State& state = Get();
  const Lock lock(state.mutex);
  // Windows already made from the class go on working, since each keeps its own copy of the
  // procedure.
  return className && state.classes.erase(className) ? 1 : 0;
}

HWND CreateWindowExW(DWORD exStyle, const char16_t* className, const char16_t* title, DWORD style,
                     int x, int y, int width, int height, HWND parent, void*, HINSTANCE, void*) {
  HWND handle = nullptr;
  {
    State& state = Get();
    const Lock lock(state.mutex);
    const auto found = className ? state.classes.find(className) : state.classes.end();
    const bool isStatic = className && std::u16string(className) == u"STATIC";
    if (found == state.classes.end() && !isStatic)
      return Fail<HWND>(ERROR_INVALID_PARAMETER, nullptr);
    const Window* parentWindow = parent ? Find(parent) : nullptr;
    if (parent && !parentWindow) return Fail<HWND>(ERROR_INVALID_HANDLE, nullptr);
    auto window = std::make_unique<Window>();
    window->owner = NGuiInnermostOwner();
    // A window made outside any owner's code takes its parent's owner, so its messages still run
    // as the code it belongs to.
    if (!window->owner && parentWindow) window->owner = parentWindow->owner;
    window->className = className;
    window->title = title ? title : u"";
    window->style = style;
    window->exStyle = exStyle;
    window->parent = parent;
    window->procedure = isStatic ? &DefWindowProcW : found->second.procedure;
    window->x = x, window->y = y;
    // Negative sizes become 0, which is a valid window without a surface.
    window->width = std::max(width, 0), window->height = std::max(height, 0);
    window->visible = (style & WS_VISIBLE) != 0;
    window->acceptFiles = (exStyle & WS_EX_ACCEPTFILES) != 0;
    MakeSurface(*window);
    InvalidateWhole(*window);
    window->thread = NGuiThisThread();
    window->threadNumber = GetCurrentThreadId();
    const uintptr_t key = state.nextHandle++;
    // The handle is fixed before the window enters the table, because the native window's receiver
    // needs it.
    handle = Handle(key);
    NWindowBackend* backend = CurrentBackend();
    if (backend && !isStatic) {
      window->peer = backend->CreateBackendWindow(window->width, window->height);
      if (window->peer) {
        window->peer->SetReceiver(&ForwardBackendMessage, handle);
        window->peer->SetTitle(BackendText(window->title.c_str()));
        window->peer->SetDoubleClicks((found->second.style & CS_DBLCLKS) != 0);
        FramePeer(*window);
      }
      // The native window is placed before it is shown, so it does not appear elsewhere first.
      PlacePeer(*window);
      if (window->peer && window->visible) window->peer->Show();
    }
    // Table and order list change together under the lock; EnumWindows depends on every key in the
    // list having its window.
    state.windows[key] = std::move(window);
    state.order.push_back(key);
  }
  // What the thread holds for its windows stays until its last one goes.
  NGuiThreads::AddUser();
  // Sent once the window can be found, as the procedure may already use the handle. The
  // procedure's answer is not looked at, and the handle is returned in any case.
  SendMessageW(handle, WM_CREATE, 0, 0);
  return handle;
}

// Destroys the children, sends WM_DESTROY, and then removes each trace of the window. Children go
// first, so the parent's WM_DESTROY handler no longer finds them; the window itself is still whole
// at that moment.
BOOL DestroyWindow(HWND handle) {
  State& state = Get();
  std::vector<HWND> children;
  {
    const Lock lock(state.mutex);
    if (!Find(handle)) return Fail<BOOL>(ERROR_INVALID_HANDLE, 0);
    for (const uintptr_t key : state.order)
      if (const Window* window = Find(Handle(key)); window && window->parent == handle)
        children.push_back(Handle(key));
  }
  // Works on a copied list, since each call changes the order list and runs procedures. A child
  // that an earlier one destroyed on its way is just a dead handle here.
  for (HWND child : children)
    DestroyWindow(child);
  SendMessageW(handle, WM_DESTROY, 0, 0);
  NTimerWindowHandle timers = 0;
  NGuiThreadKey thread{};
  {
    const Lock lock(state.mutex);
    Window* window = Find(handle);
    // The nested call has done the whole clean-up, including RemoveUser; going on would count the
    // thread's window out twice.
    if (!window) return 1; // destroyed while it handled WM_DESTROY
    timers = window->timers;
    // Copied out because the window's record is erased before the two calls that need these
    // values. It is the thread that made the window, which need not be the one destroying it.
    thread = window->thread;
    for (const uintptr_t id : window->timerIds)
      ForgetTimer(state, handle, id);
    FreeSurface(*window);
    window->peer.reset();
    // Messages still queued go with the window, so no loop takes one for a dead handle.
    std::erase_if(state.queue, [&](const Posted& p) { return p.message.hwnd == handle; });
    for (HWND* held : {&state.foreground, &state.capture, &state.moveSize})
      if (*held == handle) *held = nullptr;
    // The window may be the focus of its own thread rather than of the calling one, so every
    // thread's entry is checked.
    std::erase_if(state.focus, [&](const auto& focus) { return focus.second == handle; });
    state.windows.erase(reinterpret_cast<uintptr_t>(handle));
    std::erase(state.order, reinterpret_cast<uintptr_t>(handle));
  }
  // Called without the state's lock: a tick in PostTimerMessage needs that lock, and a service
  // that waits for the tick could not finish while it is held.
  if (timers) NTimerService::DestroyTimerWindow(timers);
  // Its native window has gone: the thread's connection may go with its last.
  NGuiThreads::RemoveUser(thread);
  return 1;
}

BOOL IsWindow(HWND handle) {
  const Lock lock(Get().mutex);
  return Find(handle) ? 1 : 0;
}

// WM_CLOSE destroys the window unless its procedure handles the message itself. For WM_PAINT the
// empty pair of calls clears the update; otherwise FindPaint would report the same paint for ever.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) DestroyWindow(window);
  if (message == WM_PAINT) {
    PAINTSTRUCT paint = {};
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
  }
  return 0;
}

LONG_PTR GetWindowLongPtrW(HWND handle, int index) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  if (!window) return Fail<LONG_PTR>(ERROR_INVALID_HANDLE, 0);
  switch (index) {
  case GWLP_USERDATA:
    return window->userData;
  case GWLP_WNDPROC:
    // A caller that replaces the procedure reads the old one here, or takes it from
    // SetWindowLongPtrW, to pass messages on.
    return reinterpret_cast<LONG_PTR>(window->procedure);
  case GWL_STYLE:
    return static_cast<LONG_PTR>(window->style);
  case GWLP_HWNDPARENT:
    return reinterpret_cast<LONG_PTR>(window->ownerWindow);
  default:
    return Fail<LONG_PTR>(ERROR_INVALID_PARAMETER, 0);
  }
}

LONG_PTR SetWindowLongPtrW(HWND handle, int index, LONG_PTR value) {
  const Lock lock(Get().mutex);
  Window* window = Find(handle);
  if (!window) return Fail<LONG_PTR>(ERROR_INVALID_HANDLE, 0);
  LONG_PTR previous = 0;
  switch (index) {
  case GWLP_USERDATA:
    previous = window->userData, window->userData = value;
    break;
  case GWLP_WNDPROC:
    previous = reinterpret_cast<LONG_PTR>(window->procedure);
    // Takes effect with the next SendMessageW; a call that is already running has its own copy of
    // the old procedure.
    window->procedure = reinterpret_cast<WNDPROC>(value);
    break;
  case GWL_STYLE:
    previous = static_cast<LONG_PTR>(window->style);
    window->style = static_cast<DWORD>(value);
    // The style bit can make the window visible but not hide it: a style without WS_VISIBLE leaves
    // a shown window shown, and ShowWindow is what hides it.
    window->visible = (window->style & WS_VISIBLE) != 0 || window->visible;
    FramePeer(*window);
    break;
  case GWLP_HWNDPARENT: {
    const HWND owner = reinterpret_cast<HWND>(value);
    // A window can't own itself, and an owner must be alive; null is accepted and removes the
    // owner.
    if (owner == handle || (owner && !Find(owner))) return Fail<LONG_PTR>(ERROR_INVALID_HANDLE, 0);
    previous = reinterpret_cast<LONG_PTR>(window->ownerWindow);
    SetOwner(*window, owner);
    break;
  }
  default:
    return Fail<LONG_PTR>(ERROR_INVALID_PARAMETER, 0);
  }
  return previous;
}

HWND SetParent(HWND handle, HWND parent) {
  const Lock lock(Get().mutex);
  Window* window = Find(handle);
  if (!window || parent == handle) return Fail<HWND>(ERROR_INVALID_HANDLE, nullptr);
  const bool native = parent && !Find(parent);
  if (native && !window->peer) return Fail<HWND>(ERROR_INVALID_HANDLE, nullptr);
  HWND previous = window->nativeParent ? window->nativeParent : window->parent;
  if (window->peer && (native || window->nativeParent))
    window->peer->SetParent(native ? reinterpret_cast<uintptr_t>(parent) : 0);
  // At most one of the two parents is set at a time, which lets GetParent choose by nativeParent
  // alone.
  window->nativeParent = native ? parent : nullptr;
  window->parent = native ? nullptr : parent;
  return previous;
}

HWND GetParent(HWND handle) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  if (!window) return nullptr;
  return window->nativeParent ? window->nativeParent : window->parent;
}

BOOL SetWindowTextW(HWND handle, const char16_t* text) {
  const Lock lock(Get().mutex);
  Window* window = Find(handle);
  if (!window) return Fail<BOOL>(ERROR_INVALID_HANDLE, 0);
  window->title = text ? text : u"";
  if (window->peer) window->peer->SetTitle(BackendText(window->title.c_str()));
  return 1;
}

// Stores what really changed under the lock and then sends WM_MOVE and WM_SIZE for just that. A
// call with the present place and size sends nothing, which also ends the exchange when a native
// size comes back through ForwardBackendMessage. The order among windows is not kept.
BOOL SetWindowPos(HWND handle, HWND, int x, int y, int width, int height, UINT flags) {
  bool moved = false, sized = false;
  {
    const Lock lock(Get().mutex);
    Window* window = Find(handle);
    if (!window) return Fail<BOOL>(ERROR_INVALID_HANDLE, 0);
    if (!(flags & SWP_NOMOVE) && (window->x != x || window->y != y)) {
      window->x = x, window->y = y;
      PlacePeer(*window);
      moved = true;
    }
    if (!(flags & SWP_NOSIZE)) {
      width = std::max(width, 0), height = std::max(height, 0);
      if (window->width != width || window->height != height) {
        window->width = width, window->height = height;
        if (window->peer) window->peer->Resize(width, height);
        // The new surface starts black with none of the old picture, so the whole window must be
        // painted again. Pointers to the former pixels end here.
        MakeSurface(*window);
        InvalidateWhole(*window);
        sized = true;
      }
    }
  }
  ApplySize(handle, moved, sized);
  return 1;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(handle, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND handle, RECT* rect) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  if (!window || !rect) return Fail<BOOL>(ERROR_INVALID_HANDLE, 0);
  const POINT origin = ScreenOrigin(*window);
  *rect = {origin.x, origin.y, origin.x + window->width, origin.y + window->height};
  return 1;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  if (!window || !rect) return Fail<BOOL>(ERROR_INVALID_HANDLE, 0);
  *rect = {0, 0, window->width, window->height};
  return 1;
}

// Returns whether the window was visible before, not whether the call succeeded. A minimised
// window stays visible by its flag while its native window is hidden, so IsWindowVisible and
// IsIconic both say yes.
BOOL ShowWindow(HWND handle, int command) {
  const Lock lock(Get().mutex);
  Window* window = Find(handle);
  if (!window) return Fail<BOOL>(ERROR_INVALID_HANDLE, 0);
  const BOOL wasVisible = window->visible ? 1 : 0;
  switch (command) {
  case SW_HIDE:
    window->visible = false;
    break;
  case SW_MINIMIZE:
    window->visible = window->iconic = true;
    break;
  default:
    // Just a window that was hidden or minimised is painted whole; showing one already on the
    // screen asks for no paint.
    if (!window->visible || window->iconic) InvalidateWhole(*window);
    window->visible = true;
    window->iconic = false;
  }
  if (window->peer && window->visible && !window->iconic)
    window->peer->Show();
  else if (window->peer)
    window->peer->Hide();
  return wasVisible;
}

BOOL IsWindowVisible(HWND handle) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  return window && window->visible && window->nativeViewable ? 1 : 0;
}

BOOL IsIconic(HWND handle) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  return window && window->iconic ? 1 : 0;
}

BOOL ScreenToClient(HWND handle, POINT* point) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  if (!window || !point) return Fail<BOOL>(ERROR_INVALID_HANDLE, 0);
  const POINT origin = ScreenOrigin(*window);
  point->x -= origin.x, point->y -= origin.y;
  return 1;
}

BOOL ClientToScreen(HWND handle, POINT* point) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  if (!window || !point) return Fail<BOOL>(ERROR_INVALID_HANDLE, 0);
  const POINT origin = ScreenOrigin(*window);
  point->x += origin.x, point->y += origin.y;
  return 1;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM parameter) {
  // The callback runs on a copy and without the lock, so it may create or destroy windows. It can
  // therefore be handed a window that an earlier call destroyed. A window inside a host's window
  // has no parent here and is listed as well.
  std::vector<HWND> topLevel;
  {
    const Lock lock(Get().mutex);
    for (const uintptr_t key : Get().order)
      if (!Find(Handle(key))->parent) topLevel.push_back(Handle(key));
  }
  for (HWND window : topLevel)
    if (!callback(window, parameter)) break;
  return 1;
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL) {
  const Lock lock(Get().mutex);
  Window* window = Find(handle);
  if (!window) return Fail<BOOL>(ERROR_INVALID_HANDLE, 0);
  RECT area = rect ? *rect : RECT{0, 0, window->width, window->height};
  // Cut to the client area, then joined with the waiting update into one enclosing rectangle. In a
  // 100 x 100 window (-10, -10, 20, 20) becomes (0, 0, 20, 20), and with (50, 50, 60, 60) waiting
  // the update is (0, 0, 60, 60).
  area = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, window->width),
          std::min(area.bottom, window->height)};
  // A rectangle wholly outside succeeds and asks for no paint.
  if (area.right <= area.left || area.bottom <= area.top) return 1;
  if (window->hasUpdate)
    area = {std::min(area.left, window->update.left), std::min(area.top, window->update.top),
            std::max(area.right, window->update.right),
            std::max(area.bottom, window->update.bottom)};
  window->update = area;
  window->hasUpdate = true;
  return 1;
}

// Paints at once by calling the procedure, ahead of anything in the queue. With nothing to update,
// or while the window can't be seen, it does nothing and still succeeds.
BOOL UpdateWindow(HWND handle) {
  bool paint = false;
  {
    const Lock lock(Get().mutex);
    const Window* window = Find(handle);
    if (!window) return Fail<BOOL>(ERROR_INVALID_HANDLE, 0);
    paint = window->hasUpdate && window->visible && window->nativeViewable;
  }
  if (paint) SendMessageW(handle, WM_PAINT, 0, 0);
  return 1;
}

BOOL GetUpdateRect(HWND handle, RECT* rect, BOOL) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  if (!window || !window->hasUpdate) {
    if (rect) *rect = {0, 0, 0, 0};
    return 0;
  }
  if (rect) *rect = window->update;
  return 1;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
  const Lock lock(Get().mutex);
  Window* window = Find(handle);
  if (!window || !paint) return Fail<HDC>(ERROR_INVALID_HANDLE, nullptr);
  paint->hdc = window->surfaceDC;
  paint->fErase = 0;
  paint->rcPaint = window->hasUpdate ? window->update : RECT{0, 0, 0, 0};
  // The update ends here and not in EndPaint, so whatever is invalidated during the painting stays
  // and brings another WM_PAINT.
  window->hasUpdate = false;
  return window->surfaceDC;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT*) {
  const Lock lock(Get().mutex);
  const Window* window = Find(handle);
  if (!window) return Fail<BOOL>(ERROR_INVALID_HANDLE, 0);
  // The whole surface is handed over, not just the painted rectangle; that works because the
  // surface keeps its content between paints.
  if (window->peer && window->pixels)
    window->peer->Present(window->pixels, window->width, window->height);
  return 1;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  State& state = Get();
  const Lock lock(state.mutex);
  // A null window is allowed, and the message then waits for the posting thread itself.
  if (window && !Find(window)) return Fail<BOOL>(ERROR_INVALID_HANDLE, 0);
  state.queue.push_back(
      {{window, message, wParam, lParam, GetMillisecondTime(), state.cursor}, ThreadOf(window)});
  // Wakes every waiting loop, because the condition is shared and each loop has to check whether
  // the message is its own.
  state.posted.notify_all();
  return 1;
}

// Runs the procedure on the calling thread, even for another thread's window. Procedure and owner
// are copied under the lock, so the call can go on if the procedure destroys its own window.
LRESULT SendMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = nullptr;
  NGuiOwner owner;
  {
    const Lock lock(Get().mutex);
    const Window* window = Find(handle);
    if (!window) return Fail<LRESULT>(ERROR_INVALID_HANDLE, 0);
    procedure = window->procedure;
    owner = window->owner;
  }
  const NGuiOwnerScope running(owner);
  return procedure ? procedure(handle, message, wParam, lParam) : 0;
}

// Posted messages come first, in the order they were posted; a paint is reported just when none
// matches. PM_REMOVE takes a posted message out but has no effect on a paint, which ends in
// BeginPaint.
BOOL PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  State& state = Get();
  const Lock lock(state.mutex);
  if (!message) return 0;
  const auto found = std::find_if(state.queue.begin(), state.queue.end(),
                                  [&](const Posted& p) { return Matches(p, window, first, last); });
  if (found != state.queue.end()) {
    *message = found->message;
    if (remove & PM_REMOVE) state.queue.erase(found);
    return 1;
  }
  MSG paint = {};
  // FindPaint knows the window filter alone, so the message range is checked here: a loop that
  // asks just for mouse messages gets no WM_PAINT.
  if (!FindPaint(state, window, paint) || !Matches(paint, window, first, last)) return 0;
  *message = paint;
  return 1;
}

namespace {

// A loop waiting for messages runs the native windows' events (and the
// timers) itself: a modal run inside a host's callback holds up the host's
// own loop, which would otherwise pump them.
void WaitForBackend(NWindowBackend& backend) {
  pollfd events = {backend.GetDescriptor(), POLLIN, 0};
  {
    // Another thread's editors go on while this one waits.
    const NGuiLockReleased released;
    // Waits for at most a millisecond, then pumps whatever poll says, so timers go on when no
    // event comes.
    poll(&events, 1, 1);
  }
  // The inner block has ended, so the GUI lock is held again while the events run.
  backend.PumpOnce();
}

} // namespace

// Repeats until PeekMessageW finds something, and between tries lets events and timers run, as
// these are what fills the queue. It returns 0 for WM_QUIT, -1 for the failure a test asked for
// and 1 otherwise.
BOOL GetMessageW(MSG* message, HWND window, UINT first, UINT last) {
  State& state = Get();
  // A loop of its own: run inside a timer's procedure (a modal window
  // opened from the GUI timer's queued events), it still runs that timer.
  const NTimerService::MessageLoopScope loop;
  for (;;) {
    {
      const Lock lock(state.mutex);
      if (state.failNextGet) {
        // Cleared before returning, so a single call fails and the next works as usual.
        state.failNextGet = false;
        return Fail<BOOL>(ERROR_INVALID_PARAMETER, -1);
      }
    }
    if (PeekMessageW(message, window, first, last, PM_REMOVE))
      return message->message == WM_QUIT ? 0 : 1;
    if (NWindowBackend* backend = CurrentBackend()) {
      WaitForBackend(*backend);
      continue;
    }
    // Without a backend this loop has to run the timers itself.
    NTimerService::Tick();
    // Another thread's editors go on while this one waits; the GUI lock is
    // let go before the state's and taken back after it.
    const NGuiLockReleased released;
    Lock lock(state.mutex);
    // Checked again under the lock, since another thread may have posted after PeekMessageW
    // looked; its notice would be lost and the wait begun for nothing.
    const bool waiting = std::any_of(state.queue.begin(), state.queue.end(), [&](const Posted& p) {
      return Matches(p, window, first, last);
    });
    // The short limit brings the loop back to Tick, and to paints, which no notice announces.
    if (!waiting) state.posted.wait_for(lock, std::chrono::milliseconds(1));
  }
}

BOOL TranslateMessage(const MSG* message) {
  return message ? 1 : 0;
}

LRESULT DispatchMessageW(const MSG* message) {
  // Messages without a window, such as those posted to the thread, have no procedure to run.
  if (!message || !message->hwnd) return 0;
  return SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) {
  // Joins the end of the calling thread's messages, so what was posted earlier is still handled
  // before the loop ends.
  PostMessageW(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

// Joins a window's timer to the timer service under a key of its own, since ids are unique just
// within a window. Setting an id again finds its key and so changes the period instead of adding a
// second timer. The callback argument is ignored: ticks arrive as WM_TIMER.
uintptr_t SetTimer(HWND handle, uintptr_t id, UINT period, void*) {
  State& state = Get();
  NTimerWindowHandle timers = 0;
  uintptr_t key = 0;
  {
    const Lock lock(state.mutex);
    Window* window = Find(handle);
    if (!window) return Fail<uintptr_t>(ERROR_INVALID_HANDLE, 0);
    // Made with the window's first timer and kept until DestroyWindow, even if all its timers are
    // killed.
    if (!window->timers) window->timers = NTimerService::CreateTimerWindow();
    timers = window->timers;
    for (const auto& [existing, target] : state.timerKeys)
      if (target == std::make_pair(handle, id)) key = existing;
    if (!key) {
      key = state.nextHandle++;
      state.timerKeys[key] = {handle, id};
    }
    window->timerIds.insert(id);
  }
  // The entry is in the table before the service starts, so even the first tick finds its window.
  NTimerService::SetTimer(timers, key, period, &PostTimerMessage);
  return id ? id : 1;
}

BOOL KillTimer(HWND handle, uintptr_t id) {
  State& state = Get();
  NTimerWindowHandle timers = 0;
  uintptr_t key = 0;
  {
    const Lock lock(state.mutex);
    Window* window = Find(handle);
    if (!window || !window->timerIds.erase(id)) return Fail<BOOL>(ERROR_INVALID_PARAMETER, 0);
    timers = window->timers;
    // The key must be read before ForgetTimer removes its entry. From then on a late tick posts
    // nothing, though a WM_TIMER already in the queue is still delivered.
    for (const auto& [existing, target] : state.timerKeys)
      if (target == std::make_pair(handle, id)) key = existing;
    ForgetTimer(state, handle, id);
  }
  NTimerService::KillTimer(timers, key);
  return 1;
}

DWORD timeGetTime() {
  return GetMillisecondTime();
}

BOOL GetGUIThreadInfo(DWORD, GUITHREADINFO* info) {
  State& state = Get();
  const Lock lock(state.mutex);
  if (!info || info->cbSize != sizeof(GUITHREADINFO)) return Fail<BOOL>(ERROR_INVALID_PARAMETER, 0);
  // The thread asked for is ignored: the focus is the calling thread's, and the other windows are
  // those of the whole process.
  const HWND focus = FocusOfThread(state);
  *info = {sizeof(GUITHREADINFO), 0, state.foreground, focus, state.capture, state.moveSize};
  return 1;
}
