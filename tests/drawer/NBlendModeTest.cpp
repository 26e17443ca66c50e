/*
 * Checks the lookup that turns a blend mode's name into its number. One test feeds it odd
 * spellings and near misses, the other walks the whole run of modes by name in numeric order. Both
 * build the query from an ANSI literal and print that literal when an expectation fails.
 */
#include <gtest/gtest.h>

#include "drawer/NBlendMode.h"

namespace {

TEST(BlendModeFromName, FindsEveryNameIgnoringCase) {
  // A miss answers -1. A name with one letter more, a bare prefix, a trailing space and the empty
  // text all miss, so the whole text has to match and only the letter case is free.
  const struct {
    const char* name;
    int32_t mode;
  } cases[] = {
      {"alphablend", 1},   {"ALPHABLEND", 1}, {"copyv", 11}, {"darkenBYcontrast", 26},
      {"AlphaBlendx", -1}, {"", -1},          {"Alpha", -1}, {"Copy ", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BlendModeFromName(NString::FromAnsi(c.name)), c.mode) << c.name;
    // Asking twice shows that the first lookup leaves nothing behind that changes the second
    // answer.
    EXPECT_EQ(BlendModeFromName(NString::FromAnsi(c.name)), c.mode) << "again: " << c.name;
  }
}

TEST(BlendModeFromName, EveryModeByItsOwnName) {
  // The position in this array is the expected number, so the order is part of the test: CopyS is
  // 10, CopyV 11 and Copy 12. A name left out would leave a null pointer at the end.
  const char* const names[kBlendModeCount] = {"None",
                                              "AlphaBlend",
                                              "Combine",
                                              "Modulate",
                                              "Screen",
                                              "ModulateScreen",
                                              "ScreenModulate",
                                              "Color",
                                              "ColorWithSaturation",
                                              "ColorMulSaturation",
                                              "CopyS",
                                              "CopyV",
                                              "Copy",
                                              "Overlay",
                                              "Invert",
                                              "Add",
                                              "Subtract",
                                              "Average",
                                              "Min",
                                              "Max",
                                              "Lighten",
                                              "Darken",
                                              "Difference",
                                              "IncContrast",
                                              "DecContrast",
                                              "LightenByContrast",
                                              "DarkenByContrast"};
  for (int32_t mode = 0; mode < kBlendModeCount; ++mode)
    EXPECT_EQ(BlendModeFromName(NString::FromAnsi(names[mode])), mode) << names[mode];
}

} // namespace
