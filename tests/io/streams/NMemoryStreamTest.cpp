/*
 * Checks the growable in-memory stream: reading, clamped seeking, block growth, line reading, and
 * who owns the bytes. Data, size, capacity and position change together. Write extends the size
 * only when it passes the end, and the block grows only when the capacity is exceeded. Attach and
 * AttachBuffer make the stream work on foreign bytes until it has to grow, while DetachBuffer
 * hands the block over and leaves the stream empty and usable.
 */
#include "io/streams/NMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/io/StreamTestSupport.h"
#include "TestText.h"

namespace {

// Copies from the start of the block whatever the position is, and does not move it, so it can be
// used between writes. The size given must not exceed the size of the stream.
std::string Contents(const NMemoryStream& stream, int64_t size) {
  return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(size));
}

// A stream holding bytes, rewound.
class FilledStream : public NMemoryStream {
public:
  explicit FilledStream(const std::string& bytes) {
    Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Write leaves the position at the end, so without this the first read would return nothing.
    Seek(0, kFromStart);
  }
};

TEST(NMemoryStream, ReadStopsAtTheSize) {
  FilledStream stream("abcd");
  stream.Seek(2, NStream::kFromStart);
  char buffer[10] = {};
  EXPECT_EQ(stream.Read(buffer, 10), 2);
  EXPECT_STREQ(buffer, "cd");
  EXPECT_EQ(stream.GetPosition(), 4);
  EXPECT_TRUE(stream.IsEndOfStream());
  EXPECT_EQ(stream.Read(buffer, 10), 0);
  EXPECT_EQ(stream.Read(buffer, 0), 0);
}

TEST(NMemoryStream, SeekClampsToTheData) {
  FilledStream stream("0123456789");
  // Every case first seeks to start, so the order does not matter. The last one adds INT64_MAX to
  // 4, which does not fit in int64_t; the clamp has to cope with that and still give 10.
  const struct {
    int64_t start, offset;
    int32_t origin;
    int64_t position;
  } cases[] = {
      {4, -5, NStream::kFromStart, 0},
      {4, 7, NStream::kFromStart, 7},
      {4, 99, NStream::kFromStart, 10},
      {4, 3, NStream::kFromCurrent, 7},
      {4, -9, NStream::kFromCurrent, 0},
      {4, 5, NStream::kFromEnd, 10},
      {4, -3, NStream::kFromEnd, 7},
      {4, INT64_MIN, NStream::kFromEnd, 0},
      {4, INT64_MAX, NStream::kFromCurrent, 10},
  };
  for (const auto& c : cases) {
    stream.Seek(c.start, NStream::kFromStart);
    EXPECT_EQ(stream.Seek(c.offset, c.origin), c.position) << c.offset << " from " << c.origin;
    EXPECT_EQ(stream.GetPosition(), c.position);
  }
  stream.Seek(4, NStream::kFromStart);
  for (int32_t origin : {3, -1})
    ExpectRaises([&] { stream.Seek(0, origin); }, "Invalid seek origin.",
                 kNExceptionInvalidArgument);
  // A refused origin leaves the position alone.
  EXPECT_EQ(stream.GetPosition(), 4);
}

TEST(NMemoryStream, GrowsExactlyFirstThenByPowersOfTwo) {
  NMemoryStream stream;
  stream.Write("abcde", 5);
  EXPECT_EQ(stream.GetCapacity(), 5);
  stream.Write("f", 1);
  EXPECT_EQ(stream.GetCapacity(), 8);
  // Pairs of bytes added and capacity expected, starting from 6 bytes in a block of 8: the sizes
  // become 8, 9, 17 and 117. Size 8 still fits, and each later one moves to the next power of two
  // that holds it.
  const std::vector<std::pair<int64_t, int64_t>> steps = {{2, 8}, {1, 16}, {8, 32}, {100, 128}};
  for (const auto& [count, capacity] : steps) {
    stream.WriteZeros(count);
    EXPECT_EQ(stream.GetCapacity(), capacity) << "size " << stream.GetSize();
  }
  EXPECT_EQ(stream.GetSize(), 117);
  EXPECT_EQ(Contents(stream, 6), "abcdef");

  // Overwriting inside the data moves no size; writing across the end extends it.
  stream.Seek(2, NStream::kFromStart);
  EXPECT_EQ(stream.Write("XY", 2), 2);
  EXPECT_EQ(stream.GetSize(), 117);
  // Position 116 of 117: the first of the three bytes replaces the last one and the other two
  // extend the size to 119.
  stream.Seek(-1, NStream::kFromEnd);
  stream.Write("123", 3);
  EXPECT_EQ(stream.GetSize(), 119);
  EXPECT_EQ(stream.GetPosition(), 119);
  EXPECT_EQ(Contents(stream, 6), "abXYef");

  NMemoryStream large;
  large.WriteZeros(1000); // blocks of 1024 at most: one exact block
  EXPECT_EQ(large.GetCapacity(), 1000);
  // Byte 1001 no longer fits the exact first block, so the power-of-two rule takes over.
  large.Write("z", 1);
  EXPECT_EQ(large.GetCapacity(), 1024);
}

TEST(NMemoryStream, NegativeSizesAreRefused) {
  FilledStream stream("abc");
  stream.Seek(1, NStream::kFromStart);
  char buffer[8];
  ExpectRaises([&] { stream.Write("x", -1); }, "Trying to write a block of negative size.",
               kNExceptionGeneral);
  ExpectRaises([&] { stream.Read(buffer, -1); }, "Trying to read a block of negative size.",
               kNExceptionGeneral);
  ExpectRaises([&] { stream.ReadRawLine(buffer, -1); }, "Trying to read a string of negative size.",
               kNExceptionGeneral);
  // The refusals come before any change, so position and size are as they were.
  EXPECT_EQ(stream.GetPosition(), 1);
  EXPECT_EQ(stream.GetSize(), 3);
  EXPECT_EQ(stream.Write("x", 0), 0);
  EXPECT_EQ(stream.GetSize(), 3);
}

// Takes the base class, so the memory reader and the base reader go through the same loop. The
// loop ends at the first false, which means the end of the stream and not an empty line.
std::vector<std::string> ReadAllLines(NStream& stream) {
  std::vector<std::string> lines;
  NString line;
  while (NStream::TryReadLine(stream, line))
    lines.push_back(Printable(line));
  return lines;
}

TEST(NMemoryStream, LinesEndAtLfWithCrDropped) {
  FilledStream stream("ab\r\ncd");
  NString line;
  ASSERT_TRUE(NStream::TryReadLine(stream, line));
  EXPECT_EQ(line, NString("ab"));
  ASSERT_TRUE(NStream::TryReadLine(stream, line));
  // A last line without LF still counts as a line; only the call after it reports the end.
  EXPECT_EQ(line, NString("cd"));
  EXPECT_FALSE(NStream::TryReadLine(stream, line));
  EXPECT_TRUE(line.IsEmpty());
  ExpectRaises([&] { NStream::ReadLine(stream); }, "Could not load a line from stream.",
               kNExceptionData);

  // Empty lines are kept, but the final LF ends "x" and does not open a fourth line.
  FilledStream blank("\n\nx\n");
  EXPECT_EQ(ReadAllLines(blank), (std::vector<std::string>{"", "", "x"}));
}

TEST(NMemoryStream, LongLinesAreReadWhole) {
  const std::string exact(255, 'e'); // fills one piece exactly before its LF
  const std::string longer(1000, 'l');
  // With 255 characters to a piece, the 1000 bytes need four pieces, 3 x 255 + 235, and the last
  // line needs two. The pieces must be joined, and the LF after the exact line must not add an
  // empty one.
  FilledStream stream(exact + "\n" + longer + "\r\n" + std::string(256, 's'));
  EXPECT_EQ(ReadAllLines(stream), (std::vector<std::string>{exact, longer, std::string(256, 's')}));
}

// A zero byte stays in the memory reader's line, so the line's text ends there
// while the next line starts after the LF; the base reader ends the line at
// the zero byte itself.
TEST(NMemoryStream, ZeroByteInsideALine) {
  // The length 8 is given because a plain literal would end at the zero byte and keep only "ab".
  const std::string data("ab\0cd\nef", 8);
  FilledStream memory(data);
  EXPECT_EQ(ReadAllLines(memory), (std::vector<std::string>{"ab", "ef"}));
  ScriptedStream base(data);
  EXPECT_EQ(ReadAllLines(base), (std::vector<std::string>{"ab", "cd", "ef"}));
}

TEST(NMemoryStream, RawLineStatusAndPosition) {
  FilledStream stream("abc\r\rd\nz");
  char buffer[8];
  // A buffer of size 0 has no room even for the terminator; nothing is stored and the position
  // stays at 0.
  EXPECT_EQ(stream.ReadRawLine(buffer, 0), NStream::kLineRead);
  EXPECT_EQ(stream.ReadRawLine(buffer, 1), NStream::kLineBufferFull);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(stream.GetPosition(), 0);
  // The size includes the terminator, so 4 takes three characters.
  EXPECT_EQ(stream.ReadRawLine(buffer, 4), NStream::kLineBufferFull);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(stream.GetPosition(), 3); // just behind the last stored byte
  // Starts at the two CRs: both are dropped, also the one that does not stand before the LF, and
  // "d" is left.
  EXPECT_EQ(stream.ReadRawLine(buffer, 8), NStream::kLineRead);
  EXPECT_STREQ(buffer, "d");
  // The end of the data finishes "z" as a normal line; kLineEndOfStream comes only when nothing
  // was left to read.
  EXPECT_EQ(stream.ReadRawLine(buffer, 8), NStream::kLineRead);
  EXPECT_STREQ(buffer, "z");
  EXPECT_EQ(stream.GetPosition(), 8);
  EXPECT_EQ(stream.ReadRawLine(buffer, 8), NStream::kLineEndOfStream);
  EXPECT_STREQ(buffer, "");
}

TEST(NMemoryStream, AttachedWindowIsBorrowed) {
  // Declared before the stream, so the borrowed bytes outlive it. The window of 6 leaves out the
  // terminator, which keeps the array readable as a C string.
  char bytes[] = "window";
  NMemoryStream stream;
  stream.Write("owned", 5); // freed by Attach
  stream.Attach(bytes, 6);
  EXPECT_TRUE(stream.IsBorrowed());
  EXPECT_EQ(stream.GetSize(), 6);
  EXPECT_EQ(stream.GetCapacity(), 6);
  EXPECT_EQ(stream.GetPosition(), 0);
  stream.Seek(1, NStream::kFromStart);
  stream.Write("ON", 2); // in place
  EXPECT_STREQ(bytes, "wONdow");

  // Growing copies the window into an owned block and leaves the bytes alone.
  stream.Seek(0, NStream::kFromEnd);
  // Size and capacity are both 6, so one more byte cannot be written in place.
  stream.Write("s", 1);
  EXPECT_FALSE(stream.IsBorrowed());
  EXPECT_EQ(Contents(stream, 7), "wONdows");
  EXPECT_STREQ(bytes, "wONdow");

  NBuffer buffer;
  buffer.Attach(bytes, 3);
  stream.AttachBuffer(buffer);
  // The same address shows that the bytes were not copied: the stream now works on the array
  // behind the buffer.
  EXPECT_EQ(stream.GetData(), reinterpret_cast<uint8_t*>(bytes));
  EXPECT_EQ(stream.GetSize(), 3);
  stream.Clear(); // forgets, never frees
  EXPECT_EQ(stream.GetData(), nullptr);
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(stream.GetCapacity(), 0);
  EXPECT_FALSE(stream.IsBorrowed());
  stream.Write("new", 3);
  EXPECT_EQ(stream.GetCapacity(), 3); // a fresh first block
}

TEST(NMemoryStream, DetachBufferHandsTheBytesOver) {
  NMemoryStream stream;
  stream.Write("0123456789", 10); // block of 10
  stream.Write("ab", 2);          // block of 16
  NBuffer out;
  out.Resize(4); // released when the block arrives
  // Ownership goes with the block: out becomes the owner of an owned block, but only a borrower of
  // a borrowed one, as the second half shows.
  stream.DetachBuffer(out);
  EXPECT_FALSE(out.IsBorrowed());
  ASSERT_EQ(out.GetSize(), 12); // shrunk to the size
  EXPECT_EQ(std::memcmp(out.GetData(), "0123456789ab", 12), 0);
  EXPECT_EQ(stream.GetData(), nullptr);
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(stream.GetCapacity(), 0);
  EXPECT_EQ(stream.GetPosition(), 0);

  // The emptied stream can be attached again at once.
  char bytes[] = "borrowed";
  stream.Attach(bytes, 8);
  stream.DetachBuffer(out);
  EXPECT_TRUE(out.IsBorrowed());
  EXPECT_EQ(out.GetData(), reinterpret_cast<uint8_t*>(bytes));
  EXPECT_EQ(out.GetSize(), 8);
  EXPECT_FALSE(stream.IsBorrowed());
  EXPECT_EQ(stream.GetData(), nullptr);

  stream.DetachBuffer(out); // an empty stream gives an empty buffer
  EXPECT_EQ(out.GetData(), nullptr);
  EXPECT_EQ(out.GetSize(), 0);
  EXPECT_FALSE(out.IsBorrowed());
}

TEST(NMemoryStream, OffersOnlyItsOwnServices) {
  NMemoryStream stream;
  // Flush is accepted quietly here, while the MD5 and mapped streams refuse it.
  stream.Flush();
  EXPECT_TRUE(stream.IsEndOfStream());
  ExpectRaises([&] { stream.Truncate(); }, "Service \"truncate stream\" is not implemented.",
               kNExceptionNotImplemented);
  ExpectRaises([&] { stream.GetSubStream(); }, "Service \"return substream\" is not implemented.",
               kNExceptionNotImplemented);
}

} // namespace
