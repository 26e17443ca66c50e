#include "core/threads/NThreadPool.h"

#include <cstdint>
#include <memory>
#include <thread>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NSpinWait.h"
#include "core/threads/NTriedLock.h"

// ---------------------------------------------------------------------------
// NTask

NTask::~NTask() = default;

NString NTask::GetIdText() const {
  const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this));
  char16_t digits[16];
  for (int i = 15, shift = 0; i >= 0; --i, shift += 4)
    digits[i] = u"0123456789ABCDEF"[(address >> shift) & 15];
  return NString::FromUnits(digits, 16);
}

void NTask::SetFollowUp(NTask* next) {
  if (mFollowUp == next) return;
  if (mFollowUp != nullptr) NException::Raise("Next task already set.");
  mFollowUp = next;
  mFollowUpPriority = kFollowUpPriority;
}

void NTask::WaitUntilIdle() const {
  for (int32_t state = mState.load(); state != kIdle; state = mState.load())
    SpinWaitWhileEqual(&mState, &state, false);
}

void NTask::AppendError(const NString& message) {
  if (!mErrorText.IsEmpty()) mErrorText.Append("\n");
  mErrorText.Append(message);
}

// ---------------------------------------------------------------------------
// NThreadPoolWorker

int32_t NThreadPoolWorker::Run() {
  while (!IsStopRequested()) {
    // A failure of one round (a task's IsReady raising, say) never ends the
    // worker; the next round goes on.
    NGuardedCall(
        "NThreadPoolWorker::Run", [this] { WaitAndRunOne(); }, [](NException&) {});
  }
  return 1;
}

// A pass that found nothing ready but passed tasks over has used up the wake
// of one of them: it is given back after a pause, so that some worker looks
// again and a task runs once it becomes ready.
void NThreadPoolWorker::WaitAndRunOne() {
  if (!mPool.mWake.Wait(true) || IsStopRequested()) return;
  bool passedOver = false;
  if (NTask* task = mPool.TakeReadyTask(*this, passedOver)) {
    RunTask(*task);
  } else if (passedOver) {
    std::this_thread::sleep_for(kNotReadyRecheckInterval);
    mPool.mWake.Post();
  }
}

// Whatever Execute throws, the run is finished, so that the task never stays
// running and its waiters are released.
void NThreadPoolWorker::RunTask(NTask& task) {
  const bool skipped = task.mSkip.load() != 0;
  if (!skipped) {
    NGuardedCall(
        "NThreadPoolWorker::Run", [&] { task.Execute(mPool, *this); },
        [&](NException& exception) { task.AppendError(exception.GetMessage()); });
  }
  mPool.FinishTask(*this, task, skipped);
}

// ---------------------------------------------------------------------------
// NThreadPool

NThreadPool::~NThreadPool() {
  Stop();
  UnlinkQueuedTasks();
}

int32_t NThreadPool::DefaultThreadCount(int32_t hardwareThreads) {
  return hardwareThreads < 9 ? 8 : hardwareThreads;
}

void NThreadPool::SetThreadCount(int32_t count) {
  NScopedLock hold(mWorkersLock, true, true);
  if (count < 0) count = DefaultThreadCount(GetHardwareThreadCount());
  if (count == mWorkers.Count()) return;
  StopWorkers();
  for (int32_t i = 0; i < count; ++i) {
    auto worker = std::make_unique<NThreadPoolWorker>(*this, i < 10 ? 4 - i / 2 : -1);
    mWorkers.Add(worker.get());
    worker.release();
    try {
      mWorkers[i]->Start();
    } catch (NException&) {
      mWorkers.Remove(i);
      throw;
    }
  }
  for (int32_t i = 0; i < mWorkers.Count(); ++i)
    mWorkers[i]->SetPriority(mPriorityLevel.load());
}

int32_t NThreadPool::GetThreadCount() {
  NScopedLock hold(mWorkersLock, true, true);
  return mWorkers.Count();
}

void NThreadPool::Stop() {
  NScopedLock hold(mWorkersLock, true, true);
  StopWorkers();
}

void NThreadPool::StopWorkers() {
  const int32_t count = mWorkers.Count();
  if (count == 0) return;
  for (int32_t i = 0; i < count; ++i)
    mWorkers[i]->RequestStop();
  for (int32_t i = 0; i < count; ++i)
    mWake.Post();
  for (int32_t i = 0; i < count; ++i)
    mWorkers[i]->Join();
  mWorkers.DeleteAll();
}

void NThreadPool::SetPriorityLevel(int32_t level) {
  if (level < 0 || level >= NThread::kPriorityLevels)
    NException::Raise("Could not set thread priority.");
  NScopedLock hold(mWorkersLock, true, true);
  mPriorityLevel.store(level);
  for (int32_t i = 0; i < mWorkers.Count(); ++i)
    mWorkers[i]->SetPriority(level);
}

bool NThreadPool::AddTask(NTask& task, int32_t index, bool rerunIfRunning) {
  if (index < 0 || index >= kQueueCount)
    NException::Raise("Invalid task queue index.", kNExceptionInvalidArgument);
  {
    NScopedLock hold(mLock, true, true);
    switch (task.mState.load()) {
    case NTask::kQueued:
      return false;
    case NTask::kRunning:
      if (!rerunIfRunning) return false;
      task.SetFollowUp(&task);
      return true;
    default:
      Append(task, index);
    }
  }
  mWake.Post();
  return true;
}

bool NThreadPool::TryAddTask(NTask& task, int32_t index) {
  if (index < 0 || index >= kQueueCount)
    NException::Raise("Invalid task queue index.", kNExceptionInvalidArgument);
  {
    const NTriedLock hold(mLock, true);
    if (!hold.Held() || task.mState.load() != NTask::kIdle) return false;
    Append(task, index);
  }
  mWake.Post();
  return true;
}

void NThreadPool::UnlinkQueuedTasks() {
  NScopedLock hold(mLock, true, true);
  for (Queue& queue : mQueues) {
    while (NTask* task = queue.head) {
      Unlink(*task, queue);
      task->mState.store(NTask::kIdle);
    }
  }
}

void NThreadPool::Append(NTask& task, int32_t index) {
  Queue& queue = mQueues[index];
  task.mSkip.store(0);
  task.mState.store(NTask::kQueued);
  task.mPrevious = queue.tail;
  task.mNext = nullptr;
  (queue.tail != nullptr ? queue.tail->mNext : queue.head) = &task;
  queue.tail = &task;
  ++queue.count;
}

void NThreadPool::Unlink(NTask& task, Queue& queue) {
  (task.mPrevious != nullptr ? task.mPrevious->mNext : queue.head) = task.mNext;
  (task.mNext != nullptr ? task.mNext->mPrevious : queue.tail) = task.mPrevious;
  task.mPrevious = task.mNext = nullptr;
  --queue.count;
}

NTask* NThreadPool::TakeReadyTask(NThreadPoolWorker& worker, bool& passedOver) {
  NScopedLock hold(mLock, true, true);
  for (int32_t index = kQueueCount - 1; index >= 0; --index) {
    for (NTask* task = mQueues[index].head; task != nullptr; task = task->mNext) {
      if (!task->IsReady()) {
        passedOver = true;
        continue;
      }
      Unlink(*task, mQueues[index]);
      worker.mCurrentTask = task;
      task->mState.store(NTask::kRunning);
      return task;
    }
  }
  return nullptr;
}

// All of it under the lock: a task that follows itself goes from running
// straight to queued, so no waiter sees it idle in between and no later store
// overwrites its queued state.
void NThreadPool::FinishTask(NThreadPoolWorker& worker, NTask& task, bool skipped) {
  NScopedLock hold(mLock, true, true);
  worker.mCurrentTask = nullptr;
  NTask* const followUp = skipped ? nullptr : task.mFollowUp;
  const int32_t priority = task.mFollowUpPriority;
  task.mFollowUp = nullptr;
  if (followUp == &task) {
    Append(task, priority);
    mWake.Post();
    return;
  }
  // Once idle the task may be deleted by its owner; nothing reads it after this.
  task.mState.store(NTask::kIdle);
  if (followUp != nullptr) AddTask(*followUp, priority, true);
}
