#pragma once
// The product editor's Presets window as a user meets it on the screen of
// the tests that load the product's library: the windows shown on the
// root, where the preset display and the window's buttons lie, and a user
// on a connection of their own who makes a preset through the "New" dialog
// or answers another dialog while the host's thread may be held inside the
// editor's modal loop.
// Include after the project's headers: Xlib's macros would rename their
// names. Links no framework code.

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/WaitUntil.h"
#include "tests/formats/product/X11HostWindow.h"
#include "tests/platform/ui/X11Properties.h"

namespace x11host {

// A viewable window on the root, as a test's own connection sees it; id 0
// when there is none. Under a window manager the window is the client the
// manager framed, at its own place and size, and frame the manager's window
// on the root that holds it; unframed, frame is the window itself.
struct ShownWindow {
  Window id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  Window frame = 0;
};

// Windows on the root that FindShownTopLevel passes over: another host
// window of the process, or the window manager's own, which a test sets
// before it looks.
inline std::vector<Window>& OtherHostWindows() {
  static std::vector<Window> windows;
  return windows;
}

// The client a window manager framed in the root's child: the first window
// at or under it that carries WM_STATE; 0 when there is none.
inline Window ManagedClientIn(Display* display, Window child) {
  const Atom state = XInternAtom(display, "WM_STATE", False);
  std::vector<Window> level = {child};
  for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
    std::vector<Window> below;
    for (const Window window : level) {
      int count = 0;
      Atom* properties = XListProperties(display, window, &count);
      const bool client =
          properties && std::find(properties, properties + count, state) != properties + count;
      if (properties) XFree(properties);
      if (client) return window;
      Window root = 0, parent = 0, *children = nullptr;
      unsigned int many = 0;
      if (XQueryTree(display, window, &root, &parent, &children, &many))
        below.insert(below.end(), children, children + many);
      if (children) XFree(children);
    }
    level = std::move(below);
  }
  return 0;
}

// Whether a window manager runs on the display's screen.
inline bool ManagerRuns(Display* display) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, DefaultRootWindow(display),
                     XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                     XA_WINDOW, &type, &format, &count, &left, &data);
  if (data) XFree(data);
  return count == 1;
}

// The first viewable window on the root other than the host's, besides and
// the other host windows. The root's windows are other clients' (the
// editor's windows come and go with its dialogs): the server is held for
// the look, so that none goes between the list and the question about it,
// a BadWindow the host's error recorder would count. Under a window
// manager a root child that frames no client counts only when it is the
// program's own (override-redirect): the manager's own windows, and a frame
// whose client is not managed yet, do not.
inline ShownWindow FindShownTopLevel(Display* display, Window host, Window besides = 0) {
  const std::vector<Window>& others = OtherHostWindows();
  const auto passedOver = [&](Window window) {
    return window == host || window == besides ||
           std::find(others.begin(), others.end(), window) != others.end();
  };
  ShownWindow found;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  XGrabServer(display);
  const bool managed = ManagerRuns(display);
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  for (unsigned int i = 0; i < count && !found.id; ++i) {
    XWindowAttributes attributes{};
    if (passedOver(children[i]) || !XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable)
      continue;
    const Window client = managed ? ManagedClientIn(display, children[i]) : 0;
    if (client && client != children[i]) {
      Window child = 0;
      if (passedOver(client) || !XGetWindowAttributes(display, client, &attributes) ||
          attributes.map_state != IsViewable ||
          !XTranslateCoordinates(display, client, root, 0, 0, &attributes.x, &attributes.y, &child))
        continue;
    } else if (managed && !client && !attributes.override_redirect) {
      continue;
    }
    const Window id = client ? client : children[i];
    found = {id, attributes.x, attributes.y, attributes.width, attributes.height, children[i]};
  }
  // Sent at once: the other clients wait until the server is let go.
  XUngrabServer(display);
  XFlush(display);
  if (children) XFree(children);
  return found;
}

// The preset display's rectangle in the product's design: its place in the
// editor is that times the zoom, the editor's width over the design's.
constexpr int kDesignWidth = 2200, kDisplayX = 230, kDisplayY = 16, kDisplayWidth = 280,
              kDisplayHeight = 24;

// A point of the design inside a control that takes its value as text:
// a double click there opens the value's entry.
constexpr int kValueControlX = 340, kValueControlY = 245;

// The preset display's centre in an editor of that width.
inline std::pair<int, int> PresetDisplayCentre(int editorWidth) {
  const double zoom = double(editorWidth) / kDesignWidth;
  return {int((kDisplayX + kDisplayWidth / 2) * zoom),
          int((kDisplayY + kDisplayHeight / 2) * zoom)};
}

// The value control's point in an editor of that width.
inline std::pair<int, int> ValueControlPoint(int editorWidth) {
  const double zoom = double(editorWidth) / kDesignWidth;
  return {int(kValueControlX * zoom), int(kValueControlY * zoom)};
}

// Points of the Presets window at its first size: the presets' "Load",
// "New" and "Delete" buttons, in the row above "Close", and the first row
// of the preset list.
inline std::pair<int, int> LoadPresetPoint(const ShownWindow& presets) {
  return {presets.x + presets.width * 141 / 372, presets.y + presets.height - 50};
}
inline std::pair<int, int> NewPresetPoint(const ShownWindow& presets) {
  return {presets.x + presets.width * 206 / 372, presets.y + presets.height - 50};
}
inline std::pair<int, int> DeletePresetPoint(const ShownWindow& presets) {
  return {presets.x + presets.width * 336 / 372, presets.y + presets.height - 50};
}
inline XRectangle FirstPresetRow(const ShownWindow& presets) {
  return {short(presets.x + 112), short(presets.y + 38), 200, 14};
}

// The centre of a letter's key on the name dialog's keyboard at its first
// size: three rows of ten, nine and seven keys, each row's keys wider.
inline std::pair<int, int> KeyboardKeyPoint(const ShownWindow& dialog, char letter) {
  struct Row {
    const char* letters;
    int firstX, step, y;
  };
  static const Row kRows[] = {
      {"qwertyuiop", 27, 37, 78}, {"asdfghjkl", 32, 40, 110}, {"zxcvbnm", 46, 47, 140}};
  for (const Row& row : kRows)
    if (const char* found = std::strchr(row.letters, letter))
      return {dialog.x + row.firstX + int(found - row.letters) * row.step, dialog.y + row.y};
  return {dialog.x, dialog.y};
}

// How many colours the server shows in the rectangle of the root.
inline size_t ColoursIn(Display* display, const XRectangle& area) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width,
                            area.height, AllPlanes, ZPixmap);
  if (!image) return 0;
  std::vector<unsigned long> colours;
  for (int row = 0; row < area.height; ++row)
    for (int column = 0; column < area.width; ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      if (std::find(colours.begin(), colours.end(), pixel) == colours.end())
        colours.push_back(pixel);
    }
  XDestroyImage(image);
  return colours.size();
}

// Waits for a window of the editor to show besides the Presets window (0
// for none), up to the bound; false when it never showed.
inline bool AwaitShown(Display* display, Window host, Window presets, ShownWindow& shown,
                       std::chrono::seconds bound = std::chrono::seconds(30)) {
  return WaitUntil(
      [&] {
        shown = FindShownTopLevel(display, host, presets);
        return shown.id != 0;
      },
      bound);
}

// Puts the pointer over the shown dialog and waits for the keyboard to be
// its own; whether the keys came.
inline bool AwaitFocus(Display* display, const ShownWindow& dialog) {
  XTestFakeMotionEvent(display, -1, dialog.x + dialog.width / 2, dialog.y + dialog.height / 3,
                       CurrentTime);
  return WaitUntil([&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == dialog.id;
  });
}

// The user's first steps with a dialog the Presets window opens: waits for
// it to show, then puts the pointer over it and waits for the keyboard to
// be its own. False when it never showed; focused says whether the keys
// came.
inline bool AwaitDialog(Display* display, Window host, Window presets, ShownWindow& dialog,
                        bool& focused) {
  if (!AwaitShown(display, host, presets, dialog)) return false;
  focused = AwaitFocus(display, dialog);
  return true;
}

// A user who clicks the Presets window's "New", waits for the dialog, types
// name (lower-case letters, the last one on the dialog's keyboard) with the
// pointer over it, clicks "Ok" and waits for the dialog to go, on a
// connection of their own. With the dialog shown, before the first key,
// whileShown (when given) looks at what else the program does meanwhile;
// servedWhileShown keeps its answer. A dialog that
// opens but never closes holds the host's thread in its modal loop for
// good: past the bound the user ends the program with the failure, since
// the test's thread can no longer report it.
class PresetMaker {
public:
  PresetMaker(const char* display, Window host, ShownWindow presets, std::string name,
              std::function<bool()> whileShown = {})
      : mName(std::move(name)), mWhileShown(std::move(whileShown)),
        mThread([this, display, host, presets] { Run(display, host, presets); }) {}
  ~PresetMaker() { mThread.join(); }
  std::atomic<bool> done{false};
  bool opened = false, focused = false, typedOnKeys = false, typedOnKeyboard = false,
       closed = false, servedWhileShown = true;
  // Where the dialog showed.
  ShownWindow dialog;

private:
  void Run(const char* name, Window host, ShownWindow presets) {
    Display* display = XOpenDisplay(name);
    const auto [x, y] = NewPresetPoint(presets);
    Click(display, x, y);
    opened = AwaitDialog(display, host, presets.id, dialog, focused);
    if (opened) {
      if (mWhileShown) servedWhileShown = mWhileShown();
      for (const char letter : mName.substr(0, mName.size() - 1))
        Press(display, KeySym(letter));
      // The last letter on the dialog's own keyboard: its keys' clicks wait
      // in the GUI timer's queue, which the modal loop must serve.
      // The typed letters show on the painted field (an unpainted one is all
      // dark).
      int typed = 0;
      typedOnKeys = WaitUntil([&] {
        typed = NameInk(display, dialog);
        return typed >= 8 && typed < 200;
      });
      const auto [keyX, keyY] = KeyboardKeyPoint(dialog, mName.back());
      Click(display, keyX, keyY);
      // A blinking caret is one column: a letter is more.
      typedOnKeyboard = WaitUntil([&] { return NameInk(display, dialog) >= typed + 3; },
                                  std::chrono::seconds(10));
      // "Ok", the left half of the bottom row.
      Click(display, dialog.x + dialog.width / 4, dialog.y + dialog.height - 18);
      closed = WaitUntil([&] { return !FindShownTopLevel(display, host, presets.id).id; },
                         std::chrono::seconds(30));
      if (!closed) {
        fprintf(stderr, "The \"New\" dialog took no input: the host's loop is held for good.\n");
        fflush(stderr);
        _Exit(1);
      }
    }
    XCloseDisplay(display);
    done = true;
  }
  // How many columns of the dialog's name field show ink (dark pixels).
  static int NameInk(Display* display, const ShownWindow& dialog) {
    constexpr int kLeft = 12, kTop = 43, kWidth = 520, kHeight = 11;
    XImage* image = XGetImage(display, DefaultRootWindow(display), dialog.x + kLeft,
                              dialog.y + kTop, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!image) return 0;
    int columns = 0;
    for (int column = 0; column < kWidth; ++column)
      for (int row = 0; row < kHeight; ++row) {
        const unsigned long pixel = XGetPixel(image, column, row);
        if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 128) {
          ++columns;
          break;
        }
      }
    XDestroyImage(image);
    return columns;
  }
  static void Click(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
  }
  static void Press(Display* display, KeySym key) {
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
  }

  std::string mName;
  std::function<bool()> mWhileShown;
  std::thread mThread;
};

// What a window manager reads of a top-level window: its titles (UTF-8
// strings), WM_CLASS, the window it is transient for and its first
// _NET_WM_WINDOW_TYPE (without the prefix "_NET_WM_WINDOW_TYPE_").
struct ManagedProperties {
  std::string name, netName, instance, className, type;
  Window transientFor = 0;
};

inline ManagedProperties ReadManagedProperties(Display* display, Window window) {
  ManagedProperties read;
  read.name = x11properties::Utf8Property(display, window, "WM_NAME");
  read.netName = x11properties::Utf8Property(display, window, "_NET_WM_NAME");
  XClassHint hint = {};
  if (XGetClassHint(display, window, &hint)) {
    read.instance = hint.res_name ? hint.res_name : "";
    read.className = hint.res_class ? hint.res_class : "";
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  XGetTransientForHint(display, window, &read.transientFor);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), 0, 16,
                         False, XA_ATOM, &type, &format, &count, &left, &data) == Success &&
      data && count > 0) {
    char* name = XGetAtomName(display, reinterpret_cast<Atom*>(data)[0]);
    read.type = name ? std::string(name).substr(std::strlen("_NET_WM_WINDOW_TYPE_")) : "";
    if (name) XFree(name);
  }
  if (data) XFree(data);
  return read;
}

// A user who clicks points of the Presets window, waits for the dialog the
// last opens (or one the host's own clicks open, for no points) up to the
// bound, notes where it shows and what a window manager reads of it, waits
// for the keyboard on it, clicks the last button of its bottom row (or
// presses Escape, for an entry whose bottom row is its keyboard) and waits
// for it to go, on a connection of their own; as the "New" dialog's user,
// past the bound the program ends. As soon as the dialog shows, whileShown
// (when given) looks at it on the user's connection; servedWhileShown keeps
// its answer.
class DialogDecliner {
public:
  using Points = std::vector<std::pair<int, int>>;
  using Look = std::function<bool(Display*, const ShownWindow&)>;
  DialogDecliner(const char* display, Window host, ShownWindow presets, Points points,
                 bool byEscape = false, Look whileShown = {},
                 std::chrono::seconds bound = std::chrono::seconds(30))
      : mWhileShown(std::move(whileShown)),
        mThread([this, display, host, presets, points, byEscape, bound] {
          Run(display, host, presets, points, byEscape, bound);
        }) {}
  ~DialogDecliner() { mThread.join(); }
  std::atomic<bool> done{false};
  bool opened = false, focused = false, servedWhileShown = true;
  ShownWindow dialog;
  ManagedProperties managed;
  static constexpr std::chrono::milliseconds kAfterHiding{150};

private:
  void Run(const char* name, Window host, ShownWindow presets, const Points& points, bool byEscape,
           std::chrono::seconds bound) {
    Display* display = XOpenDisplay(name);
    // The editor swallows the clicks of the first 100 ms after a window of
    // its own hid (the last dialog): the user's come later.
    std::this_thread::sleep_for(kAfterHiding);
    for (const auto& [x, y] : points) {
      XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
      XTestFakeButtonEvent(display, 1, True, CurrentTime);
      XTestFakeButtonEvent(display, 1, False, CurrentTime);
    }
    XSync(display, False);
    opened = AwaitShown(display, host, presets.id, dialog, bound);
    if (opened) {
      if (mWhileShown) servedWhileShown = mWhileShown(display, dialog);
      focused = AwaitFocus(display, dialog);
      managed = ReadManagedProperties(display, dialog.id);
      if (byEscape) {
        const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
        XTestFakeKeyEvent(display, escape, True, CurrentTime);
        XTestFakeKeyEvent(display, escape, False, CurrentTime);
      } else {
        // The right half of the bottom row: the last of its buttons ("No").
        XTestFakeMotionEvent(display, -1, dialog.x + dialog.width * 3 / 4,
                             dialog.y + dialog.height - 18, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
      }
      XSync(display, False);
      if (!WaitUntil([&] { return !FindShownTopLevel(display, host, presets.id).id; },
                     std::chrono::seconds(30))) {
        fprintf(stderr, "The dialog took no answer: the host's loop is held for good.\n");
        fflush(stderr);
        _Exit(1);
      }
    }
    XCloseDisplay(display);
    done = true;
  }
  Look mWhileShown;
  std::thread mThread;
};

// A dialog of the Presets window opens centred on the work area of the
// monitor that shows its owner: here the server's one screen.
inline void ExpectCentredOnScreen(Display* display, const ShownWindow& dialog, const char* name) {
  const int screen = DefaultScreen(display);
  EXPECT_NEAR(dialog.x, DisplayWidth(display, screen) / 2 - dialog.width / 2, 1)
      << "the " << name << " dialog's left edge";
  EXPECT_NEAR(dialog.y, DisplayHeight(display, screen) / 2 - dialog.height / 2, 1)
      << "the " << name << " dialog's top edge";
}

// The first file named name and an extension anywhere under folder; empty
// when there is none.
inline std::filesystem::path FileNamed(const std::filesystem::path& folder,
                                       const std::string& name) {
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
    if (entry.is_regular_file() && entry.path().stem() == name) return entry.path();
  return {};
}
inline bool HasFileNamed(const std::filesystem::path& folder, const std::string& name) {
  return !FileNamed(folder, name).empty();
}

// The host's loop turned until done() holds; false when it still does not
// after its bound.
using HostLoopRun = std::function<bool(const std::function<bool()>& done)>;

// A user's connection of their own, made once the host has the keyboard's
// focus on its own window, as toolkits keep it; null when the server
// refuses the connection.
using UserConnection = std::unique_ptr<Display, int (*)(Display*)>;
inline UserConnection ConnectUser(const char* server, HostWindow& window) {
  UserConnection connection(XOpenDisplay(server), &XCloseDisplay);
  if (connection) {
    XSetInputFocus(connection.get(), window.Id(), RevertToParent, CurrentTime);
    XSync(connection.get(), False);
  }
  return connection;
}

// The host's click on the preset display of the editor (width pixels wide)
// in its window; whether the Presets window, which presets receives, then
// shows its buttons. firstShown (when given) receives the window as it
// showed first, and when.
struct FirstSight {
  ShownWindow window;
  std::chrono::steady_clock::time_point at;
};
inline bool OpenPresetsWindow(Display* user, HostWindow& window, int width,
                              const HostLoopRun& runUntil, ShownWindow& presets,
                              FirstSight* firstShown = nullptr) {
  const auto [x, y] = PresetDisplayCentre(width);
  window.MovePointer(x, y);
  window.Click(1);
  const auto newPoint = [&] { return NewPresetPoint(presets); };
  // The button's point lies inside the window: a window a manager shrank
  // shows the editor's colours there.
  const auto inside = [&] {
    return newPoint().first - 10 >= presets.x && newPoint().second - 10 >= presets.y;
  };
  return runUntil([&] {
    presets = FindShownTopLevel(user, window.Id());
    if (presets.id && firstShown && !firstShown->window.id)
      *firstShown = {presets, std::chrono::steady_clock::now()};
    return presets.id && inside() &&
           ColoursIn(user, {short(newPoint().first - 10), short(newPoint().second - 10), 21, 21}) >
               2;
  });
}

// The user opens the Presets window from the preset display of the editor
// (width pixels wide) in the host's window and makes a preset "dusk"
// through "New": its file lands under home, and the host's loop, which the
// dialog held, goes on and paints the list that shows it. "Delete" asks
// before it deletes, and "No" keeps the preset; both dialogs open centred.
// Escape then closes the window, and the keyboard is the host's again.
// While the "New" dialog shows, whileShown (when given) must hold: what
// else the program serves beside the dialog's modal loop.
inline void MakePresetThroughNew(const char* server, HostWindow& window, int width,
                                 const std::filesystem::path& home, const HostLoopRun& runUntil,
                                 const std::function<bool()>& whileShown = {}) {
  const UserConnection connection = ConnectUser(server, window);
  Display* user = connection.get();
  ASSERT_NE(user, nullptr);
  ShownWindow presets;
  ASSERT_TRUE(OpenPresetsWindow(user, window, width, runUntil, presets))
      << "no Presets window with its buttons";
  const size_t emptyRow = ColoursIn(user, FirstPresetRow(presets));
  {
    PresetMaker maker(server, window.Id(), presets, "dusk", whileShown);
    EXPECT_TRUE(runUntil([&] { return maker.done.load(); }));
    ASSERT_TRUE(maker.opened) << "\"New\" opened no dialog";
    EXPECT_TRUE(maker.focused) << "the dialog does not take the keyboard from the host";
    EXPECT_TRUE(maker.typedOnKeys) << "the typed letters do not show";
    EXPECT_TRUE(maker.typedOnKeyboard) << "the dialog's keyboard typed nothing";
    EXPECT_TRUE(maker.servedWhileShown) << "the rest stood still while the dialog showed";
    ExpectCentredOnScreen(user, maker.dialog, "\"New\"");
  }
  EXPECT_TRUE(HasFileNamed(home, "dusk")) << "no preset file under " << home;
  EXPECT_TRUE(runUntil([&] { return ColoursIn(user, FirstPresetRow(presets)) > emptyRow + 2; }))
      << "the list shows no preset";

  // "Delete" of the selected preset asks first, in a box of its own,
  // which the user answers "No".
  {
    const XRectangle row = FirstPresetRow(presets);
    DialogDecliner question(server, window.Id(), presets,
                            {{row.x + 20, row.y + row.height / 2}, DeletePresetPoint(presets)});
    EXPECT_TRUE(runUntil([&] { return question.done.load(); }));
    ASSERT_TRUE(question.opened) << "\"Delete\" asked no question";
    EXPECT_TRUE(question.focused) << "the question does not take the keyboard";
    ExpectCentredOnScreen(user, question.dialog, "question");
  }
  EXPECT_TRUE(HasFileNamed(home, "dusk")) << "the preset went though the question was declined";

  // Escape closes the Presets window, which gives the keyboard back.
  const auto focusIs = [&](Window expected) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(user, &focus, &revert);
    return focus == expected;
  };
  ASSERT_TRUE(runUntil([&] { return focusIs(presets.id); })) << "the Presets window has no keys";
  const KeyCode escape = XKeysymToKeycode(user, XK_Escape);
  XTestFakeKeyEvent(user, escape, True, CurrentTime);
  XTestFakeKeyEvent(user, escape, False, CurrentTime);
  XSync(user, False);
  EXPECT_TRUE(runUntil([&] { return !FindShownTopLevel(user, window.Id()).id; }))
      << "Escape left the Presets window open";
  EXPECT_TRUE(focusIs(window.Id())) << "the host's window did not get the keyboard back";
}

// A dialog the editor's windows open and what a window manager must read
// of it.
struct ManagedDialog {
  const char* what;
  std::string title;
  bool titleIsPrefix;
};

inline void ExpectManaged(const ManagedProperties& read, const ManagedDialog& expected,
                          Window owner) {
  SCOPED_TRACE(expected.what);
  for (const std::string& title : {read.name, read.netName})
    if (expected.titleIsPrefix)
      EXPECT_EQ(title.substr(0, expected.title.size()), expected.title);
    else
      EXPECT_EQ(title, expected.title);
  EXPECT_EQ(read.instance, "Orvela");
  EXPECT_EQ(read.className, "Orvela");
  EXPECT_EQ(read.transientFor, owner) << "not transient for its owner's top-level window";
  EXPECT_EQ(read.type, "DIALOG");
}

// The editor's own top-level windows as a window manager meets them, the
// editor (width pixels wide) in the host's window: a value's entry (opened
// by a double click on its control in the editor), the Presets window and
// its "New" dialog and "Delete" question are titled, of the product,
// dialogs transient for their owner's top-level window (the host's window
// for the editor's own). The Presets window comes back above the host's
// window when that maps again raised; closeEditor takes it with the
// editor, reopenEditor (true once the editor shows again) does not bring it
// back, and the preset display then opens a new one.
inline void ExpectManagedWindows(const char* server, HostWindow& window, int width,
                                 const HostLoopRun& runUntil,
                                 const std::function<void()>& closeEditor,
                                 const std::function<bool()>& reopenEditor) {
  const UserConnection connection = ConnectUser(server, window);
  Display* user = connection.get();
  ASSERT_NE(user, nullptr);

  const auto [valueX, valueY] = ValueControlPoint(width);
  window.MovePointer(valueX, valueY);
  window.ClickAfter(1, 600);
  window.ClickAfter(1, 200);
  {
    DialogDecliner entry(server, window.Id(), {}, {}, true);
    EXPECT_TRUE(runUntil([&] { return entry.done.load(); }));
    ASSERT_TRUE(entry.opened) << "the double click opened no entry";
    ExpectManaged(entry.managed, {"the value entry", "Enter new value", true}, window.Id());
  }

  std::this_thread::sleep_for(DialogDecliner::kAfterHiding);
  ShownWindow presets;
  ASSERT_TRUE(OpenPresetsWindow(user, window, width, runUntil, presets))
      << "no Presets window with its buttons";
  ExpectManaged(ReadManagedProperties(user, presets.id), {"the Presets window", "Presets", false},
                window.Id());
  {
    PresetMaker maker(server, window.Id(), presets, "dusk");
    EXPECT_TRUE(runUntil([&] { return maker.done.load(); }));
    ASSERT_TRUE(maker.closed) << "no preset to delete";
  }
  const XRectangle row = FirstPresetRow(presets);
  const struct {
    ManagedDialog dialog;
    DialogDecliner::Points points;
  } dialogs[] = {
      {{"the \"New\" dialog", "Create new preset", false}, {NewPresetPoint(presets)}},
      {{"the \"Delete\" question", "Question", false},
       {{row.x + 20, row.y + row.height / 2}, DeletePresetPoint(presets)}},
  };
  for (const auto& opened : dialogs) {
    DialogDecliner dialog(server, window.Id(), presets, opened.points);
    EXPECT_TRUE(runUntil([&] { return dialog.done.load(); }));
    ASSERT_TRUE(dialog.opened) << opened.dialog.what << " did not open";
    ExpectManaged(dialog.managed, opened.dialog, presets.id);
  }

  // The host hides its window and maps it again on top, as hosts and
  // window managers do: the Presets window goes back above it.
  window.Hide();
  XMapRaised(user, window.Id());
  XSync(user, False);
  EXPECT_TRUE(runUntil([&] { return x11properties::StacksAbove(user, presets.id, window.Id()); }))
      << "the Presets window stays beneath the host's window";

  closeEditor();
  const std::vector<Window> left = x11properties::RootStack(user);
  EXPECT_EQ(std::find(left.begin(), left.end(), presets.id), left.end())
      << "the Presets window outlived its editor";
  ASSERT_TRUE(reopenEditor()) << "the editor did not open again";
  EXPECT_EQ(FindShownTopLevel(user, window.Id()).id, Window{0})
      << "a window of the closed editor showed again";
  // The preset display opens a Presets window again at the first click.
  std::this_thread::sleep_for(DialogDecliner::kAfterHiding);
  const auto [x, y] = PresetDisplayCentre(width);
  window.MovePointer(x, y);
  window.Click(1);
  EXPECT_TRUE(runUntil([&] { return FindShownTopLevel(user, window.Id()).id != 0; }))
      << "the click on the preset display opened no Presets window";
}

} // namespace x11host
