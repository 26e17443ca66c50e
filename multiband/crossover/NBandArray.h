#pragma once
// The section-set arrays of the IIR crossover: one record per band, each of
// five sections owning one block apiece, and a section count. The storage
// grows and shrinks by powers of two, so a rebuild with the same band count
// keeps its blocks.

#include <cstdint>
#include <memory>
#include <vector>

struct NBandRecord {
  static constexpr int kSections = 5;
  std::unique_ptr<double[]> sections[kSections];
  int32_t count = 0;

  // Frees the blocks unless keep is set; the count becomes 0.
  void Reset(bool keep);
};

class NBandArray {
public:
  // Every record reset (blocks kept when asked); with release the storage
  // goes too; the count becomes 0.
  void Clear(bool keep, bool release);
  // Records beyond count reset (blocks kept when asked) and dropped; the
  // storage becomes the power of two at or above count (count itself below
  // 3). Nothing when fewer records than count are held.
  void Truncate(int32_t count, bool keep);
  // Grows to count records (new ones empty), storage by the same rule.
  void Resize(int32_t count);

  int32_t Count() const { return mCount; }
  int32_t Capacity() const { return static_cast<int32_t>(mRecords.size()); }
  NBandRecord& operator[](int32_t i) { return mRecords[static_cast<size_t>(i)]; }

private:
  void Reallocate(int32_t capacity);

  std::vector<NBandRecord> mRecords; // its size is the capacity
  int32_t mCount = 0;
};
