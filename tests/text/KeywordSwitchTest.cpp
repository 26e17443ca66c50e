#include "text/strings/KeywordSwitch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include "TestText.h"
#include "WaitUntil.h"

namespace keywordswitchtest {

const char* const kFontNames[] = {"normal", "bold",   "italic", "small",
                                  "large1", "large2", "large3", "large4"};
const char* const kHorizontal[] = {"Left", "Center", "Right"};
const char* const kVertical[] = {"Top", "Center", "Bottom"};
const char* const kModes[] = {"Mode 1", "Mode 2"};

NString Text(const char* text) {
  return NString::FromLiteral(text, static_cast<int32_t>(std::strlen(text)));
}

// The same text as private UTF-16 units, so both unit widths are searched.
NString Wide(const char* text) {
  return NString::FromAnsi(text);
}

template <int32_t N>
void ExpectLayout(const KeywordSwitch<N>& keywords, int32_t prefixLength,
                  const std::vector<int32_t>& slots, const std::vector<int32_t>& chain) {
  ASSERT_TRUE(keywords.IsBuilt());
  EXPECT_EQ(keywords.PrefixLength(), prefixLength);
  for (int32_t s = 0; s < N; ++s) {
    EXPECT_EQ(keywords.SlotKeyword(s), slots[s]) << "slot " << s;
    EXPECT_EQ(keywords.NextSlot(s), chain[s]) << "chain of slot " << s;
  }
}

TEST(KeywordSwitch, FindsKeywordsIgnoringCase) {
  KeywordSwitch fonts(kFontNames);
  struct Case {
    const char* text;
    int32_t index;
  };
  const Case cases[] = {
      {"normal", 0}, {"Bold", 1},   {"BOLD", 1},    {"bold", 1},      {"ITALIC", 2}, {"small", 3},
      {"large1", 4}, {"Large3", 6}, {"large4", 7},  {"large", -1},    {"bold ", -1}, {" bold", -1},
      {"bol", -1},   {"", -1},      {"large5", -1}, {"normally", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fonts.Find(Text(c.text)), c.index) << c.text;
    EXPECT_EQ(fonts.Find(Wide(c.text)), c.index) << c.text << " as UTF-16";
  }
  // The whole text counts, also when a borrowed text stops inside a keyword.
  EXPECT_EQ(fonts.Find(NString::FromLiteral("boldface", 4)), 1);
  EXPECT_EQ(fonts.Find(NString::FromLiteral("boldface", 3)), -1);
}

TEST(KeywordSwitch, SharedKeywordKeepsItsIndexInEachList) {
  KeywordSwitch horizontal(kHorizontal);
  KeywordSwitch vertical(kVertical);
  EXPECT_EQ(horizontal.Find("center"), 1);
  EXPECT_EQ(horizontal.Find("Center"), 1);
  EXPECT_EQ(vertical.Find("Center"), 1);
  EXPECT_EQ(vertical.Find("bottom"), 2);
  EXPECT_EQ(vertical.Find("Left"), -1);
}

TEST(KeywordSwitch, FirstLookupBuildsTheTableOnce) {
  KeywordSwitch modes(kModes);
  EXPECT_FALSE(modes.IsBuilt());
  EXPECT_EQ(modes.Find("mode 2"), 1);
  ASSERT_TRUE(modes.IsBuilt());
  EXPECT_EQ(modes.Find("MODE 2"), 1);
  EXPECT_EQ(modes.Find("Mode 1"), 0);
  EXPECT_EQ(modes.Find("Mode 3"), -1);
}

// Both keywords share bucket 0: "Mode 2" sits in slot 1 behind "Mode 1", and is
// found at the second comparison.
TEST(KeywordSwitch, LayoutOfTwoKeywordsInOneBucket) {
  KeywordSwitch modes(kModes);
  modes.Find("");
  ExpectLayout(modes, 1, {0, 1}, {1, 2});
  EXPECT_EQ(NKeywordTable::Bucket("mODE 2", 1, 2), 0u);
}

// "Left" and "Right" share bucket 1, "Center" has bucket 2, and "Right" moves
// to the free slot 0, chained behind slot 1.
TEST(KeywordSwitch, LayoutOfHorizontalAlignment) {
  KeywordSwitch horizontal(kHorizontal);
  horizontal.Find("");
  ExpectLayout(horizontal, 1, {2, 0, 1}, {3, 0, 3});
  // The first prefix puts all three keywords in bucket 2; two units separate them.
  KeywordSwitch vertical(kVertical);
  vertical.Find("");
  ExpectLayout(vertical, 2, {2, 0, 1}, {3, 3, 0});
}

// Every prefix up to 5 units leaves 4 or 5 of these in one bucket; 6 leaves at
// most 2, with "large1" behind "normal" and "large2" behind "italic".
TEST(KeywordSwitch, LayoutOfFontNames) {
  KeywordSwitch fonts(kFontNames);
  fonts.Find("");
  ExpectLayout(fonts, 6, {7, 4, 0, 3, 2, 1, 6, 5}, {8, 8, 1, 8, 7, 8, 8, 8});
}

// Slot 0 received no keyword of its own bucket: a text hashing there walks
// the chain of "Right", which now sits in it.
TEST(KeywordSwitch, TextHashingToAnEmptyBucket) {
  KeywordSwitch horizontal(kHorizontal);
  ASSERT_EQ(NKeywordTable::Bucket("Down", 1, 3), 0u);
  EXPECT_EQ(horizontal.Find("Down"), -1);
  EXPECT_EQ(horizontal.Find("RIGHT"), 2);
  // A keyword's neighbour in the chain is not mistaken for it.
  EXPECT_EQ(horizontal.Find("Lef"), -1);
}

TEST(KeywordSwitch, PrefixLengthOfEmptyKeywords) {
  const char* const empty[] = {""};
  KeywordSwitch keywords(empty);
  EXPECT_EQ(keywords.Find(""), 0);
  EXPECT_EQ(keywords.Find("x"), -1);
  EXPECT_EQ(keywords.PrefixLength(), 1);
}

// Units beyond 8 bits add their low byte to the hash; the comparison folds
// accents, and the hash folds them too, so the answer does not depend on where
// the accent stands.
TEST(KeywordSwitch, TextsOutsideAscii) {
  KeywordSwitch fonts(kFontNames);
  EXPECT_EQ(fonts.Find(u"b\u00D6ld"), 1);     // Ö inside the prefix
  EXPECT_EQ(fonts.Find(u"norm\u00E1l"), 0);   // á
  EXPECT_EQ(fonts.Find("It\xE1lic"), 2);      // a Latin-1 literal byte
  EXPECT_EQ(fonts.Find(u"\u0162old"), -1);    // low byte 'b', not a b
  EXPECT_EQ(fonts.Find(u"\u4E2D\u6587"), -1); // nothing like any keyword
  EXPECT_EQ(fonts.Find(Units(300)), -1);      // longer than every prefix
}

// Settings of two plug-in instances may be read on different threads at once:
// the first lookups race for the build, and every one of them must see the
// complete table.
TEST(KeywordSwitch, ConcurrentFirstLookups) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 50; ++round) {
    auto fonts = std::make_unique<KeywordSwitch<8>>(kFontNames);
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        ready.fetch_add(1);
        WaitUntil([&] { return ready.load() == kThreads; });
        const int32_t index = t % 8;
        if (fonts->Find(Text(kFontNames[index])) != index) wrong.fetch_add(1);
        if (fonts->Find("large") != -1) wrong.fetch_add(1);
      });
    }
    for (std::thread& thread : threads)
      thread.join();
    EXPECT_EQ(wrong.load(), 0) << "round " << round;
    ExpectLayout(*fonts, 6, {7, 4, 0, 3, 2, 1, 6, 5}, {8, 8, 1, 8, 7, 8, 8, 8});
  }
}

// A switch is meant to be a static object, set up before any code runs.
const char* const kStateNames[] = {"off", "on", "grayed"};
constinit KeywordSwitch gStates(kStateNames);

static_assert(!std::is_constructible_v<KeywordSwitch<1>, const char* const (&&)[1]>,
              "a temporary keyword list would dangle");

TEST(KeywordSwitch, StaticSwitch) {
  EXPECT_EQ(gStates.Find("Grayed"), 2);
  EXPECT_EQ(gStates.Find("ON"), 1);
}

} // namespace keywordswitchtest
