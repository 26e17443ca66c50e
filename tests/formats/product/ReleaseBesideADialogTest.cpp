// Instances ended on the host's main thread while its GUI thread serves
// their editors, a dialog of the Presets window open there in its modal
// loop: the release returns at once, whoever's dialog it is. The released
// instance's dialog ends as cancelled; another instance's dialog stays open
// and keeps working. Each case runs in a child process that a watchdog ends
// should it hang. Skipped with a message without Xvfb. No framework code is
// linked.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/vst2/VstRecords.h"
#include "tests/SanitizerBuild.h"
#include "tests/WaitUntil.h"
#include "tests/formats/product/ChildWatchdog.h"
#include "tests/formats/product/TestHome.h"
#include "tests/formats/product/Vst2EditorHost.h"
#include "tests/formats/vst3/FakeVst3Host.h"
#include "tools/host-kit/HostLoop.h"
#include "tools/host-kit/Vst3Frame.h"
#include "tools/host-kit/Vst3RunLoop.h"

// After the project's headers: Xlib's macros would rename their names.
#include "tests/formats/product/X11HostWindow.h"
#include "tests/formats/product/X11PresetsUser.h"

namespace releasebesideadialogtest {

using namespace vst3test;
using x11host::FindShownTopLevel;
using x11host::HostWindow;
using x11host::ShownWindow;
using Clock = std::chrono::steady_clock;

using Vst2Entry = AEffect* (*)(audioMasterCallback);
using EntryFunction = bool (*)(void*);
using ExitFunction = bool (*)();
using FactoryFunction = IPluginFactory* (*)();

// A dialog open adds at most this to a release, on a loaded machine too: the
// time its thread takes to leave the dialog, which a sanitizer's build runs
// several times slower.
#if defined(TESTS_UNDER_ASAN) || defined(TESTS_UNDER_TSAN)
constexpr auto kReleaseBound = std::chrono::seconds(3);
#else
constexpr auto kReleaseBound = std::chrono::seconds(1);
#endif

using vst2editorhost::Dispatch;

bool Painted(HostWindow& window, int width, int height) {
  return WaitUntil([&] { return window.DistinctColours(0, 0, width, height) > 16; },
                   std::chrono::seconds(60));
}

// The host's GUI thread: its own loop, which runs the tasks the host's main
// thread hands it between turns, and a turn of the host's own under
// hostLock, as a host's UI work takes its lock.
class GuiThread {
public:
  explicit GuiThread(std::mutex& hostLock) : mHostLock(hostLock), mThread([this] { Serve(); }) {}
  ~GuiThread() {
    Run([this](hostkit::HostLoop&) { mStop = true; });
    mThread.join();
  }
  // Runs task on the thread and returns once it has; false when the thread
  // did not run it within a minute.
  bool Run(std::function<void(hostkit::HostLoop&)> task) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    {
      const std::lock_guard lock(mTaskLock);
      mTasks.push_back([task = std::move(task), done](hostkit::HostLoop& loop) {
        task(loop);
        *done = true;
      });
    }
    return WaitUntil([&] { return done->load(); }, std::chrono::seconds(60));
  }
  // The host's turns, each after its due timers returned.
  std::atomic<int64_t> turns{0};

private:
  void Serve() {
    hostkit::HostLoop loop;
    loop.AddTimer(this, std::chrono::milliseconds(2), [&] {
      std::deque<std::function<void(hostkit::HostLoop&)>> tasks;
      {
        const std::lock_guard lock(mTaskLock);
        tasks.swap(mTasks);
      }
      for (auto& task : tasks)
        task(loop);
    });
    loop.AddTimer(&mHostLock, std::chrono::milliseconds(5),
                  [&] { const std::lock_guard hold(mHostLock); });
    loop.RunUntil(
        [&] {
          ++turns;
          return mStop;
        },
        Clock::now() + std::chrono::minutes(10));
    loop.RemoveTimer(this);
    loop.RemoveTimer(&mHostLock);
  }

  std::mutex& mHostLock;
  std::mutex mTaskLock;
  std::deque<std::function<void(hostkit::HostLoop&)>> mTasks;
  bool mStop = false; // the thread's own
  std::thread mThread;
};

// A VST2 instance made on the GUI thread, its editor open in a host window
// of its own there and idled by the host's loop until the host's main
// thread starts to end it.
class Vst2Instance {
public:
  Vst2Instance(GuiThread& gui, void* library, const char* server) : mGui(gui) {
    gui.Run([&](hostkit::HostLoop& loop) {
      const auto entry = reinterpret_cast<Vst2Entry>(dlsym(library, "VSTPluginMain"));
      effect = entry ? entry(&vst2editorhost::EditorHostCallback) : nullptr;
      if (!effect) return;
      Dispatch(effect, effOpen);
      Dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
      Dispatch(effect, effSetBlockSize, 0, 512);
      Dispatch(effect, effMainsChanged, 0, 1);
      window = std::make_unique<HostWindow>(server, 1150, 900);
      ERect* rect = nullptr;
      Dispatch(effect, effEditGetRect, 0, 0, &rect);
      if (!rect || !window->IsOpen() || Dispatch(effect, effEditOpen, 0, 0, window->Handle()) != 1)
        return;
      width = rect->right - rect->left;
      height = rect->bottom - rect->top;
      // The idle stops once the main thread ends the instance: it sets the
      // mark while this thread is inside the dialog's effEditIdle.
      loop.AddTimer(this, std::chrono::milliseconds(16), [this] {
        if (!ending) Dispatch(effect, effEditIdle);
      });
      opened = true;
    });
  }
  ~Vst2Instance() {
    if (effect && !ended) CloseEditor();
    if (effect && !ended) Release();
    mGui.Run([&](hostkit::HostLoop& loop) {
      loop.RemoveTimer(this);
      window.reset();
    });
  }
  // The editor closed on the GUI thread, as a host closes it.
  void CloseEditor() {
    mGui.Run([&](hostkit::HostLoop& loop) {
      loop.RemoveTimer(this);
      if (opened) Dispatch(effect, effEditClose);
      opened = false;
    });
  }
  // The host stops idling this editor; the thread's other editors' idles
  // go on serving its windows.
  void StopIdle() {
    mGui.Run([&](hostkit::HostLoop& loop) { loop.RemoveTimer(this); });
  }
  // Ends the instance on the calling thread; how long effClose took.
  Clock::duration Release() {
    ending = true;
    const auto start = Clock::now();
    Dispatch(effect, effMainsChanged, 0, 0);
    Dispatch(effect, effClose);
    ended = true;
    return Clock::now() - start;
  }

  // Whether the editor opened and painted its window.
  bool Shown() { return opened && Painted(*window, width, height); }

  AEffect* effect = nullptr;
  std::unique_ptr<HostWindow> window; // made and ended on the GUI thread
  int width = 0, height = 0;
  bool opened = false, ended = false;
  std::atomic<bool> ending{false};

private:
  GuiThread& mGui;
};

// A VST3 instance made on the GUI thread, its view attached to a host
// window there and served by the host's run loop.
class Vst3Instance {
public:
  Vst3Instance(GuiThread& gui, IPluginFactory& factory, FakeHostApplication& host,
               const char* server)
      : mGui(gui) {
    gui.Run([&](hostkit::HostLoop& loop) {
      PClassInfo info{};
      void* object = nullptr;
      if (factory.getClassInfo(0, &info) != kResultOk ||
          factory.createInstance(info.cid, IComponent::kIid.bytes, &object) != kResultOk)
        return;
      component = static_cast<IComponent*>(object);
      if (component->initialize(&host) != kResultOk) return;
      controller = QueryInterface<IEditController>(component);
      window = std::make_unique<HostWindow>(server, 1150, 900);
      mRunLoop = std::make_unique<hostkit::Vst3RunLoop>(loop);
      mFrame =
          std::make_unique<hostkit::Vst3Frame>(*mRunLoop, [](int32_t, int32_t) { return true; });
      view = controller ? controller->createView("editor") : nullptr;
      if (!view || !window->IsOpen()) return;
      view->setFrame(mFrame.get());
      if (view->attached(window->Handle(), "X11EmbedWindowID") != kResultOk) return;
      ViewRect size{};
      view->getSize(&size);
      width = size.right - size.left;
      height = size.bottom - size.top;
      opened = true;
    });
  }
  ~Vst3Instance() {
    if (!ended) Release();
    mGui.Run([&](hostkit::HostLoop&) {
      // The host's GUI thread lets go of the view last, as a host does
      // once the instance has gone.
      if (view) {
        view->removed();
        view->setFrame(nullptr);
        view->release();
      }
      mFrame.reset();
      mRunLoop.reset();
      window.reset();
    });
  }
  // Ends the instance on the calling thread: terminate and the last
  // releases of the component and controller; how long they took.
  Clock::duration Release() {
    const auto start = Clock::now();
    if (controller) controller->release();
    if (component) {
      component->terminate();
      component->release();
    }
    ended = true;
    return Clock::now() - start;
  }

  // Whether the editor opened and painted its window.
  bool Shown() { return opened && Painted(*window, width, height); }

  IComponent* component = nullptr;
  IEditController* controller = nullptr;
  IPlugView* view = nullptr;
  std::unique_ptr<HostWindow> window; // made and ended on the GUI thread
  int width = 0, height = 0;
  bool opened = false, ended = false;

private:
  GuiThread& mGui;
  std::unique_ptr<hostkit::Vst3RunLoop> mRunLoop;
  std::unique_ptr<hostkit::Vst3Frame> mFrame;
};

// A user on a connection of their own, the host's window on the screen.
class User {
public:
  explicit User(const char* server) : mDisplay(XOpenDisplay(server), &XCloseDisplay) {}
  Display* display() const { return mDisplay.get(); }

  // Opens the Presets window from the preset display of the editor in
  // window, then its "New" dialog, and waits for the dialog to take the
  // keyboard. False when a step showed nothing.
  bool OpenNewDialog(HostWindow& window, int width) {
    Display* user = display();
    if (!user) return false;
    XSetInputFocus(user, window.Id(), RevertToParent, CurrentTime);
    XSync(user, False);
    const auto [x, y] = x11host::PresetDisplayCentre(width);
    window.MovePointer(x, y);
    window.Click(1);
    const bool shown = WaitUntil(
        [&] {
          presets = FindShownTopLevel(user, window.Id());
          const auto [newX, newY] = x11host::NewPresetPoint(presets);
          return presets.id &&
                 x11host::ColoursIn(user, {short(newX - 10), short(newY - 10), 21, 21}) > 2;
        },
        std::chrono::seconds(30));
    if (!shown) return false;
    const auto [newX, newY] = x11host::NewPresetPoint(presets);
    XTestFakeMotionEvent(user, -1, newX, newY, CurrentTime);
    XTestFakeButtonEvent(user, 1, True, CurrentTime);
    XTestFakeButtonEvent(user, 1, False, CurrentTime);
    XSync(user, False);
    bool focused = false;
    return x11host::AwaitDialog(user, window.Id(), presets.id, dialog, focused) && focused;
  }
  // Whether the dialog still shows.
  bool DialogShown(HostWindow& window) {
    return FindShownTopLevel(display(), window.Id(), presets.id).id == dialog.id;
  }
  // Types name into the shown dialog and clicks "Ok"; true once it went.
  bool AnswerDialog(HostWindow& window, const std::string& name) {
    Display* user = display();
    for (const char letter : name) {
      const KeyCode code = XKeysymToKeycode(user, XStringToKeysym(std::string(1, letter).c_str()));
      XTestFakeKeyEvent(user, code, True, CurrentTime);
      XTestFakeKeyEvent(user, code, False, CurrentTime);
    }
    XSync(user, False);
    // "Ok", the left half of the bottom row, once the letters have come.
    XTestFakeMotionEvent(user, -1, dialog.x + dialog.width / 4, dialog.y + dialog.height - 18,
                         CurrentTime);
    XTestFakeButtonEvent(user, 1, True, CurrentTime);
    XTestFakeButtonEvent(user, 1, False, CurrentTime);
    XSync(user, False);
    return WaitUntil([&] { return !DialogShown(window); }, std::chrono::seconds(30));
  }

  ShownWindow presets, dialog;

private:
  std::unique_ptr<Display, int (*)(Display*)> mDisplay;
};

// How long ending an instance like the one under test takes with its editor
// open and no dialog: the bound is on top of it, whatever a sanitizer's build
// or a loaded machine make of the release itself. Zero when it did not open.
template <class Instance, class... Made>
Clock::duration PlainRelease(GuiThread& gui, Made&&... made) {
  Instance plain(gui, std::forward<Made>(made)...);
  if (!plain.Shown()) return Clock::duration::zero();
  return plain.Release();
}

// Whether a release with a dialog open took at most the bound more than
// the plain one; told on standard error when not.
bool WithinBound(Clock::duration took, Clock::duration plain) {
  if (took < plain + kReleaseBound) return true;
  using std::chrono::milliseconds;
  fprintf(stderr, "the release took %lld ms, a plain one %lld ms\n",
          static_cast<long long>(std::chrono::duration_cast<milliseconds>(took).count()),
          static_cast<long long>(std::chrono::duration_cast<milliseconds>(plain).count()));
  return false;
}

// The loop of the GUI thread goes on turning.
bool Turns(GuiThread& gui) {
  const int64_t from = gui.turns.load();
  return WaitUntil([&] { return gui.turns.load() >= from + 3; }, std::chrono::seconds(20));
}

class ReleaseBesideADialog : public ::testing::Test {
public:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the editors' X11 windows";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    mHome = x11host::TestHome();
    std::filesystem::create_directories(mHome);
    setenv("DISPLAY", mServer.Name(), 1);
  }
  void TearDown() override {
    if (!mHome.empty()) std::filesystem::remove_all(mHome);
  }

  // In a child process: loads the library, runs body with its factory, then
  // unloads it; ends the process with a code of its own when body hangs.
  void InChild(const std::function<void(void* library, IPluginFactory& factory)>& body) {
    x11host::StartChildWatchdog(std::chrono::seconds(180));
    void* library = dlopen(ORVELA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) _Exit(4);
    const auto entry = reinterpret_cast<EntryFunction>(dlsym(library, "ModuleEntry"));
    const auto moduleExit = reinterpret_cast<ExitFunction>(dlsym(library, "ModuleExit"));
    const auto getFactory = reinterpret_cast<FactoryFunction>(dlsym(library, "GetPluginFactory"));
    if (!entry || !moduleExit || !getFactory || !entry(library)) _Exit(4);
    IPluginFactory* factory = getFactory();
    if (!factory) _Exit(4);
    body(library, *factory);
    factory->release();
    moduleExit();
    // No thread runs the library's code once its instances have gone.
    dlclose(library);
  }

  // The same with the host's side made in the child: the error recorder of
  // the X connections, the GUI thread and the lock its turns take. The test
  // passes when body returns; a failed step ends the child with its code.
  void InChildWithHost(const std::function<void(GuiThread& gui, std::mutex& hostLock, void* library,
                                                IPluginFactory& factory)>& body) {
    EXPECT_EXIT(
        {
          InChild([&](void* library, IPluginFactory& factory) {
            const x11host::ErrorRecorder recorded;
            std::mutex hostLock;
            GuiThread gui(hostLock);
            body(gui, hostLock, library, factory);
          });
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
  }

  const char* Server() { return mServer.Name(); }
  const std::filesystem::path& Home() const { return mHome; }
  FakeHostApplication host{"Release Test"};

private:
  XvfbServer& mServer = x11host::SharedServer();
  std::filesystem::path mHome;
};

// The failure of a step in the child, told on standard error for the
// death test's output and by the exit code.
#define CHILD_CHECK(condition, code)                                                               \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      fprintf(stderr, "failed: %s\n", #condition);                                                 \
      fflush(stderr);                                                                              \
      _Exit(code);                                                                                 \
    }                                                                                              \
  } while (0)

// The released instance's own dialog, with the host's main thread holding
// its lock around the release, which the GUI thread's turns take: the
// release returns at once, the dialog goes as cancelled, and the GUI
// thread's loop goes on. made: what an instance of the format is made of
// besides the X server.
template <class Instance, class... Made>
void ReleaseEndsItsOwnDialogAtOnce(GuiThread& gui, std::mutex& hostLock, const char* server,
                                   Made&&... made) {
  const auto plain = PlainRelease<Instance>(gui, made..., server);
  Instance instance(gui, made..., server);
  CHILD_CHECK(instance.Shown(), 10);
  User user(server);
  CHILD_CHECK(user.OpenNewDialog(*instance.window, instance.width), 12);
  Clock::duration took{};
  {
    const std::lock_guard hold(hostLock);
    took = instance.Release();
  }
  CHILD_CHECK(WithinBound(took, plain), 13);
  CHILD_CHECK(WaitUntil([&] { return !user.DialogShown(*instance.window); }), 14);
  CHILD_CHECK(Turns(gui), 15);
}

TEST_F(ReleaseBesideADialog, AVst2ReleaseEndsItsOwnDialogAtOnce) {
  InChildWithHost([&](GuiThread& gui, std::mutex& hostLock, void* library, IPluginFactory&) {
    ReleaseEndsItsOwnDialogAtOnce<Vst2Instance>(gui, hostLock, Server(), library);
  });
}

// Another instance's dialog open on the GUI thread, where the released
// instance's editor was open before: the release returns at once, and the
// dialog stays open and makes its preset.
TEST_F(ReleaseBesideADialog, AVst2ReleaseLeavesAnotherInstancesDialogOpen) {
  InChildWithHost([&](GuiThread& gui, std::mutex&, void* library, IPluginFactory&) {
    const auto plain = PlainRelease<Vst2Instance>(gui, library, Server());
    Vst2Instance released(gui, library, Server());
    CHILD_CHECK(released.Shown(), 10);
    released.CloseEditor();
    Vst2Instance other(gui, library, Server());
    CHILD_CHECK(other.opened, 12);
    other.window->Move(100, 60);
    CHILD_CHECK(Painted(*other.window, other.width, other.height), 13);
    User user(Server());
    x11host::OtherHostWindows() = {released.window->Id()};
    CHILD_CHECK(user.OpenNewDialog(*other.window, other.width), 14);
    CHILD_CHECK(WithinBound(released.Release(), plain), 15);
    CHILD_CHECK(user.DialogShown(*other.window), 16);
    CHILD_CHECK(user.AnswerDialog(*other.window, "dawn"), 18);
    CHILD_CHECK(WaitUntil([&] { return x11host::HasFileNamed(Home(), "dawn"); }), 19);
    x11host::OtherHostWindows().clear();
  });
}

// The released instance's dialog opened while another instance's idle
// served the GUI thread: its own entries idle nothing, the other's runs its
// clicks. The release still ends the dialog at once, and the GUI thread's
// loop and the other instance go on.
TEST_F(ReleaseBesideADialog, AVst2ReleaseEndsItsOwnDialogOpenedInAnotherInstancesIdle) {
  InChildWithHost([&](GuiThread& gui, std::mutex&, void* library, IPluginFactory&) {
    const auto plain = PlainRelease<Vst2Instance>(gui, library, Server());
    Vst2Instance idler(gui, library, Server());
    CHILD_CHECK(idler.Shown(), 10);
    // Opened last, its window shows above the idler's.
    Vst2Instance released(gui, library, Server());
    CHILD_CHECK(released.Shown(), 12);
    released.StopIdle();
    User user(Server());
    x11host::OtherHostWindows() = {idler.window->Id()};
    CHILD_CHECK(user.OpenNewDialog(*released.window, released.width), 14);
    CHILD_CHECK(WithinBound(released.Release(), plain), 15);
    CHILD_CHECK(WaitUntil([&] { return !user.DialogShown(*released.window); }), 16);
    CHILD_CHECK(Turns(gui), 17);
    x11host::OtherHostWindows().clear();
  });
}

// The same for a VST3 instance whose view the GUI thread's run loop serves:
// terminate and the last releases return at once, the dialog goes, and the
// host lets go of the view afterwards.
TEST_F(ReleaseBesideADialog, AVst3ReleaseEndsItsOwnDialogAtOnce) {
  InChildWithHost([&](GuiThread& gui, std::mutex& hostLock, void*, IPluginFactory& factory) {
    ReleaseEndsItsOwnDialogAtOnce<Vst3Instance>(gui, hostLock, Server(), factory, host);
  });
}

} // namespace releasebesideadialogtest
