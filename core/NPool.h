#pragma once
// Thread-safe pools of fixed-size items. Items are carved one after another from
// large blocks and reused through a last-in, first-out free list; blocks go back
// to the system only when the pool is destroyed.

#include <cstddef>

#include "core/NCriticalSection.h"

// The untyped part of every NPool: one copy of the code serves all item and
// block sizes, which the template passes in.
class NPoolBase {
public:
  // Items start right after a block's link word, so they are aligned to a pointer.
  static constexpr size_t kBlockHeader = sizeof(void*);
  static constexpr size_t kItemAlignment = alignof(void*);

  NPoolBase(const NPoolBase&) = delete;
  NPoolBase& operator=(const NPoolBase&) = delete;

  // Returns an item's storage to the pool; any thread. The item must come from
  // this pool and must not be returned twice (neither is detected).
  void Free(void* item);

protected:
  NPoolBase() = default;
  // Frees every block; items still in use become invalid.
  ~NPoolBase();

  // Storage for one item, uninitialised; any thread. Raises std::bad_alloc when
  // a new block cannot be allocated, leaving the pool unchanged.
  void* Alloc(size_t itemSize, size_t blockSize);

private:
  // The first word of a block links to the block allocated before it; the
  // first word of a free item links to the item returned before it.
  struct Link {
    Link* next;
  };

  void TakeBlock(size_t itemSize, size_t blockSize);

  Link* mBlocks = nullptr;   // newest block
  char* mNext = nullptr;     // where the next item is carved in the newest block
  char* mLimit = nullptr;    // an item may start only below this
  Link* mFreeList = nullptr; // most recently returned item
  NCriticalSection mLock;    // guards the four fields above
};

// A pool of ItemSize-byte items taken from BlockSize-byte blocks. Users
// construct their records in place in what Alloc returns and destroy them in
// place before Free.
template <size_t ItemSize, size_t BlockSize>
class NPool : public NPoolBase {
  static_assert(ItemSize >= kBlockHeader && ItemSize % kItemAlignment == 0,
                "an item must hold an aligned free-list link");
  static_assert(BlockSize >= kBlockHeader + ItemSize, "a block must hold at least one item");

public:
  static constexpr size_t kItemSize = ItemSize;
  static constexpr size_t kBlockSize = BlockSize;
  // Whole items per block; the space left at the end of a block is never used.
  static constexpr size_t kItemsPerBlock = (BlockSize - kBlockHeader) / ItemSize;

  NPool() = default;

  void* Alloc() { return NPoolBase::Alloc(ItemSize, BlockSize); }
};

// The framework state's three pools.
using NAttributeNodePool = NPool<160, 1048576>; // XML attribute nodes
using NBufferRecordPool = NPool<24, 4096>;      // buffer records of buffer variants
using NElementPool = NPool<352, 1048576>;       // XML elements
