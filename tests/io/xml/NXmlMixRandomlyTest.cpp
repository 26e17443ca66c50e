#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/io/XmlTestSupport.h"
#include "core/containers/NRandomState.h"
#include "io/xml/NXmlElement.h"

namespace {

// The documents are written with ' for ", which the parser does not take as a quote.
void Parse(NXmlElement& root, std::string xml) {
  std::replace(xml.begin(), xml.end(), '\'', '"');
  ASSERT_TRUE(ParseText(root, NString::FromAnsi(xml.c_str()))) << xml;
}

bool Bit16(uint64_t x) {
  return ((x >> 16) & 1) != 0;
}
uint32_t Choice(uint64_t x) {
  return static_cast<uint32_t>(x >> 16) & 7;
}
bool TakesAttribute(uint64_t x) {
  return static_cast<uint32_t>(x >> 16) % 3 == 0;
}

// Seeds the random state with the first seed whose draws satisfy wanted, so
// that a test picks the branch each draw takes.
void SeedFor(int draws, const std::function<bool(const std::vector<uint64_t>&)>& wanted) {
  for (uint64_t seed = 0;; ++seed) {
    std::vector<uint64_t> x{NRandomState::Next(seed)};
    while (static_cast<int>(x.size()) < draws)
      x.push_back(NRandomState::Next(x.back()));
    if (wanted(x)) {
      NRandomState::Seed(seed);
      return;
    }
  }
}

struct MixCase {
  const char* name;
  bool recurse;
  int draws;
  std::function<bool(const std::vector<uint64_t>&)> wanted;
  const char* mixed;
  const char* otherLeft;
};

class NXmlMixRandomlyChoices : public testing::TestWithParam<MixCase> {};

// this: p has a partner in other, q has none; other also has z, which has
// no partner. The draws: the value, p's choice (then p's own mixing when it
// recurses), z, and other's attribute a.
TEST_P(NXmlMixRandomlyChoices, TakesTheBranchOfEachDraw) {
  const MixCase& c = GetParam();
  NXmlElement mine;
  NXmlElement other;
  Parse(mine, "<r>old<p k='mine'/><q/></r>");
  Parse(other, "<r a='1'>new<P k='theirs'>inner<c/></P><z/></r>");
  SeedFor(c.draws, c.wanted);
  mine.MixRandomly(other, c.recurse);
  EXPECT_EQ(DumpTree(mine), c.mixed);
  EXPECT_EQ(DumpTree(other), c.otherLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, NXmlMixRandomlyChoices,
    testing::Values(
        MixCase{"KeepEverything", true, 4,
                [](auto& x) {
                  return !Bit16(x[0]) && Choice(x[1]) == 0 && !Bit16(x[2]) && !TakesAttribute(x[3]);
                },
                "r\"old\"{p[k=mine],q}", "r[a=1]\"new\"{z}"},
        MixCase{"TakeValueLeftOverAndAttribute", true, 4,
                [](auto& x) {
                  return Bit16(x[0]) && Choice(x[1]) == 0 && Bit16(x[2]) && TakesAttribute(x[3]);
                },
                "r[a=1]\"new\"{p[k=mine],q,z}", "r[a=1]\"new\"{z}"},
        MixCase{"ReplaceByThePartner", false, 4,
                [](auto& x) {
                  return !Bit16(x[0]) && Choice(x[1]) == 1 && !Bit16(x[2]) && !TakesAttribute(x[3]);
                },
                "r\"old\"{P[k=theirs]\"inner\"{c},q}", "r[a=1]\"new\"{z}"},
        // Choice 2 without a twin behaves like the choices 3 to 7.
        MixCase{"NoRecursion", false, 4,
                [](auto& x) {
                  return !Bit16(x[0]) && Choice(x[1]) == 2 && !Bit16(x[2]) && !TakesAttribute(x[3]);
                },
                "r\"old\"{p[k=mine],q}", "r[a=1]\"new\"{z}"},
        // p mixed with P: its value, the left-over c, the attribute k.
        MixCase{"Recursion", true, 7,
                [](auto& x) {
                  return !Bit16(x[0]) && Choice(x[1]) == 5 && Bit16(x[2]) && Bit16(x[3]) &&
                         TakesAttribute(x[4]) && !Bit16(x[5]) && !TakesAttribute(x[6]);
                },
                "r\"old\"{p[k=theirs]\"inner\"{c},q}", "r[a=1]\"new\"{z}"}),
    [](const testing::TestParamInfo<MixCase>& info) { return std::string(info.param.name); });

// Two p in a row are twins: choice 2 draws again to drop the first p or to
// append a copy of its partner; the walk goes on with the second p, whose
// partner is the second P of other.
TEST(NXmlMixRandomly, TwinsAreDroppedOrJoinedByACopy) {
  NXmlElement mine;
  NXmlElement other;
  Parse(mine, "<r><p n='1'/><p n='2'/></r>");
  Parse(other, "<r><p n='x'/><p n='y'/></r>");
  SeedFor(4, [](auto& x) {
    return !Bit16(x[0]) && Choice(x[1]) == 2 && Bit16(x[2]) && Choice(x[3]) == 1;
  });
  mine.MixRandomly(other, true);
  EXPECT_EQ(DumpTree(mine), "r{p[n=y]}");
  EXPECT_EQ(DumpTree(other), "r");

  NXmlElement joined;
  NXmlElement partners;
  Parse(joined, "<r><p n='1'/><p n='2'/></r>");
  Parse(partners, "<r><p n='x'/></r>");
  // The appended copy is walked too, but other has no p left for it.
  SeedFor(3, [](auto& x) { return !Bit16(x[0]) && Choice(x[1]) == 2 && !Bit16(x[2]); });
  joined.MixRandomly(partners, true);
  EXPECT_EQ(DumpTree(joined), "r{p[n=1],p[n=2],p[n=x]}");
  EXPECT_EQ(DumpTree(partners), "r");
}

// The mixing as written down, recursively, for comparison.
void ReferenceMix(NXmlElement& target, NXmlElement& source, bool recurse) {
  if (Bit16(NRandomState::Draw())) target.GetValue().Assign(source.GetValue());
  for (NXmlElement* p = target.GetSubItems().First(); p != nullptr;) {
    NXmlElement* s = source.FindSubItem(p->GetName());
    if (s == nullptr) {
      p = p->Next();
      continue;
    }
    const bool twin =
        p->Next() != nullptr && CompareNamesNoCase(p->Next()->GetName(), p->GetName()) == 0;
    const uint32_t d = Choice(NRandomState::Draw());
    NXmlElement* next = nullptr;
    bool nextTaken = false;
    if (d == 1) {
      p->Assign(*s);
    } else if (d == 2 && twin) {
      if (Bit16(NRandomState::Draw())) {
        next = p->Next();
        nextTaken = true;
        p->Delete();
      } else {
        target.AddSubItem(s->GetName()).Assign(*s);
      }
    } else if (d != 0 && recurse) {
      ReferenceMix(*p, *s, true);
    }
    s->Delete();
    p = nextTaken ? next : p->Next();
  }
  for (const NXmlElement* s = source.GetSubItems().First(); s != nullptr; s = s->Next())
    if (Bit16(NRandomState::Draw())) target.AddSubItem(s->GetName()).Assign(*s);
  for (const NXmlAttribute* a = source.GetAttributes().First(); a != nullptr; a = a->Next())
    if (TakesAttribute(NRandomState::Draw())) target.SetAttribute(a->GetKey(), a->GetValue());
}

// A random tree of few names, so that partners, twins and left-overs abound.
void Grow(NXmlElement& element, std::mt19937& random, int depth) {
  static const char* const kNames[] = {"a", "b", "B", "c"};
  static const char* const kKeys[] = {"k", "l", "m"};
  for (int i = static_cast<int>(random() % 3); i > 0; --i)
    element.SetAttribute(NString::FromAnsi(kKeys[random() % 3]),
                         NVariant(static_cast<int32_t>(random() % 4)));
  if (random() % 2 != 0) element.GetValue() = NVariant(static_cast<int32_t>(random() % 9));
  if (depth == 0) return;
  for (int i = static_cast<int>(random() % 5); i > 0; --i)
    Grow(element.AddSubItem(NString::FromAnsi(kNames[random() % 4])), random, depth - 1);
}

TEST(NXmlMixRandomly, DrawsInTheOrderOfTheRecursiveDefinition) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    NXmlElement mine("r");
    NXmlElement other("r");
    Grow(mine, random, 3);
    Grow(other, random, 3);
    NXmlElement expected;
    NXmlElement expectedOther;
    expected.Assign(mine);
    expectedOther.Assign(other);
    const bool recurse = round % 4 != 0;
    NRandomState::Seed(round);
    ReferenceMix(expected, expectedOther, recurse);
    const uint64_t after = NRandomState::Draw();

    NRandomState::Seed(round);
    mine.MixRandomly(other, recurse);
    ASSERT_EQ(DumpTree(mine), DumpTree(expected)) << round;
    ASSERT_EQ(DumpTree(other), DumpTree(expectedOther)) << round;
    ASSERT_EQ(NRandomState::Draw(), after) << round; // the same number of draws
  }
}

TEST(NXmlMixRandomly, AnElementMixedWithItselfOrARelativeMixesACopy) {
  const char* const kDocument = "<r a='1'>v<p k='1'><p k='2'/></p><q/></r>";
  for (uint64_t seed = 0; seed < 40; ++seed) {
    NXmlElement mine;
    NXmlElement expected;
    NXmlElement copy;
    Parse(mine, kDocument);
    Parse(expected, kDocument);
    Parse(copy, kDocument);
    NRandomState::Seed(seed);
    expected.MixRandomly(copy, true);
    NRandomState::Seed(seed);
    mine.MixRandomly(mine, true);
    EXPECT_EQ(DumpTree(mine), DumpTree(expected)) << seed;

    // Only the absence of faults is checked here, under the sanitizers.
    NXmlElement nested;
    Parse(nested, kDocument);
    NRandomState::Seed(seed);
    nested.MixRandomly(*nested.GetSubItems().First(), true); // other lies inside
    if (NXmlElement* inner = nested.FindSubItem("p"))
      if (inner->GetSubItems().First() != nullptr)
        inner->GetSubItems().First()->MixRandomly(nested, true); // other encloses
  }
}

} // namespace
