/*
 * Checks a percent value whose position curve is flattest around the centre, in both directions.
 */
#include "params/units/NValueBipolarPercent.h"

#include <gtest/gtest.h>

#include "tests/params/ValueTestSupport.h"

namespace {

TEST(NValueBipolarPercent, CentreWeightedCurve) {
  NValueBipolarPercent value(NValueRef<double>(0), -1, 1);
  struct Case {
    double position, fraction;
  };
  for (const Case& c :
       {Case{0.5, 0.5}, Case{0.75, 0.625}, Case{0.25, 0.375}, Case{0, 0}, Case{1, 1}}) {
    EXPECT_DOUBLE_EQ(value.Unshape(c.position), c.fraction) << c.position;
    EXPECT_DOUBLE_EQ(value.Shape(c.fraction), c.position) << c.fraction;
  }
  value.SetNormalized(0.75);
  // Position 0.75 gives fraction 0.625, and -1 + 2 x 0.625 is 0.25.
  EXPECT_DOUBLE_EQ(value.GetValue(), 0.25);
  EXPECT_EQ(PrintableText(value.FormatValue()), "25.0%");
}

} // namespace
