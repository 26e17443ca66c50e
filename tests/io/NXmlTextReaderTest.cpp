/*
 * Reads short texts with the tokenizer's different read methods and checks what each returns and
 * consumes. All methods of a reader advance one shared position, so every expectation depends on
 * the calls before it and their order matters.
 */
#include "io/NXmlTextReader.h"

#include <gtest/gtest.h>

#include "TestText.h"
#include "core/NException.h"

namespace {

class XmlReader : public NXmlTextReader {
public:
  explicit XmlReader(const NString& text) : NXmlTextReader(text) { UseXmlCharClasses(); }
};

TEST(NXmlTextReader, TokensAndSpecialUnits) {
  XmlReader reader(" \t name=\"v\"/>tail");
  EXPECT_EQ(reader.ReadSpecial(), 0); // an ordinary unit stays
  EXPECT_EQ(reader.ReadToken(), NString("name"));
  EXPECT_EQ(reader.ReadToken(), NString("=")); // a special token stays unread
  EXPECT_EQ(reader.ReadSpecial(), u'=');
  EXPECT_EQ(reader.ReadSpecial(), u'"');
  EXPECT_EQ(reader.ReadToken(), NString("v"));
  EXPECT_EQ(reader.ReadSpecial(), u'"');
  EXPECT_EQ(reader.ReadSpecial(), u'/');
  EXPECT_EQ(reader.ReadSpecial(), u'>');
  EXPECT_EQ(reader.ReadToken(), NString("tail"));
  EXPECT_TRUE(reader.IsAtEnd());
  EXPECT_EQ(reader.ReadToken(), NString());
  // 0 means either an ordinary unit ahead or the end of the input; IsAtEnd tells them apart.
  EXPECT_EQ(reader.ReadSpecial(), 0);
}

TEST(NXmlTextReader, TheSeparatorEndingATokenIsConsumed) {
  XmlReader reader("a b?>");
  EXPECT_EQ(reader.ReadToken(), NString("a"));
  // ReadText keeps a leading blank, so a space left over by ReadToken would show up before the b.
  EXPECT_EQ(reader.ReadText('>'), NString("b?")); // nothing before b is left
}

TEST(NXmlTextReader, TextCollapsesWhitespaceRuns) {
  XmlReader reader("  hello \r\n\t world  <b> x\x01y");
  // The delimiter is consumed but not returned, so the next read starts at b.
  EXPECT_EQ(reader.ReadText('<'), NString(" hello world "));
  EXPECT_FALSE(reader.IsAtEnd());
  EXPECT_EQ(reader.ReadText('>'), NString("b"));
  EXPECT_EQ(reader.ReadText('<'), NString(" x y ")); // the input's end reads as whitespace
  EXPECT_TRUE(reader.IsAtEnd());
}

TEST(NXmlTextReader, UntilCharKeepsTheUnitsWithoutCollapse) {
  XmlReader reader("a  b\t\"rest  of \"");
  EXPECT_EQ(reader.ReadUntilChar('"', false), NString("a  b\t"));
  EXPECT_EQ(reader.ReadUntilChar('"', true), NString("rest of "));
  // Unlike ReadText, this raises when the input ends before the delimiter.
  EXPECT_THROW(reader.ReadUntilChar('"', false), NException);
}

TEST(NXmlTextReader, UntilSequenceJoinsWords) {
  XmlReader reader(" x   <y> ]]>after a]]>b -->");
  EXPECT_EQ(reader.ReadUntilSequence("]]>"), NString("x <y>"));
  EXPECT_EQ(reader.ReadUntilSequence("]]>"), NString("after a"));
  // Takes the first of the two hyphens, so the full delimiter can no longer match in what is left.
  EXPECT_EQ(reader.ReadText('-'), NString("b "));
  try {
    reader.ReadUntilSequence("-->");
    FAIL() << "the delimiter was split";
  } catch (const NException& e) {
    EXPECT_EQ(e.GetMessage(), NString("Invalid file contents. No ending delimiter found."));
    EXPECT_EQ(e.GetCode(), 256);
  }
}

TEST(NXmlTextReader, UnitsFrom256AreOrdinary) {
  // Cut to their low bytes, the first two units would be 0x3C, the less-than sign, and 0x20, the
  // space, and neither could stay in the token.
  XmlReader reader(NString(u"\u013C\u0120x/"));
  EXPECT_EQ(reader.ReadToken(), NString(u"\u013C\u0120x"));
  EXPECT_EQ(reader.ReadSpecial(), u'/');
}

} // namespace
