#pragma once
// A real window manager (openbox or icewm, by program name) on the test's own
// X server, started as a child with DISPLAY and a clean HOME of its own (no
// user configuration is read), up before the test maps a window, ended with
// the test. Tests skip with Why() when the program is not installed. The
// readers tell what the manager made of a client window.
//
//   XvfbServer server;                       // outlives the manager
//   WindowManager wm(server.Name(), "openbox");
//   if (!wm.Started()) GTEST_SKIP() << wm.Why();

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

class WindowManager {
public:
  // The rectangle of a window on the root, in pixels.
  struct Box {
    int x = 0, y = 0, width = 0, height = 0;
  };

  WindowManager(const char* display, const char* program) : mProgram(program) {
    if (!display || !*display) {
      mWhy = "no X server to run " + mProgram + " on";
      return;
    }
    if (!Installed()) {
      mWhy = mProgram + " is not installed";
      return;
    }
    if (!WriteConfiguration()) return;
    if (!Spawn(display)) return;
    WaitUntilManaging(display);
  }
  ~WindowManager() {
    if (mConnection) XCloseDisplay(mConnection);
    // Killed: a manager's own way out on SIGTERM may never come (openbox
    // under load at times stays in its loop), and the server goes next.
    if (mPid > 0) {
      kill(mPid, SIGKILL);
      waitpid(mPid, nullptr, 0);
    }
    if (!mHome.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(mHome, ignored);
    }
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Whether the manager runs and manages the screen; Why() says why not.
  bool Started() const { return mStarted; }
  const std::string& Why() const { return mWhy; }
  const std::string& Program() const { return mProgram; }

  // The root's child that holds window: the manager's frame around it when
  // it was reparented, the window itself otherwise; None when it is gone.
  static ::Window TopLevelOf(Display* display, ::Window window) {
    const ::Window rootWindow = DefaultRootWindow(display);
    for (::Window current = window; current;) {
      ::Window root = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(display, current, &root, &parent, &children, &count)) return None;
      if (children) XFree(children);
      if (parent == rootWindow) return current;
      current = parent;
    }
    return None;
  }
  // Whether the manager put window into a frame of its own.
  static bool IsReparented(Display* display, ::Window window) {
    const ::Window top = TopLevelOf(display, window);
    return top != None && top != window;
  }
  // The window's place on the root and its size (borders left out).
  static Box RootBox(Display* display, ::Window window) {
    Box box;
    ::Window root = 0, child = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    int x = 0, y = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) return box;
    XTranslateCoordinates(display, window, root, 0, 0, &box.x, &box.y, &child);
    box.width = static_cast<int>(width);
    box.height = static_cast<int>(height);
    return box;
  }
  // The box of the frame the manager keeps window in (the window's own box
  // when it has none).
  static Box FrameBox(Display* display, ::Window window) {
    const ::Window top = TopLevelOf(display, window);
    return top ? RootBox(display, top) : Box{};
  }
  // The window holding the keyboard focus (None or PointerRoot included).
  static ::Window Focus(Display* display) {
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
  }
  // Whether window and all its ancestors are mapped.
  static bool Viewable(Display* display, ::Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
  }

  // Whether the manager lists window among its clients (_NET_CLIENT_LIST):
  // a host that withdrew its window maps it again only once it is gone.
  static bool Lists(Display* display, ::Window window) {
    return Lists(display, DefaultRootWindow(display),
                 XInternAtom(display, "_NET_CLIENT_LIST", False), window);
  }

private:
  bool Installed() const {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
      const size_t end = std::min(folders.find(':', start), folders.size());
      const std::string file = folders.substr(start, end - start) + "/" + mProgram;
      if (access(file.c_str(), X_OK) == 0) return true;
      start = end + 1;
    }
    return false;
  }

  // A temporary HOME holding a plain configuration: click to focus (a press
  // in a client focuses and raises it, as the managers' own defaults do),
  // new windows focused, programs' own positions kept, no task bar.
  bool WriteConfiguration() {
    char folder[] = "/tmp/orvela-wm-XXXXXX";
    if (!mkdtemp(folder)) {
      mWhy = "no temporary folder for " + mProgram;
      return false;
    }
    mHome = folder;
    if (mProgram == "openbox") {
      mConfig = mHome + "/rc.xml";
      return Write(mConfig,
                   "<?xml version=\"1.0\"?>\n"
                   "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                   "  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>\n"
                   "  <placement><policy>Smart</policy></placement>\n"
                   "  <desktops><number>1</number></desktops>\n"
                   "  <mouse><context name=\"Client\">\n"
                   "    <mousebind button=\"Left\" action=\"Press\">\n"
                   "      <action name=\"Focus\"/><action name=\"Raise\"/></mousebind>\n"
                   "    <mousebind button=\"Middle\" action=\"Press\">\n"
                   "      <action name=\"Focus\"/><action name=\"Raise\"/></mousebind>\n"
                   "    <mousebind button=\"Right\" action=\"Press\">\n"
                   "      <action name=\"Focus\"/><action name=\"Raise\"/></mousebind>\n"
                   "  </context></mouse>\n"
                   "</openbox_config>\n");
    }
    if (mProgram == "icewm") {
      const std::string privateFolder = mHome + "/icewm";
      mkdir(privateFolder.c_str(), 0700);
      return Write(privateFolder + "/preferences",
                   "ShowTaskBar=0\nClickToFocus=1\nFocusOnMap=1\nShowWelcome=0\n"
                   "SupportSemitransparency=0\n");
    }
    return true;
  }
  bool Write(const std::string& file, const char* text) {
    FILE* out = std::fopen(file.c_str(), "w");
    if (!out) {
      mWhy = "cannot write " + file;
      return false;
    }
    std::fputs(text, out);
    std::fclose(out);
    return true;
  }

  bool Spawn(const char* display) {
    std::vector<std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
      const std::string variable = *entry;
      // A test's fake home may name its own data folders: the manager
      // takes the system's and a home of its own.
      for (const char* replaced :
           {"DISPLAY=", "HOME=", "XDG_", "ICEWM_PRIVCFG=", "SESSION_MANAGER="})
        if (variable.rfind(replaced, 0) == 0) goto skipped;
      variables.push_back(variable);
    skipped:;
    }
    variables.push_back(std::string("DISPLAY=") + display);
    variables.push_back("HOME=" + mHome);
    variables.push_back("XDG_CONFIG_HOME=" + mHome);
    variables.push_back("XDG_DATA_HOME=" + mHome);
    variables.push_back("XDG_CACHE_HOME=" + mHome);
    variables.push_back("ICEWM_PRIVCFG=" + mHome + "/icewm");
    std::vector<char*> environment;
    for (std::string& variable : variables)
      environment.push_back(variable.data());
    environment.push_back(nullptr);

    std::vector<std::string> arguments = {mProgram};
    if (mProgram == "openbox")
      arguments.insert(arguments.end(), {"--sm-disable", "--config-file", mConfig});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int failure =
        posix_spawnp(&mPid, mProgram.c_str(), &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
      mPid = -1;
      mWhy = mProgram + " did not start";
      return false;
    }
    return true;
  }

  // Until the root names the manager's check window and a window of the
  // fixture's own, mapped then, is framed: a manager may name itself before
  // it reads the maps it redirects, and drop the maps asked for meanwhile, so
  // the probe is mapped again every 200 ms until it is framed. The probe is
  // gone from the manager's list again before the test maps a window; its
  // connection stays open, so that its id is not given to one of the test's
  // windows. 30 s bound a failure only.
  void WaitUntilManaging(const char* display) {
    Display* connection = mConnection = XOpenDisplay(display);
    if (!connection) {
      mWhy = std::string("cannot open ") + display;
      return;
    }
    const ::Window root = DefaultRootWindow(connection);
    XSelectInput(connection, root, PropertyChangeMask);
    const Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", False);
    const ::Window probe = XCreateSimpleWindow(connection, root, 0, 0, 10, 10, 0, 0, 0);
    XSelectInput(connection, probe, StructureNotifyMask);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto again = std::chrono::steady_clock::now();
    bool named = false, framed = false;
    while (!mStarted) {
      named = named || CheckWindow(connection, root, check);
      if (named && framed) {
        mStarted = true;
        break;
      }
      int status = 0;
      if (waitpid(mPid, &status, WNOHANG) == mPid) {
        mPid = -1;
        mWhy = mProgram + " ended before it managed the screen";
        break;
      }
      const auto now = std::chrono::steady_clock::now();
      if (now > end) {
        mWhy = mProgram + " did not manage the screen within 30 s";
        break;
      }
      if (named && now >= again) {
        XUnmapWindow(connection, probe);
        XMapWindow(connection, probe);
        XFlush(connection);
        again = now + std::chrono::milliseconds(200);
      }
      pollfd descriptor = {ConnectionNumber(connection), POLLIN, 0};
      if (!XPending(connection)) poll(&descriptor, 1, 50);
      while (XPending(connection)) {
        XEvent event;
        XNextEvent(connection, &event);
        framed = framed || (event.type == ReparentNotify && event.xreparent.window == probe &&
                            event.xreparent.parent != root);
      }
    }
    XDestroyWindow(connection, probe);
    const Atom list = XInternAtom(connection, "_NET_CLIENT_LIST", False);
    while (mStarted && Lists(connection, root, list, probe)) {
      if (std::chrono::steady_clock::now() > end) {
        mStarted = false;
        mWhy = mProgram + " did not let a destroyed window go within 30 s";
        break;
      }
      pollfd descriptor = {ConnectionNumber(connection), POLLIN, 0};
      if (!XPending(connection)) poll(&descriptor, 1, 50);
      while (XPending(connection)) {
        XEvent event;
        XNextEvent(connection, &event);
      }
    }
    XSelectInput(connection, root, NoEventMask);
    XSync(connection, True);
  }
  // Whether the window list property of the root names window.
  static bool Lists(Display* connection, ::Window root, Atom list, ::Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(connection, root, list, 0, 4096, False, XA_WINDOW, &type, &format,
                           &count, &left, &data) == Success &&
        data && format == 32) {
      const unsigned long* windows = reinterpret_cast<unsigned long*>(data);
      found = std::find(windows, windows + count, window) != windows + count;
    }
    if (data) XFree(data);
    return found;
  }
  static ::Window CheckWindow(Display* connection, ::Window window, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    ::Window named = None;
    if (XGetWindowProperty(connection, window, check, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &left, &data) == Success &&
        data && format == 32 && count == 1)
      named = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return named;
  }

  std::string mProgram;
  std::string mWhy;
  std::string mHome;
  std::string mConfig;
  Display* mConnection = nullptr;
  pid_t mPid = -1;
  bool mStarted = false;
};
