#include "text/strings/NTextSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestText.h"
#include "core/containers/NStringArray.h"

namespace {

// ---------------------------------------------------------------------------
// Text search

TEST(TextSearch, CaseRule) {
  const NTextSearch anyCase("lfo", false);
  const NTextSearch exact("lfo", true);
  EXPECT_EQ(anyCase.Find("LFO 1", 0), 0);
  EXPECT_EQ(anyCase.Find("Amount LFO", 0), 7);
  EXPECT_EQ(exact.Find("LFO 1", 0), -1);
  EXPECT_EQ(exact.Find("Amount LFO", 0), -1);
  EXPECT_EQ(exact.Find("Amount lfo", 0), 7);
  EXPECT_EQ(NTextSearch("LFO", false).Find(u"amount lfo", 0), 7); // the pattern is folded too
}

TEST(TextSearch, StartsAtTheGivenIndex) {
  const NTextSearch search("ab", false);
  EXPECT_EQ(search.Find("ab ab ab", 1), 3);
  EXPECT_EQ(search.Find("ab ab ab", 3), 3);
  EXPECT_EQ(search.Find("ab ab ab", 6), 6);
  EXPECT_EQ(search.Find("ab ab ab", 7), -1); // beyond the last possible position
  EXPECT_EQ(search.Find("ab ab ab", 100), -1);
  EXPECT_EQ(search.Find("ab ab ab", -5), 0); // a negative start counts as 0
  EXPECT_EQ(search.Find("a", 0), -1);
  EXPECT_EQ(search.Find("", 0), -1);
}

TEST(TextSearch, EmptyPatternIsFoundAtTheStart) {
  const NTextSearch search("", true);
  EXPECT_EQ(search.Find("abc", 0), 0);
  EXPECT_EQ(search.Find("abc", 2), 2);
  EXPECT_EQ(search.Find("abc", 3), 3);
  EXPECT_EQ(search.Find("abc", 4), -1);
  EXPECT_EQ(search.Find("", 0), 0);
  EXPECT_EQ(search.Find("abc", -1), 0);
}

TEST(TextSearch, WideTextsLoseTheirAccentsInBothModes) {
  const NString text(u"Caf\u00e9 noir e");
  for (bool caseSensitive : {false, true}) {
    SCOPED_TRACE(caseSensitive);
    EXPECT_EQ(NTextSearch("e", caseSensitive).Find(text, 0), 3);
    EXPECT_EQ(NTextSearch(u"\u00e9", caseSensitive).Find(text, 0), 3);
    EXPECT_EQ(NTextSearch(u"caf\u00e8", caseSensitive).Find(u"xcaf\u00ea", 0), 1);
    EXPECT_EQ(NTextSearch("e", caseSensitive).Find(text, 4), 10);
  }
  EXPECT_EQ(NTextSearch("e", false).Find(u"\u00c9t\u00e9", 0), 0); // É folds to E, then e
  EXPECT_EQ(NTextSearch("e", true).Find(u"\u00c9t\u00e9", 0), 2);
}

TEST(TextSearch, EightBitTextsAreFoldedForCaseOnly) {
  // Latin-1 é in a borrowed 8-bit text is not an e.
  EXPECT_EQ(NTextSearch("e", true).Find("Caf\xe9 e", 0), 5);
  EXPECT_EQ(NTextSearch("E", false).Find("Caf\xe9 e", 0), 5);
}

TEST(TextSearch, UnitsOutsideAsciiMatchNothing) {
  // ß has no base letter; Ł (U+0141) and с (U+0441) have the low byte of 'A'.
  EXPECT_EQ(NTextSearch(u"\u00df", true).Find(u"Stra\u00dfe", 0), -1);
  EXPECT_EQ(NTextSearch(u"stra\u00dfe", false).Find(u"Stra\u00dfe", 0), -1);
  EXPECT_EQ(NTextSearch(u"\u0141", true).Find("ABBA", 0), -1);
  EXPECT_EQ(NTextSearch(u"\u0441", true).Find(u"ABBA", 0), -1);
  EXPECT_EQ(NTextSearch("A", true).Find(u"\u0141\u0441A", 0), 2);
  // A non-ASCII unit just past the window only picks the shift.
  EXPECT_EQ(NTextSearch("ab", false).Find(u"xy\u0161ab", 0), 3);
}

TEST(TextSearch, LongTextsOfEveryKind) {
  const NString heap = Units(200); // a b c ... z a b ...
  EXPECT_EQ(heap.GetKind(), NString::kShared);
  EXPECT_EQ(NTextSearch("xyza", true).Find(heap, 0), 23);
  EXPECT_EQ(NTextSearch("XYZA", false).Find(heap, 30), 49);
  EXPECT_EQ(NTextSearch("qrst", true).Find(heap, 180), -1); // 's' would be unit 200
  EXPECT_EQ(NTextSearch("opqr", true).Find(heap, 180), 196);
}

TEST(TextSearch, ReadsNoUnitPastTheText) {
  // Borrowed bytes without a terminator; the window's last shift would read
  // the unit behind them.
  auto bytes = std::make_unique<char[]>(6);
  std::memcpy(bytes.get(), "abcdef", 6);
  const NString text = NString::FromLiteral(bytes.get(), 6);
  EXPECT_EQ(NTextSearch("dex", true).Find(text, 0), -1);
  EXPECT_EQ(NTextSearch("def", true).Find(text, 0), 3);
  EXPECT_EQ(NTextSearch("f", true).Find(text, 0), 5);
}

// The folding of ASCII texts done plainly, for comparison with the skips.
int32_t PlainFind(std::string text, std::string pattern, int32_t start, bool caseSensitive) {
  if (!caseSensitive)
    for (std::string* s : {&text, &pattern})
      for (char& c : *s)
        c = c >= 'A' && c <= 'Z' ? c + 32 : c;
  start = std::max(start, 0);
  if (start > int32_t(text.size()) - int32_t(pattern.size())) return -1;
  const size_t found = text.find(pattern, size_t(start));
  return found == std::string::npos ? -1 : int32_t(found);
}

TEST(TextSearch, AgreesWithAPlainSearch) {
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 16) % range;
  };
  const char alphabet[] = "aabAB c";
  for (int round = 0; round < 400; ++round) {
    std::string text, pattern;
    for (uint32_t i = next(30); i > 0; --i)
      text += alphabet[next(7)];
    for (uint32_t i = next(5); i > 0; --i)
      pattern += alphabet[next(7)];
    const NString narrow = NString::FromLiteral(text.data(), int32_t(text.size()));
    std::u16string units(text.begin(), text.end());
    const NString wide = NString::FromUnits(units.data(), int32_t(units.size()));
    const NString patternText = NString::FromLiteral(pattern.data(), int32_t(pattern.size()));
    for (bool caseSensitive : {false, true}) {
      const NTextSearch search(patternText, caseSensitive);
      for (int32_t start = -1; start <= int32_t(text.size()) + 1; ++start) {
        const int32_t expected = PlainFind(text, pattern, start, caseSensitive);
        ASSERT_EQ(search.Find(narrow, start), expected)
            << '"' << text << "\" \"" << pattern << "\" " << start << " " << caseSensitive;
        ASSERT_EQ(search.Find(wide, start), expected);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Word-list scores

NStringArray Words(std::initializer_list<NString> words) {
  NStringArray array;
  for (const NString& word : words)
    array.Add(word);
  return array;
}

TEST(MatchScore, ContainmentScoresNearTheTop) {
  struct Case {
    NStringArray words, other;
    int32_t score;
  };
  const Case cases[] = {
      {Words({"Filter", "Cutoff"}), Words({"Cutoff"}), INT_MAX - 1},
      {Words({"Cutoff"}), Words({"Filter", "Cutoff"}), INT_MAX - 1},
      {Words({"Band", "1", "Gain"}), Words({"Band", "1", "Gain"}), INT_MAX},
      {Words({"Gain", "Band", "1"}), Words({"Band", "1", "Gain"}), INT_MAX}, // order aside
      {Words({"A"}), Words({"A", "B", "C", "D"}), INT_MAX - 3},
      {Words({}), Words({}), INT_MAX},
      {Words({}), Words({"A", "B"}), INT_MAX - 2},
      {Words({"A", "A"}), Words({"A"}), INT_MAX - 1}, // each word of the first list counts
      {Words({u"R\u00e9sonance"}), Words({"Resonance", "Q"}), INT_MAX - 1}, // accents folded
  };
  for (const Case& c : cases)
    EXPECT_EQ(NStringArray::MatchScore(c.words, c.other), c.score)
        << Printable(c.words.Join(" ")) << " / " << Printable(c.other.Join(" "));
}

TEST(MatchScore, RunsAndPrefixes) {
  struct Case {
    NStringArray words, other;
    int32_t score;
  };
  const Case cases[] = {
      // Runs of one word: 128 squared each; 1 and 2 share no prefix.
      {Words({"Band", "1", "Gain"}), Words({"Band", "2", "Gain"}), 2 * 16384},
      // A run of two words weighs (2 * 128) squared.
      {Words({"Band", "1", "Gain"}), Words({"Low", "Band", "1", "Q"}), 65536 + 16384},
      // Runs ignore case, while containment counts it.
      {Words({"band", "gain"}), Words({"Band", "Gain", "Q"}), 65536 + 16384},
      // Prefixes are exact: Cut of Cutoff, nothing of cutoff.
      {Words({"Cutoff", "Freq"}), Words({"Cut", "Res"}), 3},
      {Words({"Cutoff", "Freq"}), Words({"cut", "Fr"}), 2},
      {Words({"Cutoff", "X"}), Words({"", "Y"}), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NStringArray::MatchScore(c.words, c.other), c.score)
        << Printable(c.words.Join(" ")) << " / " << Printable(c.other.Join(" "));
}

TEST(MatchScore, LongRunsStayBelowContainment) {
  // Word lists of 400 equal words and one odd word each: a run of 400 alone
  // weighs 16384 * 400 * 400, beyond 31 bits.
  NStringArray words, other;
  for (int i = 0; i < 400; ++i) {
    words.Add("w");
    other.Add("w");
  }
  words.Add("x");
  other.Add("y");
  const int32_t score = NStringArray::MatchScore(words, other);
  EXPECT_GT(score, 1 << 30);
  EXPECT_LT(score, INT_MAX - 401);
}

} // namespace
