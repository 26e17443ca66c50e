#pragma once
// Waiting in tests for another thread: every wait has a deadline, so a lost
// wake-up fails its test instead of hanging the run.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Yields until condition() holds and returns true; a condition still false
// after limit is a failure of the calling test, and false is returned so the
// test can stop waiting.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the awaited condition still does not hold after " << limit.count() << " s";
      return false;
    }
    std::this_thread::yield();
  }
  return true;
}
