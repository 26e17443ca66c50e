/*
 * Checks the shared random generator, a linear congruential one that steps x to x * 25214903917 +
 * 11 mod 2^48. Its state is global, so each test seeds it first.
 */
#include "core/containers/NRandomState.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(NRandomStateTest, DrawsFollowTheGeneratorFromTheSeed) {
  NRandomState::Seed(0);
  EXPECT_EQ(NRandomState::Draw(), 11u);
  // A draw returns the state after a step, not the seed itself. This second value, 277363943098,
  // is below 2^48 and needs no mask.
  EXPECT_EQ(NRandomState::Draw(), 11u * 25214903917u + 11u);
  // The seed is taken mod 2^48, and every draw stays below 2^48.
  NRandomState::Seed((uint64_t{1} << 48) + 5);
  const uint64_t x = NRandomState::Draw();
  EXPECT_EQ(x, (5u * 25214903917u + 11u) & NRandomState::kMask);
  NRandomState::Seed(NRandomState::kMask);
  // The product overflows 64 bits, but unsigned wrap-around leaves the low 48 bits intact.
  EXPECT_EQ(NRandomState::Draw(), (NRandomState::kMask * 25214903917u + 11u) & NRandomState::kMask);
}

TEST(NRandomStateTest, TheSameSeedRepeatsTheSequence) {
  NRandomState::Seed(12345);
  std::vector<uint64_t> first;
  for (int i = 0; i < 8; ++i)
    first.push_back(NRandomState::Draw());
  NRandomState::Seed(12345);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(NRandomState::Draw(), first[i]) << i;
}

TEST(NRandomStateTest, ConcurrentDrawsAdvanceTheStateOncePerDraw) {
  constexpr int kThreads = 4;
  constexpr int kDraws = 10000;
  NRandomState::Seed(99);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < kDraws; ++i)
        NRandomState::Draw();
    });
  for (std::thread& thread : threads)
    thread.join();
  uint64_t expected = 99;
  // Counts 40000 draws from the threads plus the one below; a lost update would leave the state
  // behind this count.
  for (int i = 0; i < kThreads * kDraws + 1; ++i)
    expected = NRandomState::Next(expected);
  EXPECT_EQ(NRandomState::Draw(), expected);
}
