/*
 * Checks what the NStream base class offers on top of a few primitive calls: seeking, line
 * reading, text and zero writing, copying and hex output. A bare NStream shows which services are
 * refused, a ScriptedStream records the size of its reads and writes so that block sizes can be
 * compared, and NMemoryStream stands in where only the result counts. The last test covers
 * EncodeBase64Block, which works on plain buffers.
 */
#include "io/streams/NStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/io/StreamTestSupport.h"
#include "TestText.h"
#include "io/streams/NMemoryStream.h"

namespace {

using Lines = std::vector<std::string>;

TEST(NStream, DefaultsRefuseWithTheServiceName) {
  NStream bare;
  char byte;
  const struct {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { bare.GetSubStream(); }, "Service \"return substream\" is not implemented."},
      {[&] { bare.Write("x", 1); }, "Service \"write to stream\" is not implemented."},
      {[&] { bare.Read(&byte, 1); }, "Service \"read from stream\" is not implemented."},
      {[&] { bare.GetPosition(); }, "Service \"get stream position\" is not implemented."},
      {[&] { bare.Flush(); }, "Service \"flush stream\" is not implemented."},
      {[&] { bare.IsEndOfStream(); }, "Service \"end of stream test\" is not implemented."},
      {[&] { bare.Truncate(); }, "Service \"truncate stream\" is not implemented."},
      {[&] { bare.GetSize(); }, "Service \"stream size detection\" is not implemented."},
      // The base Seek needs the position for origin 0, and the line reader reads.
      {[&] { bare.Seek(1, NStream::kFromStart); },
       "Service \"get stream position\" is not implemented."},
      {[&] { NStream::ReadLine(bare); }, "Service \"read from stream\" is not implemented."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ExpectRaises(c.call, NString::FromAnsi(c.message), kNExceptionNotImplemented);
  }
  // IsOpen has a working default, unlike the services in the table.
  EXPECT_TRUE(bare.IsOpen());
  ExpectRaises([] { NStream::ThrowReadError(); }, "Could not read the required data from stream.",
               kNExceptionData);
}

TEST(NStream, WriteZerosGoesInBlocksOf1024) {
  ScriptedStream stream;
  stream.WriteZeros(2500);
  EXPECT_EQ(stream.writes, (std::vector<int64_t>{1024, 1024, 452}));
  EXPECT_EQ(stream.written, std::string(2500, '\0'));
  stream.WriteZeros(0);
  // Zero and negative counts reach no Write call, so the log stays at three entries.
  stream.WriteZeros(-7);
  EXPECT_EQ(stream.writes.size(), 3u);
}

TEST(NStream, BaseSeekSkipsForwardByReading) {
  const std::string data(5000, 'd');
  {
    ScriptedStream stream(data);
    stream.position = 100;
    // Skipping reads and drops the bytes between: 2600 - 100 = 2500, taken as 1024, 1024 and 452.
    stream.Seek(2600, NStream::kFromStart); // 2500 ahead
    EXPECT_EQ(stream.reads, (std::vector<int64_t>{1024, 1024, 452}));
    EXPECT_EQ(stream.position, 2600);
    stream.Seek(400, NStream::kFromCurrent);
    EXPECT_EQ(stream.position, 3000);
    // A negative offset is fine as long as the target lies ahead: 5000 - 1000 = 4000, and the
    // stream stands at 3000.
    stream.Seek(-1000, NStream::kFromEnd);
    EXPECT_EQ(stream.position, 4000);
  }
  {
    // Past the end: stops at the first short read, no error.
    ScriptedStream stream(data);
    stream.position = 4500;
    // The target is 7500 but only 500 bytes are left, so the first request for 1024 comes back
    // short and ends the skip.
    stream.Seek(3000, NStream::kFromCurrent);
    EXPECT_EQ(stream.position, 5000);
    EXPECT_EQ(stream.reads, (std::vector<int64_t>{1024}));
  }
  ScriptedStream stream(data);
  stream.position = 10;
  // A backward target or a bad origin is refused before any read, which is why the position and
  // the log are unchanged at the end.
  ExpectRaises([&] { stream.Seek(9, NStream::kFromStart); },
               "Service \"backward seek in a stream\" is not implemented.",
               kNExceptionNotImplemented);
  ExpectRaises([&] { stream.Seek(-1, NStream::kFromCurrent); },
               "Service \"backward seek in a stream\" is not implemented.",
               kNExceptionNotImplemented);
  ExpectRaises([&] { stream.Seek(0, 3); }, "Invalid seek origin.", kNExceptionInvalidArgument);
  EXPECT_EQ(stream.position, 10);
  EXPECT_TRUE(stream.reads.empty());
}

// Reads until TryReadLine returns false. An empty line still counts as a line and is kept, so
// emptiness must not be used as the end test.
Lines ReadStreamLines(NStream& stream) {
  Lines lines;
  NString line;
  while (NStream::TryReadLine(stream, line))
    lines.push_back(Printable(line));
  return lines;
}

TEST(NStream, BaseLineReaderEndsALineAtLfOrZeroAndDropsCr) {
  // The length is given because the text holds a zero byte. The 14 bytes include the literal's own
  // terminating zero, so "gh" ends at a zero too, and no empty line follows it.
  ScriptedStream stream(std::string("ab\r\ncd\0ef\n\ngh", 14));
  EXPECT_EQ(ReadStreamLines(stream), (Lines{"ab", "cd", "ef", "", "gh"}));
  ScriptedStream lone("\r");
  EXPECT_TRUE(ReadStreamLines(lone).empty()); // a CR alone stores no byte
}

TEST(NStream, BaseRawLineStatus) {
  ScriptedStream stream("abcd\nx");
  char buffer[4] = {'?', '?', '?', '?'};
  // Room for 3 means two characters and the terminator. The rest of the line is not lost: the next
  // call goes on with "cd".
  EXPECT_EQ(stream.ReadRawLine(buffer, 3), NStream::kLineBufferFull);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(stream.ReadRawLine(buffer, 4), NStream::kLineRead);
  EXPECT_STREQ(buffer, "cd");
  // A last line without LF is still reported as read; only the call after it reports the end.
  EXPECT_EQ(stream.ReadRawLine(buffer, 4), NStream::kLineRead);
  EXPECT_STREQ(buffer, "x");
  EXPECT_EQ(stream.ReadRawLine(buffer, 4), NStream::kLineEndOfStream);
  EXPECT_STREQ(buffer, "");
  // Room for 1 holds just the terminator, so a full buffer is reported even at the end of the
  // stream.
  EXPECT_EQ(stream.ReadRawLine(buffer, 1), NStream::kLineBufferFull);
  buffer[0] = '?';
  EXPECT_EQ(stream.ReadRawLine(buffer, 0), NStream::kLineBufferFull);
  EXPECT_EQ(buffer[0], '?'); // no room, nothing written
}

TEST(NStream, ALongLineIsReadWhole) {
  const std::string longLine(700, 'q');
  ScriptedStream stream(longLine + "\n" + std::string(255, 'r') + "\nend");
  EXPECT_EQ(ReadStreamLines(stream), (Lines{longLine, std::string(255, 'r'), "end"}));
}

TEST(NStream, ReadLineRaisesAtTheEnd) {
  NMemoryStream stream;
  stream.Write("one", 3);
  stream.Seek(0, NStream::kFromStart);
  // The text has no line end, yet the line is returned; the error comes only when nothing is left.
  EXPECT_EQ(NStream::ReadLine(stream), NString("one"));
  ExpectRaises([&] { NStream::ReadLine(stream); }, "Could not load a line from stream.",
               kNExceptionData);
}

TEST(NStream, LinesAreEightBitText) {
  ScriptedStream stream("\xE9t\xC3\xA9");
  NString line;
  ASSERT_TRUE(NStream::TryReadLine(stream, line));
  EXPECT_EQ(line, NString(u"\u00E9t\u00C3\u00A9")); // each byte one unit, not UTF-8
}

TEST(NStream, WriteLineWritesTheTextAndCrLf) {
  ScriptedStream stream;
  EXPECT_EQ(stream.WriteLine("x"), 2);
  EXPECT_EQ(stream.written, "x\r\n");
  stream.written.clear();
  // Text is written as UTF-8, while the base line reader takes each byte as one unit. U+00E9 goes
  // out as C3 A9 and would be read back as two characters, so only ASCII survives the round trip
  // unchanged.
  stream.WriteLine(NString(u"\u00E9"));
  stream.WriteText(NString(u"\U0001F600"));
  EXPECT_EQ(stream.written, "\xC3\xA9\r\n\xF0\x9F\x98\x80");
  stream.writes.clear();
  // Empty text causes no Write call at all, not a write of zero bytes.
  stream.WriteText("");
  stream.WriteText(NString());
  EXPECT_TRUE(stream.writes.empty());
}

TEST(NStream, CopyToGoesIn64KiBPieces) {
  NMemoryStream source;
  source.WriteZeros(70000);
  source.Seek(0, NStream::kFromStart);
  ScriptedStream target;
  // The count is an upper limit: the source ends after 70000 bytes, and the result tells how many
  // were copied without an error. 70000 - 65536 = 4464 makes the second piece.
  EXPECT_EQ(NStream::CopyTo(source, target, 100000), 70000);
  EXPECT_EQ(target.writes, (std::vector<int64_t>{65536, 4464}));

  ScriptedStream counted(std::string(300, 'c'));
  ScriptedStream sink;
  EXPECT_EQ(NStream::CopyTo(counted, sink, 120), 120);
  // The read is cut to the requested 120, so the source is left right after the copied bytes and
  // can be used further.
  EXPECT_EQ(counted.reads, (std::vector<int64_t>{120}));
  EXPECT_EQ(NStream::CopyTo(counted, sink, 0), 0);
  EXPECT_EQ(counted.reads.size(), 1u);
}

TEST(NStream, ReadAllTextTurnsZeroBytesIntoLineFeeds) {
  std::string data(600, 'a');
  data[3] = '\0';
  data[599] = '\xFF';
  NMemoryStream stream;
  stream.Write(data.data(), 600); // left at the end: rewinding reads it all
  NString text = "old";
  NStream::ReadAllText(stream, text, true);
  ASSERT_EQ(text.Length(), 600);
  EXPECT_EQ(text.UnitAt(3), u'\n');
  EXPECT_EQ(text.UnitAt(599), u'\u00FF');
  EXPECT_FALSE(text.IsLiteral());

  NString rest;
  stream.Seek(598, NStream::kFromStart);
  // Without rewinding, reading starts at the current position, so only bytes 598 and 599 arrive.
  NStream::ReadAllText(stream, rest, false);
  EXPECT_EQ(rest, NString(u"a\u00FF"));
  // At the end of the stream the old text is replaced by an empty one, not left in place.
  NStream::ReadAllText(stream, rest, false);
  EXPECT_TRUE(rest.IsEmpty());
}

TEST(NStream, ToHexTextIsUpperCaseHighHalfFirst) {
  // The explicit length keeps the leading zero byte, which would otherwise end the string at once.
  std::string data("\x00\x0F\xAB\xFF", 4);
  data += std::string(200, '\x5A');
  ScriptedStream stream(data);
  NString hex;
  NStream::ToHexText(stream, hex, false);
  std::string expected = "000FABFF";
  for (int i = 0; i < 200; ++i)
    expected += "5A";
  EXPECT_EQ(Printable(hex), expected);
}

TEST(EncodeBase64Block, GroupsAndPadding) {
  // Three bytes give four characters; "ab" is padded with one '=' and "a" with two. Three FF bytes
  // split into four groups of 63, each written '-', and FB EF BE into four groups of 62, each
  // written '+'.
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"abc", "YWJj"},
      {"ab", "YWI="},
      {"a", "YQ=="},
      {"", ""},
      {"\xFF\xFF\xFF", "----"},
      {"\xFB\xEF\xBE", "++++"},
      {"Hello, World!", "SGVsbG8sIFdvcmxkIQ=="},
  };
  for (const auto& c : cases) {
    // Filled with zeros so that a character written past the reported length shows up in the check
    // of out[n].
    char out[64] = {};
    const int32_t n = EncodeBase64Block(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                        static_cast<int32_t>(c.bytes.size()), out);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.text);
    EXPECT_EQ(out[n], '\0'); // no terminator written
  }
}

} // namespace
