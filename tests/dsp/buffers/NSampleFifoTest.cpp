/*
 * Feeds numbered samples through the queue and checks that they come out in order, with none lost
 * or repeated. A second test covers runs of one value, ignored counts, and the difference between
 * clearing the queue and freeing its storage.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dsp/buffers/NSampleFifo.h"

namespace {

std::vector<float> Ramp(int32_t n, float start) {
  std::vector<float> v(n);
  for (int32_t i = 0; i < n; ++i)
    v[i] = start + static_cast<float>(i);
  return v;
}

} // namespace

// Pushes and pops of uneven sizes force wrapping and growth while wrapped;
// every value must come out once, in order.
TEST(NSampleFifoTest, KeepsOrderAcrossWrapAndGrowth) {
  NSampleFifo fifo;
  float next = 0, expected = 0;
  bool sawWrap = false;
  for (int32_t round = 0; round < 60; ++round) {
    // Pushes take 3 to 25 samples and pops at most 20, so the backlog tends to grow.
    const int32_t pushed = 3 + (round * 7) % 23;
    const std::vector<float> in = Ramp(pushed, next);
    next += static_cast<float>(pushed);
    fifo.Push(in.data(), pushed);
    // Looked at before the pop, which may undo the wrap.
    sawWrap = sawWrap || fifo.Wrapped();
    const int32_t popped = std::min(fifo.Count(), 2 + (round * 5) % 19);
    std::vector<float> out(popped);
    fifo.Pop(out.data(), popped);
    for (float v : out)
      ASSERT_EQ(v, expected++);
  }
  EXPECT_TRUE(sawWrap);
  std::vector<float> rest(fifo.Count());
  fifo.Pop(rest.data(), fifo.Count());
  for (float v : rest)
    ASSERT_EQ(v, expected++);
  EXPECT_EQ(expected, next);
  EXPECT_EQ(fifo.Count(), 0);
  // Draining the queue moves the read index back to the start.
  EXPECT_EQ(fifo.ReadIndex(), 0);
  EXPECT_FALSE(fifo.Wrapped());
}

TEST(NSampleFifoTest, PushValueAndPopToEmpty) {
  NSampleFifo fifo;
  const std::vector<float> in = Ramp(5, 1);
  fifo.Push(in.data(), 5);
  fifo.PushValue(-2.0f, 4);
  fifo.PushValue(7.0f, 0);
  fifo.Push(in.data(), -1);
  EXPECT_EQ(fifo.Count(), 9);
  // Counts of 0 and -1 add nothing, so 5 + 4 = 9 samples need 16 slots.
  EXPECT_EQ(fifo.Size(), 16);
  std::vector<float> out(9);
  fifo.Pop(out.data(), 9);
  EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 5, -2, -2, -2, -2}));
  EXPECT_EQ(fifo.Count(), 0);
  EXPECT_EQ(fifo.ReadIndex(), 0);

  fifo.Push(in.data(), 5);
  fifo.Clear();
  EXPECT_EQ(fifo.Count(), 0);
  EXPECT_EQ(fifo.Capacity(), 16); // storage kept
  fifo.Free();
  EXPECT_EQ(fifo.Capacity(), 0);
}
