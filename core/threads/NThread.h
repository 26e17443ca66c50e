#pragma once
// One system thread of the framework. Its body runs inside the entry guard
// "NThreadProc": the default Run invokes the callable, a derived class
// overrides Run. The system thread is made suspended (Create) and let go by
// Start.
//
// OnStarted runs on the new thread before Run; OnFinished is posted to the
// finish queue, when one is named, after each run, and runs where that queue
// drains. Both records carry the thread as their source.
//
// A thread's body has ended before the object is destroyed: a derived class
// stops it in its own destructor (RequestStop, wake its Run, Join), before the
// derived members go; the owner of a plain thread lets its run end. The base
// destructor reports a thread whose body still runs (debug builds
// abort with the message; others print it), then asks it to stop and waits
// for it; a thread whose body has ended, or that never began, goes quietly.

#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "core/threads/NCriticalSection.h"
#include "core/events/NEvent.h"
#include "core/events/NEventQueue.h"

// The number of hardware threads (logical processors), at least 1. Never raises.
int32_t GetHardwareThreadCount();

class NThread;

// The entry of every system thread made by NThread::Create; returns the exit
// code. 0 at once when thread is null or a stop was requested, else the
// result of Run, or -1 when Run or the steps around it raised.
int32_t NThreadProc(NThread* thread);

// The process-wide fast-stop switch: while it is on, joining a running
// thread (a thread's destructor, a pool's Stop) terminates it instead.
// Creating a module switches it off. Any thread.
void SetThreadFastStop(bool on);
bool IsThreadFastStopOn();

class NThread {
public:
  // Values of the state besides the exit code of the last run.
  static constexpr int32_t kNotRunning = static_cast<int32_t>(0x80000001u);
  static constexpr int32_t kRunning = static_cast<int32_t>(0x80000000u);
  // Levels of SetPriority, idle to time critical.
  static constexpr int32_t kPriorityLevels = 7;

  using Callable = std::function<int32_t()>;

  NThread() = default;
  explicit NThread(Callable callable) : mCallable(std::move(callable)) {}
  virtual ~NThread();
  NThread(const NThread&) = delete;
  NThread& operator=(const NThread&) = delete;

  // The thread's body, on the new thread. The default invokes the callable;
  // an empty callable raises std::bad_function_call.
  virtual int32_t Run();
  // Called on the thread after Run, also when Run raised.
  virtual void AfterRun() {}

  // Makes the suspended system thread unless one exists. Raises "Could not
  // create system thread." when the system cannot make it. Any thread.
  void Create();
  // Lets the system thread go, making it first when none exists. A system
  // thread that still exists is only let go; it does not begin a second run.
  void Start();
  // Gives the thread the system priority of level 0 (idle) to 6 (time
  // critical), making the suspended system thread first. The priority is a
  // hint: a level the system refuses (a raise without the privilege) is
  // recorded, never an error. A level outside 0..6 raises "Could not set
  // thread priority.". Any thread.
  void SetPriority(int32_t level);
  // Whether the last level given was not applied: refused by the system, or
  // given after the thread's body had ended.
  bool WasPriorityRefused() const { return mPriorityRefused.load(); }

  // Set before Start; the running thread reads them.
  void SetCallable(Callable callable) { mCallable = std::move(callable); }
  // Where OnFinished is posted; null (the default) posts nothing.
  void SetFinishQueue(NEventQueue* queue) { mFinishQueue = queue; }

  // kNotRunning, kRunning, or the exit code the last run returned.
  int32_t GetState() const { return mState.load(); }
  bool HasSystemThread();
  // Polled by Run bodies that loop.
  bool IsStopRequested() const { return mStopRequests.load() > 0; }
  // What the system thread's entry returned at its last end; -1 after
  // Terminate, 0 before any end.
  int32_t GetExitCode() const { return mExitCode.load(); }

  // Ends a running thread. A thread cannot be cut off safely while its body
  // holds locks or memory, so it is asked to stop and waited for (a body that
  // loops polls IsStopRequested); then no system thread exists, the exit
  // code is -1 and the state kNotRunning. Nothing for a thread that is not
  // running (never started, or its run returned). Not on the thread itself.
  void Terminate();

protected:
  void RequestStop() { mStopRequests.fetch_add(1); }
  // Waits for a started system thread to end (a created but never started one
  // ends without running); then no system thread exists and the state is
  // kNotRunning. Not on the thread itself.
  void Join();

private:
  friend int32_t NThreadProc(NThread* thread);
  enum class Gate { kSuspended, kResumed, kAbandoned };

  static void* SystemEntry(void* argument);
  // Whether the system thread was let go and its body has not ended yet.
  bool IsBodyRunning();
  static void ReportRunningAtDestruction();
  // Lets a waiting gate go and waits for the system thread to end; then no
  // system thread exists. Under mLock.
  void EndSystemThread();
  // The body of NThreadProc inside its guard.
  int32_t RunGuarded();
  // Gate changes; the thread waits at the gate until it is resumed or abandoned.
  void OpenGate(Gate gate);
  bool WaitAtGate();

  pthread_t mHandle{};
  bool mHasHandle = false; // guarded by mLock, as is mHandle
  std::atomic<int32_t> mState{kNotRunning};
  Callable mCallable;
  std::atomic<int32_t> mStopRequests{0};
  std::atomic<int32_t> mExitCode{0};
  NCriticalSection mLock; // serialises Create, Start, SetPriority, Terminate, Join and destruction
  NEventQueue* mFinishQueue = nullptr;

public:
  // Declared after the lock and the callable: they go first on destruction.
  NEvent<NEventData> OnFinished;
  NEvent<NEventData> OnStarted;

private:
  // The start gate of a suspended thread and the kernel id of the live system
  // thread (0 before it runs and after its body has ended).
  std::mutex mGateMutex;
  std::condition_variable mGateChanged;
  Gate mGate = Gate::kSuspended;
  pid_t mSystemId = 0;
  std::atomic<bool> mPriorityRefused{false};
};
