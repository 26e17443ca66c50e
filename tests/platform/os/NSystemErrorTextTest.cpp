/*
 * Checks that GetSystemErrorText replaces its argument's old text with the C runtime's message for
 * the errno that a failed fopen leaves.
 */
#include "platform/os/NSystemErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "TestText.h"

namespace {

TEST(GetSystemErrorText, TheRuntimesMessageForErrno) {
  // Fetched before fopen, so that strerror cannot disturb the errno under test.
  const std::string expected = std::strerror(ENOENT);
  EXPECT_EQ(std::fopen("/nonexistent-folder/missing-file", "rb"), nullptr);
  ASSERT_EQ(errno, ENOENT);
  NString text = "old";
  GetSystemErrorText(text);
  EXPECT_EQ(Printable(text), expected);
  EXPECT_FALSE(text.IsEmpty());
}

} // namespace
