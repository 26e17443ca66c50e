/*
 * Exercises NHashTable with its address hash, and NCodeUnitTable, a lookup from code units to
 * bytes. A key's hash, cut by the mask, picks a bucket whose entries are kept sorted by key. The
 * default policy deletes the stored objects, and Tracked counts those deletions in deaths;
 * NNotOwned leaves them alone, so such tables can point at objects on the stack. Growing spreads
 * the entries anew, but shrinking drops buckets together with what they hold.
 */
#include "core/containers/NHashTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/CountedDestructions.h"

namespace {

const void* Address(uint64_t value) {
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(value));
}

// A bucket with few entries keeps them inside its own object, so its item pointer must lie within
// the bucket's bytes. A pointer left over from before the table moved would fall outside.
template <class Bucket>
bool BucketUsesInlineArea(const Bucket& bucket) {
  const auto* begin = reinterpret_cast<const unsigned char*>(&bucket);
  const auto* items = reinterpret_cast<const unsigned char*>(bucket.Items());
  return items >= begin && items < begin + sizeof(bucket);
}

// Multiples of 4096 all hash to bucket 0: k and k >> 7 have their low 5 bits clear.
constexpr uint64_t kSameBucketStep = 4096;

TEST(NAddressKey, HashUsesOnlyTheLow32Bits) {
  EXPECT_EQ(NAddressKey::Hash(0x12345678), 0x12345678u ^ (0x12345678u >> 7));
  EXPECT_EQ(NAddressKey::Hash(int64_t{0x7ABC'0000'1234'5678}), NAddressKey::Hash(0x12345678));

  int deaths = 0;
  auto* low = new Tracked(&deaths);
  auto* high = new Tracked(&deaths);
  NHashTable<Counted> table;
  table.Insert(Address(0x40), low);
  table.Insert(Address(0x1'0000'0040), high);
  // 0x40 >> 7 is 0, so the hash is 0x40 and its low five bits pick bucket 0. The high half of a
  // key plays no part in the hash, so both keys land there and only comparing the full keys tells
  // them apart.
  EXPECT_EQ(table.BucketAt((0x40 ^ (0x40 >> 7)) & 31).Count(), 2);
  EXPECT_EQ(table.Get(Address(0x40)), low);
  EXPECT_EQ(table.Get(Address(0x1'0000'0040)), high);
  EXPECT_EQ(table.Get(Address(0x2'0000'0040)), nullptr);
}

TEST(NHashTable, LookUpFindsEveryKeyOfABucketAndNoOther) {
  for (uint64_t n = 1; n <= 12; ++n) {
    NHashTable<Counted, NNotOwned> table;
    Counted objects[12];
    for (uint64_t i = 0; i < n; ++i) // even multiples, in descending order
      table.Insert(Address(2 * (n - 1 - i) * kSameBucketStep), &objects[n - 1 - i]);
    ASSERT_EQ(table.BucketAt(0).Count(), static_cast<int32_t>(n));
    for (uint64_t i = 0; i < n; ++i) {
      EXPECT_EQ(table.Get(Address(2 * i * kSameBucketStep)), &objects[i]) << n << " " << i;
      // Odd multiples hash to the same bucket and fall between or after the stored keys, so the
      // miss has to come from comparing keys.
      EXPECT_EQ(table.Get(Address((2 * i + 1) * kSameBucketStep)), nullptr) << n << " " << i;
    }
  }
}

TEST(NHashTable, EntriesOfALongBucketStayInAscendingOrder) {
  const uint64_t order[] = {5, 0, 11, 2, 9, 1, 10, 4, 3, 8, 7, 6};
  Counted object;
  NHashTable<Counted, NNotOwned> table;
  for (uint64_t i : order)
    table.Insert(Address(i * kSameBucketStep), &object);
  const auto& bucket = table.BucketAt(0);
  ASSERT_EQ(bucket.Count(), 12);
  for (int32_t i = 0; i < bucket.Count(); ++i)
    EXPECT_EQ(bucket[i].key, static_cast<int64_t>(i * kSameBucketStep));
}

TEST(NHashTable, OwnedObjectsAreDeletedOnRemoveAndClearUnlessKept) {
  int deaths = 0;
  // Both the unique_ptr and the table hold this object, so it would be deleted twice if Remove
  // ignored its keep argument.
  auto kept = std::make_unique<Tracked>(&deaths);
  NHashTable<Counted> table;
  table.Insert(Address(0x1000), new Tracked(&deaths));
  table.Insert(Address(0x2000), kept.get());
  table.Insert(Address(0x3000), new Tracked(&deaths));
  table.Remove(Address(0x1000));
  EXPECT_EQ(deaths, 1);
  table.Remove(Address(0x2000), true);
  table.Remove(Address(0x9000));
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(table.Count(), 1);
  table.Clear();
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(table.BucketCount(), 0);
  EXPECT_EQ(table.TableCapacity(), 0);
}

TEST(NHashTable, SetBucketCountRoundsUpToAPowerOfTwo) {
  const struct {
    int32_t requested, count;
  } cases[] = {{1, 1}, {2, 2}, {3, 4}, {5, 8}, {32, 32}, {33, 64}, {0, 0}, {-3, 0}};
  for (const auto& c : cases) {
    NHashTable<Counted> table;
    table.SetBucketCount(c.requested);
    EXPECT_EQ(table.BucketCount(), c.count) << c.requested;
    EXPECT_EQ(table.Mask(), c.count > 0 ? c.count - 1 : 0) << c.requested;
  }
}

TEST(NHashTable, BucketCountSetBeforeInsertingIsKept) {
  Counted object;
  NHashTable<Counted, NNotOwned> table;
  table.SetBucketCount(8);
  table.Insert(Address(0x1234), &object);
  EXPECT_EQ(table.BucketCount(), 8);
  // 0x1234 >> 7 is 0x24 and 0x1234 ^ 0x24 is 0x1210, so the mask 7 picks bucket 0.
  EXPECT_EQ(table.BucketAt((0x1234 ^ (0x1234 >> 7)) & 7).Count(), 1);
  EXPECT_EQ(table.Get(Address(0x1234)), &object);
}

TEST(NHashTable, MovingTheTableKeepsInlineBucketsInTheirOwnArea) {
  Counted objects[3];
  NHashTable<Counted, NNotOwned> table;
  const uint64_t keys[] = {1, 1 + 4096, 1 + 8192}; // bucket 1 of 32; 1, 33, 1 of 64
  for (int32_t i = 0; i < 3; ++i)
    table.Insert(Address(keys[i]), &objects[i]);
  ASSERT_EQ(table.BucketAt(1).Count(), 3);
  table.SetBucketCount(64);
  EXPECT_EQ(table.BucketAt(1).Count(), 2);
  EXPECT_EQ(table.BucketAt(33).Count(), 1);
  EXPECT_TRUE(BucketUsesInlineArea(table.BucketAt(1)));
  EXPECT_TRUE(BucketUsesInlineArea(table.BucketAt(33)));
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(table.Get(Address(keys[i])), &objects[i]) << i;
}

// Keys 0, 8, 16 ... 2040 spread over buckets by the address hash.
class NHashTableResize : public ::testing::Test {
protected:
  static constexpr int32_t kKeys = 256;
  static const void* Key(int32_t i) { return Address(static_cast<uint64_t>(i) * 8); }

  void SetUp() override {
    for (int32_t i = 0; i < kKeys; ++i)
      table.Insert(Key(i), new Tracked(&deaths));
  }

  // Declared before the table so that it outlives it and can still count deletions while the table
  // is being destroyed.
  int deaths = 0;
  NHashTable<Counted> table;
};

TEST_F(NHashTableResize, GrowingKeepsEveryEntryFindable) {
  // 100 is rounded up to 128, and entries move: key 32 has hash 32, which is bucket 0 of 32 but
  // bucket 32 of 128.
  table.SetBucketCount(100);
  EXPECT_EQ(table.BucketCount(), 128);
  EXPECT_EQ(table.TableCapacity(), 128);
  EXPECT_EQ(table.Count(), kKeys);
  for (int32_t i = 0; i < kKeys; ++i)
    EXPECT_NE(table.Get(Key(i)), nullptr) << i;
  EXPECT_EQ(deaths, 0);
}

TEST_F(NHashTableResize, ShrinkingDeletesTheObjectsOfDroppedBuckets) {
  int32_t kept = 0;
  // Only buckets 0 to 7 survive. Their entries have bits 3 and 4 of the hash clear, so the mask 7
  // still leads to the same bucket and they stay findable; the other entries are lost with their
  // objects.
  for (int32_t b = 0; b < 8; ++b)
    kept += table.BucketAt(b).Count();
  table.SetBucketCount(8);
  EXPECT_EQ(table.BucketCount(), 8);
  EXPECT_EQ(table.TableCapacity(), 8);
  EXPECT_EQ(table.Count(), kept);
  EXPECT_EQ(deaths, kKeys - kept);
  int32_t found = 0;
  for (int32_t i = 0; i < kKeys; ++i)
    found += table.Get(Key(i)) != nullptr;
  EXPECT_EQ(found, kept);

  table.SetBucketCount(0);
  EXPECT_EQ(deaths, kKeys);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.TableCapacity(), 0);
}

TEST(NCodeUnitTable, MapsUnitsToBytesLikeAReverseCodePage) {
  NCodeUnitTable table;
  EXPECT_EQ(table.Find(0x20AC), nullptr);
  for (int32_t i = 0; i < 128; ++i) {
    // The last eight bytes, 0xF8 to 0xFF, share the unit 0xFFFD. All eight are stored, as the
    // count of 128 shows, and the test accepts whichever of them Find returns.
    const uint16_t unit = i < 120 ? static_cast<uint16_t>(0x2000 + 3 * i) : 0xFFFD;
    table.Insert(unit, static_cast<uint8_t>(0x80 + i));
  }
  EXPECT_EQ(table.Count(), 128);
  for (int32_t i = 0; i < 120; ++i) {
    const uint8_t* byte = table.Find(static_cast<uint16_t>(0x2000 + 3 * i));
    ASSERT_NE(byte, nullptr) << i;
    EXPECT_EQ(*byte, 0x80 + i);
  }
  const uint8_t* replacement = table.Find(0xFFFD);
  ASSERT_NE(replacement, nullptr);
  EXPECT_GE(*replacement, 0x80 + 120);
  EXPECT_EQ(table.Find(0x2001), nullptr);
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Find(0x2000), nullptr);
}

} // namespace
