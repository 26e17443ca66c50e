/*
 * Checks the score that ranks an item's name against a typed text. When one text contains the
 * other, each occurrence earns 1000 per unit, and both lengths are taken off. Otherwise each word
 * of the item adds the length of its longest prefix found in the typed text. The last test calls
 * that prefix search directly.
 */
#include "text/strings/TextMatchScore.h"

#include <gtest/gtest.h>

#include <cstring>

#include "TestText.h"

namespace {

struct ScoreCase {
  const char* item;
  const char* typed;
  int32_t score;
};

NString Literal(const char* text) {
  return NString::FromLiteral(text, int32_t(std::strlen(text)));
}

TEST(TextMatchScore, ScoresContainmentThenWordPrefixes) {
  // "High" holds "hi" once: 2 units give 2000, less the lengths 4 and 2, so 1994. "Band 2 Gain"
  // does not hold "gain 2 b", so its words add 1 for the b, 1 for the 2 and 4 for gain.
  const ScoreCase cases[] = {
      {"High", "hi", 2 * 1000 - 6},
      {"Shift", "hi", 2 * 1000 - 7},
      {"Gain", "GAIN", 8 * 1000 - 8}, // contained both ways
      {"Band 2 Gain", "gain 2 b", 1 + 1 + 4},
      {"aaa", "aa", 2 * 2 * 1000 - 5}, // overlapping occurrences each count
      {"Low Cut", "xyz", 0},
      {"Low Cut", "", 0},
      {" - ", "q", 0}, // no words
      {"", "", 0},
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.item << "\" / \"" << c.typed << '"');
    EXPECT_EQ(TextMatchScore(NString::FromAnsi(c.item), NString::FromAnsi(c.typed)), c.score);
    EXPECT_EQ(TextMatchScore(Literal(c.item), Literal(c.typed)), c.score);
  }
}

TEST(TextMatchScore, AnEqualItemBeatsOneSharingWordsAndTheShorterContainerWins) {
  const NString typed("Band 2 Gain");
  EXPECT_EQ(TextMatchScore("Band 2 Q", typed), 4 + 1);
  EXPECT_GT(TextMatchScore("Band 2 Gain", typed), TextMatchScore("Band 2 Q", typed));
  EXPECT_GT(TextMatchScore("Gain", "ai"), TextMatchScore("Gains", "ai"));
}

TEST(TextMatchScore, OnlyAsciiLettersFoldAndOtherUnitsSeparateWords) {
  // 0xC9 and 0xE9 are the two cases of one accented letter in 8-bit texts:
  // they compare exactly and separate words.
  EXPECT_EQ(TextMatchScore(Literal("Caf\xC9"), Literal("caf\xE9")), 3);
  EXPECT_EQ(TextMatchScore(NString::FromWide(u"Caf\u00C9"), NString::FromWide(u"caf\u00E9")), 3);
  EXPECT_EQ(TextMatchScore(Literal("Caf\xE9"), Literal("CAF\xE9")), 8 * 1000 - 8);
}

TEST(LongestWordPrefixMatch, FindsTheLongestPrefixAnywhere) {
  // The word under test is Gain, which starts at index 3. The last argument limits how many of its
  // units may match.
  const NString text("xx Gain yy");
  EXPECT_EQ(LongestWordPrefixMatch(text, 3, "a gai gain", 4), 4);
  EXPECT_EQ(LongestWordPrefixMatch(text, 3, "a GAI", 4), 3);
  EXPECT_EQ(LongestWordPrefixMatch(text, 3, "gai", 2), 2); // held to the word's length
  EXPECT_EQ(LongestWordPrefixMatch(text, 3, "ng", 4), 1);  // stops at the end of the other text
  EXPECT_EQ(LongestWordPrefixMatch(text, 3, "xyz", 4), 0);
  EXPECT_EQ(LongestWordPrefixMatch(text, 3, "gain", 0), 0);
  EXPECT_EQ(LongestWordPrefixMatch(text, 3, "gain", -2), 0);
  EXPECT_EQ(LongestWordPrefixMatch(text, 3, "", 4), 0);
}

} // namespace
