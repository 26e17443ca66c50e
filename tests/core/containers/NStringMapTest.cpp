/*
 * Checks a map from text keys to values by predicting where its entries must land. ReferenceHash
 * and ReferenceBucket recompute the hash without the map's own code, CollidingKeys uses them to
 * gather keys for a single bucket, and the tests then read counts, capacities and item addresses
 * through BucketAt. Buckets come into being with the first insertion, so a test inserts before it
 * calls BucketAt.
 */
#include "core/containers/NStringMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestText.h"
#include "core/CountedDestructions.h"
#include "text/strings/NTextCompare.h"

namespace {

// The one-at-a-time hash written out independently, over Latin-1 or UTF-16.
template <class Text>
uint32_t ReferenceHash(const Text& text) {
  // For "a" (0x61) the loop leaves 0x18270, and the three final steps give 0xD95F0, 0xD9442 and
  // 0xCA2E9442, the value the first test expects.
  uint32_t h = 0;
  for (auto unit : text) {
    // Widening through the unsigned type keeps the byte 0xC4 at 196; where char is signed it would
    // otherwise become 0xFFFFFFC4 and no longer match the UTF-16 unit 0x00C4.
    uint32_t c = static_cast<std::make_unsigned_t<decltype(unit)>>(unit);
    if (c >= 'A' && c <= 'Z') c += 32;
    h += c;
    h += h << 10;
    h ^= h >> 6;
  }
  if (text.empty()) return 0;
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

int32_t ReferenceBucket(const std::string& key) {
  // The low five bits select among 32 buckets, so this agrees with the map only while its mask is
  // 31.
  return static_cast<int32_t>(ReferenceHash(key) & 31);
}

// n keys "key0", "key1", ... that share one bucket.
std::vector<std::string> CollidingKeys(size_t n) {
  std::vector<std::string> keys;
  const int32_t bucket = ReferenceBucket("key0");
  for (int32_t i = 0; keys.size() < n; ++i) {
    std::string key = "key" + std::to_string(i);
    if (ReferenceBucket(key) == bucket) keys.push_back(key);
  }
  return keys;
}

NString Text(const std::string& s) {
  return NString::FromAnsi(s.c_str());
}

template <class Bucket>
bool UsesInlineArea(const Bucket& bucket) {
  // Items() points into the bucket object itself while entries are stored inline; a heap block or
  // a null pointer falls outside this byte range.
  const auto* begin = reinterpret_cast<const unsigned char*>(&bucket);
  const auto* items = reinterpret_cast<const unsigned char*>(bucket.Items());
  return items >= begin && items < begin + sizeof(bucket);
}

// The value stored under key, or "<none>".
NString ValueOf(const NStringMap<NString>& map, const NString& key) {
  const NString* value = map.Find(key);
  return value ? *value : NString("<none>");
}

template <class Map>
int32_t EntriesInBuckets(const Map& map) {
  int32_t total = 0;
  for (int32_t b = 0; b < map.BucketCount(); ++b)
    total += map.BucketAt(b).Count();
  return total;
}

TEST(NTextKey, HashIsOneAtATimeWithOnlyAsciiLettersFolded) {
  EXPECT_EQ(NTextKey::Hash(""), 0u);
  EXPECT_EQ(NTextKey::Hash("a"), 0xCA2E9442u);
  EXPECT_EQ(NTextKey::Hash("Module"), NTextKey::Hash("mODULE"));
  EXPECT_NE(NTextKey::Hash(u"\u00C4"), NTextKey::Hash(u"\u00E4")); // Ä and ä
  for (const char* key : {"x", "Gain", "Low Cut [Hz]", "key17", "\xC4rger"})
    EXPECT_EQ(NTextKey::Hash(NString::FromAnsi(key)), ReferenceHash(std::string(key))) << key;
}

TEST(NTextKey, LiteralBytesHashLikeTheSameUtf16Units) {
  const NString literal("\xC4rger \xFF");
  const NString wide(u"\u00C4rger \u00FF");
  // Both storage forms must really be present, or the equal hashes below would prove nothing about
  // 8-bit against 16-bit text.
  ASSERT_TRUE(literal.IsLiteral());
  ASSERT_FALSE(wide.IsLiteral());
  EXPECT_EQ(NTextKey::Hash(literal), NTextKey::Hash(wide));
  EXPECT_EQ(NTextKey::Hash(literal), ReferenceHash(std::u16string(u"\u00C4rger \u00FF")));

  NStringMap<NString> map;
  map.Insert(literal, "value");
  EXPECT_EQ(ValueOf(map, u"\u00C4RGER \u00FF"), NString("value"));
}

TEST(NStringMap, KeysDifferingOnlyInAsciiCaseAreTwoEntriesInOneBucket) {
  int deaths = 0;
  Tracked first(&deaths), second(&deaths);
  NStringMap<Counted*> map;
  map.Insert("Gain", &first);
  map.Insert("GAIN", &second);
  EXPECT_EQ(map.Count(), 2);
  EXPECT_EQ(map.BucketAt(ReferenceBucket("gain")).Count(), 2);
  // Either object is a valid answer, since the two keys compare equal and the test sets no order
  // between them.
  Counted* found = map.Get("gain");
  EXPECT_TRUE(found == &first || found == &second);

  map.Remove("gAiN");
  EXPECT_EQ(map.Count(), 1);
  EXPECT_NE(map.Get("GaIn"), nullptr);
  EXPECT_EQ(deaths, 0); // not owned
}

TEST(NStringMap, KeysEqualButForAccentedCaseMayLandApartAndStayDistinct) {
  const NString upper(u"\u00C9t\u00E9"), lower(u"\u00E9t\u00E9"); // Été, été
  // The comparison calls these keys equal, but the hash does not fold the accented letter, so they
  // go to different buckets and a lookup of one never meets the other. In a shared bucket the
  // comparison could not tell them apart, hence the second assertion.
  ASSERT_EQ(NTextKey::Compare(upper, lower), 0);
  ASSERT_NE(NTextKey::Hash(upper) & 31, NTextKey::Hash(lower) & 31);
  NStringMap<NString> map;
  map.Insert(upper, "upper");
  map.Insert(lower, "lower");
  EXPECT_EQ(ValueOf(map, upper), NString("upper"));
  EXPECT_EQ(ValueOf(map, lower), NString("lower"));
}

TEST(NStringMap, EmptyMapAnswersNullAndRemovingChangesNothing) {
  NStringMap<Counted*> map;
  EXPECT_EQ(map.Get("anything"), nullptr);
  map.Remove("anything");
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.BucketCount(), 0);
  EXPECT_EQ(map.TableCapacity(), 0);

  int deaths = 0;
  Tracked kept(&deaths);
  map.Insert("kept", &kept);
  map.Remove("missing");
  EXPECT_EQ(map.Count(), 1);
  EXPECT_EQ(map.Get("kept"), &kept);
}

TEST(NStringMap, FirstInsertionSetsUp32BucketsThatNeverGrow) {
  NStringMap<NString> map;
  map.Insert("first", "1");
  EXPECT_EQ(map.BucketCount(), 32);
  EXPECT_EQ(map.Mask(), 31);
  EXPECT_EQ(map.TableCapacity(), 32);

  // With "first" these 32 keys make 33 entries, one more than there are buckets, so at least two
  // must share one.
  for (int32_t i = 1; i < 33; ++i)
    map.Insert(Text("key" + std::to_string(i)), Text(std::to_string(i)));
  EXPECT_EQ(map.Count(), 33);
  EXPECT_EQ(EntriesInBuckets(map), 33);
  for (int32_t i = 1; i < 1000; ++i)
    map.Insert(Text("more" + std::to_string(i)), "x");
  EXPECT_EQ(map.BucketCount(), 32);
  EXPECT_EQ(map.TableCapacity(), 32);
  EXPECT_EQ(map.Count(), 1032);
  for (int32_t i = 1; i < 33; ++i)
    EXPECT_EQ(ValueOf(map, Text("KEY" + std::to_string(i))), Text(std::to_string(i)));
}

TEST(NStringMap, BucketOfFiveUsesHeapBlockOfEightAndShrinksBackInline) {
  const std::vector<std::string> keys = CollidingKeys(5);
  NStringMap<NString> map;
  for (const std::string& key : keys)
    map.Insert(Text(key), Text(key + "-value"));
  // The reference is read again after the removals, which works because removing entries, even the
  // last, leaves the bucket table in place.
  const auto& bucket = map.BucketAt(ReferenceBucket(keys[0]));
  ASSERT_EQ(bucket.Count(), 5);
  EXPECT_EQ(bucket.Capacity(), 8);
  EXPECT_FALSE(UsesInlineArea(bucket));

  map.Remove(Text(keys[2]));
  EXPECT_EQ(bucket.Capacity(), 4);
  EXPECT_TRUE(UsesInlineArea(bucket));
  for (size_t i = 0; i < keys.size(); ++i) {
    const NString* value = map.Find(Text(keys[i]));
    if (i == 2) {
      EXPECT_EQ(value, nullptr);
    } else {
      ASSERT_NE(value, nullptr) << keys[i];
      EXPECT_EQ(*value, Text(keys[i] + "-value"));
    }
  }
  for (const std::string& key : keys)
    map.Remove(Text(key));
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(bucket.Capacity(), 0);
  EXPECT_EQ(bucket.Items(), nullptr);
}

TEST(NStringMap, EntriesOfALongBucketStayInAscendingOrder) {
  const std::vector<std::string> keys = CollidingKeys(14);
  // Front, back and middle insertions, in the linear and the searched range.
  const size_t order[] = {7, 0, 13, 3, 10, 1, 12, 5, 2, 11, 9, 4, 8, 6};
  NStringMap<NString> map;
  for (size_t i : order)
    map.Insert(Text(keys[i]), Text(keys[i]));
  const auto& bucket = map.BucketAt(ReferenceBucket(keys[0]));
  ASSERT_EQ(bucket.Count(), 14);
  for (int32_t i = 1; i < bucket.Count(); ++i)
    EXPECT_LT(NTextKey::Compare(bucket[i - 1].key, bucket[i].key), 0) << i;
  for (const std::string& key : keys)
    EXPECT_EQ(ValueOf(map, Text(key)), Text(key));
}

TEST(NStringMap, MapKeepsCopiesOfKeysAndValueTexts) {
  NString key = Units(70);
  NString value = Units(3, u'v');
  NStringMap<NString> map;
  map.Insert(key, value);
  // Built afresh, because key is about to be changed in place; a map that shared its text would no
  // longer find the old spelling.
  const NString original = Units(70);
  key.ReplaceChar(u'a', u'z');
  value.ReplaceChar(u'v', u'w');
  EXPECT_EQ(ValueOf(map, original), Units(3, u'v'));
  EXPECT_EQ(map.Find(key), nullptr);
}

TEST(NStringMap, OwnedObjectsAreDeletedOnRemoveAndClearUnlessKept) {
  int deaths = 0;
  auto* keptByCaller = new Tracked(&deaths);
  {
    NStringMap<Counted*, NOwnedObjects> map;
    map.Insert("removed", new Tracked(&deaths));
    map.Insert("kept", keptByCaller);
    map.Insert("cleared", new Tracked(&deaths));
    map.Insert("destroyed", new Tracked(&deaths));

    map.Remove("REMOVED");
    EXPECT_EQ(deaths, 1);
    // The second argument hands the object back: the entry goes, the object lives, and the caller
    // deletes it at the end.
    map.Remove("kept", true);
    EXPECT_EQ(deaths, 1);
    // With both arguments false the two remaining objects are deleted (1 + 2 = 3), and the buckets
    // go while the table's capacity of 32 stays for the next insertion.
    map.Clear(false, false);
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.BucketCount(), 0);
    EXPECT_EQ(map.Mask(), 0);
    EXPECT_EQ(map.TableCapacity(), 32);

    map.Insert("after clear", new Tracked(&deaths));
    EXPECT_EQ(map.BucketCount(), 32);
  }
  EXPECT_EQ(deaths, 4);
  delete keptByCaller;
}

TEST(NStringMap, ClearKeepingValuesLeavesThemToTheCaller) {
  int deaths = 0;
  Tracked object(&deaths);
  NStringMap<Counted*, NOwnedObjects> map;
  map.Insert("object", &object);
  // The object lives on the stack, so the map must not delete it; with both arguments true the
  // clear leaves it alone and also gives up the table's capacity.
  map.Clear(true, true);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.TableCapacity(), 0);
  EXPECT_EQ(map.Get("object"), nullptr);
}

} // namespace
