/*
 * Sends messages straight to a window's procedure and checks the input events that come out of it.
 * The recording control keeps what was routed to it, and in the touch tests its child keeps what
 * was dispatched there; HandledTypes decides which events count as taken. Mouse, wheel, key, drop,
 * sizing and pointer messages are covered, as are key forwarding to a host, exceptions and calls
 * from another thread. The window stands at 100, 50, and the tests use this offset to tell screen
 * from window coordinates. Times come from the fake clock.
 */
#include <stdexcept>
#include <thread>

#include "WindowTestFixture.h"
#include "core/threads/NEntryGuard.h"
#include "core/module/NHostFlags.h"
#include "plugin/children/NMessageLoopCounterGuard.h"
#include "windows/NWindowProc.h"

namespace {

// Reduces events to their type numbers, so that a whole sequence can be compared at once. In this
// file 0, 1 and 2 are presses of the left, right and middle button, 3, 4 and 5 their releases, 6
// and 7 left and right double clicks, 9 a move, 13 and 14 a key going down and up, and 15 a
// character.
std::vector<int32_t> Types(const std::vector<NInputEvent>& events) {
  std::vector<int32_t> types;
  for (const NInputEvent& event : events)
    types.push_back(event.type);
  return types;
}

class WindowProcTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    mSystem = &Start();
    mControl = std::make_unique<RecordingControl>(mSystem);
    mControl->Active = true;
    mWindow = Open(*mSystem, *mControl, {100, 50}, {200, 100});
  }
  void TearDown() override {
    mSystem->DestroyNativeWindow(mControl.get());
    WindowTest::TearDown();
  }
  // Calls the procedure directly and returns its answer, so no pump is needed between sending and
  // checking.
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(mWindow, message, wParam, lParam);
  }

  NWin32WindowSystem* mSystem = nullptr;
  std::unique_ptr<RecordingControl> mControl;
  HWND mWindow = nullptr;
};

TEST_F(WindowProcTest, ADoubleClickNobodyTakesArrivesAgainAsAPressAtTheCursor) {
  SetCursorPos(130, 70);
  EXPECT_EQ(Send(WM_RBUTTONDBLCLK, MK_RBUTTON, MakeLParam(5, 6)), 0);
  // The double click carries the message's position 5, 6. The press that follows is placed by the
  // cursor: 130 - 100 = 30 and 70 - 50 = 20.
  EXPECT_EQ(Types(mControl->Routed), (std::vector<int32_t>{7, 1}));
  EXPECT_EQ(mControl->Routed[0].x, 5);
  EXPECT_EQ(mControl->Routed[0].modifiers, kModifierRightButton);
  EXPECT_EQ(mControl->Routed[1].x, 30);
  EXPECT_EQ(mControl->Routed[1].y, 20);

  mControl->Routed.clear();
  // Once the control takes the double click, no press follows and the procedure answers 1 instead
  // of 0.
  mControl->HandledTypes = {NInputEvent::kLeftDoubleClick};
  EXPECT_EQ(Send(WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL, MakeLParam(5, 6)), 1);
  EXPECT_EQ(Types(mControl->Routed), (std::vector<int32_t>{6}));
  EXPECT_EQ(mControl->Routed[0].modifiers, kModifierLeftButton | kModifierControl);
}

TEST_F(WindowProcTest, MessagesBecomeEventSequences) {
  struct Case {
    UINT message;
    WPARAM wParam;
    std::vector<int32_t> types;
    LRESULT result;
  };
  // The first three messages are answered with 1 and raise no event. The horizontal wheel raises
  // none either and returns 0.
  const Case cases[] = {
      {WM_SETCURSOR, 0, {}, 1},
      {WM_NCHITTEST, 0, {}, 1},
      {WM_ERASEBKGND, 0, {}, 1},
      {WM_MOUSEMOVE, 0, {9}, 0},
      {WM_MBUTTONDOWN, MK_MBUTTON, {2}, 0},
      {WM_MBUTTONUP, 0, {5}, 0},
      {WM_KEYDOWN, 38, {13}, 0},
      {WM_SYSKEYUP, 38, {14}, 0},
      {WM_CHAR, 0x20AC, {15}, 0},
      {WM_MOUSEHWHEEL, 0, {}, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.message);
    mControl->Routed.clear();
    EXPECT_EQ(Send(test.message, test.wParam, MakeLParam(3, 4)), test.result);
    EXPECT_EQ(Types(mControl->Routed), test.types);
  }
  // The last case was the horizontal wheel, so the list is still empty here.
  EXPECT_EQ(mControl->Routed.size(), 0u);
  Send(WM_KEYDOWN, 38);
  EXPECT_EQ(mControl->Routed.back().key, 38);
  Send(WM_CHAR, 0x20AC);
  EXPECT_EQ(mControl->Routed.back().character, u'\u20AC');
}

TEST_F(WindowProcTest, TheWheelTakesItsPositionFromTheCursor) {
  SetCursorPos(150, 80);
  NHeadlessDisplay::SetKeyDown(VK_SHIFT, true);
  // The high word holds the signed turn, here -120. The position 1500, 800 in the message is
  // deliberately far off: the event uses the cursor at 150, 80, which is 50, 30 in the window.
  // Shift is not in the message and comes from the key state.
  Send(WM_MOUSEWHEEL, static_cast<WPARAM>(uint32_t(-120) << 16), MakeLParam(1500, 800));
  ASSERT_EQ(mControl->Routed.size(), 1u);
  EXPECT_EQ(mControl->Routed[0].type, NInputEvent::kWheel);
  EXPECT_EQ(mControl->Routed[0].value, -120);
  EXPECT_EQ(mControl->Routed[0].x, 50);
  EXPECT_EQ(mControl->Routed[0].y, 30);
  EXPECT_EQ(mControl->Routed[0].modifiers, kModifierShift);
}

TEST_F(WindowProcTest, AnInactiveWindowActivatesOnlyOnAPress) {
  mControl->Active = false;
  Send(WM_MOUSEMOVE, 0, MakeLParam(3, 4));
  EXPECT_TRUE(mControl->Routed.empty());
  // An inactive window still updates the cursor on a move but routes nothing.
  EXPECT_EQ(mControl->CursorUpdates, 1);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(3, 4));
  // The press that activates the window is not lost: it brings the window to the front and is
  // routed as well.
  EXPECT_EQ(mControl->BroughtToFront, 1);
  EXPECT_EQ(Types(mControl->Routed), (std::vector<int32_t>{0}));
}

TEST_F(WindowProcTest, ClicksRightAfterAHideAreSwallowedButMovesAreNot) {
  RecordingControl other(mSystem);
  Open(*mSystem, other);
  mSystem->Hide(&other);
  // Hiding a window swallows clicks for 100 milliseconds. At 99 the press and the release are
  // answered with 1 and not routed, while the move passes. At 100 the release passes and the
  // period is cleared to 0.
  mClock.Advance(99);
  EXPECT_EQ(Send(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(3, 4)), 1);
  EXPECT_EQ(Send(WM_MOUSEMOVE, 0, MakeLParam(3, 4)), 0);
  EXPECT_EQ(Send(WM_LBUTTONUP, 0, MakeLParam(3, 4)), 1);
  EXPECT_EQ(Types(mControl->Routed), (std::vector<int32_t>{9}));
  mClock.Advance(1);
  Send(WM_LBUTTONUP, 0, MakeLParam(3, 4));
  EXPECT_EQ(mWindows->MouseSwallow.Until, 0u);
  EXPECT_EQ(Types(mControl->Routed), (std::vector<int32_t>{9, 3}));
  mSystem->DestroyNativeWindow(&other);
}

TEST_F(WindowProcTest, DroppedPathsLoseDoubledBackslashesAndKeepSingleOnes) {
  // In memory the first path holds two backslashes before b and the second path one before d. The
  // pair shrinks to one, and the single one stays.
  NHeadlessDisplay::DropFiles(mWindow, {u"/data/a\\\\b/file.txt", u"/data/c\\d.wav"});
  mSystem->ProcessPendingMessages();
  ASSERT_EQ(mControl->Dropped.size(), 2u);
  EXPECT_EQ(NarrowText(mControl->Dropped[0]), "/data/a\\b/file.txt");
  EXPECT_EQ(NarrowText(mControl->Dropped[1]), "/data/c\\d.wav");

  // A name longer than a path buffer arrives whole.
  const std::u16string longName = u"/data/" + std::u16string(1500, u'x');
  NHeadlessDisplay::DropFiles(mWindow, {longName});
  mSystem->ProcessPendingMessages();
  // One entry and not three: the list holds the latest drop. Its length is 6 for the folder part
  // plus 1500.
  ASSERT_EQ(mControl->Dropped.size(), 1u);
  EXPECT_EQ(mControl->Dropped[0].Length(), 1506);

  mControl->TakesDrops = false;
  NHeadlessDisplay::DropFiles(mWindow, {u"relative.txt"});
  MSG message = {};
  // Taken from the queue by hand, because the drop handle in wParam is needed after the dispatch.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
  DispatchMessageW(&message);
  ASSERT_EQ(mControl->Dropped.size(), 1u);
  const std::string path = NarrowText(mControl->Dropped[0]);
  EXPECT_EQ(path.front(), '/');
  // A relative name is made absolute before the control sees it; 13 is the length of
  // "/relative.txt".
  EXPECT_EQ(path.substr(path.size() - 13), "/relative.txt");
  // Index 0xFFFFFFFF asks for the number of files. An answer of 0 shows that the drop handle was
  // released even though the control refused the drop.
  EXPECT_EQ(DragQueryFileW(reinterpret_cast<HDROP>(message.wParam), 0xFFFFFFFF, nullptr, 0), 0u);
}

TEST_F(WindowProcTest, ADirectionTheWindowCannotSizeInStaysAtItsMinimalExtent) {
  // The limits are one less than the pixel extents: 149 by 79 means 150 by 80, and 399 by 299
  // means 400 by 300.
  mControl->MinimalSize = {149, 79};
  mControl->MaximalSize = {399, 299};
  mControl->HorizontallySizable = false;
  RECT dragged = {10, 20, 510, 1020};
  EXPECT_EQ(Send(WM_SIZING, 0, reinterpret_cast<LPARAM>(&dragged)), 0);
  // The width was dragged to 500 but is not sizable and falls to the minimum of 150. The height
  // was dragged to 1000 and stops at the maximum of 300.
  EXPECT_EQ(dragged.right - dragged.left, 150);
  EXPECT_EQ(dragged.bottom - dragged.top, 300);
  // A drag to a single pixel is raised to the minimal height of 80.
  dragged = {10, 20, 11, 21};
  Send(WM_SIZING, 0, reinterpret_cast<LPARAM>(&dragged));
  EXPECT_EQ(dragged.bottom - dragged.top, 80);
}

class TouchTest : public WindowProcTest {
protected:
  // Takes a position inside the window and adds the window's origin, since pointer messages carry
  // screen coordinates. A release is sent without the contact flag, the other messages with it.
  LRESULT Touch(UINT message, int32_t pointer, int32_t x, int32_t y) {
    const WPARAM flags = message == WM_POINTERUP
                             ? POINTER_MESSAGE_FLAG_FIRSTBUTTON
                             : POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON;
    return Send(message, flags | static_cast<WPARAM>(pointer), MakeLParam(100 + x, 50 + y));
  }
  // The base set-up creates mControl, so the child can be attached only after it. Touches are then
  // read from mTarget.
  void SetUp() override {
    WindowProcTest::SetUp();
    mControl->Child = &mTarget;
  }
  RecordingControl mTarget;
};

TEST_F(TouchTest, ASecondFingerTurnsTheFirstFingersPressIntoARightPress) {
  Touch(WM_POINTERDOWN, 1, 20, 20);
  mClock.Advance(150);
  Touch(WM_POINTERDOWN, 2, 60, 40);
  Touch(WM_POINTERUP, 1, 20, 20);
  Touch(WM_POINTERUP, 2, 60, 40);
  // The first finger presses left. When the second lands 150 milliseconds later, that press is
  // released and a right press follows at the first finger's place, x 20, not at 60. The second
  // finger causes no events of its own, and lifting the first one ends the right press.
  EXPECT_EQ(Types(mTarget.Dispatched), (std::vector<int32_t>{0, 3, 1, 4}));
  EXPECT_EQ(mTarget.Dispatched[1].x, 20);
  EXPECT_EQ(mTarget.Dispatched[2].x, 20);
  EXPECT_EQ(mTarget.Dispatched[0].value, 1);
  // Whatever the touch did to cursor moves, they must be allowed again when the last finger has
  // left.
  EXPECT_TRUE(mSystem->AreCursorMovesAllowed());
}

TEST_F(TouchTest, ASecondTapSoonAndNearIsADoubleClick) {
  Touch(WM_POINTERDOWN, 1, 20, 20);
  Touch(WM_POINTERUP, 1, 20, 20);
  mClock.Advance(300);
  // The second tap comes 300 milliseconds later and 6, 8 away, a distance of 10. It counts as a
  // double click although the pointer number differs. As nobody takes the double click, a press
  // follows it, then the move and the release.
  Touch(WM_POINTERDOWN, 2, 26, 28);
  Touch(WM_POINTERUPDATE, 2, 27, 28);
  Touch(WM_POINTERUP, 2, 27, 28);
  EXPECT_EQ(Types(mTarget.Dispatched), (std::vector<int32_t>{0, 3, 6, 0, 9, 3}));
  EXPECT_EQ(mTarget.SingleTouch[2], true);

  // Too far apart: two presses.
  mTarget.Dispatched.clear();
  // The long pause keeps the next tap from pairing with the one before. The tap after that is just
  // as soon as before but 20 away, which is too far.
  mClock.Advance(1000);
  Touch(WM_POINTERDOWN, 3, 20, 20);
  Touch(WM_POINTERUP, 3, 20, 20);
  mClock.Advance(300);
  Touch(WM_POINTERDOWN, 4, 40, 20);
  EXPECT_EQ(Types(mTarget.Dispatched), (std::vector<int32_t>{0, 3, 0}));
}

TEST_F(TouchTest, ASixteenthTouchPointFreesEverySlotAndTakesTheFirst) {
  for (int32_t pointer = 1; pointer <= 15; ++pointer) {
    // A second between the touches keeps them from being read as double taps or as a second
    // finger's right press. None is lifted, so all 15 slots are in use at the end.
    mClock.Advance(1000);
    Touch(WM_POINTERDOWN, pointer, pointer * 10, 10);
  }
  EXPECT_EQ(mTarget.Dispatched.back().value, 15);
  EXPECT_FALSE(mTarget.SingleTouch.back());
  mClock.Advance(1000);
  Touch(WM_POINTERDOWN, 16, 90, 90);
  // With no slot left all touches are forgotten and the new one becomes number 1, a single touch
  // again. Fingers that never report a release therefore cannot block touch input for good.
  EXPECT_EQ(mTarget.Dispatched.back().value, 1);
  EXPECT_TRUE(mTarget.SingleTouch.back());
  // Touches out of contact are ignored.
  const size_t before = mTarget.Dispatched.size();
  Send(WM_POINTERUPDATE, POINTER_MESSAGE_FLAG_FIRSTBUTTON | 16, MakeLParam(150, 100));
  EXPECT_EQ(mTarget.Dispatched.size(), before);
}

TEST_F(WindowProcTest, AnUnhandledKeyGoesToTheHostsTallestWindow) {
  RegisterHostClass();
  HWND small = CreateWindowExW(0, u"Host", u"", WS_VISIBLE, 0, 0, 100, 300, nullptr, nullptr,
                               nullptr, nullptr);
  HWND tall = CreateWindowExW(0, u"Host", u"", WS_VISIBLE, 0, 0, 100, 900, nullptr, nullptr,
                              nullptr, nullptr);
  // This window is the tallest of the three but hidden, so it must not be chosen over the visible
  // one of height 900.
  CreateWindowExW(0, u"Host", u"", 0, 0, 0, 100, 1000, nullptr, nullptr, nullptr, nullptr);
  struct Case {
    bool forward;
    bool bitwig;
    bool handled;
    int32_t posted;
  };
  // A key is passed on when forwarding is set, the host flag is off and the control did not take
  // it. Each later case breaks one of these conditions and expects no message.
  const Case cases[] = {{true, false, false, 1},
                        {false, false, false, 0},
                        {true, true, false, 0},
                        {true, false, true, 0}};
  for (const Case& test : cases) {
    GpuSettings().ForwardPluginKeyboardInput = test.forward;
    BitwigHostFlag = test.bitwig;
    mControl->HandledTypes = test.handled ? std::set<int32_t>{13} : std::set<int32_t>{};
    Send(WM_KEYDOWN, 65, 0x1E0001);
    MSG message = {};
    int32_t posted = 0;
    // Removes the forwarded messages while counting them, so a case cannot see those of the one
    // before.
    while (PeekMessageW(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
      EXPECT_EQ(message.hwnd, tall);
      EXPECT_EQ(message.wParam, 65u);
      ++posted;
    }
    EXPECT_EQ(posted, test.posted);
  }
  // The flag is global and would otherwise change later tests.
  BitwigHostFlag = false;
  (void)small;
}

// Kept at namespace scope because the observer lambda captures nothing.
std::vector<NString> gLogged;

// A loop of one thread refuses no other thread's message: a host may serve
// editors from two GUI threads.
TEST_F(WindowProcTest, NoExceptionLeavesTheProcedureAndOtherThreadsAreServedDuringALoop) {
  class Throwing : public RecordingControl {
  public:
    using RecordingControl::RecordingControl;
    int32_t RouteEvent(NInputEvent&) override { throw std::runtime_error("broken"); }
  };
  Throwing control(mSystem);
  control.Active = true;
  HWND window = Open(*mSystem, control);
  gLogged.clear();
  // The observer is process-wide, so the earlier one is kept and put back after the two sends.
  const NSystemExceptionObserver previous =
      SetSystemExceptionObserver([](const NString& text) { gLogged.push_back(text); });
  // Both exceptions end inside the procedure, which answers 0. The log texts differ, as mouse and
  // keyboard messages are reported separately.
  EXPECT_EQ(SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, 0), 0);
  EXPECT_EQ(SendMessageW(window, WM_KEYDOWN, 65, 0), 0);
  SetSystemExceptionObserver(previous);
  EXPECT_EQ(std::vector<std::string>({NarrowText(gLogged.at(0)), NarrowText(gLogged.at(1))}),
            (std::vector<std::string>{"SYSTEM EXCEPTION! WndProcMouse",
                                      "SYSTEM EXCEPTION! Processing keyboard event KeyDown"}));
  mSystem->DestroyNativeWindow(&control);

  {
    // The guard makes this thread look as if it were inside a loop. The thread then sits in join
    // and pumps nothing, yet the other thread's move must arrive.
    const NMessageLoopCounterGuard loop;
    std::thread([&] { SendMessageW(mWindow, WM_MOUSEMOVE, 0, 0); }).join();
  }
  EXPECT_EQ(mControl->Routed.size(), 1u);
  SendMessageW(mWindow, WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(mControl->Routed.size(), 2u);
}

} // namespace
