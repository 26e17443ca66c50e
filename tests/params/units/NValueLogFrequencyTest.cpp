/*
 * Checks a frequency held as its base-10 logarithm but shown and typed in hertz, and the parameter
 * built on it. Limits, steps and stored values are logarithms too; only texts are converted.
 */
#include "params/units/NValueLogFrequency.h"

#include <gtest/gtest.h>

#include "tests/params/ValueTestSupport.h"
#include "params/kinds/NParameterLogFrequency.h"

TEST(FormatLogFrequency, ShowsTheFrequency) {
  // The last case is a millionth of a hertz, which is shown as 0.
  const std::pair<double, const char*> cases[] = {{3, "1000 Hz"},
                                                  {4.301029995663981, "20.0 kHz"},
                                                  {1.3010299956639813, "20.00 Hz"},
                                                  {2.6434526764861874, "440.0 Hz"},
                                                  {-6, "0 Hz"}};
  for (auto [x, text] : cases)
    EXPECT_EQ(PrintableText(FormatLogFrequency(x)), text) << x;
}

TEST(NValueLogFrequency, RangeDefaultStepsAndTexts) {
  NValueLogFrequency value{NValueRef<double>()};
  EXPECT_EQ(value.GetMin(), 1.3010299956639813);
  EXPECT_EQ(value.GetMax(), 4.301029995663981);
  EXPECT_EQ(value.GetValue(), 2.6434526764861874);
  EXPECT_EQ(value.GetDefault(), 2.6434526764861874);
  // The range spans three decades, and 3 / 4000 is 0.00075.
  EXPECT_DOUBLE_EQ(value.GetInc(), 0.00075);
  EXPECT_DOUBLE_EQ(value.GetMaxInc(), 0.0075);
  EXPECT_EQ(PrintableText(value.FormatValue()), "440.0 Hz");
  EXPECT_EQ(PrintableText(value.GetDisplayText(1)), "20.0 kHz");
  EXPECT_TRUE(value.SetValueText("1 kHz"));
  EXPECT_DOUBLE_EQ(value.GetValue(), 3);
  EXPECT_FALSE(value.SetValueText("-5 Hz")) << "no frequency above 0";
  EXPECT_DOUBLE_EQ(value.GetValue(), 3);
  // 5 Hz has a logarithm, about 0.7, so it is accepted and clamped to the minimum, unlike the
  // negative text above.
  EXPECT_TRUE(value.SetValueText("5 Hz"));
  EXPECT_EQ(value.GetValue(), value.GetMin());
}

TEST(NParameterLogFrequency, StoresTheLogarithm) {
  NParameterLogFrequency frequency;
  frequency.GetValue().SetValue(3);
  EXPECT_EQ(PrintableText(frequency.GetValueText()), "1000 Hz");
  // The stored form is the logarithm itself, not 1000.
  EXPECT_EQ(frequency.ToStored(3), 3);
}
