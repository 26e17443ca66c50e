#include "io/xml/NXmlAttribute.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "AllocationCounter.h"
#include "TestText.h"
#include "io/streams/NMemoryStream.h"

namespace {

std::vector<const NXmlAttribute*> Nodes(const NXmlAttributeList& list) {
  std::vector<const NXmlAttribute*> nodes;
  for (const NXmlAttribute* n = list.First(); n != nullptr; n = n->Next())
    nodes.push_back(n);
  return nodes;
}

TEST(NXmlAttributeList, CopyKeepsOrderNamesHashesAndValues) {
  NXmlAttributeList list;
  list.Append(NXmlAttribute::Create("b", NVariant(int32_t(2))));
  list.Append(NXmlAttribute::Create(NXmlKey(NString(u"Alpha")), NVariant(NString("x"))));
  list.Append(NXmlAttribute::Create("b", NVariant(3.5))); // a repeated name keeps both nodes

  const NXmlAttributeList copy(list);
  const auto original = Nodes(list);
  const auto copied = Nodes(copy);
  ASSERT_EQ(copied.size(), 3u);
  for (size_t i = 0; i < copied.size(); ++i) {
    EXPECT_NE(copied[i], original[i]);
    EXPECT_EQ(copied[i]->GetKey().GetHash(), original[i]->GetKey().GetHash());
    EXPECT_EQ(copied[i]->GetKey().GetName(), original[i]->GetKey().GetName());
    EXPECT_EQ(copied[i]->GetValue().Compare(original[i]->GetValue()), 0);
  }
  EXPECT_EQ(copy.Find("B"), copied[0]); // look-ups find the first
  EXPECT_EQ(copy.Find("alpha"), copied[1]);
  EXPECT_EQ(copy.Find("gamma"), nullptr);
}

TEST(NXmlAttributeList, CopiedBufferIsIndependent) {
  const uint8_t bytes[] = {1, 2, 3, 4, 5};
  NVariant buffer;
  buffer.SetBuffer(bytes, sizeof(bytes), false);
  NXmlAttributeList list;
  list.Append(NXmlAttribute::Create("data", buffer));

  NXmlAttributeList copy;
  copy.Append(NXmlAttribute::Create("old", NVariant(int32_t(1))));
  copy.Assign(list);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Find("old"), nullptr);

  list.First()->GetValue().SetBuffer("zz", 2, false);
  NMemoryStream out;
  EXPECT_EQ(copy.First()->GetValue().GetBuffer(out, false, false, 100), 5);
  EXPECT_EQ(std::memcmp(out.GetData(), bytes, sizeof(bytes)), 0);

  copy.Assign(copy); // assigning a list to itself keeps it
  EXPECT_EQ(copy.Count(), 1);
}

// The first node of the key by walking the list: what Find must answer
// whether or not the list keeps its index.
const NXmlAttribute* FirstByWalk(const NXmlAttributeList& list, const NXmlKey& key) {
  for (const NXmlAttribute* n = list.First(); n != nullptr; n = n->Next())
    if (NXmlKey::Compare(n->GetKey(), key) == 0) return n;
  return nullptr;
}

// Keys drawn from 100 names, each in lower or upper case, so lists repeat
// keys and their indexes grow.
constexpr int32_t kNames = 100;

NXmlKey KeyOf(int32_t name, bool upper) {
  NString text(upper ? u"KEY" : u"Key");
  return NXmlKey(text.Append(NString::FromInt(name, 10, 0, u' ')));
}

NXmlKey RandomKey(std::mt19937& random) {
  return KeyOf(static_cast<int32_t>(random() % kNames), random() % 2 != 0);
}

void ExpectFindsFirstOfEveryKey(const NXmlAttributeList& list) {
  for (int32_t name = 0; name < kNames; ++name) {
    const NXmlKey key = KeyOf(name, name % 2 != 0);
    ASSERT_EQ(list.Find(key), FirstByWalk(list, key));
  }
}

// Appends, removals (first nodes of repeated keys among them), moves of
// whole lists, sorts and clears across the length from which lists index.
TEST(NXmlAttributeList, FindAnswersTheFirstNodeOfAKeyThroughEveryChange) {
  std::mt19937 random(7);
  NXmlAttributeList list;
  for (int32_t step = 0; step < 1500; ++step) {
    const uint32_t action = random() % 100;
    if (action < 70 || list.IsEmpty()) {
      list.Append(NXmlAttribute::Create(RandomKey(random), NVariant(step)));
    } else if (action < 92) {
      NXmlAttribute* node = list.First();
      for (uint32_t skip = random() % static_cast<uint32_t>(list.Count()); skip > 0; --skip)
        node = node->Next();
      list.Unlink(node, false);
    } else if (action < 96) {
      NXmlAttributeList other;
      for (uint32_t n = random() % 30; n > 0; --n)
        other.Append(NXmlAttribute::Create(RandomKey(random), NVariant(step)));
      list.AppendList(other);
      EXPECT_EQ(other.Find(RandomKey(random)), nullptr);
    } else if (action < 99) {
      list.Sort([](const NXmlAttribute& a, const NXmlAttribute& b) {
        return b.GetValue().ToInt() - a.GetValue().ToInt();
      });
    } else {
      list.Clear();
    }
    ExpectFindsFirstOfEveryKey(list);
  }
}

// Without memory for its index, when it is first built or as it grows, a
// list still finds every key, by walking.
TEST(NXmlAttributeList, FindStaysRightWhenTheIndexCannotBeAllocated) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the heap hooks see only some blocks";
  for (int32_t failing = 1; failing <= kNames; ++failing) {
    NXmlAttributeList list;
    bool failed = false;
    for (int32_t name = 0; name < kNames; ++name) {
      NXmlAttribute* node = NXmlAttribute::Create(KeyOf(name, false), NVariant(name));
      allocationtest::FailAllocation(name + 1 == failing ? 1 : 0);
      list.Append(node);
      failed = failed || allocationtest::AllocationFailureHappened();
      allocationtest::FailAllocation(0);
    }
    ExpectFindsFirstOfEveryKey(list);
    // The appends that build or grow the index: the first, then on doubling.
    const bool builds = failing == 16 || failing == 32 || failing == 64;
    EXPECT_EQ(failed, builds) << failing;
  }
}

TEST(NXmlAttribute, NodesComeFromAndReturnToTheirPool) {
  std::set<void*> taken;
  NXmlAttributeList list;
  for (int32_t i = 0; i < 20; ++i) {
    NXmlAttribute* node =
        NXmlAttribute::Create(NXmlKey(NString::FromInt(i, 10, 0, u' ')), NVariant(Units(30)));
    taken.insert(node);
    list.Append(node);
  }
  list.Clear();
  // The pool hands out the freed nodes again before it carves new ones.
  std::set<void*> again;
  for (int32_t i = 0; i < 20; ++i)
    again.insert(AllocAttributeNode());
  EXPECT_EQ(again, taken);
  for (void* node : again)
    GetAttributeNodePool().Free(node);
}

} // namespace
