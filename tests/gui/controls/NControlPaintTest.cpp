/*
 * Checks the path from a request to repaint to the painting itself. Requests gather in two places:
 * on the control, in its own coordinates, for the next paint pass, and on the window, for the next
 * flush to the window system. Flushing empties only the window's rectangle, while
 * PerformPaintDispatch uses up the requests on the controls and hands dirty areas down to
 * children. The tests also cover requests that must be ignored, a Paint that throws, and threads
 * that invalidate during flushes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/gui/ControlFixture.h"
#include "WaitUntil.h"
#include "core/threads/NEntryGuard.h"

namespace {

// At file scope because the exception observer is a plain function, which has no test object to
// write to.
std::vector<std::string> gLogged;

void RecordLogged(const NString& text) {
  gLogged.push_back(Text(text));
}

// Paints by raising, once its switch is on.
class ThrowingControl : public NControl {
public:
  ThrowingControl(NControl* parent, bool plain) : NControl(parent, NString("Thrower")), mPlain(plain) {}
  void Paint(NDrawer&) override {
    // The two kinds are treated differently by the pass: a standard exception is logged, an
    // NException is not.
    if (mPlain) throw std::runtime_error("broken");
    NException::Raise(NString("broken"));
  }

private:
  bool mPlain;
};

std::vector<std::string> NamesOf(const RecordingPaintHelper& helper) {
  std::vector<std::string> names;
  for (const auto& painted : helper.painted) names.push_back(Text(painted.control->Name));
  return names;
}

TEST_F(ControlTest, TwoRequestsUniteIntoOneNativeRectangleFlushedOnce) {
  NControl& window = MakeWindow();
  MakePainted(window);
  NControl& knob = MakeChild(window, "Knob", {100, 50}, {40, 40});

  knob.InvalidateRect({0, 0, 9, 9});
  knob.InvalidateRect({20, 20, 29, 29});
  // The union on Knob is 0 to 29 inclusive in both directions. Moved by (100, 50) it ends at 129
  // and 79, but the window stores right and bottom one past the end, hence 130 and 80. The flush
  // below turns them back into inclusive edges.
  EXPECT_EQ(window.NativeDirtyRect, (NRect{100, 50, 130, 80}));
  knob.InvalidateRect({20, 20, 29, 29});
  EXPECT_EQ(window.NativeDirtyRect, (NRect{100, 50, 130, 80}));
  EXPECT_EQ(knob.PendingDirtyRect, (NRect{0, 0, 29, 29}));
  EXPECT_TRUE(system->invalidations.empty());

  window.FlushInvalidation();
  ASSERT_EQ(system->invalidations.size(), 1u);
  EXPECT_EQ(system->invalidations[0].control, &window);
  EXPECT_EQ(system->invalidations[0].rect, (NRect{100, 50, 129, 79}));
  EXPECT_EQ(window.NativeDirtyRect, NRect{});

  // Nothing is pending any more, so a second flush must not reach the window system.
  window.FlushInvalidation();
  EXPECT_EQ(system->invalidations.size(), 1u);
}

// Each request fails for a different reason: a hidden parent, a height of zero, no native window,
// an inactive layout. Every condition is restored before the next is broken, so each is tested
// alone.
TEST_F(ControlTest, RequestsThatCannotBeSeenChangeNothing) {
  NControl& window = MakeWindow();
  RecordingPaintHelper& helper = MakePainted(window);
  NControl& panel = MakeChild(window, "Panel", {0, 0}, {50, 50});
  NControl& knob = MakeChild(panel, "Knob");
  NControl& flat = MakeChild(window, "Flat", {0, 0}, {50, 0});

  panel.visible = false;
  knob.Invalidate();
  flat.Invalidate();
  panel.visible = true;
  window.HasNativeWindow = false;
  knob.Invalidate();
  window.HasNativeWindow = true;
  window.LayoutActive = false;
  knob.Invalidate();
  EXPECT_FALSE(window.NativeDirty);
  EXPECT_FALSE(knob.PendingDirty);
  window.FlushInvalidation();
  EXPECT_TRUE(system->invalidations.empty());
  (void)helper;
}

TEST_F(ControlTest, WholeWindowModeFlushesTheWholeClientArea) {
  NControl& window = MakeWindow({400, 300});
  MakePainted(window);
  window.RepaintWholeWindow = true;
  NControl& knob = MakeChild(window, "Knob", {100, 50});
  // Rectangles are inclusive, so this asks for a single pixel. In whole window mode it still
  // flushes all 400 by 300 pixels, and the control keeps no request of its own.
  knob.InvalidateRect({0, 0, 0, 0});
  EXPECT_FALSE(knob.PendingDirty);
  window.FlushInvalidation();
  ASSERT_EQ(system->invalidations.size(), 1u);
  EXPECT_EQ(system->invalidations[0].rect, (NRect{0, 0, 399, 299}));
}

TEST_F(ControlTest, APartialPassHandsTheDirtyAreaDownClippedAndMoved) {
  NControl& window = MakeWindow({400, 300});
  RecordingPaintHelper& helper = MakePainted(window);
  NControl& panel = MakeChild(window, "Panel", {0, 0}, {200, 100});
  NControl& half = MakeChild(panel, "Half", {50, 20}, {100, 40});
  NControl& outside = MakeChild(panel, "Outside", {150, 0}, {20, 20});
  NControl& own = MakeChild(panel, "Own", {180, 80}, {20, 20});
  NControl& hidden = MakeChild(panel, "Hidden", {0, 0}, {20, 20});
  // A request on a hidden control is cleared without painting, or it would linger after the pass.
  hidden.PendingDirty = 1;
  hidden.PendingDirtyRect = {0, 0, 5, 5};
  hidden.visible = false;
  // A request left on a child outside the parent's area.
  own.PendingDirty = 1;
  own.PendingDirtyRect = {0, 0, 4, 4};
  panel.InvalidateRect({0, 0, 99, 99});

  window.PerformPaintDispatch();
  // Panel is dirty from 0 to 99. Half starts at (50, 20) and is 100 wide, so the columns 50 to 99
  // overlap, which are 0 to 49 in its own coordinates; its 40 rows all fit. Outside starts at
  // column 150 and gets nothing.
  EXPECT_EQ(half.PaintRect, (NRect{0, 0, 49, 39}));
  EXPECT_TRUE(half.PaintDirty);
  EXPECT_FALSE(outside.PaintDirty);
  EXPECT_EQ(NamesOf(helper), (std::vector<std::string>{"Window", "Panel", "Half", "Own"}));
  EXPECT_EQ(helper.painted[2].clip, (NRect{0, 0, 49, 39}));
  // Own lies outside the dirty part of Panel and is painted only for the request left on it,
  // clipped to that request.
  EXPECT_EQ(helper.painted[3].clip, (NRect{0, 0, 4, 4}));
  EXPECT_FALSE(hidden.PendingDirty);
  EXPECT_EQ(hidden.PendingDirtyRect, NRect{});
  EXPECT_FALSE(panel.PendingDirty);
  EXPECT_FALSE(window.PendingDirty);

  // The pass consumed every request.
  helper.painted.clear();
  window.PerformPaintDispatch();
  EXPECT_TRUE(helper.painted.empty());
}

// Thrower is recorded before its Paint runs, so it appears in the list, while After, its later
// sibling, does not. The exception must stay inside the pass for both kinds.
TEST_F(ControlTest, AThrowingPaintEndsThePassForTheWholeWindow) {
  for (bool plain : {false, true}) {
    NControl& window = MakeWindow();
    RecordingPaintHelper& helper = MakePainted(window);
    window.RepaintWholeWindow = true;
    MakeChild(window, "Before");
    auto* thrower = new ThrowingControl(&window, plain);
    thrower->Size = {10, 10};
    thrower->VisibleRect = {0, 0, 9, 9};
    MakeChild(window, "After");
    gLogged.clear();
    const auto previous = SetSystemExceptionObserver(&RecordLogged);
    window.PerformPaintDispatch();
    // The previous observer goes back before the expectations, so later tests do not log into this
    // list.
    SetSystemExceptionObserver(previous);
    EXPECT_EQ(NamesOf(helper), (std::vector<std::string>{"Window", "Before", "Thrower"}));
    EXPECT_EQ(gLogged, plain ? std::vector<std::string>{"SYSTEM EXCEPTION! NControl::PerformPaintDispatch"}
                             : std::vector<std::string>{});
  }
}

TEST_F(ControlTest, OtherThreadsInvalidateUnderThePaintLock) {
  NControl& window = MakeWindow();
  MakePainted(window);
  NControl& knob = MakeChild(window, "Knob", {0, 0}, {200, 200});
  std::atomic<bool> start{false};
  std::atomic<int32_t> finished{0};
  std::vector<std::thread> threads;
  for (int32_t t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      while (!start) std::this_thread::yield();
      for (int32_t i = 0; i < 200; ++i) {
        // The offset runs from 0 to 189, and a square reaches 9 further, to 198 at most. That
        // stays inside the 200 pixels of Knob, so no request is clipped.
        const int32_t at = (t * 50 + i) % 190;
        knob.InvalidateRect({at, at, at + 9, at + 9});
      }
      ++finished;
    });
  }
  start = true;
  // 50 flushes, then flushes for as long as the threads invalidate.
  for (int32_t i = 0; i < 50; ++i) window.FlushInvalidation();
  WaitUntil([&] {
    window.FlushInvalidation();
    return finished.load() == 4;
  });
  for (std::thread& thread : threads) thread.join();
  // A thread may invalidate after the last flush of the wait and finish before the counter is
  // read. This flush, after the joins, collects what is left.
  window.FlushInvalidation();
  EXPECT_FALSE(window.NativeDirty);
  // Flushes do not touch the control's own rectangle, so it holds the union of all requests; one
  // lost to a race could leave it smaller.
  EXPECT_EQ(knob.PendingDirtyRect, (NRect{0, 0, 198, 198}));
}

} // namespace
