/*
 * Spreads codes over 32 buckets by their low five bits and keeps each bucket sorted by code, so
 * that Find and Insert share LowerBound.
 */
#include "graphics/fonts/NGlyphMap.h"

int32_t NGlyphMap::LowerBound(const Bucket& bucket, uint16_t code) {
  int32_t first = 0;
  int32_t last = bucket.Count();
  // Short buckets are scanned in order and longer ones halved; both ways give the same index,
  // Count() when every code is lower.
  if (last <= 7) {
    while (first < last && bucket[first].code < code)
      ++first;
    return first;
  }
  while (first < last) {
    const int32_t middle = first + (last - first) / 2;
    if (bucket[middle].code < code)
      first = middle + 1;
    else
      last = middle;
  }
  return first;
}

NGlyph* NGlyphMap::Find(uint16_t code) const {
  if (!mBuckets) return nullptr;
  // The mask works as a remainder because kBucketCount is a power of two: codes 321 and 353 both
  // land in bucket 1.
  const Bucket& bucket = mBuckets[code & (kBucketCount - 1)];
  const int32_t index = LowerBound(bucket, code);
  return index < bucket.Count() && bucket[index].code == code ? bucket[index].glyph : nullptr;
}

void NGlyphMap::Insert(uint16_t code, NGlyph* glyph) {
  // Frees the glyph if making the table or growing the bucket throws.
  std::unique_ptr<NGlyph> owned(glyph);
  if (!mBuckets) mBuckets = std::make_unique<Bucket[]>(kBucketCount);
  Bucket& bucket = mBuckets[code & (kBucketCount - 1)];
  bucket.Insert(LowerBound(bucket, code), Item{code, glyph});
  owned.release();
  ++mCount;
}

void NGlyphMap::Clear(bool keepStorage, bool freeTable) {
  if (mBuckets) {
    for (int32_t b = 0; b < kBucketCount; ++b) {
      Bucket& bucket = mBuckets[b];
      for (int32_t i = 0; i < bucket.Count(); ++i)
        delete bucket[i].glyph;
      bucket.Clear(false, !keepStorage);
    }
  }
  mCount = 0;
  if (freeTable) mBuckets.reset();
}
