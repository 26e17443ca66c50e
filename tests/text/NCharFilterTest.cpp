/*
 * Holds the four character filters to a table of single units and the answer expected from each,
 * then pins their key group numbers and checks that they are separate objects. The filters are
 * shared objects used directly, with no set-up, and each answer depends on the one unit passed in.
 */
#include "text/strings/NCharFilter.h"

#include <gtest/gtest.h>

namespace {

// The unit is a full 16-bit value, so the table can hold cases whose low byte alone would pass:
// 0x0161 ends in 'a' and 0x0130 in '0', yet both must be refused.
struct FilterCase {
  uint16_t unit;
  bool any, letterDigit, integer, decimal;
};

// Each unit against the four filters; the neighbours of the ASCII letters
// ('@', '[', '`', '{') and units that differ from a letter only above bit 7
// show that the letter test folds bit 5 and nothing else.
const FilterCase kFilterCases[] = {
    {0, true, false, false, false},      {' ', true, false, false, false},
    {'0', true, true, true, true},       {'9', true, true, true, true},
    {'-', true, false, true, true},      {'+', true, false, false, false},
    {'.', true, false, false, true},     {',', true, false, false, true},
    {'e', true, true, false, false},     {'A', true, true, false, false},
    {'Z', true, true, false, false},     {'a', true, true, false, false},
    {'z', true, true, false, false},     {'@', true, false, false, false},
    {'[', true, false, false, false},    {'`', true, false, false, false},
    {'{', true, false, false, false},    {'_', true, false, false, false},
    {0x00E9, true, false, false, false}, {0x0141, true, false, false, false},
    {0x0161, true, false, false, false}, {0x0130, true, false, false, false},
    {0xFF10, true, false, false, false}, {0xFFFF, true, false, false, false},
};

TEST(NCharFilter, AllowsUnitsByFilter) {
  for (const FilterCase& c : kFilterCases) {
    // Names the unit in a failure, since the four checks share their lines across all rows of the
    // table.
    SCOPED_TRACE(testing::Message() << "unit " << c.unit);
    EXPECT_EQ(AnyCharFilter.IsAllowed(c.unit), c.any);
    EXPECT_EQ(LetterDigitCharFilter.IsAllowed(c.unit), c.letterDigit);
    EXPECT_EQ(IntegerCharFilter.IsAllowed(c.unit), c.integer);
    // A filter sees one unit without its neighbours, so a text such as "1.2.3" or "--" passes unit
    // by unit; whether it is a number has to be decided elsewhere.
    EXPECT_EQ(DecimalCharFilter.IsAllowed(c.unit), c.decimal);
  }
}

TEST(NCharFilter, KeyGroupsAndDistinctObjects) {
  EXPECT_EQ(AnyCharFilter.GetKeyGroups(), 23);
  EXPECT_EQ(LetterDigitCharFilter.GetKeyGroups(), 3);
  EXPECT_EQ(IntegerCharFilter.GetKeyGroups(), 2);
  EXPECT_EQ(DecimalCharFilter.GetKeyGroups(), 6);
  // Users tell the filters apart by address.
  const NCharFilter* filters[] = {&AnyCharFilter, &LetterDigitCharFilter, &IntegerCharFilter,
                                  &DecimalCharFilter};
  // Starting j after i compares each pair once, six in all, and no filter with itself.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      EXPECT_NE(filters[i], filters[j]);
}

} // namespace
