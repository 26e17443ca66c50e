// The window on a parent stream: reads end at the window, the parent moves
// by what was read, writes beyond it are refused, and the rest can be passed
// over.

#include <gtest/gtest.h>

#include "core/containers/NException.h"
#include "io/streams/NLimitedStream.h"
#include "io/streams/NMemoryStream.h"

namespace {

TEST(NLimitedStreamTest, ReadsEndAtTheWindowAndTheRestIsPassedOver) {
  uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  NMemoryStream parent;
  parent.Attach(bytes, 10);
  parent.Seek(2, NStream::kFromStart);
  NLimitedStream window(parent, 5);
  uint8_t out[8] = {};
  EXPECT_EQ(window.Read(out, 3), 3);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(parent.GetPosition(), 5);
  EXPECT_EQ(window.Read(out, 8), 2) << "no more than the window";
  EXPECT_EQ(window.Read(out, 8), 0);
  EXPECT_TRUE(window.IsEndOfStream());

  parent.Seek(0, NStream::kFromStart);
  NLimitedStream second(parent, 4);
  EXPECT_EQ(second.Read(out, 1), 1);
  second.SkipRest();
  EXPECT_EQ(parent.GetPosition(), 4);
  NLimitedStream beyond(parent, 100);
  beyond.SkipRest();
  EXPECT_EQ(parent.GetPosition(), 10) << "a parent that ends first";
  EXPECT_EQ(NLimitedStream(parent, -3).GetSize(), 0);
}

TEST(NLimitedStreamTest, WritesBeyondTheWindowAreRefusedWhole) {
  NMemoryStream parent;
  NLimitedStream window(parent, 4);
  EXPECT_EQ(window.Write("abc", 3), 3);
  try {
    window.Write("de", 2);
    FAIL() << "no exception";
  } catch (const NException& error) {
    EXPECT_EQ(error.GetCode(), kNExceptionData);
    EXPECT_TRUE(
        error.GetMessage() ==
        NString::FromAnsi("The stream cannot be written, because its size is out of range."));
  }
  EXPECT_EQ(parent.GetSize(), 3);
}

} // namespace
