// The range scale set builds each mode's scale once; the value formatters.

#include "controls/scales/NScaleSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/controls/GraphScaleFixture.h"
#include "controls/standard/NValueFormatter.h"
#include "gui/CaptionDrawer.h"
#include "gui/captions/NCaptionLayout.h"
#include "text/format/NUnits.h"

namespace {

// Lays scale sets out with a drawer that uses the base fixture's font. The base class is
// constructed before the drawer member, so mono exists by the time the drawer takes it.
class NScaleSetTest : public CaptionTest {
protected:
  void SetUp() override {
    CaptionTest::SetUp();
    NCaptionLayout::Install();
  }

  // The rectangle includes its edges: rows 0 to 399 make 400 pixels. Orientation 2 runs from the
  // bottom up, so a scale's first mark lands on row 399.
  bool Lay(NScaleSet& set, NGraphScaleLayout& result, int32_t orientation = 2) {
    return set.Layout(drawer, {0, 0, 40, 399}, orientation, result, {4, true});
  }

  CaptionDrawer drawer{mono};
};

// A scale is built by the first layout of its mode; until then GetScale gives null. The mark
// counts follow from the ends in steps of one unit: -48 to 48 dB is 97 marks, -18 to 9 LU is 28.
// Mode 3 has 121 decibel marks and one for silence.
TEST_F(NScaleSetTest, EachModeBuildsItsScaleOnFirstLayout) {
  struct Case {
    int32_t mode;
    int32_t marks;
    const char* first;
    const char* last;
    std::vector<int32_t> firstLevels;
  };
  const Case cases[] = {
      {1, 101, "0%", "100%", {0, 2, 2, 2, 2, 1}},
      {2, 201, "-100%", "100%", {0, 2, 2, 2, 2, 1}},
      {3, 122, "silence", "0 dB", {0, 0, 2, 2, 1}},
      {4, 97, "-48 dB", "48 dB", {0, 1, 1}},
      {5, 81, "-80 dB", "0 dB", {0, 2, 1}},
      {6, 41, "-40 dB", "0 dB", {0, 2, 1}},
      {7, 28, "-18 LU", "9 LU", {0, 1, 1, 0}},
      {8, 55, "-36 LU", "18 LU", {0, 1, 1, 1, 1, 1, 0}},
      {9, 82, "-54 LU", "27 LU", {0, 1}},
  };
  for (const Case& c : cases) {
    NScaleSet set;
    set.Mode = c.mode;
    EXPECT_EQ(set.GetScale(c.mode), nullptr);
    NGraphScaleLayout result;
    EXPECT_TRUE(Lay(set, result)) << c.mode;
    const NGraphScale* scale = set.GetScale(c.mode);
    ASSERT_NE(scale, nullptr) << c.mode;
    const std::vector<std::string> captions = CaptionsOf(*scale);
    EXPECT_EQ(scale->GetMarkCount(), c.marks) << c.mode;
    EXPECT_EQ(captions.front(), c.first) << c.mode;
    EXPECT_EQ(captions.back(), c.last) << c.mode;
    // A row lists just as many leading levels as it takes to show the major step, so the
    // comparison is cut to that length.
    const std::vector<int32_t> levels = LevelsOf(*scale);
    EXPECT_EQ(std::vector<int32_t>(levels.begin(), levels.begin() + c.firstLevels.size()),
              c.firstLevels)
        << c.mode;
  }
}

TEST_F(NScaleSetTest, LayingAModeOutAgainReusesItsScale) {
  NScaleSet set;
  set.Mode = 4;
  NGraphScaleLayout first;
  Lay(set, first);
  // Keeping the address shows reuse: the second layout must leave the same object in the slot, not
  // an equal one built anew.
  const NGraphScale* built = set.GetScale(4);
  NGraphScaleLayout second;
  Lay(set, second);
  EXPECT_EQ(set.GetScale(4), built);
  EXPECT_EQ(second.captions.size(), first.captions.size());
  for (int32_t mode = 1; mode <= NScaleSet::kModeCount; ++mode) {
    if (mode != 4) {
      EXPECT_EQ(set.GetScale(mode), nullptr) << mode;
    }
  }
}

// Zero and ten are the nearest values outside the valid modes. A layout that fails must also build
// nothing, so all slots are checked after the call.
TEST_F(NScaleSetTest, ModesOutsideOneToNineLayNothingOut) {
  for (const int32_t mode : {0, 10, -1}) {
    NScaleSet set;
    set.Mode = mode;
    NGraphScaleLayout result;
    EXPECT_FALSE(Lay(set, result)) << mode;
    EXPECT_TRUE(result.captions.empty());
    for (int32_t slot = 1; slot <= NScaleSet::kModeCount; ++slot)
      EXPECT_EQ(set.GetScale(slot), nullptr);
  }
}

// The end captions are kept inside the rectangle: the lowest box ends on row 399, where its mark
// lies, and the highest starts on row 0.
TEST_F(NScaleSetTest, TheRootLevelModeStartsWithSilenceAtTheBottom) {
  NScaleSet set;
  set.Mode = 3;
  NGraphScaleLayout result;
  ASSERT_TRUE(Lay(set, result));
  EXPECT_EQ(CaptionText(result.captions.front().caption), "silence");
  EXPECT_EQ(result.captions.front().rect.Bottom, 399);
  EXPECT_DOUBLE_EQ(result.captions.front().pixel, 399);
  EXPECT_EQ(CaptionText(result.captions.back().caption), "0 dB");
  EXPECT_EQ(result.captions.back().rect.Top, 0);
}

// The string is made from pointer and size, so no terminator is needed, and the named buffer keeps
// the bytes alive while they are copied.
std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// The text formatter fills, checked to be the one it was given.
std::string Formatted(NValueFormatter formatter, double value) {
  // Starts with old text, so a formatter that appends or leaves it alone is caught.
  NString text("stale");
  NString& filled = formatter(text, nullptr, value);
  EXPECT_EQ(&filled, &text);
  return Utf8(text);
}

// The root gain is squared before it becomes decibels, so 0.5 reads like a gain of 0.25, and 0 is
// written as silence. Decibel values carry a plus sign when positive, while loudness values do
// not: 2.5 reads "2.50 LU".
TEST(NValueFormatters, FillTheTextOfEachRangeMode) {
  EXPECT_EQ(Formatted(FormatPercentValue, 0.5), "50.0%");
  EXPECT_EQ(Formatted(FormatPercentValue, -0.005), Utf8(FormatPercent(-0.005)));
  EXPECT_EQ(Formatted(FormatRootGainValue, 0.5), Utf8(FormatDecibels(0.25)));
  EXPECT_EQ(Formatted(FormatRootGainValue, 0), "silence");
  EXPECT_EQ(Formatted(FormatRootGainValue, 1), Utf8(FormatDecibels(1)));
  EXPECT_EQ(Formatted(FormatDecibelValue, 3), "+3.00 dB");
  EXPECT_EQ(Formatted(FormatDecibelValue, -1.234), "-1.23 dB");
  EXPECT_EQ(Formatted(FormatLoudnessValue, -18), "-18.00 LU");
  EXPECT_EQ(Formatted(FormatLoudnessValue, 2.5), "2.50 LU");
}

} // namespace
