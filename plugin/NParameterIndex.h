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
  // The registry's name hash: one-at-a-time over the bytes (sign-extended),
  // 'A'..'Z' folded; folding only picks the bucket, entries compare exact
  // bytes.
  static uint32_t Hash(const char* name, int32_t length);
  // The mix of one byte into a running hash, and the hash's final steps.
  static uint32_t MixByte(uint32_t h, char byte) {
    auto unit = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(byte)));
    if (static_cast<uint16_t>(unit - 'A') < 26) unit = static_cast<uint16_t>(unit + 0x20);
    h += unit;
    h += h << 10;
    return h ^ (h >> 6);
  }
  static uint32_t Finish(uint32_t h) {
    h += h << 3;
    h ^= h >> 11;
    return h + (h << 15);
  }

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

  static uint32_t BucketHash(uint64_t address) {
    const uint32_t low = static_cast<uint32_t>(address);
    return low ^ (low >> 7);
  }

  std::vector<Entry> mEntries;
  std::vector<uint32_t> mStarts;
  uint32_t mMask = 0;
};
