#include "text/NSystemErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "TestText.h"

namespace {

TEST(GetSystemErrorText, GivesTheSystemSentenceForTheLastError) {
  ASSERT_EQ(std::fopen("/nonexistent-folder/missing-file", "rb"), nullptr);
  EXPECT_EQ(GetSystemErrorText(), NString::FromAnsi(strerror(ENOENT)));
  errno = EACCES;
  EXPECT_EQ(GetSystemErrorText(), NString::FromAnsi(strerror(EACCES)));
}

TEST(GetSystemErrorText, ACodeWithoutTextHasNoDescription) {
  for (int code : {99999, -1}) {
    errno = code;
    EXPECT_EQ(GetSystemErrorText(), NString("No error description available.")) << code;
  }
}

} // namespace
