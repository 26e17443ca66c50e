/*
 * Tests the window manager: styles shared, cloned and released by reference count, the timer tick
 * that runs posted events and flushes windows, and the wait cursor. Fake styles and windows write
 * to the fixture's log, so a test can compare the exact order of what happened. The style tests
 * give back each reference they hold through ReleaseStyle, because the last release is what
 * unlists and deletes a style. A tick runs its event and the queued posts, flushes the windows and
 * keeps exceptions inside. One test uses real threads, to cover a timer whose thread id had an
 * earlier owner.
 */
#include "windows/NWindows.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "FakeStyles.h"
#include "GuiSettingsFixture.h"
#include "WindowTestFixture.h"
#include "core/events/NEventQueue.h"
#include "core/module/NSystemMessageBox.h"
#include "core/threads/NEntryGuard.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "platform/ui/NGuiThreads.h"
#include "tests/WaitUntil.h"
#include "windows/NGuiCreators.h"
#include "windows/NWindowsModule.h"

namespace {

using Log = std::vector<std::string>;

// Bits 15 and 6 of MXCSR, the SSE control and status register. With them set, denormal results and
// denormal inputs are treated as zero.
constexpr unsigned int kFlushToZero = 1u << 15;
constexpr unsigned int kDenormalsAreZero = 1u << 6;

// A null resize leaves the Resize attribute out altogether instead of setting it to something
// empty.
void SetSettings(NXmlElement& settings, const char* style, const char* resize) {
  settings.SetAttribute("Style", NVariant(NString::FromAnsi(style)));
  if (resize) settings.SetAttribute("Resize", NVariant(NString::FromAnsi(resize)));
}

// Style settings naming a style and a size.
struct Settings : NXmlElement {
  explicit Settings(const char* style, const char* resize = nullptr) {
    SetSettings(*this, style, resize);
  }
};

// CreateFakeStyle takes no arguments, so the log and the wish for a failing load reach it through
// these globals.
Log* gCreatedLog = nullptr;
bool gCreatedFails = false;
// The style is called "new" until it has loaded settings, which is why a failed load later logs
// "deleted new".
std::unique_ptr<NStyleBase> CreateFakeStyle() {
  auto style = std::make_unique<FakeStyle>(*gCreatedLog, "new");
  style->failLoad = gCreatedFails;
  return style;
}

class WindowManagerTest : public GuiSettingsTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    gCreatedLog = &log;
    gCreatedFails = false;
    // Starts without creators, so GetStyle can share a listed style but cannot make one until a
    // test installs CreateFakeStyle.
    GuiCreators() = NGuiCreators();
  }
  void TearDown() override {
    GuiCreators() = NGuiCreators();
    GuiSettingsTest::TearDown();
  }
  // Registering adds no reference: the style keeps the one it was made with, and that one is the
  // test's to release.
  FakeStyle* Listed(const char* name) {
    auto* style = new FakeStyle(log, name);
    windows.RegisterStyle(style);
    return style;
  }

  // Declared before windows so that it is destroyed after it; fake styles log their own deletion
  // here.
  Log log;
  NWindows windows;
};

TEST_F(WindowManagerTest,
       SettingsThatAListedStyleMatchesShareItAndOthersGetANewStyleLoadedAndRead) {
  FakeStyle* zeza = Listed("Zeza");
  // Differs from the listed name in case alone and still matches, so the style gains a second
  // reference and nothing new is listed.
  Settings same("zEZA");
  EXPECT_EQ(windows.GetStyle(nullptr, same), zeza);
  EXPECT_EQ(zeza->GetReferenceCount(), 2);
  EXPECT_EQ(windows.GetStyles().size(), 1u);

  Settings other("Dark", "1.5");
  EXPECT_THROW(windows.GetStyle(nullptr, other), NException); // no creator installed
  EXPECT_EQ(windows.GetStyles().size(), 1u);

  GuiCreators().style = &CreateFakeStyle;
  NWindowsModule module;
  // The new style starts with one reference, takes the module passed in as its owner, and is
  // listed after the older one.
  auto* made = static_cast<FakeStyle*>(windows.GetStyle(&module, other));
  ASSERT_NE(made, zeza);
  EXPECT_EQ(made->GetReferenceCount(), 1);
  EXPECT_EQ(made->GetOwner(), &module);
  EXPECT_EQ(made->Name(), "Dark");
  EXPECT_EQ(made->reads, 1);
  EXPECT_EQ(log, Log{"load Dark 1.5"});
  EXPECT_EQ(windows.GetStyles(), (std::vector<NStyleBase*>{zeza, made}));

  // A new style whose load fails is deleted before the exception leaves GetStyle, and the list
  // stays as it was.
  gCreatedFails = true;
  Settings broken("Broken");
  EXPECT_THROW(windows.GetStyle(&module, broken), NException);
  EXPECT_EQ(log.back(), "deleted new");
  EXPECT_EQ(windows.GetStyles(), (std::vector<NStyleBase*>{zeza, made}));
  // made has one reference. zeza has two, one from Listed and one from the GetStyle that shared
  // it, so it is released twice.
  windows.ReleaseStyle(made);
  windows.ReleaseStyle(zeza);
  windows.ReleaseStyle(zeza);
}

// The first release takes the count from 2 to 1 and logs nothing; the second reaches 0, which
// removes the style from the list and deletes it.
TEST_F(WindowManagerTest, TheLastReleaseUnlistsAndDeletesAndAStyleNotListedRaises) {
  FakeStyle* shared = Listed("Shared");
  shared->AddReference();
  windows.ReleaseStyle(shared);
  EXPECT_EQ(shared->GetReferenceCount(), 1);
  EXPECT_TRUE(log.empty());
  windows.ReleaseStyle(shared);
  EXPECT_EQ(log, Log{"deleted Shared"});
  EXPECT_TRUE(windows.GetStyles().empty());

  // Lives on the stack and was never registered. The release has to raise without deleting it, so
  // the log still holds one entry afterwards.
  FakeStyle stray(log, "Stray");
  try {
    windows.ReleaseStyle(&stray);
    FAIL() << "no exception";
  } catch (NException& exception) {
    EXPECT_EQ(exception.GetMessage(), NString("Index out of range."));
  }
  EXPECT_EQ(log.size(), 1u);
}

// The windows that use the style are detached first in either case. With one reference the same
// style comes back. With two, the caller's reference moves to a clone: the original drops from 2
// to 1, and the clone starts at 1 with the same settings and owner.
TEST_F(WindowManagerTest, MakeStyleUniqueKeepsAnOnlyStyleAndClonesASharedOne) {
  FakeStyle* style = Listed("Zeza");
  style->settings.SetAttribute("Resize", NVariant(1.2));
  NWindowsModule module;
  style->SetOwner(&module);
  StyledWindow mine(windows, style, log, "mine");
  // Has no style, so it must not show up among the detach entries.
  StyledWindow other(windows, nullptr, log, "other");

  EXPECT_EQ(windows.MakeStyleUnique(style), style);
  EXPECT_EQ(log, Log{"detach mine"});

  style->AddReference();
  log.clear();
  auto* clone = static_cast<FakeStyle*>(windows.MakeStyleUnique(style));
  ASSERT_NE(clone, style);
  EXPECT_EQ(log, (Log{"detach mine", "load Zeza 1.2"}));
  EXPECT_EQ(style->GetReferenceCount(), 1);
  EXPECT_EQ(clone->GetReferenceCount(), 1);
  EXPECT_EQ(clone->GetOwner(), &module);
  EXPECT_EQ(clone->reads, 1);
  EXPECT_TRUE(clone->IsSameSettings(style->settings));
  EXPECT_EQ(windows.GetStyles(), (std::vector<NStyleBase*>{style, clone}));

  // A clone that cannot take the settings goes; the holder keeps its reference.
  style->AddReference();
  style->cloneFailsToLoad = true;
  EXPECT_THROW(windows.MakeStyleUnique(style), NException);
  // Still 2, as before the call: the caller's reference to the original is given up only once the
  // clone has taken the settings.
  EXPECT_EQ(style->GetReferenceCount(), 2);
  EXPECT_EQ(log.back(), "deleted clone");
  EXPECT_EQ(windows.GetStyles(), (std::vector<NStyleBase*>{style, clone}));
  windows.ReleaseStyle(clone);
  windows.ReleaseStyle(style);
  windows.ReleaseStyle(style);
}

// Windows are handled in the order they were made, and plain, which has no style, gets its
// ordinary update in turn.
TEST_F(WindowManagerTest, UpdateStyleRestylesItsWindowsWithThePumpShutAndUpdatesTheOthers) {
  FakeStyle* style = Listed("Zeza");
  StyledWindow first(windows, style, log, "first");
  StyledWindow plain(windows, nullptr, log, "plain");
  StyledWindow last(windows, style, log, "last");
  windows.UpdateStyle(style);
  EXPECT_EQ(log, (Log{"restyle first (no pump)", "update plain", "restyle last (no pump)"}));
  EXPECT_TRUE(NWindows::IsPumpAllowed());

  log.clear();
  // A failing restyle ends the pass, so plain and last log nothing. UpdateStyle lets no exception
  // out, and the pump has to be allowed again even then, or one bad window would leave it shut.
  first.failRestyle = true;
  windows.UpdateStyle(style);
  EXPECT_EQ(log, Log{"restyle first (no pump)"});
  EXPECT_TRUE(NWindows::IsPumpAllowed());
  windows.ReleaseStyle(style);
}

// Records each posted number as it runs; the first run posts one more.
struct Recorder : NEventTarget {
  struct Record : NEventData {
    int32_t number = 0;
  };
  void OnNumber(Record& record) {
    ran.push_back(record.number);
    // Posts from inside a running handler, which shows whether a tick goes on until the queue is
    // empty or stops at what was there when it began.
    if (record.number == 1) Post(99);
  }
  void Post(int32_t number) {
    Record record;
    record.number = number;
    event.Post(NEventQueue::ProcessQueue(), record);
  }
  NEvent<Record> event;
  std::vector<int32_t> ran;
};

// Set by the test before it opens the box, since the box handler's parameters have no room for
// them; they point into the running test.
Recorder* gRecorder = nullptr;
FakeClock* gClock = nullptr;
std::vector<bool> gBoxShown;

// A box that stays open while the GUI timer keeps ticking and events are posted.
int32_t BoxWithTicks(const NString&, const NString&, uint32_t) {
  gBoxShown.push_back(IsSystemMessageBoxShown());
  // Each post is followed by a second of clock time and a timer tick, which gives the manager
  // three chances to run a post too early.
  for (int32_t number = 1; number <= 3; ++number) {
    gRecorder->Post(number);
    gClock->Advance(1000);
    NTimerService::Tick();
  }
  return kNMessageBoxAnswerOk;
}

// Nothing runs or flushes while the box is open. The next Fire runs 1, 2 and 3 and flushes the
// window once; 99, posted while 1 ran, waits for the Fire after it. If a tick also ran such late
// posts, a handler that keeps posting could hold it for ever.
TEST_F(WindowManagerTest, TicksWaitWhileABoxIsOpenThenRunThePostsInOrderAndLeaveLaterPosts) {
  Recorder recorder;
  recorder.event.Connect(recorder, &Recorder::OnNumber);
  gRecorder = &recorder;
  gClock = &clock;
  StyledWindow window(windows, nullptr, log, "window");
  const NMessageBoxHandler previous = SetMessageBoxHandler(&BoxWithTicks);
  ShowMessageBox(NString("Busy"));
  SetMessageBoxHandler(previous);
  EXPECT_EQ(gBoxShown, std::vector<bool>{true});
  EXPECT_TRUE(recorder.ran.empty());
  EXPECT_TRUE(log.empty());

  windows.Fire();
  EXPECT_EQ(recorder.ran, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(log, Log{"flush window"});
  windows.Fire();
  EXPECT_EQ(recorder.ran, (std::vector<int32_t>{1, 2, 3, 99}));
}

// Notes the thread's MXCSR inside the tick; the second tick raises.
struct CsrProbe : NEventTarget {
  void OnTick(NEventData&) {
    // Notes the mode before any raise, so the failing tick is recorded too.
    seen.push_back(_mm_getcsr());
    if (seen.size() == 2) throw std::runtime_error("tick failed");
  }
  std::vector<unsigned int> seen;
};

std::vector<std::string> gLogged;
void RecordLogged(const NString& text) {
  gLogged.push_back(Utf8Of(text));
}

TEST_F(WindowManagerTest, ATickFlushesDenormalsAndRestoresTheCallersFloatingPointMode) {
  CsrProbe probe;
  windows.GetTickEvent().Connect(probe, &CsrProbe::OnTick);
  const unsigned int before = _mm_getcsr();
  // Clears both bits for the caller, so that finding them set inside the probe can only come from
  // the tick. The register is then read back and compared as a whole after each Fire.
  _mm_setcsr(before & ~(kFlushToZero | kDenormalsAreZero));
  const unsigned int callers = _mm_getcsr();
  windows.Fire();
  EXPECT_EQ(_mm_getcsr(), callers);
  ASSERT_EQ(probe.seen.size(), 1u);
  EXPECT_EQ(probe.seen[0] & (kFlushToZero | kDenormalsAreZero), kFlushToZero | kDenormalsAreZero);

  // A tick that raises (the tick event's guard logs it) still restores it.
  gLogged.clear();
  const NSystemExceptionObserver previous = SetSystemExceptionObserver(&RecordLogged);
  // Made for the second Fire: its flush entry shows that a raising tick event does not keep the
  // windows from being flushed.
  StyledWindow window(windows, nullptr, log, "window");
  windows.Fire();
  SetSystemExceptionObserver(previous);
  EXPECT_EQ(_mm_getcsr(), callers);
  EXPECT_EQ(log, Log{"flush window"});
  // The register belongs to the thread, so later tests on it would otherwise inherit the cleared
  // bits.
  _mm_setcsr(before);
}

// broken is made first and flushed first. Its exception ends the flushing, so after never gets its
// turn and the log stays empty, while the tick reports a single line and still restores the
// caller's register.
TEST_F(WindowManagerTest, AFailingFlushEndsTheTickWithoutLettingAnExceptionOut) {
  struct Throwing : StyledWindow {
    using StyledWindow::StyledWindow;
    void FlushInvalidation() override { throw std::runtime_error("flush failed"); }
  };
  Throwing broken(windows, nullptr, log, "broken");
  StyledWindow after(windows, nullptr, log, "after");
  gLogged.clear();
  const NSystemExceptionObserver previous = SetSystemExceptionObserver(&RecordLogged);
  const unsigned int callers = _mm_getcsr();
  EXPECT_NO_THROW(windows.Fire());
  SetSystemExceptionObserver(previous);
  EXPECT_EQ(_mm_getcsr(), callers);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(gLogged, std::vector<std::string>{"SYSTEM EXCEPTION! NWindows::OnTimer"});
}

class GuiThreadTimerTest : public GuiSettingsTest {};

// A host thread that ends with an instance left gives its id to the next
// thread made, as glibc does: that thread's own timer keeps ticking when
// the instance goes later on another thread, which releases only what the
// ended thread held.
TEST_F(GuiThreadTimerTest, AThreadWithAnEndedThreadsIdKeepsItsTimerWhenThatThreadIsReleased) {
  NWindows& manager = NWindows::AddModuleReference();
  std::unique_ptr<NGuiThreadUser> leftBehind;
  std::thread::id endedId;
  // The thread ends while its NGuiThreadUser lives on in leftBehind. The join makes both captured
  // results ready to read here.
  std::thread([&] {
    endedId = std::this_thread::get_id();
    leftBehind = std::make_unique<NGuiThreadUser>();
    manager.ServeCallingThread();
  }).join();

  // Written by the new thread and read after its join, so plain integers are enough; -1 remains if
  // that thread never ticked.
  int32_t ticksBefore = -1, ticksAfter = -1;
  std::atomic<bool> serving{false}, released{false};
  bool reused = false;
  // Whether an id is given out again is up to the system, so up to 100 threads are tried, and one
  // with a different id returns at once.
  for (int32_t attempt = 0; attempt < 100 && !reused; ++attempt) {
    std::thread fresh([&] {
      if (std::this_thread::get_id() != endedId) return;
      manager.ServeCallingThread();
      clock.Advance(1000);
      ticksBefore = NTimerService::Tick();
      serving = true;
      WaitUntil([&] { return released.load(); });
      clock.Advance(1000);
      ticksAfter = NTimerService::Tick();
    });
    // Asked before the join, because a joined std::thread no longer reports the id.
    reused = fresh.get_id() == endedId;
    if (reused) {
      // The two flags fix the order: the new thread ticks once, this thread then releases what the
      // ended one held, and only after that does the new thread tick again. Without them the
      // release could come before the new timer exists or after both ticks.
      WaitUntil([&] { return serving.load(); });
      leftBehind.reset();
      released = true;
    }
    fresh.join();
  }
  // Already null if the id was reused; otherwise the left user is released here. Both clean-up
  // steps come before the skip, because GTEST_SKIP returns from the test.
  leftBehind.reset();
  NWindows::DropModuleReference();
  if (!reused) GTEST_SKIP() << "no new thread got the ended thread's id";
  EXPECT_EQ(ticksBefore, 1);
  EXPECT_EQ(ticksAfter, 1) << "the ended thread's release took the new thread's timer";
}

// The mode is -1 without a wait cursor and 1 with one. Both the begin and the end make the control
// in front update its cursor, so the count rises by 2 over the pair.
TEST_F(WindowTest, TheWaitCursorLetsTheWindowInFrontChooseItsCursorAgain) {
  NWin32WindowSystem& system = Start();
  EXPECT_EQ(mWindows->GetCursorMode(), -1);
  mWindows->BeginWaitCursor(); // nothing of ours in front: only the mode changes
  EXPECT_EQ(mWindows->GetCursorMode(), 1);
  mWindows->EndWaitCursor();

  RecordingControl control(&system);
  Open(system, control);
  system.Activate(&control);
  ASSERT_EQ(system.GetForegroundControl(), &control);
  const int32_t before = control.CursorUpdates;
  mWindows->BeginWaitCursor();
  EXPECT_EQ(mWindows->GetCursorMode(), 1);
  EXPECT_EQ(control.CursorUpdates, before + 1);
  mWindows->EndWaitCursor();
  EXPECT_EQ(mWindows->GetCursorMode(), -1);
  EXPECT_EQ(control.CursorUpdates, before + 2);
  // The control is a local and is gone before TearDown drops the window system, so its native
  // window has to go first.
  system.DestroyNativeWindow(&control);
}

} // namespace
