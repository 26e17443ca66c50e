/*
 * Exercises the XML parser from three sides: text turned into an element tree, the bare event
 * sequence a handler receives, and bytes decoded from a stream by ParseXML. Trees are compared as
 * the compact text DumpTree writes, and errors by their message and mostly also by their code. The
 * tables of cases run through one loop each, with a fresh root or handler per case, so one case
 * cannot affect the next. The last test instead reuses a single element on purpose, because what
 * an earlier parse leaves behind is its subject.
 */
#include "io/xml/NXmlParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/io/ByteByByteStream.h"
#include "tests/io/XmlTestSupport.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "text/codecs/NTextCodec.h"

namespace {

// The text goes over as a C string and so ends at its first zero byte. Inputs that contain zero
// bytes have to go through BytesStream, which is given the length.
NString Ansi(const std::string& text) {
  return NString::FromAnsi(text.c_str());
}

// The tree is in DumpTree's notation: the name, attributes in square brackets, the value in double
// quotes, then the children in braces. For example, a"one two"{b} is an element a with the value
// "one two" and one empty child b.
struct Accepted {
  const char* text;
  const char* tree;
};

TEST(NXmlParser, AcceptedDocuments) {
  // Rules that these cases pin down: text on both sides of a child joins into one value with a
  // single space, a repeated attribute is kept twice, closing names match without regard to case,
  // and an unknown entity stays as written. The end of input closes elements that are still open,
  // and whatever follows the root element is ignored, even broken markup.
  const Accepted cases[] = {
      {"<a x=1 y=2/>", "a[x=1 y=2]"},
      {"<a x=\"1\" y=\"2\"/>", "a[x=1 y=2]"},
      {"<a  x = \"1\"\ty=2 ></a>", "a[x=1 y=2]"},
      {"<a>  hello\n   world  </a>", "a\"hello world\""},
      {"<a>one<b/>two</a>", "a\"one two\"{b}"},
      {"<a>one<!-- c -->two<![CDATA[three]]>four</a>", "a\"one two three four\""},
      {"<a><![CDATA[ x  <y> ]]></a>", "a\"x <y>\""},
      {"<a><![cdata[&amp;]]></a>", "a\"&amp;\""},
      {"<a><![OTHER[ dropped ]]>kept</a>", "a\"kept\""},
      {"<a v=\"x&amp;y&#10;z\">&LT;b&gt; &#13;&nosuch;</a>",
       "a[v=x&y\\u000Az]\"<b> &#13;&nosuch;\""},
      {"<a v='1' w=\"it's\"/>", "a[v=1 w=it's]"},
      {"<schema id='a' path='/b/'></schema>", "schema[id=a path=/b/]"},
      {"<a v='say \"hi\"' w='x&amp;y' e=''/>", "a[v=say \"hi\" w=x&y e=]"},
      {"<a x=1 x=2/>", "a[x=1 x=2]"},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- c -->\n<!DOCTYPE a [x]>\n<a/>", "a"},
      {"<a><?pi x=1?><b/></a>", "a{b}"},
      {"<A>x</a>", "A\"x\""},
      {"<r><b>1</B><c/><b>2</b></r>", "r{b\"1\",c,b\"2\"}"},
      {"<a/>junk </b> <<! &", "a"},
      {"<a>text</a><b>", "a\"text\""},
      {"<a><b>unclosed", "a{b\"unclosed\"}"},
      {"< a/>", "a"},
      {"<a><= ><b/></a>", "a\">\"{b}"}, // a special unit after '<' is dropped
      {"<r><a ?><b/></r>", "r{a,b}"},
  };
  for (const Accepted& c : cases) {
    NXmlElement root;
    EXPECT_TRUE(ParseText(root, Ansi(c.text))) << c.text;
    EXPECT_EQ(DumpTree(root), c.tree) << c.text;
  }
}

// Attribute keys are taken from the recently read names by exact spelling:
// names that differ only in case or accents keep their own.
TEST(NXmlParser, RepeatedAttributeNamesKeepTheirSpelling) {
  // The first three names differ only in case, as do the two accented ones, while "Gains" extends
  // a name and "nGai" has the same letters in another order. A lookup that compared loosely, by
  // length or by letters alone, would hand back a neighbour's spelling.
  const char* const names[] = {"Gain", "gain", "GAIN", "g\xE4in", "g\xC4in", "Gains", "nGai"};
  std::string text = "<a";
  // The second and third rounds repeat names that have already been read, which is when a
  // remembered name can be reused.
  for (int round = 0; round < 3; ++round)
    for (const char* name : names)
      text += std::string(" ") + name + "=1";
  NXmlElement root;
  ASSERT_TRUE(ParseText(root, Ansi(text + "/>")));
  int index = 0;
  for (const NXmlAttribute* node = root.GetAttributes().First(); node; node = node->Next()) {
    // The attributes come in the order written, so the index modulo 7 gives the name back:
    // attribute 8 is names[1], "gain". The key is built afresh, so a reused key with the right
    // name but a wrong hash would show as well.
    const NXmlKey expected{Ansi(names[index++ % 7])};
    EXPECT_EQ(node->GetKey().GetName(), expected.GetName());
    EXPECT_EQ(node->GetKey().GetHash(), expected.GetHash());
  }
  EXPECT_EQ(index, 21);
}

// The code is 256 for errors in the markup itself and 0 for text outside the root element.
struct Refused {
  const char* text;
  const char* message;
  int32_t code;
};

TEST(NXmlParser, SyntaxErrors) {
  // The quoted character at the end of several messages is the special character found there, or a
  // blank when there was none. So "<a/=>" reports '=', while "<a/x>" with an ordinary x and "<a/"
  // at the end of input both report ' '. The last case has 40 digits before the element, of which
  // the message quotes the first 32.
  const Refused cases[] = {
      {"<a></a b>", "Invalid file contents. Invalid closing element syntax. 'a'", 256},
      {"<a></a", "Invalid file contents. Invalid closing element syntax. 'a'", 256},
      {"<a></b>", "Invalid file contents. Invalid closing element name.", 256},
      {"</a>", "Invalid file contents. Invalid closing element name.", 256},
      {"<a><", "Invalid file contents. No element name found. ' '", 256},
      {"<a x>", "Invalid file contents. Invalid character found where attribute was expected. '>'",
       256},
      {"<a x y=1>",
       "Invalid file contents. Invalid character found where attribute was expected. ' '", 256},
      {"<a x=1", "Invalid file contents. Invalid character found where attribute was expected. ' '",
       256},
      {"<a =1>", "Invalid file contents. Special character found where attribute was expected. '='",
       256},
      {"<a/x>", "Invalid file contents. Invalid element finishing sequence. ' '", 256},
      {"<a/=>", "Invalid file contents. Invalid element finishing sequence. '='", 256},
      {"<a/", "Invalid file contents. Invalid element finishing sequence. ' '", 256},
      {"<?xml ? x?>", "Invalid file contents. Invalid special element sequence. ' '", 256},
      {"<a x=\"open/>", "Invalid file contents. No ending delimiter found.", 256},
      {"<a x='open\"/>", "Invalid file contents. No ending delimiter found.", 256},
      {"<a><!-- open", "Invalid file contents. No ending delimiter found.", 256},
      {"<a><!-- open -- >", "Invalid file contents. No ending delimiter found.", 256},
      {"<a><![CDATA[ open ]] >", "Invalid file contents. No ending delimiter found.", 256},
      {"<!DOCTYPE open", "Invalid file contents. No ending delimiter found.", 256},
      {"<a><!", "Invalid file contents. No ending delimiter found.", 256},
      {"text <a/>", "Text outside of any element. 'text'", 0},
      {"hello", "Text outside of any element. 'hello'", 0},
      {"0123456789012345678901234567890123456789<a/>",
       "Text outside of any element. '01234567890123456789012345678901'", 0},
  };
  for (const Refused& c : cases) {
    NXmlElement root;
    // A plain EXPECT_THROW would not give access to the message and code, so the exception is
    // caught by hand. ADD_FAILURE does not throw an NException, so it is not swallowed by the
    // handler below.
    try {
      ParseText(root, Ansi(c.text));
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const NException& e) {
      EXPECT_EQ(e.GetMessage(), Ansi(c.message)) << c.text;
      EXPECT_EQ(e.GetCode(), c.code) << c.text;
      EXPECT_TRUE(e.GetContext().IsEmpty());
    }
  }
}

TEST(NXmlParser, AnErrorKeepsTheTreeBuiltSoFar) {
  NXmlElement root;
  // The error comes while the attributes of d are being read, before d joins the tree. Its parent
  // c is already open by then and therefore stays, though it was never closed.
  EXPECT_THROW(ParseText(root, "<a v=1><b>text</b><c><d x></c></a>"), NException);
  EXPECT_EQ(DumpTree(root), "a[v=1]{b\"text\",c}");
}

TEST(NXmlParser, InputWithoutMarkupIsNotADocument) {
  for (const char* text : {"", " \n\t "}) {
    NXmlElement root;
    EXPECT_FALSE(ParseText(root, Ansi(text))) << '"' << text << '"';
  }
  NXmlElement root;
  // A comment counts as markup, so the parse succeeds although no element was found; the root is
  // left without a name.
  EXPECT_TRUE(ParseText(root, "<!-- only a comment -->"));
  EXPECT_TRUE(root.GetName().IsEmpty());
}

TEST(NXmlParser, NestingIsLimitedTo1000Elements) {
  NXmlElement deepest;
  EXPECT_TRUE(ParseText(deepest, Ansi(NestedElements(NXmlParser::kMaxDepth))));
  int depth = 0;
  // The nested document has one child per level, so following first children from the root counts
  // the depth.
  for (const NXmlElement* e = &deepest; e; e = e->GetSubItems().First())
    ++depth;
  EXPECT_EQ(depth, 1000);

  // 1001 levels by an opening tag, by a self-closing one, and by tags never closed.
  const std::string tooDeep[] = {
      NestedElements(NXmlParser::kMaxDepth + 1),
      NestedElements(NXmlParser::kMaxDepth).insert(3 * NXmlParser::kMaxDepth, "<e/>"),
      std::string(NestedElements(5000), 0, 3 * 5000),
  };
  for (const std::string& text : tooDeep) {
    NXmlElement root;
    try {
      ParseText(root, Ansi(text));
      ADD_FAILURE() << "1001 levels accepted";
    } catch (const NException& e) {
      // Too deep a nesting gives this general message and not one of the "Invalid file contents"
      // texts.
      EXPECT_EQ(e.GetMessage(), NString("Error parsing a XML file."));
    }
  }
}

// Records the events as text, and stops where it is told to.
class EventRecorder : public NXmlHandler {
public:
  // Called for the opening and the closing of an element; a self-closing tag gives both calls, as
  // b#0 and /b#0 below. Returning true asks the parser to stop.
  bool OnElement(const NString& name, NXmlAttributeList& attributes, bool closing) override {
    events.push_back((closing ? "/" : "") + Printable(name) + "#" +
                     std::to_string(attributes.Count()));
    return events.size() == stopAfter;
  }
  bool OnText(NString& text) override {
    events.push_back("'" + Printable(text) + "'");
    return events.size() == stopAfter;
  }

  std::vector<std::string> events;
  // The number of recorded events at which to stop. An event is recorded before the comparison, so
  // the count is at least 1 there and the default 0 never stops the parse.
  size_t stopAfter = 0;
};

TEST(NXmlParser, EventsAndStopping) {
  const NString text("x <a k=1>t<![CDATA[ c ]]></a><b/>");
  EventRecorder all;
  NXmlTextReader reader(text);
  // The text before the root arrives as an ordinary event here, while the same kind of input is
  // refused when a tree is built from it.
  EXPECT_TRUE(NXmlParser().Parse(all, reader));
  // The end of the input's last line reads as whitespace, like every line end.
  const std::vector<std::string> expected = {"'x '", "a#1", "'t'",  "'c'",
                                             "/a#0", "b#0", "/b#0", "' '"};
  EXPECT_EQ(all.events, expected);

  // A handler that stops on an event ends the parse there; a stop from a
  // CDATA section is ignored.
  for (size_t stop = 1; stop <= expected.size(); ++stop) {
    EventRecorder recorder;
    recorder.stopAfter = stop;
    NXmlTextReader again(text);
    NXmlParser().Parse(recorder, again);
    // Event 4 is 'c', the CDATA text. The recorder asks to stop only when its count equals
    // stopAfter, so once that request is ignored the parse runs on through all 8 events.
    const size_t seen = stop == 4 ? expected.size() : stop;
    EXPECT_EQ(recorder.events, std::vector<std::string>(expected.begin(), expected.begin() + seen))
        << "stop after " << stop;
  }
}

// A memory stream holding bytes, rewound.
class BytesStream : public NMemoryStream {
public:
  explicit BytesStream(const std::string& bytes) {
    Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position behind the last byte, where a parse would find nothing to read.
    Seek(0, kFromStart);
  }
};

// Bytes that decode to nothing make no line, so no line end reads as
// whitespace; a line feed makes one empty line.
TEST(NXmlParser, AStreamWithoutALineSendsNoEvent) {
  const struct {
    std::string bytes;
    std::vector<std::string> events;
  } cases[] = {{"", {}}, {"\xEF\xBB\xBF", {}}, {"\r\r", {}}, {"\n", {"' '"}}};
  for (const auto& c : cases) {
    BytesStream stream(c.bytes);
    NXmlTextReader reader(stream, NTextCodec::Get("utf-8"), 1024);
    EventRecorder recorder;
    // The result is false even for the single line feed, which does send a whitespace event: an
    // event alone does not make the input a document.
    EXPECT_FALSE(NXmlParser().Parse(recorder, reader));
    EXPECT_EQ(recorder.events, c.events) << Printable(NString::FromAnsi(c.bytes.c_str()));
  }
}

std::string ParseXmlTree(NXmlElement& root, const std::string& bytes) {
  BytesStream stream(bytes);
  root.ParseXML(stream);
  return DumpTree(root);
}

// Returns "message (code)", or "accepted" when nothing was thrown. The root belongs to the caller,
// who can still inspect the partial tree after a failure.
std::string ParseXmlError(NXmlElement& root, const std::string& bytes) {
  try {
    ParseXmlTree(root, bytes);
  } catch (const NException& e) {
    return Printable(e.GetMessage()) + " (" + std::to_string(e.GetCode()) + ")";
  }
  return "accepted";
}

TEST(NXmlElementParseXML, ReadsLinesOfUtf8) {
  // A line end inside a quoted value vanishes, so "one\ntwo" reads as onetwo, but in text it
  // separates words. Strings holding zero bytes are given a length, since a plain literal would
  // end at the first zero: the UTF-16 case is 26 single bytes of declaration and line feed plus
  // four two-byte units, 34 in all.
  const struct {
    std::string bytes;
    const char* tree;
  } cases[] = {
      {"<a v=\"one\ntwo\" w=\"x\r\n\r\ny\"/>", "a[v=onetwo w=xy]"},
      {"<a>\n  hello\r\n   world  \n</a>", "a\"hello world\""},
      {"<a\nk\n=\n1\n>x</a\n>", "a[k=1]\"x\""},
      {"<a><![CDATA[\n x\n <y>\n]]></a><!--\n-->", "a\"x <y>\""},
      {"\xEF\xBB\xBF<a n=\"\xC3\x84\xE2\x82\xAC\"/>", "a[n=\\u00C4\\u20AC]"},
      {std::string("<a>x\0y<b/>", 10), "a\"x y\"{b}"}, // a zero byte ends a line
      {"<a><b>trunc", "a{b\"trunc\"}"},
      {"<a/>\n</b>< \"open", "a"}, // nothing after the root is read
      {"<?xml version=\"1.0\" encoding=\"latin2\"?>\n<a n=\"\xA3\"/>", "a[n=\\u0141]"},
      {std::string("<?xml encoding=\"UTF-16\"?>\n<\0a\0/\0>\0", 34), "a"},
  };
  for (const auto& c : cases) {
    NXmlElement root;
    EXPECT_EQ(ParseXmlTree(root, c.bytes), c.tree) << c.bytes;
  }
}

// The tree of bytes parsed from a stream, or the error, as text.
std::string ParsedFrom(NStream& stream) {
  NXmlElement root;
  try {
    root.ParseXML(stream);
  } catch (const NException& e) {
    // The partial tree goes in front of the error, so two streams compare equal only if they fail
    // with the same message after building the same tree.
    return DumpTree(root) + " / " + Printable(e.GetMessage());
  }
  return DumpTree(root);
}

// Bytes read in place from memory and through a stream that gives one byte at
// a time: sequences, line ends and blocks cut anywhere give the same tree.
TEST(NXmlElementParseXML, MemoryAndSingleByteStreamsGiveEqualTrees) {
  // The item numbers grow from one to four digits, which shifts the multi-byte sequences and the
  // CR LF pairs to ever different offsets in the input.
  std::string large = "<r>";
  for (int i = 0; i < 3000; ++i)
    large += "<item name=\"n" + std::to_string(i) +
             "\" v=\"\xC3\xA4\r\n\xE2\x82\xAC\">t \xF0\x9F\x8E\xB5" + std::to_string(i) +
             "</item>\r\n";
  // Two runs of 70000 characters without a break. The dashes also keep looking like the start of
  // "-->" long before the real end of the comment.
  large +=
      "<![CDATA[" + std::string(70000, 'c') + "]]><!-- " + std::string(70000, '-') + " --></r>";
  const std::string cases[] = {
      "<a v=\"one\ntwo\" w=\"x\r\n\r\ny\"/>",
      "\xEF\xBB\xBF<a n=\"\xC3\x84\xE2\x82\xAC\"/>",
      std::string("<a>x\0y<b/>", 10),
      "<a\rb c\xEF\xBB\xBF=1 d=\"\xC3x\xE2\x82\" e=\xF8\x80z/>", // dropped and broken sequences
      "<a v=\"\xC0\xBC\xC0\x8A\"><\xC0\xAF\xC0\xBE</a>",         // overlong forms
      "<a>\xE2\x82",                                             // cut inside a sequence
      "<?xml version=\"1.0\" encoding=\"latin2\"?>  <a n=\"\xA3\"/>\n<b/>",
      "<?xml version=\"1.0\" encoding=\"latin2\"?>\n<a n=\"\xA3\"/>",
      std::string("<?xml encoding=\"UTF-16\"?>\n<\0a\0/\0>\0", 34),
      "<a><b>unclosed \xE2\x82\xAC",
      "<a>x \r y\r\rz\r<b/>\r</a>\r\n", // carriage returns in and between texts
      "<a x=\"&amp;&lt;\" X=\"a&b\" x=\"\" y=\"\r\" z=\"\x7F~\"/>",
      large,
  };
  for (const std::string& bytes : cases) {
    BytesStream memory(bytes);
    ByteByByteStream single(reinterpret_cast<const uint8_t*>(bytes.data()),
                            static_cast<int64_t>(bytes.size()));
    // No expected tree is written down for these inputs; the result from memory is the measure for
    // the other stream.
    const std::string inPlace = ParsedFrom(memory);
    EXPECT_EQ(ParsedFrom(single), inPlace) << bytes.substr(0, 80);
    // The memory stream ends up fully consumed even where the root closes early, as in the case
    // with <b/> after <a/>.
    EXPECT_EQ(memory.GetPosition(), memory.GetSize());
  }
}

// Attribute names from bytes in memory keep their spelling too, with more distinct names than the
// recent names hold, so that names replace each other in the cache.
TEST(NXmlParser, ManyAttributeNamesFromBytesKeepTheirSpelling) {
  std::vector<std::string> names;
  // Gives n0, N0, n1, N1 and so on up to N149: 150 pairs whose names differ only in case.
  for (int i = 0; i < 300; ++i)
    names.push_back((i % 2 ? "N" : "n") + std::to_string(i / 2));
  std::string text = "<r>";
  // The second element repeats all 300 names after the first has pushed many of them out, so they
  // are looked up in a cache that holds other names.
  for (int round = 0; round < 2; ++round) {
    text += "<a";
    for (const std::string& name : names)
      text += " " + name + "=\"" + name + "\"";
    text += "/>";
  }
  BytesStream stream(text + "</r>");
  NXmlElement root;
  root.ParseXML(stream);
  for (const NXmlElement* a = root.GetSubItems().First(); a; a = a->Next()) {
    size_t index = 0;
    for (const NXmlAttribute* node = a->GetAttributes().First(); node; node = node->Next()) {
      const NXmlKey expected{Ansi(names[index])};
      EXPECT_EQ(node->GetKey().GetName(), expected.GetName());
      EXPECT_EQ(node->GetKey().GetHash(), expected.GetHash());
      // The value repeats the name, so a key that ended up with another attribute's value would be
      // noticed.
      EXPECT_EQ(node->GetValue().ToString(), Ansi(names[index]));
      ++index;
    }
    EXPECT_EQ(index, names.size());
  }
}

TEST(NXmlElementParseXML, Failures) {
  // Input with no markup at all gives the first message, while markup without an element, such as
  // a lone comment or declaration, gets as far as the second. This matches the false and true
  // results of the parser for such inputs.
  const struct {
    std::string bytes;
    const char* result;
  } cases[] = {
      {"", "Error parsing a XML file. (0)"},
      {" \r\n\t\n  ", "Error parsing a XML file. (0)"},
      {"<!-- only a comment -->", "The XML does not contain any elements. (0)"},
      {"<?xml version=\"1.0\"?>", "The XML does not contain any elements. (0)"},
      {"<?xml encoding=\"nosuch\"?><a/>", "No codec found for encoding nosuch. (0)"},
      {"<a>\n<b x=\"open\n", "Invalid file contents. No ending delimiter found. (256)"},
      {"plain text", "Text outside of any element. 'plain text' (0)"},
  };
  for (const auto& c : cases) {
    NXmlElement root;
    EXPECT_EQ(ParseXmlError(root, c.bytes), c.result) << c.bytes;
  }
}

TEST(NXmlElementParseXML, ClearsTheElementFirstAndKeepsAPartialTree) {
  NXmlElement root("named");
  root.SetAttribute(NXmlKey("old"), NVariant(int32_t(1)));
  root.AddSubItem("child");
  root.GetValue() = NVariant(NString("value"));
  // The old attribute, child and value are gone although the document brought nothing to replace
  // them.
  EXPECT_EQ(ParseXmlTree(root, "<!-- no element -->"), "named"); // the name stays
  EXPECT_EQ(ParseXmlTree(root, "<doc k=1><sub/></doc>"), "doc[k=1]{sub}");
  // The element now holds the doc tree from the parse before; none of it may survive in the
  // partial tree, and the element that failed must not appear there either.
  EXPECT_NE(ParseXmlError(root, "<new><kept/><broken x></new>"), "accepted");
  EXPECT_EQ(DumpTree(root), "new{kept}");
}

} // namespace
