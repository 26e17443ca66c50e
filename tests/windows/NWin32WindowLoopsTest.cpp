/*
 * Runs the window system's pump, modal loop and main loop over a headless display and checks what
 * they dispatch, what they leave queued and how they end. The fixture opens one active window and
 * paints it at once, so the tests start with known message counts. A test then posts messages,
 * calls a loop and reads the result from the control's recorded events and from the display's
 * queue. Further tests cover the scale timer, cursors, modifier keys and the background window.
 * The clock is a fake that the tests advance themselves.
 */
#include "WindowTestFixture.h"
#include "core/containers/NException.h"
#include "platform/ui/NTimerService.h"
#include "plugin/children/NMessageLoopCounterGuard.h"
#include "windows/NCursor.h"

namespace {

class LoopTest : public WindowTest {
protected:
  // The control needs the running window system, and the window needs the control. The paint comes
  // last because a WM_PAINT still waiting would add one to the dispatch counts the tests compare.
  void SetUp() override {
    WindowTest::SetUp();
    mSystem = &Start();
    mControl = std::make_unique<RecordingControl>(mSystem);
    mControl->Active = true;
    mWindow = Open(*mSystem, *mControl);
    ValidateRect();
  }
  // The native window goes before the base teardown, while the window system it was opened with
  // still exists.
  void TearDown() override {
    mSystem->DestroyNativeWindow(mControl.get());
    WindowTest::TearDown();
  }
  // Paints the window now, so that no WM_PAINT waits.
  void ValidateRect() { UpdateWindow(mWindow); }
  // The loop index becomes the x coordinate in lParam, so the messages of one call differ from one
  // another: count 3 gives x 0, 1 and 2, with y 0.
  void Post(UINT message, int32_t count, WPARAM wParam = 0) {
    for (int32_t i = 0; i < count; ++i)
      PostMessageW(mWindow, message, wParam, MakeLParam(i, 0));
  }

  NWin32WindowSystem* mSystem = nullptr;
  std::unique_ptr<RecordingControl> mControl;
  HWND mWindow = nullptr;
};

TEST_F(LoopTest, ThePumpStopsAfterElevenPaintsOrTimersInARowOrAfter1024Messages) {
  struct Case {
    const char* name;
    UINT message;
    int32_t queued;
    int32_t dispatched;
  };
  const Case cases[] = {{"timers", WM_TIMER, 30, 11},
                        {"ordinary messages", WM_MOUSEMOVE, 2000, 1024},
                        {"a short queue", WM_MOUSEMOVE, 5, 5}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Posted WM_TIMER messages carry no timer id the window has.
    Post(test.message, test.queued, 99);
    // For the timers 11 of 30 are dispatched and 19 stay queued; for the moves 1024 of 2000,
    // leaving 976; the short queue empties with 5.
    EXPECT_EQ(mSystem->ProcessPendingMessages(), test.dispatched);
    EXPECT_EQ(NHeadlessDisplay::GetQueuedCount(), test.queued - test.dispatched);
    // Drains what the pump left behind, so that the next case starts from an empty queue and its
    // counts hold.
    MSG message = {};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  // A window that keeps asking for paints ends the pump too.
  InvalidateRect(mWindow, nullptr, 0);
  Post(WM_MOUSEMOVE, 3);
  mControl->Routed.clear();
  // Three moves and one paint make four dispatched messages. The paint is not routed as an input
  // event, so the control records three.
  EXPECT_EQ(mSystem->ProcessPendingMessages(), 4);
  EXPECT_EQ(mControl->Routed.size(), 3u);

  // A forbidden pump dispatches nothing and keeps the message: the same move is counted once
  // pumping is allowed again. The switch is set through NWindows and not through this window
  // system, so the test turns it back on.
  NWindows::AllowPump(false);
  Post(WM_MOUSEMOVE, 1);
  EXPECT_EQ(mSystem->ProcessPendingMessages(), 0);
  NWindows::AllowPump(true);
  EXPECT_EQ(mSystem->ProcessPendingMessages(), 1);
}

TEST_F(LoopTest, AQuitMetByAnInnerLoopEndsTheOuterLoopToo) {
  Post(WM_MOUSEMOVE, 2);
  PostQuitMessage(3);
  Post(WM_MOUSEMOVE, 1);
  // The pump takes the two moves in front of the quit and stops there; the move posted behind the
  // quit is not routed yet.
  mSystem->ProcessPendingMessages();
  EXPECT_EQ(mControl->Routed.size(), 2u);

  // The modal loop still delivers the third move and then ends on the quit. It leaves a WM_QUIT
  // with the original code 3 in the queue, which is how the loop outside it learns that it must
  // end as well.
  mSystem->RunMessageLoop(mControl.get());
  EXPECT_EQ(mControl->Routed.size(), 3u);
  MSG message = {};
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 3u);
  // The outermost loop consumes the quit for good, so the queue is empty afterwards.
  mSystem->RunMainLoop();
  EXPECT_EQ(NHeadlessDisplay::GetQueuedCount(), 0);

  // A failing GetMessageW ends both loops.
  NHeadlessDisplay::FailNextGetMessage();
  mSystem->RunMainLoop();
  NHeadlessDisplay::FailNextGetMessage();
  mSystem->RunMessageLoop(mControl.get());
  // Leaving a loop through the error path must give back its loop count too, or later code would
  // believe a loop is still running.
  EXPECT_EQ(NMessageLoopCounterGuard::Depth(), 0);
}

TEST_F(LoopTest, AModalLoopEndsOnItsOwnCloseRequestWithTheFirstCode) {
  RecordingControl other(mSystem);
  Open(*mSystem, other);
  // This is a close request addressed to another control. The loop of mControl has to pass over it
  // and go on to the move behind it.
  PostMessageW(mWindow, WM_USER, 0, reinterpret_cast<LPARAM>(&other));
  Post(WM_MOUSEMOVE, 1);
  mSystem->PostRequest(mControl.get(), 1);
  mSystem->PostRequest(mControl.get(), 2);
  Post(WM_MOUSEMOVE, 1);
  // The first code wins: the second request leaves the result at 1.
  EXPECT_EQ(mControl->ResultCode, 1);
  mControl->ResultCode = 0; // the loop starts with the request still queued
  mSystem->RunMessageLoop(mControl.get());
  EXPECT_EQ(mControl->Routed.size(), 1u);
  // The loop took the foreign request, the first move and its own request. What remains is the
  // last move alone, so the two PostRequest calls had put a single message in the queue.
  EXPECT_EQ(NHeadlessDisplay::GetQueuedCount(), 1);
  EXPECT_EQ(mSystem->GetModalLoopStart(), FakeClock::Now());

  // A window closed while its loop runs posts the same request.
  mControl->InModalLoop = true;
  PostMessageW(mWindow, WM_CLOSE, 0, 0);
  mSystem->RunMessageLoop(mControl.get());
  // During a modal loop WM_CLOSE ends the loop without cancelling the control or destroying the
  // window. The window is still there for the code that started the loop.
  EXPECT_EQ(mControl->Cancels, 0);
  EXPECT_TRUE(IsWindow(mWindow));
  mSystem->DestroyNativeWindow(&other);
}

TEST_F(LoopTest, TheMainLoopHoldsOneLoopCountAndEndsOnQuit) {
  class Counting : public RecordingControl {
  public:
    using RecordingControl::RecordingControl;
    // Reads the depth while the event is being handled, since the counts are given back once the
    // loop and the window procedure return.
    int32_t RouteEvent(NInputEvent& event) override {
      Depths.push_back(NMessageLoopCounterGuard::Depth());
      return RecordingControl::RouteEvent(event);
    }
    std::vector<int32_t> Depths;
  };
  Counting control(mSystem);
  control.Active = true;
  HWND window = Open(*mSystem, control);
  PostMessageW(window, WM_MOUSEMOVE, 0, 0);
  // The quit is posted after the move, so the main loop delivers the move first and then returns.
  mSystem->PostQuit();
  mSystem->RunMainLoop();
  // The main loop's count and the procedure's own.
  EXPECT_EQ(control.Depths, std::vector<int32_t>{2});
  mSystem->DestroyNativeWindow(&control);
}

TEST_F(LoopTest, AnEmbeddedWindowRechecksItsScaleOnItsTimer) {
  RecordingControl embedded(mSystem);
  HWND window = Open(*mSystem, embedded, {0, 0}, {200, 100}, true);
  ASSERT_TRUE(NHeadlessDisplay::HasTimer(window, 0));
  // The monitor changes from the default to 192 dpi, which is a scale of 192 / 96 = 2.0.
  NHeadlessDisplay::SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 192}});
  mClock.Advance(200);
  // While the user drags or sizes the window, the timer leaves its scale alone. After the drag has
  // ended, the next tick reports the change from 1.0 to 2.0.
  NHeadlessDisplay::SetMoveSizeWindow(window);
  NTimerService::Tick();
  mSystem->ProcessPendingMessages();
  EXPECT_TRUE(embedded.ScaleChanges.empty());
  NHeadlessDisplay::SetMoveSizeWindow(nullptr);
  mClock.Advance(200);
  NTimerService::Tick();
  mSystem->ProcessPendingMessages();
  EXPECT_EQ(embedded.ScaleChanges, (std::vector<std::pair<double, double>>{{1.0, 2.0}}));
  mSystem->DestroyNativeWindow(&embedded);
  EXPECT_FALSE(NHeadlessDisplay::HasTimer(window, 0));
}

TEST_F(LoopTest, StandardCursorsComeFromTheSystemAndOthersFromTheirImage) {
  mSystem->SetCursor(mControl.get(), nullptr, 3);
  EXPECT_EQ(NHeadlessDisplay::GetShownCursor(), LoadCursorW(nullptr, IDC_IBEAM));
  mSystem->SetCursor(mControl.get(), nullptr, 14);
  EXPECT_EQ(NHeadlessDisplay::GetShownCursor(), LoadCursorW(nullptr, IDC_PIN));
  // Number 13 shows no cursor at all, unlike 3 and 14, which load system cursors.
  mSystem->SetCursor(mControl.get(), nullptr, 13);
  EXPECT_EQ(NHeadlessDisplay::GetShownCursor(), nullptr);

  // Kept outside the block so that the handle can be looked up after the NCursor that owned it is
  // gone.
  HCURSOR made = nullptr;
  {
    NCursor cursor;
    cursor.Image.Create(2, 1);
    *cursor.Image.Pixel(0, 0) = 0x7F112233;
    *cursor.Image.Pixel(1, 0) = 0x80445566;
    cursor.HotSpotX = 1;
    mSystem->SetCursor(mControl.get(), &cursor, 16);
    made = NHeadlessDisplay::GetShownCursor();
    const NHeadlessCursor* native = NHeadlessDisplay::GetCustomCursor(made);
    ASSERT_NE(native, nullptr);
    // Alpha decides between transparent and opaque at 0x80: 0x7F is transparent and 0x80 is
    // opaque. A transparent pixel gets colour 0, and an opaque one keeps its colour without the
    // alpha.
    EXPECT_EQ(native->transparent, (std::vector<bool>{true, false}));
    EXPECT_EQ(native->colours, (std::vector<uint32_t>{0, 0x445566}));
    EXPECT_EQ(native->hotX, 1);
    EXPECT_EQ(cursor.Slots[3].tag, MakeSlotTag("W3CD"));
    // The native cursor is made once and kept in the NCursor's slot, so a second call shows the
    // same handle even with another number.
    mSystem->SetCursor(mControl.get(), &cursor, 20);
    EXPECT_EQ(NHeadlessDisplay::GetShownCursor(), made);
  }
  EXPECT_EQ(NHeadlessDisplay::GetCustomCursor(made), nullptr);

  NCursor empty;
  // The text is checked inside and the exception thrown on, so that EXPECT_THROW can still check
  // its type. An image without pixels must leave the slot free.
  EXPECT_THROW(
      {
        try {
          mSystem->SetCursor(mControl.get(), &empty, 16);
        } catch (const NException& error) {
          EXPECT_EQ(NarrowText(error.GetMessage()), "Could not create system cursor.");
          throw;
        }
      },
      NException);
  EXPECT_EQ(empty.Slots[3].tag, NDataSlot::kFree);
}

TEST_F(LoopTest, SetCursorPosDropsQueuedMovesOnlyWhenTheCursorMoves) {
  SetCursorPos(110, 60);
  Post(WM_MOUSEMOVE, 2);
  // The window's origin is at 100, 50, so 10, 10 is where the cursor already stands, at 110, 60.
  // Nothing moves, and both queued moves stay.
  EXPECT_TRUE(mSystem->SetCursorPos(mControl.get(), {10, 10}));
  EXPECT_EQ(NHeadlessDisplay::GetQueuedCount(), 2);
  // Now the cursor really moves, to 100 + 20, 50 + 30. The queued moves hold outdated positions
  // and are dropped.
  EXPECT_TRUE(mSystem->SetCursorPos(mControl.get(), {20, 30}));
  EXPECT_EQ(mSystem->GetCursorPos(), (NPoint{120, 80}));
  EXPECT_EQ(mSystem->GetCursorPosInWindow(mControl.get()), (NPoint{20, 30}));
  EXPECT_EQ(NHeadlessDisplay::GetQueuedCount(), 0);
  mSystem->AllowCursorMoves(false);
  EXPECT_FALSE(mSystem->SetCursorPos(mControl.get(), {0, 0}));
  mSystem->AllowCursorMoves(true);
  RecordingControl noWindow;
  // For a control without a window the call reports success, and the position inside it reads as
  // the zero point.
  EXPECT_TRUE(mSystem->SetCursorPos(&noWindow, {0, 0}));
  EXPECT_EQ(mSystem->GetCursorPosInWindow(&noWindow), NPoint{});
}

TEST_F(LoopTest, ModifierKeysComeFromTheKeyState) {
  NHeadlessDisplay::SetKeyDown(VK_SHIFT, true);
  NHeadlessDisplay::SetKeyDown(VK_RBUTTON, true);
  // Shift and the right button together give 0x44; Alt and Control add 0x30, which makes 0x74.
  EXPECT_EQ(mSystem->GetModifierKeys(), 0x44);
  NHeadlessDisplay::SetKeyDown(VK_MENU, true);
  NHeadlessDisplay::SetKeyDown(VK_CONTROL, true);
  EXPECT_EQ(mSystem->GetModifierKeys(), 0x74);
}

TEST_F(LoopTest, TheTemporaryBackgroundWindowIsAHiddenToolWindow) {
  HWND window = CreateTemporaryBackgroundWindow();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(NHeadlessDisplay::GetExStyle(window), WS_EX_TOOLWINDOW);
  RECT rect = {};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.right - rect.left, 1);
  DestroyNativeWindow(window);
  EXPECT_FALSE(IsWindow(window));
  // A null handle is accepted, so callers may clean up a window they never got.
  DestroyNativeWindow(nullptr);
}

} // namespace
