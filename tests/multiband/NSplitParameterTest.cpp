/*
 * Checks how a split parameter turns its position into text and back. Without a template the
 * position stands for a frequency on a logarithmic axis from 20 Hz to 20 kHz; with one, the
 * template supplies the texts for the same position. The value itself holds the base 10 logarithm
 * of the frequency, and the template can be switched on another thread while texts are being read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "multiband/plugin/NSplitParameter.h"
#include "tests/WaitUntil.h"
#include "text/format/NUnits.h"

namespace {

constexpr double kLog10Of20 = 1.3010299956639813;

// The split keeps a pointer into templates, so templates is declared first and destroyed last.
struct SplitFixture {
  NSplitTemplates templates;
  NSplitParameter split;
};

} // namespace

TEST(SplitParameter, WithoutTemplateShowsAndReadsFrequencies) {
  SplitFixture f;
  // The middle of three decades: 10^(1.301 + 1.5), about 632 Hz.
  EXPECT_EQ(f.split.GetDisplayText(0.5), FormatFrequency(std::pow(10.0, 2.8010299956639813)));
  EXPECT_NEAR(f.split.ParseDisplayText(FormatFrequency(1000)), (3 - kLog10Of20) / 3, 1e-4);
  // A text naming no frequency above 0 reads as the bottom of the range.
  EXPECT_EQ(f.split.ParseDisplayText("nonsense"), 0);
  EXPECT_EQ(f.split.ParseDisplayText("-5 Hz"), 0);
  // Parsing only returns a position. The value still has its initial 440 Hz after the calls above.
  EXPECT_NEAR(f.split.GetValue().GetValue(), std::log10(440.0), 1e-12);
}

TEST(SplitParameter, TemplatesShowTheirOwnTexts) {
  SplitFixture f;
  f.split.SetTemplate(f.templates.For(NSplitTemplate::kLevel));
  // The level is the square of the position: 0.5 shows as 0.25.
  EXPECT_EQ(f.split.GetDisplayText(0.5), FormatDecibels(0.25));
  EXPECT_EQ(f.split.GetDisplayText(0), FormatDecibels(0));
  // The text keeps two decimals of the level.
  EXPECT_NEAR(f.split.ParseDisplayText(FormatDecibels(0.25)), 0.5, 2e-3);
  f.split.SetTemplate(f.templates.For(NSplitTemplate::kPanorama));
  EXPECT_EQ(f.split.GetDisplayText(0.5), FormatPanorama(0));
  f.split.SetTemplate(f.templates.For(NSplitTemplate::kPercent));
  EXPECT_EQ(f.split.GetDisplayText(0.25), f.templates.percent.GetDisplayText(0.25));
  EXPECT_EQ(f.templates.For(NSplitTemplate::kNone), nullptr);
}

TEST(SplitParameter, CurrentValueTextAgreesWithItsPositionInEveryTemplate) {
  SplitFixture f;
  const NSplitTemplate kinds[] = {NSplitTemplate::kNone, NSplitTemplate::kLevel,
                                  NSplitTemplate::kPercent, NSplitTemplate::kPanorama};
  // Includes both ends of the range, where rounding could push the position past 0 or 1.
  for (double hz : {20.0, 632.0, 5000.0, 20000.0}) {
    f.split.GetValue().SetValue(std::log10(hz));
    for (NSplitTemplate kind : kinds) {
      f.split.SetTemplate(f.templates.For(kind));
      EXPECT_EQ(f.split.GetValueText(), f.split.GetDisplayText(f.split.GetNormalized()))
          << hz << " " << static_cast<int>(kind);
    }
  }
}

TEST(SplitParameter, ValueSetFromTextsAndPeriods) {
  SplitFixture f;
  NSplitValue& value = f.split.GetValue();
  // A period of 0.001 s is 1000 Hz, stored as 3.
  EXPECT_TRUE(value.SetFromPeriod(0.001));
  EXPECT_NEAR(value.GetValue(), 3.0, 1e-12);
  // A period that gives no usable frequency is refused and leaves the value as it was.
  EXPECT_FALSE(value.SetFromPeriod(0));
  EXPECT_FALSE(value.SetFromPeriod(std::nan("")));
  EXPECT_NEAR(value.GetValue(), 3.0, 1e-12);
  // A period of a frequency above the range is limited to 20 kHz.
  EXPECT_TRUE(value.SetFromPeriod(1e-6));
  EXPECT_EQ(value.GetValue(), value.GetMax());

  EXPECT_TRUE(value.SetValueText(FormatFrequency(100)));
  EXPECT_NEAR(value.GetValue(), 2.0, 1e-3);
  // Setting the text already shown changes nothing, which the result reports as false.
  EXPECT_FALSE(value.SetValueText(value.GetValueText()));
  // Through the owner's template: a level text sets the position whose
  // square has that level.
  f.split.SetTemplate(f.templates.For(NSplitTemplate::kLevel));
  EXPECT_TRUE(value.SetValueText(FormatDecibels(0.25)));
  EXPECT_NEAR(value.GetNormalized(), 0.5, 2e-3);
}

TEST(SplitParameter, TextsStayWholeWhileAnotherThreadSwitchesTheTemplate) {
  SplitFixture f;
  // Read before the second thread starts, so these are the complete texts of the three states. A
  // mixture of two would match none of them.
  const NString allowed[] = {f.split.GetDisplayText(0.5), f.templates.level.GetDisplayText(0.5),
                             f.templates.panorama.GetDisplayText(0.5)};
  std::atomic<bool> stop{false};
  std::atomic<int32_t> switches{0};
  std::thread switcher([&] {
    for (int i = 0; !stop.load(); ++i) {
      f.split.SetTemplate(i % 3 == 0   ? nullptr
                          : i % 3 == 1 ? f.templates.For(NSplitTemplate::kLevel)
                                       : f.templates.For(NSplitTemplate::kPanorama));
      ++switches;
    }
  });
  const int32_t switchesBefore = switches.load();
  int i = 0;
  const auto read = [&] {
    const NString text = f.split.GetDisplayText(0.5);
    EXPECT_TRUE(text == allowed[0] || text == allowed[1] || text == allowed[2]) << i;
    // These results aren't compared; the calls are here to run beside the switching as well.
    f.split.GetValueText();
    f.split.ParseDisplayText(text);
    ++i;
  };
  // These reads may all finish before the other thread gets going, so the wait below goes on
  // reading until 100 more switches have happened.
  while (i < 2000)
    read();
  // Then reads until the switcher switched beside them.
  WaitUntil([&] {
    read();
    return switches.load() >= switchesBefore + 100;
  });
  // Must come before join, since the switching loop ends only on this flag.
  stop = true;
  switcher.join();
}
