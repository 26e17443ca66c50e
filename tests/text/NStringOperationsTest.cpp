/*
 * Runs the text type through tables of inputs and expected results: edits in place, cutting and
 * joining, searching, comparing, and turning numbers into text and back. Many checks also look at
 * where a text is stored (borrowed literal bytes, units inside the object or a counted heap
 * block), since an edit has to detach from shared storage while a whole-text piece may keep it.
 * Several tables run on literals as well as on unit texts, because the two are stored differently.
 * The locale fixture makes further number checks under a global decimal comma and puts the former
 * locales back afterwards.
 */
#include "text/strings/NString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <new>
#include <string>

#include "TestText.h"
#include "core/containers/NStringArray.h"
#include "text/strings/NCharFilter.h"

namespace {

// ---------------------------------------------------------------------------
// In-place edits

// Every edit works on a private text: another holder of the block and the
// bytes of a literal are never written.
TEST(NStringEdits, LeaveOtherHoldersAndLiteralsUntouched) {
  using Edit = void (*)(NString&);
  // Some of these find nothing to change: TrimLeft on a row of 'A', or RemoveControlCharacters on
  // the literal, whose tab it keeps. They must still leave the shared block or the literal behind.
  const Edit edits[] = {
      [](NString& s) { s.Delete(1, 3); },
      [](NString& s) { s.Replace(2, 1, "xy"); },
      [](NString& s) { s.ReplaceAll(u'A', "--"); },
      [](NString& s) { s.ReplaceChar(u'b', u'B'); },
      [](NString& s) { s.Append("tail"); },
      [](NString& s) { s.TrimLeft(); },
      [](NString& s) { s.TrimRight(); },
      [](NString& s) { s.RemoveWhitespace(); },
      [](NString& s) { s.RemoveControlCharacters(); },
      [](NString& s) { s.ToLower(); },
      [](NString& s) { s.Filter(IntegerCharFilter); },
  };
  // A writable array, not a string literal, so an edit that wrote through the borrowed bytes would
  // change them here instead of running into undefined behaviour.
  char bytes[] = " Abc\tDef ";
  const NString literalText = NString::FromAnsi(bytes);
  const NString heapText = Units(100, u'A');
  for (Edit edit : edits) {
    NString shared(heapText);
    edit(shared);
    EXPECT_EQ(heapText, Units(100, u'A'));
    // The copy is still alive at this point, so a count of 1 proves that the edit moved it to
    // storage of its own.
    EXPECT_EQ(heapText.SharedCount(), 1);

    // sizeof counts the closing zero, which is no part of the text; the length passed is 9.
    NString literal = NString::FromLiteral(bytes, sizeof bytes - 1);
    edit(literal);
    EXPECT_NE(literal.GetKind(), NString::kLiteral);
    EXPECT_EQ(NString::FromAnsi(bytes), literalText);
  }
}

struct DeleteCase {
  const char* text;
  int32_t index;
  int32_t count;
  const char* result;
};

TEST(NStringEdits, Delete) {
  // The count is clipped at the end, so 100 units from index 2 leave "ab". An index outside the
  // text is not clipped: -1 with a count of 3 removes nothing, though that range would reach into
  // the text.
  const DeleteCase cases[] = {
      {"abcdef", 2, 100, "ab"},     {"abcdef", 0, 1, "bcdef"},  {"abcdef", 1, 4, "af"},
      {"abcdef", 0, 6, ""},         {"abcdef", 5, 1, "abcde"},  {"abcdef", -1, 3, "abcdef"},
      {"abcdef", 6, 3, "abcdef"},   {"abcdef", 2, 0, "abcdef"}, {"abcdef", 2, -4, "abcdef"},
      {"abcdef", 100, 1, "abcdef"},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.index << " " << c.count);
    NString text = NString::FromAnsi(c.text);
    text.Delete(c.index, c.count);
    EXPECT_EQ(text, NString::FromAnsi(c.result));
    // The unit at Length() must read as zero after the edit, so a shortened text may not show a
    // leftover unit there.
    EXPECT_EQ(text.UnitAt(text.Length()), 0);
  }
}

TEST(NStringEdits, DeletionsThatRemoveNothingKeepALiteralAndAShare) {
  NString literal = "abc";
  const char* bytes = literal.LiteralBytes();
  // One case each for a start before the text, a start at its end and a count of zero. None of
  // them may cost the literal its borrowed bytes.
  literal.Delete(-1, 3);
  literal.Delete(3, 3);
  literal.Delete(1, 0);
  EXPECT_EQ(literal.LiteralBytes(), bytes);

  const NString heapText = Units(80);
  NString copy(heapText);
  copy.Delete(80, 1);
  EXPECT_EQ(copy.Units(), heapText.Units());
  EXPECT_EQ(heapText.SharedCount(), 2);
}

struct ReplaceCase {
  const char* text;
  int32_t index;
  int32_t count;
  const char* insert;
  const char* result;
};

TEST(NStringEdits, Replace) {
  // Unlike Delete, Replace holds the index to the text: 10 on "abc" appends and -2 inserts at the
  // front. With -2 and a count of 3 nothing is removed, so "abc" stays whole behind "xy".
  const ReplaceCase cases[] = {
      {"abc", 10, 2, "xy", "abcxy"}, {"abc", 1, 1, "XYZ", "aXYZc"}, {"abc", 0, 3, "", ""},
      {"abc", 0, 0, "x", "xabc"},    {"abc", 3, 0, "x", "abcx"},    {"abc", 1, 100, "x", "ax"},
      {"abc", -2, 3, "xy", "xyabc"}, {"", 0, 1, "x", "x"},          {"abc", 1, 1, "", "ac"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.index << " " << c.count);
    NString text = NString::FromAnsi(c.text);
    text.Replace(c.index, c.count, NString::FromAnsi(c.insert));
    EXPECT_EQ(text, NString::FromAnsi(c.result));
    EXPECT_EQ(text.UnitAt(text.Length()), 0);
  }
}

TEST(NStringEdits, ReplaceGrowsIntoTheHeapAndTakesItsOwnText) {
  NString text = Units(50);
  // 50 - 5 + 40 = 85 units. The 35 units that stood from index 15 on now start at 10 + 40 = 50.
  text.Replace(10, 5, Units(40, u'A'));
  EXPECT_EQ(text.Length(), 85);
  EXPECT_EQ(text.GetKind(), NString::kShared);
  EXPECT_EQ(text.Mid(0, 10), Units(10));
  EXPECT_EQ(text.Mid(10, 40), Units(40, u'A'));
  EXPECT_EQ(text.Mid(50, 35), Units(50).Mid(15, 35));

  // The inserted text is the one being changed, so its former units have to survive the edit: 'a',
  // then "abc" in place of 'b', then 'c'.
  NString self = "abc";
  self.Replace(1, 1, self);
  EXPECT_EQ(self, NString("aabcc"));
}

TEST(NStringEdits, ReplaceAllIgnoresAsciiCaseAndSkipsTheInsertedText) {
  struct Case {
    const char* text;
    char16_t unit;
    const char* insert;
    const char* result;
    int32_t replaced;
  };
  // In "Aba" both letters match 'a', giving "aa" + "b" + "aa" and a count of 2. The search goes on
  // behind the inserted text; if it looked into it, an insert that contains the searched unit
  // would be replaced without end.
  const Case cases[] = {
      {"Aba", u'a', "aa", "aabaa", 2},      {"a-b-c", u'-', "", "abc", 2},
      {"xyz", u'a', "b", "xyz", 0},         {"", u'a', "b", "", 0},
      {"aAa", u'A', "<A>", "<A><A><A>", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NString text = NString::FromAnsi(c.text);
    EXPECT_EQ(text.ReplaceAll(c.unit, NString::FromAnsi(c.insert)), c.replaced);
    EXPECT_EQ(text, NString::FromAnsi(c.result));
  }
  // Only the dot of the former text is replaced: "a" + "a.b" + "b" is "aa.bb", and the dot that
  // came in with the insert stays.
  NString self = "a.b";
  EXPECT_EQ(self.ReplaceAll(u'.', self), 1);
  EXPECT_EQ(self, NString("aa.bb"));
}

TEST(NStringEdits, ReplaceCharKeepsCase) {
  // The match is exact here, unlike in ReplaceAll, so the capital 'A' is left alone.
  NString text = "Aa";
  EXPECT_EQ(text.ReplaceChar(u'a', u'b'), 1);
  EXPECT_EQ(text, NString("Ab"));

  NShortString shortText = NShortString("banana");
  EXPECT_EQ(shortText.ReplaceChar(u'a', 0x00E4), 3);
  EXPECT_EQ(shortText, NString(u"b\u00E4n\u00E4n\u00E4"));

  NString empty = "";
  EXPECT_EQ(empty.ReplaceChar(u'a', u'b'), 0);
  EXPECT_TRUE(empty.IsLiteral());
}

TEST(NStringEdits, Append) {
  NString text = "Band";
  text.Append("").Append(NString());
  EXPECT_TRUE(text.IsLiteral()) << "an empty append leaves a literal as it is";

  EXPECT_EQ(&text.Append(" 1"), &text);
  EXPECT_EQ(text, NString("Band 1"));
  EXPECT_EQ(text.GetKind(), NString::kInline);

  // 6 + 2 + 60 = 68 units, too many for the inline form, so the text moves to a heap block. The
  // accented letter follows "Band 1" and a space, hence index 7.
  text.Append(NString(u" \u00E9")).Append(Units(60));
  EXPECT_EQ(text.Length(), 68);
  EXPECT_EQ(text.GetKind(), NString::kShared);
  EXPECT_EQ(text.UnitAt(7), 0x00E9);
  EXPECT_EQ(text.UnitAt(68), 0);
}

TEST(NStringEdits, AppendUnitsCopiesIntoAPrivateTextAndRefusesAnOverlongOne) {
  NString text = "ab";
  text.AppendUnits(u"cd", 0);
  EXPECT_TRUE(text.IsLiteral()) << "no units leave a literal as it is";

  // A second holder of the same text shows whether the append wrote into storage that is not its
  // own.
  const NString other(Units(40));
  NString shared(other);
  shared.AppendUnits(u"\u00E9z", 2);
  EXPECT_EQ(shared.Length(), 42);
  EXPECT_EQ(shared.UnitAt(40), 0x00E9);
  EXPECT_EQ(shared.UnitAt(42), 0);
  EXPECT_EQ(other, Units(40)) << "the other holder keeps its text";

  // The length is checked before anything is read or reserved.
  EXPECT_THROW(text.AppendUnits(u"x", INT32_MAX), std::bad_alloc);
  EXPECT_EQ(text, NString("ab"));
  EXPECT_TRUE(text.IsLiteral());
}

TEST(NStringEdits, AppendToItselfAppendsTheFormerText) {
  NString inlineText = "ab";
  inlineText.Append(inlineText);
  EXPECT_EQ(inlineText, NString("abab"));

  // Source and target are the same object, and the block has a second holder. The append has to
  // read the former 100 units while it builds the new text, and must leave the other holder's text
  // as it was.
  NString heapText = Units(100);
  const NString other(heapText);
  heapText.Append(heapText);
  EXPECT_EQ(heapText.Length(), 200);
  EXPECT_EQ(heapText.Mid(100, 100), Units(100));
  EXPECT_EQ(other, Units(100));
}

struct TrimCase {
  const char16_t* text;
  const char16_t* left;
  const char16_t* right;
};

TEST(NStringEdits, Trim) {
  // Both trims take control characters as well as blanks, so \x01 and \x1F go, while the no-break
  // space U+00A0 stays. The two result columns are separate runs on the full text, not one trim
  // after the other.
  const TrimCase cases[] = {
      {u" \t\n \r", u"", u""},
      {u"", u"", u""},
      {u"  a b \n", u"a b \n", u"  a b"},
      {u"a\u00A0", u"a\u00A0", u"a\u00A0"},
      {u"\u00A0a ", u"\u00A0a ", u"\u00A0a"},
      {u"\x01x\x1F", u"x\x1F", u"\x01x"},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(Printable(NString::FromWide(c.text)));
    NString left = NString::FromWide(c.text);
    left.TrimLeft();
    EXPECT_EQ(left, NString::FromWide(c.left));
    NString right = NString::FromWide(c.text);
    right.TrimRight();
    EXPECT_EQ(right, NString::FromWide(c.right));
  }
}

TEST(NStringEdits, TrimKeepsAHeapTextInItsBlock) {
  NString text = Units(100);
  text.Append("   ");
  text.TrimRight();
  EXPECT_EQ(text, Units(100));
  EXPECT_EQ(text.GetKind(), NString::kShared);
  NString spaces = "     ";
  spaces.Append(Units(100));
  spaces.TrimLeft();
  EXPECT_EQ(spaces, Units(100));
}

struct FilterCase {
  // A plain function pointer, so only lambdas without captures can be put into the table.
  void (*edit)(NString&);
  const char16_t* text;
  const char16_t* result;
};

TEST(NStringEdits, OnePassFilters) {
  const auto removeWhitespace = [](NString& s) { s.RemoveWhitespace(); };
  const auto removeControls = [](NString& s) { s.RemoveControlCharacters(); };
  const auto toLower = [](NString& s) { s.ToLower(); };
  const auto letterDigit = [](NString& s) { s.Filter(LetterDigitCharFilter); };
  const auto decimal = [](NString& s) { s.Filter(DecimalCharFilter); };
  // RemoveWhitespace also drops \x01, while RemoveControlCharacters keeps tab and line feed but
  // drops the carriage return, and leaves 0x7F. ToLower changes ASCII letters only. The filters
  // judge each unit by itself, not the number as a whole: "-1,5e+3." loses 'e' and '+' and becomes
  // "-1,53.".
  const FilterCase cases[] = {
      {removeWhitespace, u" a\tb\nc\x01 \u00A0", u"abc\u00A0"},
      {removeWhitespace, u" \t ", u""},
      {removeControls, u"a\tb\r\nc", u"a\tb\nc"},
      {removeControls, u"\x01\x08\x0B\x1F \x7F", u" \x7F"},
      {toLower, u"AbZ@[\u00C9", u"abz@[\u00C9"},
      {letterDigit, u"a-1_B\u00E9 z", u"a1Bz"},
      {decimal, u"-1,5e+3.", u"-1,53."},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(Printable(NString::FromWide(c.text)));
    NString text = NString::FromWide(c.text);
    c.edit(text);
    EXPECT_EQ(text, NString::FromWide(c.result));
    EXPECT_EQ(text.UnitAt(text.Length()), 0);
  }
}

// ---------------------------------------------------------------------------
// Pieces and joining

struct MidCase {
  int32_t start;
  int32_t count;
  const char* result;
};

TEST(NStringPieces, Mid) {
  // A negative start moves to 0 without shortening the count, so -3 with 2 gives "ab" and not an
  // empty text. A start at or behind the end gives an empty text, as does a count of zero or less.
  const MidCase cases[] = {
      {-3, 2, "ab"}, {0, 6, "abcdef"}, {2, 2, "cd"}, {4, 100, "ef"},       {6, 1, ""},
      {100, 1, ""},  {2, 0, ""},       {2, -1, ""},  {-10, 100, "abcdef"},
  };
  for (const MidCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.count);
    EXPECT_EQ(NString("abcdef").Mid(c.start, c.count), NString::FromAnsi(c.result));
    EXPECT_EQ(NString(u"abcdef").Mid(c.start, c.count), NString::FromAnsi(c.result));
  }
}

TEST(NStringPieces, TheWholeTextSharesAPieceIsNew) {
  const NString text = Units(200);
  // The count is clipped to the 200 units present. The piece is then the whole text, so it can
  // share the block instead of copying it.
  const NString whole = text.Mid(0, 1000);
  EXPECT_EQ(whole.Units(), text.Units());
  EXPECT_EQ(text.SharedCount(), 2);

  // One unit less than the whole already makes a new block, so a piece does not depend on the text
  // it was cut from.
  const NString piece = text.Mid(1, 199);
  EXPECT_EQ(piece.GetKind(), NString::kShared);
  EXPECT_NE(piece.Units(), text.Units());
  EXPECT_EQ(piece.SharedCount(), 1);
  EXPECT_EQ(piece, Units(200).Mid(1, 199));

  // The storage follows the piece's own length and not its source: 59 units fit inside the object,
  // though they come from a heap text.
  EXPECT_EQ(text.Mid(10, 59).GetKind(), NString::kInline);
  EXPECT_TRUE(text.Mid(5, 0).IsLiteral());

  const NString literal = "abc";
  EXPECT_EQ(literal.Mid(0, 3).LiteralBytes(), literal.LiteralBytes());
  EXPECT_EQ(literal.Mid(1, 2).GetKind(), NString::kInline);
}

TEST(NStringPieces, JoinWithDash) {
  // The dash is left out when either side is empty, and not doubled when the first text already
  // ends in the full " - ". An ending in "-" or " -" does not count as that, so "Band -" gives
  // "Band - - Gain".
  const char* const cases[][3] = {
      {"", "Gain", "Gain"},
      {"Band 1", "", "Band 1"},
      {"Band 1", "Gain", "Band 1 - Gain"},
      {"Band 1 - ", "Gain", "Band 1 - Gain"},
      {"Band -", "Gain", "Band - - Gain"},
      {"-", "Gain", "- - Gain"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c[0] << "|" << c[1]);
    EXPECT_EQ(JoinWithDash(NString::FromAnsi(c[0]), NString::FromAnsi(c[1])),
              NString::FromAnsi(c[2]));
  }
  const NString owner = Units(100);
  EXPECT_EQ(JoinWithDash(owner, NString()).Units(), owner.Units());
}

TEST(NStringPieces, Split) {
  // The expected pieces are written with '|' between them, and '_' is the placeholder passed to
  // Split for an empty piece. A separator at the very end opens no further piece: "a," gives one
  // piece and "a,," gives two, the second empty. An empty text gives none.
  const char* const cases[][2] = {
      {"a,b", "a|b"},       {"a,,b", "a|_|b"}, {",a", "_|a"}, {"a,", "a"},    {"a,,", "a|_"},
      {",", "_"},           {"", ""},          {",,", "_|_"}, {"abc", "abc"}, {"a,bc,", "a|bc"},
      {",,a,,", "_|_|a|_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    NStringArray pieces;
    // Split adds to the array and does not clear it, so the pieces are read from index 1 below.
    pieces.Add("first");
    NString::FromAnsi(c[0]).Split(u',', pieces, "_");
    NString joined;
    for (int32_t i = 1; i < pieces.Count(); ++i) {
      if (i > 1) joined.Append("|");
      joined.Append(pieces[i]);
    }
    EXPECT_EQ(joined, NString::FromAnsi(c[1]));
    EXPECT_EQ(pieces[0], NString("first"));
  }
}

TEST(NStringPieces, SplitPiecesAreNewTextsAndAWholeTextIsShared) {
  NString text = Units(100);
  text.Append(";x");
  NStringArray pieces;
  text.Split(u';', pieces, NString());
  ASSERT_EQ(pieces.Count(), 2);
  EXPECT_EQ(pieces[0], Units(100));
  EXPECT_EQ(pieces[0].SharedCount(), 1);
  EXPECT_EQ(pieces[1], NString("x"));

  // Without a separator the single piece is the whole text, which keeps its block, as with Mid.
  const NString whole = Units(100);
  NStringArray one;
  whole.Split(u';', one, NString());
  ASSERT_EQ(one.Count(), 1);
  EXPECT_EQ(one[0].Units(), whole.Units());
}

// ---------------------------------------------------------------------------
// Search and comparison

struct FindCase {
  const char* text;
  const char* pattern;
  // For Find and FindNoCase this is where the search starts. For FindLast it is the last index at
  // which a match may start, even if the match reaches beyond it.
  int32_t position;
  int32_t found;
};

TEST(NStringSearch, FindNoCase) {
  // "gain" starts at 7, so a search from 8 misses it. A negative position counts as 0. An empty
  // pattern is found at the position itself, up to and including the end: 3 is found in "abc", 4
  // is not. Only ASCII case is ignored, so 0xC9 does not match 0xE9.
  const FindCase cases[] = {
      {"Band 1 gain", "GAIN", 0, 7},
      {"Band 1 gain", "gain", 8, -1},
      {"aXa", "xA", 0, 1},
      {"abc", "abcd", 0, -1},
      {"abc", "c", 2, 2},
      {"abc", "c", 3, -1},
      {"abc", "a", 4, -1},
      {"abc", "b", -5, 1},
      {"abc", "", 1, 1},
      {"abc", "", 3, 3},
      {"abc", "", 4, -1},
      {"abc", "", -2, 0},
      {"", "", 0, 0},
      {"\xC9", "\xE9", 0, -1},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << "|" << c.pattern << "|" << c.position);
    const NString pattern = NString::FromAnsi(c.pattern);
    EXPECT_EQ(NString::FromAnsi(c.text).FindNoCase(pattern, c.position), c.found);
    // Run again on a literal, which holds bytes where other texts hold 16-bit units.
    EXPECT_EQ(NString::FromLiteral(c.text, int32_t(strlen(c.text))).FindNoCase(pattern, c.position),
              c.found);
  }
}

TEST(NStringSearch, FindLast) {
  // "na" with position 3 is found at 2, since the match at 4 starts too late. A position too far
  // right is pulled back, so an empty pattern at 9 is found at 3, the end of "abc". A negative one
  // finds nothing, not even an empty pattern, unlike in FindNoCase.
  const FindCase cases[] = {
      {"banana", "a", 100, 5}, {"banana", "A", 4, 3},    {"banana", "NA", 5, 4},
      {"banana", "na", 3, 2},  {"banana", "b", -1, -1},  {"banana", "x", 5, -1},
      {"ab", "abc", 5, -1},    {"abc", "", 1, 1},        {"abc", "", 9, 3},
      {"abc", "", -1, -1},     {"banana", "na", 100, 4}, {"banana", "ana", 6, 3},
      {"ab", "ab", 7, 0},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << "|" << c.pattern << "|" << c.position);
    const NString pattern = NString::FromAnsi(c.pattern);
    EXPECT_EQ(NString::FromAnsi(c.text).FindLast(pattern, c.position), c.found);
    EXPECT_EQ(NString::FromLiteral(c.text, int32_t(strlen(c.text))).FindLast(pattern, c.position),
              c.found);
  }
}

TEST(NStringSearch, FindComparesUnitsExactly) {
  // Case counts here: in the last row the pattern 0xE9 passes over 0xC9 at index 0 and is found at
  // 2.
  const FindCase cases[] = {
      {"Band 1 gain", "gain", 0, 7},
      {"Band 1 gain", "GAIN", 0, -1},
      {"abcabc", "bc", 2, 4},
      {"abc", "abcd", 0, -1},
      {"abc", "c", 3, -1},
      {"abc", "b", -5, 1},
      {"abc", "", 1, 1},
      {"abc", "", 4, -1},
      {"\xC9t\xE9", "\xE9", 0, 2},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << "|" << c.pattern << "|" << c.position);
    const NString literal = NString::FromLiteral(c.text, int32_t(strlen(c.text)));
    const NString wide = NString::FromAnsi(c.text);
    const NString pattern = NString::FromAnsi(c.pattern);
    const NString literalPattern = NString::FromLiteral(c.pattern, int32_t(strlen(c.pattern)));
    EXPECT_EQ(wide.Find(pattern, c.position), c.found);
    EXPECT_EQ(literal.Find(pattern, c.position), c.found);
    EXPECT_EQ(wide.Find(literalPattern, c.position), c.found);
  }
}

TEST(NStringEdits, InsertAtAPositionOrAppendsPastTheEnd) {
  NString text = "Band Gain";
  text.Insert(5, "1 ");
  EXPECT_EQ(text, NString("Band 1 Gain"));
  text.Insert(100, " (Low)");
  EXPECT_EQ(text, NString("Band 1 Gain (Low)"));
  text.Insert(0, "x");
  EXPECT_EQ(text, NString("xBand 1 Gain (Low)"));
}

TEST(NStringSearch, FindLowersItsOwnCopyOfThePattern) {
  // Lowering the pattern for the search must happen on a copy. The text and count checks below
  // would show a lowered pattern or a share that was never released.
  const NString pattern = Units(70, u'A');
  NString text = "xx";
  text.Append(Units(70, u'a'));
  EXPECT_EQ(text.FindNoCase(pattern, 0), 2);
  EXPECT_EQ(text.FindLast(pattern, 100), 2);
  EXPECT_EQ(pattern, Units(70, u'A'));
  EXPECT_EQ(pattern.SharedCount(), 1);
}

struct CompareCase {
  const char16_t* text;
  int32_t index;
  const char16_t* other;
  int32_t otherIndex;
  int32_t count;
  // Ignores accents as well as case. Like the next field, it is the exact difference of the first
  // two units that differ, not just a sign.
  int32_t noCase;
  // Ignores accents but keeps case, so "Gain" against "GAIN" gives 'a' - 'A' = 32 where the other
  // comparison gives 0.
  int32_t noAccent;
};

TEST(NStringCompare, CompareSub) {
  // The largest int32_t means "to the end". Together with a start index such as 5 it would
  // overflow if the two were simply added.
  constexpr int32_t kAll = 2147483647;
  // A text that ends first counts as having a zero there: "ab" against "abc" is 0 - 'c' = -99.
  // Units compare as unsigned, so U+FFFF against an end gives 65535. A count of zero or less
  // compares nothing, and a negative index starts at 0.
  const CompareCase cases[] = {
      {u"\u00C9clair", 0, u"eclair", 0, kAll, 0, 'E' - 'e'},
      {u"ab", 0, u"abc", 0, kAll, -99, -99},
      {u"abc", 0, u"ab", 0, kAll, 99, 99},
      {u"Gain", 0, u"GAIN", 0, kAll, 0, 'a' - 'A'},
      {u"GainX", 0, u"gainY", 0, 4, 0, 'G' - 'g'},
      {u"Band Gain", 5, u"gain", 0, kAll, 0, 'G' - 'g'},
      {u"x", 0, u"y", 0, 0, 0, 0},
      {u"x", 0, u"y", 0, -5, 0, 0},
      {u"", 0, u"", 0, kAll, 0, 0},
      {u"\u00E0", 0, u"B", 0, kAll, 'a' - 'b', 'a' - 'B'},
      {u"\uFFFF", 0, u"", 0, kAll, 65535, 65535},
      // Indices beyond a text read its end.
      {u"abc", 10, u"", 0, kAll, 0, 0},
      {u"abc", 3, u"x", 5, kAll, 0, 0},
      {u"abc", -4, u"abc", 0, kAll, 0, 0},
  };
  for (const CompareCase& c : cases) {
    const NString text = NString::FromWide(c.text);
    const NString other = NString::FromWide(c.other);
    SCOPED_TRACE(testing::Message() << Printable(text) << " " << c.index << " " << Printable(other)
                                    << " " << c.otherIndex << " " << c.count);
    EXPECT_EQ(text.CompareSubNoCase(c.index, other, c.otherIndex, c.count), c.noCase);
    EXPECT_EQ(text.CompareSubNoAccent(c.index, other, c.otherIndex, c.count), c.noAccent);
  }
}

TEST(NStringCompare, LiteralsCompareAsLatin1) {
  // Split in two because 'c' is a hex digit and would otherwise be read as part of the \xC9
  // escape.
  const NString literal = "\xC9"
                          "clair";
  EXPECT_EQ(literal.CompareSubNoCase(0, NString(u"ECLAIR"), 0, 2147483647), 0);
  EXPECT_EQ(NString(u"\u00E9").CompareSubNoAccent(0, NString("e"), 0, 2147483647), 0);
  EXPECT_EQ(NString("abd").CompareSubNoCase(0, NString("ABC"), 0, 2147483647), 1);
}

// ---------------------------------------------------------------------------
// Number texts

struct IntCase {
  int64_t value;
  int8_t base;
  int8_t width;
  char16_t pad;
  const char* text;
};

TEST(NStringNumbers, FromInt) {
  // The width is a minimum for the digits alone, and the padding goes between sign and digits: -5
  // with width 3 is "-005", or "-  5" with blanks. A negative width pads nothing. INT64_MIN is
  // included because its magnitude does not fit into int64_t.
  const IntCase cases[] = {
      {255, 16, 4, u'0', "00FF"},
      {-255, 16, 0, u' ', "-FF"},
      {0, 10, 0, u' ', "0"},
      {-5, 10, 3, u'0', "-005"},
      {-5, 10, 3, u' ', "-  5"},
      {42, 10, 1, u'0', "42"},
      {10, 2, 0, u' ', "1010"},
      {INT64_MAX, 10, 0, u' ', "9223372036854775807"},
      {INT64_MIN, 10, 0, u' ', "-9223372036854775808"},
      {INT64_MIN, 16, 0, u' ', "-8000000000000000"},
      {7, 10, -4, u'0', "7"},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NString::FromInt(c.value, c.base, c.width, c.pad), NString::FromAnsi(c.text));
    EXPECT_EQ(NShortString::FromInt(c.value, c.base, c.width, c.pad), NString::FromAnsi(c.text));
  }
}

TEST(NStringNumbers, FromIntPadsWithAnyUnitAndHoldsTheWidestTexts) {
  EXPECT_EQ(NString::FromInt(3, 10, 3, 0x00B7), NString(u"\u00B7\u00B73"));

  // 62 is the largest width in effect, and the sign comes on top: 62 + 1 = 63. The width of 127
  // below is cut to the same 62 digits.
  const NString padded = NString::FromInt(-1, 10, 62, u'0');
  EXPECT_EQ(padded.Length(), 63);
  EXPECT_EQ(padded.UnitAt(0), u'-');
  EXPECT_EQ(padded.UnitAt(62), u'1');
  EXPECT_EQ(NString::FromInt(1, 10, 127, u'0').Length(), 62);

  // 64 binary digits and the sign: the longest text of all.
  const NString binary = NString::FromInt(INT64_MIN, 2, 0, u' ');
  EXPECT_EQ(binary, NString::FromAnsi(("-1" + std::string(63, '0')).c_str()));
  EXPECT_EQ(binary.GetKind(), NString::kShared);
}

TEST(NStringNumbers, FromIntHoldsTheBaseToItsRange) {
  // A base below 2 counts as 2, so 5 prints as "101"; one above 16 counts as 16, so 255 prints as
  // "FF".
  EXPECT_EQ(NString::FromInt(5, 0, 0, u' '), NString("101"));
  EXPECT_EQ(NString::FromInt(255, 36, 0, u' '), NString("FF"));
}

struct DoubleCase {
  double value;
  // Selects the form: 0 rounds to an integer, 1 to 9 are fixed decimals, and from 10 on the number
  // means significant digits.
  int8_t decimals;
  const char* text;
};

TEST(NStringNumbers, FromDouble) {
  const double inf = std::numeric_limits<double>::infinity();
  // Ties are judged on the stored binary value, so 0.125 gives "0.12" and 0.375 gives "0.38". A
  // rounded integer never prints as "-0", whereas with decimals -0.004 keeps its sign as "-0.00".
  // With 12 significant digits the exponent form starts at 1e12 and below 0.0001, so 123456789012
  // is still written out in full.
  const DoubleCase cases[] = {
      // No decimals: nearest integer, ties to even.
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {-2.5, 0, "-2"},
      {-0.4, 0, "0"},
      {-0.5, 0, "0"},
      {2.4999999, 0, "2"},
      {1234567.0, 0, "1234567"},
      // 2^31 and beyond still print the number, rounded in 64 bits.
      {2147483648.0, 0, "2147483648"},
      {-3000000000.5, 0, "-3000000000"},
      {1e15 + 0.5, 0, "1000000000000000"},
      {1e20, 0, "100000000000000000000"},
      {inf, 0, "inf"},
      {-inf, 0, "-inf"},
      // Fixed decimals.
      {1.5, 1, "1.5"},
      {-0.004, 2, "-0.00"},
      {0.0000004, 3, "0.000"},
      {-0.0000004, 3, "0.000"},
      {-0.0, 2, "0.00"},
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {1234567.891, 2, "1234567.89"},
      {1e20, 1, "100000000000000000000.0"},
      {-1.0 / 3.0, 9, "-0.333333333"},
      // Significant digits in the general form.
      {1.0 / 3.0, 12, "0.333333333333"},
      {0.1, 12, "0.1"},
      {1e20, 12, "1e+20"},
      {1.5e-5, 12, "1.5e-05"},
      {0.0001, 12, "0.0001"},
      {123456789012.0, 12, "123456789012"},
      {1234567890123.0, 12, "1.23456789012e+12"},
      {0.0, 10, "0"},
      {-2.0, 17, "-2"},
  };
  for (const DoubleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " with " << int(c.decimals) << " decimals");
    EXPECT_EQ(NString::FromDouble(c.value, c.decimals), NString::FromAnsi(c.text));
    EXPECT_EQ(NShortString::FromDouble(c.value, c.decimals), NString::FromAnsi(c.text));
  }
}

TEST(NStringNumbers, FromDoubleOfTheWidestValues) {
  const double largest = std::numeric_limits<double>::max();
  const NString fixed = NString::FromDouble(-largest, 9);
  // Sign, 309 digits before the point, the point and 9 decimals make 320 units, far more than a
  // small fixed buffer holds.
  EXPECT_EQ(fixed.Length(), 1 + 309 + 1 + 9);
  EXPECT_EQ(fixed.GetKind(), NString::kShared);
  EXPECT_EQ(NString::FromDouble(-largest, 0).Length(), 310);
  // In the general form: sign, 99 digits, the point and the five units of "e-324" make 106.
  EXPECT_EQ(NString::FromDouble(-5e-324, 99).Length(), 106);
  // NaN is unequal even to itself, so the text is read back and tested with isnan.
  EXPECT_TRUE(std::isnan(NString::FromDouble(std::nan(""), 0).ToDouble()));
}

struct ReadCase {
  const char* text;
  double value;
};

TEST(NStringNumbers, ToDouble) {
  // Reading skips leading blanks and control characters, then takes the longest number it can and
  // ignores the rest. Point and comma both serve as decimal point, but only once: "1,234,5" is
  // 1.234. An exponent without digits is dropped, so "1e+" is 1. In the two rows with long
  // mantissas neither part is out of range by itself, only their product.
  const ReadCase cases[] = {
      {"  -1.5e2xyz", -150.0},
      {"1,5", 1.5},
      {"1,234,5", 1.234},
      {"abc", 0.0},
      {"", 0.0},
      {"\t\n\r +2.25", 2.25},
      {"\x01 7", 7.0},
      {"-", 0.0},
      {"+-5", 0.0},
      {"--5", 0.0},
      {"- 5", 0.0},
      {".5", 0.5},
      {"5.", 5.0},
      {".", 0.0},
      {"1e", 1.0},
      {"1e+", 1.0},
      {"2E-3 dB", 0.002},
      {"12abc", 12.0},
      {"0x10", 0.0},
      {"1.5.5", 1.5},
      {"1e400", HUGE_VAL},
      {"-1e400", -HUGE_VAL},
      {"1e-400", 0.0},
      {"0.0000000000000000000000000000000000000000001e-300", 0.0},
      {"100000000000000000000000000000000000000000000e300", HUGE_VAL},
      {"inf", HUGE_VAL},
      {"-Infinity", -HUGE_VAL},
      {"infx", HUGE_VAL},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NString::FromAnsi(c.text).ToDouble(), c.value);
    EXPECT_EQ(NString::FromLiteral(c.text, static_cast<int32_t>(strlen(c.text))).ToDouble(),
              c.value);
    EXPECT_EQ(NShortString(NString::FromAnsi(c.text)).ToDouble(), c.value);
  }
}

TEST(NStringNumbers, ToDoubleReadsNotANumberAndStopsAtWideUnits) {
  EXPECT_TRUE(std::isnan(NString("nan").ToDouble()));
  EXPECT_TRUE(std::isnan(NString("-NaN(1)x").ToDouble()));
  // Zero and negative zero compare equal, so the sign has to be tested by its bit.
  EXPECT_TRUE(std::signbit(NString("-0").ToDouble()));
  EXPECT_EQ(NString(u"3\u00B2").ToDouble(), 3.0);
  // Cut down to its low byte, U+0131 would be 0x31, the digit '1', and the text would read as 41.
  EXPECT_EQ(NString(u"4\u0131").ToDouble(), 4.0); // no letter of an exponent
  EXPECT_EQ(NString("\xA0 5").ToDouble(), 0.0);   // a no-break space is no white space
}

TEST(NStringNumbers, PrintAndReadRoundTrip) {
  const double values[] = {0.1, -123.456, 1e-7, 6.02214076e23, 1.0 / 7.0};
  // 17 significant digits identify any double, so exact equality is the right test.
  for (double value : values)
    EXPECT_EQ(NString::FromDouble(value, 17).ToDouble(), value);
}

// A host may run us under a locale whose decimal point is a comma.
class UnderCommaLocale : public testing::Test {
protected:
  // A stream using this facet groups digits in threes with a point: 1234.5 with two decimals would
  // come out as "1.234,50".
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };

  void SetUp() override {
    // Kept as a string, because the storage behind the returned pointer may be overwritten by a
    // later setlocale call.
    previousCLocale = setlocale(LC_ALL, nullptr);
    // The new locale takes over the facet and deletes it. This sets the C++ global locale; a comma
    // in the C locale is set separately by SetCommaCLocale.
    previousLocale = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  }
  // Also runs after a skipped test, so the locales do not leak into the tests that follow.
  void TearDown() override {
    setlocale(LC_ALL, previousCLocale.c_str());
    std::locale::global(previousLocale);
  }

  // Sets a C locale with a decimal comma; false when none is installed.
  static bool SetCommaCLocale() {
    // Names differ between systems. setlocale returns null for one that is not installed, and the
    // decimal point is checked as well because a name alone does not prove a comma.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"})
      if (setlocale(LC_ALL, name) && localeconv()->decimal_point[0] == ',') return true;
    return false;
  }

  // Both ways have to ignore the locale. Grouping is not honoured when reading either: in
  // "1.234,5" the point is the decimal point and the comma ends the number.
  static void ExpectPointTexts() {
    EXPECT_EQ(NString::FromDouble(1234.5, 2), NString("1234.50"));
    EXPECT_EQ(NString::FromDouble(0.25, 12), NString("0.25"));
    EXPECT_EQ(NString::FromDouble(1234567.0, 0), NString("1234567"));
    EXPECT_EQ(NString("1.5").ToDouble(), 1.5);
    EXPECT_EQ(NString("1,5").ToDouble(), 1.5);
    EXPECT_EQ(NString("1.234,5").ToDouble(), 1.234);
  }

  std::string previousCLocale;
  std::locale previousLocale;
};

TEST_F(UnderCommaLocale, NumberTextsKeepThePoint) {
  ExpectPointTexts();
}

TEST_F(UnderCommaLocale, NumberTextsKeepThePointUnderACLocale) {
  if (!SetCommaCLocale()) GTEST_SKIP() << "no locale with a decimal comma is installed";
  ExpectPointTexts();
}

} // namespace

namespace {

// Names shortened for host fields of a fixed width.
TEST(NStringAbbreviate, ShortensByJoiningCuttingAndInitials) {
  // A name that fits is left as it is. Otherwise the words are joined with capital initials, and
  // if that is still too long, each is cut to an equal share: a limit of 6 over three words allows
  // 2 units each, so "Ba" + "1" + "Ga" uses only 5. With fewer units than words, only the first
  // initials remain, as in "B1".
  const struct {
    const char* text;
    int32_t limit;
    const char* expected;
  } cases[] = {
      {"Band 1 Gain", 11, "Band 1 Gain"},
      {"Band 1 Gain", 40, "Band 1 Gain"},
      {"Band 1 Gain", 10, "Band1Gain"},
      {"Band 1 Gain", 9, "Band1Gain"},
      {"Band 1 Gain", 6, "Ba1Ga"},
      {"Band 1 Gain", 2, "B1"},
      {"Input", 3, "Inp"},
      {"Master Bypass", 8, "MastBypa"},
      {"low  cut\tfreq", 9, "LowCutFre"},
      {"low cut", 0, ""},
      {"", 0, ""},
      {"a b c d", 2, "AB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Printable(NString::Abbreviate(NString::FromAnsi(c.text), c.limit)), c.expected)
        << c.text << " to " << c.limit;
}

} // namespace

TEST(NStringOperations, TrimmedOfControlsAndLeadingIntegers) {
  EXPECT_EQ(NString(" \t\x01 a b \r\n").TrimmedOfControls(), NString("a b"));
  EXPECT_EQ(NString("   ").TrimmedOfControls(), NString());
  // An index at or behind the end gives 0, as does a sign without digits. Too large a number is
  // held to INT32_MAX with its sign, so the lowest result is -2147483647 and not INT32_MIN.
  const struct {
    const char* text;
    int32_t index;
    int64_t number;
  } cases[] = {{"Band 12x", 5, 12},
               {"~-3", 1, -3},
               {"*", 1, 0},
               {"-", 0, 0},
               {"7", 3, 0},
               {"99999999999", 0, INT32_MAX},
               {"-99999999999", 0, -int64_t{INT32_MAX}}};
  for (const auto& c : cases)
    EXPECT_EQ(NString::FromAnsi(c.text).LeadingInteger(c.index), c.number) << c.text;
}
