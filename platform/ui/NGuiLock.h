#pragma once
// The process-wide GUI lock. The GUI's shared state (the styles and the
// windows of a GUI module that every editor of the process uses) is
// touched only under it: a window procedure holds it for each message, a
// GUI timer for its tick, and the plug-in's editor calls (made, opened,
// closed, destroyed) for theirs, so that editors a host serves from two GUI
// threads take turns. Taken before a plug-in's own locks. Any thread but
// the audio thread.
//
// A thread may take it again while it holds it. A modal loop lets go of
// every hold of its thread while it waits for the next message
// (NGuiLockReleased), so that a dialog open on one thread holds no other
// thread's editors still. Windows served by a thread inside a modal loop
// are torn down elsewhere only once that loop has ended
// (WaitOutModalWaitsOf).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <condition_variable>
#include <thread>
#include <vector>

class NGuiMutex {
public:
  NGuiMutex() = default;
  NGuiMutex(const NGuiMutex&) = delete;
  NGuiMutex& operator=(const NGuiMutex&) = delete;

  void lock();
  bool try_lock();
  void unlock();

  // Lets go of every hold of the calling thread; answers how many it had
  // (0: none, nothing let go).
  int32_t ReleaseAll();
  // Takes the lock back with the holds ReleaseAll answered.
  void Retake(int32_t holds);

  // The calling thread's modal loop begins or ends a wait for its next
  // message (NGuiLockReleased).
  void BeginModalWait();
  void EndModalWait();
  // With the lock held: returns, still holding it, once thread is in no
  // modal wait, letting go of the holds meanwhile. The windows thread
  // serves may then go: no modal loop of it can be waiting on them, since
  // it waits only inside a modal wait and the lock is held here. The
  // calling thread itself returns at once.
  void WaitOutModalWaitsOf(std::thread::id thread);

private:
  bool InModalWait(std::thread::id thread) const; // under mModalMutex
  bool HeldHere() const { return mOwner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

  std::mutex mMutex;
  std::atomic<std::thread::id> mOwner{};
  int32_t mHolds = 0; // the owner's, touched only by it
  // The threads in a modal wait, one entry per wait begun.
  std::mutex mModalMutex;
  std::condition_variable mModalWaitEnded;
  std::vector<std::thread::id> mModalWaits;
};

NGuiMutex& NGuiLock();

// While it lives the calling thread holds no part of the GUI lock and is in
// a modal wait; it takes back what it held when it goes. For the wait of a
// modal loop for its next message.
class NGuiLockReleased {
public:
  NGuiLockReleased();
  ~NGuiLockReleased();
  NGuiLockReleased(const NGuiLockReleased&) = delete;
  NGuiLockReleased& operator=(const NGuiLockReleased&) = delete;

private:
  int32_t mHolds = 0;
};
