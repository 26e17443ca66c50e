#pragma once
// Thread-safe pools of fixed-size items. Items are carved one after another from
// large blocks and reused through free lists; blocks go back to the system only
// when the pool is destroyed.
//
// Each thread keeps a small cache of free items per pool, so taking and
// returning an item takes no lock; the cache is refilled from and drained to
// the pool's shared free list in batches, under the pool's lock. An item may
// be returned on any thread; it joins that thread's cache. A thread's caches
// go back to their pools when the thread ends.
//
// In AddressSanitizer builds a free item is poisoned until it is handed out
// again, so a use after free of a pool item is reported.

#include <cstddef>
#include <cstdint>

#include "core/threads/NCriticalSection.h"

// The untyped part of every NPool: one copy of the code serves all item and
// block sizes, which the template passes in.
class NPoolBase {
public:
  // Items start right after a block's link word, so they are aligned to a pointer.
  static constexpr size_t kBlockHeader = sizeof(void*);
  static constexpr size_t kItemAlignment = alignof(void*);
  // Items moved between a thread's cache and the shared list at once; a cache
  // holds at most twice as many.
  static constexpr uint32_t kBatchItems = 64;

  // Internal to the pool family: the first word of a block links to the
  // block allocated before it, the first word of a free item to the next one.
  struct Link {
    Link* next;
  };
  // The first item of a marked run of free items (see mHeadRuns) also
  // keeps the run's last item, in its second word.
  struct RunHead {
    Link link;
    Link* last;
  };
  // Free items linked first to last; empty when count is 0.
  struct Chain {
    Link* first = nullptr;
    Link* last = nullptr;
    uint32_t count = 0;
  };

  NPoolBase(const NPoolBase&) = delete;
  NPoolBase& operator=(const NPoolBase&) = delete;

  // Returns an item's storage to the pool; any thread. The item must come from
  // this pool and must not be returned twice (neither is detected).
  void Free(void* item);

  // Storage for one item, uninitialised; any thread. Raises std::bad_alloc when
  // a new block cannot be allocated, leaving the pool unchanged.
  void* Alloc();

protected:
  NPoolBase(size_t itemSize, size_t blockSize);
  // Frees every block; items still in use become invalid. No other thread may
  // use the pool meanwhile; the caches other threads hold for it are dropped.
  ~NPoolBase();

private:
  friend class NPoolReturn;
  friend class NPoolTake;

  struct ThreadCache;
  struct ThreadState;
  struct ThreadExitHook;
  struct Registry;

  // The calling thread's cache for this pool, or null where the thread has
  // none (it is ending, or more pools exist than cache slots).
  ThreadCache* CacheOfThisThread();
  // Takes the lock: up to limit items (at least one) into the empty chain,
  // from the shared list first, else carved from the newest block.
  void TakeItems(Chain& chain, uint32_t limit);
  // Under mLock: chain goes before the shared list, so it is handed out first.
  void PutChain(const Chain& chain);
  // PutChain for a chain whose first `runs` runs are marked.
  void PutChainOfRuns(const Chain& chain, uint32_t runs);
  // Moves the oldest items of an overfull cache to the shared list.
  void DrainCache(ThreadCache& cache);
  // Hands chain back at once; chain's first item is the next handed out on
  // this thread. Its first `runs` runs of kBatchItems items are marked.
  void FreeChain(Chain& chain, uint32_t runs);
  void TakeBlock();
  static void ReturnThreadCaches();

  static Registry sRegistry;
  static thread_local ThreadState tThreadState;

  const size_t mItemSize;
  const size_t mBlockSize;
  Link* mBlocks = nullptr;   // newest block
  char* mNext = nullptr;     // where the next item is carved in the newest block
  char* mLimit = nullptr;    // an item may start only below this
  Link* mFreeList = nullptr; // the shared free list; its head is handed out first
  // Runs of kBatchItems items at the head of the shared list whose first item
  // knows its last one, so a cache takes a run without walking it.
  uint32_t mHeadRuns = 0;
  NCriticalSection mLock; // guards the five fields above
  int32_t mSlot = -1;     // this pool's cache slot in every thread; -1 for none
  uint64_t mId = 0;       // unique for the process's lifetime; tells slot users apart
};

// A pool of ItemSize-byte items taken from BlockSize-byte blocks. Users
// construct their records in place in what Alloc returns and destroy them in
// place before Free.
template <size_t ItemSize, size_t BlockSize>
class NPool : public NPoolBase {
  static_assert(ItemSize >= sizeof(RunHead) && ItemSize % kItemAlignment == 0,
                "an item must hold the aligned free-list links");
  static_assert(BlockSize >= kBlockHeader + ItemSize, "a block must hold at least one item");

public:
  static constexpr size_t kItemSize = ItemSize;
  static constexpr size_t kBlockSize = BlockSize;
  // Whole items per block; the space left at the end of a block is never used.
  static constexpr size_t kItemsPerBlock = (BlockSize - kBlockHeader) / ItemSize;

  NPool() : NPoolBase(ItemSize, BlockSize) {}
};

// Collects the storage of items being destroyed (a whole tree, say) and hands
// it back to the pool in one step when flushed or destroyed. The items are
// handed out again in the order they were added.
class NPoolReturn {
public:
  explicit NPoolReturn(NPoolBase& pool) : mPool(pool) {}
  ~NPoolReturn() { Flush(); }
  NPoolReturn(const NPoolReturn&) = delete;
  NPoolReturn& operator=(const NPoolReturn&) = delete;

  // item's record must already be destroyed.
  void Add(void* item);
  void Flush();

private:
  NPoolBase& mPool;
  NPoolBase::Chain mChain;
  // Every kBatchItems items added make a marked run the pool hands on whole.
  NPoolBase::Link* mRunFirst = nullptr;
};

// Hands out the items of one pool on one thread, taken from the pool a batch
// at a time, for a builder that takes many items in a row (a loader building
// a tree). The items it has not handed out go back to the pool when it is
// destroyed.
class NPoolTake {
public:
  explicit NPoolTake(NPoolBase& pool) : mPool(pool) {}
  ~NPoolTake();
  NPoolTake(const NPoolTake&) = delete;
  NPoolTake& operator=(const NPoolTake&) = delete;

  // Storage for one item, uninitialised; raises std::bad_alloc as
  // NPoolBase::Alloc does.
  void* Alloc();

private:
  // Out of line, so that handing out an item stays a few instructions.
  [[gnu::noinline]] void TakeBatch();

  NPoolBase& mPool;
  NPoolBase::Chain mChain;
};

// The framework state's three pools.
using NAttributeNodePool = NPool<104, 1048576>; // XML attribute nodes
using NBufferRecordPool = NPool<24, 4096>;      // buffer records of buffer variants
using NElementPool = NPool<320, 1048576>;       // XML elements
