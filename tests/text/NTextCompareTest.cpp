#include "text/strings/NTextCompare.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>

#include "TestText.h"

namespace textcomparetest {

struct AccentPair {
  uint16_t character;
  uint16_t base;
};

// The committed table itself, to check it and to check StripAccent against it.
constexpr AccentPair kTable[] = {
#include "text/strings/NAccentTable.inc"
};

TEST(StripAccent, TableHoldsTheGeneratedPairs) {
  ASSERT_EQ(std::size(kTable), 988u);
  EXPECT_EQ(kTable[0].character, 0x00C0);
  EXPECT_EQ(kTable[0].base, u'A');
  EXPECT_EQ(kTable[987].character, 0xFB4E);
  EXPECT_EQ(kTable[987].base, 0x05E4);
  // Every listed character is found by the binary search, and the characters
  // between two entries are not.
  for (size_t i = 0; i < std::size(kTable); ++i) {
    EXPECT_EQ(StripAccent(kTable[i].character), kTable[i].base) << kTable[i].character;
    if (i == 0) continue;
    EXPECT_LT(kTable[i - 1].character, kTable[i].character);
    if (kTable[i - 1].character + 1 < kTable[i].character) {
      EXPECT_EQ(StripAccent(kTable[i].character - 1), kTable[i].character - 1);
    }
  }
}

TEST(StripAccent, FoldsToTheBaseLetterKeepingCase) {
  const AccentPair pairs[] = {
      {0x00C0, u'A'},   {0x00E0, u'a'},   {0x00E7, u'c'},   {0x00C9, u'E'},
      {0x0386, 0x0391}, {0x1E08, u'C'},   {0x2ADC, 0x2ADD}, {0xFB4E, 0x05E4},
      {0x212B, 0x212B}, // a singleton decomposition
      {0x00D7, 0x00D7}, // no decomposition
      {0x00BF, 0x00BF}, {0x00A8, 0x00A8}, {u'A', u'A'},     {0, 0},
      {0xAC01, 0xAC01}, // Hangul syllables are left alone
      {0x0344, 0x0344}, {0x1B06, 0x1B06}, {0xFB4F, 0xFB4F}, {0xFFFF, 0xFFFF},
  };
  for (const AccentPair& p : pairs)
    EXPECT_EQ(StripAccent(p.character), p.base) << p.character;
}

NString Wide(const std::u16string& units) {
  return NString::FromUnits(units.data(), static_cast<int32_t>(units.size()));
}
const std::u16string kLongTail(70, u'z');

TEST(StripAccents, WidensALiteralAndFoldsEveryUnit) {
  NString text = "\xC0propos \xD7 \xE7";
  text.StripAccents();
  EXPECT_EQ(text.GetKind(), NString::kInline);
  EXPECT_EQ(text, NString(u"Apropos \u00D7 c"));
  EXPECT_EQ(text.UnitAt(text.Length()), 0);
}

TEST(StripAccents, SeparatesASharedBlock) {
  NString original = Wide(u"\u00C9t\u00E9 \u1E08" + kLongTail);
  NString copy(original);
  ASSERT_EQ(copy.Units(), original.Units());
  copy.StripAccents();
  EXPECT_NE(copy.Units(), original.Units());
  EXPECT_EQ(copy, Wide(u"Ete C" + kLongTail));
  EXPECT_EQ(original.UnitAt(0), 0x00C9);
}

// Runs a comparison through every member the texts allow: 16/16 always, and
// the members with an 8-bit side when the texts fit in Latin-1.
std::optional<std::string> Narrow(const std::u16string& text) {
  std::string narrow;
  for (char16_t unit : text) {
    if (unit > 255) return std::nullopt;
    narrow += static_cast<char>(unit);
  }
  return narrow;
}

struct CompareCase {
  std::u16string a, b;
  int32_t expected;
};

template <class Compare>
void ExpectInEveryMember(const CompareCase& c, Compare compare) {
  SCOPED_TRACE(Printable(NString::FromWide(c.a.c_str())) + " vs " +
               Printable(NString::FromWide(c.b.c_str())));
  EXPECT_EQ(compare(c.a.c_str(), c.b.c_str()), c.expected) << "16/16";
  const std::optional<std::string> a8 = Narrow(c.a), b8 = Narrow(c.b);
  if (a8) {
    EXPECT_EQ(compare(a8->c_str(), c.b.c_str()), c.expected) << "8/16";
  }
  if (b8) {
    EXPECT_EQ(compare(c.a.c_str(), b8->c_str()), c.expected) << "16/8";
  }
  if (a8 && b8) {
    EXPECT_EQ(compare(a8->c_str(), b8->c_str()), c.expected) << "8/8";
  }
}

const auto kNoCase = [](const auto* a, const auto* b) { return CompareNoCase(a, b, kNWholeText); };
const auto kNoAccent = [](const auto* a, const auto* b) {
  return CompareNoAccent(a, b, kNWholeText);
};
const auto kNatural = [](const auto* a, const auto* b) {
  return CompareNaturalNoCase(a, b, kNWholeText);
};

TEST(CompareNoCase, FoldsAccentsAndAsciiCase) {
  const CompareCase cases[] = {
      {u"Gain", u"GAIN", 0},
      {u"\u00C9", u"e", 0},
      {u"\u00E9", u"\u00C9", 0},
      {u"\u00E9t\u00E9", u"ETE", 0},
      {u"a", u"ab", -'b'}, // the terminator meets b
      {u"ab", u"a", 'b'},
      {u"abc", u"abd", -1},
      {u"Zebra", u"apple", 'z' - 'a'},
      {u"[", u"A", '[' - 'a'}, // case folds down, so '[' sorts before letters
      {u"\u00D7", u"x", 0xD7 - 'x'},
      {u"", u"", 0},
      {u"\u0386", u"\u03AC", 0x0391 - 0x03B1}, // only ASCII case folds
      {u"\u1E08", u"c", 0},
  };
  for (const CompareCase& c : cases)
    ExpectInEveryMember(c, kNoCase);
}

TEST(EqualsNoCase, WholeTextsEqualButForAccentsAndAsciiCase) {
  struct EqualsCase {
    NString a;
    NString b;
    bool equal;
  };
  const EqualsCase cases[] = {
      {"UTF-8", "utf-8", true},
      {NString(u"\u00E9t\u00E9"), "ETE", true},
      {"", "", true},
      {"utf8", "utf-8", false},
      {"ab", "abc", false}, // a prefix is not the whole text
      {NString(u"\u0386"), NString(u"\u03AC"), false},
  };
  for (const EqualsCase& c : cases) {
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << Printable(c.a) << " ~ " << Printable(c.b);
    EXPECT_EQ(EqualsNoCase(c.b, c.a), c.equal) << Printable(c.b) << " ~ " << Printable(c.a);
  }
  // A piece of a longer text compares by its own length.
  EXPECT_TRUE(EqualsNoCase(NString::FromUnits(u"CDATA[", 5), "cdata"));
}

TEST(CompareNoAccent, FoldsAccentsButKeepsCase) {
  const CompareCase cases[] = {
      {u"\u00C9clair", u"Eclair", 0}, {u"\u00C9clair", u"eclair", 'E' - 'e'},
      {u"Gain", u"gain", 'G' - 'g'},  {u"a", u"ab", -'b'},
      {u"\u00E7a", u"ca", 0},         {u"", u"", 0},
  };
  for (const CompareCase& c : cases)
    ExpectInEveryMember(c, kNoAccent);
}

TEST(CompareNaturalNoCase, NumbersAtWordStartsCompareByValue) {
  const CompareCase cases[] = {
      {u"x1", u"x10", -'0'}, // no word start inside x10
      {u"x10", u"x2", '1' - '2'},
      {u"a10", u"a9", '1' - '9'},
      {u"Take 9", u"Take 10", -1},
      {u"Take 10", u"Take 9", 1},
      {u"a 9", u"a 10", -1},
      {u"a\t9", u"a\t10", -1}, // a control unit ends a word too
      {u"10 dB", u"9 dB", 1},
      {u"007", u"7", 0},
      {u"2 apples", u"2 APPLES", 0},
      {u"2 \u00E9t\u00E9", u"02 ETE", 0},
      {u"7a", u"007b", 'a' - 'b'},
      {u"1 a", u"1a", 0},       // the separator behind a run is skipped on each side alone
      {u"1 2 3", u"1 2 4", -1}, // right after a run is a word start again
      {u"Track 2 b", u"Track 02 a", 1},
      {u"2 x", u"2", 1}, // a ends after its run, b does not
      {u"Abc", u"abd", -1},
      {u"", u"", 0},
  };
  for (const CompareCase& c : cases)
    ExpectInEveryMember(c, kNatural);

  EXPECT_LT(kNatural("2", "2 "), 0); // b is longer
  EXPECT_LT(kNatural(u"x1", u"x10"), 0);
  EXPECT_LT(kNatural(u"x10", u"x2"), 0);
}

TEST(CompareNaturalNoCase, NumberValuesWrapAsSignedInt64) {
  const CompareCase cases[] = {
      {u"18446744073709551616", u"0", 0}, // 2^64 wraps to 0
      {u"9223372036854775808", u"1", -1}, // 2^63 wraps to the most negative value
      {u"9223372036854775807", u"1", 1},
  };
  for (const CompareCase& c : cases)
    ExpectInEveryMember(c, kNatural);
}

TEST(CompareNaturalNoCase, StringsPickTheMemberByKind) {
  const NString literal = "Take 9";
  const NString wide = u"take 10";
  const NString heap = Wide(u"Take 9 " + kLongTail);
  ASSERT_EQ(heap.GetKind(), NString::kShared);
  EXPECT_EQ(CompareNaturalNoCase(literal, wide), -1);
  EXPECT_EQ(CompareNaturalNoCase(wide, literal), 1);
  EXPECT_EQ(CompareNaturalNoCase(NString("007"), NString(u"7")), 0);
  EXPECT_LT(CompareNaturalNoCase(literal, heap), 0);
  EXPECT_EQ(CompareNaturalNoCase(heap, NString(heap)), 0);
}

TEST(TextCompare, TheLimitStopsTheComparison) {
  EXPECT_EQ(CompareNoCase("abcX", "abcY", 3), 0);
  EXPECT_EQ(CompareNoCase("abcX", u"abcY", 4), -1);
  EXPECT_EQ(CompareNoCase(u"abc", "xyz", 0), 0);
  EXPECT_EQ(CompareNoCase(u"abc", u"xyz", -5), 0);
  EXPECT_EQ(CompareNoAccent("Ab", "AB", 1), 0);
  EXPECT_EQ(CompareNoAccent(u"Ab", "AB", 2), 'b' - 'B');

  EXPECT_EQ(CompareNaturalNoCase("Take 10", "Take 20", 5), 0);
  EXPECT_EQ(CompareNaturalNoCase(u"Take 10", "Take 20", 6), -1);
  // A number run stops at the limit: only "1" and "1" are read.
  EXPECT_EQ(CompareNaturalNoCase("Take 12", u"Take 13", 6), 0);
  EXPECT_EQ(CompareNaturalNoCase(u"Take 12", u"Take 13", 7), -1);
  // The runs and their separators use up the limit before the words differ.
  EXPECT_EQ(CompareNaturalNoCase("12 a", "12 b", 3), 0);
  EXPECT_EQ(CompareNaturalNoCase("12 a", "12 b", 4), -1);
  // After runs with and without a separator, the limit falls by the shorter step.
  EXPECT_EQ(CompareNaturalNoCase("1 b", u"1c", 2), 'b' - 'c');
}

} // namespace textcomparetest
