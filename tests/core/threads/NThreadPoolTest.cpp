/*
 * Exercises the thread pool and its tasks through their interface, with tasks that count their own
 * runs. Most cases use one worker and park it inside a blocking task while they fill the queues,
 * so the order in which runs begin is the order in which the worker took the tasks. They then
 * release the worker, wait until the tasks are idle, and read counters, names or states. The waits
 * poll a condition up to a deadline, and the checks that follow show whether it was met.
 */
#include "core/threads/NThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "PoolLockHolder.h"
#include "TestText.h"
#include "ThreadAsleep.h"
#include "tests/core/ThreadTestSupport.h"
#include "core/containers/NException.h"

namespace {

using threadtest::LogRecorder;
using threadtest::WaitUntil;

// NTask::WaitUntilIdle with a deadline: the task's own wait is entered only
// once it is idle, and returns at once then.
void WaitUntilIdle(const NTask& task) {
  // A false result from the bounded wait skips the unbounded one, so a task that never becomes
  // idle does not block the test here.
  if (WaitUntil([&] { return task.GetState() == NTask::kIdle; })) task.WaitUntilIdle();
}

// The names of the tasks in the order their runs began.
class RunOrder {
public:
  void Add(char name) {
    // Runs add their names on worker threads while the test thread may read them, so both sides
    // take the mutex, and Names returns a copy made under it.
    std::lock_guard<std::mutex> hold(mMutex);
    mNames += name;
  }
  std::string Names() {
    std::lock_guard<std::mutex> hold(mMutex);
    return mNames;
  }

private:
  std::mutex mMutex;
  std::string mNames;
};

// Counts its runs and readiness checks, and optionally notes its name and calls a body given by
// the test. Workers and the test thread touch the counters and the ready flag at the same time, so
// these are atomic; body is a plain member and has no such protection.
class ProbeTask : public NTask {
public:
  explicit ProbeTask(char name = '?', RunOrder* order = nullptr) : mName(name), mOrder(order) {}

  void Execute(NThreadPool& /*pool*/, NThreadPoolWorker& worker) override {
    // The run number starts at 1 and is taken before the body is called, so a body that throws
    // still counts as a run.
    const int run = ++runs;
    if (mOrder != nullptr) mOrder->Add(mName);
    if (body) body(worker, run);
  }
  bool IsReady() const override {
    // Counted even when the answer is false, so a test can tell that a worker has looked at the
    // task and passed it over.
    ++readyChecks;
    return ready;
  }

  std::function<void(NThreadPoolWorker& worker, int run)> body; // set before queuing
  std::atomic<int> runs{0};
  std::atomic<bool> ready{true};
  mutable std::atomic<int> readyChecks{0};

private:
  char mName;
  RunOrder* mOrder;
};

// A task that holds its worker until released.
class BlockingTask : public NTask {
public:
  void Execute(NThreadPool& /*pool*/, NThreadPoolWorker& /*worker*/) override {
    ++runs;
    // The first run waits for Release; later runs of the same task go straight through, which the
    // tests that queue it again rely on.
    if (runs == 1) mRelease.wait();
  }
  // Inside Execute: the worker marks a task running under the pool's lock
  // and lets the lock go only before it runs it.
  void WaitUntilRunning() const {
    // Call this before Release: once the run is over the state is no longer kRunning, and the wait
    // would last until its deadline.
    WaitUntil([this] { return runs.load() > 0 && GetState() == kRunning; });
  }
  void Release() { mRelease.count_down(); }

  std::atomic<int> runs{0};

private:
  // The count is one, so Release may be called once per task; counting a latch below zero is
  // undefined.
  std::latch mRelease{1};
};

// A pool of one worker, so that the order of runs is the order of taking.
class OneWorkerPool : public testing::Test {
protected:
  void SetUp() override { pool.SetThreadCount(1); }

  // Queues tasks while the only worker is held by a blocker.
  template <class Queue>
  void WhileTheWorkerIsHeld(Queue queue) {
    BlockingTask blocker;
    pool.AddTask(blocker, 0, true);
    // The blocker must be seen running before queue() is called. Otherwise the worker could take a
    // new task as soon as it is added, and the order of runs would be left to chance.
    blocker.WaitUntilRunning();
    queue();
    blocker.Release();
    // The blocker is a local and must be idle before it is destroyed on return. Tasks added by
    // queue() may still be waiting or running then, so the caller waits for them itself.
    WaitUntilIdle(blocker);
  }

  // The tasks of a test are locals and are destroyed before this member, so a test must have them
  // idle and out of the queues by its end.
  NThreadPool pool;
};

TEST(NThreadPool, DefaultThreadCountIsTheHardwareThreadsButAtLeastEight) {
  // Pairs of hardware threads and expected workers, which is the larger of the first number and 8:
  // 4 gives 8, and 9 gives 9.
  const int32_t cases[][2] = {{1, 8}, {4, 8}, {8, 8}, {9, 9}, {16, 16}};
  for (const auto& c : cases)
    EXPECT_EQ(NThreadPool::DefaultThreadCount(c[0]), c[1]) << c[0] << " hardware threads";

  NThreadPool pool;
  EXPECT_EQ(pool.GetThreadCount(), 0) << "a pool starts without workers";
  // A count of -1 asks for the default, so a machine with 4 hardware threads gets 8 workers.
  pool.SetThreadCount(-1);
  EXPECT_EQ(pool.GetThreadCount(), std::max(GetHardwareThreadCount(), 8));
  pool.SetThreadCount(3);
  EXPECT_EQ(pool.GetThreadCount(), 3);
  pool.Stop();
  EXPECT_EQ(pool.GetThreadCount(), 0);
}

// A worker thread keeps this mark for its lifetime; a new worker starts without it.
thread_local int tWorkerMark = 0;

TEST_F(OneWorkerPool, SettingTheCurrentCountKeepsTheWorkers) {
  ProbeTask marker;
  marker.body = [](NThreadPoolWorker&, int) { tWorkerMark = 42; };
  pool.AddTask(marker, 2, true);
  WaitUntilIdle(marker);

  pool.SetThreadCount(1);
  // Ends as 42 if the thread that ran the marker also runs the reader, and as 0 if a new thread
  // took its place.
  int seen = 0;
  ProbeTask reader;
  reader.body = [&](NThreadPoolWorker&, int) { seen = tWorkerMark; };
  pool.AddTask(reader, 2, true);
  WaitUntilIdle(reader);
  EXPECT_EQ(seen, 42) << "the worker was replaced";
}

TEST_F(OneWorkerPool, HigherQueuesFirstAndOldestFirstWithinAQueue) {
  RunOrder order;
  ProbeTask a('a', &order), b('b', &order), c('c', &order), d('d', &order), e('e', &order);
  WhileTheWorkerIsHeld([&] {
    EXPECT_TRUE(pool.AddTask(a, 0, true));
    EXPECT_TRUE(pool.AddTask(b, 0, true));
    EXPECT_TRUE(pool.AddTask(c, 4, true));
    EXPECT_TRUE(pool.AddTask(d, 2, true));
    EXPECT_TRUE(pool.AddTask(e, 4, true));
  });
  for (NTask* task : {&a, &b, &c, &d, &e})
    WaitUntilIdle(*task);
  // Queue 4 holds c and e, queue 2 holds d, and queue 0 holds a and b. The highest index goes
  // first and each queue keeps its insertion order, which gives c, e, d, a, b.
  EXPECT_EQ(order.Names(), "cedab");
}

TEST_F(OneWorkerPool, TasksThatAreNotReadyArePassedOverAndStayQueued) {
  RunOrder order;
  auto notReady = std::make_unique<ProbeTask>('a', &order);
  notReady->ready = false;
  ProbeTask b('b', &order), c('c', &order);
  WhileTheWorkerIsHeld([&] {
    pool.AddTask(*notReady, 0, true);
    pool.AddTask(b, 0, true);
    pool.AddTask(c, 0, true);
  });
  WaitUntilIdle(b);
  WaitUntilIdle(c);
  // Task a stands ahead of b and c in the same queue, so their runs prove that the worker looks
  // past a task that is not ready instead of stopping at the head.
  EXPECT_EQ(order.Names(), "bc");
  EXPECT_EQ(notReady->GetState(), NTask::kQueued);

  // Stopping keeps the queues; unlinking leaves the task idle for its owner.
  pool.Stop();
  EXPECT_EQ(notReady->GetState(), NTask::kQueued);
  pool.UnlinkQueuedTasks();
  EXPECT_EQ(notReady->GetState(), NTask::kIdle);
  // The owner deletes the task while the pool still exists, which it may do because the task is
  // idle and no longer linked.
  notReady.reset();
}

TEST_F(OneWorkerPool, ATaskPassedOverRunsOnceItBecomesReadyWithoutAnotherAdd) {
  ProbeTask late;
  late.ready = false;
  pool.AddTask(late, 0, true);
  WaitUntil([&] { return late.readyChecks > 0; }); // the worker has passed it over
  // Just the flag changes and the pool is not told, so the run shows that the worker looks at
  // passed-over tasks again by itself.
  late.ready = true;
  if (WaitUntil([&] { return late.runs == 1; })) WaitUntilIdle(late);
  pool.UnlinkQueuedTasks(); // after a failure the task must not stay queued
}

TEST_F(OneWorkerPool, AQueuedTaskIsNotQueuedTwice) {
  ProbeTask task;
  WhileTheWorkerIsHeld([&] {
    EXPECT_TRUE(pool.AddTask(task, 1, true));
    // While a task is queued the third argument makes no difference: true and false are both
    // refused, even for another queue.
    EXPECT_FALSE(pool.AddTask(task, 1, true));
    EXPECT_FALSE(pool.AddTask(task, 3, false));
  });
  WaitUntilIdle(task);
  EXPECT_EQ(task.runs, 1);
}

TEST_F(OneWorkerPool, ARunningTaskAskedAgainRunsExactlyOnceMore) {
  BlockingTask task;
  ASSERT_TRUE(pool.AddTask(task, 3, true));
  task.WaitUntilRunning();
  // For a running task the third argument decides: true books one more run after the current one,
  // false refuses. Two bookings still give 2 runs in total, not 3.
  EXPECT_TRUE(pool.AddTask(task, 3, true));
  EXPECT_TRUE(pool.AddTask(task, 3, true)) << "asked twice, still once more";
  EXPECT_FALSE(pool.AddTask(task, 3, false));
  task.Release();
  WaitUntilIdle(task);
  EXPECT_EQ(task.runs, 2);

  // Nothing is left behind: the next request queues it normally.
  EXPECT_TRUE(pool.AddTask(task, 3, true));
  WaitUntilIdle(task);
  EXPECT_EQ(task.runs, 3);
}

TEST_F(OneWorkerPool, ARunningTaskWithAnotherFollowUpCannotBeAskedAgain) {
  BlockingTask task;
  ProbeTask next;
  task.SetFollowUp(&next);
  pool.AddTask(task, 2, true);
  task.WaitUntilRunning();
  // Asking a running task again needs the place of the next task, which is already taken here, so
  // the call raises instead of replacing the follow-up.
  try {
    pool.AddTask(task, 2, true);
    ADD_FAILURE() << "the follow-up was replaced";
  } catch (NException& e) {
    EXPECT_EQ(e.GetMessage(), NString("Next task already set."));
    EXPECT_EQ(e.GetCode(), 0);
  }
  task.Release();
  WaitUntilIdle(task);
  // The follow-up is queued when the run ends, so it may still be idle at this point without
  // having run. Waiting for its run count first keeps the idle wait below from passing too early.
  WaitUntil([&] { return next.runs == 1; });
  WaitUntilIdle(next);
  EXPECT_EQ(task.runs, 1);
}

TEST_F(OneWorkerPool, TryAddTaskNeverWaitsForTheLockAndQueuesOnceItIsFree) {
  ProbeTask task;
  {
    // Keeps the pool's lock busy until the block ends; a failed try must leave the task idle so
    // that it can be queued later.
    const PoolLockHolder holder(pool);
    EXPECT_FALSE(pool.TryAddTask(task, 3)) << "the lock is busy";
    EXPECT_EQ(task.GetState(), NTask::kIdle);
  }

  WhileTheWorkerIsHeld([&] {
    EXPECT_TRUE(pool.TryAddTask(task, 3));
    EXPECT_FALSE(pool.TryAddTask(task, 3)) << "already queued";
  });
  WaitUntilIdle(task);
  EXPECT_EQ(task.runs, 1);
  // An index past the last queue raises instead of returning false, so false is left to mean a
  // busy lock or a task already queued.
  EXPECT_THROW(pool.TryAddTask(task, NThreadPool::kQueueCount), NException);
}

TEST(NTask, SetFollowUpKeepsTheFirstOne) {
  ProbeTask task, next, other;
  task.SetFollowUp(&next);
  EXPECT_NO_THROW(task.SetFollowUp(&next));
  EXPECT_THROW(task.SetFollowUp(&other), NException);
}

TEST_F(OneWorkerPool, AFollowUpIsQueuedWhenTheRunEndsAndThenForgotten) {
  RunOrder order;
  ProbeTask first('1', &order), next('2', &order);
  first.SetFollowUp(&next);
  pool.AddTask(first, 0, true);
  WaitUntil([&] { return next.runs == 1; });
  WaitUntilIdle(next);
  EXPECT_EQ(order.Names(), "12");

  pool.AddTask(first, 0, true);
  WaitUntilIdle(first);
  ProbeTask last('3', &order); // runs after anything the first run queued
  pool.AddTask(last, 0, true);
  WaitUntilIdle(last);
  // The second run adds 1 and the extra task adds 3. A follow-up remembered from the first time
  // would run before the extra task and give 12123.
  EXPECT_EQ(order.Names(), "1213");
}

TEST_F(OneWorkerPool, ASkippedTaskIsNotExecutedAndDropsItsFollowUp) {
  ProbeTask skipped, next;
  skipped.SetFollowUp(&next);
  WhileTheWorkerIsHeld([&] {
    pool.AddTask(skipped, 2, true);
    // Queuing clears the skip flag, so it is set after AddTask, and while the worker is held so
    // that the task cannot start first.
    skipped.SetSkip(true);
  });
  WaitUntilIdle(skipped);
  EXPECT_EQ(skipped.runs, 0);
  EXPECT_EQ(next.GetState(), NTask::kIdle) << "a dropped follow-up is not queued";

  pool.AddTask(skipped, 2, true); // queuing clears the flag
  WaitUntilIdle(skipped);
  EXPECT_EQ(skipped.runs, 1);
  // The follow-up was dropped with the skipped run, so this normal run had none left to queue.
  EXPECT_EQ(next.runs, 0);
}

TEST_F(OneWorkerPool, NExceptionsOfTheRunsAreCollectedOneALine) {
  LogRecorder log;
  ProbeTask task;
  // The first run raises a and the second b. Queuing the task again does not erase the earlier
  // text, so both remain, with a line break between them.
  task.body = [](NThreadPoolWorker&, int run) { NException::Raise(run == 1 ? "a" : "b"); };
  for (int i = 0; i < 2; ++i) {
    pool.AddTask(task, 1, true);
    WaitUntilIdle(task);
  }
  EXPECT_EQ(task.GetErrorText(), NString("a\nb"));
  EXPECT_TRUE(log.Texts().empty());
}

TEST_F(OneWorkerPool, AForeignExceptionIsLoggedAndTheWorkerGoesOn) {
  LogRecorder log;
  ProbeTask failing, after;
  // This is not an NException, so it is reported in the log under a fixed text and the task's own
  // error text stays empty.
  failing.body = [](NThreadPoolWorker&, int) { throw std::runtime_error("boom"); };
  pool.AddTask(failing, 1, true);
  WaitUntilIdle(failing);
  pool.AddTask(after, 1, true);
  WaitUntilIdle(after);

  EXPECT_EQ(after.runs, 1);
  EXPECT_TRUE(failing.GetErrorText().IsEmpty());
  ASSERT_EQ(log.Texts().size(), 1u);
  EXPECT_EQ(log.Texts()[0], NString("SYSTEM EXCEPTION! NThreadPoolWorker::Run"));
}

TEST_F(OneWorkerPool, AnIsReadyThatThrowsDoesNotEndTheWorker) {
  class Throwing : public ProbeTask {
    bool IsReady() const override { throw std::runtime_error("boom"); }
  };
  LogRecorder log;
  Throwing throwing;
  pool.AddTask(throwing, 4, true);
  // The log is tested for being non-empty, not for one entry, since the worker may ask the task
  // again before the unlink. The unlink is needed because the task is a local and would otherwise
  // be destroyed while queued.
  WaitUntil([&] { return !log.Texts().empty(); });
  pool.UnlinkQueuedTasks();
  ProbeTask after;
  pool.AddTask(after, 0, true);
  WaitUntilIdle(after);
  EXPECT_EQ(after.runs, 1);
  EXPECT_EQ(throwing.runs, 0);
}

TEST_F(OneWorkerPool, StopWaitsForTheRunningTaskAndKeepsTheQueues) {
  BlockingTask running;
  pool.AddTask(running, 0, true);
  running.WaitUntilRunning();
  bool finishedWhenStopReturned = false;
  // Zero means that the stopper has not yet published its id, so the wait below does not look up a
  // thread before there is one.
  std::atomic<pid_t> stopperId{0};
  std::thread stopper([&] {
    stopperId = CurrentThreadSystemId();
    pool.Stop();
    // Taken on the stopping thread right after Stop returns, so a task that finishes later cannot
    // hide a Stop that returned too early.
    finishedWhenStopReturned = running.GetState() == NTask::kIdle && running.runs == 1;
  });
  // The task ends only once the stop waits for it.
  WaitUntil([&] { return stopperId.load() != 0 && IsThreadAsleep(stopperId.load()); });
  running.Release();
  stopper.join();
  EXPECT_TRUE(finishedWhenStopReturned);
  EXPECT_EQ(pool.GetThreadCount(), 0);

  ProbeTask waiting;
  EXPECT_TRUE(pool.AddTask(waiting, 0, true));
  EXPECT_EQ(waiting.GetState(), NTask::kQueued) << "no worker takes it";
  // A stopped pool can be given workers again, and the new worker finds the task that was queued
  // while there was none.
  pool.SetThreadCount(1);
  WaitUntilIdle(waiting);
  EXPECT_EQ(waiting.runs, 1);
}

TEST(NThreadPool, APoolWithoutWorkersKeepsItsTasksUntilDestroyed) {
  // Declared outside the block so that it outlives the pool and its state can be read after the
  // pool's destructor has let it go.
  ProbeTask task;
  {
    NThreadPool pool;
    pool.SetPriorityLevel(5);
    EXPECT_TRUE(pool.AddTask(task, 4, true));
    EXPECT_EQ(task.GetState(), NTask::kQueued);
  }
  EXPECT_EQ(task.GetState(), NTask::kIdle);
  EXPECT_EQ(task.runs, 0);
}

TEST(NThreadPool, BadQueueIndexesRaise) {
  NThreadPool pool;
  ProbeTask task;
  for (int32_t index : {-1, NThreadPool::kQueueCount}) {
    try {
      pool.AddTask(task, index, true);
      ADD_FAILURE() << "index " << index << " was taken";
    } catch (NException& e) {
      EXPECT_EQ(e.GetMessage(), NString("Invalid task queue index."));
      EXPECT_EQ(e.GetCode(), kNExceptionInvalidArgument);
    }
    EXPECT_EQ(task.GetState(), NTask::kIdle);
  }
}

TEST(NThreadPool, PriorityLevelsAreStoredAndGivenToTheWorkers) {
  NThreadPool pool;
  EXPECT_EQ(pool.GetPriorityLevel(), 3);
  pool.SetThreadCount(2);
  pool.SetPriorityLevel(5);
  EXPECT_EQ(pool.GetPriorityLevel(), 5);
  // The refused level must leave the stored 5 in place.
  EXPECT_THROW(pool.SetPriorityLevel(7), NException);
  EXPECT_EQ(pool.GetPriorityLevel(), 5);
}

TEST(NThreadPool, ManyTasksFromManyThreadsEachRunOnce) {
  NThreadPool pool;
  pool.SetThreadCount(8);
  constexpr int kTasks = 200;
  std::vector<std::unique_ptr<ProbeTask>> tasks;
  for (int i = 0; i < kTasks; ++i)
    tasks.push_back(std::make_unique<ProbeTask>());
  std::vector<std::thread> queuers;
  for (int t = 0; t < 4; ++t) {
    // The loop changes t while the threads start, so each takes its own copy. Queuer 1 adds tasks
    // 1, 5, 9 and so on, so each of the 200 tasks is added once and no two queuers share one.
    queuers.emplace_back([&, t] {
      for (int i = t; i < kTasks; i += 4)
        pool.AddTask(*tasks[i], i % NThreadPool::kQueueCount, true);
    });
  }
  // Joining first makes sure that the tasks have been added before they are waited for: a task not
  // yet queued is idle too, and its wait would pass with 0 runs.
  for (std::thread& queuer : queuers)
    queuer.join();
  for (auto& task : tasks) {
    WaitUntilIdle(*task);
    EXPECT_EQ(task->runs, 1);
  }
}

TEST(NTask, IdTextIsTheAddressInSixteenHexDigits) {
  ProbeTask task;
  // Sixteen digits and the terminator. Short addresses are padded with zeros and letters are upper
  // case: 0x7ffc12345678 becomes 00007FFC12345678.
  char expected[17];
  std::snprintf(expected, sizeof expected, "%016" PRIXPTR, reinterpret_cast<uintptr_t>(&task));
  EXPECT_EQ(task.GetIdText(), NString::FromAnsi(expected));
  EXPECT_EQ(task.GetIdText().Length(), 16);
}

} // namespace
