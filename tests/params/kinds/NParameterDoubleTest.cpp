/*
 * Checks the parameters with a double value: gain ramps, scaling, positions, storage and
 * modulation. Such a parameter holds a stored value, which is set and saved, and a processing
 * value, which the audio side uses. ApplyStoredValue carries the first over to the second, while
 * ApplyNormalized moves only the processing value. A gain's ramp leads from its ramp start to the
 * processing value, and StoreValue and StoreConvertedValue apply what they read, which Store
 * leaves to a later step.
 */
#include "params/kinds/NParameterDouble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/params/ParameterTestSupport.h"

using namespace parametertest;

TEST(NParameterDouble, DecibelGainRamp) {
  NDecibelGainParameter gain(-24, 24);
  gain.Declare(nullptr, "Gain", "Gain", "");
  gain.GetValue().SetValue(-6);
  gain.ApplyStoredValue();
  gain.GetValue().SetValue(0);
  gain.ApplyStoredValue();
  // Moves the ramp start to the processing value, so the next block has nothing left to cover.
  gain.SetRampStart();
  double start = 0, step = 0;
  EXPECT_FALSE(gain.GetRamp(64, start, step, 1)); // no move: flat at the gain
  EXPECT_DOUBLE_EQ(start, 1);
  EXPECT_EQ(step, 0);

  gain.GetValue().SetValue(-6);
  gain.ApplyStoredValue();   // ramp start -6 dB
  gain.ApplyNormalized(0.5); // processing 0 dB
  EXPECT_TRUE(gain.GetRamp(64, start, step, 1));
  EXPECT_NEAR(start, 0.501187, 1e-6);
  // From -6 dB, a factor of about 0.5012, to 0 dB, a factor of 1: the difference is spread over 64
  // samples, about 0.0078 each.
  EXPECT_NEAR(step, (1 - 0.5011872336272722) / 64, 1e-12);
  // GetRamp uses up the move: asked again without a new value, it gives a flat block at the gain
  // reached.
  EXPECT_FALSE(gain.GetRamp(64, start, step, 1));
  EXPECT_DOUBLE_EQ(start, 1);
  EXPECT_EQ(step, 0);
}

// Steady, moving, back and jumping blocks in turn: every block's ramp is the
// one its own values give, whatever blocks came before.
TEST(NParameterDouble, DecibelGainRampsFollowEveryBlocksValues) {
  NDecibelGainParameter gain(-24, 24);
  double current = 0;
  // The processing value now lives in this variable, so assigning to it below is enough to move
  // the gain.
  gain.BindProcessingVariable(current);
  const auto linear = [](double db) { return std::pow(10.0, db / 20); };
  // The starts 3 and the last 0 differ from where the block before ended, so a factor remembered
  // from that block would be wrong for them.
  const struct {
    double from, to;
  } blocks[] = {{-6, 0}, {0, 0}, {0, -12}, {-12, -12}, {-12, 6}, {3, -6}, {-6, -6}, {6, 6}, {0, 6}};
  for (const auto& b : blocks) {
    SCOPED_TRACE(testing::Message() << b.from << " to " << b.to);
    gain.SetRampStartTo(b.from);
    current = b.to;
    double start = 0, step = 0;
    const bool moves = b.from != b.to;
    EXPECT_EQ(gain.GetRamp(64, start, step, 2), moves);
    EXPECT_NEAR(start, 2 * linear(moves ? b.from : b.to), 1e-12);
    // The ramp is linear in the factor, not in decibels, and the last argument scales start and
    // step alike. For -6 to 0 dB the start is about 1.0024 and the step 0.9976 / 64, about 0.0156.
    EXPECT_NEAR(step, moves ? 2 * (linear(b.to) - linear(b.from)) / 64 : 0, 1e-12);
  }
}

// The factor is the square of the volume, times the last argument: 0.5 gives 0.25 * 2 = 0.5 and 2
// gives 4 * 2 = 8, so each of the four samples adds 1.875.
TEST(NParameterDouble, VolumeGainRampIsSquared) {
  NVolumeGainParameter volume(0.0, 2.0);
  volume.Declare(nullptr, "Volume", "Volume", "");
  volume.GetValue().SetValue(0.5);
  volume.ApplyStoredValue();
  volume.ApplyNormalized(1); // 2
  double start = 0, step = 0;
  EXPECT_TRUE(volume.GetRamp(4, start, step, 2));
  EXPECT_DOUBLE_EQ(start, 0.5);
  EXPECT_DOUBLE_EQ(step, (8 - 0.5) / 4);
}

TEST(NParameterDouble, OtherClassesHaveNoRamp) {
  NPercentParameter percent(0.0, 1.0);
  // Both start at 9 to show that a parameter without a ramp still writes its outputs, as zeros.
  double start = 9, step = 9;
  EXPECT_FALSE(percent.GetRamp(64, start, step, 1));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(step, 0);
  EXPECT_FALSE(percent.ScaleByFactor(2));
}

// The factor applies to the gain, not to the number held. In decibels, doubling adds 20 *
// log10(2), about 6.02; a volume is squared, so a factor of 4 multiplies it by sqrt(4) = 2.
TEST(NParameterDouble, ScaleByFactor) {
  NDecibelGainParameter gain(-24, 24);
  EXPECT_TRUE(gain.ScaleByFactor(2));
  EXPECT_NEAR(gain.GetValue().GetValue(), 6.0206, 1e-4);
  EXPECT_NEAR(gain.GetProcessingValue(), 6.0206, 1e-4);
  NDecibelGainParameter small(-6, 3);
  small.ScaleByFactor(2);
  EXPECT_EQ(small.GetValue().GetValue(), 3); // limited to max
  NVolumeGainParameter volume(0.0, 4.0);
  volume.GetValue().SetValue(1);
  volume.ScaleByFactor(4);
  EXPECT_DOUBLE_EQ(volume.GetValue().GetValue(), 2);
}

TEST(NParameterDouble, PositionsAndTexts) {
  NDecibelParameter gain(-24, 24);
  gain.Declare(nullptr, "Gain", "Gain", "");
  EXPECT_FALSE(gain.SetNormalized(0.5)); // already 0 dB
  EXPECT_TRUE(gain.SetNormalized(0.75));
  EXPECT_DOUBLE_EQ(gain.GetValue().GetValue(), 12);
  EXPECT_EQ(PrintableText(gain.GetValueText()), "+12.00 dB");
  EXPECT_DOUBLE_EQ(gain.GetNormalized(), 0.75);
  // SetNormalized changed the stored value only; 0.5 is the position of the 0 dB still in
  // processing.
  EXPECT_DOUBLE_EQ(gain.GetAppliedNormalized(), 0.5); // processing has not moved
  NParameterFrequencyMinText frequency(20.0, 20000.0, "Off");
  frequency.ApplyNormalized(0.5);
  // Frequencies map logarithmically: the middle of 20..20000 is sqrt(20 * 20000), about 632.46,
  // not 10010.
  EXPECT_NEAR(frequency.GetProcessingValue(), 632.4555, 1e-3);
  EXPECT_NEAR(frequency.GetAppliedNormalized(), 0.5, 1e-12);
  // An empty range has no positions to divide by, so its position is 0.
  NDecibelParameter empty(3, 3);
  EXPECT_EQ(empty.GetNormalized(), 0);
  NParameterTimeMinTextSqrt peak;
  EXPECT_EQ(PrintableText(peak.GetValueText()), "Peak");
  EXPECT_DOUBLE_EQ(peak.GetValue().GetInc(), 0.00025);
}

TEST(NParameterDouble, Store) {
  NDecibelParameter gain(-24, 24);
  gain.Declare(nullptr, "Gain", "Gain 3", "");
  NXmlElement document("settings");
  gain.Store(Writing(document), false);
  EXPECT_TRUE(document.GetAttributes().IsEmpty());
  gain.Store(Writing(document), true);
  EXPECT_EQ(AttributeText(document, "#Gain"), "0");
  // SetValue does not limit, and Store writes the 40 as it is; the reader brings it back to its
  // own maximum of 24.
  gain.GetValue().SetValue(40); // out of range, as a host might leave it
  gain.Store(Writing(document), false);
  NDecibelParameter back(-24, 24);
  back.Declare(nullptr, "Gain", "Gain 3", "");
  back.Store(Reading(document), false);
  EXPECT_EQ(back.GetValue().GetValue(), 24);
  EXPECT_EQ(back.GetProcessingValue(), 0); // applied later, by the registry
}

TEST(NParameterDouble, LogFrequenciesStoreLog10AndSnapToTheBounds) {
  NParameterFrequencyMinTextLog frequency(20.0, 20000.0, "Off");
  frequency.Declare(nullptr, "Cutoff", "Cutoff", "");
  frequency.GetValue().SetValue(1000);
  NXmlElement document("settings");
  frequency.Store(Writing(document), false);
  EXPECT_EQ(document.GetRequiredAttribute(NXmlKey("#Cutoff")).ToDouble(), 3);
  // Moves the value away, so that the 1000 below comes from the document's 3.
  frequency.GetValue().SetValue(20);
  frequency.Store(Reading(document), false);
  EXPECT_NEAR(frequency.GetValue().GetValue(), 1000, 1e-9);
  document.SetAttribute(NXmlKey("#Cutoff"), NVariant(std::log10(20000.00005)));
  frequency.Store(Reading(document), false);
  EXPECT_EQ(frequency.GetValue().GetValue(), 20000);
  // 20.00005 lies inside the range, so limiting alone would keep it. Values this close to a bound
  // become the bound itself, which absorbs rounding on the way through log10 and back.
  document.SetAttribute(NXmlKey("#Cutoff"), NVariant(std::log10(20.00005)));
  frequency.Store(Reading(document), false);
  EXPECT_EQ(frequency.GetValue().GetValue(), 20);
  NParameterFrequencyMaxTextLog upper(20.0, 20000.0, "Off");
  EXPECT_EQ(upper.ToStored(100), 2);
}

// The value is away from its default and the mark is on the document itself, so the flag alone
// decides whether it is written.
TEST(NParameterDouble, PresetDocumentsNeedTheStoreEvenFlag) {
  NPercentParameter mix(0.0, 1.0);
  mix.Declare(nullptr, "Mix", "Mix", "");
  mix.SetNormalized(1);
  NXmlElement preset("preset");
  preset.SetFlags(1);
  mix.SetFlag(2, NParameterBase::kStoreInMarkedDocuments, false); // set from the start
  mix.Store(Writing(preset), false);
  EXPECT_TRUE(preset.GetAttributes().IsEmpty());
  mix.SetFlag(2, NParameterBase::kStoreInMarkedDocuments, true);
  mix.Store(Writing(preset), false);
  EXPECT_EQ(AttributeText(preset, "#Mix"), "1");
}

TEST(NParameterDouble, StoreValue) {
  NDecibelParameter gain(-24, 24);
  NXmlElement document("settings");
  gain.GetValue().SetValue(6);
  // The last argument is the default for this call: 6 equals it and is left out, while the next
  // call with 0 writes the value.
  gain.StoreValue(Writing(document), "Level", 6);
  EXPECT_TRUE(document.GetAttributes().IsEmpty());
  gain.StoreValue(Writing(document), "Level", 0);
  document.SetAttribute(NXmlKey("Level"), NVariant(99.0));
  gain.StoreValue(Reading(document), "Level", 0);
  EXPECT_EQ(gain.GetValue().GetValue(), 24);
  EXPECT_EQ(gain.GetProcessingValue(), 24);
  EXPECT_TRUE(gain.IsApplied());
  NDecibelParameter inverted(2, 1);
  // The bounds are reversed, with 2 as the lower and 1 as the upper. 99 ends at 2, so the lower
  // bound wins.
  inverted.StoreValue(Reading(document), "Level", 0);
  EXPECT_EQ(inverted.GetValue().GetValue(), 2);
}

TEST(NParameterDouble, BoundProcessingVariable) {
  NDecibelParameter gain(-24, 24);
  double dsp = 0;
  gain.BindProcessingVariable(dsp);
  gain.ApplyNormalized(1);
  EXPECT_EQ(dsp, 24);
  EXPECT_EQ(gain.GetBound(), 1.7e308);
  EXPECT_EQ(gain.GetModulation(), nullptr);
}

// The default is given in Hz and the document holds log10 of the frequency. Only a value that was
// read gets converted: 99 becomes 10^99 and is limited to 20000, while NaN and an absent attribute
// give 440 directly.
TEST(NParameterDouble, StoreConvertedValueConvertsAndLoadsNaNAsTheDefault) {
  NParameterFrequencyMinTextLog cutoff(20.0, 20000.0, "Off");
  NXmlElement document("settings");
  cutoff.GetValue().SetValue(1000);
  cutoff.StoreConvertedValue(Writing(document), "Cutoff", 20);
  EXPECT_NEAR(document.GetAttributeText(NXmlKey("Cutoff"), "").ToDouble(), 3, 1e-12);
  cutoff.GetValue().SetValue(20);
  cutoff.StoreConvertedValue(Reading(document), "Cutoff", 20);
  EXPECT_NEAR(cutoff.GetValue().GetValue(), 1000, 1e-9);
  EXPECT_NEAR(cutoff.GetProcessingValue(), 1000, 1e-9);

  struct Case {
    bool present;
    double stored;
    double expected;
  };
  const Case cases[] = {{true, std::nan(""), 440}, {false, 0, 440}, {true, 99, 20000}};
  for (const Case& c : cases) {
    NXmlElement element("settings");
    if (c.present) element.SetAttribute(NXmlKey("Cutoff"), NVariant(c.stored));
    cutoff.StoreConvertedValue(Reading(element), "Cutoff", 440);
    EXPECT_DOUBLE_EQ(cutoff.GetValue().GetValue(), c.expected);
    EXPECT_TRUE(cutoff.IsApplied());
  }
}

// Per-sample values and the single value map the same way: the curved
// position, the modulation in Hz, back into the range.
TEST(NParameterDouble, ModulatedBlockAndValueAgree) {
  NParameterFrequencyMinText frequency(20.0, 20000.0, "Off");
  frequency.GetValue().SetValue(1000);
  frequency.ApplyStoredValue();
  NModulationContext context;
  EXPECT_EQ(frequency.GetModulatedValue(context, 16), 1000);
  float values[16];
  frequency.RenderModulatedBlock(context, 16, values);
  EXPECT_NEAR(values[15], 1000, 0.01);

  auto modulation = std::make_unique<SourceModulation>();
  modulation->Domain = NParameterModulation::kFrequencyDomain;
  modulation->SetAmount(0.1);
  // The parameter takes over the modulation here; passing nullptr further down removes it, and the
  // block goes back to the plain 1000 Hz.
  frequency.SetModulation(std::move(modulation));
  EXPECT_NEAR(frequency.GetModulatedValue(context, 16), 2000, 1e-6); // 1000 Hz + 0.1 * 10000 Hz
  frequency.RenderModulatedBlock(context, 16, values);
  for (float value : values)
    EXPECT_NEAR(value, 2000, 0.05);
  double exact[16];
  frequency.RenderModulatedLogBlock(context, 16, exact);
  for (double value : exact)
    EXPECT_NEAR(value, 2000, 1e-4); // the offsets render in single precision
  frequency.SetModulation(nullptr);
  frequency.RenderModulatedLogBlock(context, 16, exact);
  for (double value : exact)
    EXPECT_NEAR(value, 1000, 1e-9);
}
