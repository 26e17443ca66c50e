// The product's VST2 editor inside a Linux host's X11 window: the library
// loaded as a host loads it, the editor opened with the window's id and
// served only by the host's effEditIdle loop. Skipped with a message
// without Xvfb. No framework code is linked here.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/vst2/VstRecords.h"
#include "tests/formats/product/TestHome.h"
#include "tests/formats/product/Vst2EditorHost.h"

// After the project's headers: Xlib's macros would rename their names.
#include "tests/formats/product/X11FrameCounter.h"
#include "tests/formats/product/X11HostWindow.h"
#include "tests/formats/product/X11PresetsUser.h"

namespace orvelavst2editortest {

using Entry = AEffect* (*)(audioMasterCallback);

using namespace vst2editorhost;

class Vst2EditorX11 : public ::testing::Test {
protected:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the editor's X11 window";
    mHome = x11host::TestHome();
    std::filesystem::create_directories(mHome);
    setenv("DISPLAY", mServer.Name(), 1);
    mLibrary = dlopen(ORVELA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(mLibrary, nullptr) << dlerror();
    const auto entry = reinterpret_cast<Entry>(dlsym(mLibrary, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    RequestedEditorSize() = {0, 0};
    effect = entry(&EditorHostCallback);
    ASSERT_NE(effect, nullptr);
    Dispatch(effect, effOpen);
    Dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effect, effSetBlockSize, 0, 512);
  }
  void TearDown() override {
    if (effect) Dispatch(effect, effClose);
    if (mLibrary) dlclose(mLibrary);
    if (!mHome.empty()) std::filesystem::remove_all(mHome);
  }

  // The editor opened in the host's window; whether effEditIdle then gives
  // it the width it reports.
  bool OpenEditor(x11host::HostWindow& window, int width) {
    return Dispatch(effect, effEditOpen, 0, 0, window.Handle()) == 1 &&
           IdleUntil(effect, [&] { return window.ChildSize().first == width; });
  }

  // The host's window put at (100, 60) on the screen and the editor opened
  // in it at the width it reports, which width receives.
  void OpenInHostWindow(x11host::HostWindow& window, int& width) {
    ASSERT_TRUE(window.IsOpen());
    window.Move(100, 60);
    ERect* rect = nullptr;
    ASSERT_EQ(Dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
    width = rect->right - rect->left;
    ASSERT_TRUE(OpenEditor(window, width));
  }

  // The host's effEditIdle sent until a condition holds, for the user's
  // steps.
  x11host::HostLoopRun IdleRun() {
    return [this](const std::function<bool()>& done) { return IdleUntil(effect, done); };
  }

  const std::filesystem::path& Home() const { return mHome; }

  XvfbServer& mServer = x11host::SharedServer();
  AEffect* effect = nullptr;

private:
  std::filesystem::path mHome;
  void* mLibrary = nullptr;
};

// The idle loop paints the editor at the size it reports, a key it does
// not use goes back to the host, and a host that destroys its window before
// effEditClose earns no X error.
TEST_F(Vst2EditorX11, TheIdleLoopServesTheEditorAndItClosesAfterItsParent) {
  x11host::ErrorRecorder errors;
  x11host::HostWindow window(mServer.Name(), 1400, 1000);
  ASSERT_TRUE(window.IsOpen());
  ERect* rect = nullptr;
  ASSERT_EQ(Dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  ASSERT_EQ(Dispatch(effect, effEditOpen, 0, 0, window.Handle()), 1);
  ASSERT_EQ(Dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
  EXPECT_EQ(rect->right - rect->left, width);
  EXPECT_EQ(rect->bottom - rect->top, height) << "the host's container is sized from this";
  EXPECT_TRUE(
      IdleUntil(effect, [&] { return window.ChildSize() == std::make_pair(width, height); }))
      << "the editor is " << window.ChildSize().first << " x " << window.ChildSize().second
      << ", the host's container " << width << " x " << height;

  EXPECT_TRUE(IdleUntil(effect, [&] { return window.DistinctColours(0, 0, width, height) > 16; }))
      << "the editor's window shows no picture";

  window.MovePointer(width / 2, height / 2);
  window.PressKey(XK_F9);
  EXPECT_TRUE(IdleUntil(effect, [&] { return window.ReceivedKeyPress(); }));
  EXPECT_EQ(Dispatch(effect, effEditKeyDown, 'q', 0, nullptr, 0), 0);

  window.Destroy();
  Dispatch(effect, effEditClose);
  Dispatch(effect, effEditIdle);
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// The Presets window's "New" asks for the name in a dialog of its own,
// which takes the user's keys while the host's effEditIdle has the
// editor's GUI timer running it, and makes the preset.
TEST_F(Vst2EditorX11, ThePresetsWindowsNewMakesAPresetThroughItsDialog) {
  x11host::ErrorRecorder errors;
  x11host::HostWindow window(mServer.Name(), 1150, 900);
  int width = 0;
  ASSERT_NO_FATAL_FAILURE(OpenInHostWindow(window, width));
  x11host::MakePresetThroughNew(mServer.Name(), window, width, Home(), IdleRun());
  Dispatch(effect, effEditClose);
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// The editor's own top-level windows as a window manager meets them,
// served by the host's effEditIdle: titled, of the product, transient for
// their owner's top-level window, the Presets window above the host's
// window when it maps again, and gone with the editor at effEditClose.
TEST_F(Vst2EditorX11, TheEditorsWindowsAreTitledOwnedAndGoWithTheEditor) {
  x11host::ErrorRecorder errors;
  x11host::HostWindow window(mServer.Name(), 1150, 900);
  int width = 0;
  ASSERT_NO_FATAL_FAILURE(OpenInHostWindow(window, width));
  x11host::ExpectManagedWindows(
      mServer.Name(), window, width, IdleRun(), [&] { Dispatch(effect, effEditClose); },
      [&] { return OpenEditor(window, width); });
  Dispatch(effect, effEditClose);
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// The editor's size as the host reads it from effEditGetRect; 0 x 0 when
// it gives none.
std::pair<int, int> ReportedEditorSize(AEffect* effect) {
  ERect* rect = nullptr;
  if (Dispatch(effect, effEditGetRect, 0, 0, &rect) != 1 || !rect) return {0, 0};
  return {rect->right - rect->left, rect->bottom - rect->top};
}

// How Linux hosts size the window they embed the editor in: the size the
// host makes it with (some start at 1 x 1, others at a default size of
// their own), whether the host sizes it from the rectangle before the open
// too; after the open every host sizes it from the rectangle and follows
// each audioMasterSizeWindow.
struct ContainerSizing {
  const char* host;
  int width, height;
  bool sizedBeforeOpen;
};

// In every host's way the container the host derives from the editor's
// reports is the editor's window and the editor paints all of it, down to
// its last row: before the open, after it and over a run of idle calls.
// No row of the container shows only its own background (a colour the
// editor's picture does not use) or the black of an unpainted window.
TEST_F(Vst2EditorX11, TheContainerTheHostDerivesIsTheEditorsPaintedSizeAtEveryStep) {
  constexpr unsigned long kContainerColour = 0xFF00FF, kUnpainted = 0;
  const ContainerSizing sizings[] = {
      {"sized after the open from 1 x 1", 1, 1, false},
      {"sized before and after the open", 400, 300, true},
      {"larger than the editor, sized after the open", 1400, 1000, false},
  };
  for (const ContainerSizing& sizing : sizings) {
    SCOPED_TRACE(sizing.host);
    x11host::ErrorRecorder errors;
    x11host::HostWindow container(mServer.Name(), sizing.width, sizing.height, kContainerColour);
    ASSERT_TRUE(container.IsOpen());
    RequestedEditorSize() = {0, 0};
    const std::pair<int, int> beforeOpen = ReportedEditorSize(effect);
    ASSERT_GT(beforeOpen.first, 0);
    ASSERT_GT(beforeOpen.second, 0);
    if (sizing.sizedBeforeOpen) container.Resize(beforeOpen.first, beforeOpen.second);

    ASSERT_EQ(Dispatch(effect, effEditOpen, 0, 0, container.Handle()), 1);
    const std::pair<int, int> afterOpen = ReportedEditorSize(effect);
    EXPECT_EQ(afterOpen, beforeOpen) << "a host that sized its container before the open";
    container.Resize(afterOpen.first, afterOpen.second);
    EXPECT_EQ(container.ChildSize(), afterOpen) << "the editor's window right after the open";

    // The host's loop: effEditIdle, then the container follows what the
    // editor asked for, until the editor has painted the whole container.
    const auto hostStep = [&] {
      Dispatch(effect, effEditIdle);
      const std::pair<int, int> requested = RequestedEditorSize();
      if (requested.first > 0 && requested.second > 0 && requested != container.Size())
        container.Resize(requested.first, requested.second);
    };
    const auto painted = [&] {
      hostStep();
      return container.ChildSize() == container.Size() &&
             container.RowsShowingOnly(kContainerColour, kUnpainted) == 0;
    };
    EXPECT_TRUE(IdleUntil(effect, painted))
        << "the container " << container.Size().first << " x " << container.Size().second
        << ", the editor's window " << container.ChildSize().first << " x "
        << container.ChildSize().second << ", "
        << container.RowsShowingOnly(kContainerColour, kUnpainted) << " rows unpainted";
    for (int call = 0; call < 25; ++call)
      hostStep();
    EXPECT_EQ(ReportedEditorSize(effect), container.Size()) << "after the idle calls";
    EXPECT_EQ(container.ChildSize(), container.Size());
    EXPECT_EQ(container.RowsShowingOnly(kContainerColour, kUnpainted), 0);

    Dispatch(effect, effEditClose);
    EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
  }
}

// Hosts that size their container to what the editor shows them plus rows
// of their own: its rectangle on each idle call, each audioMasterSizeWindow
// request (a toolbar's 34 rows), or the editor's window itself (its border's
// 6, as Ardour does). The editor keeps the size it asked for and asks for
// nothing back, so nothing grows.
TEST_F(Vst2EditorX11, AHostThatAddsRowsToWhatTheEditorShowsItGrowsNothing) {
  enum class Told { kRectangle, kRequest, kWindow };
  const struct {
    const char* what;
    int rows;
    Told told;
  } hosts[] = {{"the rectangle, each idle call", 6, Told::kRectangle},
               {"each sizeWindow request", 34, Told::kRequest},
               {"the editor's window, each idle call", 6, Told::kWindow}};
  for (const auto& host : hosts) {
    SCOPED_TRACE(host.what);
    x11host::ErrorRecorder errors;
    const std::pair<int, int> asked = ReportedEditorSize(effect);
    ASSERT_GT(asked.first, 0);
    x11host::HostWindow container(mServer.Name(), asked.first, asked.second);
    ASSERT_TRUE(container.IsOpen());
    RequestedEditorSize() = {0, 0};
    ASSERT_EQ(Dispatch(effect, effEditOpen, 0, 0, container.Handle()), 1);
    ASSERT_TRUE(IdleUntil(effect, [&] { return container.ChildSize() == asked; }));
    container.Resize(asked.first, asked.second + host.rows);
    std::pair<int, int> answered = {0, 0};
    const auto hostStep = [&] {
      Dispatch(effect, effEditIdle);
      const std::pair<int, int> told = host.told == Told::kRectangle ? ReportedEditorSize(effect)
                                       : host.told == Told::kRequest ? RequestedEditorSize()
                                                                     : container.ChildSize();
      if (told.first <= 0 || (host.told == Told::kRequest && told == answered)) return;
      answered = told;
      const std::pair<int, int> wanted = {told.first, told.second + host.rows};
      if (container.Size() != wanted) container.Resize(wanted.first, wanted.second);
    };
    for (int call = 0; call < 50; ++call)
      hostStep();
    EXPECT_EQ(container.Size(), std::make_pair(asked.first, asked.second + host.rows))
        << "the host's container grew";
    EXPECT_EQ(container.ChildSize(), asked);
    EXPECT_EQ(ReportedEditorSize(effect), asked);
    if (host.told == Told::kRequest) {
      EXPECT_EQ(RequestedEditorSize().second, answered.second);
    }
    Dispatch(effect, effEditClose);
    EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
  }
}

// A VST2 host's audio and GUI loop: two blocks of a 1 kHz sine at the
// amplitude (0: the silence of a stopped transport) through
// processReplacing, then effEditIdle, once per period of the host's idle
// timer (20 ms).
class Vst2Ticks {
public:
  static constexpr int32_t kBlock = 512;

  explicit Vst2Ticks(AEffect* effect)
      : mEffect(effect), mIn(2, std::vector<float>(kBlock)), mOut(2, std::vector<float>(kBlock)) {
    Dispatch(effect, effMainsChanged, 0, 1);
  }
  ~Vst2Ticks() { Dispatch(mEffect, effMainsChanged, 0, 0); }

  // The frames the editor painted over the ticks, and the milliseconds the
  // ticks took.
  std::pair<int64_t, int64_t> Run(x11host::FrameCounter& frames, int32_t ticks, double amplitude) {
    frames.Take();
    const auto start = std::chrono::steady_clock::now();
    for (int32_t tick = 0; tick < ticks; ++tick) {
      Process(amplitude);
      Process(amplitude);
      Dispatch(mEffect, effEditIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    return {frames.Take(), std::chrono::duration_cast<std::chrono::milliseconds>(spent).count()};
  }

private:
  void Process(double amplitude) {
    for (auto& channel : mIn)
      for (int32_t i = 0; i < kBlock; ++i)
        channel[static_cast<size_t>(i)] = static_cast<float>(
            amplitude * std::sin(2 * M_PI * 1000.0 * double(mFrame + i) / 48000));
    mFrame += kBlock;
    float* inputs[2] = {mIn[0].data(), mIn[1].data()};
    float* outputs[2] = {mOut[0].data(), mOut[1].data()};
    mEffect->processReplacing(mEffect, inputs, outputs, kBlock);
  }

  AEffect* mEffect;
  std::vector<std::vector<float>> mIn, mOut;
  int64_t mFrame = 0;
};

// Served by effEditIdle, the editor paints a frame only where something
// moved: none while the host processes silence, at most one per frame of
// the GUI's rate while a signal moves the meters and the analyzer, and
// none while the host keeps its window unmapped with the editor inside.
TEST_F(Vst2EditorX11, TheIdleLoopPaintsFramesOnlyForWhatMovesAndNoneWhileHidden) {
  constexpr int32_t kTicks = 60;
  // The GUI's frames per second: 40.
  constexpr int64_t kFramePeriodMs = 25;
  x11host::ErrorRecorder errors;
  x11host::HostWindow window(mServer.Name(), 1400, 1000);
  ASSERT_TRUE(window.IsOpen());
  const std::pair<int, int> size = ReportedEditorSize(effect);
  ASSERT_EQ(Dispatch(effect, effEditOpen, 0, 0, window.Handle()), 1);
  ASSERT_TRUE(IdleUntil(
      effect, [&] { return window.DistinctColours(0, 0, size.first, size.second) > 16; }));
  x11host::FrameCounter frames(mServer.Name(), window.Child());
  ASSERT_TRUE(frames.IsRecording()) << "the X server records no requests";
  Vst2Ticks ticks(effect);

  // The first picture's last paints, and those of the set-up that resuming
  // the processing made.
  ticks.Run(frames, 40, 0);
  EXPECT_EQ(ticks.Run(frames, kTicks, 0).first, 0) << "frames painted for silence";

  const auto [playing, spent] = ticks.Run(frames, kTicks, 0.5);
  EXPECT_GT(playing, 0) << "the signal moved nothing";
  EXPECT_LE(playing, spent / kFramePeriodMs + 2) << "frames in " << spent << " ms";

  window.Hide();
  ticks.Run(frames, 5, 0.5);
  EXPECT_EQ(ticks.Run(frames, kTicks, 0.5).first, 0) << "frames painted into the hidden window";

  window.Show();
  EXPECT_TRUE(IdleUntil(effect, [&] { return frames.Take() > 0; })) << "no frame once shown again";

  Dispatch(effect, effEditClose);
  window.Destroy();
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

} // namespace orvelavst2editortest
