/*
 * Checks two parameters whose texts use another scale than their positions: a quality factor that
 * falls as the position rises, and a frequency held as a logarithm. Texts are read back into
 * positions, including input outside the range.
 */
#include "params/kinds/NParameterQ.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/params/ValueTestSupport.h"
#include "params/kinds/NParameterLogFrequency.h"

namespace {

TEST(NParameterQ, ShowsAndReadsTheQualityFactor) {
  NParameterQ q;
  EXPECT_EQ(PrintableText(q.GetDisplayText(0.8746168546108438)), "0.71");
  EXPECT_EQ(PrintableText(q.GetDisplayText(0)), "20.00");
  EXPECT_EQ(PrintableText(q.GetDisplayText(1)), "0.05");
  const double width = q.ParseDisplayText("0.7071");
  EXPECT_NEAR(width, 0.8746, 1e-4);
  EXPECT_EQ(PrintableText(q.GetDisplayText(width)), "0.71");
  const struct {
    const char* text;
    // Numbers beyond either end stop at that end: 25 reads as position 0, like 20, and -3 as
    // position 1. Empty text also gives 1.
    double width;
  } limits[] = {{"20", 0}, {"25", 0}, {"1e9", 0}, {"0.05", 1}, {"0.01", 1}, {"-3", 1}, {"", 1}};
  for (const auto& c : limits)
    EXPECT_NEAR(q.ParseDisplayText(NString::FromAnsi(c.text)), c.width, 1e-12) << c.text;
  EXPECT_EQ(PrintableText(q.GetDisplayText(q.ParseDisplayText("25"))), "20.00")
      << "a typed Q above 20 is limited, not folded back to 15";
}

TEST(NParameterLogFrequency, ShowsAndReadsHertz) {
  NParameterLogFrequency frequency;
  const NValueRanged<double>& value = frequency.Value();
  // The value object works in powers of ten, so 3 stands for 1000 Hz.
  const double thousand = value.Normalize(3);
  EXPECT_NEAR(frequency.ParseDisplayText("1 kHz"), thousand, 1e-12);
  EXPECT_NEAR(frequency.ParseDisplayText("1000"), thousand, 1e-12);
  EXPECT_EQ(PrintableText(frequency.GetDisplayText(thousand)), "1000 Hz");
  EXPECT_EQ(PrintableText(frequency.GetDisplayText(1)), "20.0 kHz");
  // Zero and negative numbers have no logarithm, so they read as the lowest position, as does text
  // without a number.
  for (const char* text : {"0", "-50", "-1 kHz", "none"})
    EXPECT_EQ(frequency.ParseDisplayText(NString::FromAnsi(text)), 0) << text;
}

} // namespace
