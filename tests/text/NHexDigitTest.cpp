/*
 * Checks that HexDigitValue maps the hexadecimal digits of both cases to 0 through 15 and throws
 * NException for other units.
 */
#include "text/strings/NHexDigit.h"

#include <gtest/gtest.h>

#include "TestText.h"
#include "core/containers/NException.h"

namespace {

TEST(HexDigitValue, DigitsOfBothCases) {
  const char16_t digits[] = u"0123456789ABCDEF";
  const char16_t lower[] = u"abcdef";
  // The bound of 16 keeps out the literal's closing zero, which has to raise.
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(HexDigitValue(digits[i]), i) << char(digits[i]);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(HexDigitValue(lower[i]), 10 + i) << char(lower[i]);
}

TEST(HexDigitValue, OtherUnitsRaise) {
  // Neighbours of each digit range, and units whose low byte is a digit.
  const uint16_t others[] = {0, '/', ':', '@', 'G', '`', 'g', ' ', 0x130, 0x141, 0x161};
  // Cut to a byte, 0x130, 0x141 and 0x161 would become '0', 'A' and 'a' and pass as digits.
  for (uint16_t unit : others) {
    try {
      HexDigitValue(unit);
      ADD_FAILURE() << "no exception for unit " << unit;
    } catch (const NException& e) {
      EXPECT_EQ(e.GetMessage(), NString("Invalid character to be converted to a number."));
      EXPECT_EQ(e.GetCode(), 0);
      EXPECT_TRUE(e.GetContext().IsEmpty());
    }
  }
}

} // namespace
