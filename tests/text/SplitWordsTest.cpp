/*
 * Splits short names with SplitWords and compares the words, rejoined with '|', against a table.
 * Letters and digits form words, while spaces, dashes, brackets and units beyond ASCII separate
 * them. With joinNumbers, a number standing alone is added to the word before it. A second test
 * checks that new words go after those the list already holds.
 */
#include "text/strings/SplitWords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct SplitCase {
  const char* text;
  bool joinNumbers;
  const char* words; // joined with '|'
};

NString Joined(const NStringArray& words) {
  return words.Join("|");
}

TEST(SplitWords, CutsNamesIntoWords) {
  const SplitCase cases[] = {
      {"Band 1 - Gain", true, "Band 1|Gain"},
      {"LFO 2 Rate", true, "LFO 2|Rate"},
      {"Point 3a", true, "Point|3a"},
      {"Env1 Attack", true, "Env1|Attack"},
      {"Env1 Attack", false, "Env1|Attack"},
      {"Band 1 - Gain", false, "Band|1|Gain"},
      {"Mod 1 2 - x", true, "Mod 1 2|x"},
      {"Band 12b", true, "Band|12b"},
      {"Gain 3", true, "Gain 3"},
      {"  Gain", true, "Gain"},
      {"Gain (Low)", true, "Gain|Low"},
      {"Caf\xE9 au", true, "Caf|au"}, // a unit beyond ASCII separates
      {" - ", true, ""},              // one empty word
      {" - ", false, ""},
      {"Gain ", false, "Gain|"}, // without joining, trailing separators end in an empty word
      {"", true, ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << c.joinNumbers);
    NStringArray fromLiteral, fromWide;
    // Both ways of building the text must give the same words. FromLiteral is told the length,
    // which strlen counts without the terminator.
    SplitWords(NString::FromLiteral(c.text, int32_t(std::strlen(c.text))), fromLiteral,
               c.joinNumbers);
    SplitWords(NString::FromAnsi(c.text), fromWide, c.joinNumbers);
    EXPECT_EQ(Joined(fromLiteral), NString::FromAnsi(c.words));
    EXPECT_EQ(Joined(fromWide), NString::FromAnsi(c.words));
  }
}

TEST(SplitWords, AppendsToTheList) {
  NStringArray words;
  words.Add("first");
  SplitWords("Band 1 - Gain", words, true);
  ASSERT_EQ(words.Count(), 3);
  EXPECT_EQ(words[0], NString("first"));
  // The empty text adds no word at all.
  SplitWords("", words, true);
  EXPECT_EQ(words.Count(), 3);
}

} // namespace
