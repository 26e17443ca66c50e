/*
 * Exercises the doubly linked NList, whose links live inside the nodes themselves. In the fixture
 * a vector owns the nodes, Fill links them, Walk checks the chain both ways and DetachAll unlinks
 * them again. CountingDisposal takes the place of deletion, so a node the list destroys is only
 * counted. The list has to be emptied before the vector is refilled, since it holds plain pointers
 * into it.
 */
#include "core/containers/NList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct TestNode : NListNode<TestNode> {
  TestNode(int32_t key, int32_t tag) : key(key), tag(tag) {}
  int32_t key;
  int32_t tag; // position before sorting, to see stability
};

// Counts destructions instead of freeing, so nodes can live on the stack.
struct CountingDisposal {
  // Static, and so kept from one test to the next; SetUp sets it back to 0.
  static inline int destroyed = 0;
  static void Destroy(TestNode*) { ++destroyed; }
};

using TestList = NList<TestNode, CountingDisposal>;

class NListTest : public ::testing::Test {
protected:
  void SetUp() override { CountingDisposal::destroyed = 0; }
  void TearDown() override { DetachAll(); }

  // Leaves the nodes to the vector that owns them.
  void DetachAll() {
    while (!list.IsEmpty())
      list.Unlink(list.First(), true);
  }

  // The list must be empty on entry, because clearing the vector ends the life of nodes it may
  // still link. Linking waits until the vector is complete, so no node moves after its address is
  // taken.
  void Fill(const std::vector<int32_t>& keys) {
    nodes.clear();
    nodes.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
      nodes.emplace_back(keys[i], static_cast<int32_t>(i));
    for (TestNode& node : nodes)
      list.Append(&node);
  }

  // Walks the list both ways, checking every link, and returns the nodes in order.
  std::vector<const TestNode*> Walk() const {
    std::vector<const TestNode*> order;
    const TestNode* previous = nullptr;
    for (const TestNode* n = list.First(); n != nullptr; n = n->Next()) {
      EXPECT_EQ(n->Previous(), previous);
      order.push_back(n);
      previous = n;
    }
    EXPECT_EQ(list.Last(), previous);
    EXPECT_EQ(list.Count(), static_cast<int32_t>(order.size()));
    return order;
  }

  std::vector<TestNode> nodes;
  TestList list;
};

TEST_F(NListTest, UnlinkRelinksNeighboursHeadAndTail) {
  struct Case {
    int32_t count;
    int32_t unlink;
    std::vector<int32_t> left;
  };
  // Covers the sole node, the head, the tail, a middle node and the tail of two.
  const Case cases[] = {
      {1, 0, {}}, {3, 0, {1, 2}}, {3, 2, {0, 1}}, {3, 1, {0, 2}}, {2, 1, {0}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> keys(static_cast<size_t>(c.count));
    for (int32_t i = 0; i < c.count; ++i)
      keys[static_cast<size_t>(i)] = i;
    Fill(keys);
    TestNode& gone = nodes[static_cast<size_t>(c.unlink)];
    list.Unlink(&gone, true);

    std::vector<int32_t> left;
    for (const TestNode* n : Walk())
      left.push_back(n->key);
    EXPECT_EQ(left, c.left) << c.count << " nodes, unlinking " << c.unlink;
    EXPECT_EQ(gone.Previous(), nullptr);
    EXPECT_EQ(gone.Next(), nullptr);
    if (c.left.empty()) {
      EXPECT_EQ(list.First(), nullptr);
      EXPECT_EQ(list.Last(), nullptr);
    }
    DetachAll();
  }
  EXPECT_EQ(CountingDisposal::destroyed, 0); // keep set: nothing destroyed
}

TEST_F(NListTest, UnlinkWithoutKeepAndClearDestroyNodes) {
  Fill({1, 2, 3, 4});
  list.Unlink(&nodes[1], false);
  EXPECT_EQ(CountingDisposal::destroyed, 1);
  list.Clear();
  // Clear adds the three nodes left to the one already destroyed.
  EXPECT_EQ(CountingDisposal::destroyed, 4);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
}

TEST_F(NListTest, AppendListMovesEveryNodeInOrder) {
  Fill({1, 2});
  TestNode third(3, 2), fourth(4, 3);
  TestList other;
  other.Append(&third);
  other.Append(&fourth);
  list.AppendList(other);
  EXPECT_TRUE(other.IsEmpty());
  EXPECT_EQ(other.First(), nullptr);
  std::vector<int32_t> keys;
  for (const TestNode* n : Walk())
    keys.push_back(n->key);
  EXPECT_EQ(keys, (std::vector<int32_t>{1, 2, 3, 4}));

  // Moving the chain on empties the fixture's list too, which keeps TearDown from following
  // pointers to third and fourth after they are gone.
  TestList empty;
  empty.AppendList(list);
  EXPECT_EQ(empty.Count(), 4);
  EXPECT_EQ(empty.First()->key, 1);
  while (!empty.IsEmpty())
    empty.Unlink(empty.First(), true);
}

// The result is negative, zero or positive. The subtraction can't overflow with keys as small as
// these.
int32_t CompareKeys(const TestNode& a, const TestNode& b) {
  return a.key - b.key;
}

TEST_F(NListTest, SortIsStableAndMatchesAStableSortOnRandomLists) {
  // The fixed seed gives the same lists on each run. Lengths range from 0 to 11, so empty and
  // single-node lists can come up.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const int32_t count = static_cast<int32_t>(random() % 12);
    std::vector<int32_t> keys;
    for (int32_t i = 0; i < count; ++i)
      keys.push_back(static_cast<int32_t>(random() % 5)); // many equal keys
    Fill(keys);
    list.Sort(CompareKeys);

    // Sorting relinks nodes without moving them, so the vector still has the original order, and
    // comparing the tags too shows whether equal keys kept it.
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (const TestNode& n : nodes)
      expected.emplace_back(n.key, n.tag);
    std::stable_sort(expected.begin(), expected.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const TestNode* n : Walk())
      got.emplace_back(n->key, n->tag);
    ASSERT_EQ(got, expected) << "round " << round;
    DetachAll();
  }
}

TEST_F(NListTest, SortOfOrderedOrSingleListMakesOneForwardPass) {
  for (const std::vector<int32_t>& keys : {std::vector<int32_t>{5}, {1, 2, 2, 3, 9}}) {
    Fill(keys);
    int32_t comparisons = 0;
    list.Sort([&comparisons](const TestNode& a, const TestNode& b) {
      ++comparisons;
      return a.key - b.key;
    });
    // An ordered list needs one comparison per neighbouring pair: 4 for five nodes, none for one.
    // The equal pair 2, 2 must not count as out of order.
    EXPECT_EQ(comparisons, static_cast<int32_t>(keys.size()) - 1);
    EXPECT_EQ(list.First(), &nodes.front());
    EXPECT_EQ(list.Last(), &nodes.back());
    DetachAll();
  }
}

TEST_F(NListTest, SortOfReversedListRelinksHeadAndTail) {
  Fill({4, 3, 2, 1, 0});
  list.Sort(CompareKeys);
  std::vector<int32_t> keys;
  for (const TestNode* n : Walk())
    keys.push_back(n->key);
  EXPECT_EQ(keys, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // The nodes stay where they were in memory; the former tail is now the head and the former head
  // the tail.
  EXPECT_EQ(list.First(), &nodes.back());
  EXPECT_EQ(list.Last(), &nodes.front());
}

} // namespace
