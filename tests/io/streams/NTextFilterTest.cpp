/*
 * Checks NTextFilter, which passes a text when at least one group has all its searches in it, and
 * the counting of XML elements through such a filter. Build turns nested lists of patterns into
 * groups and feeds the table of matches, the XML counts and the test of failing allocations. The
 * last test builds its groups from a pattern string with Parse instead. A filter without groups
 * passes everything, which the counts and the test of Clear rely on.
 */
#include "io/streams/NTextFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "tests/io/XmlTestSupport.h"
#include "io/xml/NXmlElement.h"

namespace {

// A group of searches; a leading '=' marks a case-sensitive pattern.
using GroupSpec = std::vector<std::string>;

// Adds to the groups the filter already has and does not clear it first; the allocation test needs
// this to keep its first group.
void Build(NTextFilter& filter, const std::vector<GroupSpec>& groups) {
  for (const GroupSpec& spec : groups) {
    NTextFilterGroup& group = filter.AddGroup();
    for (const std::string& pattern : spec) {
      const bool caseSensitive = !pattern.empty() && pattern[0] == '=';
      // Only the first '=' is taken off: "=bass" searches for "bass" with case, and "==x" would
      // search for "=x".
      group.AddSearch(NString::FromAnsi(pattern.c_str() + (caseSensitive ? 1 : 0)), caseSensitive);
    }
  }
}

struct FilterCase {
  std::vector<GroupSpec> groups;
  const char* text;
  bool passes;
};

class NTextFilterTable : public testing::TestWithParam<FilterCase> {};

TEST_P(NTextFilterTable, Matches) {
  NTextFilter filter;
  Build(filter, GetParam().groups);
  EXPECT_EQ(filter.Matches(NString::FromAnsi(GetParam().text)), GetParam().passes);
}

// The rows for "Warm Bass pad" differ only in the '=' marks: "warm" finds "Warm", but "=warm" does
// not. In the last row the empty group passes any text, so "soft pad" gets through without "bass".
INSTANTIATE_TEST_SUITE_P(Filters, NTextFilterTable,
                         testing::Values(
                             // Every search of a group must be found.
                             FilterCase{{{"bass", "warm"}}, "Warm Bass pad", true},
                             FilterCase{{{"bass", "warm"}}, "bass lead", false},
                             FilterCase{{{"=bass", "=warm"}}, "Warm Bass pad", false},
                             FilterCase{{{"=bass", "=warm"}}, "warm bass", true},
                             // Any group is enough.
                             FilterCase{{{"bass"}, {"lead"}}, "Deep Bass", true},
                             FilterCase{{{"bass"}, {"lead"}}, "lead synth", true},
                             FilterCase{{{"bass"}, {"lead"}}, "soft pad", false},
                             // No groups, or a group without searches: everything passes.
                             FilterCase{{}, "", true}, FilterCase{{{}}, "anything", true},
                             FilterCase{{{"bass"}, {}}, "soft pad", true}));

class NXmlCountMatching : public testing::Test {
protected:
  void SetUp() override {
    // Presets at the top, inside folders, and inside other presets.
    std::string xml = "<store>"
                      "<preset name='Warm Bass' info='dark'/>"
                      "<folder><preset Name='Lead' info='bright warm'/>"
                      "<folder><PRESET name='Pad' info='warm'/></folder></folder>"
                      "<preset name='Keys'><preset name='Warm inner'/></preset>"
                      "<other name='warm'/>"
                      "</store>";
    // Every apostrophe becomes a double quote, so no name or info in the literal may contain one.
    std::replace(xml.begin(), xml.end(), '\'', '"');
    ASSERT_TRUE(ParseText(mStore, NString::FromAnsi(xml.c_str())));
  }

  // Builds a new filter for each call, so the counts of one test cannot affect each other.
  int32_t Count(const std::vector<GroupSpec>& groups) {
    NTextFilter filter;
    Build(filter, groups);
    return mStore.CountMatchingSubItems("preset", "name", "info", filter);
  }

  NXmlElement mStore;
};

TEST_F(NXmlCountMatching, CountsMatchesAtEveryDepth) {
  // "Warm Bass" and "Warm inner" match by name, "Lead" and "Pad" by info; the "other" element is
  // ignored. "Pad" is spelled PRESET and "Lead" has its name under Name, so element and attribute
  // names are found regardless of case.
  EXPECT_EQ(Count({{"warm"}}), 4);
  EXPECT_EQ(Count({{"bass"}, {"pad"}}), 2);
  // The text is the name, one space and the info.
  EXPECT_EQ(Count({{"pad warm"}}), 1);
  EXPECT_EQ(Count({{"lead bright"}}), 1);
  EXPECT_EQ(Count({{"nothing"}}), 0);
}

TEST_F(NXmlCountMatching, AnEmptyFilterCountsEveryElementOfTheName) {
  // All five count, including "Keys", which has no info, and "Warm inner", which sits inside it.
  EXPECT_EQ(Count({}), 5);
  EXPECT_EQ(Count({}), mStore.CountSubItems("preset"));
}

// A group or search that cannot be stored is freed, and the filter keeps
// the ones stored before it; leaks show in the sanitizer build's leak check.
TEST(NTextFilterAllocationFailure, AFailingBlockWhileBuildingLeavesTheFilterAsItWas) {
  std::optional<NTextFilter> filter;
  allocationtest::SweepAllocationFailures(
      [&] {
        // Replaces the filter with a new one holding just "bass", so that groups added by an
        // earlier round are gone.
        filter.emplace();
        Build(*filter, {{"bass"}});
      },
      [&] {
        Build(*filter, {{"warm", "=Lead"}, {"pad"}});
      },
      [&](int64_t n, const std::exception_ptr& error) {
        const std::string outcome = allocationtest::OutcomeOf(error);
        ASSERT_TRUE(outcome.empty() || outcome == "std::bad_alloc") << "block " << n;
        if (outcome.empty()) {
          // One starting group and two added ones. "warm Lead" passes through the group whose
          // second search needs the capital L.
          EXPECT_EQ(filter->GetGroupCount(), 3);
          EXPECT_TRUE(filter->Matches("warm Lead"));
        } else {
          // The failure may strike before or after an added group is stored, so the count is only
          // bounded, while the starting group must still match.
          EXPECT_LE(filter->GetGroupCount(), 3);
          EXPECT_TRUE(filter->Matches("bass"));
        }
      });
}

TEST(NTextFilterParse, BarsSeparateAlternativesAndAmpersandsTheirTermsWithoutCase) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"warm&pad", "Warm PAD", true},        {"warm&pad", "warm bass", false},
      {"warm|pad", "cold Pad", true},        {"warm&pad|bass", "deep bass", true},
      {"warm&pad|bass", "warm lead", false},
  };
  // One filter serves all rows, so each Parse has to replace the previous groups: if "warm|pad"
  // stayed, "warm lead" in the last row would pass. The ampersand binds tighter than the bar,
  // which is why "deep bass" needs neither "warm" nor "pad".
  NTextFilter filter;
  for (const Case& c : cases) {
    filter.Parse(NString::FromAnsi(c.pattern));
    EXPECT_EQ(filter.Matches(NString::FromAnsi(c.text)), c.matches) << c.pattern << " / " << c.text;
  }
  filter.Parse(NString("a|b"));
  EXPECT_EQ(filter.GetGroupCount(), 2);
  filter.Clear();
  EXPECT_EQ(filter.GetGroupCount(), 0);
  EXPECT_TRUE(filter.Matches(NString("anything")));
}

} // namespace
