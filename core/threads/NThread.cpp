#include "core/threads/NThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/threads/NScopedLock.h"

namespace {

// Nice values for the levels idle, lowest, below normal, normal, above normal,
// highest and time critical.
constexpr int kNiceOfLevel[NThread::kPriorityLevels] = {19, 10, 5, 0, -5, -10, -20};

std::atomic<bool> gFastStop{false};

} // namespace

int32_t GetHardwareThreadCount() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int32_t>(count);
}

void SetThreadFastStop(bool on) {
  gFastStop.store(on);
}

bool IsThreadFastStopOn() {
  return gFastStop.load();
}

int32_t NThreadProc(NThread* thread) {
  if (thread == nullptr || thread->IsStopRequested()) return 0;
  return NGuardedCall(
      "NThreadProc", [thread] { return thread->RunGuarded(); }, [](NException&) { return -1; }, -1);
}

// Whatever Run raises, the run has ended: AfterRun is called and the finish
// event posted, so that listeners always hear of the end.
int32_t NThread::RunGuarded() {
  NEventData started;
  started.source = this;
  OnStarted.ExecuteImmediately(started);
  const int32_t exitCode = NGuardedCall(
      "NThreadProc",
      [this] {
        const int32_t code = Run();
        mState.store(code);
        return code;
      },
      [](NException&) { return -1; }, -1); // the state keeps its value then
  AfterRun();
  if (mFinishQueue != nullptr) {
    NEventData finished;
    finished.source = this;
    OnFinished.Post(*mFinishQueue, finished);
  }
  return exitCode;
}

NThread::~NThread() {
  if (IsBodyRunning()) ReportRunningAtDestruction();
  RequestStop();
  Join();
}

bool NThread::IsBodyRunning() {
  std::lock_guard<std::mutex> gate(mGateMutex);
  return mGate == Gate::kResumed && mSystemId != 0;
}

// A derived class's members are gone by now, and its Run may still use them.
void NThread::ReportRunningAtDestruction() {
  std::fputs("NThread destroyed while its thread runs: a derived class stops its thread in "
             "its own destructor.\n",
             stderr);
#ifndef NDEBUG
  std::abort();
#endif
}

int32_t NThread::Run() {
  return mCallable();
}

void* NThread::SystemEntry(void* argument) {
  NThread* thread = static_cast<NThread*>(argument);
  if (thread->WaitAtGate()) thread->mExitCode.store(NThreadProc(thread));
  std::lock_guard<std::mutex> hold(thread->mGateMutex);
  thread->mSystemId = 0;
  return nullptr;
}

// Publishes the kernel id (for SetPriority), then sleeps until let go.
bool NThread::WaitAtGate() {
  std::unique_lock<std::mutex> hold(mGateMutex);
  mSystemId = gettid();
  mGateChanged.notify_all();
  mGateChanged.wait(hold, [this] { return mGate != Gate::kSuspended; });
  return mGate == Gate::kResumed;
}

void NThread::OpenGate(Gate gate) {
  {
    std::lock_guard<std::mutex> hold(mGateMutex);
    if (mGate != Gate::kSuspended) return;
    mGate = gate;
  }
  mGateChanged.notify_all();
}

void NThread::Create() {
  NScopedLock hold(mLock, true, true);
  if (mHasHandle) return;
  {
    std::lock_guard<std::mutex> gate(mGateMutex);
    mGate = Gate::kSuspended;
    mSystemId = 0;
  }
  if (pthread_create(&mHandle, nullptr, &NThread::SystemEntry, this) != 0)
    NException::Raise("Could not create system thread.");
  mHasHandle = true;
  // The thread is usable (its priority can be set) once it sits at the gate.
  std::unique_lock<std::mutex> gate(mGateMutex);
  mGateChanged.wait(gate, [this] { return mSystemId != 0; });
}

void NThread::Start() {
  NScopedLock hold(mLock, true, true);
  Create();
  mStopRequests.store(0);
  mState.store(kRunning);
  OpenGate(Gate::kResumed);
}

void NThread::SetPriority(int32_t level) {
  if (level < 0 || level >= kPriorityLevels) NException::Raise("Could not set thread priority.");
  NScopedLock hold(mLock, true, true);
  Create();
  std::lock_guard<std::mutex> gate(mGateMutex);
  // Applied only to a live thread: the kernel id of an ended one may name
  // another thread by now.
  const bool applied = mSystemId != 0 && setpriority(PRIO_PROCESS, static_cast<id_t>(mSystemId),
                                                     kNiceOfLevel[level]) == 0;
  mPriorityRefused.store(!applied);
}

bool NThread::HasSystemThread() {
  NScopedLock hold(mLock, true, true);
  return mHasHandle;
}

void NThread::Join() {
  NScopedLock hold(mLock, true, true);
  if (IsThreadFastStopOn() && mState.load() == kRunning) {
    Terminate();
    return;
  }
  EndSystemThread();
}

void NThread::Terminate() {
  NScopedLock hold(mLock, true, true);
  if (!mHasHandle || mState.load() != kRunning) return;
  RequestStop();
  EndSystemThread();
  mExitCode.store(-1);
}

void NThread::EndSystemThread() {
  if (!mHasHandle) return;
  // A thread that was never let go ends at the gate without running.
  OpenGate(Gate::kAbandoned);
  pthread_join(mHandle, nullptr);
  mHasHandle = false;
  mState.store(kNotRunning);
  mStopRequests.store(0);
}
