#pragma once
// Waiting in tests for another thread: every wait has a deadline, so a lost
// wake-up fails its test instead of hanging the run.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

// Polls until condition() holds and returns true; a condition still false
// after limit is a failure of the calling test, and false is returned so the
// test can stop waiting.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (int32_t polls = 0; !condition(); ++polls) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the awaited condition still does not hold after " << limit.count() << " s";
      return false;
    }
    // A waiter that only yields can go unscheduled for seconds on a core
    // that busy threads share; after a few rounds it sleeps briefly instead.
    if (polls < 64)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return true;
}
