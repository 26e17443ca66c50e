#include "platform/ui/NX11Window.h"

#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "core/module/NModule.h"
#include "core/threads/NHostCallScope.h"
#include "platform/ui/NGuiLock.h"
#include "platform/ui/NTimerService.h"
#include "platform/ui/NX11DoubleClick.h"
#include "platform/ui/NX11ErrorTrap.h"
#include "platform/ui/NX11WindowManagerHints.h"

namespace {

// A window inside a host's window leaves the keys to the host: they go up
// to it, which hands the editor those it wants through its plug-in
// interface. A top-level window takes them itself.
long EventMaskOf(bool embedded) {
  const long keys = embedded ? 0 : KeyPressMask | KeyReleaseMask;
  return ExposureMask | keys | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
         EnterWindowMask | LeaveWindowMask | StructureNotifyMask | FocusChangeMask;
}

WPARAM MouseKeysOf(unsigned int state) {
  WPARAM keys = 0;
  if (state & Button1Mask) keys |= MK_LBUTTON;
  if (state & Button2Mask) keys |= MK_MBUTTON;
  if (state & Button3Mask) keys |= MK_RBUTTON;
  if (state & ControlMask) keys |= MK_CONTROL;
  if (state & ShiftMask) keys |= MK_SHIFT;
  return keys;
}

} // namespace

struct NX11Window::Impl {
  NX11Connection::Impl* connection = nullptr;
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  Atom protocols = 0;
  Atom deleteWindow = 0;
  XImage* image = nullptr;
  XShmSegmentInfo segment = {};
  bool shared = false;
  Receiver receiver = nullptr;
  void* context = nullptr;
  // The connection's press pairing, and whether this window takes double
  // clicks from it.
  NX11DoubleClick* clicks = nullptr;
  bool doubleClicks = false;
  // The drag over the window: its source and where the pointer is.
  struct Atoms {
    Atom aware, enter, position, status, leave, drop, finished, selection, actionCopy, typeList,
        uriList, property;
  } atoms = {};
  Window dragSource = 0;
  bool dragOffersUris = false;
  POINT dropPosition = {0, 0};

  Cursor cursor = 0;
  // The size last asked for, and the serial of that request: a configure
  // event the server made before it tells of a size already replaced.
  int32_t width = 0, height = 0;
  unsigned long resizeSerial = 0;
  // The size before the last one asked, while the server has not told of
  // that one yet: a manager answers a request made before it (a move) only
  // once the resize has gone out, with the size the window had then.
  int32_t staleWidth = 0, staleHeight = 0;
  bool resizeUntold = false;
  // The same for the place asked last (Move), and whether the window is a
  // menu, placed by no manager.
  unsigned long moveSerial = 0;
  bool overrideRedirect = false;
  // What a window manager reads of the window: its size and place, and
  // whether it frames the window (a popup window draws its own caption).
  nx11wm::Geometry geometry;
  bool framed = false;
  // The windows above ours up to the root's child, whose structure events
  // we take on our own connection (a host hides and sizes its own window,
  // not ours): the first is the host's window this one fills. And whether
  // ours is viewable as the receiver last heard.
  std::vector<Window> ancestors;
  bool viewable = false;
  // The child of another connection that covers ours (TakeExposuresOf):
  // its exposures come to our connection and are ours.
  Window covering = 0;
  // Inside a host's window (SetParent); and whether the window takes the
  // keyboard's focus once it is viewable.
  bool embedded = false;
  bool focusWanted = false;
  // The focus window as ours was last shown: the one it goes back to should
  // a manager have focused ours as it mapped, before it takes the focus.
  Window focusAtShow = 0;
  // The focus window before ours took it, given back when ours hides or
  // goes while it still has the focus, as a window manager would; 0 when
  // ours has not taken it. Under FocusChainLock: a window that goes hands
  // its own to the windows that took the focus from it.
  Window focusBefore = 0;
  // Whether the receiver heard any state yet: it takes a new window as
  // shown, so the first state read is always told, hidden too.
  bool viewableTold = false;
  // The window's screen origin as the last pointer or crossing event showed
  // it (root minus window coordinates); unknown once the pointer left, as
  // the window may move while it is away, and after any move we see.
  bool originKnown = false;
  int32_t originX = 0, originY = 0;
  // The owner's top-level window (SetOwner), whose maps and restacks raise
  // ours; 0 for none. Ours hides while that one is hidden (unmapped or
  // iconic) and shows again with it, if the program shows it: shown is the
  // program's wish, hiddenByOwner whether the owner's hiding hid ours.
  Window ownerTop = 0;
  bool ownerForeign = false;
  bool ownerMapped = false;
  bool shown = false;
  bool hiddenByOwner = false;

  // A host may have destroyed our window with its own before this: the
  // errors that earns stay ours.
  ~Impl() {
    if (NIsStaticTeardown()) return;
    NX11ErrorTrap trap(display);
    if (cursor) XFreeCursor(display, cursor);
    FreeImage();
    if (gc) XFreeGC(display, gc);
    const std::vector<Window> watched = std::move(ancestors);
    ancestors.clear();
    for (const Window ancestor : watched)
      Unwatch(ancestor);
    Unwatch(std::exchange(ownerTop, 0));
    GiveFocusBack();
    if (window) XDestroyWindow(display, window);
    trap.Sync();
  }

  void FreeImage() {
    if (!image) return;
    if (shared) {
      XShmDetach(display, &segment);
      NX11ErrorTrap(display).Sync();
      shmdt(segment.shmaddr);
      image->data = nullptr;
    }
    XDestroyImage(image);
    image = nullptr;
    shared = false;
  }

  bool MakeSharedImage(int32_t width, int32_t height) {
    if (!XShmQueryExtension(display)) return false;
    image = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &segment, width, height);
    if (!image) return false;
    segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * height, IPC_CREAT | 0600);
    void* memory =
        segment.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(segment.shmid, nullptr, 0);
    if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr); // gone with the last detach
    if (memory == reinterpret_cast<void*>(-1)) {
      XDestroyImage(image);
      image = nullptr;
      return false;
    }
    segment.shmaddr = image->data = static_cast<char*>(memory);
    segment.readOnly = False;
    NX11ErrorTrap trap(display);
    XShmAttach(display, &segment);
    if (trap.Sync() > 0) {
      shmdt(segment.shmaddr);
      image->data = nullptr;
      XDestroyImage(image);
      image = nullptr;
      return false;
    }
    shared = true;
    return true;
  }

  void MakeImage(int32_t width, int32_t height) {
    FreeImage();
    if (MakeSharedImage(width, height)) return;
    char* memory = static_cast<char*>(std::calloc(size_t(width) * height, 4));
    image = XCreateImage(display, visual, depth, ZPixmap, 0, memory, width, height, 32, width * 4);
  }

  void Send(UINT message, WPARAM wParam, LPARAM lParam, unsigned int state) {
    if (receiver) receiver(context, {message, wParam, lParam, ModifiersOfXState(state), {}});
  }

  void InternAtoms() {
    const auto atom = [&](const char* name) { return XInternAtom(display, name, False); };
    atoms = {atom("XdndAware"),    atom("XdndEnter"),     atom("XdndPosition"),
             atom("XdndStatus"),   atom("XdndLeave"),     atom("XdndDrop"),
             atom("XdndFinished"), atom("XdndSelection"), atom("XdndActionCopy"),
             atom("XdndTypeList"), atom("text/uri-list"), atom("NX11_DROP")};
    const Atom version = 5;
    XChangeProperty(display, window, atoms.aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
  }

  void SendToSource(Atom type, long l1, long l2, long l3, long l4) {
    XEvent reply = {};
    reply.xclient.type = ClientMessage;
    reply.xclient.window = dragSource;
    reply.xclient.message_type = type;
    reply.xclient.format = 32;
    reply.xclient.data.l[0] = long(window);
    reply.xclient.data.l[1] = l1;
    reply.xclient.data.l[2] = l2;
    reply.xclient.data.l[3] = l3;
    reply.xclient.data.l[4] = l4;
    XSendEvent(display, dragSource, False, NoEventMask, &reply);
    XFlush(display);
  }

  // Whether the source offers a URI list: among the three types of the
  // enter message, or in its type list when it offers more.
  bool OffersUris(const XClientMessageEvent& enter) {
    for (int i = 2; i <= 4; ++i)
      if (Atom(enter.data.l[i]) == atoms.uriList) return true;
    if (!(enter.data.l[1] & 1)) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, dragSource, atoms.typeList, 0, 1024, False, XA_ATOM, &type,
                           &format, &count, &left, &data) == Success &&
        data && format == 32)
      for (unsigned long i = 0; i < count; ++i)
        found = found || reinterpret_cast<Atom*>(data)[i] == atoms.uriList;
    if (data) XFree(data);
    return found;
  }

  void HandleDragMessage(const XClientMessageEvent& message) {
    if (message.message_type == atoms.enter) {
      dragSource = Window(message.data.l[0]);
      dragOffersUris = OffersUris(message);
    } else if (message.message_type == atoms.position && Window(message.data.l[0]) == dragSource) {
      Window child = 0;
      const int rootX = int((message.data.l[2] >> 16) & 0xFFFF),
                rootY = int(message.data.l[2] & 0xFFFF);
      XTranslateCoordinates(display, DefaultRootWindow(display), window, rootX, rootY,
                            &dropPosition.x, &dropPosition.y, &child);
      SendToSource(atoms.status, dragOffersUris ? 1 : 0, 0, 0,
                   dragOffersUris ? long(atoms.actionCopy) : 0);
    } else if (message.message_type == atoms.leave) {
      dragSource = 0;
    } else if (message.message_type == atoms.drop && Window(message.data.l[0]) == dragSource) {
      if (!dragOffersUris) {
        SendToSource(atoms.finished, 0, 0, 0, 0);
        dragSource = 0;
        return;
      }
      XConvertSelection(display, atoms.selection, atoms.uriList, atoms.property, window,
                        Time(message.data.l[2]));
      XFlush(display);
    }
  }

  // The source's answer to the drop: the URI list in our property.
  void FinishDrop(const XSelectionEvent& selection) {
    if (!dragSource || selection.selection != atoms.selection) return;
    std::string list;
    if (selection.property == atoms.property) {
      Atom type = 0;
      int format = 0;
      unsigned long count = 0, left = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, window, atoms.property, 0, 1 << 20, True, AnyPropertyType,
                             &type, &format, &count, &left, &data) == Success &&
          data && format == 8)
        list.assign(reinterpret_cast<const char*>(data), count);
      if (data) XFree(data);
    }
    std::vector<std::string> paths = PathsOfUriList(list);
    SendToSource(atoms.finished, paths.empty() ? 0 : 1, paths.empty() ? 0 : long(atoms.actionCopy),
                 0, 0);
    dragSource = 0;
    if (paths.empty() || !receiver) return;
    receiver(context,
             {WM_DROPFILES, 0, MakeLParam(dropPosition.x, dropPosition.y), 0, std::move(paths)});
  }

  // Another client's windows: only our own selection on them changes.
  void WatchAncestors() {
    NX11ErrorTrap trap(display);
    const std::vector<Window> watched = std::move(ancestors);
    ancestors.clear();
    for (const Window ancestor : watched)
      Unwatch(ancestor);
    const Window rootWindow = DefaultRootWindow(display);
    for (Window at = window;;) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(display, at, &root, &parent, &children, &count)) break;
      if (children) XFree(children);
      if (!parent || parent == rootWindow) break;
      Watch(parent);
      ancestors.push_back(parent);
      at = parent;
    }
    trap.Sync();
  }

  // Tells the receiver when the window became viewable or stopped being so
  // (WM_SHOWWINDOW, wParam 1 shown).
  void UpdateViewable() {
    XWindowAttributes attributes = {};
    const NX11ErrorTrap trap(display);
    if (!XGetWindowAttributes(display, window, &attributes)) return;
    const bool now = attributes.map_state == IsViewable;
    if (viewableTold && now == viewable) return;
    viewable = now;
    viewableTold = true;
    Send(WM_SHOWWINDOW, now ? 1 : 0, 0, 0);
  }

  // The server refuses the focus to a window that is not viewable: the
  // request waits for the window's map then.
  void FocusIfWanted() {
    if (!focusWanted || !viewable || embedded) return;
    focusWanted = false;
    NX11ErrorTrap trap(display);
    Window current = 0;
    int revert = 0;
    XGetInputFocus(display, &current, &revert);
    // A manager may have focused ours as it mapped: the focus came from the
    // window that had it at the show. Or it holds the focus on none (its
    // own window): ours then gives it back to its owner's top-level window,
    // the host's.
    if (current == window && focusAtShow) current = focusAtShow;
    if (ownerTop && current != PointerRoot && nx11wm::IsNoFocus(display, current))
      current = ownerTop;
    if (current != window) JoinFocusChain(current);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    trap.Sync();
  }
  // Before ours is unmapped or destroyed. A window that went meanwhile
  // refuses the focus (an error of ours, dropped); PointerRoot comes back
  // as it was, None is not kept.
  // Under a window manager the focus may already lie on none (the manager's
  // own window), or come there once the manager sees ours go: it goes back
  // then too.
  void GiveFocusBack() {
    const Window before = LeaveFocusChain();
    if (!before) return;
    Window current = 0;
    int revert = 0;
    XGetInputFocus(display, &current, &revert);
    if (current == window || (current != before && nx11wm::IsNoFocus(display, current)))
      XSetInputFocus(display, before, RevertToParent, CurrentTime);
    AwaitFocusReturn(before);
  }
  void AwaitFocusReturn(Window before);

  // The windows of every connection that remember a focus window before
  // theirs, so that one going (the Presets window closed before its dialog)
  // passes its own on and the chain still ends at the host's window.
  static std::mutex& FocusChainLock() {
    static std::mutex lock;
    return lock;
  }
  static std::vector<Impl*>& FocusChain() {
    static std::vector<Impl*> chain;
    return chain;
  }
  void JoinFocusChain(Window before) {
    const std::scoped_lock hold(FocusChainLock());
    std::vector<Impl*>& chain = FocusChain();
    chain.erase(std::remove(chain.begin(), chain.end(), this), chain.end());
    focusBefore = before;
    if (before) chain.push_back(this);
  }
  // Ours leaves the chain; a window that took the focus from ours now gives
  // it back to the window ours would have. Answers ours.
  Window LeaveFocusChain() {
    const std::scoped_lock hold(FocusChainLock());
    std::vector<Impl*>& chain = FocusChain();
    const Window before = focusBefore;
    focusBefore = 0;
    chain.erase(std::remove(chain.begin(), chain.end(), this), chain.end());
    for (Impl* later : chain)
      if (later->focusBefore == window && SameServer(*later)) later->focusBefore = before;
    return before;
  }
  // Window ids are the server's: two connections to one server share them.
  bool SameServer(const Impl& other) const {
    return other.display == display ||
           std::strcmp(DisplayString(other.display), DisplayString(display)) == 0;
  }

  bool Watches(Window id) const {
    return id == window || std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end();
  }
  // Another client's window this one no longer watches: its structure
  // events stop unless another window of the connection still needs them.
  // Whether the owner's hiding takes ours with it.
  bool FollowsOwner() const;
  // The caller traps the errors.
  void Unwatch(Window id);
  // The structure events of another client's window come to the connection.
  void Watch(Window id);

  // The owner's top-level window mapped or restacked: ours goes above it.
  // Hidden, it takes ours with it; shown again, it brings ours back.
  // Only another client's window (the host's) takes ours with it, or one of
  // ours that such a window hid (a dialog of the Presets window): one of
  // ours the program hides is hidden and shown by the program, which hides
  // its owned ones.
  void FollowOwner(const XEvent& event) {
    if (event.type != MapNotify && event.type != UnmapNotify && event.type != ConfigureNotify &&
        event.type != PropertyNotify)
      return;
    NX11ErrorTrap trap(display);
    // The owner's state now, not the one the event tells: a manager may
    // have shown a hidden owner again meanwhile, and hiding ours after the
    // fact would withdraw it from the manager's care.
    if (event.type == MapNotify || event.type == UnmapNotify) {
      XWindowAttributes attributes = {};
      ownerMapped = XGetWindowAttributes(display, ownerTop, &attributes)
                        ? attributes.map_state != IsUnmapped
                        : event.type == MapNotify;
    }
    const bool ownerHidden =
        FollowsOwner() && (!ownerMapped || nx11wm::IsIconic(display, ownerTop));
    if (ownerHidden && shown && !hiddenByOwner) {
      hiddenByOwner = true;
      XUnmapWindow(display, window);
    } else if (!ownerHidden && hiddenByOwner) {
      hiddenByOwner = false;
      if (shown) XMapRaised(display, window);
    } else if (!ownerHidden && viewable && event.type != PropertyNotify) {
      XRaiseWindow(display, window);
    } else if (!ownerHidden) {
      KeepShownWithOwner();
    }
    trap.Sync();
  }
  // A manager that hides the transients of a window with it may hide ours
  // too, and not show it again (or later than the owner): while the owner is
  // shown, ours is mapped again; the owner one of ours too, as the Presets
  // window for its dialog. The caller traps the errors.
  void KeepShownWithOwner() {
    if (!ownerTop || !shown || hiddenByOwner || !ownerMapped || nx11wm::IsIconic(display, ownerTop))
      return;
    XWindowAttributes attributes = {};
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsUnmapped)
      XMapRaised(display, window);
  }

  bool HasProperty(Window id, Atom property) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, id, property, 0, 0, False, AnyPropertyType, &type,
                                         &format, &count, &left, &data) == Success;
    if (data) XFree(data);
    return read && type != None;
  }

  // The top-level window id lies in as a window manager knows it: the first
  // up its tree that a manager marked with WM_STATE, else the root's child.
  // One of ours that is not embedded is one, though the manager that
  // just framed it may not have marked it yet.
  Window TopLevelOf(Window id) const;

  // A top-level window's place on the root someone else gave (a manager's
  // move): the root's coordinates of an event on the root, or of the
  // manager's own (sent) event on a window it framed. A place told before
  // the last one asked is old.
  void TellPlace(const XConfigureEvent& configure) {
    if (embedded || configure.serial < moveSerial) return;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!configure.send_event) {
      const NX11ErrorTrap trap(display);
      if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
      if (children) XFree(children);
      if (parent != root) return;
    }
    if (geometry.placed && configure.x == geometry.x && configure.y == geometry.y) return;
    geometry.placed = true;
    geometry.x = configure.x, geometry.y = configure.y;
    Send(WM_MOVE, 0, MakeLParam(configure.x, configure.y), 0);
  }

  // A pointer event holds both the window's and the root's coordinates.
  void LearnOrigin(int x, int y, int rootX, int rootY, Bool sameScreen) {
    if (!sameScreen) return;
    originX = rootX - x, originY = rootY - y;
    originKnown = true;
  }

  // A window above ours took another size or place. Ours keeps its size:
  // hosts size their window to ours plus rows of their own, and a window
  // that followed theirs would grow both without end.
  void FollowAncestor(const XConfigureEvent&) { originKnown = false; }

  void Translate(XEvent& event) {
    switch (event.type) {
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& button = event.xbutton;
      LearnOrigin(button.x, button.y, button.x_root, button.y_root, button.same_screen);
      const LPARAM position = MakeLParam(button.x, button.y);
      const bool down = event.type == ButtonPress;
      if (button.button == Button4 || button.button == Button5) {
        const int32_t delta = button.button == Button4 ? 120 : -120;
        if (down)
          Send(WM_MOUSEWHEEL, MouseKeysOf(button.state) | (WPARAM(uint16_t(delta)) << 16), position,
               button.state);
        return;
      }
      static const UINT kDown[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
      static const UINT kUp[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
      static const UINT kDouble[] = {WM_LBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_RBUTTONDBLCLK};
      if (button.button < Button1 || button.button > Button3) return;
      const bool paired = down && clicks->Press(window, button.button, button.x_root, button.y_root,
                                                uint32_t(button.time));
      if (!down) clicks->Released(button.button);
      const UINT* messages = down ? (paired && doubleClicks ? kDouble : kDown) : kUp;
      Send(messages[button.button - Button1], MouseKeysOf(button.state), position, button.state);
      return;
    }
    case MotionNotify:
      LearnOrigin(event.xmotion.x, event.xmotion.y, event.xmotion.x_root, event.xmotion.y_root,
                  event.xmotion.same_screen);
      Send(WM_MOUSEMOVE, MouseKeysOf(event.xmotion.state),
           MakeLParam(event.xmotion.x, event.xmotion.y), event.xmotion.state);
      return;
    case KeyPress:
    case KeyRelease: {
      char text[8] = {};
      KeySym keysym = 0;
      const int length = XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
      const int32_t key = VirtualKeyOfKeySym(keysym);
      const bool down = event.type == KeyPress;
      if (key) Send(down ? WM_KEYDOWN : WM_KEYUP, WPARAM(key), 0, event.xkey.state);
      if (down && length == 1 && static_cast<unsigned char>(text[0]) >= 0x20)
        Send(WM_CHAR, static_cast<unsigned char>(text[0]), 0, event.xkey.state);
      return;
    }
    case EnterNotify:
      if (event.xcrossing.mode == NotifyGrab) clicks->Grabbed(uint32_t(event.xcrossing.time));
      LearnOrigin(event.xcrossing.x, event.xcrossing.y, event.xcrossing.x_root,
                  event.xcrossing.y_root, event.xcrossing.same_screen);
      return;
    case LeaveNotify:
      if (event.xcrossing.mode == NotifyGrab) clicks->Grabbed(uint32_t(event.xcrossing.time));
      originKnown = false;
      return;
    case ReparentNotify:
      originKnown = false;
      WatchAncestors();
      UpdateViewable();
      return;
    case MapNotify:
    case UnmapNotify:
      UpdateViewable();
      FocusIfWanted();
      if (event.type == UnmapNotify && event.xunmap.window == window) {
        NX11ErrorTrap trap(display);
        KeepShownWithOwner();
        trap.Sync();
      }
      return;
    case ConfigureNotify:
      if (event.xconfigure.window != window) return FollowAncestor(event.xconfigure);
      originKnown = false;
      TellPlace(event.xconfigure);
      // A size someone else gave: a window manager's, or a host's.
      if (event.xconfigure.serial < resizeSerial) return;
      if (event.xconfigure.width == width && event.xconfigure.height == height) {
        resizeUntold = false;
        return;
      }
      if (resizeUntold && event.xconfigure.width == staleWidth &&
          event.xconfigure.height == staleHeight)
        return;
      resizeUntold = false;
      width = event.xconfigure.width, height = event.xconfigure.height;
      Send(WM_SIZE, SIZE_RESTORED, MakeLParam(width, height), 0);
      return;
    case Expose:
      if (event.xexpose.count == 0) Send(WM_PAINT, 0, 0, 0);
      return;
    case FocusIn:
    case FocusOut:
      // While no window holds the focus (PointerRoot), or the pointer lies
      // inside the focus window, the keys go to the window under the pointer,
      // which hears of that with detail NotifyPointer: no window gained or
      // lost the focus. A menu taking the focus from PointerRoot under the
      // pointer would take this loss as its deactivation and close.
      if (event.xfocus.detail == NotifyPointer) return;
      Send(event.type == FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, 0);
      return;
    case ClientMessage:
      if (event.xclient.message_type == protocols && Atom(event.xclient.data.l[0]) == deleteWindow)
        Send(WM_CLOSE, 0, 0, 0);
      else
        HandleDragMessage(event.xclient);
      return;
    case SelectionNotify:
      FinishDrop(event.xselection);
      return;
    default:
      return;
    }
  }
};

struct NX11Connection::Impl {
  Display* display = nullptr;
  // The window the focus goes back to should the manager's next change of
  // the active window leave it on none; 0 for none. The root's property
  // changes come to the connection meanwhile.
  Window focusReturn = 0;
  // The server's time at the first change since ours went, 0 before it.
  Time focusReturnSince = 0;
  Atom activeWindow = None;
  std::vector<NX11Window::Impl*> windows;
  EventHook otherEvents = nullptr;
  void* otherContext = nullptr;
  // Presses pair across the connection's windows: one in another window
  // starts a new pair.
  NX11DoubleClick clicks{GetDoubleClickTime(), GetSystemMetrics(SM_CXDOUBLECLK),
                         GetSystemMetrics(SM_CYDOUBLECLK)};

  ~Impl() {
    if (!NIsStaticTeardown()) XCloseDisplay(display);
  }
  NX11Window::Impl* WindowOf(Window id) const {
    for (NX11Window::Impl* window : windows)
      if (window->window == id) return window;
    return nullptr;
  }
  // The window whose covering child the server exposed.
  NX11Window::Impl* CoveredBy(const XEvent& event) const {
    if (event.type != Expose) return nullptr;
    for (NX11Window::Impl* window : windows)
      if (window->covering && window->covering == event.xexpose.window) return window;
    return nullptr;
  }
  // A host window's structure events reach every window inside it.
  bool ToAncestorWatchers(XEvent& event) const {
    bool handled = false;
    for (NX11Window::Impl* window : windows)
      if (window->window != event.xany.window && window->Watches(event.xany.window)) {
        window->Translate(event);
        handled = true;
      }
    return handled;
  }
  // An owner's top-level window's structure events reach the windows it owns.
  bool ToOwnedWindows(const XEvent& event) const {
    bool handled = false;
    for (NX11Window::Impl* window : windows)
      if (window->ownerTop && window->ownerTop == event.xany.window) {
        window->FollowOwner(event);
        handled = true;
      }
    return handled;
  }
  // A window of ours shown or taking the focus ends the wait: the manager's
  // changes are then its.
  void EndFocusReturn() {
    if (!std::exchange(focusReturn, 0)) return;
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
  }
  void AwaitFocusReturn(Window to) {
    if (!nx11wm::ManagerSupports(display, "_NET_ACTIVE_WINDOW")) return;
    if (!activeWindow) activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    focusReturn = to;
    focusReturnSince = 0;
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
  }
  // The manager changed the active window after ours went. It may first
  // make the window we gave the focus to active, then see ours unmapped and
  // fall back to none: the changes of a short while after the first decide.
  // The time is the server's at the change, after the manager's own focus
  // request.
  bool ReturnFocus(const XEvent& event) {
    static constexpr Time kFallbackMilliseconds = 1000;
    if (!focusReturn || event.type != PropertyNotify ||
        event.xproperty.window != DefaultRootWindow(display) ||
        event.xproperty.atom != activeWindow)
      return false;
    if (!focusReturnSince) focusReturnSince = event.xproperty.time;
    NX11ErrorTrap trap(display);
    Window current = 0;
    int revert = 0;
    XGetInputFocus(display, &current, &revert);
    const bool none = nx11wm::IsNoFocus(display, current);
    if (!none && event.xproperty.time - focusReturnSince < kFallbackMilliseconds) return true;
    const Window to = std::exchange(focusReturn, 0);
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    XWindowAttributes attributes = {};
    if (none && XGetWindowAttributes(display, to, &attributes) &&
        attributes.map_state == IsViewable)
      XSetInputFocus(display, to, RevertToParent, event.xproperty.time);
    trap.Sync();
    return true;
  }
  // Whether a window of the connection other than except is id or watches it.
  bool Needs(Window id, const NX11Window::Impl* except) const {
    for (const NX11Window::Impl* window : windows)
      if (window != except && (window->Watches(id) || window->ownerTop == id)) return true;
    return false;
  }
};

void NX11Window::Impl::AwaitFocusReturn(Window before) {
  connection->AwaitFocusReturn(before);
}

Window NX11Window::Impl::TopLevelOf(Window id) const {
  const Atom state = XInternAtom(display, "WM_STATE", True);
  for (Window at = id;;) {
    const Impl* ours = connection->WindowOf(at);
    if ((ours && !ours->embedded) || (state != None && HasProperty(at, state))) return at;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, at, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (!parent || parent == root) return at;
    at = parent;
  }
}

bool NX11Window::Impl::FollowsOwner() const {
  if (ownerForeign) return true;
  const Impl* ours = connection->WindowOf(ownerTop);
  return ours && ours->hiddenByOwner;
}

void NX11Window::Impl::Unwatch(Window id) {
  if (id && !connection->Needs(id, this)) XSelectInput(display, id, NoEventMask);
}

void NX11Window::Impl::Watch(Window id) {
  // A window of the connection has its own selection, which this would
  // replace. The properties tell an owner's top-level window iconic.
  if (!connection->WindowOf(id))
    XSelectInput(display, id, StructureNotifyMask | PropertyChangeMask);
}

std::unique_ptr<NX11Connection> NX11Connection::Open(const char* displayName) {
  Display* display = XOpenDisplay(displayName);
  if (!display) return nullptr;
  if (!NX11ErrorTrap::Own(display)) {
    XCloseDisplay(display);
    return nullptr;
  }
  std::unique_ptr<NX11Connection> connection(new NX11Connection);
  connection->mImpl = std::make_unique<Impl>();
  connection->mImpl->display = display;
  return connection;
}

NX11Connection::~NX11Connection() = default;

std::vector<NBackendMonitor> NX11Connection::GetMonitors() const {
  Display* display = mImpl->display;
  const UINT dpi = UINT(GetDpi() + 0.5);
  std::vector<NBackendMonitor> monitors;
  int eventBase = 0, errorBase = 0, count = 0;
  XRRMonitorInfo* found = XRRQueryExtension(display, &eventBase, &errorBase)
                              ? XRRGetMonitors(display, DefaultRootWindow(display), True, &count)
                              : nullptr;
  for (int i = 0; i < count; ++i) {
    const RECT area = {found[i].x, found[i].y, found[i].x + found[i].width,
                       found[i].y + found[i].height};
    const NBackendMonitor monitor = {area, area, dpi};
    // The primary monitor goes first.
    if (found[i].primary)
      monitors.insert(monitors.begin(), monitor);
    else
      monitors.push_back(monitor);
  }
  if (found) XRRFreeMonitors(found);
  if (monitors.empty()) {
    const int screen = DefaultScreen(display);
    const RECT area = {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    monitors.push_back({area, area, dpi});
  }
  return monitors;
}

std::unique_ptr<NBackendWindow> NX11Connection::CreateBackendWindow(int32_t width, int32_t height) {
  return NX11Window::Create(*this, width, height);
}

int NX11Connection::GetDescriptor() const {
  return ConnectionNumber(mImpl->display);
}

int32_t NX11Connection::PumpOnce() {
  // A window's events could call the host again inside its call; they stay
  // queued for the next pump.
  if (NHostCallScope::IsInside()) return 0;
  int32_t handled = 0;
  {
    // Under the GUI lock: an instance released on another thread tears
    // its windows down on this connection under it too.
    const std::lock_guard<NGuiMutex> gui(NGuiLock());
    // An error of a request sent before (a window the host has destroyed
    // with its own) arrives while the events are read: the display's own.
    while (XPending(mImpl->display) > 0) {
      XEvent event;
      XNextEvent(mImpl->display, &event);
      if (mImpl->ReturnFocus(event)) {
        ++handled;
        continue;
      }
      const bool owner = mImpl->ToOwnedWindows(event);
      // Drag sources and selection owners address the window the event names.
      if (NX11Window::Impl* window = mImpl->WindowOf(event.xany.window))
        window->Translate(event);
      else if (NX11Window::Impl* covered = mImpl->CoveredBy(event))
        covered->Translate(event);
      else if (!mImpl->ToAncestorWatchers(event) && !owner && mImpl->otherEvents)
        mImpl->otherEvents(mImpl->otherContext, &event);
      ++handled;
    }
  }
  NTimerService::Tick();
  return handled;
}

void NX11Connection::MovePointer(int32_t x, int32_t y) {
  XWarpPointer(mImpl->display, None, DefaultRootWindow(mImpl->display), 0, 0, 0, 0, x, y);
  XFlush(mImpl->display);
}

void* NX11Connection::GetDisplayHandle() const {
  return mImpl->display;
}

void NX11Connection::SetOtherEventHook(EventHook hook, void* context) {
  mImpl->otherEvents = hook;
  mImpl->otherContext = context;
}

double NX11Connection::GetDpi() const {
  XrmInitialize();
  const char* resources = XResourceManagerString(mImpl->display);
  if (!resources) return 96.0;
  XrmDatabase database = XrmGetStringDatabase(resources);
  char* type = nullptr;
  XrmValue value = {};
  double dpi = 96.0;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    const double read = std::atof(value.addr);
    if (read > 0) dpi = read;
  }
  XrmDestroyDatabase(database);
  return dpi;
}

std::unique_ptr<NX11Window> NX11Window::Open(const char* displayName, int32_t width,
                                             int32_t height) {
  std::unique_ptr<NX11Connection> connection = NX11Connection::Open(displayName);
  if (!connection) return nullptr;
  std::unique_ptr<NX11Window> window = Create(*connection, width, height);
  window->mOwnConnection = std::move(connection);
  return window;
}

std::unique_ptr<NX11Window> NX11Window::Create(NX11Connection& connection, int32_t width,
                                               int32_t height) {
  Display* display = connection.mImpl->display;
  std::unique_ptr<NX11Window> window(new NX11Window);
  window->mConnection = &connection;
  window->mImpl = std::make_unique<Impl>();
  Impl& impl = *window->mImpl;
  impl.connection = connection.mImpl.get();
  impl.display = display;
  impl.clicks = &connection.mImpl->clicks;
  const int screen = DefaultScreen(display);
  impl.visual = DefaultVisual(display, screen);
  impl.depth = DefaultDepth(display, screen);
  impl.width = std::max(width, 1), impl.height = std::max(height, 1);
  impl.window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, unsigned(std::max(width, 1)),
                          unsigned(std::max(height, 1)), 0, 0, 0);
  XSelectInput(display, impl.window, EventMaskOf(false));
  impl.protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  impl.deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, impl.window, &impl.deleteWindow, 1);
  // A manager maps the window at its own size, unframed as a popup window,
  // until told otherwise.
  impl.geometry.width = impl.width, impl.geometry.height = impl.height;
  nx11wm::WriteNormalHints(display, impl.window, impl.geometry);
  nx11wm::WriteDecorations(display, impl.window, impl.framed);
  impl.gc = XCreateGC(display, impl.window, 0, nullptr);
  impl.InternAtoms();
  XSync(display, False);
  connection.mImpl->windows.push_back(&impl);
  return window;
}

NX11Window::~NX11Window() {
  std::erase(mConnection->mImpl->windows, mImpl.get());
  mImpl.reset(); // before its own connection closes
}

uint64_t NX11Window::GetId() const {
  return mImpl->window;
}

int NX11Window::GetConnectionNumber() const {
  return mConnection->GetDescriptor();
}

void NX11Window::SetReceiver(Receiver receiver, void* context) {
  mImpl->receiver = receiver;
  mImpl->context = context;
}

void NX11Window::Show() {
  NX11ErrorTrap trap(mImpl->display);
  mImpl->shown = true;
  mImpl->connection->EndFocusReturn();
  int revert = 0;
  XGetInputFocus(mImpl->display, &mImpl->focusAtShow, &revert);
  if (mImpl->focusAtShow == mImpl->window) mImpl->focusAtShow = 0;
  // While the owner is hidden, ours shows with it.
  if (!mImpl->hiddenByOwner) XMapRaised(mImpl->display, mImpl->window);
  trap.Sync();
}

void NX11Window::Hide() {
  mImpl->focusWanted = false;
  mImpl->shown = mImpl->hiddenByOwner = false;
  NX11ErrorTrap trap(mImpl->display);
  mImpl->GiveFocusBack();
  XUnmapWindow(mImpl->display, mImpl->window);
  trap.Sync();
}

void NX11Window::SetTitle(const std::string& title) {
  Impl& impl = *mImpl;
  NX11ErrorTrap trap(impl.display);
  const Atom utf8 = XInternAtom(impl.display, "UTF8_STRING", False);
  for (const char* name : {"WM_NAME", "_NET_WM_NAME"})
    XChangeProperty(impl.display, impl.window, XInternAtom(impl.display, name, False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    int(title.size()));
  trap.Sync();
}

void NX11Window::SetProductName(const std::string& name) {
  Impl& impl = *mImpl;
  std::string held = name;
  XClassHint hint = {held.data(), held.data()};
  NX11ErrorTrap trap(impl.display);
  XSetClassHint(impl.display, impl.window, &hint);
  trap.Sync();
}

void NX11Window::SetKind(NBackendWindowKind kind) {
  static const char* const kTypes[] = {"_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG",
                                       "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                                       "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"};
  Impl& impl = *mImpl;
  NX11ErrorTrap trap(impl.display);
  const Atom type = XInternAtom(impl.display, kTypes[size_t(kind)], False);
  // Menus are placed where they are asked to be, unframed, by no manager;
  // the flag counts from the window's next map.
  XSetWindowAttributes attributes = {};
  attributes.override_redirect = impl.overrideRedirect =
      kind == NBackendWindowKind::kPopupMenu || kind == NBackendWindowKind::kDropdownMenu;
  XChangeWindowAttributes(impl.display, impl.window, CWOverrideRedirect, &attributes);
  XChangeProperty(impl.display, impl.window,
                  XInternAtom(impl.display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
  trap.Sync();
}

void NX11Window::SetFrame(bool framed, bool sizable) {
  Impl& impl = *mImpl;
  NX11ErrorTrap trap(impl.display);
  impl.framed = framed;
  impl.geometry.sizable = sizable;
  nx11wm::WriteDecorations(impl.display, impl.window, framed);
  nx11wm::WriteNormalHints(impl.display, impl.window, impl.geometry);
  trap.Sync();
}

void NX11Window::SetOwner(uint64_t owner) {
  Impl& impl = *mImpl;
  // The owner's windows belong to another client, which may destroy them
  // meanwhile: the errors that earns stay ours.
  NX11ErrorTrap trap(impl.display);
  impl.Unwatch(std::exchange(impl.ownerTop, 0));
  const Window top = owner ? impl.TopLevelOf(Window(owner)) : 0;
  impl.hiddenByOwner = false;
  if (top && top != impl.window) {
    impl.ownerTop = top;
    impl.ownerForeign = !impl.connection->WindowOf(top);
    impl.Watch(top);
    XWindowAttributes attributes = {};
    impl.ownerMapped =
        XGetWindowAttributes(impl.display, top, &attributes) && attributes.map_state != IsUnmapped;
    XSetTransientForHint(impl.display, impl.window, top);
  } else {
    XDeleteProperty(impl.display, impl.window, XA_WM_TRANSIENT_FOR);
  }
  trap.Sync();
}

void NX11Window::SetDoubleClicks(bool on) {
  mImpl->doubleClicks = on;
}

void NX11Window::TakeFocus() {
  mImpl->focusWanted = !mImpl->embedded;
  mImpl->FocusIfWanted();
}

void NX11Window::Resize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  NX11ErrorTrap trap(mImpl->display);
  if (width != mImpl->width || height != mImpl->height) {
    mImpl->staleWidth = mImpl->width, mImpl->staleHeight = mImpl->height;
    mImpl->resizeUntold = true;
  }
  mImpl->width = width, mImpl->height = height;
  // The hints first: a manager holds the window to the size they allow.
  mImpl->geometry.width = width, mImpl->geometry.height = height;
  nx11wm::WriteNormalHints(mImpl->display, mImpl->window, mImpl->geometry);
  mImpl->resizeSerial = NextRequest(mImpl->display);
  XResizeWindow(mImpl->display, mImpl->window, unsigned(width), unsigned(height));
  trap.Sync();
}

void NX11Window::Move(int32_t x, int32_t y) {
  NX11ErrorTrap trap(mImpl->display);
  mImpl->originKnown = false;
  // A window manager keeps a place the program chose, where it would
  // otherwise place the window by its own rule.
  mImpl->geometry.placed = true;
  mImpl->geometry.x = x, mImpl->geometry.y = y;
  nx11wm::WriteNormalHints(mImpl->display, mImpl->window, mImpl->geometry);
  mImpl->moveSerial = NextRequest(mImpl->display);
  XMoveWindow(mImpl->display, mImpl->window, x, y);
  trap.Sync();
}

bool NX11Window::GetScreenPosition(int32_t& x, int32_t& y) const {
  if (mImpl->originKnown) {
    x = mImpl->originX, y = mImpl->originY;
    return true;
  }
  Window child = 0;
  int rootX = 0, rootY = 0;
  NX11ErrorTrap trap(mImpl->display);
  const bool found =
      XTranslateCoordinates(mImpl->display, mImpl->window, DefaultRootWindow(mImpl->display), 0, 0,
                            &rootX, &rootY, &child) != 0;
  if (trap.Sync() > 0 || !found) return false;
  x = rootX, y = rootY;
  return true;
}

bool NX11Window::BeginMove(int32_t x, int32_t y) {
  Impl& impl = *mImpl;
  if (impl.embedded || impl.overrideRedirect || !impl.viewable) return false;
  NX11ErrorTrap trap(impl.display);
  const bool begun = nx11wm::BeginManagerMove(impl.display, impl.window, x, y, Button1);
  trap.Sync();
  return begun;
}

void NX11Window::Present(const uint32_t* pixels, int32_t width, int32_t height) {
  Impl& impl = *mImpl;
  if (!pixels || width <= 0 || height <= 0) return;
  if (!impl.image || impl.image->width != width || impl.image->height != height)
    impl.MakeImage(width, height);
  if (!impl.image || !impl.image->data) return;
  NX11ErrorTrap trap(impl.display);
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(impl.image->data + int64_t(y) * impl.image->bytes_per_line,
                pixels + int64_t(y) * width, size_t(width) * 4);
  if (impl.shared)
    XShmPutImage(impl.display, impl.window, impl.gc, impl.image, 0, 0, 0, 0, width, height, False);
  else
    XPutImage(impl.display, impl.window, impl.gc, impl.image, 0, 0, 0, 0, width, height);
  // The shared pixels may be written again only once the server has read them.
  trap.Sync();
}

bool NX11Window::UsesSharedMemory() const {
  return mImpl->shared;
}

void NX11Window::SetParent(uint64_t hostId) {
  Impl& impl = *mImpl;
  const Window root = DefaultRootWindow(impl.display);
  NX11ErrorTrap trap(impl.display);
  impl.originKnown = false;
  impl.embedded = hostId != 0;
  XSelectInput(impl.display, impl.window, EventMaskOf(hostId != 0));
  XReparentWindow(impl.display, impl.window, hostId ? Window(hostId) : root, 0, 0);
  trap.Sync();
  impl.WatchAncestors();
  impl.UpdateViewable();
}

uint64_t NX11Window::GetParentId() const {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  const NX11ErrorTrap trap(mImpl->display);
  if (!XQueryTree(mImpl->display, mImpl->window, &root, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent;
}

namespace {

unsigned int FontShapeOf(uintptr_t stockId) {
  switch (stockId) {
  case IDC_IBEAM:
    return XC_xterm;
  case IDC_WAIT:
    return XC_watch;
  case IDC_CROSS:
    return XC_crosshair;
  case IDC_SIZENWSE:
    return XC_bottom_right_corner;
  case IDC_SIZEWE:
    return XC_sb_h_double_arrow;
  case IDC_SIZENS:
    return XC_sb_v_double_arrow;
  case IDC_SIZEALL:
    return XC_fleur;
  case IDC_NO:
    return XC_X_cursor;
  case IDC_HAND:
  case IDC_PIN:
    return XC_hand2;
  default:
    return XC_left_ptr;
  }
}

// An Xcursor image of straight-alpha pixels (Xcursor's are premultiplied);
// 1 x 1 transparent for none, which hides the cursor.
Cursor ImageCursor(Display* display, const NBackendCursor* cursor) {
  const int32_t width = cursor ? cursor->width : 1, height = cursor ? cursor->height : 1;
  XcursorImage* image = XcursorImageCreate(width, height);
  if (!image) return 0;
  image->xhot = cursor ? unsigned(std::clamp(cursor->hotX, 0, width - 1)) : 0;
  image->yhot = cursor ? unsigned(std::clamp(cursor->hotY, 0, height - 1)) : 0;
  for (int64_t i = 0; i < int64_t(width) * height; ++i) {
    const uint32_t pixel = cursor ? cursor->argb[i] : 0;
    const uint32_t alpha = pixel >> 24;
    const auto scale = [&](int shift) { return ((pixel >> shift & 0xFF) * alpha + 127) / 255; };
    image->pixels[i] = alpha << 24 | scale(16) << 16 | scale(8) << 8 | scale(0);
  }
  const Cursor made = XcursorImageLoadCursor(display, image);
  XcursorImageDestroy(image);
  return made;
}

} // namespace

void NX11Window::TakeExposuresOf(uint64_t child) {
  Impl& impl = *mImpl;
  if (!child || impl.covering == Window(child)) return;
  // A child gone already earns an error that stays ours.
  NX11ErrorTrap trap(impl.display);
  XSelectInput(impl.display, Window(child), ExposureMask);
  impl.covering = trap.Sync() == 0 ? Window(child) : 0;
}

void NX11Window::SetCursor(const NBackendCursor* cursor) {
  Impl& impl = *mImpl;
  const bool image = !cursor || (cursor->argb && cursor->width > 0 && cursor->height > 0);
  const Cursor made = image ? ImageCursor(impl.display, cursor)
                            : XCreateFontCursor(impl.display, FontShapeOf(cursor->stockId));
  if (!made) return;
  NX11ErrorTrap trap(impl.display);
  XDefineCursor(impl.display, impl.window, made);
  if (impl.cursor) XFreeCursor(impl.display, impl.cursor);
  impl.cursor = made;
  trap.Sync();
}

uint64_t NX11Window::GetCursorId() const {
  return mImpl->cursor;
}

int32_t NX11Window::PumpOnce() {
  return mConnection->PumpOnce();
}

double NX11Window::GetDpi() const {
  return mConnection->GetDpi();
}

namespace {

// An absolute path with empty and "." segments dropped and each ".." taking
// away the segment before it (none above the root).
std::string NormalisedPath(const std::string& path) {
  std::vector<std::string> segments;
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(start, end - start);
    start = end + 1;
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    segments.push_back(segment);
  }
  std::string normalised;
  for (const std::string& segment : segments)
    normalised += "/" + segment;
  return normalised.empty() ? "/" : normalised;
}

} // namespace

std::vector<std::string> PathsOfUriList(const std::string& list) {
  std::vector<std::string> paths;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("file:", 0) != 0) continue; // comments and other schemes
    std::string rest = line.substr(5);
    if (rest.rfind("//", 0) == 0) {
      const size_t slash = rest.find('/', 2);
      const std::string host = rest.substr(2, slash == std::string::npos ? 0 : slash - 2);
      if (slash == std::string::npos || (!host.empty() && host != "localhost")) continue;
      rest = rest.substr(slash);
    }
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
      const auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
      };
      if (rest[i] == '%' && i + 2 < rest.size() && hex(rest[i + 1]) >= 0 && hex(rest[i + 2]) >= 0) {
        path.push_back(char(hex(rest[i + 1]) * 16 + hex(rest[i + 2])));
        i += 2;
      } else {
        path.push_back(rest[i]);
      }
    }
    if (!path.empty() && path[0] == '/') paths.push_back(NormalisedPath(path));
  }
  return paths;
}

int32_t VirtualKeyOfKeySym(uint64_t keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return int32_t('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return int32_t(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return int32_t(keysym);
  if (keysym >= XK_F1 && keysym <= XK_F12) return int32_t(112 + (keysym - XK_F1));
  switch (keysym) {
  case XK_BackSpace:
    return 8;
  case XK_Tab:
    return 9;
  case XK_Return:
  case XK_KP_Enter:
    return 13;
  case XK_Shift_L:
  case XK_Shift_R:
    return 16;
  case XK_Control_L:
  case XK_Control_R:
    return 17;
  case XK_Alt_L:
  case XK_Alt_R:
    return 18;
  case XK_Escape:
    return 27;
  case XK_space:
    return 32;
  case XK_Page_Up:
    return 33;
  case XK_Page_Down:
    return 34;
  case XK_End:
    return 35;
  case XK_Home:
    return 36;
  case XK_Left:
    return 37;
  case XK_Up:
    return 38;
  case XK_Right:
    return 39;
  case XK_Down:
    return 40;
  case XK_Insert:
    return 45;
  case XK_Delete:
    return 46;
  default:
    return 0;
  }
}

uint8_t ModifiersOfXState(uint32_t state) {
  uint8_t keys = 0;
  if (state & Button1Mask) keys |= 0x01;
  if (state & Button2Mask) keys |= 0x02;
  if (state & Button3Mask) keys |= 0x04;
  if (state & ControlMask) keys |= 0x10;
  if (state & Mod1Mask) keys |= 0x20;
  if (state & ShiftMask) keys |= 0x40;
  return keys;
}
