// Malformed UTF-8 through every decoder that reads it: the XML text reader
// (bytes in memory and streams not in memory) and the UTF-8 text codec
// (whole blocks and lines). Each malformed sequence gives U+FFFD, one for each
// maximal part that could have begun a well-formed sequence.

#include <gtest/gtest.h>

#include <string>

#include "TestText.h"
#include "core/containers/NBuffer.h"
#include "io/ByteByByteStream.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/ShortReadStream.h"
#include "text/codecs/NTextCodec.h"
#include "text/codecs/NTextReader.h"
#include "text/strings/NUtf8.h"

namespace {

struct MalformedCase {
  const char* what;
  std::string bytes;
  std::u16string decoded; // '?' stands for U+FFFD
};

const MalformedCase kCases[] = {
    {"lead C0", "\xC0\x80", u"??"},
    {"lead C1", "\xC1\xBF", u"??"},
    {"lead F5", "\xF5\x80\x80\x80", u"????"},
    {"lead F6, above U+10FFFF", "\xF6\x8D\x8D\x8D", u"????"},
    {"lead F7", "\xF7\xBF\xBF\xBF", u"????"},
    {"lead F8, five bytes", "\xF8\x88\x80\x80\x80", u"?????"},
    {"leads FE and FF", "\xFE\xFF", u"??"},
    {"overlong two bytes", "\xC0\xAF", u"??"},
    {"overlong three bytes", "\xE0\x80\xAF", u"???"},
    {"overlong four bytes", "\xF0\x80\x80\xAF", u"????"},
    {"F4 above U+10FFFF", "\xF4\x90\x80\x80", u"????"},
    {"encoded high surrogate", "\xED\xA0\x80", u"???"},
    {"encoded low surrogate", "\xED\xBF\xBF", u"???"},
    {"encoded surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", u"??????"},
    {"stray continuation bytes", "a\x80\xBF", u"a??"},
    {"two-byte sequence cut", "\xC3z", u"?z"},
    {"three-byte sequence cut after two", "\xE2\x82z", u"?z"},
    {"four-byte sequence cut after three", "\xF0\x9F\x98z", u"?z"},
    {"a cut sequence followed by a lead", "\xE2\x82\xC3\xA9", u"?\u00E9"},
    {"cut sequences in a row",
     "a\xF1\x80\x80\xE1\x80\xC2"
     "b\x80"
     "c\x80\xBF"
     "d",
     u"a???b?c??d"},
    {"cut by the end", "x\xF0\x9F\x98", u"x?"},
    {"the edges of the well-formed ranges", "\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF",
     u"\u0080\uD7FF\uE000\U0010FFFF"},
};

// The expected text, each '?' a U+FFFD.
NString Expected(std::u16string decoded) {
  for (char16_t& unit : decoded)
    if (unit == u'?') unit = 0xFFFD;
  return NString::FromUnits(decoded.data(), static_cast<int32_t>(decoded.size()));
}

const uint8_t* Data(const std::string& bytes) {
  return reinterpret_cast<const uint8_t*>(bytes.data());
}
int64_t Size(const std::string& bytes) {
  return static_cast<int64_t>(bytes.size());
}

// The attribute "v" of the one-element document that holds bytes there.
NString AttributeThrough(NStream& stream) {
  NXmlElement root;
  root.ParseXML(stream);
  return root.GetAttributeText("v", "(none)");
}

NString LineThrough(const NTextCodec& codec, const std::string& bytes) {
  ByteByByteStream stream(Data(bytes), Size(bytes));
  uint8_t buffer[3]; // small, so sequences cross refills
  NTextReader reader;
  reader.stream = &stream;
  reader.buffer = buffer;
  reader.bufferSize = sizeof buffer;
  reader.bufferNotOwned = 1;
  NString line;
  EXPECT_TRUE(codec.ReadLine(reader, line));
  return line;
}

TEST(MalformedUtf8, EveryDecoderGivesOneReplacementForEachMaximalPart) {
  const NTextCodec& utf8 = *NTextCodec::Get("utf8");
  for (const MalformedCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const NString expected = Expected(c.decoded);
    EXPECT_EQ(DecodeUtf8(Data(c.bytes), Size(c.bytes)), expected);
    NBuffer block;
    block.Attach(const_cast<uint8_t*>(Data(c.bytes)), Size(c.bytes));
    EXPECT_EQ(utf8.Decode(block), expected);
    EXPECT_EQ(LineThrough(utf8, c.bytes), expected);

    const std::string document = "<a v=\"" + c.bytes + "\"/>";
    NMemoryStream memory;
    memory.Attach(const_cast<uint8_t*>(Data(document)), Size(document));
    EXPECT_EQ(AttributeThrough(memory), expected) << "in memory";
    ByteByByteStream single(Data(document), Size(document));
    EXPECT_EQ(AttributeThrough(single), expected) << "one byte a read";
    ShortReadStream pieces(Data(document), Size(document));
    EXPECT_EQ(AttributeThrough(pieces), expected) << "1 to 7 bytes a read";
  }
}

// An attribute decoded from bytes that once gave two unpaired surrogates,
// which a compressed NBX save then lost: the replacements it holds now are
// stored and read back unit for unit.
TEST(MalformedUtf8, AFormerlySurrogateNameSurvivesACompressedNBXRoundTrip) {
  const std::string document =
      "<areas><area name=\"" + std::string(89, 'n') + "\xF6\x8D\x8D\x8D\"/></areas>";
  NMemoryStream text;
  text.Attach(const_cast<uint8_t*>(Data(document)), Size(document));
  NXmlElement areas;
  areas.ParseXML(text);
  const NString name = areas.GetRequiredSubItem("area").GetAttributeText("name", "");
  EXPECT_EQ(name, Expected(std::u16string(89, u'n') + u"????"));

  NMemoryStream stored;
  areas.SaveNBX(stored, true);
  stored.Seek(0, NStream::kFromStart);
  NXmlElement back;
  back.Load(stored);
  EXPECT_EQ(back.GetRequiredSubItem("area").GetAttributeText("name", ""), name);
}

} // namespace
