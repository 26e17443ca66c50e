#include "text/strings/NWordListCache.h"

#include <memory>

NStringArray& NWordListCache::Add() {
  auto list = std::make_unique<NStringArray>();
  mLists.Add(list.get()); // may raise; the list is still ours then
  return *list.release();
}

void NWordListCache::SetCount(int32_t count, bool keep) {
  mLists.Truncate(count, keep);
}
