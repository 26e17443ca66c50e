/*
 * Drives the text codecs along their two routes: whole blocks through Decode and Encode, and
 * buffered streams through ReadLine and the writers. A codec is looked up by name, with the empty
 * name giving the 8-bit one, and most cases run over several codecs that must agree. Stream tests
 * vary the buffer size and the bytes delivered per read, because the result may not depend on
 * where a unit or sequence is cut. ReadLine returns true with a line and false with an empty line
 * at the end.
 */
#include "text/codecs/NTextCodec.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TextCodecTestSupport.h"

namespace {

// Get raises for an unknown name, so the pointer is dereferenced without a check.
const NTextCodec& Codec(const char* name) {
  return *NTextCodec::Get(NString::FromAnsi(name));
}

// The UTF-16 bytes of an ASCII text.
Bytes Utf16(const std::string& text) {
  Bytes bytes;
  // Low byte first: 'A' becomes 41 00.
  for (char c : text)
    bytes.insert(bytes.end(), {static_cast<uint8_t>(c), 0});
  return bytes;
}

Bytes Ascii(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

TEST(NTextCodecGet, FindsTheBuiltInCodecsWithoutCase) {
  const struct {
    NString name;
    const char* codec;
  } cases[] = {
      {"", "ascii"},      {"utf8", "utf8"},        {"UTF-8", "utf8"},
      {"uTf-8", "utf8"},  {Text(u"Utf8"), "utf8"}, {"utf16", "utf16"},
      {"Utf16", "utf16"}, {"UTF-16", "utf16"},     {Text(u"utf-16"), "utf16"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NTextCodec::Get(c.name)->GetName(), NString::FromAnsi(c.codec)) << Printable(c.name);
  // Compares pointers: different spellings lead to the same codec object, not to equal ones.
  EXPECT_EQ(NTextCodec::Get("UTF-8"), NTextCodec::Get("utf8"));
}

// Apart from case, only the full spellings match: a prefix such as "utf" or a trailing blank as in
// "utf8 " is enough to raise.
TEST(NTextCodecGet, RaisesForANameFoundNowhere) {
  // "ascii" is only what the 8-bit codec calls itself.
  for (const char* name : {"ascii", "utf", "utf-7", "utf8 ", "utf-16le", "latin"})
    ExpectRaises(
        [&] { NTextCodec::Get(NString::FromAnsi(name)); },
        NString::FromAnsi((std::string("No codec found for encoding ") + name + ".").c_str()), 0);
}

struct DecodeCase {
  const char* codec;
  Bytes bytes;
  std::u16string text;
};

// A zero ends the text, so 41 00 42 gives "A" in the 8-bit codecs; in UTF-16 it takes a whole zero
// unit, and the 00 in 41 00 is just a high byte. F0 9F 98 80 is U+1F600: less 0x10000 it is
// 0xF600, whose upper and lower ten bits, 0x3D and 0x200, make the pair D83D DE00.
TEST(NTextCodec, DecodesWholeBlocks) {
  const DecodeCase cases[] = {
      {"", {0xE9, 0x41}, u"\u00E9A"},
      {"", {0x41, 0x00, 0x42}, u"A"},
      {"utf8", {0xEF, 0xBB, 0xBF, 0x41}, u"A"},
      {"utf8", {0xC3, 0xA9}, u"\u00E9"},
      {"utf8", {0xF0, 0x9F, 0x98, 0x80}, u"\xD83D\xDE00"},
      {"utf8", {0xC3, 0x41}, u"\uFFFDA"}, // the breaking byte is read again
      {"utf8", {0x80, 0x41}, u"\uFFFDA"},
      {"utf8", {0xE2, 0x82}, u"\uFFFD"},
      {"utf8", {0x41, 0x00, 0x42}, u"A"},
      {"utf16", {0x41, 0x00, 0x42, 0x00, 0x43}, u"AB"}, // an odd last byte is ignored
      {"utf16", {0x0A, 0x01, 0xAC, 0x20}, u"\u010A\u20AC"},
      {"utf16", {0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, u"A"},
      {"utf16", {0x41}, u""},
  };
  for (const DecodeCase& c : cases)
    EXPECT_EQ(Codec(c.codec).Decode(Borrowed(c.bytes)), Text(c.text))
        << c.codec << " " << Printable(Text(c.text));
}

struct EncodeCase {
  const char* codec;
  NString text;
  // Adds one zero of the codec's unit size: a single byte for the 8-bit codecs and UTF-8, two
  // bytes for UTF-16. The block's size includes it, so an empty text gives {0x00}.
  bool terminate;
  Bytes bytes;
};

TEST(NTextCodec, EncodesIntoOwnedBlocks) {
  const EncodeCase cases[] = {
      // Units from 256 give the low byte of their base letter.
      {"", Text(u"\u00E9\u0101\u20AC"), false, {0xE9, 0x61, 0xAC}},
      {"", "ab", true, {0x61, 0x62, 0x00}},
      {"", "", true, {0x00}},
      {"utf8", Text(u"\xD83D\xDE00x"), false, {0xF0, 0x9F, 0x98, 0x80, 0x78}},
      {"utf8", Text(u"\xDBFF\xDE41"), false, {0x41}},
      {"utf8", "ab", true, {0x61, 0x62, 0x00}},
      {"utf16", Text(u"A\u20AC"), false, {0x41, 0x00, 0xAC, 0x20}},
      {"utf16", "ab", true, {0x61, 0x00, 0x62, 0x00, 0x00, 0x00}},
      {"utf16", NString::FromLiteral("abc", 2), false, {0x61, 0x00, 0x62, 0x00}},
  };
  for (const EncodeCase& c : cases) {
    const NBuffer buffer = Codec(c.codec).Encode(c.text, c.terminate);
    EXPECT_FALSE(buffer.IsBorrowed()) << c.codec;
    EXPECT_EQ(BytesOf(buffer), c.bytes) << c.codec << " " << Printable(c.text);
  }
}

TEST(NUtf16Codec, ReadsAndChecksTheHeader) {
  const NTextCodec& utf16 = Codec("utf16");
  // The literal is split because an 'A' directly after \xFE would be read as another hex digit. It
  // stays unread: the header check takes two bytes.
  ScriptedStream good("\xFF\xFE"
                      "A");
  utf16.ReadHeader(good);
  EXPECT_EQ(good.position, 2);

  // The two failures differ: wrong bytes raise code 0, while a stream that ends inside the header
  // raises the read error with code 256.
  ScriptedStream swapped("\xFE\xFF");
  ExpectRaises([&] { utf16.ReadHeader(swapped); }, "Invalid UTF8 header.", 0);
  ScriptedStream cut("\xFF");
  ExpectRaises([&] { utf16.ReadHeader(cut); }, "Could not read the required data from stream.",
               256);
}

TEST(NUtf16Codec, WritesTheHeaderByteByByte) {
  ScriptedStream stream;
  Codec("utf16").WriteHeader(stream);
  EXPECT_EQ(stream.written, std::string("\xFF\xFE"));
  EXPECT_EQ(stream.writes, (std::vector<int64_t>{1, 1}));

  // Writing text adds no header on its own; a caller that wants one calls WriteHeader first.
  const Written a = WriteThrough(Codec("utf16"), "A", 16);
  EXPECT_EQ(a.bytes, (Bytes{0x41, 0x00}));
}

// Reading must give the same lines whatever the buffer and however few bytes
// each read of the stream delivers.
void ExpectLines(const char* codec, const Bytes& bytes, const std::vector<Line>& expected) {
  // The small odd sizes cut UTF-16 units and UTF-8 sequences at different places, while 1 << 20
  // delivers the whole input in a single read.
  for (int64_t bufferSize : {1, 2, 3, 64, 1024})
    for (int64_t chunk : {1, 3, 1 << 20}) {
      EXPECT_EQ(ReadLines(Codec(codec), bytes, bufferSize, chunk), expected)
          << codec << ", buffer " << bufferSize << ", chunk " << chunk;
    }
}

TEST(NTextCodecReadLine, SplitsAtLineFeedsAndDropsCarriageReturns) {
  // The last line has no line feed but still counts as a line; only the call after it returns
  // false.
  const std::vector<Line> lines = {{"ab", true}, {"cd", true}, {"", false}};
  for (const char* codec : {"", "utf8", "windows-1252"})
    ExpectLines(codec, Ascii("ab\r\ncd"), lines);
  ExpectLines("utf16", Utf16("ab\r\ncd"), lines);

  // A line feed at the very end closes "x" and opens no further empty line, whereas one at the
  // start gives an empty line.
  const std::vector<Line> empty = {{"", true}, {"", true}, {"x", true}, {"", false}};
  for (const char* codec : {"", "utf8", "windows-1252"})
    ExpectLines(codec, Ascii("\n\r\nx\n"), empty);
  ExpectLines("utf16", Utf16("\n\r\nx\n"), empty);
  // While reading lines, a zero byte, or a zero unit in UTF-16, ends the line and reading goes on
  // behind it; Decode stops there for good.
  ExpectLines("utf8", Bytes{0x61, 0x00, 0x62}, {{"a", true}, {"b", true}, {"", false}});
  ExpectLines("utf16", Bytes{0x61, 0, 0, 0, 0x62, 0}, {{"a", true}, {"b", true}, {"", false}});
  ExpectLines("utf8", {}, {{"", false}});
}

TEST(NTextCodecReadLine, ReturnsALongLastLineWhole) {
  // 200 units cross the 64-unit staging area several times.
  const NString text = Units(200);
  for (const char* codec : {"", "utf8", "utf16", "KOI8-R"})
    ExpectLines(codec, BytesOf(Codec(codec).Encode(text, false)), {{text, true}, {"", false}});
}

TEST(NTextCodecReadLine, TranslatesUnitsByKind) {
  // The 8-bit reader widens bytes; 0x0A in a UTF-16 unit is no line feed.
  ExpectLines("", {0xE9, 0x0A, 0x41}, {{Text(u"\u00E9"), true}, {"A", true}, {"", false}});
  ExpectLines("utf16", {0x0A, 0x01, 0x41, 0x00},
              {{Text(u"\u010A"
                     u"A"),
                true},
               {"", false}});
  // A stream that ends inside a unit leaves that byte undecoded.
  ExpectLines("utf16", {0x61, 0x00, 0x62}, {{"a", true}, {"", false}});
}

// How many U+FFFD appear depends on the break. E2 82 is a valid start that was cut off and gives
// one, and the byte that cut it is read again. C0 can start nothing, so C0 and the stray 8A behind
// it give one each, which makes six for the three overlong pairs.
TEST(NUtf8Codec, ReadsLinesThroughTheDecoder) {
  const std::vector<Line> pair = {{Text(u"\xD83D\xDE00"), true}, {"", false}};
  ExpectLines("utf8", {0xF0, 0x9F, 0x98, 0x80}, pair);
  ExpectLines("utf8", {0xEF, 0xBB, 0xBF, 0x41, 0x0A}, {{"A", true}, {"", false}});
  ExpectLines("utf8", {0x80, 0x41}, {{Text(u"\uFFFDA"), true}, {"", false}});
  // A broken sequence gives U+FFFD, and a line feed that broke it still ends
  // the line.
  ExpectLines("utf8", {0x61, 0xC3, 0x0A, 0x62},
              {{Text(u"a\uFFFD"), true}, {"b", true}, {"", false}});
  ExpectLines("utf8", {0xE2, 0x82, 0x41}, {{Text(u"\uFFFDA"), true}, {"", false}});
  // Overlong forms of 10, 13 and 0 are malformed: they end no line.
  ExpectLines("utf8", {0x61, 0xC0, 0x8A, 0xC0, 0x8D, 0xC0, 0x80, 0x63},
              {{Text(u"a\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDc"), true}, {"", false}});
  // An unfinished sequence at the end gives U+FFFD before the end.
  ExpectLines("utf8", {0x78, 0xE2, 0x82}, {{Text(u"x\uFFFD"), true}, {"", false}});
}

TEST(NUtf8Codec, StagesAPairAcrossTheStagingBoundary) {
  // With 63 units staged, the 64-unit area has room for just the first half of the pair, so the
  // halves would be torn apart if space were checked for one unit only.
  Bytes bytes(63, 'a');
  bytes.insert(bytes.end(), {0xF0, 0x9F, 0x98, 0x80, 0x62});
  std::u16string line(63, u'a');
  // Split so that the 'b' is not taken as a further hex digit of \xDE00.
  line += u"\xD83D\xDE00"
          u"b";
  ExpectLines("utf8", bytes, {{Text(line), true}, {"", false}});
}

TEST(NTextCodecReadLine, AOneByteBufferReadsNoFurtherThanTheLine) {
  // An HTTP reply header is read this way, so the body stays in the stream.
  for (const char* codec : {"", "utf8", "ISO-8859-2"}) {
    ScriptedStream stream("ab\ncd");
    TestReader test(stream, 1);
    NString line;
    EXPECT_TRUE(Codec(codec).ReadLine(test.reader, line));
    EXPECT_EQ(line, NString("ab"));
    // 'a', 'b' and the line feed make 3 bytes; a larger buffer could have pulled "cd" out of the
    // stream as well.
    EXPECT_EQ(stream.position, 3) << codec;
  }
}

// Delivers its bytes, then fails with the given exception.
template <class Failure>
class FailingStream : public ScriptedStream {
public:
  // The failure is kept under its exact type, so the throw in Read raises a Failure that handlers
  // can match as NException or as a standard exception.
  FailingStream(std::string data, Failure failure) : ScriptedStream(data), failure(failure) {}
  int64_t Read(void* buffer, int64_t count) override {
    // Throws only once the data is used up, at the point where a plain stream would report its
    // end.
    if (position == static_cast<int64_t>(data.size())) throw failure;
    return ScriptedStream::Read(buffer, count);
  }
  Failure failure;
};

TEST(NTextCodecReadLine, AStreamErrorEndsTheLineButOthersPassThrough) {
  for (const char* codec : {"", "utf8", "utf16", "CP1251"}) {
    const Bytes xy = BytesOf(Codec(codec).Encode("xy", false));
    NString line;
    FailingStream broken(std::string(xy.begin(), xy.end()),
                         NException(NString(), "Disk gone.", 256));
    // With text already gathered, the error acts like the end of the stream and "xy" is returned
    // as a line. The next call meets the error with nothing gathered, so it returns false and must
    // also clear the old text from line.
    TestReader first(broken, 1);
    EXPECT_TRUE(Codec(codec).ReadLine(first.reader, line)) << codec;
    EXPECT_EQ(line, NString("xy"));
    EXPECT_FALSE(Codec(codec).ReadLine(first.reader, line));
    EXPECT_TRUE(line.IsEmpty());

    // An exception that is no NException must leave ReadLine even though "xy" was already read.
    FailingStream odd(std::string(xy.begin(), xy.end()), std::runtime_error("odd"));
    TestReader second(odd, 8);
    EXPECT_THROW(Codec(codec).ReadLine(second.reader, line), std::runtime_error);
  }
}

TEST(NTextCodecWrite, FlushesWhenTheBufferIsNearlyFull) {
  // A store that would fill the buffer to its last byte flushes first. With 4 bytes, 'd' finds 3
  // waiting and 3 + 1 reaches 4, so "abc" goes out and "def" is left waiting.
  const Written bytes = WriteThrough(Codec(""), "abcdef", 4);
  EXPECT_EQ(bytes.writes, (std::vector<int64_t>{3}));
  EXPECT_EQ(bytes.waiting, 3);
  EXPECT_EQ(bytes.bytes, Ascii("abcdef"));

  // The same rule with two-byte units: 2 + 2 reaches 4, so only one unit waits at a time.
  const Written units = WriteThrough(Codec("utf16"), "ABC", 4);
  EXPECT_EQ(units.writes, (std::vector<int64_t>{2, 2}));
  EXPECT_EQ(units.waiting, 2);
  EXPECT_EQ(units.bytes, Utf16("ABC"));
}

TEST(NTextCodecWrite, ABufferTooSmallForOneStoreWritesStraightThrough) {
  EXPECT_EQ(WriteThrough(Codec(""), "ab", 0).bytes, Ascii("ab"));
  EXPECT_EQ(WriteThrough(Codec("utf16"), "ab", 1).bytes, Utf16("ab"));
  // A three-byte sequence has to come out complete and in order even though the buffer holds a
  // single byte.
  EXPECT_EQ(WriteThrough(Codec("utf8"), Text(u"\u20AC"), 1).bytes, (Bytes{0xE2, 0x82, 0xAC}));
}

TEST(NTextCodecWrite, WritesWhatEncodeGives) {
  // Holds an accent, a sign beyond Latin-1, a surrogate pair and a lone low surrogate, so both
  // routes must also agree on what they put for units that a codec cannot represent.
  const NString text = Text(u"a\u00E9\u20AC\xD83D\xDE00\xDC00z");
  for (const char* codec : {"utf8", "utf16", "windows-1252"})
    for (int64_t bufferSize : {1, 5, 1024})
      EXPECT_EQ(WriteThrough(Codec(codec), text, bufferSize).bytes,
                BytesOf(Codec(codec).Encode(text, false)))
          << codec << ", buffer " << bufferSize;
  // The 8-bit writer keeps low bytes where Encode folds accents.
  EXPECT_EQ(WriteThrough(Codec(""), Text(u"\u00E9\u0101\u20AC"), 16).bytes,
            (Bytes{0xE9, 0x01, 0xAC}));
  // A literal's bytes are written unchanged, so E9 stays a single byte.
  EXPECT_EQ(WriteThrough(Codec(""), NString::FromLiteral("a\xE9", 2), 16).bytes,
            (Bytes{0x61, 0xE9}));
}

TEST(NTextCodecWrite, WriteLineEndsWithALineFeedAlone) {
  // The last argument asks for a line end: no carriage return is added, and in UTF-16 the line
  // feed is a full unit, 0A 00.
  EXPECT_EQ(WriteThrough(Codec("utf8"), "x", 16, true).bytes, (Bytes{0x78, 0x0A}));
  EXPECT_EQ(WriteThrough(Codec("utf16"), "x", 16, true).bytes, (Bytes{0x78, 0x00, 0x0A, 0x00}));
  EXPECT_EQ(WriteThrough(Codec(""), "", 16, true).bytes, (Bytes{0x0A}));
  EXPECT_EQ(WriteThrough(Codec("KOI8-R"), Text(u"\u2500"), 16, true).bytes, (Bytes{0x80, 0x0A}));
}

} // namespace
