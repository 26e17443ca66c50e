#include "platform/os/NMillisecondClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

namespace {

uint32_t g_fakeTime = 0;
uint32_t ReadFakeTime() {
  return g_fakeTime;
}

TEST(MillisecondClock, FollowsTheMonotonicClock) {
  const uint32_t before = GetMillisecondTime();
  const timespec pause{0, 20 * 1000000};
  nanosleep(&pause, nullptr);
  const int32_t elapsed = ElapsedMilliseconds(GetMillisecondTime(), before);
  EXPECT_GE(elapsed, 19);
  EXPECT_LT(elapsed, 5000);
}

TEST(MillisecondClock, AReplacementAnswersUntilRemoved) {
  g_fakeTime = 12345;
  ReplaceMillisecondClock(&ReadFakeTime);
  EXPECT_EQ(GetMillisecondTime(), 12345u);
  g_fakeTime = 12346;
  EXPECT_EQ(GetMillisecondTime(), 12346u);
  ReplaceMillisecondClock(nullptr);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto system = static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                            static_cast<uint64_t>(now.tv_nsec) / 1000000u);
  EXPECT_LE(ElapsedMilliseconds(GetMillisecondTime(), system), 100);
  EXPECT_GE(ElapsedMilliseconds(GetMillisecondTime(), system), 0);
}

TEST(MillisecondClock, DifferencesAreSignedAndSurviveTheWrap) {
  struct Case {
    uint32_t later, earlier;
    int32_t expected;
  };
  const Case cases[] = {
      {1000, 0, 1000},       {0, 1000, -1000},
      {5, 0xfffffffbu, 10}, // across the wrap
      {0xfffffffbu, 5, -10}, {0x7fffffffu, 0, INT32_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ElapsedMilliseconds(c.later, c.earlier), c.expected);
}

} // namespace
