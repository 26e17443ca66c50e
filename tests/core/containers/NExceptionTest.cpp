/*
 * Checks that an NException keeps its context, message and code when copied, and that Raise throws
 * with an empty context and code 0.
 */
#include "core/containers/NException.h"

#include <gtest/gtest.h>

#include "TestText.h"

namespace {

TEST(NException, CopyCarriesTextsAndCode) {
  // A text this long is shared by count, which lets the end of the test see whether the destroyed
  // copy gave its share back.
  const NString longMessage = Units(120);
  NException first(NString(), longMessage, kNExceptionData);
  {
    NException copy(first);
    EXPECT_EQ(copy.GetMessage(), longMessage);
    EXPECT_EQ(copy.GetCode(), 256);
    EXPECT_EQ(copy.GetContext().Length(), 0);
    EXPECT_EQ(copy.GetMessage().Units(), first.GetMessage().Units()); // shared, not copied
  }
  EXPECT_EQ(first.GetMessage(), longMessage);
  EXPECT_EQ(first.GetMessage().SharedCount(), 2); // first and longMessage
}

TEST(NException, RaiseUsesAnEmptyContext) {
  try {
    NException::Raise("Index out of range.");
    FAIL();
  } catch (const NException& e) {
    EXPECT_EQ(e.GetMessage(), NString("Index out of range."));
    EXPECT_TRUE(e.GetContext().IsEmpty());
    EXPECT_EQ(e.GetCode(), 0);
  }
}

} // namespace
