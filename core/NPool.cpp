#include "core/NPool.h"

#include "core/NScopedLock.h"

#include <new>

NPoolBase::~NPoolBase() {
  // Free items lie inside the blocks, so only the blocks are walked.
  while (mBlocks != nullptr) {
    Link* older = mBlocks->next;
    ::operator delete(mBlocks);
    mBlocks = older;
  }
}

void* NPoolBase::Alloc(size_t itemSize, size_t blockSize) {
  NScopedLock hold(mLock, true, true);
  if (mFreeList != nullptr) {
    Link* item = mFreeList;
    mFreeList = item->next;
    return item;
  }
  if (mNext >= mLimit) TakeBlock(itemSize, blockSize);
  void* item = mNext;
  mNext += itemSize;
  return item;
}

void NPoolBase::Free(void* item) {
  NScopedLock hold(mLock, true, true);
  mFreeList = new (item) Link{mFreeList};
}

void NPoolBase::TakeBlock(size_t itemSize, size_t blockSize) {
  // Allocated before any field changes, so a failure leaves the pool as it was.
  char* block = static_cast<char*>(::operator new(blockSize));
  mBlocks = new (block) Link{mBlocks};
  mNext = block + kBlockHeader;
  mLimit = block + blockSize - (itemSize - 1);
}
