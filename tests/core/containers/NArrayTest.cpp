/*
 * Pins down the growable arrays: which items they hold, what capacity they settle at, whether the
 * items lie inside the object or on the heap, and who deletes what an array points to. Most tests
 * fill an array with 0, 1, 2 and so on, apply one operation, then compare contents and capacity.
 * Capacity is checked closely because it shows whether an operation reallocated, shrank or kept
 * its block. Pointer array tests share a fixture whose tracked objects count themselves, so a
 * missed or doubled delete shows in the count.
 */
#include "core/containers/NArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "TestText.h"

namespace {

// Tells whether the items lie within the bytes of the array object itself. An array without a
// block has null items and gives false. Array must be the object's full type, since sizeof sets
// the upper end of the range.
template <class Array>
bool UsesInlineArea(const Array& array) {
  const auto* begin = reinterpret_cast<const unsigned char*>(&array);
  const auto* items = reinterpret_cast<const unsigned char*>(array.Items());
  return items >= begin && items < begin + sizeof(array);
}

bool IsAligned32(const void* p) {
  return reinterpret_cast<uintptr_t>(p) % 32 == 0;
}

// Adds 0 to n - 1 and notes the capacity after each step, so the result shows every growth and not
// just the last.
template <class Array>
std::vector<int32_t> CapacitiesWhileAdding(Array& array, int32_t n) {
  std::vector<int32_t> capacities;
  for (int32_t i = 0; i < n; ++i) {
    array.Add(i);
    capacities.push_back(array.Capacity());
  }
  return capacities;
}

template <class Array>
std::vector<int32_t> Values(const Array& array) {
  return std::vector<int32_t>(array.Items(), array.Items() + array.Count());
}

TEST(NArray, CapacityFollowsTheCanonicalRule) {
  NSmallArray<int32_t, 5> small;
  // Up to its inline size of 5 the small array's capacity equals its count; the sixth item takes
  // it to 8, the next power of two. The plain array below uses powers of two from the start, so 3
  // items already have capacity 4.
  EXPECT_EQ(CapacitiesWhileAdding(small, 6), (std::vector<int32_t>{1, 2, 3, 4, 5, 8}));
  NArray<int32_t> plain;
  EXPECT_EQ(CapacitiesWhileAdding(plain, 5), (std::vector<int32_t>{1, 2, 4, 4, 8}));
  EXPECT_EQ(Values(plain), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

TEST(NArray, SmallArrayUsesItsInlineAreaUpToN) {
  NSmallArray<int32_t, 5> array;
  EXPECT_EQ(array.Items(), nullptr);
  for (int32_t i = 0; i < 5; ++i)
    array.Add(i);
  EXPECT_TRUE(UsesInlineArea(array));
  array.Add(5);
  EXPECT_FALSE(UsesInlineArea(array));
  EXPECT_EQ(Values(array), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(NArray, InlineAreaOverflowsIntoAlignedHeapBlockAndComesBack) {
  NAlignedFloatArray array;
  for (int32_t i = 0; i < 32; ++i)
    array.Add(static_cast<float>(i));
  EXPECT_TRUE(UsesInlineArea(array));
  EXPECT_TRUE(IsAligned32(array.Items()));

  array.Add(32.0f);
  // The 33rd item no longer fits the 32 inline places, and the next power of two is 64.
  EXPECT_EQ(array.Capacity(), 64);
  EXPECT_FALSE(UsesInlineArea(array));
  EXPECT_TRUE(IsAligned32(array.Items()));
  for (int32_t i = 0; i < 33; ++i)
    EXPECT_EQ(array[i], static_cast<float>(i));

  array.SetCapacity(20); // drops the 13 items beyond
  EXPECT_EQ(array.Count(), 20);
  EXPECT_EQ(array.Capacity(), 20);
  // An explicit capacity is taken as given, not rounded up to 32. As 20 items fit the inline area,
  // they are moved back from the heap.
  EXPECT_TRUE(UsesInlineArea(array));
  for (int32_t i = 0; i < 20; ++i)
    EXPECT_EQ(array[i], static_cast<float>(i));

  array.Free();
  EXPECT_EQ(array.Items(), nullptr);
  EXPECT_EQ(array.Capacity(), 0);
  EXPECT_EQ(array.Count(), 0);
}

TEST(NArray, AlignedHeapBlocksStayAlignedWhenResized) {
  NAlignedArray<float> array;
  for (int32_t i = 0; i < 100; ++i) {
    array.Add(static_cast<float>(i));
    ASSERT_TRUE(IsAligned32(array.Items()));
  }
  // Resizes a block that already holds items; the last item is read afterwards to show that the
  // contents came along.
  array.SetCapacity(200);
  EXPECT_TRUE(IsAligned32(array.Items()));
  EXPECT_EQ(array[99], 99.0f);
}

TEST(NArray, SetCapacityBelowTheCountDropsTheItemsBeyond) {
  NArray<NString> texts;
  for (int32_t i = 0; i < 6; ++i)
    texts.Add(Units(80 + i));
  texts.SetCapacity(2);
  EXPECT_EQ(texts.Count(), 2);
  EXPECT_EQ(texts.Capacity(), 2);
  EXPECT_EQ(texts[1], Units(81));
}

TEST(NArray, RemoveWithShrinkMovesToTheCanonicalCapacity) {
  NArray<int32_t> array;
  for (int32_t i = 0; i < 5; ++i)
    array.Add(i);
  ASSERT_EQ(array.Capacity(), 8);
  // The last argument asks for shrinking. Without it the 4 items left keep capacity 8; after the
  // next Add and a shrinking removal, again 4 items are left, now at capacity 4.
  array.RemoveAt(1, false, false);
  EXPECT_EQ(array.Capacity(), 8);
  EXPECT_EQ(Values(array), (std::vector<int32_t>{0, 2, 3, 4}));
  array.Add(5);
  array.RemoveAt(0, false, true);
  EXPECT_EQ(array.Capacity(), 4);
  EXPECT_EQ(Values(array), (std::vector<int32_t>{2, 3, 4, 5}));
  // Removing from the end walks the capacity down to 0, where the block is given up and the items
  // become null.
  while (array.Count() > 0)
    array.RemoveAt(array.Count() - 1, false, true);
  EXPECT_EQ(array.Capacity(), 0);
  EXPECT_EQ(array.Items(), nullptr);
}

TEST(NArray, RemoveWithShrinkReturnsToTheInlineArea) {
  NSmallArray<int32_t, 4> array;
  for (int32_t i = 0; i < 5; ++i)
    array.Add(i);
  // Five items had moved to the heap at capacity 8. The four left fit the inline area again, so
  // shrinking must bring them back.
  array.RemoveAt(4, false, true);
  EXPECT_EQ(array.Capacity(), 4);
  EXPECT_TRUE(UsesInlineArea(array));
  EXPECT_EQ(Values(array), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(NArray, RemoveRangeClampsMovesTheRestDownAndKeepsTheCapacity) {
  struct Case {
    int32_t first, count;
    std::vector<int32_t> left;
  };
  // The first index is clamped before the count is applied: {-2, 1} becomes one item from index 0
  // and removes item 0, rather than covering only places before the start. {3, 9} stops at the
  // end, and a start at the end or a negative count removes nothing.
  const Case cases[] = {
      {0, 2, {2, 3, 4}},     {1, 3, {0, 4}},          {3, 9, {0, 1, 2}},
      {-2, 1, {1, 2, 3, 4}}, {5, 1, {0, 1, 2, 3, 4}}, {2, -1, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " " << c.count);
    NArray<NString> texts; // items that own blocks: the removed ones are freed
    for (int32_t i = 0; i < 5; ++i)
      texts.Add(Units(i));
    texts.RemoveRange(c.first, c.count);
    EXPECT_EQ(texts.Capacity(), 8);
    ASSERT_EQ(texts.Count(), static_cast<int32_t>(c.left.size()));
    for (int32_t i = 0; i < texts.Count(); ++i)
      EXPECT_EQ(texts[i], Units(c.left[static_cast<size_t>(i)]));
  }
}

// Counts its living objects, so tests can tell deleted from merely forgotten ones. Handle it
// through pointers only: the implicit copy constructor does not raise the count, but the copy's
// destructor would lower it.
struct ArrayTracked {
  explicit ArrayTracked(double key = 0) : key(key) { ++live; }
  virtual ~ArrayTracked() { --live; }
  double key;
  static inline int32_t live = 0;
};

class NPointerArrayTest : public ::testing::Test {
protected:
  // The count is static and outlives each test, so it starts again from 0 here.
  void SetUp() override { ArrayTracked::live = 0; }
  void Fill(int32_t n) {
    for (int32_t i = 0; i < n; ++i)
      array.Add(new ArrayTracked(i));
  }
  // Owns what is added to it: objects still inside when the fixture goes are deleted with it.
  NPointerArray<ArrayTracked> array;
};

TEST(NArray, RemoveOutOfRangeRaisesAndChangesNothing) {
  NArray<int32_t> array;
  for (int32_t i = 0; i < 3; ++i)
    array.Add(i);
  // An index equal to the count is out of range for removal, whereas Insert takes it as an append.
  for (int32_t index : {-1, 3}) {
    try {
      array.RemoveAt(index, false, true);
      ADD_FAILURE() << "no exception for index " << index;
    } catch (const NException& e) {
      EXPECT_EQ(e.GetMessage(), NString("Index out of range."));
      EXPECT_EQ(e.GetCode(), 0);
      EXPECT_EQ(e.GetContext().Length(), 0);
    }
    EXPECT_EQ(Values(array), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(array.Capacity(), 4);
  }
}

TEST_F(NPointerArrayTest, RemoveOutOfRangeRaisesAndDeletesNothing) {
  Fill(3);
  for (int32_t index : {-1, 3}) {
    EXPECT_THROW(array.Remove(index, false, true), NException);
    EXPECT_EQ(array.Count(), 3);
    EXPECT_EQ(ArrayTracked::live, 3);
  }
}

TEST(NArray, InsertClampsItsIndex) {
  struct Case {
    int32_t index;
    // The index Insert reports back, after clamping to 0 and the count: 100 becomes 3 and -5
    // becomes 0 for three items.
    int32_t used;
    std::vector<int32_t> values;
  };
  const Case cases[] = {
      {100, 3, {0, 1, 2, 9}},
      {-5, 0, {9, 0, 1, 2}},
      {1, 1, {0, 9, 1, 2}},
      {3, 3, {0, 1, 2, 9}},
  };
  for (const Case& c : cases) {
    NArray<int32_t> array;
    for (int32_t i = 0; i < 3; ++i)
      array.Add(i);
    EXPECT_EQ(array.Insert(c.index, 9), c.used) << c.index;
    EXPECT_EQ(Values(array), c.values) << c.index;
  }
}

TEST(NArray, AddingOrInsertingAnItemOfTheSameArraySurvivesGrowth) {
  NArray<NString> texts;
  texts.Add(Units(100));
  texts.Add(Units(70));
  // The argument refers into the array's own block, so its value must be secured before the block
  // moves or the items shift.
  texts.Add(texts[0]); // capacity 2 -> 4 moves the block
  // No growth this time, but the items shift up by one underneath the reference.
  texts.Insert(0, texts[2]);
  texts.Insert(0, texts[1]); // capacity 4 -> 8
  ASSERT_EQ(texts.Count(), 5);
  EXPECT_EQ(texts[0], Units(100));
  EXPECT_EQ(texts[1], Units(100));
  EXPECT_EQ(texts[3], Units(70));
  EXPECT_EQ(texts[4], Units(100));
  // The items at 0, 1, 2 and 4 are copies of one text and share its block, hence 4; only index 3
  // holds the other text.
  EXPECT_EQ(texts[4].SharedCount(), 4);
}

TEST(NArray, TruncateKeepsAPrefixAtItsCanonicalCapacity) {
  NArray<int32_t> array;
  for (int32_t i = 0; i < 5; ++i)
    array.Add(i);
  // A length beyond the count changes nothing, not even the capacity. A negative length, further
  // down, counts as 0 and releases the block.
  array.Truncate(6);
  EXPECT_EQ(array.Count(), 5);
  EXPECT_EQ(array.Capacity(), 8);
  array.Truncate(3);
  EXPECT_EQ(Values(array), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(array.Capacity(), 4);
  array.Truncate(-1);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Items(), nullptr);
}

TEST_F(NPointerArrayTest, TruncateDeletesOrForgetsTheDroppedObjects) {
  Fill(5);
  array.Truncate(6);
  EXPECT_EQ(ArrayTracked::live, 5);
  ArrayTracked* kept = array[4];
  // With true the dropped object is forgotten, not deleted, so the test must delete it. That
  // leaves 4 alive, and the next call deletes two of them.
  array.Truncate(4, true);
  EXPECT_EQ(ArrayTracked::live, 5);
  delete kept;
  array.Truncate(2);
  EXPECT_EQ(ArrayTracked::live, 2);
  EXPECT_EQ(array.Capacity(), 2);
  array.Truncate(-1);
  EXPECT_EQ(ArrayTracked::live, 0);
  EXPECT_EQ(array.Items(), nullptr);
}

TEST_F(NPointerArrayTest, RemoveDeletesUnlessKept) {
  Fill(3);
  array.Add(nullptr);
  array.Remove(3); // a null item is skipped
  ArrayTracked* kept = array[0];
  // Keeps the object with key 0 alive for the test to delete. The following Remove(0) then deletes
  // the one with key 1, so key 2 is left.
  array.Remove(0, true);
  EXPECT_EQ(ArrayTracked::live, 3);
  delete kept;
  array.Remove(0);
  EXPECT_EQ(ArrayTracked::live, 1);
  EXPECT_EQ(array[0]->key, 2.0);
}

TEST_F(NPointerArrayTest, ClearDetachesOrDeletes) {
  Fill(3);
  // The pointers are saved first, because after detaching the array no longer knows the objects
  // and the test has to delete them.
  std::vector<ArrayTracked*> detached(array.Items(), array.Items() + 3);
  array.Clear(true, false);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Capacity(), 4);
  EXPECT_EQ(ArrayTracked::live, 3);
  for (ArrayTracked* t : detached)
    delete t;

  Fill(3);
  array.Clear(false, false);
  EXPECT_EQ(ArrayTracked::live, 0);
  EXPECT_EQ(array.Capacity(), 4);

  Fill(3);
  // Unlike the Clear calls above, which kept capacity 4, this also gives up the pointer block.
  array.DeleteAll();
  EXPECT_EQ(ArrayTracked::live, 0);
  EXPECT_EQ(array.Items(), nullptr);
  EXPECT_EQ(array.Capacity(), 0);
}

TEST_F(NPointerArrayTest, DestroyingTheArrayDeletesItsObjects) {
  {
    NPointerArray<ArrayTracked> local;
    local.Add(new ArrayTracked(1));
    local.Add(new ArrayTracked(2));
    EXPECT_EQ(ArrayTracked::live, 2);
  }
  EXPECT_EQ(ArrayTracked::live, 0);
}

TEST(NPointerArray, FreeAllReleasesPlainRecords) {
  struct Record {
    int32_t a, b;
  };
  NPointerArray<Record> records;
  for (int32_t i = 0; i < 3; ++i)
    records.Add(new Record{i, i});
  records.FreeAll(); // LeakSanitizer checks that the records went
  EXPECT_EQ(records.Count(), 0);
  EXPECT_EQ(records.Items(), nullptr);
}

TEST(NArray, SetCountGrowsWithZeroedItems) {
  NArray<int32_t> array;
  array.Add(7);
  array.SetCount(5);
  EXPECT_EQ(Values(array), (std::vector<int32_t>{7, 0, 0, 0, 0}));
  EXPECT_EQ(array.Capacity(), 8);
  // A negative count is taken as 0, which also releases the block.
  array.SetCount(-1);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Items(), nullptr);
}

TEST(NArray, SetCountOfAlignedArrayRecordsFreesTheRemovedBlocks) {
  NArray<NAlignedArray<float>> channels;
  channels.SetCapacity(16);
  channels.SetCount(9);
  for (int32_t c = 0; c < 9; ++c) {
    ASSERT_EQ(channels[c].Items(), nullptr); // new records are empty
    // Channel c gets c + 1 items of value c, so each record owns a block and can be recognised by
    // its length and contents afterwards.
    for (int32_t i = 0; i <= c; ++i)
      channels[c].Add(static_cast<float>(c));
  }
  channels.SetCount(3); // LeakSanitizer checks that the 6 blocks went
  EXPECT_EQ(channels.Count(), 3);
  // Lowering the count also shrinks the capacity, from the 16 set above to the power of two that
  // holds 3 records.
  EXPECT_EQ(channels.Capacity(), 4);
  for (int32_t c = 0; c < 3; ++c) {
    EXPECT_EQ(channels[c].Count(), c + 1);
    EXPECT_TRUE(IsAligned32(channels[c].Items()));
    EXPECT_EQ(channels[c][c], static_cast<float>(c));
  }
}

TEST(NArray, AssignCopiesAtTheCanonicalCapacity) {
  NSmallArray<int32_t, 5> source;
  for (int32_t i = 0; i < 3; ++i)
    source.Add(i);
  NArray<int32_t> target;
  target.SetCapacity(16);
  target.Add(42);
  // Replaces the old item and the old capacity: 3 items settle at 4, although the target had room
  // for 16.
  target.Assign(source);
  EXPECT_EQ(Values(target), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(target.Capacity(), 4);
  target.Assign(NArray<int32_t>());
  EXPECT_EQ(target.Items(), nullptr);
  EXPECT_EQ(target.Capacity(), 0);

  NArray<NString> texts;
  texts.Add(Units(100));
  // Copying the array copies the text handles, not their characters, so both arrays share one
  // block and its count is 2.
  NArray<NString> copy(texts);
  EXPECT_EQ(copy[0], texts[0]);
  EXPECT_EQ(texts[0].SharedCount(), 2);
}

TEST(NArray, MovingASmallArrayKeepsItsItemsInTheNewObject) {
  NSmallArray<NString, 4> inlineTexts;
  inlineTexts.Add(Units(100));
  inlineTexts.Add("b");
  // Inline items live inside the source object, so handing over a pointer is not enough; each item
  // must move into the new object's own area. The shared count of 1 shows that the text was moved
  // and no second holder remains.
  NSmallArray<NString, 4> moved(std::move(inlineTexts));
  EXPECT_TRUE(UsesInlineArea(moved));
  EXPECT_EQ(moved[0], Units(100));
  EXPECT_EQ(moved[0].SharedCount(), 1);
  EXPECT_EQ(inlineTexts.Count(), 0);
  EXPECT_EQ(inlineTexts.Items(), nullptr);
}

TEST(NDoubleArray, SortKeepsValuesWithinTheToleranceInOrder) {
  NDoubleArray array;
  // The first two values differ by less than the tolerance and so compare equal. Stability keeps
  // the slightly larger one first, where a plain numeric sort would swap them.
  for (double v : {1.0 + 5e-11, 1.0, 0.5})
    array.Add(v);
  array.Sort();
  ASSERT_EQ(array.Count(), 3);
  EXPECT_EQ(array[0], 0.5);
  EXPECT_EQ(array[1], 1.0 + 5e-11);
  EXPECT_EQ(array[2], 1.0);

  NDoubleArray one;
  one.Add(3.0);
  one.Sort();
  EXPECT_EQ(one[0], 3.0);
  // An array that never held an item has a null item pointer, and sorting must cope with it.
  NDoubleArray none;
  none.Sort();
  EXPECT_EQ(none.Count(), 0);
}

// The order field holds the position before sorting. Equality includes it, so swapped records with
// equal keys are noticed.
struct Keyed {
  int32_t key;
  int32_t order;
  bool operator==(const Keyed&) const = default;
};

// Counts of 8-byte records on both sides of the stack scratch limit.
TEST(NArray, SortIsStableWithStackAndHeapScratch) {
  // 2048 records of 8 bytes fill the stack scratch exactly; 2049 are one record too many.
  static_assert(sizeof(Keyed) * 2048 == kNSortStackBytes);
  for (int32_t count : {2, 3, 17, 2048, 2049, 10000}) {
    NArray<Keyed> array;
    std::vector<Keyed> expected;
    for (int32_t i = 0; i < count; ++i) {
      // Only 13 different keys occur, running 0, 2, 4 and so on, then 1, 3, 5. From the 14th item
      // on they repeat, which gives stability something to prove.
      const Keyed item{(i * 7919) % 13, i};
      array.Add(item);
      expected.push_back(item);
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    // Subtracting is fine as a comparison here because keys stay within 0 to 12 and cannot
    // overflow.
    array.Sort([](const Keyed& a, const Keyed& b) { return a.key - b.key; });
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), array.Items())) << count;
  }
}

TEST_F(NPointerArrayTest, SortOrdersThePointersByTheComparison) {
  for (double key : {3.0, 1.0, 2.0})
    array.Add(new ArrayTracked(key));
  array.Sort([](const ArrayTracked* a, const ArrayTracked* b) {
    return NCompareWithTolerance(a->key, b->key);
  });
  EXPECT_EQ(array[0]->key, 1.0);
  EXPECT_EQ(array[2]->key, 3.0);
}

TEST_F(NPointerArrayTest, InsertSortedFindsThePositionByKey) {
  struct Case {
    std::vector<double> keys;
    double key;
    int32_t index;
  };
  const std::vector<double> eight = {0, 1, 2, 3, 4, 5, 6, 7};
  // A new item goes before the first one that is equal within the tolerance, so 2.0 + 5e-11 lands
  // in front of 2.0. The last item is the exception: a key equal to it is appended, giving index 8
  // and not 7 in the fifth case.
  const Case cases[] = {
      {{}, 1.0, 0},
      {{1, 2, 3}, 2.0, 1}, // before the equal key
      {{1, 2, 3}, 2.0 + 5e-11, 1},
      {{1, 2, 3}, 4.0, 3},
      {{-6, -5, -4, -3, -2, -1, 0, 2.0}, 2.0, 8}, // last key equal: appends
      {eight, 8.0, 8},
      {eight, 0.0, 0},
      {eight, -1.0, 0},
      {eight, 4.5, 5},
      {eight, 4.0 - 5e-11, 4}, // before the item within the tolerance
      {eight, 6.9, 7},
  };
  auto keyOf = [](const ArrayTracked& t) { return t.key; };
  for (const Case& c : cases) {
    // The fixture's array serves all cases, so the objects of the previous case are deleted first.
    array.DeleteAll();
    for (double k : c.keys)
      array.Add(new ArrayTracked(k));
    EXPECT_EQ(array.InsertSorted(new ArrayTracked(c.key), keyOf), c.index) << c.key;
    EXPECT_EQ(array[c.index]->key, c.key);
    EXPECT_EQ(array.Count(), static_cast<int32_t>(c.keys.size()) + 1);
  }
}

} // namespace
