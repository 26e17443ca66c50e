#pragma once
// The two look-up tables of the parameter registry: registry name to index
// and parameter object to index. The names' table has as many buckets as
// the record count rounded up to a power of two (0, 1 and 2 stay), each
// bucket's entries kept in byte order; it is built whole from the records,
// so the buckets lie one after the other in one array, found through an
// array of bucket starts. The objects' table is open-addressed.
//
// Built and cleared only by the registry's builder under its exclusive lock;
// looked up by any thread holding that lock shared.

#include <cstdint>
#include <vector>

class NParameterBase;

// The bucket count of a table of count entries.
int32_t ParameterIndexBucketCount(int32_t count);

class NParameterNameIndex {
public:
  // The registry's name hash, 8 bytes a step with 'A'..'Z' folded; folding
  // only picks the bucket, entries compare exact bytes.
  static uint32_t Hash(const char* name, int32_t length);

  // Index of every name in names[0..count-1] (zero-terminated 8-bit texts
  // that outlive the table) under its position.
  void Build(const char* const* names, int32_t count);
  // -1 when the name, whose Hash is given, is not in the table.
  int32_t Find(const char* name, uint32_t hash) const;
  void Clear();
  bool IsEmpty() const { return mEntries.empty(); }
  int32_t GetBucketCount() const { return mBucketCount; }

private:
  struct Entry {
    const char* name;
    uint32_t hash;
    int32_t index;
  };

  std::vector<Entry> mEntries;   // bucket by bucket
  std::vector<uint32_t> mStarts; // bucket b holds entries mStarts[b] .. mStarts[b + 1] - 1
  uint32_t mMask = 0;
  int32_t mBucketCount = 0;
};

class NParameterObjectIndex {
public:
  void Build(NParameterBase* const* parameters, int32_t count);
  // -1 when the object is not in the table.
  int32_t Find(const NParameterBase* parameter) const {
    if (mSlots.empty()) return -1;
    const uint64_t address = reinterpret_cast<uintptr_t>(parameter);
    for (uint32_t s = BucketHash(address) & mMask;; s = (s + 1) & mMask) {
      const Slot& slot = mSlots[s];
      if (slot.index < 0) return -1;
      if (slot.address == address) return slot.index;
    }
  }
  void Clear();
  bool IsEmpty() const { return mSlots.empty(); }

private:
  // An open-addressed table at most half full, so a look-up usually reads
  // one slot; an object listed twice is found under its first index.
  struct Slot {
    uint64_t address;
    int32_t index; // -1: free
  };

  // Fibonacci hashing: the product's upper half depends on every address
  // bit, so the aligned, evenly spaced addresses of parameters allocated one
  // after the other spread over the slots.
  static uint32_t BucketHash(uint64_t address) {
    return static_cast<uint32_t>((address * 0x9E3779B97F4A7C15ull) >> 32);
  }

  std::vector<Slot> mSlots;
  uint32_t mMask = 0;
};
