/*
 * Checks how system error codes become sentences and how those sentences get into raised
 * exceptions. GetSystemErrorText reads errno at the time of the call, so each test sets errno, or
 * makes a call fail, right before it.
 */
#include "text/format/NSystemErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "TestText.h"
#include "core/containers/NException.h"

namespace {

TEST(GetSystemErrorText, GivesTheSystemSentenceForTheLastError) {
  ASSERT_EQ(std::fopen("/nonexistent-folder/missing-file", "rb"), nullptr);
  EXPECT_EQ(GetSystemErrorText(), NString::FromAnsi(strerror(ENOENT)));
  errno = EACCES;
  EXPECT_EQ(GetSystemErrorText(), NString::FromAnsi(strerror(EACCES)));
}

TEST(GetSystemErrorText, ACodeWithoutTextHasNoDescription) {
  for (int code : {99999, -1}) {
    // Set again in each round, since the comparison and its output may change errno.
    errno = code;
    EXPECT_EQ(GetSystemErrorText(), NString("No error description available.")) << code;
  }
}

// The exception that raise() throws.
template <class Raise>
NException Caught(Raise raise) {
  try {
    raise();
  } catch (const NException& error) {
    return error;
  }
  // ADD_FAILURE, unlike FAIL, does not return, so it can be used in a function that has a result.
  // The stand-by exception below carries -1, which differs from the codes the tests expect.
  ADD_FAILURE() << "nothing was raised";
  return NException(NString(), NString(), -1);
}

TEST(RaiseWithSystemError, PutsTheSubjectAndTheLastErrorIntoThePattern) {
  errno = ENOENT;
  const NException error =
      Caught([] { RaiseWithSystemError("File \"{0}\": {1}", "a.xml", kNExceptionOpen); });
  NString expected("File \"a.xml\": ");
  expected.Append(NString::FromAnsi(strerror(ENOENT)));
  EXPECT_EQ(error.GetMessage(), expected);
  EXPECT_EQ(error.GetCode(), kNExceptionOpen);

  // The fourth argument takes the place of the system sentence for {1}, so errno plays no part
  // here.
  const NException given =
      Caught([] { RaiseWithSystemError("{0} {1}", "x", kNExceptionData, "given"); });
  EXPECT_EQ(given.GetMessage(), NString("x given"));
}

TEST(RaiseWithReasonAppended, AddsABlankAndTheReasonUnlessItIsEmpty) {
  EXPECT_EQ(
      Caught([] { RaiseWithReasonAppended("Could not delete.", "No such file"); }).GetMessage(),
      NString("Could not delete. No such file"));
  // An empty reason must not leave a trailing blank behind the message.
  const NException bare = Caught([] { RaiseWithReasonAppended("Could not delete.", ""); });
  EXPECT_EQ(bare.GetMessage(), NString("Could not delete."));
  EXPECT_EQ(bare.GetCode(), kNExceptionGeneral);
}

} // namespace
