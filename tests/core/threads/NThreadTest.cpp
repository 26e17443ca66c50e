/*
 * Follows a thread object from creation through its run to the join, checking state, exit code,
 * priority, stop requests and events. Cases that need a real run start one, wait on a latch opened
 * by the run or by AfterRun, and then read the results. Cases about the entry function call
 * NThreadProc directly and look at its return value. The helper classes join in their own
 * destructors, while the event cases drain a queue by hand to separate what happens on the thread
 * from what waits for delivery.
 */
#include "core/threads/NThread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "TestText.h"
#include "tests/core/ThreadTestSupport.h"
#include "core/events/NEvent.h"
#include "core/events/NEventQueue.h"
#include "core/containers/NException.h"
#include "core/threads/NGlobalLock.h"

namespace {

using threadtest::LogRecorder;

// A thread whose run counts itself and whose end the test can wait for.
class ProbeThread : public NThread {
public:
  using NThread::NThread;
  // The join belongs in this destructor because the run uses members of this class; by the time
  // the base destructor runs, those members are gone.
  ~ProbeThread() override { Join(); }

  using NThread::Join;
  using NThread::RequestStop;

  int32_t Run() override {
    ++runs;
    // A plain member, written before the latch opens, so a test may read it after waiting on the
    // latch or joining.
    runThread = std::this_thread::get_id();
    return NThread::Run();
  }
  void AfterRun() override {
    ++afterRuns;
    // Counted down last, so a test that gets past the latch sees the finished counters. The latch
    // opens once, so one probe object serves one run.
    finished.count_down();
  }

  std::atomic<int> runs{0};
  std::atomic<int> afterRuns{0};
  std::thread::id runThread;
  std::latch finished{1};
};

TEST(NThread, StartRunsTheCallableOnItsOwnThreadAndJoinForgetsIt) {
  ProbeThread thread([] { return 7; });
  EXPECT_EQ(thread.GetState(), NThread::kNotRunning);
  EXPECT_FALSE(thread.HasSystemThread());

  thread.Start();
  thread.finished.wait();
  // The latch is opened from AfterRun, so the exit code has to be in the state by the time
  // AfterRun is called.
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
  // The run has ended but its system thread is not yet joined, so this call must change nothing.
  // The join below gives a wrongly started run time to show in the count.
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
  // The join has to let the suspended thread end without entering Run. The count is read after it
  // and is therefore final.
  thread.Join();
  EXPECT_FALSE(thread.HasSystemThread());
  EXPECT_EQ(thread.runs, 0);
}

// Each level gives its thread a nice value, read back by the thread itself;
// a level the system refuses leaves the inherited value and is recorded. A
// lower priority than the creator's is never refused.
TEST(NThread, APriorityLevelSetsTheNiceValueOrIsRecordedAsRefused) {
  // Indexed by level. A higher nice value means a lower priority, so level 0 is the weakest and
  // level 3 stands for nice 0.
  constexpr int kNiceOfLevel[NThread::kPriorityLevels] = {19, 10, 5, 0, -5, -10, -20};
  const int inherited = getpriority(PRIO_PROCESS, 0);
  for (int32_t level = 0; level < NThread::kPriorityLevels; ++level) {
    SCOPED_TRACE(level);
    // On Linux this call with id 0 reads the nice value of the calling thread, so the run hands
    // back its own value as the exit code.
    ProbeThread thread([] { return static_cast<int32_t>(getpriority(PRIO_PROCESS, 0)); });
    EXPECT_NO_THROW(thread.SetPriority(level));
    thread.Start();
    thread.finished.wait();
    const bool refused = thread.WasPriorityRefused();
    // Raising the nice value needs no privilege. With an inherited 0, levels 0 to 3 must succeed,
    // while levels 4 to 6 may be refused and then report 0.
    if (kNiceOfLevel[level] >= inherited) {
      EXPECT_FALSE(refused);
    }
    EXPECT_EQ(thread.GetState(), refused ? inherited : kNiceOfLevel[level]);
  }
}

TEST(NThread, LevelsOutsideTheTableRaiseAndMakeNoThread) {
  for (int32_t level : {-1, NThread::kPriorityLevels}) {
    NThread thread([] { return 0; });
    try {
      thread.SetPriority(level);
      ADD_FAILURE() << "level " << level << " was taken";
    } catch (NException& e) {
      EXPECT_EQ(e.GetMessage(), NString("Could not set thread priority."));
      EXPECT_EQ(e.GetCode(), 0);
    }
    // The failed call leaves no thread behind, unlike a valid level, which creates a suspended
    // one.
    EXPECT_FALSE(thread.HasSystemThread());
  }
}

// Destroys a plain thread whose run lasts until a stop is requested: the
// destructor meets it running.
void DestroyWhileRunning() {
  std::latch running(1);
  // The lambda is made before the object it has to ask about stops. The pointer is filled in
  // before Start, so the run does not see it null.
  NThread* self = nullptr;
  auto thread = std::make_unique<NThread>([&] {
    running.count_down();
    // The deadline ends the run even if no stop is requested, so a destructor that waits for the
    // thread does not wait forever.
    const auto deadline = std::chrono::steady_clock::now() + threadtest::kWaitDeadline;
    while (!self->IsStopRequested() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    return 0;
  });
  self = thread.get();
  thread->Start();
  // Without this wait the destructor could meet a thread whose run has not begun, which is a case
  // that is not reported.
  running.wait();
  thread.reset();
}

constexpr const char* kStillRunning = "NThread destroyed while its thread runs";

TEST(NThreadDeathTest, DestroyingAThreadThatStillRunsIsReported) {
#ifdef NDEBUG
  // Reported on standard error; the destructor then stops the thread and waits.
  testing::internal::CaptureStderr();
  DestroyWhileRunning();
  EXPECT_NE(testing::internal::GetCapturedStderr().find(kStillRunning), std::string::npos);
#else
  // This style runs the test binary afresh for the child process instead of going on from a plain
  // fork, which matters because the statement starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Without NDEBUG the report ends the process, so the destruction takes place in a child whose
  // error output is matched.
  EXPECT_DEATH(DestroyWhileRunning(), kStillRunning);
#endif
}

TEST(NThread, DestroyingAThreadWhoseRunEndedOrNeverBeganReportsNothing) {
  testing::internal::CaptureStderr();
  {
    // This one reaches its destructor with a suspended system thread, while the other has been
    // joined. Neither has a run in progress, so standard error must stay empty.
    NThread created([] { return 0; });
    created.Create();
    ProbeThread ended([] { return 0; });
    ended.Start();
    ended.finished.wait();
    ended.Join();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A thread whose run lasts until a stop is requested and returns 4.
class StoppableThread : public NThread {
public:
  ~StoppableThread() override { Join(); }
  using NThread::Join;

  int32_t Run() override {
    // Opened first, so that a test waiting on it knows the run is in progress before it terminates
    // or joins the thread.
    running.count_down();
    const auto deadline = std::chrono::steady_clock::now() + threadtest::kWaitDeadline;
    while (!IsStopRequested() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    // The tests that end this thread by force expect -1, so a 4 there would show that the run's
    // own value had been kept.
    return 4;
  }

  std::latch running{1};
};

TEST(NThread, TerminateStopsARunningThreadAndRecordsExitCodeMinusOne) {
  StoppableThread thread;
  thread.Start();
  thread.running.wait();
  thread.Terminate();
  EXPECT_FALSE(thread.HasSystemThread());
  EXPECT_EQ(thread.GetState(), NThread::kNotRunning);
  EXPECT_EQ(thread.GetExitCode(), -1);
  // A request left set would make NThreadProc return before the next run begins.
  EXPECT_FALSE(thread.IsStopRequested());
}

TEST(NThread, TerminateLeavesAThreadThatIsNotRunningAlone) {
  NThread created([] { return 0; });
  created.Create();
  created.Terminate();
  EXPECT_TRUE(created.HasSystemThread()) << "never started";

  ProbeThread ended([] { return 6; });
  ended.Start();
  ended.finished.wait();
  WaitUntil([&] { return ended.GetExitCode() == 6; });
  ended.Terminate();
  EXPECT_TRUE(ended.HasSystemThread()) << "its run returned";
  EXPECT_EQ(ended.GetState(), 6);
  EXPECT_EQ(ended.GetExitCode(), 6);
}

TEST(NThread, JoinTerminatesARunningThreadWhileTheFastStopSwitchIsOn) {
  StoppableThread thread;
  thread.Start();
  thread.running.wait();
  SetThreadFastStop(true);
  thread.Join(); // without the switch this waits for a stop nobody asks for
  // The switch is not a member of the thread, so it is turned off at once; left on, it would
  // change how later tests join running threads.
  SetThreadFastStop(false);
  EXPECT_FALSE(thread.HasSystemThread());
  EXPECT_EQ(thread.GetState(), NThread::kNotRunning);
  EXPECT_EQ(thread.GetExitCode(), -1);
}

TEST(NThread, HardwareThreadCountIsAtLeastOne) {
  EXPECT_GE(GetHardwareThreadCount(), 1);
}

// NThreadProc is called here on the test's own thread: the guard's outcomes
// do not depend on the system thread around it.
TEST(NThreadProc, ReturnsZeroWithoutRunningWhenAStopWasRequested) {
  ProbeThread thread([] { return 5; });
  thread.RequestStop();
  // A stop requested beforehand skips both Run and AfterRun. The latch of this probe therefore
  // stays closed and must not be waited for.
  EXPECT_EQ(NThreadProc(&thread), 0);
  EXPECT_EQ(thread.runs, 0);
  EXPECT_EQ(thread.afterRuns, 0);
  EXPECT_EQ(NThreadProc(nullptr), 0);
}

// Hears the two events of a thread.
class ThreadListener : public NEventTarget {
public:
  explicit ThreadListener(NThread& thread) {
    // Handlers run on the thread that delivers the event: Started on the new thread, Finished on
    // the one that drains the queue. The listener must outlive those deliveries.
    thread.OnStarted.Connect(*this, &ThreadListener::Started);
    thread.OnFinished.Connect(*this, &ThreadListener::Finished);
  }
  void Started(NEventData& data) {
    startedSource = data.GetSource();
    startedOn = std::this_thread::get_id();
    // This handler needs the source to be a ProbeThread, although the constructor accepts a plain
    // NThread. Taking the count here shows whether Run had already begun.
    runsWhenStarted = static_cast<ProbeThread*>(data.GetSource())->runs;
  }
  void Finished(NEventData& data) {
    finishedSource = data.GetSource();
    finishedOn = std::this_thread::get_id();
    ++finishes;
  }

  void* startedSource = nullptr;
  std::thread::id startedOn;
  int runsWhenStarted = -1;
  void* finishedSource = nullptr;
  std::thread::id finishedOn;
  int finishes = 0;
};

class NThreadEvents : public testing::Test {
protected:
  void SetUp() override { NGlobalLock::SetRunning(true); }
  void TearDown() override { NGlobalLock::SetRunning(false); }
};

TEST_F(NThreadEvents, StartedRunsOnTheThreadAndFinishedWhereTheQueueDrains) {
  // Declared before the thread and so destroyed after it, since the thread posts its end here.
  NEventQueue queue;
  ProbeThread thread([] { return 0; });
  ThreadListener listener(thread);
  thread.SetFinishQueue(&queue);
  thread.Start();
  // After the join the listener's plain fields can be read. The finished event is already in the
  // queue but not yet delivered.
  thread.Join();

  EXPECT_EQ(listener.startedSource, &thread);
  EXPECT_EQ(listener.startedOn, thread.runThread);
  EXPECT_EQ(listener.runsWhenStarted, 0) << "OnStarted comes before Run";
  EXPECT_EQ(listener.finishes, 0) << "OnFinished waits in the queue";

  queue.ExecutePending();
  EXPECT_EQ(listener.finishes, 1);
  EXPECT_EQ(listener.finishedSource, &thread);
  EXPECT_EQ(listener.finishedOn, std::this_thread::get_id());
}

TEST_F(NThreadEvents, WithoutAFinishQueueNothingIsPosted) {
  // The process queue is shared and may already hold entries from elsewhere, so the counts before
  // and after are compared instead of expecting 0.
  const int32_t pending = NEventQueue::ProcessQueue().GetCount();
  ProbeThread thread([] { return 0; });
  ThreadListener listener(thread);
  thread.Start();
  thread.Join();
  EXPECT_EQ(listener.startedSource, &thread);
  EXPECT_EQ(NEventQueue::ProcessQueue().GetCount(), pending);
}

TEST(NThreadProc, OutcomesOfTheRun) {
  struct Case {
    const char* name;
    NThread::Callable callable;
    int32_t exitCode;
    int32_t state;
    bool logged;
  };
  // The exit code is what NThreadProc returns and the state is what the object holds afterwards. A
  // normal 5 appears in both, while a failed run gives -1 and kNotRunning. A missing callable is
  // logged like a foreign exception; an NException is not logged.
  const Case cases[] = {
      {"returns", [] { return 5; }, 5, 5, false},
      {"raises NException", []() -> int32_t { NException::Raise("boom"); }, -1,
       NThread::kNotRunning, false},
      {"raises a foreign exception", []() -> int32_t { throw std::runtime_error("boom"); }, -1,
       NThread::kNotRunning, true},
      {"has no callable", nullptr, -1, NThread::kNotRunning, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogRecorder log;
    NEventQueue queue;
    ProbeThread thread(c.callable);
    ThreadListener listener(thread);
    thread.SetFinishQueue(&queue);
    EXPECT_EQ(NThreadProc(&thread), c.exitCode);
    EXPECT_EQ(thread.GetState(), c.state);
    EXPECT_EQ(thread.afterRuns, 1) << "AfterRun follows every run";
    queue.ExecutePending();
    EXPECT_EQ(listener.finishes, 1) << "the end of every run is posted";
    if (c.logged) {
      // The assertion leaves the test on a wrong size, because the next line would index an empty
      // list.
      ASSERT_EQ(log.Texts().size(), 1u);
      EXPECT_EQ(log.Texts()[0], NString("SYSTEM EXCEPTION! NThreadProc"));
    } else {
      EXPECT_TRUE(log.Texts().empty());
    }
  }
}

} // namespace
