// The layout of graph scales: which captions fit, which marks become ticks,
// zoom windows, vertical axes and caption fonts. Captions are measured in a
// monospaced font without borders: 8 pixels a character, 14 high.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/controls/GraphScaleFixture.h"
#include "WaitUntil.h"
#include "controls/scales/NGraphScale.h"
#include "gui/CaptionDrawer.h"
#include "gui/captions/NCaptionLayout.h"

namespace {

using Strings = std::vector<std::string>;

// "text x0..x1" along a horizontal axis, "text y0..y1" along a vertical one.
Strings Placed(const NGraphScaleLayout& result, bool horizontal = true) {
  Strings placed;
  for (const NGraphScaleCaption& c : result.captions) {
    const int32_t start = horizontal ? c.rect.Left : c.rect.Top;
    const int32_t end = horizontal ? c.rect.Right : c.rect.Bottom;
    placed.push_back(CaptionText(c.caption) + " " + std::to_string(start) + ".." +
                     std::to_string(end));
  }
  return placed;
}

std::vector<double> TickPixels(const NGraphScaleLayout& result) {
  std::vector<double> pixels;
  for (const NGraphScaleTick& tick : result.ticks)
    pixels.push_back(tick.pixel);
  return pixels;
}

class NGraphScaleLayoutTest : public CaptionTest {
protected:
  void SetUp() override {
    CaptionTest::SetUp();
    NCaptionLayout::Install();
    for (int32_t& metric : drawer.metrics)
      metric = 0;
  }

  bool Lay(NGraphScale& scale, NRect rect, NGraphScaleLayout& result, double start = 0,
           double end = 1, int32_t orientation = NGraphScale::kHorizontal) {
    return scale.Layout(drawer, rect, orientation, result, options, start, end, -1);
  }

  CaptionDrawer drawer{mono};
  NGraphScaleLayoutOptions options{4, true};
};

TEST_F(NGraphScaleLayoutTest, AScaleWithoutMarksLeavesTheResultAlone) {
  NGraphScale scale;
  NGraphScaleLayout result;
  result.ticks.push_back({7, 0.5});
  EXPECT_FALSE(Lay(scale, {0, 0, 100, 9}, result));
  ASSERT_EQ(result.ticks.size(), 1u);
  EXPECT_TRUE(result.captions.empty());
}

TEST_F(NGraphScaleLayoutTest, ASingleMarkStartsItsCaptionAtItsTick) {
  MarkedScale scale{{"ab", 0.5, 0}};
  NGraphScaleLayout result;
  EXPECT_TRUE(Lay(scale, {0, 2, 100, 11}, result));
  EXPECT_EQ(Placed(result), (Strings{"ab 50..65"}));
  EXPECT_EQ(result.captions[0].rect.Top, 2);
  EXPECT_EQ(result.captions[0].rect.Bottom, 11);
  EXPECT_DOUBLE_EQ(result.captions[0].pixel, 50);
  EXPECT_TRUE(result.ticks.empty());
  EXPECT_EQ(scale.GetMark(0).size, 16);
}

TEST_F(NGraphScaleLayoutTest, MiddleCaptionsNeedTheSpacingToBothNeighbours) {
  // Axis 0..128, so pixel n is position n / 128.
  MarkedScale scale{{"aaaa", 0, 0},         // [0, 31]
                    {"bb", 43 / 128.0, 0},  // [35, 50]: just clear of aaaa
                    {"h", 50 / 128.0, 1},   // finer: a tick
                    {"i", 52 / 128.0, 2},   // finer still: nothing
                    {"cc", 62 / 128.0, 0},  // [54, 69]: just clear of bb
                    {"dd", 80 / 128.0, 0},  // [72, 87]: one pixel short after cc
                    {"ff", 105 / 128.0, 0}, // [97, 112]: one pixel short before ee
                    {"ee", 1, 0}};          // [113, 128]
  NGraphScaleLayout result;
  EXPECT_TRUE(Lay(scale, {0, 0, 128, 9}, result));
  EXPECT_EQ(Placed(result), (Strings{"aaaa 0..31", "bb 35..50", "cc 54..69", "ee 113..128"}));
  EXPECT_EQ(TickPixels(result), (std::vector<double>{80, 105, 50}));
  EXPECT_DOUBLE_EQ(result.ticks[0].position, 80 / 128.0);

  // Without measuring, captions count nothing and only the spacing decides.
  options.measureCaptions = false;
  NGraphScaleLayout unmeasured;
  Lay(scale, {0, 0, 128, 9}, unmeasured);
  EXPECT_EQ(Placed(unmeasured), (Strings{"aaaa 0..-1", "bb 43..42", "cc 62..61", "dd 80..79",
                                         "ff 105..104", "ee 129..128"}));
}

TEST_F(NGraphScaleLayoutTest, FirstAndLastCaptionsShowEvenWhenTheyOverlap) {
  MarkedScale scale{{"aaaa", 0, 0}, {"mm", 0.5, 0}, {"bbbb", 1, 0}};
  NGraphScaleLayout result;
  EXPECT_TRUE(Lay(scale, {0, 0, 20, 9}, result));
  EXPECT_EQ(Placed(result), (Strings{"aaaa 0..31", "bbbb -11..20"}));
  EXPECT_EQ(TickPixels(result), (std::vector<double>{10}));
}

TEST_F(NGraphScaleLayoutTest, AZoomedViewShowsFinerLevelsAndOnlyMarksInsideTheWindow) {
  // View 0.25..0.75 on 0..128: pixel = (position - 0.25) * 256; levels up to 1.
  MarkedScale scale{{"a", 0, 0},     // first, far left: placed all the same
                    {"b", 0.1, 0},   // outside: neither caption nor tick
                    {"c", 0.375, 1}, // [28, 35]: loses to d, placed first as level 0
                    {"d", 0.4, 0},   // pixel 38.4: [34, 41]
                    {"e", 0.5, 2},   // one level finer: a tick
                    {"g", 0.75, 2},  // at the window's end: no tick
                    {"f", 0.8, 2},   // past it: no tick
                    {"z", 1, 0}};    // last, far right
  NGraphScaleLayout result;
  EXPECT_TRUE(Lay(scale, {0, 0, 128, 9}, result, 0.25, 0.75));
  EXPECT_EQ(Placed(result), (Strings{"a -64..-57", "d 34..41", "z 185..192"}));
  EXPECT_EQ(TickPixels(result), (std::vector<double>{32, 64}));
  EXPECT_DOUBLE_EQ(scale.GetMark(2).viewPosition, 0.25);
}

TEST_F(NGraphScaleLayoutTest, ANarrowViewNeedsFourVisibleCaptions) {
  // View 0.5..0.59375 on 0..1024: pixel = (position - 0.5) / 0.09375 * 1024.
  // Levels up to 3 are captioned, level 4 ticks, level 5 never shows.
  for (const bool withFourth : {false, true}) {
    std::vector<MarkedScale::Entry> entries = {{"a", 0, 0},
                                               {"p", 0.51171875, 3},
                                               {"t", 0.5234375, 5},
                                               {"q", 0.53515625, 3},
                                               {"s", 0.55859375, 4}};
    if (withFourth) entries.push_back({"u", 0.5703125, 0});
    entries.push_back({"r", 0.58203125, 3});
    entries.push_back({"z", 1, 0});
    MarkedScale scale(entries);
    NGraphScaleLayout result;
    // The first and last marks lie far outside; p, q, r (and u) count.
    EXPECT_EQ(Lay(scale, {0, 0, 1024, 9}, result, 0.5, 0.59375), withFourth) << withFourth;
    EXPECT_EQ(result.captions.size(), withFourth ? 6u : 5u);
    EXPECT_EQ(Placed(result)[1], "p 124..131");
    EXPECT_EQ(TickPixels(result), (std::vector<double>{640}));
  }
}

TEST_F(NGraphScaleLayoutTest, AVerticalAxisRunsUpFromTheBottomEdge) {
  MarkedScale scale{{"0", 0, 0}, {"t", 0.25, 1}, {"m", 0.5, 0}, {"1", 1, 0}};
  NGraphScaleLayout result;
  const NRect rect{10, 20, 50, 119};
  EXPECT_TRUE(Lay(scale, rect, result, 0, 1, 2));
  EXPECT_EQ(Placed(result, false), (Strings{"0 106..119", "m 64..77", "1 20..33"}));
  for (const NGraphScaleCaption& c : result.captions) {
    EXPECT_EQ(c.rect.Left, 10);
    EXPECT_EQ(c.rect.Right, 50);
  }
  EXPECT_DOUBLE_EQ(result.captions[0].pixel, 119);
  EXPECT_DOUBLE_EQ(result.captions[1].pixel, 119 - 49.5);
  EXPECT_DOUBLE_EQ(result.captions[2].pixel, 20);
  EXPECT_EQ(TickPixels(result), (std::vector<double>{119 - 0.25 * 99}));
}

TEST_F(NGraphScaleLayoutTest, ACaptionFontReachesTheMarksButNotEarlierResults) {
  MarkedScale scale{{"a", 0, 0}, {"b", 1, 0}};
  NGraphScaleLayout result;
  Lay(scale, {0, 0, 100, 9}, result);
  drawer.calls.clear();
  scale.Layout(drawer, {0, 30, 100, 39}, NGraphScale::kHorizontal, result, options, 0, 1, 1);
  EXPECT_FALSE(drawer.Calls("GetFont 1").empty());
  EXPECT_EQ(scale.GetMark(0).caption.Get()->FontIndex, 1);
  // The second layout appended its own copies and moved every caption
  // across the axis to its rect.
  ASSERT_EQ(result.captions.size(), 4u);
  EXPECT_EQ(result.captions[0].caption.Get()->FontIndex, -1);
  EXPECT_EQ(result.captions[2].caption.Get()->FontIndex, 1);
  for (const NGraphScaleCaption& c : result.captions)
    EXPECT_EQ(c.rect.Top, 30);
}

TEST_F(NGraphScaleLayoutTest, ARebuildOnAnotherThreadNeverTearsALayout) {
  NGraphScale scale(-25, 25, 10, NString("dB"));
  options.measureCaptions = false;
  std::atomic<bool> done{false};
  std::atomic<int32_t> layouts{0};
  std::thread rebuilder([&] {
    int32_t i = 0;
    const auto rebuild = [&] {
      if (i++ % 2)
        scale.SetLinearRange(-25, 25, 10, NString("dB"));
      else
        scale.SetIntegerRange(0, 10, 5);
    };
    // 2000 rebuilds, then rebuilds until 100 layouts ran beside them.
    const int32_t layoutsBefore = layouts.load();
    while (i < 2000)
      rebuild();
    WaitUntil([&] {
      rebuild();
      return layouts.load() >= layoutsBefore + 100;
    });
    done = true;
  });
  while (!done) {
    NGraphScaleLayout result;
    Lay(scale, {0, 0, 500, 9}, result);
    ++layouts;
    // Either whole scale: first and last captions at the axis' ends.
    ASSERT_GE(result.captions.size(), 2u);
    EXPECT_DOUBLE_EQ(result.captions.back().position, 1);
  }
  rebuilder.join();
}

} // namespace
