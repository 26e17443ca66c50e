#pragma once
// The lock of an event's callback list and of its runs in progress. It is one
// of a fixed table of spin locks, picked by the event's address, so that it
// outlives the event: a run that outlives its event still takes it to learn
// that the event went. Holders only copy or swap a few words under it, never
// allocate, free or call out, so a raise on the audio thread waits at most
// for such a copy on another thread.

#include <atomic>
#include <cstdint>

class NEventListLock {
public:
  // The lock guarding the event at address.
  static NEventListLock& For(const void* address);

  // Spins (with the spin waits' back-off) until entered. Not re-entrant. Any
  // thread.
  void Enter() {
    while (mHeld.exchange(true, std::memory_order_acquire))
      WaitWhileHeld();
  }
  void Leave() { mHeld.store(false, std::memory_order_release); }

  // Holds a list lock for a scope.
  class Hold {
  public:
    explicit Hold(NEventListLock& lock) : mLock(lock) { mLock.Enter(); }
    ~Hold() { mLock.Leave(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

  private:
    NEventListLock& mLock;
  };

private:
  void WaitWhileHeld();

  // One cache line each, so that events on different locks do not share one.
  alignas(64) std::atomic<bool> mHeld{false};
};
