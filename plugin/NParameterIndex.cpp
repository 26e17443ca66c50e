/*
 * Builds and searches two hash tables that turn a parameter's name or its object into its index.
 * Build empties the table, sizes it for the record count and inserts each record in order into the
 * bucket its hash selects; Find masks the hash the same way and scans that one bucket. Both depend
 * on the bucket count being a power of two, so that the count less one works as a mask.
 */
#include "plugin/NParameterIndex.h"

#include <bit>
#include <cstring>

namespace {

// The position of the first entry not ordered before the key.
template <class Entry, class Less>
int32_t LowerBound(const NSmallArray<Entry, 4>& bucket, Less less) {
  int32_t low = 0;
  int32_t high = bucket.Count();
  // Entries below low are ordered before the key and those from high on are not, so the two meet
  // at the insertion point.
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
  // Negative counts give 0; 5 records give 8 buckets.
  if (count <= 2) return count < 0 ? 0 : count;
  return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(count)));
}

uint32_t NParameterNameIndex::Hash(const char* name, int32_t length) {
  uint32_t h = 0;
  for (int32_t i = 0; i < length; ++i)
    h = MixByte(h, name[i]);
  return Finish(h);
}

void NParameterNameIndex::Build(const char* const* names, int32_t count) {
  Clear();
  const int32_t buckets = ParameterIndexBucketCount(count);
  mBuckets.resize(static_cast<size_t>(buckets));
  // With no records this wraps to all ones, but then there are no buckets and Find returns before
  // using the mask.
  mMask = static_cast<uint32_t>(buckets - 1);
  for (int32_t i = 0; i < count; ++i) {
    const char* name = names[i];
    const uint32_t hash = Hash(name, static_cast<int32_t>(std::strlen(name)));
    NSmallArray<Entry, 4>& bucket = mBuckets[hash & mMask];
    // An equal name is inserted ahead of the earlier one, so Find returns the later index: for the
    // names a, b, a it gives 2 for a.
    const int32_t at =
        LowerBound(bucket, [&](const Entry& entry) { return std::strcmp(entry.name, name) < 0; });
    bucket.Insert(at, Entry{name, hash, i});
    ++mEntryCount;
  }
}

// Buckets hold a few entries: the stored hashes spare nearly every text
// comparison.
int32_t NParameterNameIndex::Find(const char* name, uint32_t hash) const {
  // Guards the access below, which needs at least one bucket.
  if (mBuckets.empty()) return -1;
  const NSmallArray<Entry, 4>& bucket = mBuckets[hash & mMask];
  for (int32_t i = 0; i < bucket.Count(); ++i) {
    const Entry& entry = bucket[i];
    if (entry.hash == hash && std::strcmp(entry.name, name) == 0) return entry.index;
  }
  return -1;
}

void NParameterNameIndex::Clear() {
  // Swapping with an empty temporary frees the memory, which clear() would keep as capacity.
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
  // The pointer is compared by address and not dereferenced, so the object behind it need not
  // exist any more.
  const uint64_t address = reinterpret_cast<uintptr_t>(parameter);
  const NSmallArray<Entry, 4>& bucket = mBuckets[BucketHash(address) & mMask];
  for (int32_t i = 0; i < bucket.Count(); ++i)
    if (bucket[i].address == address) return bucket[i].index;
  return -1;
}

void NParameterObjectIndex::Clear() {
  std::vector<NSmallArray<Entry, 4>>().swap(mBuckets);
  mMask = 0;
  mEntryCount = 0;
}
