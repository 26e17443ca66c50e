// The product's editor on a desktop with a real window manager (openbox,
// icewm), in both formats, driven only by the host's loop: the editor's
// own windows map at their own size, its menus go unframed where they were
// asked to go, they hide and show with the host's window, the keyboard goes
// back to the host's window, and double clicks and caption drags work. Each
// case runs in a child process with a virtual server and a manager of its
// own, which a watchdog ends should it hang. Skipped with a message where
// Xvfb or the manager is not installed. No framework code is linked.

#include <dlfcn.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "platform/vst2/VstRecords.h"
#include "tests/WaitUntil.h"
#include "tests/formats/product/ChildWatchdog.h"
#include "tests/formats/product/TestHome.h"
#include "tests/formats/product/Vst2EditorHost.h"
#include "tests/formats/vst3/FakeVst3Host.h"

// After the project's headers: Xlib's macros would rename their names.
#include "tests/formats/product/X11HostWindow.h"
#include "tests/formats/product/X11PresetsUser.h"
#include "tests/platform/ui/WindowManager.h"

namespace x11manageddesktoptest {
namespace {

using x11host::FindShownTopLevel;
using x11host::HostLoopRun;
using x11host::HostWindow;
using x11host::ShownWindow;
using Clock = std::chrono::steady_clock;

enum class Format { kVst2, kVst3 };

// One desktop of the table: the manager's program and the host's format.
struct Desktop {
  const char* manager;
  Format format;
};

void PrintTo(const Desktop& desktop, std::ostream* out) {
  *out << desktop.manager << (desktop.format == Format::kVst2 ? ", VST2" : ", VST3");
}

std::string DesktopName(const ::testing::TestParamInfo<Desktop>& info) {
  return std::string(info.param.manager) + (info.param.format == Format::kVst2 ? "Vst2" : "Vst3");
}

// The product's editor open in the host's window at (kHostX, kHostY), in
// the format's way, served only by the host's loop (VST2: effEditIdle from
// its timer; VST3: the run loop the frame offers). Made and used on the
// child's main thread, the host's GUI thread.
class ManagedEditor {
public:
  static constexpr int kHostX = 100, kHostY = 60;
  ManagedEditor(Format format, void* library, const char* server)
      : window(server, 1150, 900), mFormat(format), mLibrary(library) {}
  ~ManagedEditor() { Close(); }

  // Whether the editor opened and painted the host's window, once the
  // manager has shown that.
  bool Open() {
    if (!window.IsOpen()) return false;
    window.Move(kHostX, kHostY);
    if (!(mFormat == Format::kVst2 ? OpenVst2() : OpenVst3())) return false;
    return RunUntil()([&] {
      return window.ChildSize() == std::make_pair(width, height) &&
             window.DistinctColours(0, 0, width, height) > 16;
    });
  }

  // The host's click on the preset display; whether the Presets window,
  // which presets receives, shows its buttons (first: as it showed first).
  bool OpenPresets(Display* user, ShownWindow& presets, x11host::FirstSight* first = nullptr) {
    return x11host::OpenPresetsWindow(user, window, width, RunUntil(), presets, first);
  }

  // The host's loop turned until a condition holds, at most 30 s.
  HostLoopRun RunUntil() {
    if (mFormat == Format::kVst2)
      return [this](const std::function<bool()>& done) {
        return vst2editorhost::IdleUntil(mEffect, done);
      };
    return [this](const std::function<bool()>& done) { return mLoop.RunUntil(done); };
  }

  void Close() {
    if (mEffect) {
      vst2editorhost::Dispatch(mEffect, effEditClose);
      vst2editorhost::Dispatch(mEffect, effClose);
      mEffect = nullptr;
    }
    if (mView) {
      mView->removed();
      mView->setFrame(nullptr);
      mView->release();
      mView = nullptr;
    }
    if (mController) std::exchange(mController, nullptr)->release();
    if (mComponent) {
      mComponent->terminate();
      std::exchange(mComponent, nullptr)->release();
    }
    if (mFactory) std::exchange(mFactory, nullptr)->release();
    if (mExit) std::exchange(mExit, nullptr)();
  }

  HostWindow window;
  int width = 0, height = 0;

private:
  using Vst2Entry = AEffect* (*)(audioMasterCallback);
  using EntryFunction = bool (*)(void*);
  using ExitFunction = bool (*)();
  using FactoryFunction = vst3::IPluginFactory* (*)();

  bool OpenVst2() {
    const auto entry = reinterpret_cast<Vst2Entry>(dlsym(mLibrary, "VSTPluginMain"));
    mEffect = entry ? entry(&vst2editorhost::EditorHostCallback) : nullptr;
    if (!mEffect) return false;
    using vst2editorhost::Dispatch;
    Dispatch(mEffect, effOpen);
    Dispatch(mEffect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(mEffect, effSetBlockSize, 0, 512);
    ERect* rect = nullptr;
    if (Dispatch(mEffect, effEditGetRect, 0, 0, &rect) != 1 || !rect) return false;
    width = rect->right - rect->left, height = rect->bottom - rect->top;
    return Dispatch(mEffect, effEditOpen, 0, 0, window.Handle()) == 1;
  }

  bool OpenVst3() {
    using namespace vst3test;
    const auto entry = reinterpret_cast<EntryFunction>(dlsym(mLibrary, "ModuleEntry"));
    const auto getFactory = reinterpret_cast<FactoryFunction>(dlsym(mLibrary, "GetPluginFactory"));
    if (!entry || !getFactory || !entry(mLibrary)) return false;
    mExit = reinterpret_cast<ExitFunction>(dlsym(mLibrary, "ModuleExit"));
    mFactory = getFactory();
    PClassInfo info{};
    void* object = nullptr;
    if (!mFactory || mFactory->getClassInfo(0, &info) != kResultOk ||
        mFactory->createInstance(info.cid, IComponent::kIid.bytes, &object) != kResultOk)
      return false;
    mComponent = static_cast<IComponent*>(object);
    if (mComponent->initialize(&mHost) != kResultOk) return false;
    mController = QueryInterface<IEditController>(mComponent);
    mView = mController ? mController->createView("editor") : nullptr;
    if (!mView) return false;
    mView->setFrame(&mFrame);
    ViewRect size{};
    if (mView->attached(window.Handle(), "X11EmbedWindowID") != kResultOk ||
        mView->getSize(&size) != kResultOk)
      return false;
    width = size.right - size.left, height = size.bottom - size.top;
    return true;
  }

  Format mFormat;
  void* mLibrary;
  AEffect* mEffect = nullptr;
  vst3test::FakeHostApplication mHost{"Desktop Test"};
  vst3test::FakeRunLoop mLoop;
  vst3test::FakeLoopFrame mFrame{mLoop};
  vst3::IPluginFactory* mFactory = nullptr;
  vst3::IComponent* mComponent = nullptr;
  vst3::IEditController* mController = nullptr;
  vst3::IPlugView* mView = nullptr;
  ExitFunction mExit = nullptr;
};

// The case's desktop: a virtual server with the manager running on it.
struct ManagedScreen {
  XvfbServer server;
  WindowManager manager;
  explicit ManagedScreen(const char* program) : manager(server.Name(), program) {}
};

// Whether the program is found on PATH: the parent and the child of a case
// look before either starts a server.
bool OnPath(const std::string& program) {
  const char* path = getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

class ManagedDesktop : public ::testing::TestWithParam<Desktop> {
protected:
  void SetUp() override {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed: the desktop's X server";
    if (!OnPath(GetParam().manager))
      GTEST_SKIP() << GetParam().manager << " is not installed: the desktop's window manager";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }

  // In a child process: a server and the manager of its own, the library
  // loaded, the editor open in the host's window and a user's connection;
  // then body. The failures of the child, on any of its threads, are told
  // on its standard error and fail the test.
  void InChild(
      const std::function<void(const char* server, ManagedEditor& editor, Display* user)>& body) {
    EXPECT_EXIT(
        {
          x11host::StartChildWatchdog(std::chrono::seconds(120));
          ::testing::TestPartResultArray results;
          {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
            RunBody(body);
          }
          int failed = 0;
          for (int i = 0; i < results.size(); ++i) {
            const ::testing::TestPartResult& result = results.GetTestPartResult(i);
            if (!result.failed()) continue;
            ++failed;
            fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                    result.line_number(), result.message());
          }
          fflush(stderr);
          std::exit(failed ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
  }

  // The same with the Presets window opened from the editor's preset
  // display, which body receives as it showed.
  void InChildWithPresets(const std::function<void(const char* server, ManagedEditor& editor,
                                                   Display* user, ShownWindow presets)>& body) {
    InChild([&](const char* server, ManagedEditor& editor, Display* user) {
      ShownWindow presets;
      ASSERT_TRUE(editor.OpenPresets(user, presets))
          << "no Presets window with its buttons: it shows " << presets.width << " x "
          << presets.height;
      body(server, editor, user, presets);
    });
  }

private:
  void RunBody(const std::function<void(const char*, ManagedEditor&, Display*)>& body) {
    ManagedScreen screen(GetParam().manager);
    ASSERT_TRUE(screen.server.IsRunning()) << "no X server";
    ASSERT_TRUE(screen.manager.Started()) << screen.manager.Why();
    const char* server = screen.server.Name();
    setenv("DISPLAY", server, 1);
    std::filesystem::create_directories(x11host::TestHome());
    const x11host::ErrorRecorder errors;
    void* library = dlopen(ORVELA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    {
      // The manager's own windows are no editor's.
      const x11host::UserConnection look(XOpenDisplay(server), &XCloseDisplay);
      ASSERT_NE(look, nullptr);
      for (ShownWindow shown; (shown = FindShownTopLevel(look.get(), 0)).id;)
        x11host::OtherHostWindows().push_back(shown.frame);
      ManagedEditor editor(GetParam().format, library, server);
      ASSERT_TRUE(editor.Open()) << "the editor did not open in the host's window";
      const x11host::UserConnection user = x11host::ConnectUser(server, editor.window);
      ASSERT_NE(user, nullptr);
      body(server, editor, user.get());
      editor.Close();
    }
    dlclose(library);
    EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
  }
};

// The editor's own windows at their own size, as they show without a
// window manager.
constexpr int kPresetsWidth = 372, kPresetsHeight = 300;
constexpr int kNewWidth = 557, kNewHeight = 230;
constexpr int kQuestionWidth = 288, kQuestionHeight = 163;
constexpr int kEntryWidth = 239, kEntryHeight = 230;

// How long a window manager may take to give a mapped window its size.
constexpr auto kSizedWithin = std::chrono::seconds(2);

// Whether condition() holds within the bound, asked again and again on the
// calling thread; false, without a failure of its own, when it does not.
bool HoldsWithin(std::chrono::milliseconds bound, const std::function<bool()>& condition) {
  const auto end = Clock::now() + bound;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The host's loop turned until condition() holds or the bound passes;
// whether it held.
bool RunsWithin(const HostLoopRun& runUntil, std::chrono::milliseconds bound,
                const std::function<bool()>& condition) {
  const auto end = Clock::now() + bound;
  runUntil([&] { return condition() || Clock::now() > end; });
  return condition();
}

// Whether the window's size becomes width x height within kSizedWithin of
// its first sighting at firstAt, looked at on display; the last size seen
// lands in seen.
bool SizedInTime(Display* display, Window host, Window besides, const ShownWindow& first,
                 Clock::time_point firstAt, int width, int height, ShownWindow& seen) {
  seen = first;
  const auto sized = [&] { return seen.width == width && seen.height == height; };
  while (!sized() && Clock::now() < firstAt + kSizedWithin) {
    std::this_thread::yield();
    const ShownWindow now = FindShownTopLevel(display, host, besides);
    if (now.id == first.id) seen = now;
  }
  return sized();
}

// A dialog's look on the user's connection as it first shows: whether it
// has its own size within kSizedWithin, a failure naming it when not.
x11host::DialogDecliner::Look OwnSize(const char* what, int width, int height, Window host,
                                      Window besides) {
  return [=](Display* display, const ShownWindow& shown) {
    ShownWindow seen;
    const bool sized =
        SizedInTime(display, host, besides, shown, Clock::now(), width, height, seen);
    EXPECT_TRUE(sized) << what << " is " << seen.width << " x " << seen.height << ", not " << width
                       << " x " << height << " after " << kSizedWithin.count() << " s";
    return sized;
  };
}

// The host's double click on the knob that takes its value as text, the
// first click long after the last.
void DoubleClickValueKnob(ManagedEditor& editor) {
  const auto [x, y] = x11host::ValueControlPoint(editor.width);
  editor.window.MovePointer(x, y);
  editor.window.ClickAfter(1, 600);
  editor.window.ClickAfter(1, 200);
}

// The Presets window's "Close" button fills its bottom row.
std::pair<int, int> ClosePresetsPoint(const ShownWindow& presets) {
  return {presets.x + presets.width / 2, presets.y + presets.height - 12};
}

// The user's click at (x, y) of the screen.
void ClickAt(Display* user, int x, int y) {
  XTestFakeMotionEvent(user, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(user, 1, True, CurrentTime);
  XTestFakeButtonEvent(user, 1, False, CurrentTime);
  XSync(user, False);
}

// A window's name for a failure's message: the host's, the manager's frame
// around it, or its id.
std::string WindowName(Display* display, Window window, Window host) {
  if (window == host) return "the host's window";
  if (window == WindowManager::TopLevelOf(display, host)) return "the manager's frame of the host";
  if (window == None) return "no window";
  if (window == PointerRoot) return "PointerRoot";
  return "window " + std::to_string(window);
}

// The Presets window, its "New" dialog, the "Delete" question and a
// value's entry each have their own size within 2 s of showing, however
// the manager frames them.
TEST_P(ManagedDesktop, TheEditorsWindowsHaveTheirOwnSizeSoonAfterMapping) {
  InChild([](const char* server, ManagedEditor& editor, Display* user) {
    const HostLoopRun runUntil = editor.RunUntil();
    const Window host = editor.window.Id();
    DoubleClickValueKnob(editor);
    {
      x11host::DialogDecliner entry(server, host, {}, {}, true,
                                    OwnSize("the value entry", kEntryWidth, kEntryHeight, host, 0));
      EXPECT_TRUE(runUntil([&] { return entry.done.load(); }));
      EXPECT_TRUE(entry.opened) << "the double click opened no entry";
    }

    std::this_thread::sleep_for(x11host::DialogDecliner::kAfterHiding);
    ShownWindow presets;
    x11host::FirstSight first;
    const bool opened = editor.OpenPresets(user, presets, &first);
    ShownWindow seen;
    EXPECT_TRUE(
        SizedInTime(user, host, 0, first.window, first.at, kPresetsWidth, kPresetsHeight, seen))
        << "the Presets window is " << seen.width << " x " << seen.height;
    ASSERT_TRUE(opened) << "no Presets window with its buttons";
    {
      x11host::PresetMaker maker(server, host, presets, "dusk");
      EXPECT_TRUE(runUntil([&] { return maker.done.load(); }));
      ASSERT_TRUE(maker.closed) << "no preset to delete";
    }
    const XRectangle row = x11host::FirstPresetRow(presets);
    const struct {
      x11host::DialogDecliner::Points points;
      x11host::DialogDecliner::Look look;
    } dialogs[] = {
        {{x11host::NewPresetPoint(presets)},
         OwnSize("the \"New\" dialog", kNewWidth, kNewHeight, host, presets.id)},
        {{{row.x + 20, row.y + row.height / 2}, x11host::DeletePresetPoint(presets)},
         OwnSize("the \"Delete\" question", kQuestionWidth, kQuestionHeight, host, presets.id)},
    };
    for (const auto& opened : dialogs) {
      x11host::DialogDecliner dialog(server, host, presets, opened.points, false, opened.look);
      EXPECT_TRUE(runUntil([&] { return dialog.done.load(); }));
      EXPECT_TRUE(dialog.opened);
    }
  });
}

// A right-click on a knob opens its menu unframed, its top left corner at
// the pointer, and Escape closes it.
TEST_P(ManagedDesktop, AKnobsMenuShowsUnframedWhereItWasAskedToGo) {
  InChild([](const char* server, ManagedEditor& editor, Display* user) {
    const Window host = editor.window.Id();
    const auto [x, y] = x11host::ValueControlPoint(editor.width);
    editor.window.MovePointer(x, y);
    int pointerX = 0, pointerY = 0;
    {
      Window child = 0;
      XTranslateCoordinates(user, host, DefaultRootWindow(user), x, y, &pointerX, &pointerY,
                            &child);
    }
    bool framed = true;
    WindowManager::Box box;
    const auto look = [&](Display* display, const ShownWindow& menu) {
      framed = WindowManager::IsReparented(display, menu.id);
      box = WindowManager::RootBox(display, menu.id);
      return true;
    };
    x11host::DialogDecliner menu(server, host, {}, {}, true, look);
    editor.window.Click(3);
    EXPECT_TRUE(editor.RunUntil()([&] { return menu.done.load(); }));
    ASSERT_TRUE(menu.opened) << "the right-click opened no menu";
    EXPECT_FALSE(framed) << "the manager framed the menu";
    EXPECT_EQ(box.x, pointerX) << "the menu's left edge, the pointer at " << pointerX;
    EXPECT_EQ(box.y, pointerY) << "the menu's top edge, the pointer at " << pointerY;
    EXPECT_TRUE(menu.focused) << "the menu does not take the keyboard";
  });
}

// The host unmaps its window: the Presets window goes within 1 s and shows
// again when the host maps its window again. With the "New" dialog open
// the host's loop runs the dialog's modal loop; the dialog goes and comes
// back with it, still in its loop, and makes its preset.
TEST_P(ManagedDesktop, ThePresetsWindowAndItsDialogHideAndShowWithTheHostsWindow) {
  InChildWithPresets(
      [](const char* server, ManagedEditor& editor, Display* user, ShownWindow presets) {
        const HostLoopRun runUntil = editor.RunUntil();
        const Window host = editor.window.Id();
        const auto viewable = [&](Window window) { return WindowManager::Viewable(user, window); };
        editor.window.Hide();
        EXPECT_TRUE(RunsWithin(runUntil, std::chrono::seconds(1), [&] {
          return !viewable(presets.id);
        })) << "the Presets window stays on the screen 1 s after the host unmapped its window";
        // The host maps its window again once the manager let it go.
        ASSERT_TRUE(runUntil([&] { return !WindowManager::Lists(user, host); }));
        editor.window.Show();
        EXPECT_TRUE(runUntil([&] { return viewable(presets.id); }))
            << "the Presets window did not show again with the host's window";

        // With the dialog open, the host's thread is inside its modal loop:
        // another connection of the host's unmaps and maps its window.
        bool hidden = false, shownAgain = false, focused = false;
        // Which of the two still showed once the bound of each step passed.
        std::string stayed, missing;
        const auto hideAndShow = [&] {
          const x11host::UserConnection other(XOpenDisplay(server), &XCloseDisplay);
          const ShownWindow dialog = FindShownTopLevel(other.get(), host, presets.id);
          const auto shows = [&](Window window) {
            return WindowManager::Viewable(other.get(), window);
          };
          XUnmapWindow(other.get(), host);
          XSync(other.get(), False);
          hidden = HoldsWithin(std::chrono::seconds(1),
                               [&] { return !shows(presets.id) && !shows(dialog.id); });
          stayed = shows(presets.id) ? "the Presets window" : "its dialog";
          HoldsWithin(std::chrono::seconds(10),
                      [&] { return !WindowManager::Lists(other.get(), host); });
          XMapWindow(other.get(), host);
          XSync(other.get(), False);
          shownAgain = HoldsWithin(std::chrono::seconds(10),
                                   [&] { return shows(presets.id) && shows(dialog.id); });
          missing = shows(presets.id) ? "its dialog" : "the Presets window";
          focused = shownAgain && x11host::AwaitFocus(other.get(), dialog);
          return hidden && shownAgain && focused;
        };
        // Shown again, the window may lie elsewhere.
        ASSERT_TRUE(x11host::AwaitShown(user, host, 0, presets));
        std::this_thread::sleep_for(x11host::DialogDecliner::kAfterHiding);
        {
          x11host::PresetMaker maker(server, host, presets, "dusk", hideAndShow);
          EXPECT_TRUE(runUntil([&] { return maker.done.load(); }));
          ASSERT_TRUE(maker.opened) << "\"New\" opened no dialog";
          EXPECT_TRUE(hidden) << stayed
                              << " stays on the screen 1 s after the host unmapped its window";
          EXPECT_TRUE(shownAgain) << missing << " did not show again";
          EXPECT_TRUE(focused) << "the dialog shown again does not take the keyboard";
          EXPECT_TRUE(maker.closed) << "the dialog left its loop";
        }
        EXPECT_TRUE(x11host::HasFileNamed(x11host::TestHome(), "dusk"))
            << "the dialog shown again made no preset";
      });
}

// After a cancelled "New", the Presets window's "Close" gives the keyboard
// back to the host's window.
TEST_P(ManagedDesktop, ThePresetsWindowsCloseGivesTheKeyboardBackToTheHost) {
  InChildWithPresets([](const char* server, ManagedEditor& editor, Display* user,
                        ShownWindow presets) {
    const HostLoopRun runUntil = editor.RunUntil();
    const Window host = editor.window.Id();
    {
      x11host::DialogDecliner cancelled(server, host, presets, {x11host::NewPresetPoint(presets)});
      EXPECT_TRUE(runUntil([&] { return cancelled.done.load(); }));
      ASSERT_TRUE(cancelled.opened) << "\"New\" opened no dialog";
    }
    std::this_thread::sleep_for(x11host::DialogDecliner::kAfterHiding);
    const auto [x, y] = ClosePresetsPoint(presets);
    ClickAt(user, x, y);
    ASSERT_TRUE(runUntil([&] { return !WindowManager::Viewable(user, presets.id); }))
        << "Close left the Presets window open";
    EXPECT_TRUE(RunsWithin(runUntil, std::chrono::seconds(2),
                           [&] { return WindowManager::Focus(user) == host; }))
        << "the keyboard is on " << WindowName(user, WindowManager::Focus(user), host);
  });
}

// Five double clicks through XTest on a knob that takes text each open its
// value's entry, which Escape closes.
TEST_P(ManagedDesktop, EveryDoubleClickOnAKnobOpensItsEntry) {
  InChild([](const char* server, ManagedEditor& editor, Display*) {
    constexpr int kDoubleClicks = 5;
    int opened = 0;
    for (int click = 0; click < kDoubleClicks; ++click) {
      std::this_thread::sleep_for(x11host::DialogDecliner::kAfterHiding);
      DoubleClickValueKnob(editor);
      x11host::DialogDecliner entry(server, editor.window.Id(), {}, {}, true, {},
                                    std::chrono::seconds(3));
      EXPECT_TRUE(editor.RunUntil()([&] { return entry.done.load(); }));
      opened += entry.opened;
    }
    EXPECT_EQ(opened, kDoubleClicks) << "double clicks that opened the value's entry";
  });
}

// The Presets window's own caption, dragged through XTest, moves it. Under openbox its picture is
// kept as a PNG under the build folder for a human to look at.
TEST_P(ManagedDesktop, ACaptionDragMovesThePresetsWindow) {
  const std::string picture = std::string(DESKTOP_PICTURES) + "/presets-" +
                              DesktopName(::testing::TestParamInfo<Desktop>(GetParam(), 0)) +
                              ".png";
  InChildWithPresets([&](const char*, ManagedEditor& editor, Display* user, ShownWindow presets) {
    const HostLoopRun runUntil = editor.RunUntil();
    const WindowManager::Box frame = WindowManager::FrameBox(user, presets.id);
    if (std::string(GetParam().manager) == "openbox") {
      hostkit::Picture shown;
      std::string error;
      std::filesystem::create_directories(DESKTOP_PICTURES);
      EXPECT_TRUE(editor.window.CaptureScreen({frame.x, frame.y, frame.width, frame.height}, shown,
                                              error) &&
                  hostkit::WritePng(picture, shown, error))
          << error;
    }
    // On the window's own caption, left of its title.
    const int x = presets.x + presets.width / 4, y = presets.y + 12;
    constexpr int kDx = 80, kDy = 50, kSteps = 10;
    const auto turns = [&](int many) {
      int turned = 0;
      runUntil([&] { return ++turned > many; });
    };
    XTestFakeMotionEvent(user, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(user, 1, True, CurrentTime);
    XSync(user, False);
    turns(3);
    for (int step = 1; step <= kSteps; ++step) {
      XTestFakeMotionEvent(user, -1, x + kDx * step / kSteps, y + kDy * step / kSteps, CurrentTime);
      XSync(user, False);
      turns(2);
    }
    XTestFakeButtonEvent(user, 1, False, CurrentTime);
    XSync(user, False);
    WindowManager::Box moved;
    EXPECT_TRUE(RunsWithin(runUntil, std::chrono::seconds(5),
                           [&] {
                             moved = WindowManager::RootBox(user, presets.id);
                             return std::abs(moved.x - presets.x - kDx) <= 2 &&
                                    std::abs(moved.y - presets.y - kDy) <= 2;
                           }))
        << "the Presets window went from " << presets.x << ", " << presets.y << " to " << moved.x
        << ", " << moved.y << " under a drag of " << kDx << ", " << kDy;
  });
  if (std::string(GetParam().manager) == "openbox")
    printf("The Presets window under openbox: %s\n", picture.c_str());
}

INSTANTIATE_TEST_SUITE_P(Desktops, ManagedDesktop,
                         ::testing::Values(Desktop{"openbox", Format::kVst2},
                                           Desktop{"openbox", Format::kVst3},
                                           Desktop{"icewm", Format::kVst2},
                                           Desktop{"icewm", Format::kVst3}),
                         DesktopName);

} // namespace
} // namespace x11manageddesktoptest
