#pragma once
// A set of resources the audio thread works with (delay lines for a latency,
// filter sections, designs) that is rebuilt elsewhere and handed over whole.
// A thread other than the audio thread builds the new set and publishes it;
// the audio thread takes it at the start of a block with one atomic exchange
// and never waits; the set it let go is freed off the audio thread, by the
// next publication or collection. Until the audio thread takes a new set it
// keeps running the old one.
//
// Threads: Publish, Install, Collect and the build lock: any thread but the
// audio thread. TakePublished: the audio thread (or set-up with the audio
// thread shut out). Current: the audio thread, or a thread that shut it out.

#include <atomic>
#include <memory>
#include <mutex>

template <class Set>
class NRebuildSlot {
public:
  NRebuildSlot() = default;
  ~NRebuildSlot() {
    delete mPublished.load(std::memory_order_acquire);
    delete mRetired.load(std::memory_order_acquire);
    delete mCurrent.load(std::memory_order_acquire);
  }
  NRebuildSlot(const NRebuildSlot&) = delete;
  NRebuildSlot& operator=(const NRebuildSlot&) = delete;

  // Serialises the threads that build sets, so that a set-up and a rebuild
  // read the settings they build from one at a time. The audio thread never
  // takes it. Re-entrant.
  std::recursive_mutex& BuildLock() { return mBuildLock; }

  // Hands a new set to the audio thread; a published set it has not taken
  // yet, and one it has let go, are freed here.
  void Publish(std::unique_ptr<Set> set) {
    std::scoped_lock hold(mBuildLock);
    Collect();
    delete mPublished.exchange(set.release(), std::memory_order_acq_rel);
  }

  // Makes set the current one at once, freeing every other. Only while the
  // audio thread cannot reach the slot (its owner's set-up holds it out).
  void Install(std::unique_ptr<Set> set) {
    std::scoped_lock hold(mBuildLock);
    delete mPublished.exchange(nullptr, std::memory_order_acq_rel);
    Collect();
    delete mCurrent.exchange(set.release(), std::memory_order_acq_rel);
  }

  // Frees the set the audio thread has let go, if any.
  void Collect() { delete mRetired.exchange(nullptr, std::memory_order_acq_rel); }

  // Start of a block: adopts the published set, when there is one and the
  // set let go before has been freed (else the current one runs on), and
  // answers whether it did. Allocates and frees nothing.
  bool TakePublished() noexcept {
    return TakePublished([](Set&, Set&) noexcept {});
  }
  // The same, with carry(current, next) run before the switch while both
  // sets belong to the audio thread alone (a set with state that outlives a
  // rebuild hands it over here); carry must not allocate or throw.
  template <class Carry>
  bool TakePublished(Carry&& carry) noexcept {
    if (mRetired.load(std::memory_order_acquire) != nullptr) return false;
    Set* next = mPublished.exchange(nullptr, std::memory_order_acq_rel);
    if (!next) return false;
    if (Set* current = mCurrent.load(std::memory_order_acquire)) carry(*current, *next);
    mRetired.store(mCurrent.exchange(next, std::memory_order_acq_rel), std::memory_order_release);
    return true;
  }

  // The set blocks run with; null before the first Install.
  Set* Current() const noexcept { return mCurrent.load(std::memory_order_acquire); }
  bool HasRetired() const noexcept { return mRetired.load(std::memory_order_acquire) != nullptr; }
  // The set the next block runs with: the published one, else the current
  // one. Only under the build lock, which keeps both alive.
  Set* Newest() const noexcept {
    Set* published = mPublished.load(std::memory_order_acquire);
    return published ? published : mCurrent.load(std::memory_order_acquire);
  }
  bool HasPublished() const noexcept {
    return mPublished.load(std::memory_order_acquire) != nullptr;
  }

private:
  std::recursive_mutex mBuildLock;
  std::atomic<Set*> mPublished{nullptr}; // built, not yet taken
  std::atomic<Set*> mCurrent{nullptr};   // the audio thread's
  std::atomic<Set*> mRetired{nullptr};   // let go, waiting to be freed
};
