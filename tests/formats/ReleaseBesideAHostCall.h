#pragma once
// The host's side of a release beside a thread that is inside the
// instance's code and waits in a call into the host: the host's GUI thread,
// which makes the instance and runs the host's loop turns it is handed; the
// host's lock, which the releasing thread holds around the release and the
// GUI thread's call into the host waits for; a clock the test moves on; and
// the child process each case runs in, ended by a watchdog should it hang.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/os/NMillisecondClock.h"
#include "tests/SanitizerBuild.h"
#include "tests/WaitUntil.h"
#include "tests/formats/product/ChildWatchdog.h"

namespace releasebesidehostcall {

using Clock = std::chrono::steady_clock;

// What a release may take with another thread held inside the instance's
// code, on a loaded machine too; a sanitizer's build runs several times
// slower.
#if defined(TESTS_UNDER_ASAN) || defined(TESTS_UNDER_TSAN)
constexpr auto kReleaseBound = std::chrono::seconds(3);
#else
constexpr auto kReleaseBound = std::chrono::seconds(1);
#endif

// The host's GUI thread: runs the tasks handed to it, in order.
class GuiThread {
public:
  GuiThread() : mThread([this] { Serve(); }) {}
  ~GuiThread() {
    Post([this] { mStop = true; });
    mThread.join();
  }
  void Post(std::function<void()> task) {
    const std::lock_guard lock(mLock);
    mTasks.push_back(std::move(task));
    mPosted.notify_one();
  }
  // Runs task there and returns once it has.
  void Run(const std::function<void()>& task) {
    std::atomic<bool> done{false};
    Post([&] {
      task();
      done = true;
    });
    WaitUntil([&] { return done.load(); });
  }
  std::thread::id Id() const { return mThread.get_id(); }

private:
  void Serve() {
    while (!mStop) {
      std::function<void()> task;
      {
        std::unique_lock lock(mLock);
        mPosted.wait(lock, [&] { return !mTasks.empty(); });
        task = std::move(mTasks.front());
        mTasks.pop_front();
      }
      task();
    }
  }

  std::mutex mLock;
  std::condition_variable mPosted;
  std::deque<std::function<void()>> mTasks;
  bool mStop = false; // the thread's own
  std::thread mThread;
};

// The host's lock. Its calls that take it mark, on the GUI thread, that the
// thread waits for it.
struct HostLock {
  std::mutex mutex;
  std::atomic<std::thread::id> guiThread{};
  std::atomic<bool> waiting{false};

  // Inside a call into the host.
  void Take() {
    if (std::this_thread::get_id() != guiThread.load()) return;
    waiting = true;
    const std::lock_guard hold(mutex);
  }
};

inline HostLock& TheHostLock() {
  static HostLock lock;
  return lock;
}

// The test's clock, moved on by the test only.
inline std::atomic<uint32_t>& TestTime() {
  static std::atomic<uint32_t> time{1000};
  return time;
}

inline uint32_t ReadTestTime() {
  return TestTime().load();
}

// Whether the release took no longer than the bound; told on standard error
// when not.
inline bool WithinBound(Clock::duration took) {
  if (took < kReleaseBound) return true;
  fprintf(
      stderr, "the release took %lld ms\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  return false;
}

// The failure of a step in the child, told on standard error and by the
// exit code.
#define RELEASE_CHILD_CHECK(condition, code)                                                       \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      fprintf(stderr, "failed: %s\n", #condition);                                                 \
      fflush(stderr);                                                                              \
      _Exit(code);                                                                                 \
    }                                                                                              \
  } while (0)

// The GUI thread runs turn and comes to wait for the host's lock, which
// this thread holds while release ends the instance: the release returns
// within the bound, the instance stays (destroyed, the count of instances
// freed, does not move) until the GUI thread has left its code, and that
// thread frees it then.
inline void ReleaseBesideATurn(GuiThread& gui, const std::function<void()>& turn,
                               const std::function<void()>& release,
                               const std::atomic<int32_t>& destroyed) {
  HostLock& lock = TheHostLock();
  lock.waiting = false;
  std::unique_lock hold(lock.mutex);
  gui.Post(turn);
  RELEASE_CHILD_CHECK(WaitUntil([&] { return lock.waiting.load(); }), 10);
  const int32_t before = destroyed.load();
  const auto start = Clock::now();
  release();
  const auto took = Clock::now() - start;
  const bool freedUnderIt = destroyed.load() != before;
  hold.unlock();
  RELEASE_CHILD_CHECK(WithinBound(took), 11);
  RELEASE_CHILD_CHECK(!freedUnderIt, 12);
  RELEASE_CHILD_CHECK(WaitUntil([&] { return destroyed.load() == before + 1; }), 13);
  gui.Run([] {});
}

// Runs body in a child process with the test's clock and a watchdog; the
// test passes when body returns.
inline void InChild(const std::function<void()>& body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        x11host::StartChildWatchdog(std::chrono::seconds(60));
        ReplaceMillisecondClock(&ReadTestTime);
        body();
        ReplaceMillisecondClock(nullptr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace releasebesidehostcall
