#include "io/xml/NXmlTextReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestText.h"
#include "core/containers/NException.h"
#include "io/streams/NStream.h"
#include "text/codecs/NTextCodec.h"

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
  EXPECT_EQ(reader.ReadSpecial(), 0);
}

// A stream not in memory that hands out all its bytes in its first read.
class OneReadStream : public NStream {
public:
  explicit OneReadStream(std::string bytes) : mBytes(std::move(bytes)) {}
  int64_t Read(void* buffer, int64_t count) override {
    if (mRead || count <= 0) return 0;
    mRead = true;
    std::memcpy(buffer, mBytes.data(), mBytes.size());
    return static_cast<int64_t>(mBytes.size());
  }

private:
  std::string mBytes;
  bool mRead = false;
};

// Asking for more at the end grows the block buffer, and the bytes read
// before must move with it (a sanitizer build sees the old buffer's use).
TEST(NXmlTextReader, ATokenAtTheEndOfAStreamNotInMemoryIsRead) {
  OneReadStream stream("<root a=\"1\"><cut");
  NXmlTextReader reader(stream, NTextCodec::Get("utf-8"), 16);
  reader.UseXmlCharClasses();
  EXPECT_EQ(reader.ReadSpecial(), u'<');
  EXPECT_EQ(reader.ReadToken(), NString("root"));
  EXPECT_EQ(reader.ReadToken(), NString("a"));
  for (const char16_t special : {u'=', u'"'})
    EXPECT_EQ(reader.ReadSpecial(), special);
  EXPECT_EQ(reader.ReadToken(), NString("1"));
  for (const char16_t special : {u'"', u'>', u'<'})
    EXPECT_EQ(reader.ReadSpecial(), special);
  EXPECT_EQ(reader.ReadToken(), NString("cut"));
  EXPECT_TRUE(reader.IsAtEnd());
}

// The one sequence whose code point equals its lead byte (U+00C3) decodes to one unit, in a quoted value and in a token alike.
TEST(NXmlTextReader, SequencesDecodingToTheirLeadByteGiveOneUnit) {
  OneReadStream stream("ll\xc3\x83ll\" \xc3\x83x ");
  NXmlTextReader reader(stream, NTextCodec::Get("utf-8"), 16);
  reader.UseXmlCharClasses();
  EXPECT_EQ(reader.ReadUntilChar('"', false), NString(u"ll\u00C3ll"));
  EXPECT_EQ(reader.ReadToken(), NString(u"\u00C3x"));
}

TEST(NXmlTextReader, TheSeparatorEndingATokenIsConsumed) {
  XmlReader reader("a b?>");
  EXPECT_EQ(reader.ReadToken(), NString("a"));
  EXPECT_EQ(reader.ReadText('>'), NString("b?")); // nothing before b is left
}

TEST(NXmlTextReader, TextCollapsesWhitespaceRuns) {
  XmlReader reader("  hello \r\n\t world  <b> x\x01y");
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
  EXPECT_THROW(reader.ReadUntilChar('"', false), NException);
}

TEST(NXmlTextReader, UntilSequenceJoinsWords) {
  XmlReader reader(" x   <y> ]]>after a]]>b -->");
  EXPECT_EQ(reader.ReadUntilSequence("]]>"), NString("x <y>"));
  EXPECT_EQ(reader.ReadUntilSequence("]]>"), NString("after a"));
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
  XmlReader reader(NString(u"\u013C\u0120x/"));
  EXPECT_EQ(reader.ReadToken(), NString(u"\u013C\u0120x"));
  EXPECT_EQ(reader.ReadSpecial(), u'/');
}

} // namespace
