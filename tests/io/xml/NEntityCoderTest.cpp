/*
 * Runs small texts through two coders, one that works from its pairs and one for which the fixture
 * builds the fast table, and expects the same answers from both. Encoding is also checked through
 * the free function. Decoding takes one pass over the text, so what it produces is not decoded
 * again.
 */
#include "io/xml/NEntityCoder.h"

#include <gtest/gtest.h>

#include <string>

#include "TestText.h"

namespace {

NString Text(const std::u16string& units) {
  return NString::FromUnits(units.data(), static_cast<int32_t>(units.size()));
}

class NEntityCoderTest : public ::testing::Test {
protected:
  NEntityCoderTest() { fast.BuildFastTable(); }

  NEntityCoder plain; // encodes pair by pair
  NEntityCoder fast;
};

TEST_F(NEntityCoderTest, EncodesTheSixCharactersBothWays) {
  const struct {
    std::u16string text, encoded;
  } cases[] = {
      {u"a<b & \"c\"", u"a&lt;b &amp; &quot;c&quot;"},
      {u"it's > 1\nnext", u"it&apos;s &gt; 1&#10;next"},
      {u"&amp;", u"&amp;amp;"},
      {u"plain \u00C4\u4E2D", u"plain \u00C4\u4E2D"},
      {u"\u0126\u013C\u0126", u"\u0126\u013C\u0126"}, // low bytes of &, < and & again
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plain.Encode(Text(c.text)), Text(c.encoded)) << Printable(Text(c.text));
    EXPECT_EQ(fast.Encode(Text(c.text)), Text(c.encoded)) << Printable(Text(c.text));
    EXPECT_EQ(EncodeEntities(Text(c.text)), Text(c.encoded)) << Printable(Text(c.text));
  }
}

TEST_F(NEntityCoderTest, FastTableMatchesThePairsOnLongTexts) {
  std::u16string text;
  // Multiples of 7 walk through the six special characters in turn, because 7 leaves 1 modulo 6: i
  // = 0 gives &, 7 gives <, 14 gives >. The other steps lie within 0x20 to 0x51F, past what one
  // byte holds; i = 1 gives 0x45.
  for (int i = 0; i < 3000; ++i)
    text += static_cast<char16_t>(i % 7 == 0 ? u"&<>'\"\n"[i % 6] : 0x20 + (i * 37) % 0x500);
  EXPECT_EQ(fast.Encode(Text(text)), plain.Encode(Text(text)));
  EXPECT_EQ(fast.Decode(fast.Encode(Text(text))), Text(text));
}

TEST_F(NEntityCoderTest, LiteralsAreReadAsTheirBytes) {
  // Byte 0xE9 becomes the unit U+00E9, although before '<' it would be invalid as UTF-8.
  EXPECT_EQ(fast.Encode("\xE9<"), Text(u"\u00E9&lt;"));
  EXPECT_EQ(plain.Encode("\xE9<"), Text(u"\u00E9&lt;"));
  EXPECT_EQ(fast.Decode("\xE9&lt;"), Text(u"\u00E9<"));
}

TEST_F(NEntityCoderTest, DecodesEntitiesWithoutCase) {
  const struct {
    std::u16string text, decoded;
  } cases[] = {
      {u"x&amp;y&#10;z", u"x&y\nz"},
      {u"&LT;&Gt;&aPoS;&QUOT;", u"<>'\""},
      {u"&AMP;lt;", u"&lt;"},     // one pass: the '&' produced stays
      {u"&ampx", u"&"},           // the unit after the name is not compared
      {u"&amp", u"&"},            // the missing ';' at the end
      {u"&am", u"&am"},           // too short for the name
      {u"&nosuch;", u"&nosuch;"}, // unknown entities stay
      {u"&#13;&#60;", u"&#13;&#60;"},
      {u"&&amp;&", u"&&&"},
      {u"no entity", u"no entity"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(plain.Decode(Text(c.text)), Text(c.decoded)) << Printable(Text(c.text));
}

TEST_F(NEntityCoderTest, RebuildingAndReleasingTheFastTable) {
  // The constructor has already built the table, so this is a second build over a live one. After
  // the release, encoding has to fall back on the pairs.
  fast.BuildFastTable();
  EXPECT_EQ(fast.Encode("<"), NString("&lt;"));
  fast.ReleaseFastTable();
  EXPECT_FALSE(fast.HasFastTable());
  EXPECT_EQ(fast.Encode("<"), NString("&lt;"));
}

} // namespace
