/*
 * Exercises the arrays of NString, of text pairs and of texts with a value: sharing and release of
 * texts, sorting, searching, joining and sorted insertion. Long texts made by Units are shared by
 * count, so SharedCount shows how many holders one has, and a leak or a double release changes the
 * number. Sort, the search and the sorted insertion ignore case. Both sorts are stable, which the
 * expected orders rely on.
 */
#include "core/containers/NStringArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TestText.h"
#include "text/strings/NTextCompare.h"

namespace {

NStringArray ArrayOf(const std::vector<NString>& texts) {
  NStringArray array;
  for (const NString& text : texts)
    array.Add(text);
  return array;
}

// Copies the texts, so the returned vector holds a share in each long one until it goes away.
std::vector<NString> TextsOf(const NStringArray& array) {
  return std::vector<NString>(array.Items(), array.Items() + array.Count());
}

NString FromU16(const std::u16string& units) {
  return NString::FromUnits(units.data(), static_cast<int32_t>(units.size()));
}

TEST(NStringArray, AddSharesLongTextsAndRemoveAtReleasesThem) {
  const NString text = Units(100);
  NStringArray array;
  array.Add(text);
  array.Add(text);
  // One share is held by text itself and one by each of the two records.
  EXPECT_EQ(text.SharedCount(), 3);
  array.RemoveAt(0);
  EXPECT_EQ(text.SharedCount(), 2);

  // With keep, the caller takes the record over as it stands.
  alignas(NString) unsigned char taken[sizeof(NString)];
  std::memcpy(taken, static_cast<const void*>(&array[0]), sizeof(NString));
  // The slot is dropped without running its destructor, so the share now belongs to the copied
  // bytes. They have to be copied before this call, and destroy_at below gives the share back
  // once.
  array.RemoveAt(0, true);
  EXPECT_EQ(text.SharedCount(), 2);
  std::destroy_at(reinterpret_cast<NString*>(taken));
  EXPECT_EQ(text.SharedCount(), 1);
}

TEST(NStringArray, ClearReleasesEveryTextAndFreesTheBlock) {
  const NString text = Units(100);
  NStringArray array = ArrayOf({text, "a", text});
  array.Clear();
  EXPECT_EQ(text.SharedCount(), 1);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Capacity(), 0);
  EXPECT_EQ(array.Items(), nullptr);
}

TEST(NStringArray, SortIgnoresCaseAndAccentsAndKeepsEqualTextsInOrder) {
  struct Case {
    std::vector<NString> texts;
    std::vector<NString> sorted;
  };
  const Case cases[] = {
      {{"b", "A", "a", "B"}, {"A", "a", "b", "B"}},
      {{u"\u00C9clair", "eclair", "Eclair", "dough"},
       {"dough", u"\u00C9clair", "eclair", "Eclair"}},
      {{"ab", "a", "abc", ""}, {"", "a", "ab", "abc"}},
      {{"z"}, {"z"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    NStringArray array = ArrayOf(c.texts);
    // Texts that differ only in case or accents keep their input order, so "A" stays before "a"
    // and the accented word before "eclair".
    array.Sort();
    EXPECT_EQ(TextsOf(array), c.sorted);
  }
}

TEST(NStringArray, SortMovesRecordsWithoutTouchingTheTexts) {
  const NString c = Units(100, u'c'), a = Units(100, u'a'), b = Units(100, u'b');
  NStringArray array = ArrayOf({c, a, b});
  array.Sort();
  EXPECT_EQ(TextsOf(array), (std::vector<NString>{a, b, c}));
  EXPECT_EQ(array[0].Units(), a.Units());
  // Two holders are left, the local variable and the array; the copies made by TextsOf died with
  // their statement.
  for (const NString* text : {&a, &b, &c})
    EXPECT_EQ(text->SharedCount(), 2);
}

// 300 records of 128 bytes take the heap scratch.
TEST(NStringArray, SortOfManyTextsIsStable) {
  std::vector<NString> texts;
  for (int32_t i = 0; i < 300; ++i) {
    const char16_t letter = static_cast<char16_t>((i % 2 ? u'A' : u'a') + (i * 7) % 5);
    // Five letters in alternating case repeat through the 300 texts and one text in three gets a
    // tail, so many compare equal and only a stable sort gives the expected order.
    texts.push_back(FromU16(std::u16string(1, letter) + (i % 3 ? u"" : u" long tail of text")));
  }
  NStringArray array = ArrayOf(texts);
  array.Sort();
  std::stable_sort(texts.begin(), texts.end(), [](const NString& x, const NString& y) {
    return x.CompareSubNoCase(0, y, 0, kNWholeText) < 0;
  });
  EXPECT_EQ(TextsOf(array), texts);
}

TEST(NStringArray, SortNaturalUsesTheGivenOrderStably) {
  NStringArray byLength = ArrayOf({"ccc", "a", "bb", "d"});
  byLength.SortNatural([](const NString& x, const NString& y) { return x.Length() - y.Length(); });
  EXPECT_EQ(TextsOf(byLength), (std::vector<NString>{"a", "d", "bb", "ccc"}));

  NStringArray takes = ArrayOf({"Take 10", "take 9", "Take 1"});
  takes.SortNatural(CompareNaturalNoCase);
  // Digit runs compare as numbers, so 9 comes before 10; comparing unit by unit would put "Take
  // 10" ahead of "take 9".
  EXPECT_EQ(TextsOf(takes), (std::vector<NString>{"Take 1", "take 9", "Take 10"}));
}

TEST(NStringArray, FindSortedNoCaseSearchesTheGivenRange) {
  const NStringArray extensions = ArrayOf({"AIFF", "FLAC", "MP3", "WAV"});
  struct Case {
    int32_t first, last;
    NString key;
    int32_t index;
  };
  // Both ends of the range are included, and -1 means not found, even for "flac" when it lies
  // outside 2..3. A last index below the first makes the range empty. The texts must already be in
  // caseless order.
  const Case cases[] = {
      {0, 3, "wav", 3},     {0, 3, u"Mp3", 2}, {0, 3, "aiff", 0},  {0, 3, "ogg", -1},
      {0, 3, "", -1},       {0, 1, "wav", -1}, {2, 3, "flac", -1}, {0, -1, "aiff", -1},
      {-4, 100, "flac", 1}, // a range wider than the array stays inside it
  };
  for (const Case& c : cases)
    EXPECT_EQ(NStringArray::FindSortedNoCase(extensions, c.first, c.last, c.key), c.index)
        << Printable(c.key) << " in " << c.first << ".." << c.last;
}

TEST(NStringArray, JoinPutsTheSeparatorBetweenTexts) {
  struct Case {
    std::vector<NString> texts;
    NString separator;
    NString joined;
  };
  // An empty text still counts: the separators on its two sides end up next to each other.
  const Case cases[] = {
      {{"a", "", "b"}, ";", "a;;b"},
      {{}, ";", ""},
      {{"x"}, ", ", "x"},
      {{"", ""}, "", ""},
      {{u"\u00E9t\u00E9", "hiver"}, u" \u2013 ", u"\u00E9t\u00E9 \u2013 hiver"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ArrayOf(c.texts).Join(c.separator), c.joined);
}

// Long joins cross the 255-unit staging buffer many times, with literal,
// inline and heap texts on both sides of it.
TEST(NStringArray, JoinOfLongTextsMatchesTheConcatenation) {
  const NString separators[] = {", ", Units(3, u'-'), Units(300, u'/')};
  for (const NString& separator : separators) {
    NStringArray array;
    std::u16string expected;
    for (int32_t i = 0; i < 120; ++i) {
      // Lengths reach 119 * 5 = 595 units and the third separator has 300, so single pieces can be
      // longer than the staging buffer too.
      const NString text = i % 3 == 0 ? NString("abcdefghij") : Units(i * 5);
      if (i > 0)
        for (int32_t k = 0; k < separator.Length(); ++k)
          expected += separator.UnitAt(k);
      for (int32_t k = 0; k < text.Length(); ++k)
        expected += text.UnitAt(k);
      array.Add(text);
    }
    EXPECT_EQ(array.Join(separator), FromU16(expected));
  }
}

TEST(NStringArray, JoinOfOneTextBuildsANewText) {
  NStringArray array;
  array.Add(Units(300));
  const NString joined = array.Join(";");
  EXPECT_EQ(joined, array[0]);
  // Equal content in separate storage: the array's text is not shared, even though there is
  // nothing to join.
  EXPECT_NE(joined.Units(), array[0].Units());
  EXPECT_EQ(array[0].SharedCount(), 1);
}

TEST(NStringPairArray, ClearReleasesTheTextsAndFreesOnlyWhenAsked) {
  const NString text = Units(100);
  NStringPairArray pairs;
  for (int32_t i = 0; i < 5; ++i)
    pairs.Add(NStringPair{text, text});
  EXPECT_EQ(text.SharedCount(), 11);
  pairs.Clear(false, false);
  EXPECT_EQ(text.SharedCount(), 1);
  EXPECT_EQ(pairs.Count(), 0);
  // Five pairs had made room for eight, and without the second argument set the block is kept.
  EXPECT_EQ(pairs.Capacity(), 8);

  pairs.Add(NStringPair{text, "b"});
  pairs.Clear(false, true);
  EXPECT_EQ(text.SharedCount(), 1);
  EXPECT_EQ(pairs.Capacity(), 0);
  EXPECT_EQ(pairs.Items(), nullptr);

  pairs.Add(NStringPair{"a", "b"}); // inline
  pairs.Clear(false, true);
  EXPECT_EQ(pairs.Items(), nullptr);
}

TEST(NStringValueArray, InsertSortedKeepsTextOrder) {
  struct Case {
    std::vector<NString> texts;
    NString text;
    int32_t index;
  };
  const std::vector<NString> eight = {"a", "b", "c", "d", "e", "f", "g", "h"};
  const Case cases[] = {
      {{}, "a", 0},
      {{"a", "c"}, "B", 1},
      {{"a", "b", "c"}, "B", 1}, // before the equal text
      {{"a", "b", "c"}, "z", 3},
      {eight, "H", 8}, // the last text is equal: appends
      {eight, "A", 0},
      {eight, "dd", 4},
      {eight, "D", 3},
      {eight, "gz", 7},
  };
  for (const Case& c : cases) {
    NStringValueArray records;
    for (int32_t i = 0; i < static_cast<int32_t>(c.texts.size()); ++i)
      records.Add(NStringValue{c.texts[i], i});
    // An equal text normally goes in front of the old one, as "D" lands at 3. The last text is the
    // exception: "H" equals it and is appended at 8. The value 99 tells the new record from the
    // old ones, numbered from 0.
    EXPECT_EQ(records.InsertSorted(c.text, 99), c.index) << Printable(c.text);
    EXPECT_EQ(records[c.index].text, c.text);
    EXPECT_EQ(records[c.index].value, 99);
  }
}

TEST(NStringValueArray, InsertedRecordSharesTheText) {
  const NString text = Units(100);
  NStringValueArray records;
  records.InsertSorted(text, 1);
  EXPECT_EQ(text.SharedCount(), 2);
}

} // namespace
