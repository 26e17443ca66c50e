/*
 * Drives percent, bool and list parameters against one fake owner and checks which of its marks
 * each call sets. The owner counts renders, commits and change deliveries, and its marks carry
 * over from one parameter to the next, so the order of the blocks matters.
 */
#include "params/sets/NGeneratorParameter.h"

#include <gtest/gtest.h>

#include "tests/params/ParameterTestSupport.h"

using namespace parametertest;

namespace {

class FakeGenerator : public NGeneratorReportOwner {
public:
  void CommitEdit() override { ++commits; }
  NString GetShapeBlendText(double) const override { return NString(); }
  void RenderHarmonics() override { ++renders; }
  void OnChange(NGeneratorChangeData& data) {
    ++deliveries;
    last = data.generator;
  }
  int commits = 0;
  int renders = 0;
  int deliveries = 0;
  NGeneratorReportOwner* last = nullptr;
};

const char* const kShapes[] = {"Sine", "Saw"};
// A variable and not a constant array, because SetItems is given its address.
const char* const* kShapeTable = kShapes;

} // namespace

using NGeneratorParameters = SignalTest;

TEST_F(NGeneratorParameters, EachClassReportsWhereItShould) {
  FakeGenerator generator;
  generator.ChangeEvent().Connect(generator, &FakeGenerator::OnChange);

  NGeneratorPercentParameter harmonics(0.0, 1.0);
  harmonics.SetReportOwner(&generator);
  harmonics.SetNormalized(0.5);
  EXPECT_EQ(generator.renders, 1);
  EXPECT_FALSE(generator.ChangedMark().IsSet()); // set positions do not report
  harmonics.ApplyNormalized(0.5);
  EXPECT_TRUE(generator.ChangedMark().IsSet());
  EXPECT_TRUE(generator.HarmonicsMark().IsSet());

  NGeneratorBoolParameter sync;
  sync.SetReportOwner(&generator);
  sync.ApplyNormalized(1);
  EXPECT_FALSE(generator.HarmonicsMark().IsSet()); // cleared by the others

  NGeneratorListParameter shape;
  shape.GetValue().SetItems(&kShapeTable, 2);
  shape.SetReportOwner(&generator);
  // The earlier applies left the mark set. The list reports the other way round from the percent
  // parameter: setting marks the change, applying does not.
  generator.ChangedMark().Set(false);
  shape.ApplyNormalized(1);
  EXPECT_FALSE(generator.ChangedMark().IsSet());
  shape.SetNormalized(1);
  EXPECT_TRUE(generator.ChangedMark().IsSet());

  Drain();
  // The mark was set more than once, yet Drain brings a single delivery.
  EXPECT_EQ(generator.deliveries, 1);
  EXPECT_EQ(generator.last, &generator);

  harmonics.ApplyStoredValue();
  sync.ApplyStoredValue();
  shape.ApplyStoredValue();
  EXPECT_EQ(generator.commits, 3);
}
