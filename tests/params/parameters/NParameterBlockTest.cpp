// The per-block refresh of a double parameter and the ramp forms of its
// modulated value and blocks.

#include "params/parameters/NParameterBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AllocationCounter.h"
#include "params/FakeModulation.h"
#include "params/kinds/NParameterDouble.h"

namespace {

constexpr int32_t kSamples = 16;

// A 0..1 percent parameter whose processing value went from `from` (the last
// block's end) to `to`, optionally modulated by one source of output amount.
struct MovedParameter {
  MovedParameter(double from, double to) {
    parameter.Declare(nullptr, "Amount", "Amount", "");
    parameter.GetValue().SetValue(from);
    parameter.ApplyStoredValue();
    parameter.ApplyNormalized(to);
  }
  SourceModulation& Modulate(double amount, double slope = 0) {
    auto made = std::make_unique<SourceModulation>();
    made->SetAmount(amount, slope);
    modulation = made.get();
    parameter.SetModulation(std::move(made));
    return *modulation;
  }

  NPercentParameter parameter{0.0, 1.0};
  SourceModulation* modulation = nullptr;
};

TEST(NParameterBlock, PrepareTakesTheMoveAndTheModulationOfTheBlock) {
  struct Case {
    const char* name;
    double from, to;
    int modulation; // 0 none, 1 constant source, 2 moving source, 3 switched off, 4 no sources
    uint8_t flags;
    bool holds;
  };
  using B = NParameterBlock;
  const Case cases[] = {
      {"still, unmodulated", 0.4, 0.4, 0, B::kModulationConstant, true},
      {"moving, unmodulated", 0.2, 0.6, 0, B::kModulationConstant | B::kRamp, false},
      {"still, constant source", 0.4, 0.4, 1, B::kModulated | B::kModulationConstant, true},
      {"moving, constant source", 0.2, 0.6, 1, B::kModulated | B::kModulationConstant | B::kRamp,
       false},
      {"still, moving source", 0.4, 0.4, 2, B::kModulated, false},
      {"switched off", 0.4, 0.4, 3, B::kModulationConstant, true},
      {"no sources", 0.4, 0.4, 4, B::kModulationConstant, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovedParameter moved(c.from, c.to);
    if (c.modulation != 0) {
      SourceModulation& modulation = moved.Modulate(0.1, c.modulation == 2 ? 0.01 : 0);
      modulation.Enabled = c.modulation != 3;
      if (c.modulation == 4) modulation.GroupCount = 0;
    }
    const NParameterBlock& block = moved.parameter.PrepareBlock();
    EXPECT_DOUBLE_EQ(block.start, c.from);
    EXPECT_DOUBLE_EQ(block.end, c.to);
    EXPECT_EQ(block.flags, c.flags);
    EXPECT_EQ(block.HoldsOverBlock(), c.holds);
    // The next block starts where this one ended.
    const NParameterBlock& next = moved.parameter.PrepareBlock();
    EXPECT_DOUBLE_EQ(next.start, c.to);
    EXPECT_FALSE(next.Is(NParameterBlock::kRamp));
  }
}

// Analog drift alone moves the value within the block: modulated, and not
// one value for the block.
TEST(NParameterBlock, DriftAloneModulatesTheBlock) {
  MovedParameter moved(0.4, 0.4);
  SourceModulation& modulation = moved.Modulate(0);
  modulation.GroupCount = 0;
  modulation.list.environment.analogDrift = true;
  modulation.SetAnalogDrift(0.5);
  EXPECT_EQ(moved.parameter.PrepareBlock().flags, NParameterBlock::kModulated);
}

// Unmodulated blocks ramp from the block's start to its end value; modulated
// ones add the offset to that ramp; the single value is the start's.
TEST(NParameterBlock, BlocksRampFromStartToEnd) {
  for (const double offset : {0.0, 0.1}) {
    SCOPED_TRACE(offset);
    MovedParameter moved(0.2, 0.6);
    if (offset != 0) moved.Modulate(offset);
    moved.parameter.PrepareBlock();
    float values[kSamples];
    NModulationContext context;
    NModulationContext& used = moved.modulation ? moved.modulation->context : context;
    moved.parameter.RenderModulatedBlock(used, kSamples, values);
    for (int32_t i = 0; i < kSamples; ++i)
      EXPECT_NEAR(values[i], 0.2 + 0.4 * i / kSamples + offset, 1e-6) << i;
    // The single value: the processing value unmodulated, else the
    // modulated block start.
    EXPECT_NEAR(moved.parameter.GetModulatedValue(used, kSamples), offset == 0 ? 0.6 : 0.3, 1e-12);
  }
}

// A logarithmic range ramps in its positions: the frequencies of the block
// rise geometrically from the start to the end value.
TEST(NParameterBlock, LogBlocksRampInPositions) {
  NParameterFrequencyMinText frequency(20.0, 20000.0, "Off");
  frequency.GetValue().SetValue(100);
  frequency.ApplyStoredValue();
  frequency.ApplyNormalized(frequency.GetValue().Normalize(1000));
  frequency.PrepareBlock();
  NModulationContext context;
  double values[kSamples];
  frequency.RenderModulatedLogBlock(context, kSamples, values);
  for (int32_t i = 0; i < kSamples; ++i)
    EXPECT_NEAR(values[i], 100 * std::pow(10.0, double(i) / kSamples), 1e-6) << i;
}

// A modulated block ramps only while the value moves; a modulation switched
// on after the block was prepared waits for the next block, whichever path
// reads the parameter.
TEST(NParameterBlock, ModulationTakesEffectFromTheNextPreparedBlock) {
  MovedParameter moved(0.4, 0.4);
  SourceModulation& modulation = moved.Modulate(0.25);
  modulation.Enabled = false;
  moved.parameter.PrepareBlock();
  modulation.Enabled = true;
  float values[kSamples];
  moved.parameter.RenderModulatedBlock(modulation.context, kSamples, values);
  EXPECT_NEAR(values[kSamples - 1], 0.4, 1e-6);
  EXPECT_DOUBLE_EQ(moved.parameter.GetModulatedValue(modulation.context, kSamples), 0.4);
  moved.parameter.PrepareBlock();
  moved.parameter.RenderModulatedBlock(modulation.context, kSamples, values);
  EXPECT_NEAR(values[0], 0.65, 1e-6);
  EXPECT_NEAR(values[kSamples - 1], 0.65, 1e-6);
  EXPECT_DOUBLE_EQ(moved.parameter.GetModulatedValue(modulation.context, kSamples), 0.65);
}

// A stored value replaces the prepared block: until the next refresh the
// block holds still at the stored value.
TEST(NParameterBlock, AppliedStoredValueHoldsUntilTheNextBlock) {
  MovedParameter moved(0.2, 0.6);
  moved.Modulate(0.1);
  moved.parameter.PrepareBlock();
  moved.parameter.GetValue().SetValue(0.8);
  moved.parameter.ApplyStoredValue();
  const NParameterBlock block = moved.parameter.GetBlock();
  EXPECT_DOUBLE_EQ(block.start, 0.8);
  EXPECT_DOUBLE_EQ(block.end, 0.8);
  EXPECT_FALSE(block.Is(NParameterBlock::kRamp));
  EXPECT_NEAR(moved.parameter.GetModulatedValue(moved.modulation->context, kSamples), 0.9, 1e-12);
}

TEST(NParameterBlock, RefreshAndRampsAllocateNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  MovedParameter moved(0.2, 0.6);
  SourceModulation& modulation = moved.Modulate(0.1, 0.001);
  float values[kSamples];
  double exact[kSamples];
  modulation.context.StartBlock();
  moved.parameter.RenderModulatedBlock(modulation.context, kSamples, values); // warms the slot
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t block = 0; block < 100; ++block) {
      modulation.context.StartBlock();
      moved.parameter.ApplyNormalized(block % 2 == 0 ? 0.3 : 0.7);
      moved.parameter.PrepareBlock();
      moved.parameter.RenderModulatedBlock(modulation.context, kSamples, values);
      moved.parameter.RenderModulatedLogBlock(modulation.context, kSamples, exact);
      (void)moved.parameter.GetModulatedValue(modulation.context, kSamples);
    }
  });
  EXPECT_EQ(allocations, 0);
}

} // namespace
