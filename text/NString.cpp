#include "text/NString.h"

#include <cstdlib>
#include <cstring>

template <int Room>
void NStringBase<Room>::Reserve(int32_t n) {
  if (n < 0) n = 0;
  const int32_t keep = n < mLength ? n : mLength;
  if (mKind == kInline) {
    if (n <= kInlineLimit) return;
    NStringBlock* block = NStringBlock::Allocate(n);
    char16_t* target = block->Units();
    for (int32_t i = 0; i < keep; ++i) target[i] = mStorage.units[i];
    target[keep] = 0;
    mKind = kShared;
    mStorage.heap = target;
    mLength = keep;
    return;
  }
  if (mKind == kShared) {
    NStringBlock* block = NStringBlock::Of(mStorage.heap);
    if (block->refCount.load(std::memory_order_acquire) < 2) {
      if (block->capacity < NStringBlock::SizeFor(n))
        mStorage.heap = NStringBlock::Grow(block, n)->Units();
      return;
    }
    // Shared: copy first, then drop our reference, so that another holder's
    // release cannot free the block while it is being read.
    const char16_t* source = mStorage.heap;
    ReserveEmpty(n);
    char16_t* target = WritableUnits();
    for (int32_t i = 0; i < keep; ++i) target[i] = source[i];
    SetLength(keep);
    NStringBlock::Release(block);
    return;
  }
  const char* source = mStorage.literal;
  ReserveEmpty(n);
  char16_t* target = WritableUnits();
  for (int32_t i = 0; i < keep; ++i) target[i] = static_cast<unsigned char>(source[i]);
  SetLength(keep);
}

template void NStringBase<4>::Reserve(int32_t);
template void NStringBase<24>::Reserve(int32_t);
template void NStringBase<60>::Reserve(int32_t);

int32_t NStringBlock::SizeFor(int32_t units) {
  const int64_t needed = 2 * static_cast<int64_t>(units) + 10;
  int64_t size = 16;
  while (size < needed) size <<= 1;
  if (size > INT32_MAX) throw std::bad_alloc();
  return static_cast<int32_t>(size);
}

NStringBlock* NStringBlock::Allocate(int32_t units) {
  const int32_t size = SizeFor(units);
  void* memory = std::malloc(static_cast<size_t>(size));
  if (!memory) throw std::bad_alloc();
  NStringBlock* block = static_cast<NStringBlock*>(memory);
  block->capacity = size;
  new (&block->refCount) std::atomic<int32_t>(1);
  return block;
}

NStringBlock* NStringBlock::Grow(NStringBlock* block, int32_t units) {
  const int32_t size = SizeFor(units);
  // The block is private (count 1), so moving its bytes is safe.
  void* memory = std::realloc(static_cast<void*>(block), static_cast<size_t>(size));
  if (!memory) throw std::bad_alloc();
  NStringBlock* grown = static_cast<NStringBlock*>(memory);
  grown->capacity = size;
  return grown;
}

void NStringBlock::Release(NStringBlock* block) {
  if (block->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) std::free(block);
}

NString NString::FromAnsi(const char* text) {
  NString result;
  result.CopyUnits(text, static_cast<int32_t>(std::strlen(text)));
  return result;
}

NString NString::FromWide(const char16_t* text) {
  int32_t n = 0;
  while (text[n] != 0) ++n;
  return FromUnits(text, n);
}

NString NString::FromUnits(const char16_t* units, int32_t n) {
  NString result;
  result.CopyUnits(units, n);
  return result;
}

NString& NString::AssignCString(const char* text) {
  *this = FromAnsi(text);
  return *this;
}

NString& NString::AssignLiteral(const char* text) {
  *this = FromLiteral(text, static_cast<int32_t>(std::strlen(text)));
  return *this;
}
