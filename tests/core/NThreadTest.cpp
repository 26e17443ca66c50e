/*
 * Checks the life of a thread object: created suspended, started, ended, joined, and usable as a
 * hint for priorities. Most tests run a probe subclass that counts its runs and opens a latch in
 * AfterRun, so a test can wait for the end of a run without joining, which would reset the state.
 * The NThreadProc tests call the entry function directly and compare exit code, state, AfterRun
 * calls and log for each way a run can end.
 */
#include "core/NThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>

#include "TestText.h"
#include "ThreadTestSupport.h"
#include "core/NException.h"

namespace {

using threadtest::LogRecorder;

// A thread whose run counts itself and whose end the test can wait for.
class ProbeThread : public NThread {
public:
  using NThread::NThread;
  // The join has to happen here and not only in the base destructor: the running thread calls the
  // overrides below and writes this class's members, which are gone once this destructor has
  // finished.
  ~ProbeThread() override { Join(); }

  using NThread::Join;
  using NThread::RequestStop;

  int32_t Run() override {
    ++runs;
    runThread = std::this_thread::get_id();
    return NThread::Run();
  }
  // Counts before opening the latch, so a waiter sees the new count. A run that ends in a foreign
  // exception does not get here, and waiting on the latch would then hang.
  void AfterRun() override {
    ++afterRuns;
    finished.count_down();
  }

  std::atomic<int> runs{0};
  std::atomic<int> afterRuns{0};
  // Not atomic: read it only after waiting on the latch, which orders the write in Run before the
  // read.
  std::thread::id runThread;
  std::latch finished{1};
};

TEST(NThread, StartRunsTheCallableOnItsOwnThreadAndJoinForgetsIt) {
  ProbeThread thread([] { return 7; });
  EXPECT_EQ(thread.GetState(), NThread::kNotRunning);
  EXPECT_FALSE(thread.HasSystemThread());

  thread.Start();
  thread.finished.wait();
  EXPECT_EQ(thread.GetState(), 7) << "the state holds the exit code of the run";
  EXPECT_NE(thread.runThread, std::this_thread::get_id());
  EXPECT_TRUE(thread.HasSystemThread()) << "an ended thread is kept until joined";

  thread.Join();
  EXPECT_FALSE(thread.HasSystemThread());
  EXPECT_EQ(thread.GetState(), NThread::kNotRunning);
  EXPECT_EQ(thread.runs, 1);
}

TEST(NThread, StartWhileTheSystemThreadExistsDoesNotBeginASecondRun) {
  ProbeThread thread([] { return 0; });
  thread.Start();
  thread.finished.wait();
  // The run is over but not joined, so the system thread still exists and this call must leave it
  // alone.
  thread.Start();
  thread.Join();
  EXPECT_EQ(thread.runs, 1);
}

TEST(NThread, SetPriorityMakesASuspendedThreadThatStartLetsGo) {
  ProbeThread thread([] { return 3; });
  thread.SetPriority(3);
  EXPECT_TRUE(thread.HasSystemThread());
  EXPECT_EQ(thread.runs, 0) << "a created thread stays suspended";
  thread.Start();
  thread.finished.wait();
  EXPECT_EQ(thread.runs, 1);
}

TEST(NThread, ACreatedThreadThatNeverStartedEndsWithoutRunning) {
  ProbeThread thread([] { return 0; });
  thread.Create();
  thread.Create(); // one system thread only
  EXPECT_TRUE(thread.HasSystemThread());
  thread.Join();
  EXPECT_FALSE(thread.HasSystemThread());
  EXPECT_EQ(thread.runs, 0);
}

TEST(NThread, EveryPriorityLevelIsAHintThatNeverRaises) {
  ProbeThread thread([] { return 0; });
  for (int32_t level = 0; level < NThread::kPriorityLevels; ++level)
    EXPECT_NO_THROW(thread.SetPriority(level)) << level;
  thread.Start();
  thread.finished.wait();
}

TEST(NThread, LevelsOutsideTheTableRaiseAndMakeNoThread) {
  // The nearest values on either side of the valid range, 0 to kPriorityLevels - 1.
  for (int32_t level : {-1, NThread::kPriorityLevels}) {
    NThread thread([] { return 0; });
    try {
      thread.SetPriority(level);
      ADD_FAILURE() << "level " << level << " was taken";
    } catch (NException& e) {
      EXPECT_EQ(e.GetMessage(), NString("Could not set thread priority."));
      EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_FALSE(thread.HasSystemThread());
  }
}

TEST(NThread, DestroyingAStartedThreadWaitsForItsRun) {
  std::atomic<bool> ended{false};
  std::latch running(1);
  {
    NThread thread([&] {
      running.count_down();
      std::this_thread::yield();
      ended = true;
      return 0;
    });
    thread.Start();
    // Without this wait the scope could end before the callable has begun, and the destructor
    // would not meet a run in progress.
    running.wait();
  }
  EXPECT_TRUE(ended);
}

TEST(NThread, HardwareThreadCountIsAtLeastOne) {
  EXPECT_GE(GetHardwareThreadCount(), 1);
}

// NThreadProc is called here on the test's own thread: the guard's outcomes
// do not depend on the system thread around it.
TEST(NThreadProc, ReturnsZeroWithoutRunningWhenAStopWasRequested) {
  ProbeThread thread([] { return 5; });
  thread.RequestStop();
  EXPECT_EQ(NThreadProc(&thread), 0);
  EXPECT_EQ(thread.runs, 0);
  EXPECT_EQ(thread.afterRuns, 0);
  EXPECT_EQ(NThreadProc(nullptr), 0);
}

TEST(NThreadProc, OutcomesOfTheRun) {
  struct Case {
    const char* name;
    NThread::Callable callable;
    int32_t exitCode;
    int32_t state;
    int afterRuns;
    bool logged;
  };
  // Both kinds of exception give -1 and reset the state. They differ in the rest: an NException
  // still leads to AfterRun and logs nothing, while a foreign one is logged and skips AfterRun.
  const Case cases[] = {
      {"returns", [] { return 5; }, 5, 5, 1, false},
      {"raises NException", []() -> int32_t { NException::Raise("boom"); }, -1,
       NThread::kNotRunning, 1, false},
      {"raises a foreign exception", []() -> int32_t { throw std::runtime_error("boom"); }, -1,
       NThread::kNotRunning, 0, true},
      {"has no callable", nullptr, -1, NThread::kNotRunning, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, which empties the shared log, and declared before the thread so
    // that it outlives it.
    LogRecorder log;
    ProbeThread thread(c.callable);
    EXPECT_EQ(NThreadProc(&thread), c.exitCode);
    EXPECT_EQ(thread.GetState(), c.state);
    EXPECT_EQ(thread.afterRuns, c.afterRuns);
    if (c.logged) {
      ASSERT_EQ(log.Texts().size(), 1u);
      EXPECT_EQ(log.Texts()[0], NString("SYSTEM EXCEPTION! NThreadProc"));
    } else {
      EXPECT_TRUE(log.Texts().empty());
    }
  }
}

} // namespace
