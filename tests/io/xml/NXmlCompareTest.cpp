#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/io/XmlTestSupport.h"
#include "io/xml/NXmlElement.h"

namespace xmlcomparetest {

// The documents are written with ' for ", which the parser does not take as a quote.
void Parse(NXmlElement& root, std::string xml) {
  std::replace(xml.begin(), xml.end(), '\'', '"');
  ASSERT_TRUE(ParseText(root, NString::FromAnsi(xml.c_str()))) << xml;
}

struct ComparePair {
  const char* first;
  const char* second;
  bool equal;
};

class NXmlCompareTable : public testing::TestWithParam<ComparePair> {};

TEST_P(NXmlCompareTable, ComparesBothWays) {
  NXmlElement a;
  NXmlElement b;
  Parse(a, GetParam().first);
  Parse(b, GetParam().second);
  EXPECT_EQ(a.Compare(b) == 0, GetParam().equal);
  EXPECT_EQ(b.Compare(a) == 0, GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, NXmlCompareTable,
    testing::Values(ComparePair{"<r a='1'><x>v</x><y/></r>", "<r a='1'><x>v</x><y/></r>", true},
                    // Attributes are looked up by key; names and keys ignore case.
                    ComparePair{"<r a='1' b='2'/>", "<r b='2' a='1'/>", true},
                    ComparePair{"<Root><Item Key='k'/></Root>", "<root><item key='k'/></root>",
                                true},
                    ComparePair{"<r a='1'/>", "<r a='2'/>", false},
                    // A repeated key's attributes pair up in their order.
                    ComparePair{"<r a='1' a='2'/>", "<r a='1' a='2'/>", true},
                    ComparePair{"<r a='1' b='3' a='2'/>", "<r b='3' a='1' a='2'/>", true},
                    ComparePair{"<r a='1' a='2'/>", "<r a='2' a='1'/>", false},
                    ComparePair{"<r a='1' a='1'/>", "<r a='1' a='2'/>", false},
                    ComparePair{"<r a='1' a='1'/>", "<r a='1' b='1'/>", false},
                    ComparePair{"<r a='1'/>", "<r b='1'/>", false},
                    ComparePair{"<r a='1'/>", "<r a='1' b='1'/>", false},
                    ComparePair{"<r><x/></r>", "<r><x/><x/></r>", false},
                    ComparePair{"<r><x/><y/></r>", "<r><y/><x/></r>", false},
                    ComparePair{"<r>one</r>", "<r>two</r>", false},
                    ComparePair{"<r/>", "<s/>", false},
                    // A difference in the last leaf, after a whole equal subtree.
                    ComparePair{"<r><x><y><z/></y></x><w><v a='1'/></w></r>",
                                "<r><x><y><z/></y></x><w><v a='2'/></w></r>", false},
                    // The same shape, one level shifted.
                    ComparePair{"<r><x><y/></x><w/></r>", "<r><x/><w><y/></w></r>", false}));

TEST(NXmlCompare, EachAttributeLookupLeavesItsHitInTheOtherElementsCache) {
  NXmlElement a;
  NXmlElement b;
  Parse(a, "<r first='1' second='2'/>");
  Parse(b, "<r second='2' first='1'/>");
  EXPECT_EQ(a.Compare(b), 0);
  EXPECT_EQ(b.GetAttribute().ToString(), NString("2")); // "second", looked up last
}

TEST(NXmlCompare, ASubItemIsComparedWithoutItsSiblings) {
  NXmlElement document;
  NXmlElement lone;
  Parse(document, "<r><x a='1'><y/></x><x a='other'/></r>");
  Parse(lone, "<x a='1'><y/></x>");
  NXmlElement& first = *document.GetSubItems().First();
  EXPECT_EQ(first.Compare(lone), 0);
  EXPECT_EQ(lone.Compare(first), 0);
  EXPECT_NE(first.Next()->Compare(lone), 0);
}

// Far deeper than the parser allows, so a recursive comparison would exhaust
// the stack under the sanitizers.
TEST(NXmlCompare, DeepTreesCompareWithoutRecursion) {
  constexpr int kDepth = 100000;
  NXmlElement a("e");
  NXmlElement b("e");
  NXmlElement* leafA = &a;
  NXmlElement* leafB = &b;
  for (int i = 0; i < kDepth; ++i) {
    leafA = &leafA->AddSubItem("e");
    leafB = &leafB->AddSubItem("e");
  }
  EXPECT_EQ(a.Compare(b), 0);
  leafB->SetAttribute("x", NVariant(int32_t(1)));
  EXPECT_NE(a.Compare(b), 0);

  NXmlElement parsedA;
  NXmlElement parsedB;
  Parse(parsedA, NestedElements(NXmlParser::kMaxDepth));
  Parse(parsedB, NestedElements(NXmlParser::kMaxDepth));
  EXPECT_EQ(parsedA.Compare(parsedB), 0);
}

} // namespace xmlcomparetest
