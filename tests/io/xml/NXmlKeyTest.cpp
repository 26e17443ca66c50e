/*
 * Checks that NXmlKey pairs a name with a hash that ignores the case of ASCII letters, and that
 * Compare uses both to tell keys apart. The same expected hashes are used for names from literals,
 * UTF-16 text and 8-bit text, at compile time and at run time, so that a key matches however it
 * was made. The remaining tests cover borrowed names, colliding hashes, renaming and the free
 * functions that compare names.
 */
#include "io/xml/NXmlKey.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "TestText.h"

namespace {

// Literal keys are hashed while compiling, by the same function as at run time.
static_assert(NXmlKeyHash("min", 3) == 0xFE30E6F3u);
// The UTF-16 form in capitals must give the value that the table below lists for "value".
static_assert(NXmlKeyHash(u"VALUE", 5) == 0x1E720953u);

TEST(NXmlKey, KnownHashesAgreeForLiteralUtf16AndEightBitNames) {
  struct Case {
    const char* text;
    const char16_t* units;
    uint32_t hash;
  };
  const Case cases[] = {
      {"min", u"min", 0xFE30E6F3u},
      {"max", u"max", 0x606068C4u},
      {"value", u"value", 0x1E720953u},
      {"Value", u"Value", 0x1E720953u},
      {"VALUE", u"VALUE", 0x1E720953u},
      {"default", u"default", 0xE4DF46D5u},
      {"", u"", 0u},
  };
  for (const Case& c : cases) {
    // Three ways to make a key from the same characters. They must agree, or a name from one
    // source would not match the same name from another.
    EXPECT_EQ(NXmlKey(NString::FromWide(c.units)).GetHash(), c.hash) << c.text;
    EXPECT_EQ(NXmlKey::FromText(c.text).GetHash(), c.hash) << c.text;
    EXPECT_EQ(NXmlKey(NString::FromAnsi(c.text)).GetHash(), c.hash) << c.text;
  }
  EXPECT_EQ(NXmlKey("min").GetHash(), 0xFE30E6F3u);
  EXPECT_EQ(NXmlKey("max").GetHash(), 0x606068C4u);
  EXPECT_EQ(NXmlKey("VALUE").GetHash(), 0x1E720953u);
  EXPECT_EQ(NXmlKey("").GetHash(), 0u);
  EXPECT_EQ(NXmlKey().GetHash(), 0u);
}

TEST(NXmlKey, LiteralKeyBorrowsItsName) {
  static constexpr char name[] = "default";
  const NXmlKey key(name);
  EXPECT_TRUE(key.GetName().IsLiteral());
  // Compares pointers: the key refers to the array and copies nothing, so the array has to outlive
  // the key. Here it is static.
  EXPECT_EQ(key.GetName().LiteralBytes(), name);
  EXPECT_EQ(key.GetName().Length(), 7);
}

TEST(NXmlKey, CaseOfAsciiLettersDoesNotMatter) {
  EXPECT_EQ(NXmlKey::Compare("Value", "VALUE"), 0);
  EXPECT_EQ(NXmlKey::Compare(NXmlKey(NString(u"vAlUe")), "value"), 0);
  EXPECT_EQ(NXmlKey::Compare(NXmlKey(), NXmlKey("")), 0);
  EXPECT_NE(NXmlKey::Compare("min", "max"), 0);
  EXPECT_NE(NXmlKey::Compare("min", "mine"), 0);
  EXPECT_NE(NXmlKey::Compare("", "a"), 0);
}

TEST(NXmlKey, OnlyAsciiLettersAreFoldedSoAccentedCaseMakesOtherKeys) {
  const NXmlKey upper(NString(u"\u00C4")); // Ä
  const NXmlKey lower(NString(u"\u00E4")); // ä
  // The text comparison folds accented letters too, so names it calls equal can still be two
  // different keys.
  EXPECT_EQ(CompareNamesNoCase(upper.GetName(), lower.GetName()), 0);
  EXPECT_NE(upper.GetHash(), lower.GetHash());
  EXPECT_NE(NXmlKey::Compare(upper, lower), 0);
}

TEST(NXmlKey, ByteC4AndUnitC4HashApart) {
  // As a signed char the byte 0xC4 is -60, which widens to 0xFFC4, whereas the UTF-16 unit stays
  // 0x00C4. The keys therefore differ although both may look like the same letter.
  const NXmlKey byte = NXmlKey::FromText("\xC4");
  const NXmlKey literal(NString::FromLiteral("\xC4", 1));
  const NXmlKey unit(NString(u"\u00C4"));
  EXPECT_EQ(byte.GetHash(), 0x33751DC2u); // the unit 0xFFC4 mixed in
  EXPECT_EQ(literal.GetHash(), 0x33751DC2u);
  EXPECT_EQ(unit.GetHash(), 0x01BB833Fu); // the unit 0x00C4 mixed in
  EXPECT_NE(NXmlKey::Compare(byte, unit), 0);
  EXPECT_EQ(NXmlKey::Compare(byte, literal), 0);
}

TEST(NXmlKey, EqualHashesWithDifferentNamesAreDifferentKeys) {
  const NXmlKey a("aqaa");
  const NXmlKey b("elue");
  ASSERT_EQ(a.GetHash(), b.GetHash()); // a known collision of the hash
  // Equal hashes alone do not make equal keys: the names have to be compared as well.
  EXPECT_NE(NXmlKey::Compare(a, b), 0);
  EXPECT_NE(NXmlKey::Compare(b, a), 0);
}

TEST(NXmlKey, SetNameReplacesNameAndHash) {
  NXmlKey key("min");
  // The hash must be renewed with the name, or the key would still match "min". An empty name
  // brings it back to 0.
  key.SetName(NShortString(u"Max"));
  EXPECT_EQ(key.GetName(), NShortString(u"Max"));
  EXPECT_EQ(key.GetHash(), 0x606068C4u);
  key.SetName(NShortString());
  EXPECT_EQ(key.GetHash(), 0u);
  // A long name shares the text's block and still hashes its units.
  const NString longName = Units(40);
  key.SetName(NShortString(longName));
  EXPECT_EQ(key.GetHash(), NXmlKey(longName).GetHash());
  EXPECT_EQ(key.GetName(), NShortString(longName));
}

TEST(CompareNamesNoCase, ComparesWholeTextsWithoutReadingPastThem) {
  const char bytes[] = {'a', 'b', 'X', 'Y'}; // no terminator after "ab"
  const NString ab = NString::FromLiteral(bytes, 2);
  EXPECT_EQ(CompareNamesNoCase(ab, NString(u"AB")), 0);
  // The byte after "ab" is an X, which matches the x without regard to case. Reading past the
  // length would find no difference there, so the result shows that the length ends the comparison
  // and the shorter text sorts first.
  EXPECT_LT(CompareNamesNoCase(ab, NString("abx")), 0);
  EXPECT_GT(CompareNamesNoCase(NString("abx"), ab), 0);
  EXPECT_TRUE(StartsWithNameNoCase(NString("Resource7"), NString("resource")));
  EXPECT_TRUE(StartsWithNameNoCase(NString("RESOURCE"), NString("resource")));
  // A text shorter than the prefix cannot start with it, even if all its letters agree.
  EXPECT_FALSE(StartsWithNameNoCase(NString("res"), NString("resource")));
  EXPECT_TRUE(StartsWithNameNoCase(ab, NString("A")));
}

} // namespace
