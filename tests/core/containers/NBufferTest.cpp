/*
 * Checks who owns the bytes behind an NBuffer and when they are copied or handed over. Resize
 * gives the buffer a block of its own, while Attach points it at the caller's memory and marks it
 * borrowed. Copying a borrowed buffer, or resizing it, ends in an owned block, and a move passes
 * the pointer on together with the borrowed mark.
 */
#include "core/containers/NBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <utility>

namespace {

TEST(NBuffer, ResizeKeepsTheBytesUpToTheSmallerSize) {
  NBuffer buffer;
  EXPECT_EQ(buffer.GetData(), nullptr);
  buffer.Resize(4);
  std::memcpy(buffer.GetData(), "abcd", 4);
  buffer.Resize(1000);
  EXPECT_EQ(buffer.GetSize(), 1000);
  EXPECT_EQ(std::memcmp(buffer.GetData(), "abcd", 4), 0);
  buffer.Resize(2);
  EXPECT_EQ(std::memcmp(buffer.GetData(), "ab", 2), 0);
  buffer.Resize(0);
  EXPECT_EQ(buffer.GetData(), nullptr);
  EXPECT_FALSE(buffer.IsBorrowed());
}

TEST(NBuffer, CopyOwnsItsBytesEvenOfABorrowedBlock) {
  char bytes[] = "xyz";
  NBuffer borrowed;
  borrowed.Attach(bytes, 3);
  const NBuffer copy(borrowed);
  EXPECT_FALSE(copy.IsBorrowed());
  EXPECT_NE(copy.GetData(), reinterpret_cast<uint8_t*>(bytes));
  ASSERT_EQ(copy.GetSize(), 3);
  EXPECT_EQ(std::memcmp(copy.GetData(), "xyz", 3), 0);

  NBuffer assigned;
  assigned.Resize(10);
  assigned = copy;
  EXPECT_NE(assigned.GetData(), copy.GetData());
  EXPECT_EQ(assigned.GetSize(), 3);

  // The inner parentheses keep this from being parsed as a function declaration.
  const NBuffer empty((NBuffer()));
  EXPECT_EQ(empty.GetData(), nullptr);
}

// The sanitizer build reports a free of the stack block if a borrowed buffer
// ever releases it.
TEST(NBuffer, BorrowedBytesAreNeverFreedOrMoved) {
  char bytes[] = "abcdef";
  {
    NBuffer buffer;
    buffer.Resize(8); // owned block freed by Attach
    buffer.Attach(bytes, 6);
    EXPECT_TRUE(buffer.IsBorrowed());
    EXPECT_EQ(buffer.GetData(), reinterpret_cast<uint8_t*>(bytes));
  }
  NBuffer buffer;
  buffer.Attach(bytes, 6);
  // Even shrinking copies: the three bytes kept go to an owned block and the caller's array stays
  // as it is.
  buffer.Resize(3);
  EXPECT_FALSE(buffer.IsBorrowed());
  EXPECT_NE(buffer.GetData(), reinterpret_cast<uint8_t*>(bytes));
  EXPECT_EQ(std::memcmp(buffer.GetData(), "abc", 3), 0);

  buffer.Attach(bytes, 6);
  buffer.Clear();
  EXPECT_EQ(buffer.GetData(), nullptr);
  EXPECT_EQ(buffer.GetSize(), 0);
  EXPECT_FALSE(buffer.IsBorrowed());
  EXPECT_STREQ(bytes, "abcdef");
}

TEST(NBuffer, MoveHandsTheBlockOver) {
  char bytes[] = "ab";
  NBuffer source;
  source.Attach(bytes, 2);
  NBuffer target;
  target.Resize(5);
  // The target gives up its own five bytes and takes the borrowed pointer; the source is left
  // empty and can still be asked for its state.
  target = std::move(source);
  EXPECT_TRUE(target.IsBorrowed());
  EXPECT_EQ(target.GetData(), reinterpret_cast<uint8_t*>(bytes));
  EXPECT_EQ(source.GetData(), nullptr);
  EXPECT_EQ(source.GetSize(), 0);
  EXPECT_FALSE(source.IsBorrowed());
}

TEST(NBuffer, NegativeSizeRaisesBadAlloc) {
  NBuffer buffer;
  buffer.Resize(3);
  EXPECT_THROW(buffer.Resize(-1), std::bad_alloc);
  EXPECT_EQ(buffer.GetSize(), 3); // unchanged
}

} // namespace
