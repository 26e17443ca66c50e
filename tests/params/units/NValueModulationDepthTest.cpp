#include "params/units/NValueModulationDepth.h"

#include <gtest/gtest.h>

#include "text/format/NFormat.h"

#include "tests/params/ValueTestSupport.h"

namespace {

// A modulated parameter at a fixed position that shows positions as numbers.
class FakeModulation : public NModulationDepthOwner {
public:
  FakeModulation(double position, bool circular) : mPosition(position), mCircular(circular) {}
  double GetModulatedPosition() const override { return mPosition; }
  bool IsCircular() const override { return mCircular; }
  NString GetModulatedDisplayText(double position) const override {
    return NFormat("at {0.3}").ArgDouble(position).GetText();
  }

private:
  double mPosition;
  bool mCircular;
};

TEST(NValueModulationDepth, TextNamesDepthAndTarget) {
  NValueModulationDepth value(NValueRef<double>(0.75), 0, 1);
  EXPECT_EQ(PrintableText(value.FormatValue()), ""); // no modulation yet

  FakeModulation limited(0.8, false);
  value.SetOwner(&limited);
  EXPECT_EQ(PrintableText(value.FormatValue()), "50.00% , max at 1.000");
  EXPECT_EQ(PrintableText(value.GetDisplayText(0.25)), "-50.00% , max at 0.300");

  FakeModulation circular(0.8, true);
  value.SetOwner(&circular);
  EXPECT_EQ(PrintableText(value.FormatValue()), "50.00% , max at 0.300");
  value.SetOwner(nullptr);
}

TEST(NValueModulationDepth, PercentagesBecomePositions) {
  NValueModulationDepth value(NValueRef<double>(0.5), 0, 1);
  EXPECT_EQ(value.ParseDisplayText("-100"), 0);
  EXPECT_EQ(value.ParseDisplayText("50"), 0.75);
  EXPECT_TRUE(value.SetValueText("100"));
  EXPECT_EQ(value.GetValue(), 1);
  value.SetValueText("400"); // validated
  EXPECT_EQ(value.GetValue(), 1);
}

} // namespace
