#pragma once
// The process-wide GUI lock. The GUI's shared state (the styles and the
// windows of a GUI module that every editor of the process uses) is
// touched only under it: a window procedure holds it for each message, a
// GUI timer for its tick, and the plug-in's editor calls (made, opened,
// closed, destroyed) and the VST2 editor's update step for theirs, so that
// editors a host serves from two GUI threads take turns. Taken before a
// plug-in's own locks: a thread that holds them (a state load setting the
// editor up) only tries it. Any thread but the audio thread.
//
// A thread may take it again while it holds it. A modal loop lets go of
// every hold of its thread while it waits for the next message
// (NGuiLockReleased), so that a dialog open on one thread holds no other
// thread's editors still. Windows whose owner another thread's code runs
// are torn down elsewhere only once it has left that code
// (NGuiEndOwnerElsewhere, NGuiOwners.h).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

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

private:
  bool HeldHere() const {
    return mOwner.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }

  std::mutex mMutex;
  std::atomic<std::thread::id> mOwner{};
  int32_t mHolds = 0; // the owner's, touched only by it
};

NGuiMutex& NGuiLock();

// While it lives the calling thread holds no part of the GUI lock; it takes
// back what it held when it goes. For the wait of a modal loop for its next
// message.
class NGuiLockReleased {
public:
  NGuiLockReleased();
  ~NGuiLockReleased();
  NGuiLockReleased(const NGuiLockReleased&) = delete;
  NGuiLockReleased& operator=(const NGuiLockReleased&) = delete;

private:
  int32_t mHolds = 0;
};
