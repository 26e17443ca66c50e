#include "core/memory/NPool.h"

#include "core/threads/NScopedLock.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define NPOOL_POISONS_FREE_ITEMS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NPOOL_POISONS_FREE_ITEMS 1
#endif
#endif

#ifdef NPOOL_POISONS_FREE_ITEMS
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Storage that is not handed out is poisoned in sanitizer builds; the pool
// opens a free item's link word only for the moment it reads or writes it.
inline void Poison([[maybe_unused]] const void* memory, [[maybe_unused]] size_t bytes) {
#ifdef NPOOL_POISONS_FREE_ITEMS
  ASAN_POISON_MEMORY_REGION(memory, bytes);
#endif
}

inline void Unpoison([[maybe_unused]] const void* memory, [[maybe_unused]] size_t bytes) {
#ifdef NPOOL_POISONS_FREE_ITEMS
  ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
#endif
}

// Pools that exist at once with a cache slot; further pools take the lock for
// every item.
constexpr int32_t kCacheSlots = 32;

} // namespace

struct NPoolBase::ThreadCache {
  uint64_t poolId = 0; // the pool the items belong to; 0 for none
  Chain items;         // most recently returned first
};

// Trivially destructible, so it stays usable while the thread's other
// thread-local objects are destroyed; from then on `ending` sends every call
// to the shared lists.
struct NPoolBase::ThreadState {
  ThreadCache caches[kCacheSlots];
  bool returnsAtExit = false;
  bool ending = false;
};

struct NPoolBase::ThreadExitHook {
  ~ThreadExitHook() { ReturnThreadCaches(); }
};

// Which pool owns each cache slot. Its lock orders a pool's construction and
// destruction against threads that return their caches at exit; it is taken
// before a pool's own lock, never after.
struct NPoolBase::Registry {
  NCriticalSection lock;
  NPoolBase* pools[kCacheSlots] = {};
  uint64_t lastId = 0;
};

// Constant-initialised, so pools may be made from any static initialiser.
constinit NPoolBase::Registry NPoolBase::sRegistry;
constinit thread_local NPoolBase::ThreadState NPoolBase::tThreadState;

namespace {

using Link = NPoolBase::Link;
using Chain = NPoolBase::Chain;

Link* NextOf(const Link* item) {
  Unpoison(item, sizeof(Link));
  Link* next = item->next;
  Poison(item, sizeof(Link));
  return next;
}

void SetNext(Link* item, Link* next) {
  Unpoison(item, sizeof(Link));
  item->next = next;
  Poison(item, sizeof(Link));
}

Link* RunLastOf(const Link* first) {
  const auto* head = reinterpret_cast<const NPoolBase::RunHead*>(first);
  Unpoison(head, sizeof *head);
  Link* last = head->last;
  Poison(head, sizeof *head);
  return last;
}

void MarkRun(Link* first, Link* last) {
  auto* head = reinterpret_cast<NPoolBase::RunHead*>(first);
  Unpoison(head, sizeof *head);
  head->last = last;
  Poison(head, sizeof *head);
}

void PushFront(Chain& chain, Link* item) {
  SetNext(item, chain.first);
  if (chain.count == 0) chain.last = item;
  chain.first = item;
  ++chain.count;
}

Link* PopFront(Chain& chain) {
  Link* item = chain.first;
  chain.first = NextOf(item);
  if (--chain.count == 0) chain.last = nullptr;
  return item;
}

void Append(Chain& chain, Link* item) {
  SetNext(item, nullptr);
  if (chain.count == 0)
    chain.first = item;
  else
    SetNext(chain.last, item);
  chain.last = item;
  ++chain.count;
}

// Puts front's items before chain's; front is left empty.
void Prepend(Chain& chain, Chain& front) {
  if (front.count == 0) return;
  if (chain.count == 0) {
    chain = front;
  } else {
    SetNext(front.last, chain.first);
    chain.first = front.first;
    chain.count += front.count;
  }
  front = Chain{};
}

// Cuts chain after its first `keep` items (fewer than it holds) and returns the rest.
Chain SplitAfter(Chain& chain, uint32_t keep) {
  Link* cut = chain.first;
  for (uint32_t i = 1; i < keep; ++i)
    cut = NextOf(cut);
  Chain rest{NextOf(cut), chain.last, chain.count - keep};
  SetNext(cut, nullptr);
  chain.last = cut;
  chain.count = keep;
  return rest;
}

} // namespace

NPoolBase::NPoolBase(size_t itemSize, size_t blockSize)
    : mItemSize(itemSize), mBlockSize(blockSize) {
  NScopedLock hold(sRegistry.lock, true, true);
  mId = ++sRegistry.lastId;
  for (int32_t slot = 0; slot < kCacheSlots; ++slot) {
    if (sRegistry.pools[slot] != nullptr) continue;
    sRegistry.pools[slot] = this;
    mSlot = slot;
    break;
  }
}

NPoolBase::~NPoolBase() {
  if (mSlot >= 0) {
    // Caches of this slot still marked with mId are dropped by their threads:
    // the next pool in the slot has another id.
    NScopedLock hold(sRegistry.lock, true, true);
    sRegistry.pools[mSlot] = nullptr;
  }
  // Free items lie inside the blocks, so only the blocks are walked.
  while (mBlocks != nullptr) {
    Link* older = mBlocks->next;
    Unpoison(mBlocks, mBlockSize);
    ::operator delete(mBlocks);
    mBlocks = older;
  }
}

NPoolBase::ThreadCache* NPoolBase::CacheOfThisThread() {
  ThreadState& state = tThreadState;
  if (mSlot < 0 || state.ending) return nullptr;
  ThreadCache& cache = state.caches[mSlot];
  if (cache.poolId == mId) return &cache;
  if (!state.returnsAtExit) {
    static thread_local ThreadExitHook hook;
    state.returnsAtExit = true;
  }
  // Items of an earlier pool in this slot went with that pool's blocks.
  cache = ThreadCache{mId, Chain{}};
  return &cache;
}

void* NPoolBase::Alloc() {
  ThreadCache* cache = CacheOfThisThread();
  Chain single;
  Chain& source = cache != nullptr ? cache->items : single;
  if (source.count == 0) TakeItems(source, cache != nullptr ? kBatchItems : 1);
  Link* item = PopFront(source);
  Unpoison(item, mItemSize);
  return item;
}

void NPoolBase::Free(void* item) {
  Poison(item, mItemSize);
  Link* link = static_cast<Link*>(item);
  ThreadCache* cache = CacheOfThisThread();
  if (cache == nullptr) {
    SetNext(link, nullptr);
    NScopedLock hold(mLock, true, true);
    PutChain(Chain{link, link, 1});
    return;
  }
  PushFront(cache->items, link);
  if (cache->items.count > 2 * kBatchItems) DrainCache(*cache);
}

void NPoolBase::DrainCache(ThreadCache& cache) {
  // The most recently returned items stay; they are the likeliest in cache.
  const Chain oldest = SplitAfter(cache.items, kBatchItems);
  NScopedLock hold(mLock, true, true);
  PutChain(oldest);
}

void NPoolBase::FreeChain(Chain& chain, uint32_t runs) {
  if (chain.count == 0) return;
  ThreadCache* cache = CacheOfThisThread();
  if (cache != nullptr && cache->items.count + chain.count <= 2 * kBatchItems) {
    Prepend(cache->items, chain);
    return;
  }
  // A large return: the cache's items go behind the chain, so the chain's
  // order is the order in which this thread is handed items next.
  if (cache != nullptr) {
    Prepend(cache->items, chain);
    chain = cache->items;
    cache->items = Chain{};
  }
  NScopedLock hold(mLock, true, true);
  PutChainOfRuns(chain, runs);
  chain = Chain{};
}

void NPoolBase::TakeItems(Chain& chain, uint32_t limit) {
  NScopedLock hold(mLock, true, true);
  if (mHeadRuns > 0 && limit == kBatchItems) {
    // A marked run: its items may lie anywhere, so walking them would miss
    // the cache item by item.
    Link* last = RunLastOf(mFreeList);
    chain = Chain{mFreeList, last, kBatchItems};
    mFreeList = NextOf(last);
    SetNext(last, nullptr);
    --mHeadRuns;
    return;
  }
  mHeadRuns = 0; // a shorter take leaves the head inside a run
  if (mFreeList != nullptr) {
    Link* last = mFreeList;
    uint32_t count = 1;
    for (Link* next = NextOf(last); next != nullptr && count < limit; next = NextOf(last)) {
      last = next;
      ++count;
    }
    chain = Chain{mFreeList, last, count};
    mFreeList = NextOf(last);
    SetNext(last, nullptr);
    return;
  }
  if (mNext >= mLimit) TakeBlock();
  // Carved in address order, so they are handed out in that order.
  Chain carved;
  for (; carved.count < limit && mNext < mLimit; mNext += mItemSize)
    Append(carved, reinterpret_cast<Link*>(mNext));
  chain = carved;
}

void NPoolBase::PutChain(const Chain& chain) {
  SetNext(chain.last, mFreeList);
  mFreeList = chain.first;
  mHeadRuns = 0;
}

void NPoolBase::PutChainOfRuns(const Chain& chain, uint32_t runs) {
  const uint32_t below = mHeadRuns;
  PutChain(chain);
  // The runs below stay at the head when the chain is nothing but runs.
  mHeadRuns = chain.count == runs * kBatchItems ? runs + below : runs;
}

void NPoolBase::TakeBlock() {
  // Allocated before any field changes, so a failure leaves the pool as it was.
  char* block = static_cast<char*>(::operator new(mBlockSize));
  mBlocks = new (block) Link{mBlocks};
  mNext = block + kBlockHeader;
  mLimit = block + mBlockSize - (mItemSize - 1);
  Poison(mNext, mBlockSize - kBlockHeader);
}

// Runs once per thread that used a cache, as the thread ends.
void NPoolBase::ReturnThreadCaches() {
  ThreadState& state = tThreadState;
  state.ending = true;
  NScopedLock hold(sRegistry.lock, true, true);
  for (int32_t slot = 0; slot < kCacheSlots; ++slot) {
    ThreadCache& cache = state.caches[slot];
    NPoolBase* pool = sRegistry.pools[slot];
    if (cache.items.count > 0 && pool != nullptr && pool->mId == cache.poolId) {
      NScopedLock poolHold(pool->mLock, true, true);
      pool->PutChain(cache.items);
    }
    cache = ThreadCache{};
  }
}

NPoolTake::~NPoolTake() {
  mPool.FreeChain(mChain, 0);
}

void* NPoolTake::Alloc() {
  if (mChain.count == 0) TakeBatch();
  Link* item = PopFront(mChain);
  Unpoison(item, mPool.mItemSize);
  return item;
}

void NPoolTake::TakeBatch() {
  mPool.TakeItems(mChain, NPoolBase::kBatchItems);
}

void NPoolReturn::Add(void* item) {
  Poison(item, mPool.mItemSize);
  Link* link = static_cast<Link*>(item);
  Append(mChain, link);
  const uint32_t place = (mChain.count - 1) % NPoolBase::kBatchItems;
  if (place == 0) mRunFirst = link;
  if (place == NPoolBase::kBatchItems - 1) MarkRun(mRunFirst, link);
}

void NPoolReturn::Flush() {
  mPool.FreeChain(mChain, mChain.count / NPoolBase::kBatchItems);
  mChain = NPoolBase::Chain{};
  mRunFirst = nullptr;
}
