#pragma once
// The process-wide pseudo-random state: a 48-bit linear congruential
// generator, x := (x * 25214903917 + 11) mod 2^48. Each user takes its own
// bits of the new x (x >> 16 as a 32-bit number, bit 16, ...).
//
// Seeded once per process from the millisecond clock. Any thread: every draw
// advances the state exactly once, but draws of several threads interleave.

#include <cstdint>

class NRandomState {
public:
  static constexpr uint64_t kMultiplier = 25214903917;
  static constexpr uint64_t kIncrement = 11;
  static constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;

  // Advances the state once and returns the new 48-bit x.
  static uint64_t Draw();
  // Replaces the state by seed mod 2^48, so that a sequence of draws repeats.
  static void Seed(uint64_t seed);

  // The step of the generator, for users that keep a state of their own.
  static constexpr uint64_t Next(uint64_t x) { return (x * kMultiplier + kIncrement) & kMask; }
};
