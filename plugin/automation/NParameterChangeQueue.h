#pragma once
// Parameter changes that could not reach the processing values at once (a
// block or a set-up held the parameter lock), kept in order until the start
// of the next block.
//
// Any thread pushes; the parameter lock's exclusive holder (the audio thread
// upgrading its block's shared hold, or the thread applying a change at once)
// drains. The storage is reserved at set-up, so neither side allocates. A full
// queue drops the older changes of each parameter and keeps its latest.
//
// A small spin guard covers the pushes; its holders keep it for a copy of one
// change, or for one pass over the queue when it is full, and never allocate.
// The drain only tries it and swaps two buffers under it.

#include <atomic>
#include <cstdint>
#include <vector>

class NParameterChangeQueue {
public:
  enum class Kind : uint8_t {
    Host,   // a host change that did not reach the stored value either
    Edit,   // to the processing value at the position, at once or along a ramp
    Direct, // the processing value takes it at once and the change is posted
  };
  struct Change {
    int32_t position = 0;
    int32_t index = -1;
    double value = 0;
    Kind kind = Kind::Edit;
  };

  // A few places before the first set-up, which reserves the real room.
  NParameterChangeQueue();
  NParameterChangeQueue(const NParameterChangeQueue&) = delete;
  NParameterChangeQueue& operator=(const NParameterChangeQueue&) = delete;

  // Room for capacity changes and the marks of `parameters` indexes; what is
  // queued stays. Raises std::bad_alloc with nothing changed. The caller holds
  // the parameter lock exclusively (set-up).
  void Reserve(int32_t capacity, int32_t parameters);
  // Never allocates. Any thread.
  void Push(const Change& change) noexcept;
  // Hands every queued change to apply, in order, unless a push holds the
  // guard (then they wait for the next drain); false then. Changes pushed
  // meanwhile (apply may push) wait for the next drain. An empty queue
  // answers at once, without the guard: each change applied at once drains
  // the queue first. The caller holds the parameter lock exclusively.
  template <class Apply>
  bool Drain(Apply&& apply) {
    if (Count() == 0) return true;
    if (!TakePending()) return false;
    // The next drain empties the list, under the guard a copy reads it by.
    const DrainEnd end{mDrainRunning};
    for (const Change& change : mDraining)
      apply(change);
    return true;
  }
  // A state load's: the changes waiting now leave the queue (Drain no longer
  // sees them), to be dropped once the load applied or taken back, in front
  // of those pushed since, when it failed. The caller holds the parameter
  // lock exclusively; a set-aside of its own stays aside until then.
  void SetAside() noexcept;
  void DropSetAside() noexcept;
  void TakeBackSetAside() noexcept;
  // A copy of the changes waiting, in order, into into, those of a drain
  // still applying them first (any thread; the room is made outside the
  // guard).
  void CopyPending(std::vector<Change>& into);
  int32_t GetCapacity() const { return mCapacity; }
  // The changes waiting; a snapshot.
  int32_t Count() const { return mCount.load(std::memory_order_relaxed); }

private:
  static constexpr int32_t kInitialCapacity = 64;

  // Marks the drain's changes applied, also when an apply raised.
  struct DrainEnd {
    std::atomic<bool>& running;
    ~DrainEnd() { running.store(false, std::memory_order_release); }
  };

  bool TakePending() noexcept;
  void Lock() noexcept;
  void Unlock() noexcept { mGuard.clear(std::memory_order_release); }
  // Keeps the last change of each marked index; changes of indexes beyond
  // the marks stay.
  void KeepLatest() noexcept;

  std::atomic_flag mGuard = ATOMIC_FLAG_INIT;
  std::vector<Change> mPending; // under the guard
  // The drain's: written only under the guard, read by the drain outside it
  // and, while mDrainRunning, by a copy under it.
  std::vector<Change> mDraining;
  std::atomic<bool> mDrainRunning{false};
  std::vector<Change> mAside;   // a load's, under the guard
  std::vector<uint32_t> mMarks; // per index, the pass that saw it last
  uint32_t mPass = 0;
  int32_t mCapacity = 0;
  std::atomic<int32_t> mCount{0};
};
