/*
 * Compares the millisecond clock with direct readings of CLOCK_MONOTONIC, swaps in a fake time
 * source and checks the arithmetic across the wrap. Stamps are 32 bits wide and wrap about every
 * 49.7 days, so they are ordered through ElapsedMilliseconds and not by a plain less-than. The
 * replacement outlives the call that installs it, so the test removes it again before reading the
 * system's time.
 */
#include "platform/os/NMillisecondClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

namespace {

uint32_t g_fakeTime = 0;
uint32_t ReadFakeTime() {
  return g_fakeTime;
}

// CLOCK_MONOTONIC in whole milliseconds, truncated to 32 bits.
uint32_t SystemMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The seconds are widened to 64 bits before multiplying; the outer cast keeps the low 32 bits,
  // so this reading wraps as the stamps do.
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                               static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

// The stamps lie between the system clock's readings around them, however
// long the thread waited in between, and move on by a sleep.
TEST(MillisecondClock, FollowsTheMonotonicClock) {
  const uint32_t systemBefore = SystemMilliseconds();
  const uint32_t before = GetMillisecondTime();
  const timespec pause{0, 20 * 1000000};
  nanosleep(&pause, nullptr);
  const uint32_t after = GetMillisecondTime();
  const uint32_t systemAfter = SystemMilliseconds();
  EXPECT_GE(ElapsedMilliseconds(before, systemBefore), 0);
  // Allows one millisecond less than the 20 ms sleep.
  EXPECT_GE(ElapsedMilliseconds(after, before), 19);
  EXPECT_GE(ElapsedMilliseconds(systemAfter, after), 0);
}

TEST(MillisecondClock, AReplacementAnswersUntilRemoved) {
  g_fakeTime = 12345;
  ReplaceMillisecondClock(&ReadFakeTime);
  EXPECT_EQ(GetMillisecondTime(), 12345u);
  g_fakeTime = 12346;
  EXPECT_EQ(GetMillisecondTime(), 12346u);
  ReplaceMillisecondClock(nullptr);
  const uint32_t systemBefore = SystemMilliseconds();
  const uint32_t restored = GetMillisecondTime();
  const uint32_t systemAfter = SystemMilliseconds();
  EXPECT_GE(ElapsedMilliseconds(restored, systemBefore), 0);
  EXPECT_GE(ElapsedMilliseconds(systemAfter, restored), 0);
}

TEST(MillisecondClock, DifferencesAreSignedAndSurviveTheWrap) {
  struct Case {
    uint32_t later, earlier;
    int32_t expected;
  };
  // 5 - 0xfffffffb is 10 modulo 2^32; 0 - 1000 is 0xfffffc18, which reads as -1000 when signed.
  const Case cases[] = {
      {1000, 0, 1000},       {0, 1000, -1000},
      {5, 0xfffffffbu, 10}, // across the wrap
      {0xfffffffbu, 5, -10}, {0x7fffffffu, 0, INT32_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ElapsedMilliseconds(c.later, c.earlier), c.expected);
}

} // namespace
