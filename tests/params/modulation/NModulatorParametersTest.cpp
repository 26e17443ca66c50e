/*
 * Checks the value kinds used by modulators: phase, level, frequency, a level that ramps between
 * blocks, the marker axis and the LFO shape. The text tests go from value to text and back. The
 * ramp and shape tests follow a value from its stored form to the applied one, and on to the block
 * ramp or the owning generator.
 */
#include "params/modulation/NModulatorParameters.h"

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "tests/params/ParameterTestSupport.h"
#include "params/sets/NLevelMarkerLayer.h"
#include "text/format/NUnits.h"

using namespace parametertest;

namespace modulatorparameterstest {

TEST(NModulatorParameters, PhaseTexts) {
  NParameterPhase phase(0.0, 1.0);
  NValuePhase& value = phase.GetValue();
  value.SetValue(0.25);
  // A full turn is 1, so 0.25 shows as 90 degrees and 25 percent.
  EXPECT_EQ(PrintableText(phase.GetValueText()), "90\\u00B0 (25.0%)");
  EXPECT_EQ(PrintableText(phase.GetDisplayText(0)), PrintableText(FormatPhase(0)));
  EXPECT_EQ(PrintableText(FormatPhase(0)), "0\\u00B0 (0%)");
  EXPECT_TRUE(value.SetValueText("180"));
  EXPECT_EQ(value.GetValue(), 0.5);
  EXPECT_FALSE(value.SetValueText("180"));
  EXPECT_DOUBLE_EQ(phase.ParseDisplayText("90"), 0.25);
  value.SetValueText("720");
  // 720 degrees would be 2 turns; the value stops at 1 and does not wrap round to 0.
  EXPECT_EQ(value.GetValue(), 1); // limited
}

TEST(NModulatorParameters, LevelTextsAndStore) {
  NParameterLevel level(0.0, 1.0);
  NValueLevel& value = level.GetValue();
  EXPECT_EQ(PrintableText(level.GetValueText()), "silence");
  value.SetValue(1);
  EXPECT_EQ(PrintableText(level.GetValueText()), "0.00 dB");
  // Half the amplitude is 20 * log10(0.5) = -6.02 dB; the other way, -6 dB reads as 10^(-6/20) =
  // 0.501.
  EXPECT_EQ(PrintableText(level.GetDisplayText(0.5)), "-6.02 dB");
  EXPECT_TRUE(value.SetValueText("-6"));
  EXPECT_NEAR(value.GetValue(), 0.501, 0.0005);
  EXPECT_NEAR(level.ParseDisplayText("-6"), 0.501, 0.0005);
  EXPECT_EQ(level.ParseDisplayText("+6"), 1); // 2.0, limited

  // A missing key loads the default limited to the range and applies it.
  NXmlElement element("s");
  level.StoreValue(Reading(element), "Sustain", 3);
  EXPECT_EQ(value.GetValue(), 1);
  EXPECT_EQ(level.GetProcessingValue(), 1);
  EXPECT_TRUE(level.IsApplied());
}

TEST(NModulatorParameters, FrequencyTexts) {
  NParameterFrequency rate(0.0, 20.0);
  // Position 0.5 on 0 to 20 is 10 Hz, and 5 Hz reads back as 5 / 20 = 0.25.
  EXPECT_EQ(PrintableText(rate.GetDisplayText(0.5)), PrintableText(FormatFrequency(10)));
  EXPECT_DOUBLE_EQ(rate.ParseDisplayText(FormatFrequency(5)), 0.25);
}

TEST(NModulatorParameters, RampedLevelScalesAndRampsWithoutAllocating) {
  NParameterLevelRamped gain(0.0, 1.0);
  gain.Declare(nullptr, "Level", "Level", "");
  gain.GetValue().SetValue(0.5);
  gain.ApplyStoredValue();
  // The stored 0.5 was applied first and serves as the start of the ramp, with 1.0 as its target:
  // (1.0 - 0.5) / 64 = 0.0078125 per sample.
  gain.ApplyNormalized(1.0);
  double start = -1, step = -1;
  EXPECT_TRUE(gain.GetRamp(64, start, step, 1));
  EXPECT_EQ(start, 0.5);
  EXPECT_EQ(step, 0.0078125);
  // The first call consumed the change, so a second one finds start and target equal at 1.0 and
  // returns false with a step of 0.
  EXPECT_FALSE(gain.GetRamp(64, start, step, 1));
  EXPECT_EQ(start, 1.0);
  EXPECT_EQ(step, 0);

  gain.GetValue().SetValue(0.8);
  EXPECT_TRUE(gain.ScaleByFactor(2));
  // 0.8 times 2 is 1.6, limited to 1. The scaled value is applied at once, without a call to
  // ApplyStoredValue.
  EXPECT_EQ(gain.GetValue().GetValue(), 1);
  EXPECT_EQ(gain.GetProcessingValue(), 1);
  EXPECT_TRUE(gain.IsApplied());

  // Varied blocks on the audio thread's calls, empty and hostile ones included.
  const int32_t counts[] = {0, 1, 7, 64, 511, -5};
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (int i = 0; i < 1000; ++i) {
      gain.ApplyNormalized((i % 13) / 12.0);
      gain.GetRamp(counts[i % 6], start, step, 0.5);
    }
  });
  // A count of 0 only proves something where the counter sees every allocation, so the check is
  // skipped elsewhere.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 0);
  }
  EXPECT_FALSE(gain.GetRamp(-5, start, step, 1)); // no block, no ramp
}

TEST(NModulatorParameters, MarkerAxis) {
  // The axis spans 80 dB up to 0 dB: (-40 + 80) / 80 = 0.5, and 0.25 * 80 - 80 = -60.
  EXPECT_EQ(NLevelMarkerLayer::ToPosition(-40), 0.5);
  EXPECT_EQ(NLevelMarkerLayer::ToPosition(0), 1);
  EXPECT_EQ(NLevelMarkerLayer::FromPosition(0.25), -60);
  // -100 dB lies below the axis and still survives the round trip, so neither conversion limits
  // its argument.
  EXPECT_EQ(NLevelMarkerLayer::FromPosition(NLevelMarkerLayer::ToPosition(-100)), -100);
  NValueFormatCallback formatter;
  formatter.function = [](NString& out, const NValueFormatCallback&, double value) {
    out = FormatDecibels(value);
  };
  NString label("old");
  EXPECT_EQ(PrintableText(NLevelMarkerLayer::FormatLabel(label, formatter, 1)), "0.00 dB");
  // A callback without a function falls back to the decibel text.
  EXPECT_EQ(PrintableText(NLevelMarkerLayer::FormatLabel(label, NValueFormatCallback(), 1)),
            "0.00 dB");
}

// Stands in for the generator that owns the shape, counting commits and delivered change events so
// the test can tell immediate calls from queued ones.
class FakeGenerator : public NGeneratorReportOwner {
public:
  void CommitEdit() override { ++commits; }
  void RenderHarmonics() override {}
  NString GetShapeBlendText(double position) const override {
    return NString::FromDouble(position, 2);
  }
  void OnChange(NGeneratorChangeData&) { ++deliveries; }
  int commits = 0;
  int deliveries = 0;
};

using NLFOShapeParameters = SignalTest;

TEST_F(NLFOShapeParameters, ValidatesToHundredthsAndReportsToTheGenerator) {
  NLFOShapeParameter shape;
  const struct {
    double value;
    double validated;
  } cases[] = {{1.234, 1.23}, {15.7, 15}, {-0.3, 0}, {7.005, 7.01}, {14.996, 15}};
  // The limits 0 and 15 and the rounding both apply. 7.005 goes up to 7.01, where rounding a tie
  // to even would give 7.
  for (const auto& c : cases) {
    shape.GetValue().SetValue(c.value);
    shape.Validate();
    EXPECT_DOUBLE_EQ(shape.GetValue().GetValue(), c.validated) << c.value;
  }
  EXPECT_EQ(PrintableText(shape.GetDisplayText(0.5)), PrintableText(NString::FromDouble(7.5, 4)));

  FakeGenerator generator;
  generator.ChangeEvent().Connect(generator, &FakeGenerator::OnChange);
  shape.SetReportOwner(&generator);
  // The text now comes from the owner, which is handed the shape value 7.5 rather than the
  // position 0.5.
  EXPECT_EQ(PrintableText(shape.GetDisplayText(0.5)), "7.50");
  generator.HarmonicsMark().Set(true);
  for (int i = 0; i < 100; ++i)
    shape.ApplyNormalized(i / 99.0);
  EXPECT_TRUE(generator.ChangedMark().IsSet());
  EXPECT_FALSE(generator.HarmonicsMark().IsSet());
  EXPECT_DOUBLE_EQ(shape.GetProcessingValue(), 15);
  Drain();
  // A hundred applied positions set the changed mark immediately but reach the listener as one
  // event once the queue is drained.
  EXPECT_EQ(generator.deliveries, 1);
  shape.ApplyStoredValue();
  // This one commit comes from applying the stored value; the hundred ApplyNormalized calls above
  // added none.
  EXPECT_EQ(generator.commits, 1);
}

} // namespace modulatorparameterstest
