#include "plugin/NParameterIndex.h"

#include <bit>
#include <cstring>

#include "io/NXmlKey.h"

namespace {

// The position of the first entry not ordered before the key.
template <class Entry, class Less>
int32_t LowerBound(const NSmallArray<Entry, 4>& bucket, Less less) {
  int32_t low = 0;
  int32_t high = bucket.Count();
  while (low < high) {
    const int32_t middle = (low + high) / 2;
    if (less(bucket[middle]))
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

} // namespace

int32_t ParameterIndexBucketCount(int32_t count) {
  if (count <= 2) return count < 0 ? 0 : count;
  return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(count)));
}

uint32_t NParameterNameIndex::Hash(const char* name, int32_t length) {
  return NXmlKeyHash(name, length);
}

void NParameterNameIndex::Build(const char* const* names, int32_t count) {
  Clear();
  const int32_t buckets = ParameterIndexBucketCount(count);
  mBuckets.resize(static_cast<size_t>(buckets));
  mMask = static_cast<uint32_t>(buckets - 1);
  for (int32_t i = 0; i < count; ++i) {
    const char* name = names[i];
    const uint32_t hash = Hash(name, static_cast<int32_t>(std::strlen(name)));
    NSmallArray<Entry, 4>& bucket = mBuckets[hash & mMask];
    const int32_t at =
        LowerBound(bucket, [&](const Entry& entry) { return std::strcmp(entry.name, name) < 0; });
    bucket.Insert(at, Entry{name, hash, i});
    ++mEntryCount;
  }
}

int32_t NParameterNameIndex::Find(const char* name, int32_t length) const {
  if (mBuckets.empty()) return -1;
  const NSmallArray<Entry, 4>& bucket = mBuckets[Hash(name, length) & mMask];
  const int32_t at =
      LowerBound(bucket, [&](const Entry& entry) { return std::strcmp(entry.name, name) < 0; });
  if (at < bucket.Count() && std::strcmp(bucket[at].name, name) == 0) return bucket[at].index;
  return -1;
}

void NParameterNameIndex::Clear() {
  std::vector<NSmallArray<Entry, 4>>().swap(mBuckets);
  mMask = 0;
  mEntryCount = 0;
}

void NParameterObjectIndex::Build(NParameterBase* const* parameters, int32_t count) {
  Clear();
  const int32_t buckets = ParameterIndexBucketCount(count);
  mBuckets.resize(static_cast<size_t>(buckets));
  mMask = static_cast<uint32_t>(buckets - 1);
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t address = reinterpret_cast<uintptr_t>(parameters[i]);
    NSmallArray<Entry, 4>& bucket = mBuckets[BucketHash(address) & mMask];
    const int32_t at =
        LowerBound(bucket, [&](const Entry& entry) { return entry.address < address; });
    bucket.Insert(at, Entry{address, i});
    ++mEntryCount;
  }
}

int32_t NParameterObjectIndex::Find(const NParameterBase* parameter) const {
  if (mBuckets.empty()) return -1;
  const uint64_t address = reinterpret_cast<uintptr_t>(parameter);
  const NSmallArray<Entry, 4>& bucket = mBuckets[BucketHash(address) & mMask];
  const int32_t at =
      LowerBound(bucket, [&](const Entry& entry) { return entry.address < address; });
  if (at < bucket.Count() && bucket[at].address == address) return bucket[at].index;
  return -1;
}

void NParameterObjectIndex::Clear() {
  std::vector<NSmallArray<Entry, 4>>().swap(mBuckets);
  mMask = 0;
  mEntryCount = 0;
}
