/*
 * Drives GUI timers from a fake clock, so periods, restarts and the life of their shared window
 * are checked without real waiting. The fixture advances the clock and calls the timer service's
 * tick, which reaches each due timer's Fire on the test's own thread. Counts are kept in the timer
 * subclass or in a handler connected to the tick event.
 */
#include "platform/ui/NGuiTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "FakeClock.h"
#include "core/threads/NEntryGuard.h"

namespace {

class CountingTimer : public NGuiTimer {
public:
  void Fire() override {
    ++fired;
    NGuiTimer::Fire();
  }
  int fired = 0;
};

struct Handler : NEventTarget {
  void OnTick(NEventData&) {
    ++ticks;
    if (throwing) throw std::runtime_error("tick failed");
  }
  int ticks = 0;
  bool throwing = false;
};

std::vector<NString> gLogged;
void RecordLog(const NString& text) {
  gLogged.push_back(text);
}

class NGuiTimerTest : public ::testing::Test {
protected:
  // Moves the clock on ms milliseconds, one tick every step ms.
  void Run(int32_t ms, int32_t step = 10) {
    // Small steps matter: a timer several periods late runs just once per tick, so one jump of
    // 1000 ms would fire a 100 ms timer once, not ten times.
    for (int32_t t = 0; t < ms; t += step) {
      clock.Advance(step);
      NTimerService::Tick();
    }
  }
  FakeClock clock;
};

TEST_F(NGuiTimerTest, TwoPeriodsTickApartThroughOneWindow) {
  CountingTimer fast, slow;
  const NTimerWindowHandle window = NGuiTimer::GetTimerWindow();
  fast.Start(100);
  slow.Start(250);
  Run(1000);
  EXPECT_EQ(fast.fired, 10);
  EXPECT_EQ(slow.fired, 4);
  {
    // Destroyed before any tick, while two other timers still hold the window, so the handle must
    // stay the same.
    CountingTimer brief;
    brief.Start(10);
  }
  Run(500);
  EXPECT_EQ(NGuiTimer::GetTimerWindow(), window);
  EXPECT_EQ(fast.fired, 15);
  EXPECT_EQ(slow.fired, 6);
}

TEST_F(NGuiTimerTest, TheLastTimerTakesTheWindowAlongAndANewOneMakesAnother) {
  const int32_t windowsBefore = NTimerService::GetWindowCount();
  NTimerWindowHandle first = 0;
  {
    NGuiTimer idle; // never started: still shares the window
    first = NGuiTimer::GetTimerWindow();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(NTimerService::GetWindowCount(), windowsBefore + 1);
  }
  EXPECT_EQ(NGuiTimer::GetTimerWindow(), 0u);
  EXPECT_EQ(NTimerService::GetWindowCount(), windowsBefore);
  NGuiTimer again;
  EXPECT_NE(NGuiTimer::GetTimerWindow(), 0u);
  EXPECT_NE(NGuiTimer::GetTimerWindow(), first);
}

TEST_F(NGuiTimerTest, ARestartTicksAtTheNewPeriodOnly) {
  CountingTimer timer;
  timer.Start(100);
  Run(250);
  EXPECT_EQ(timer.fired, 2);
  timer.Start(300);
  EXPECT_TRUE(timer.IsRunning());
  // Restarted at 250 ms, the timer is due at 550 and 850, adding two runs to the earlier two.
  Run(600);
  EXPECT_EQ(timer.fired, 4);
  timer.Stop();
  EXPECT_FALSE(timer.IsRunning());
  Run(600);
  EXPECT_EQ(timer.fired, 4);
}

TEST_F(NGuiTimerTest, AThrowingHandlerKeepsTheTimerTicking) {
  gLogged.clear();
  const NSystemExceptionObserver previous = SetSystemExceptionObserver(&RecordLog);
  NGuiTimer timer;
  Handler handler;
  handler.throwing = true;
  timer.GetTickEvent().Connect(handler, &Handler::OnTick);
  timer.Start(100);
  Run(300);
  // Put back before the assertions, since a failing ASSERT returns at once and would leave the
  // observer installed for later tests.
  SetSystemExceptionObserver(previous);
  EXPECT_EQ(handler.ticks, 3);
  ASSERT_EQ(gLogged.size(), 3u);
  EXPECT_EQ(gLogged[0], NString("SYSTEM EXCEPTION! NEvent::ExecuteImmediately"));
}

} // namespace
