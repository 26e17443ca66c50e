#pragma once
// Holds a thread pool's lock on one of its workers for a test's scope: the
// pool checks a queued task's readiness under its lock, and this task's
// check waits until the scope ends.

#include <atomic>
#include <thread>

#include "WaitUntil.h"
#include "core/threads/NThreadPool.h"

class PoolLockHolder {
public:
  explicit PoolLockHolder(NThreadPool& pool) {
    pool.AddTask(mTask, 0, false);
    WaitUntil([this] { return mTask.inside.load(); });
  }
  ~PoolLockHolder() {
    mTask.release = true;
    WaitUntil([this] { return mTask.GetState() == NTask::kIdle; });
  }
  PoolLockHolder(const PoolLockHolder&) = delete;
  PoolLockHolder& operator=(const PoolLockHolder&) = delete;

private:
  struct HoldingTask : NTask {
    void Execute(NThreadPool& /*pool*/, NThreadPoolWorker& /*worker*/) override {}
    bool IsReady() const override {
      inside = true;
      while (!release)
        std::this_thread::yield();
      return true;
    }
    mutable std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
  };

  HoldingTask mTask;
};
