/*
 * Checks that attribute lists copy deeply and that their nodes are recycled. Append links a node
 * made by Create into a list, and First and Next walk the nodes in that order. Copying by
 * constructor or Assign makes new nodes, so a later change to the source leaves the copy as it
 * was. Clear returns the nodes to a shared pool, from which AllocAttributeNode takes them again.
 */
#include "io/NXmlAttribute.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "TestText.h"
#include "io/NMemoryStream.h"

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
  // Find ignores case, so B matches b; of the two nodes with that name, the int one was appended
  // first and wins.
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

  // Holds a node beforehand, so that Assign is seen to replace the contents and not to add to
  // them.
  NXmlAttributeList copy;
  copy.Append(NXmlAttribute::Create("old", NVariant(int32_t(1))));
  copy.Assign(list);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Find("old"), nullptr);

  list.First()->GetValue().SetBuffer("zz", 2, false);
  NMemoryStream out;
  EXPECT_EQ(copy.First()->GetValue().GetBuffer(out, false, false, 100), 5);
  EXPECT_EQ(std::memcmp(out.GetData(), bytes, sizeof(bytes)), 0);

  // Clearing the target before copying would empty the source here, as both are one list.
  copy.Assign(copy); // assigning a list to itself keeps it
  EXPECT_EQ(copy.Count(), 1);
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
  // Compared as sets, since the order in which the pool hands out the 20 addresses does not
  // matter.
  for (int32_t i = 0; i < 20; ++i)
    again.insert(AllocAttributeNode());
  EXPECT_EQ(again, taken);
  // These nodes were taken straight from the pool and are in no list, so they are returned one by
  // one.
  for (void* node : again)
    GetAttributeNodePool().Free(node);
}

} // namespace
