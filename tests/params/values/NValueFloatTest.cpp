#include "params/values/NValueFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "tests/params/ParameterTestSupport.h"
#include "params/sets/NGeneratorParameter.h"
#include "params/kinds/NPercentParameterFloat.h"
#include "text/format/NUnits.h"

using namespace parametertest;

namespace {

TEST(NValueFloat, EmptyRangeAndQuantizedPositions) {
  NValueFloat value(NValueRef<float>(0.0f), 0.5f, 0.5f);
  EXPECT_EQ(value.GetNormalized(), 0);
  for (double position : {0.0, 0.3, 1.0, std::nan("")}) {
    value.SetNormalized(position);
    EXPECT_EQ(value.GetValue(), 0.5f) << position;
  }
  NValueFloat stepped;
  stepped.SetStepCount(5);
  stepped.SetValue(0.3f);
  EXPECT_DOUBLE_EQ(stepped.GetQuantizedNormalized(), 0.25);
  // Writes narrow to single precision.
  stepped.SetNormalized(1.0 / 3);
  EXPECT_EQ(stepped.GetValue(), float(1.0 / 3));
  EXPECT_EQ(PrintableText(stepped.GetText()), "0.33333334");
}

TEST(NValueFloat, SettingsAndFormattedTexts) {
  NValueFloat value;
  NXmlElement element;
  ParseElement(element, R"(<v min="-1" max="3" value="2" format="{0.2}%"/>)");
  value.ReadSettings(element);
  EXPECT_EQ(value.GetDefault(), 2); // "value" without "default"
  EXPECT_EQ(value.GetValue(), 2);
  EXPECT_FLOAT_EQ(value.GetInc(), 0.001f);
  EXPECT_EQ(PrintableText(value.FormatValue()), "2.00%");
  EXPECT_TRUE(value.SetValueText("1.25%"));
  EXPECT_EQ(value.GetValue(), 1.25f);
  // A text the scanner captures nothing from.
  EXPECT_FALSE(value.SetValueText(""));
  EXPECT_EQ(value.GetValue(), 1.25f);
  EXPECT_EQ(value.ParseDisplayText(""), 0);
  EXPECT_DOUBLE_EQ(value.ParseDisplayText("1%"), 0.5);
  value.SetValueText("9%");
  EXPECT_EQ(value.GetValue(), 3); // limited
}

TEST(NValueFloat, BlockFormsMatchEachPosition) {
  NValueFloat value(NValueRef<float>(0.0f), -2.5f, 7.0f);
  for (int32_t count : {0, 1, 7, 64, 511}) {
    std::vector<double> doubles(size_t(count) + 1, 42.0);
    std::vector<float> floats(size_t(count) + 1, 42.0f);
    for (int32_t i = 0; i < count; ++i) {
      doubles[size_t(i)] = (i * 37 % 101) / 100.0;
      floats[size_t(i)] = float(doubles[size_t(i)]);
    }
    const std::vector<double> positions = doubles;
    value.DenormalizeBlock(doubles.data(), count);
    value.DenormalizeBlockFloat(floats.data(), count);
    for (int32_t i = 0; i < count; ++i) {
      const double expected = value.Denormalize(positions[size_t(i)]);
      EXPECT_NEAR(doubles[size_t(i)], expected, 1e-5) << count << " " << i;
      EXPECT_NEAR(floats[size_t(i)], expected, 1e-5) << count << " " << i;
    }
    EXPECT_EQ(doubles[size_t(count)], 42.0); // nothing past the block
    EXPECT_EQ(floats[size_t(count)], 42.0f);
  }
}

TEST(NPercentParameterFloat, PositionsTextsAndStore) {
  NPercentParameterFloat mix;
  mix.GetValue().SetDefault(0.25f);
  mix.Declare(nullptr, "Mix", "Mix", "");
  EXPECT_EQ(mix.GetProcessingValue(), 0.25f);
  mix.ApplyNormalized(0.5);
  EXPECT_EQ(mix.GetProcessingValue(), 0.5f);
  EXPECT_EQ(mix.GetValue().GetValue(), 0); // the value stays
  EXPECT_DOUBLE_EQ(mix.GetAppliedNormalized(), 0.5);
  EXPECT_TRUE(mix.SetNormalized(0.75));
  EXPECT_FALSE(mix.SetNormalized(0.75));
  EXPECT_EQ(PrintableText(mix.GetValueText()), PrintableText(FormatPercent(0.75)));
  EXPECT_DOUBLE_EQ(mix.ParseDisplayText("40"), 0.4);
  mix.ApplyStoredValue();
  EXPECT_EQ(mix.GetProcessingValue(), 0.75f);
  EXPECT_EQ(mix.GetLastProcessed(), 0.75f);

  NXmlElement document("settings");
  mix.GetValue().SetValue(0.25f);
  mix.Store(Writing(document), false);
  EXPECT_TRUE(document.GetAttributes().IsEmpty());
  mix.GetValue().SetValue(0.625f);
  mix.Store(Writing(document), false);
  NXmlElement loaded;
  RoundTrip(document, loaded, Form::kText);
  NPercentParameterFloat read;
  read.Declare(nullptr, "Mix", "Mix", "");
  read.Store(Reading(loaded), false);
  EXPECT_EQ(read.GetValue().GetValue(), 0.625f);
  EXPECT_EQ(read.GetProcessingValue(), 0.625f);
  // Out of range, NaN and absent: limited, min, the default.
  const struct {
    double stored;
    float loaded;
  } cases[] = {{7.0, 1.0f}, {-3.0, 0.0f}, {std::nan(""), 0.0f}};
  for (const auto& c : cases) {
    loaded.SetAttribute(NXmlKey("#Mix"), NVariant(c.stored));
    read.Store(Reading(loaded), false);
    EXPECT_EQ(read.GetValue().GetValue(), c.loaded) << c.stored;
  }
  NXmlElement empty("settings");
  read.GetValue().SetRange(0.5f, 1.0f);
  read.Store(Reading(empty), false);
  EXPECT_EQ(read.GetValue().GetValue(), 0.5f); // the default 0, limited
}

class FakeGenerator : public NGeneratorReportOwner {
public:
  void CommitEdit() override { ++commits; }
  NString GetShapeBlendText(double) const override { return NString(); }
  void RenderHarmonics() override {}
  void OnChange(NGeneratorChangeData&) { ++deliveries; }
  int commits = 0;
  int deliveries = 0;
};

using NGeneratorFloatParameters = SignalTest;

TEST_F(NGeneratorFloatParameters, AppliedPositionsReportOncePerDrainWithoutAllocating) {
  FakeGenerator generator;
  generator.ChangeEvent().Connect(generator, &FakeGenerator::OnChange);
  NGeneratorFloatParameter step;
  step.SetReportOwner(&generator);
  generator.HarmonicsMark().Set(true);
  step.SetNormalized(0.5); // set positions do not report
  EXPECT_FALSE(generator.ChangedMark().IsSet());
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (int i = 0; i < 1000; ++i)
      step.ApplyNormalized((i % 17) / 16.0);
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 0);
  }
  EXPECT_TRUE(generator.ChangedMark().IsSet());
  EXPECT_FALSE(generator.HarmonicsMark().IsSet());
  EXPECT_EQ(step.GetProcessingValue(), float(999 % 17 / 16.0));
  Drain();
  EXPECT_EQ(generator.deliveries, 1);
  step.ApplyNormalized(0);
  step.ApplyNormalized(1);
  Drain();
  EXPECT_EQ(generator.deliveries, 2);
  step.ApplyStoredValue();
  EXPECT_EQ(generator.commits, 1);
  EXPECT_EQ(step.GetProcessingValue(), 0.5f);
}

} // namespace
