#pragma once
// Temporary 32-byte aligned blocks for signal processing, reused by size class
// through process-wide pools so that a processing path stops allocating once it
// has its first blocks. Any thread may acquire and release, the audio thread
// included; a block belongs to one caller between the two.
//
// Each thread keeps the blocks of the size classes it released in a cache of
// its own in front of the shared pools: once a class has been used on a
// thread, acquiring and releasing its blocks there takes no lock and
// allocates nothing. A thread's cache joins the shared pools when it ends.

#include <cstddef>
#include <cstdint>

class NScratchBuffer {
public:
  static constexpr size_t kAlignment = 32;
  static constexpr int32_t kClassCount = 5;
  static constexpr int32_t kLargeClass = -1;

  // Bytes of a class-k block: 256 << 2k, from 256 to 65536.
  static constexpr uint32_t ClassBytes(int32_t sizeClass) { return 256u << (2 * sizeClass); }
  // The smallest class whose blocks hold `bytes`, or kLargeClass above 65536.
  static constexpr int32_t ClassFor(uint32_t bytes) {
    for (int32_t sizeClass = 0; sizeClass < kClassCount; ++sizeClass) {
      if (ClassBytes(sizeClass) >= bytes) return sizeClass;
    }
    return kLargeClass;
  }

  // A block with room for at least `bytes` bytes, taken from this thread's
  // cache, its class's pool or newly allocated; its contents are undefined.
  // Raises std::bad_alloc when memory is exhausted.
  static NScratchBuffer* Acquire(uint32_t bytes);
  // Puts *block at the head of this thread's cache (a large block: of the
  // large pool's list), so it is the next one handed out here; does nothing
  // when *block is null. *block is left as it is.
  static void Release(NScratchBuffer** block);
  // Frees every listed block of every pool and of this thread's cache; other
  // threads' caches stay as they are. Blocks handed out at the time stay
  // valid and return to the emptied lists when released.
  static void EmptyPools();

  float* GetData() const { return mData; }
  uint32_t GetCapacity() const { return mCapacity; } // bytes of data
  int32_t GetSizeClass() const { return mSizeClass; }

  // Blocks a thread keeps per size class before further ones go to the pool.
  static constexpr int32_t kCachedPerClass = 8;

private:
  struct Pool;
  struct ThreadCache;
  struct ThreadExitHook;

  NScratchBuffer(int32_t sizeClass, uint32_t capacity);
  NScratchBuffer(const NScratchBuffer&) = delete;
  NScratchBuffer& operator=(const NScratchBuffer&) = delete;
  ~NScratchBuffer();

  static Pool* PoolOf(int32_t sizeClass);
  // This thread's cache, or null once the thread is ending.
  static ThreadCache* CacheOfThisThread();
  static void ReturnThreadCache();
  static NScratchBuffer* AcquireLarge(uint32_t bytes);
  static float* AllocateData(uint32_t bytes);
  static void FreeData(float* data);

  NScratchBuffer* mPrevious = nullptr; // links in a pool's list or a cache; null while handed out
  NScratchBuffer* mNext = nullptr;
  float* mData;
  int32_t mSizeClass; // 0 to 4, or kLargeClass
  uint32_t mCapacity;

  // The class pools 0 to 4, then the large pool.
  static Pool sPools[kClassCount + 1];
  static thread_local ThreadCache tCache;
};
