/*
 * Checks NSizeStream, a window of fixed size over an inner stream that begins wherever that stream
 * stands when Init is called. The tests position or fill an inner stream, open the window over it,
 * then compare the bytes that pass through and the positions of both streams, which move together.
 * The third argument of Init decides whether the window can seek, and the fourth whether it owns
 * the inner stream.
 */
#include "io/streams/NSizeStream.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/io/StreamTestSupport.h"
#include "io/streams/NMemoryStream.h"

namespace {

// A memory stream of n bytes 0, 1, 2, ... that reports its destruction.
class CountedStream : public NMemoryStream {
public:
  CountedStream(int n, bool* destroyed = nullptr) : mDestroyed(destroyed) {
    for (int i = 0; i < n; ++i) {
      const uint8_t byte = static_cast<uint8_t>(i);
      Write(&byte, 1);
    }
    // Writing leaves the position at n, so without this rewind the first read would find no bytes.
    Seek(0, kFromStart);
  }
  ~CountedStream() override {
    if (mDestroyed) *mDestroyed = true;
  }

private:
  // Borrowed and may be null; the flag must outlive the stream, because the destructor writes
  // through it.
  bool* mDestroyed;
};

TEST(NSizeStream, ReadingStopsAtTheWindowsEnd) {
  CountedStream inner(100);
  // Byte 0 of the window is now inner byte 10, so a window of 5 covers bytes 10 to 14 and leaves
  // the inner stream at 15.
  inner.Seek(10, NStream::kFromStart);
  NSizeStream window;
  window.Init(&inner, 5, false, false);
  uint8_t buffer[10] = {};
  EXPECT_FALSE(window.IsEndOfStream());
  EXPECT_EQ(window.Read(buffer, 10), 5);
  EXPECT_EQ(buffer[0], 10);
  EXPECT_EQ(buffer[4], 14);
  EXPECT_EQ(window.Read(buffer, 10), 0);
  EXPECT_TRUE(window.IsEndOfStream());
  EXPECT_EQ(window.GetPosition(), 5);
  EXPECT_EQ(window.GetSize(), 5);
  EXPECT_EQ(inner.GetPosition(), 15);
}

TEST(NSizeStream, ShortInnerStreamEndsEarly) {
  CountedStream inner(3);
  NSizeStream window;
  window.Init(&inner, 10, false, false);
  uint8_t buffer[10];
  EXPECT_EQ(window.Read(buffer, 10), 3);
  EXPECT_EQ(window.GetPosition(), 3);
  EXPECT_EQ(window.Read(buffer, 10), 0);
  // The end is judged by the window's size, not by the inner stream: position 3 of 10 is not the
  // end, though reads already give 0. A loop over a short inner stream must therefore stop on a
  // zero read.
  EXPECT_FALSE(window.IsEndOfStream());
}

TEST(NSizeStream, WritingBeyondTheWindowRaisesAfterWhatFits) {
  NMemoryStream inner;
  NSizeStream window;
  window.Init(&inner, 5, false, false);
  EXPECT_EQ(window.Write("ab", 2), 2);
  // Two of the five bytes are used, so "cde" still goes through before the error is raised.
  ExpectRaises([&] { window.Write("cdefgh", 6); },
               "The stream cannot be written, because its size is out of range.", kNExceptionData);
  EXPECT_EQ(inner.GetSize(), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(inner.GetData()), 5), "abcde");
  EXPECT_EQ(window.GetPosition(), 5);
  EXPECT_TRUE(window.IsEndOfStream());
  ExpectRaises([&] { window.Write("x", 1); },
               "The stream cannot be written, because its size is out of range.", kNExceptionData);
  EXPECT_EQ(inner.GetSize(), 5);
  EXPECT_EQ(window.Write("x", 0), 0);
}

TEST(NSizeStream, AWindowThatIsNotSeekableAcceptsOnlyItsPosition) {
  CountedStream inner(100);
  NSizeStream window;
  window.Init(&inner, 10, false, false);
  uint8_t buffer[3];
  window.Read(buffer, 3);
  EXPECT_EQ(window.Seek(3, NStream::kFromStart), 3);
  // The offset alone is compared with the position, so even the unknown origin 7 is accepted.
  // Below, offset 0 from the current position is refused, because 0 is not 3.
  EXPECT_EQ(window.Seek(3, 7), 3); // whatever the origin
  ExpectRaises([&] { window.Seek(0, NStream::kFromCurrent); },
               "Seeking operation is forbidden for the size-stream.", kNExceptionData);
  EXPECT_EQ(window.GetPosition(), 3);
  EXPECT_EQ(inner.GetPosition(), 3);
}

TEST(NSizeStream, SeekableWindowPositionsTheInnerStream) {
  CountedStream inner(100);
  inner.Seek(40, NStream::kFromStart);
  NSizeStream window;
  window.Init(&inner, 10, true, false);
  // The rows share one window and depend on their order: -9 starts at the 6 left by the row before
  // and is clamped to 0, then 3 more gives 3. Targets outside 0 to 10 are clamped, not refused.
  const struct {
    int64_t offset;
    int32_t origin;
    int64_t position;
  } cases[] = {
      {2, NStream::kFromStart, 2},    {99, NStream::kFromStart, 10}, {-4, NStream::kFromEnd, 6},
      {-9, NStream::kFromCurrent, 0}, {3, NStream::kFromCurrent, 3}, {-1, NStream::kFromStart, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window.Seek(c.offset, c.origin), c.position) << c.offset << " from " << c.origin;
    EXPECT_EQ(inner.GetPosition(), 40 + c.position);
  }
  ExpectRaises([&] { window.Seek(0, 3); }, "Invalid seek origin.", kNExceptionInvalidArgument);
  window.Seek(8, NStream::kFromStart);
  uint8_t buffer[5];
  // Position 8 leaves two bytes of the window, and the first of them is inner byte 40 + 8 = 48.
  EXPECT_EQ(window.Read(buffer, 5), 2);
  EXPECT_EQ(buffer[0], 48);
}

TEST(NSizeStream, OwnershipOfTheInnerStream) {
  bool destroyed = false;
  {
    NSizeStream window;
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(window.GetSubStream(), nullptr);
    window.Flush(); // nothing to flush
    window.Init(new CountedStream(4, &destroyed), 4, false, true);
    EXPECT_TRUE(window.IsOpen());
    window.Flush();
  }
  EXPECT_TRUE(destroyed);

  bool first = false, second = false;
  // Declared outside the block so that it outlives the window; its flag is tested before its own
  // destructor can set it.
  CountedStream borrowed(4, &second);
  {
    NSizeStream window;
    window.Init(new CountedStream(4, &first), 4, false, true);
    window.Init(&borrowed, 2, false, false); // the owned stream goes first
    EXPECT_TRUE(first);
    EXPECT_EQ(window.GetSubStream(), &borrowed);
    window.Detach();
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(window.GetSize(), 0);
  }
  EXPECT_FALSE(second);
}

TEST(NSizeStream, LeavesTruncateToTheBase) {
  NMemoryStream inner;
  NSizeStream window;
  window.Init(&inner, 4, true, false);
  ExpectRaises([&] { window.Truncate(); }, "Service \"truncate stream\" is not implemented.",
               kNExceptionNotImplemented);
  // The text and its CR LF make four bytes and fill the window exactly; one more character would
  // raise.
  EXPECT_EQ(window.WriteLine("ab"), 2);
  EXPECT_EQ(inner.GetSize(), 4);
}

} // namespace
