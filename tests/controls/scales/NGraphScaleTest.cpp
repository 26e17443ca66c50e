// The scale builders: subdivisions, integer, linear and time marks, and the
// frequency, level and bar scales.

#include "controls/scales/NGraphScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/controls/GraphScaleFixture.h"
#include "dsp/equalizer/NSideChainEqualizer.h"
#include "text/format/NUnits.h"

namespace {

using Strings = std::vector<std::string>;
using Levels = std::vector<int32_t>;

// Copies at most n items. The min with the size keeps the iterator inside the vector, so a scale
// with too few marks fails its comparison instead of reading past the end.
template <class T>
std::vector<T> First(const std::vector<T>& items, size_t n) {
  return std::vector<T>(items.begin(), items.begin() + std::ptrdiff_t(std::min(n, items.size())));
}
// The same for the tail: with fewer than n items the start falls back to begin() and the whole
// vector is returned, in its own order.
template <class T>
std::vector<T> Last(const std::vector<T>& items, size_t n) {
  return std::vector<T>(items.end() - std::ptrdiff_t(std::min(n, items.size())), items.end());
}

// In every row each step divides the one before it (250 gives 50, 10, 2), and this is what lets a
// mark's level be found by divisibility. Five goes before six as divisor: 30 gives 6 and 90 gives
// 18. Where no divisor fits, the step repeats, so 11 gives 11, 11, 11, and 49 stays 49 although 7
// divides it.
TEST(NGraphScaleSubdivisions, FollowTheFixedAnswersAndTheDivisorOrder) {
  struct Case {
    int32_t major, step1, step2, markStep;
  };
  const Case cases[] = {
      {1, 1, 1, 1},   {9, 1, 1, 1},    {10, 2, 1, 1},    {12, 2, 1, 1},     {20, 5, 1, 1},
      {25, 5, 1, 1},  {50, 10, 2, 1},  {60, 20, 5, 1},   {100, 20, 5, 1},   {180, 60, 10, 2},
      {15, 3, 1, 1},  {24, 4, 1, 1},   {30, 6, 1, 1},    {40, 8, 1, 1},     {72, 12, 2, 1},
      {90, 18, 3, 1}, {120, 24, 4, 1}, {250, 50, 10, 2}, {500, 100, 20, 4}, {1000, 200, 40, 8},
      {96, 16, 2, 1}, {14, 7, 7, 7},   {11, 11, 11, 11}, {49, 49, 49, 49},
  };
  for (const Case& c : cases) {
    // Zero appears in no row, so an output that the call leaves unset shows up as a mismatch.
    int32_t step1 = 0, step2 = 0, markStep = 0;
    NGraphScale::GetSubdivisions(c.major, step1, step2, markStep);
    EXPECT_EQ((std::vector<int32_t>{step1, step2, markStep}),
              (std::vector<int32_t>{c.step1, c.step2, c.markStep}))
        << "major step " << c.major;
  }
}

// A mark's level is the place of the first step that divides its value, in the order major step,
// step1, step2; a value that none of them divides gets level 3. The number of marks is the range
// divided by the mark step, plus one for the mark at the start.
TEST(NGraphScaleBuilders, IntegerScalesStepByTheMarkStepWithLevelsByDivisibility) {
  NGraphScale percent;
  percent.SetPercentRange(-100, 100, 20);
  ASSERT_EQ(percent.GetMarkCount(), 201);
  EXPECT_EQ(CaptionsOf(percent).front(), "-100%");
  EXPECT_EQ(CaptionsOf(percent)[100], "0%");
  EXPECT_EQ(CaptionsOf(percent).back(), "100%");
  // Marks are 1% apart, so index 150 is 50%, and (50 + 100) / 200 = 0.75.
  EXPECT_DOUBLE_EQ(percent.GetMark(150).position, 0.75);
  // 20 divides -100, -80; 5 divides -95; the rest are level 2.
  EXPECT_EQ(First(LevelsOf(percent), 6), (Levels{0, 2, 2, 2, 2, 1}));
  // Index 20 is -100 + 20 = -80, the next multiple of the major step 20.
  EXPECT_EQ(percent.GetMark(20).level, 0);

  NGraphScale integers;
  integers.SetIntegerRange(0, 500, 250); // subdivisions 50, 10, 2
  // Marks are 2 apart, so 500 / 2 + 1 = 251 of them, and an index is half the value it stands for.
  ASSERT_EQ(integers.GetMarkCount(), 251);
  EXPECT_EQ(First(CaptionsOf(integers), 3), (Strings{"0", "2", "4"}));
  EXPECT_EQ(integers.GetMark(5).level, 2);   // 10
  EXPECT_EQ(integers.GetMark(25).level, 1);  // 50
  EXPECT_EQ(integers.GetMark(1).level, 3);   // 2
  EXPECT_EQ(integers.GetMark(125).level, 0); // 250

  NGraphScale steps;
  // A step range names the steps between its marks, so the mark at the last value closes the range
  // and has no caption. It still counts as major and sits at 1, which puts value 4 at (4 - 1) / (5
  // - 1) = 0.75.
  steps.SetStepRange(1, 5, 1);
  EXPECT_EQ(CaptionsOf(steps), (Strings{"1", "2", "3", "4", ""}));
  EXPECT_DOUBLE_EQ(steps.GetMark(3).position, 0.75);
  EXPECT_DOUBLE_EQ(steps.GetMark(4).position, 1);
  EXPECT_EQ(steps.GetMark(4).level, 0);
}

// The start -25 is moved inward to -20, a multiple of 10, so that zero gets a major mark. The end
// 25 is kept although it is no such multiple. Positions are still measured over the given range,
// hence (-20 + 25) / 50 = 0.1 for the first mark.
TEST(NGraphScaleBuilders, LinearScaleCrossingZeroStartsAtAMultipleOfTheMajorStep) {
  NGraphScale scale(-25, 25, 10, NString("dB"));
  ASSERT_EQ(scale.GetMarkCount(), 46); // -20 .. 25
  const NGraphScale::Mark first = scale.GetMark(0);
  EXPECT_EQ(CaptionText(first.caption), "-20 dB");
  EXPECT_DOUBLE_EQ(first.position, 0.1);
  EXPECT_EQ(first.caption.GetAlignment(), 24);
  EXPECT_EQ(CaptionsOf(scale).back(), "25 dB");
  EXPECT_DOUBLE_EQ(scale.GetMark(45).position, 1);
  // Multiples of 10 major, even values 1, odd values 2.
  EXPECT_EQ(First(LevelsOf(scale), 4), (Levels{0, 2, 1, 2}));
  // Index 20 is -20 + 20 = 0, as marks are 1 dB apart.
  EXPECT_EQ(scale.GetMark(20).level, 0); // 0 dB

  // A range below zero keeps its rounded start; no unit, no space.
  scale.SetLinearRange(-25, -5, 10, NString());
  EXPECT_EQ(CaptionsOf(scale).front(), "-25");
  // Neither the major step 10 nor step1 = 2 divides -25, so the scale opens with a mark of the
  // finest level.
  EXPECT_EQ(scale.GetMark(0).level, 2);
}

// Both ends are rounded to whole values, 2.5 down to the even 2 and 5.6 up to 6, but positions
// keep the exact range of 3.1. The first mark lies at (2 - 2.5) / 3.1, about -0.16, and the last
// at about 1.13, so code that uses positions must accept values outside 0 to 1.
TEST(NGraphScaleBuilders, LinearScaleRoundsHalvesToEvenAndMayPassTheEnds) {
  NGraphScale scale(2.5, 5.6, 1, NString());
  EXPECT_EQ(CaptionsOf(scale), (Strings{"2", "3", "4", "5", "6"}));
  EXPECT_LT(scale.GetMark(0).position, 0);
  EXPECT_GT(scale.GetMark(4).position, 1);
  EXPECT_NEAR(scale.GetMark(4).position, (6 - 2.5) / 3.1, 1e-12);
}

// Times are given in seconds and marked on a grid of whole milliseconds. With marks 4 ms apart,
// index i stands for 4 * i ms and 2000 / 4 + 1 = 501 marks are made. Whole seconds are written as
// seconds even in the short form, so index 250 reads "1 s", not "1000ms".
TEST(NGraphScaleBuilders, TimeScaleInWholeMillisecondsUsesTheShortFormBelowTenSeconds) {
  NGraphScale scale;
  scale.SetTimeRange(0, 2, 0.5); // major 500 ms: subdivisions 100, 20, 4
  ASSERT_EQ(scale.GetMarkCount(), 501);
  const Strings captions = CaptionsOf(scale);
  EXPECT_EQ(captions[0], "0 s");
  EXPECT_EQ(captions[1], "4ms");
  EXPECT_EQ(captions[125], "500ms");
  EXPECT_EQ(captions[250], "1 s");
  EXPECT_DOUBLE_EQ(scale.GetMark(250).position, 0.5);
  // These indices are 500, 100, 20 and 4 ms: the major step, step1, step2 and the bare mark step.
  EXPECT_EQ((Levels{scale.GetMark(125).level, scale.GetMark(25).level, scale.GetMark(5).level,
                    scale.GetMark(1).level}),
            (Levels{0, 1, 2, 3}));

  // Twenty seconds: the long form, and marks every 40 ms (5000: 1000, 200, 40).
  scale.SetTimeRange(0, 20, 5);
  // Index 38 is 38 * 40 = 1520 ms, written in seconds with a comma, no closing zero and no unit.
  EXPECT_EQ(CaptionText(scale.GetMark(38).caption), "1,52");
  EXPECT_EQ(CaptionText(scale.GetMark(125).caption), "5 s");

  // An end past the range spreads the marks up to the end.
  scale.SetTimeRange(0, 1, 0.25, 2);
  EXPECT_EQ(CaptionsOf(scale).back(), "2 s");
  EXPECT_DOUBLE_EQ(scale.GetMark(scale.GetMarkCount() - 1).position, 1);
  EXPECT_DOUBLE_EQ(scale.GetMark(scale.GetMarkCount() / 2).position, 0.5);
}

TEST(NGraphScaleBuilders, TimeScaleOffTheMillisecondGridMarksEveryStepAtLevelZero) {
  NGraphScale scale;
  scale.SetTimeRange(0.0004, 0.0035, 0.0015);
  EXPECT_EQ(CaptionsOf(scale), (Strings{"0 s", "2ms", "3ms"}));
  EXPECT_EQ(LevelsOf(scale), (Levels{0, 0, 0}));
  EXPECT_NEAR(scale.GetMark(1).position, 0.0015 / 0.0031, 1e-9);
}

// A rejected range has to empty the scale, not leave it as it was. NaN needs its own case because
// ordered comparisons with NaN are false, so a test for hi <= lo alone would let it through.
TEST(NGraphScaleBuilders, InvalidRangesLeaveTheScaleEmpty) {
  const std::pair<const char*, std::function<void(NGraphScale&)>> cases[] = {
      {"percent, last = first", [](NGraphScale& s) { s.SetPercentRange(5, 5, 1); }},
      {"integer, last < first", [](NGraphScale& s) { s.SetIntegerRange(5, 4, 1); }},
      {"integer, major step 0", [](NGraphScale& s) { s.SetIntegerRange(0, 10, 0); }},
      {"steps, major step -1", [](NGraphScale& s) { s.SetStepRange(0, 4, -1); }},
      {"linear, lo = hi", [](NGraphScale& s) { s.SetLinearRange(3, 3, 10, NString()); }},
      {"linear, step 0", [](NGraphScale& s) { s.SetLinearRange(0, 10, 0, NString()); }},
      {"linear, infinite", [](NGraphScale& s) { s.SetLinearRange(0, INFINITY, 1, NString()); }},
      {"linear, NaN", [](NGraphScale& s) { s.SetLinearRange(NAN, 10, 1, NString()); }},
      {"time, lo = hi", [](NGraphScale& s) { s.SetTimeRange(1, 1, 0.1); }},
      {"time, step 0", [](NGraphScale& s) { s.SetTimeRange(0, 1, 0); }},
      {"time, step < 0", [](NGraphScale& s) { s.SetTimeRange(0, 1, -0.5); }},
      {"time, end at the start", [](NGraphScale& s) { s.SetTimeRange(0, 1, 0.5, 0); }},
  };
  for (const auto& [name, build] : cases) {
    NGraphScale scale;
    // The scale is filled first; on a fresh one a builder that returned early without clearing
    // would pass too.
    scale.SetIntegerRange(0, 10, 5);
    build(scale);
    EXPECT_EQ(scale.GetMarkCount(), 0) << name;
  }
}

// Huge ranges make no more marks than a screen can show, spaced evenly by
// a multiple of the mark step, and time captions keep their full length.
TEST(NGraphScaleBuilders, HugeRangesStayWithinTheMarkBound) {
  constexpr int32_t kBound = 4096;
  // Several rows also overflow plain arithmetic. INT32_MAX - INT32_MIN does not fit in 32 bits,
  // and 1e300 seconds cannot be held as 64-bit milliseconds. The row off the grid asks for 1e6 /
  // 0.0015, over 600 million steps.
  const std::pair<const char*, std::function<void(NGraphScale&)>> cases[] = {
      {"integer", [](NGraphScale& s) { s.SetIntegerRange(INT32_MIN, INT32_MAX, 1); }},
      {"percent", [](NGraphScale& s) { s.SetPercentRange(0, 100000000, 7); }},
      {"steps", [](NGraphScale& s) { s.SetStepRange(-5, INT32_MAX, 1); }},
      {"linear", [](NGraphScale& s) { s.SetLinearRange(-1e300, 1e300, 1, NString("dB")); }},
      {"linear, wide", [](NGraphScale& s) { s.SetLinearRange(0, 1e9, 10, NString()); }},
      {"time, whole ms", [](NGraphScale& s) { s.SetTimeRange(0, 1e7, 1); }},
      {"time, huge", [](NGraphScale& s) { s.SetTimeRange(0, 1e300, 1); }},
      {"time, off the grid", [](NGraphScale& s) { s.SetTimeRange(0.0004, 1e6, 0.0015); }},
      {"time, huge step", [](NGraphScale& s) { s.SetTimeRange(0, 1e12, 1e9); }},
  };
  for (const auto& [name, build] : cases) {
    NGraphScale scale;
    build(scale);
    // More than one mark must remain, so meeting the bound by emptying the scale would fail.
    EXPECT_GT(scale.GetMarkCount(), 1) << name;
    // The bound counts the steps between marks; 4096 steps have 4097 marks, one at either end.
    EXPECT_LE(scale.GetMarkCount(), kBound + 1) << name;
  }
  // Thirty days of milliseconds pass 32 bits: the caption is still the time.
  NGraphScale days;
  days.SetTimeRange(2591990, 2592000, 5);
  EXPECT_EQ(CaptionsOf(days).front(), "2591990 s");
  EXPECT_EQ(CaptionsOf(days).back(), "2592000 s");
  // Wraps the formatted text in a caption handle, so that CaptionText reads it the same way as a
  // mark's caption.
  const auto formatted = [](int64_t milliseconds, bool preferMilliseconds) {
    return CaptionText(NCaptionHandle(FormatMilliseconds(milliseconds, preferMilliseconds), 0));
  };
  EXPECT_EQ(formatted(3000000000000, false), "3000000000 s");
  // The magnitude of INT64_MIN does not fit in int64_t, so the formatter gives the nearest value
  // that can be negated, ending in 807 instead of 808.
  EXPECT_EQ(formatted(INT64_MIN, true), "-9223372036854775807ms");
}

// The steps widen with the frequency: 5 Hz from 20, 50 Hz from 100, 500 Hz from 1k. Index 16 is
// therefore 100 Hz, index 17 is 150 and index 35 is 1.5k. A position is log(f / 20) / log(20000 /
// 20), so 100 Hz lies at log 5 / log 1000.
TEST(NGraphScaleFixed, LogFrequencyScaleSpansItsRangeFromTheTable) {
  const NLogFrequencyScale scale(20, 20000);
  const Strings captions = CaptionsOf(scale);
  ASSERT_EQ(captions.size(), 57u); // 16 + 18 + 18 table rows, then 10k to 20k
  EXPECT_EQ(captions.front(), "20");
  EXPECT_DOUBLE_EQ(scale.GetMark(0).position, 0);
  EXPECT_EQ(captions.back(), "20k");
  EXPECT_DOUBLE_EQ(scale.GetMark(56).position, 1);
  EXPECT_EQ(First(captions, 4), (Strings{"20", "25", "30", "35"}));
  EXPECT_EQ(First(LevelsOf(scale), 4), (Levels{0, 2, 1, 2}));
  EXPECT_EQ(captions[17], "150");
  EXPECT_EQ(captions[35], "1.5k");
  EXPECT_EQ(Last(captions, 6), (Strings{"9.5k", "10k", "12k", "15k", "18k", "20k"}));
  EXPECT_EQ(Last(LevelsOf(scale), 5), (Levels{0, 2, 2, 2, 0}));
  EXPECT_NEAR(scale.GetMark(16).position, std::log(5.0) / std::log(1000.0), 1e-12); // 100
}

TEST(NGraphScaleFixed, LogFrequencyScaleComparesRoundedFrequencies) {
  // 1.5 rounds to 2, and so does 2.5 (halves to even): both belong to 2 Hz.
  const NLogFrequencyScale fromTwo(2, 10);
  EXPECT_EQ(CaptionsOf(fromTwo).front(), "1.5");
  // The mark at 1.5 Hz is let in by rounding but placed by its exact value, and log(1.5 / 2) is
  // negative.
  EXPECT_LT(fromTwo.GetMark(0).position, 0);
  const NLogFrequencyScale upToTwo(1, 2);
  EXPECT_EQ(CaptionsOf(upToTwo), (Strings{"1", "1.5", "2", "2.5"}));
  // With equal ends the position would divide by log 1 = 0, and a start of 0 has no logarithm.
  // Both leave the scale empty.
  EXPECT_EQ(NLogFrequencyScale(100, 100).GetMarkCount(), 0);
  EXPECT_EQ(NLogFrequencyScale(0, 100).GetMarkCount(), 0);
}

// Index 0 is silence and the decibels follow one by one, so on the root scale index i is i - 121
// dB and on the amplitude scale i - 91 dB. The root axis places v dB at 10^(v / 40), the amplitude
// axis at 10^(v / 20). That is why 0.1 is reached at -40 dB on one and at -20 dB on the other.
TEST(NGraphScaleFixed, LevelScalesStartWithSilenceAndSpaceDecibelsByTheirAxis) {
  const NRootLevelScale root(0);
  ASSERT_EQ(root.GetMarkCount(), 122);
  EXPECT_EQ(CaptionsOf(root).front(), "silence");
  EXPECT_EQ(CaptionsOf(root)[1], "-120 dB");
  EXPECT_EQ(CaptionsOf(root).back(), "0 dB");
  EXPECT_DOUBLE_EQ(root.GetMark(121).position, 1);
  EXPECT_NEAR(root.GetMark(81).position, 0.1, 1e-12); // -40 dB
  // |v| mod 6: 0 major, 3 midway, the rest finer.
  EXPECT_EQ(Last(LevelsOf(root), 7), (Levels{0, 2, 2, 1, 2, 2, 0}));

  const NAmplitudeLevelScale amplitude(0);
  ASSERT_EQ(amplitude.GetMarkCount(), 92);
  EXPECT_EQ(CaptionsOf(amplitude)[1], "-90 dB");
  EXPECT_NEAR(amplitude.GetMark(71).position, 0.1, 1e-12); // -20 dB
  // Levels rise by one for each 24 dB below the top: 23 dB below is still 0, 24 dB is 1, and 90 dB
  // gives 90 / 24 = 3.
  EXPECT_EQ((Levels{amplitude.GetMark(91 - 23).level, amplitude.GetMark(91 - 24).level,
                    amplitude.GetMark(1).level}),
            (Levels{0, 1, 3}));
  // Far below the top the level stops at 100.
  EXPECT_EQ(NAmplitudeLevelScale(2500).GetMark(1).level, 100);
}

// Captions give the beat, then the sixteenth within it, with the first sixteenth left out: "1",
// "1.2". The seventeenth mark closes the bar and has no caption. Index 7 is the fourth sixteenth
// of beat 2, at 7 / 16.
TEST(NGraphScaleFixed, BarScaleMarksSixteenthsOfFourBeats) {
  const NBarScale bar;
  const Strings captions = CaptionsOf(bar);
  ASSERT_EQ(captions.size(), 17u);
  EXPECT_EQ(First(captions, 5), (Strings{"1", "1.2", "1.3", "1.4", "2"}));
  EXPECT_EQ(captions.back(), "");
  EXPECT_EQ(First(LevelsOf(bar), 5), (Levels{0, 1, 1, 1, 0}));
  EXPECT_DOUBLE_EQ(bar.GetMark(7).position, 0.25 + 0.1875);
  EXPECT_DOUBLE_EQ(bar.GetMark(16).position, 1);
}

// An axis range read from the equalizer's model must give the same marks as the scale built
// directly, so a curve and its axis agree. The range picks the builder: logarithmic for the
// frequencies, linear for the gain, listed marks as given.
TEST(NGraphScaleFromAxisRange, BuildsTheModelsAxes) {
  NSideChainEqualizer eq;
  NGraphScale frequency;
  frequency.SetAxisRange(eq.frequencyScale);
  EXPECT_EQ(CaptionsOf(frequency), CaptionsOf(NLogFrequencyScale(20, 20000)));
  EXPECT_EQ(LevelsOf(frequency), LevelsOf(NLogFrequencyScale(20, 20000)));

  NGraphScale gain;
  gain.SetAxisRange(eq.levelScale); // -24..24, a major mark every 6 dB
  ASSERT_EQ(gain.GetMarkCount(), 49);
  EXPECT_EQ(CaptionsOf(gain).front(), "-24 dB");
  EXPECT_EQ(First(LevelsOf(gain), 7), (Levels{0, 1, 1, 1, 1, 1, 0}));

  // Listed marks are taken as they stand, a mark count of 0 leaves none.
  NAxisRange listed(false, 0, 1);
  listed.marks = {{0, NString("silence"), 0}, {0.5, NString("-6 dB"), 1}, {1, NString("0 dB"), 0}};
  NGraphScale fromList;
  fromList.SetAxisRange(listed);
  EXPECT_EQ(CaptionsOf(fromList), (Strings{"silence", "-6 dB", "0 dB"}));
  EXPECT_EQ(LevelsOf(fromList), (Levels{0, 1, 0}));
  EXPECT_DOUBLE_EQ(fromList.GetMark(1).position, 0.5);
  // The scale still holds three marks here, so this also checks that an empty axis range clears
  // it.
  fromList.SetAxisRange(NAxisRange(false, 0, 1));
  EXPECT_EQ(fromList.GetMarkCount(), 0);
}

} // namespace
