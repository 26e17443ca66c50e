#pragma once
// A pool of worker threads that take tasks from five priority queues.
//
// Callers size the pool (SetThreadCount(-1) for the default), queue tasks
// with AddTask(task, index, true) and wait with NTask::WaitUntilIdle before
// they read a task's results. The pool never deletes a task: its owner does,
// once the task is idle.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "core/containers/NArray.h"
#include "core/threads/NCriticalSection.h"
#include "core/threads/NSemaphore.h"
#include "core/threads/NThread.h"
#include "text/strings/NString.h"

class NThreadPool;
class NThreadPoolWorker;

// The unit of work of the pool: idle, queued or running, with an optional
// follow-up queued when its run ends.
class NTask {
public:
  enum State : int32_t { kIdle = 0, kQueued = 1, kRunning = 2 };
  // The queue a follow-up goes to.
  static constexpr int32_t kFollowUpPriority = 2;

  NTask() = default;
  virtual ~NTask();
  NTask(const NTask&) = delete;
  NTask& operator=(const NTask&) = delete;

  // The work, on a worker thread. An NException it raises is collected in
  // the error text.
  virtual void Execute(NThreadPool& pool, NThreadPoolWorker& worker) = 0;
  // A task that answers false stays queued and is passed over; the queues
  // are looked at again shortly, so it runs once it answers true. Called
  // under the pool lock.
  virtual bool IsReady() const { return true; }
  // The task's address as 16 upper-case hexadecimal digits.
  virtual NString GetIdText() const;

  // Sets the task queued when this run ends. Nothing when next already is
  // the follow-up; raises "Next task already set." when another one is set.
  // Outside the pool, set it only while the task is idle.
  void SetFollowUp(NTask* next);

  // A task skipped when a worker takes it is not executed and its follow-up is
  // dropped; queuing the task clears the flag. For owners cancelling a queued task.
  void SetSkip(bool skip) { mSkip.store(skip ? 1 : 0); }

  // Spins until the task is idle; it never sleeps on a system object.
  void WaitUntilIdle() const;
  State GetState() const { return static_cast<State>(mState.load()); }
  // Messages of the NExceptions that Execute raised, one a line. Read it
  // while the task is idle.
  const NString& GetErrorText() const { return mErrorText; }

private:
  friend class NThreadPool;
  friend class NThreadPoolWorker;

  void AppendError(const NString& message);

  NTask* mPrevious = nullptr; // links in one queue of a pool, null when not queued
  NTask* mNext = nullptr;
  std::atomic<int32_t> mSkip{0};
  std::atomic<int32_t> mState{kIdle};
  NTask* mFollowUp = nullptr;
  int32_t mFollowUpPriority = kFollowUpPriority;
  NString mErrorText;
};

// One thread of a pool; its Run is the worker loop. The pool stops and joins
// each worker before deleting it.
class NThreadPoolWorker : public NThread {
public:
  // How long a worker that found only tasks that were not ready waits before
  // the queues are looked at again.
  static constexpr std::chrono::milliseconds kNotReadyRecheckInterval{1};

  NThreadPoolWorker(NThreadPool& pool, int32_t priorityHint)
      : mPool(pool), mPriorityHint(priorityHint) {}

  int32_t Run() override;

  NThreadPool& GetPool() const { return mPool; }
  // 4 - i/2 for the first ten workers, -1 beyond; task selection ignores it.
  int32_t GetPriorityHint() const { return mPriorityHint; }
  // The task this worker runs; only meaningful on the worker's own thread.
  NTask* GetCurrentTask() const { return mCurrentTask; }

private:
  friend class NThreadPool;

  void WaitAndRunOne();
  void RunTask(NTask& task);

  NThreadPool& mPool;
  int32_t mPriorityHint;
  NTask* mCurrentTask = nullptr; // changed under the pool lock
};

class NThreadPool {
public:
  static constexpr int32_t kQueueCount = 5; // index 0 lowest to 4 highest priority
  static constexpr int32_t kNormalPriorityLevel = 3;

  NThreadPool() = default;
  // Stops the workers and unlinks the tasks still queued.
  ~NThreadPool();
  NThreadPool(const NThreadPool&) = delete;
  NThreadPool& operator=(const NThreadPool&) = delete;

  // The worker count that SetThreadCount(-1) gives: the hardware threads, but
  // at least 8.
  static int32_t DefaultThreadCount(int32_t hardwareThreads);

  // Replaces the workers by count new ones (negative: the default count)
  // unless the pool has that many already. Not from a worker of this pool.
  void SetThreadCount(int32_t count);
  int32_t GetThreadCount();
  // Stops, joins and deletes every worker; the queues keep their tasks. Not
  // from a worker of this pool.
  void Stop();

  // Queues an idle task at the tail of queue index (0..4) and wakes a worker;
  // true when queued. A queued task is left as it is (false). A running task
  // is run once more after its run when rerunIfRunning is set (true), else
  // left alone (false); raises "Next task already set." when it has another
  // follow-up. A bad index raises "Invalid task queue index.". Any thread.
  bool AddTask(NTask& task, int32_t index, bool rerunIfRunning);
  // Queues an idle task like AddTask(task, index, false), but only when the
  // pool's lock is free at once: false when it is busy or the task is queued
  // or running. It never waits (the audio thread asks again next block); the
  // wake costs one atomic add unless a worker sleeps.
  bool TryAddTask(NTask& task, int32_t index);
  // Takes every task out of the queues, leaving it idle; the owners delete them.
  void UnlinkQueuedTasks();

  // The NThread::SetPriority level of every worker: stored, and given to the
  // workers that exist now and to those made later.
  void SetPriorityLevel(int32_t level);
  int32_t GetPriorityLevel() const { return mPriorityLevel.load(); }

private:
  friend class NThreadPoolWorker;

  struct Queue {
    NTask* head = nullptr;
    NTask* tail = nullptr;
    int32_t count = 0;
  };

  // Queue bookkeeping, under mLock.
  void Append(NTask& task, int32_t index);
  void Unlink(NTask& task, Queue& queue);
  // The first ready task of the highest queue, now running on worker; null
  // when no queue has a ready task, with passedOver telling whether a queued
  // task was not ready.
  NTask* TakeReadyTask(NThreadPoolWorker& worker, bool& passedOver);
  // Ends a run: the task goes idle, or straight back to its queue when it
  // follows itself; another follow-up is queued after it went idle.
  void FinishTask(NThreadPoolWorker& worker, NTask& task, bool skipped);
  void StopWorkers();

  Queue mQueues[kQueueCount];
  NCriticalSection mLock; // the queues, the task states and the follow-up fields
  NLightSemaphore mWake;  // one post per queued task and one per worker at stop
  // The worker set changes under its own lock: stopping joins workers, which
  // take mLock while they finish their tasks.
  NCriticalSection mWorkersLock;
  NPointerArray<NThreadPoolWorker> mWorkers;
  std::atomic<int32_t> mPriorityLevel{kNormalPriorityLevel};
};
