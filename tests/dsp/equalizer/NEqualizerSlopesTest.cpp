/*
 * Checks the two tables of cut slopes in both directions, index to name and name to index, and the
 * conversion of a stored setting to an index.
 */
#include "dsp/equalizer/NEqualizerSlopes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TestText.h"

TEST(NEqualizerSlopes, BothTablesWithoutCase) {
  // The steps are uneven: 6 dB up to index 2, then 12 dB, so index 3 is 24 and index 11 is 120.
  const int32_t decibels[] = {0, 6, 12, 24, 36, 48, 60, 72, 84, 96, 108, 120};
  for (int32_t i = 0; i < kEqualizerSlopeCount; ++i) {
    const std::string suffix = i == 0 ? "" : " " + std::to_string(decibels[i]);
    EXPECT_EQ(Printable(HighPassSlopeName(i)), i == 0 ? "Off" : "HP" + suffix);
    EXPECT_EQ(Printable(LowPassSlopeName(i)), i == 0 ? "Off" : "LP" + suffix);
    EXPECT_EQ(FindHighPassSlope(HighPassSlopeName(i)), i);
    EXPECT_EQ(FindLowPassSlope(LowPassSlopeName(i)), i);
  }
  // Lookup wants a whole name from its own table; case is ignored, and anything else gives -1.
  const std::pair<NString, int32_t> highPass[] = {{"HP 24", 3},  {"hp 24", 3},  {"OFF", 0},
                                                  {"HP 25", -1}, {"LP 24", -1}, {"", -1}};
  for (const auto& [name, index] : highPass)
    EXPECT_EQ(FindHighPassSlope(name), index) << Printable(name);
  EXPECT_EQ(FindLowPassSlope("lp 120"), 11);
  EXPECT_EQ(FindLowPassSlope("HP 12"), -1);
  EXPECT_EQ(Printable(HighPassSlopeName(12)), "");
  EXPECT_EQ(Printable(LowPassSlopeName(-1)), "");
}

TEST(NEqualizerSlopes, SettingValueToIndex) {
  const struct {
    double value;
    // Fractions are cut off, 3.7 to 3, and the result is held within 0 to 11. NaN passes no range
    // comparison, yet must still land on 0.
    int32_t index;
  } cases[] = {{0, 0}, {3.7, 3}, {11, 11}, {40, 11}, {-1, 0}, {std::nan(""), 0}};
  for (const auto& c : cases)
    EXPECT_EQ(SlopeIndexOf(c.value), c.index) << c.value;
}
