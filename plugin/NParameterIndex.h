#pragma once
// The two look-up tables of the parameter registry: registry name to index
// and parameter object to index. Both are hash tables whose bucket count is
// the record count rounded up to a power of two (0, 1 and 2 stay); each
// bucket's entries are kept in order (names byte-wise, objects by address).
// A table is built whole from the records, so the buckets lie one after the
// other in one array, found through an array of bucket starts.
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
  int32_t Find(const NParameterBase* parameter) const;
  void Clear();
  bool IsEmpty() const { return mEntries.empty(); }

private:
  struct Entry {
    uint64_t address;
    int32_t index;
  };

  // Fibonacci hashing: the product's upper half depends on every address
  // bit, so the aligned, evenly spaced addresses of parameters allocated one
  // after the other spread over the buckets.
  static uint32_t BucketHash(uint64_t address) {
    return static_cast<uint32_t>((address * 0x9E3779B97F4A7C15ull) >> 32);
  }

  std::vector<Entry> mEntries;
  std::vector<uint32_t> mStarts;
  uint32_t mMask = 0;
};
