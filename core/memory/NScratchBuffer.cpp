#include "core/memory/NScratchBuffer.h"

#include "core/threads/NCriticalSection.h"
#include "core/threads/NScopedLock.h"

#include <new>

// A doubly linked free list; most recently returned first.
struct NScratchBuffer::Pool {
  NScratchBuffer* head = nullptr;
  NScratchBuffer* tail = nullptr;
  int32_t count = 0;
  NCriticalSection lock; // guards the three fields above

  ~Pool() { Empty(); }

  void PushFront(NScratchBuffer* block) {
    block->mPrevious = nullptr;
    block->mNext = head;
    if (head != nullptr) {
      head->mPrevious = block;
    } else {
      tail = block;
    }
    head = block;
    ++count;
  }

  void Unlink(NScratchBuffer* block) {
    (block->mPrevious != nullptr ? block->mPrevious->mNext : head) = block->mNext;
    (block->mNext != nullptr ? block->mNext->mPrevious : tail) = block->mPrevious;
    block->mPrevious = nullptr;
    block->mNext = nullptr;
    --count;
  }

  void Empty() {
    NScopedLock hold(lock, true, true);
    while (head != nullptr) {
      NScratchBuffer* next = head->mNext;
      delete head;
      head = next;
    }
    tail = nullptr;
    count = 0;
  }
};

// One thread's blocks per size class, most recently released first, linked
// through mNext. Trivially destructible, so it stays usable while the thread's
// other thread-local objects are destroyed; from then on `ending` sends every
// call to the shared pools.
struct NScratchBuffer::ThreadCache {
  NScratchBuffer* heads[kClassCount] = {};
  int32_t counts[kClassCount] = {};
  bool returnsAtExit = false;
  bool ending = false;

  NScratchBuffer* Pop(int32_t sizeClass) {
    NScratchBuffer* block = heads[sizeClass];
    if (block == nullptr) return nullptr;
    heads[sizeClass] = block->mNext;
    block->mNext = nullptr;
    --counts[sizeClass];
    return block;
  }

  void Push(NScratchBuffer* block) {
    const int32_t sizeClass = block->mSizeClass;
    block->mNext = heads[sizeClass];
    heads[sizeClass] = block;
    ++counts[sizeClass];
  }
};

struct NScratchBuffer::ThreadExitHook {
  ~ThreadExitHook() { ReturnThreadCache(); }
};

// Constant-initialised, so a block may be acquired from any static initialiser.
constinit NScratchBuffer::Pool NScratchBuffer::sPools[kClassCount + 1];
constinit thread_local NScratchBuffer::ThreadCache NScratchBuffer::tCache;

NScratchBuffer::NScratchBuffer(int32_t sizeClass, uint32_t capacity)
    : mData(AllocateData(capacity)), mSizeClass(sizeClass), mCapacity(capacity) {}

NScratchBuffer::~NScratchBuffer() {
  FreeData(mData);
}

float* NScratchBuffer::AllocateData(uint32_t bytes) {
  return static_cast<float*>(::operator new (bytes, std::align_val_t{kAlignment}));
}

void NScratchBuffer::FreeData(float* data) {
  ::operator delete (data, std::align_val_t{kAlignment});
}

NScratchBuffer::Pool* NScratchBuffer::PoolOf(int32_t sizeClass) {
  if (sizeClass == kLargeClass) return &sPools[kClassCount];
  if (sizeClass >= 0 && sizeClass < kClassCount) return &sPools[sizeClass];
  return nullptr;
}

NScratchBuffer::ThreadCache* NScratchBuffer::CacheOfThisThread() {
  ThreadCache& cache = tCache;
  if (cache.ending) return nullptr;
  if (!cache.returnsAtExit) {
    static thread_local ThreadExitHook hook;
    cache.returnsAtExit = true;
  }
  return &cache;
}

// Runs as a thread that used its cache ends: the blocks join the shared pools.
void NScratchBuffer::ReturnThreadCache() {
  ThreadCache& cache = tCache;
  cache.ending = true;
  for (int32_t sizeClass = 0; sizeClass < kClassCount; ++sizeClass) {
    while (NScratchBuffer* block = cache.Pop(sizeClass))
      Release(&block);
  }
}

NScratchBuffer* NScratchBuffer::Acquire(uint32_t bytes) {
  const int32_t sizeClass = ClassFor(bytes);
  if (sizeClass == kLargeClass) return AcquireLarge(bytes);
  if (ThreadCache* cache = CacheOfThisThread()) {
    if (NScratchBuffer* block = cache->Pop(sizeClass)) return block;
  }
  Pool& pool = sPools[sizeClass];
  NScopedLock hold(pool.lock, true, true);
  NScratchBuffer* block = pool.head;
  if (block == nullptr) return new NScratchBuffer(sizeClass, ClassBytes(sizeClass));
  pool.Unlink(block);
  return block;
}

// Takes the first listed block that is big enough; failing that, grows the
// largest one, so the pool keeps one large block rather than several.
NScratchBuffer* NScratchBuffer::AcquireLarge(uint32_t bytes) {
  Pool& pool = *PoolOf(kLargeClass);
  NScopedLock hold(pool.lock, true, true);
  if (pool.head == nullptr) return new NScratchBuffer(kLargeClass, bytes);
  NScratchBuffer* largest = pool.head;
  for (NScratchBuffer* block = pool.head; block != nullptr; block = block->mNext) {
    if (block->mCapacity >= bytes) {
      pool.Unlink(block);
      return block;
    }
    if (block->mCapacity > largest->mCapacity) largest = block;
  }
  // The contents need not survive; the new data comes first so that a failed
  // allocation leaves the block listed as it was.
  float* data = AllocateData(bytes);
  FreeData(largest->mData);
  largest->mData = data;
  largest->mCapacity = bytes;
  pool.Unlink(largest);
  return largest;
}

void NScratchBuffer::Release(NScratchBuffer** block) {
  NScratchBuffer* released = *block;
  if (released == nullptr) return;
  Pool* pool = PoolOf(released->mSizeClass);
  if (pool == nullptr) return;
  ThreadCache* cache = released->mSizeClass == kLargeClass ? nullptr : CacheOfThisThread();
  if (cache != nullptr) {
    // A full cache hands the block to the pool only when the pool's lock is
    // free at once; otherwise the cache keeps one more.
    if (cache->counts[released->mSizeClass] < kCachedPerClass ||
        !pool->lock.Acquire(false, true, false)) {
      cache->Push(released);
      return;
    }
  } else {
    pool->lock.Acquire(true, true, true);
  }
  pool->PushFront(released);
  pool->lock.Release(true);
}

void NScratchBuffer::EmptyPools() {
  if (ThreadCache* cache = CacheOfThisThread()) {
    for (int32_t sizeClass = 0; sizeClass < kClassCount; ++sizeClass) {
      while (NScratchBuffer* block = cache->Pop(sizeClass))
        delete block;
    }
  }
  for (Pool& pool : sPools)
    pool.Empty();
}
