#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "TestText.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/streams/NZlibStream.h"
#include "io/StreamTestSupport.h"
#include "io/XmlTestSupport.h"

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

std::string WriteText(const NXmlElement& root, bool compact) {
  ScriptedStream target;
  root.WriteXML(target, false, compact);
  return target.written;
}

// Parses written text back, as a file would be read.
void ReadBack(NXmlElement& root, const std::string& text) {
  NMemoryStream stream;
  stream.Write(text.data(), static_cast<int64_t>(text.size()));
  stream.Seek(0, NStream::kFromStart);
  root.ParseXML(stream);
}

TEST(NXmlWriter, EmptyElementWithAttribute) {
  NXmlElement root("a");
  root.SetAttribute("x", NVariant(int32_t{5}));
  EXPECT_EQ(WriteText(root, false), kDeclaration + "<a x=\"5\"/>\n");
  EXPECT_EQ(WriteText(root, true), kDeclaration + "<a x=\"5\"/>\n");
}

class NXmlWriterLayouts : public testing::Test {
protected:
  NXmlWriterLayouts() : root("a") { root.AddSubItem("b").GetValue() = NVariant(NString("hi")); }
  NXmlElement root;
};

TEST_F(NXmlWriterLayouts, Indented) {
  EXPECT_EQ(WriteText(root, false), kDeclaration + "<a>\n\t<b>\n\t\thi\n\t</b>\n</a>\n");
}

TEST_F(NXmlWriterLayouts, Compact) {
  EXPECT_EQ(WriteText(root, true), kDeclaration + "<a><b>hi</b>\n</a>\n");
}

TEST_F(NXmlWriterLayouts, CompactBreaksLinesOnlyAtDepthOneAndZero) {
  root.GetValue() = NVariant(int32_t{7});
  NXmlElement& c = root.AddSubItem("c");
  c.AddSubItem("d").AddSubItem("e");
  c.AddSubItem("f").GetValue() = NVariant(0.5);
  root.AddSubItem("g");
  EXPECT_EQ(WriteText(root, true),
            kDeclaration + "<a>7<b>hi</b>\n<c><d><e/></d><f>0.5</f></c>\n<g/>\n</a>\n");
  EXPECT_EQ(WriteText(root, false), kDeclaration + "<a>\n\t7\n\t<b>\n\t\thi\n\t</b>\n"
                                                   "\t<c>\n\t\t<d>\n\t\t\t<e/>\n\t\t</d>\n"
                                                   "\t\t<f>\n\t\t\t0.5\n\t\t</f>\n\t</c>\n"
                                                   "\t<g/>\n</a>\n");
}

TEST(NXmlWriter, EntitiesInValuesAndAttributesSurviveAReadBack) {
  NXmlElement root("a");
  root.SetAttribute("q", NVariant(NString("say \"x\" & <y>")));
  root.GetValue() = NVariant(NString("one\ntwo 'three'"));
  const std::string text = WriteText(root, false);
  EXPECT_EQ(text, kDeclaration + "<a q=\"say &quot;x&quot; &amp; &lt;y&gt;\">\n"
                                 "\tone&#10;two &apos;three&apos;\n</a>\n");
  NXmlElement back;
  ReadBack(back, text);
  EXPECT_EQ(back.GetValue().ToString(), root.GetValue().ToString());
  EXPECT_EQ(back.GetRequiredAttribute("q").ToString(), NString("say \"x\" & <y>"));
}

// Names and values outside ASCII, a literal's Latin-1 bytes and a value
// longer than the writer's block all come out as their UTF-8 bytes.
TEST(NXmlWriter, TextsOutsideAsciiAndLongerThanTheBlockAreUtf8) {
  NXmlElement root(NString(u"Gr\u00F6\u00DFe"));
  root.SetAttribute(NXmlKey(NString(u"cl\u00E9")), NVariant(NString("caf\xE9")));
  root.SetAttribute("e", NVariant(NString(u"\u20AC & <")));
  const std::u16string longValue = std::u16string(3000, u'x') + u"\u00E9";
  root.SetAttribute("long", NVariant(NString::FromUnits(longValue.data(),
                                                        static_cast<int32_t>(longValue.size()))));
  EXPECT_EQ(WriteText(root, true), kDeclaration +
                                       "<Gr\xC3\xB6\xC3\x9F"
                                       "e cl\xC3\xA9=\"caf\xC3\xA9\" e=\"\xE2\x82\xAC &amp; &lt;\" "
                                       "long=\"" +
                                       std::string(3000, 'x') + "\xC3\xA9\"/>\n");
}

TEST(NXmlWriter, LongValuesBreakAtTheFirstSpaceAfterSixtyUnits) {
  // 30 words of 4 letters: 149 units.
  std::string words;
  for (int i = 0; i < 30; ++i)
    words += std::string(i == 0 ? "" : " ") + std::string(4, static_cast<char>('a' + i % 26));
  NXmlElement root("a");
  root.AddSubItem("b").GetValue() = NVariant(NString::FromAnsi(words.c_str()));
  const std::string text = WriteText(root, false);
  // Breaks at index 64 and 129: lines of 64 and 64 units, then the rest.
  const std::string expected = kDeclaration + "<a>\n\t<b>\n\t\t" + words.substr(0, 64) + "\n\t\t" +
                               words.substr(65, 64) + "\n\t\t" + words.substr(130) +
                               "\n\t</b>\n</a>\n";
  EXPECT_EQ(text, expected);
  NXmlElement back;
  ReadBack(back, text);
  EXPECT_EQ(back.GetRequiredSubItem("b").GetValue().ToString(), NString::FromAnsi(words.c_str()));
}

TEST(NXmlWriter, ValueEndingInABreakingSpaceGivesNoEmptyLine) {
  NXmlElement root("a");
  root.GetValue() = NVariant(NString::FromAnsi((std::string(61, 'x') + " ").c_str()));
  EXPECT_EQ(WriteText(root, false), kDeclaration + "<a>\n\t" + std::string(61, 'x') + "\n</a>\n");
}

TEST(NXmlWriter, IndentStopsAtThirtyTwoTabs) {
  NXmlElement root("e");
  NXmlElement* element = &root;
  for (int i = 0; i < 40; ++i)
    element = &element->AddSubItem("e");
  const std::string text = WriteText(root, false);
  EXPECT_NE(text.find(std::string(32, '\t') + "<e>\n"), std::string::npos);
  EXPECT_EQ(text.find(std::string(33, '\t') + "<e"), std::string::npos);
  NXmlElement back;
  ReadBack(back, text);
  EXPECT_EQ(back.CountSubItems("e"), 40);
}

TEST(NXmlWriter, BufferValueIsBase64AndComesBackAsBytes) {
  NXmlElement root("a");
  const uint8_t bytes[] = {0xFB, 0xFF, 0x00, 1};
  root.SetValueData(bytes, sizeof bytes, false);
  const std::string text = WriteText(root, true);
  EXPECT_EQ(text, kDeclaration + "<a>$+-8AAQ==</a>\n");
  NXmlElement back;
  ReadBack(back, text);
  EXPECT_EQ(back.GetValue().GetType(), NVariant::kText);
  uint8_t out[4] = {};
  EXPECT_EQ(back.GetValueData(out, 4, false, 0), 4);
  EXPECT_EQ(std::string(out, out + 4), std::string(bytes, bytes + 4));
}

// Numbers and texts go into the output without a text copy between: each
// attribute must still read as the value's text form, entities encoded.
TEST(NXmlWriter, AttributeValuesAreTheirTextForms) {
  const std::string longText(40, 'w');
  const struct {
    NVariant value;
    std::string written;
  } cases[] = {
      {NVariant(int8_t{-128}), "-128"},
      {NVariant(int16_t{32767}), "32767"},
      {NVariant(int32_t{0}), "0"},
      {NVariant(INT64_MIN), "-9223372036854775808"},
      {NVariant(INT64_MAX), "9223372036854775807"},
      {NVariant(true), "1"},
      {NVariant(0.1f), "0.100000"},
      {NVariant(-0.004f), "-0.004000"},
      {NVariant(-1e-7f), "0.000000"},
      {NVariant(0.1), "0.1"},
      {NVariant(-0.0), "-0"},
      {NVariant(1e300), "1e+300"},
      {NVariant(1.0 / 3.0), "0.333333333333"},
      {NVariant(std::numeric_limits<double>::quiet_NaN()), "nan"},
      {NVariant(-std::numeric_limits<double>::infinity()), "-inf"},
      {NVariant(std::numeric_limits<float>::infinity()), "inf"},
      {NVariant(NString("plain")), "plain"},
      {NVariant(NString(u"inline")), "inline"},
      {NVariant(NString::FromAnsi(longText.c_str())), longText},
      {NVariant(NString("a<b & \"c\"")), "a&lt;b &amp; &quot;c&quot;"},
      {NVariant(NString("caf\xE9")), "caf\xC3\xA9"},
      {NVariant(NString(u"\u20AC")), "\xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    NXmlElement root("r");
    root.SetAttribute("v", c.value);
    EXPECT_EQ(WriteText(root, true), kDeclaration + "<r v=\"" + c.written + "\"/>\n") << c.written;
  }
}

TEST(NXmlWriter, CompactRefusesAnEmptyName) {
  NXmlElement root("a");
  root.AddSubItem(NString());
  ScriptedStream target;
  ExpectRaises([&] { root.WriteXML(target, false, true); }, "XML entity cannot have empty name.",
               0);
  EXPECT_EQ(WriteText(root, false), kDeclaration + "<a>\n\t</>\n</a>\n");
}

TEST(NXmlWriter, CompressedTextIsCompactInsideZlib) {
  NXmlElement root("a");
  root.AddSubItem("b").GetValue() = NVariant(NString("hi"));
  NMemoryStream packed;
  root.WriteXML(packed, true, false);
  packed.Seek(0, NStream::kFromStart);
  NZlibStream inflater;
  inflater.Attach(&packed, false, 0);
  char text[128] = {};
  const int64_t n = inflater.Read(text, sizeof text);
  EXPECT_EQ(std::string(text, static_cast<size_t>(n)), kDeclaration + "<a><b>hi</b>\n</a>\n");
}

TEST(NXmlWriter, LargeDocumentsPassTheBlockInOrder) {
  NXmlElement root("r");
  for (int32_t i = 0; i < 300; ++i)
    root.AddSubItem(NString(u"\u00E9l\u00E9ment")).SetAttribute("i", NVariant(i));
  ScriptedStream target;
  root.WriteXML(target, false, false);
  for (const int64_t count : target.writes)
    EXPECT_LE(count, 1024);
  NXmlElement back;
  ReadBack(back, target.written);
  EXPECT_EQ(DumpTree(back), DumpTree(root));
}

} // namespace
