#pragma once
// Keeps the audio thread's blocks and a writer on another thread (the
// editor's tick letting the meters fall while no block comes) off state both
// write, with neither waiting: a block that starts while a writer is in
// leaves that state alone for the whole block, and a writer that finds a
// block inside leaves its write to a later try. Each side raises its own
// flag before it reads the other's, so the two never both go on. A thread
// that holds a lock the blocks only try counts the blocks begun, to let go
// once one meets its hold.
//
// Threads: EnterBlock and LeaveBlock on the audio thread; BlockOwns inside
// the block (on any thread the block hands work to); the writer's side and
// the looks at the blocks on any other thread.

#include <atomic>
#include <cstdint>

class NBlockExclusion {
public:
  // Start of a block: whether the block has the state to itself.
  bool EnterBlock() noexcept {
    mBlockInside.store(true, std::memory_order_seq_cst);
    mBlocksBegun.fetch_add(1, std::memory_order_seq_cst);
    const bool alone = mWriters.load(std::memory_order_seq_cst) == 0;
    mBlockOwns.store(alone, std::memory_order_relaxed);
    return alone;
  }
  void LeaveBlock() noexcept {
    mBlockOwns.store(true, std::memory_order_relaxed);
    mBlockInside.store(false, std::memory_order_release);
  }
  // Inside a block: whether it writes the state (what EnterBlock answered);
  // true outside blocks.
  bool BlockOwns() const noexcept { return mBlockOwns.load(std::memory_order_relaxed); }

  // Whether no block is inside; if so the state is the writer's until
  // LeaveWriter, and blocks that start meanwhile leave it alone.
  bool TryEnterWriter() noexcept {
    mWriters.fetch_add(1, std::memory_order_seq_cst);
    if (!mBlockInside.load(std::memory_order_seq_cst)) return true;
    LeaveWriter();
    return false;
  }
  void LeaveWriter() noexcept { mWriters.fetch_sub(1, std::memory_order_release); }

  // For a thread that takes a lock the blocks only try: the blocks begun so
  // far and whether one is inside, looked at before the hold, and the count
  // again under it (a block begun in between meets the hold). Any thread.
  uint32_t BlocksBegun() const noexcept { return mBlocksBegun.load(std::memory_order_seq_cst); }
  bool IsBlockInside() const noexcept { return mBlockInside.load(std::memory_order_seq_cst); }

private:
  std::atomic<bool> mBlockInside{false};
  std::atomic<bool> mBlockOwns{true};
  std::atomic<int32_t> mWriters{0};
  std::atomic<uint32_t> mBlocksBegun{0};
};
