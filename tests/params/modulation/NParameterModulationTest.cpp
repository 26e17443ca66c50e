/*
 * Checks how modulation slots are merged, shaped and scaled into one offset, and how that offset
 * moves parameter positions, one value at a time or over whole blocks. Scripted modulators supply
 * the sources, so a test sets their values and counts how often they are read or rendered. The
 * block path for constant sources is held to the single-value path and to a step by step reference
 * built on the same kernels. Further tests cover sharing a modulator's render through the context,
 * seeded drift, parameter names and the active state.
 */
#include "params/modulation/NParameterModulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "tests/AllocationCounter.h"
#include "tests/TestText.h"
#include "tests/params/FakeModulation.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"

namespace {

// Two groups of two slots over four scripted modulators, at full depth.
struct ModulationRig {
  ModulationRig() : list(4), modulation(list, FakeModulationTarget(), nullptr) {
    modulation.GetParameters().Depth.FollowValue(1);
    // The context is sized for the four modulators of the list and for blocks of up to 256
    // samples, the longest length the tests on this rig pass.
    context.Setup(4, 256);
  }
  NModulationSource& Slot(int32_t g, int32_t s) { return modulation.GetParameters().Slot(g, s); }
  // Fills one slot and raises the counts far enough to include it. The counts only grow, so
  // filling slot 2 also brings slots 0 and 1 into the group; fill those too, because a later slot
  // without a source turns the whole value into 0.
  void Use(int32_t g, int32_t s, int32_t source, double value) {
    Slot(g, s).Source = source;
    list.Output(source).value = value;
    modulation.GroupCount = std::max(modulation.GroupCount, g + 1);
    modulation.SourceCount[g] = std::max(modulation.SourceCount[g], s + 1);
  }
  // Declared before the modulation, which is constructed from this list: members are built in this
  // order and destroyed in reverse.
  ScriptedModulatorList list;
  NParameterModulation modulation;
  NModulationContext context;
};

} // namespace

// Slot 0 supplies the running value v and slot 1 merges x into it by amount d. Multiplying gives v
// * (1 - d + d * x), so 0.8 stays 0.8 at d 0 and becomes 0.4 at d 1 with x 0.5. Subtracting gives
// 0.8 - 0.5 * 1 = 0.3.
TEST(NParameterModulationTest, OneValue) {
  struct Case {
    const char* name;
    int32_t op;
    double d, x, v, expected;
  };
  const Case cases[] = {
      {"Mul d 0", 0, 0, 0.5, 0.8, 0.8},
      {"Mul d 1", 0, 1, 0.5, 0.8, 0.4},
      {"Max d 1", 3, 1, 0.9, 0.2, 0.9},
      {"Sub d 0.5", 2, 0.5, 1, 0.8, 0.3},
      {"Add d 0.5", 1, 0.5, 0.4, 0.1, 0.3},
      {"Min d 1", 4, 1, 0.1, 0.6, 0.1},
      {"Op 7 merges nothing", 7, 1, 0.9, 0.6, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModulationRig rig;
    rig.Use(0, 0, 0, c.v);
    rig.Use(0, 1, 1, c.x);
    rig.Slot(0, 1).Op = c.op;
    rig.Slot(0, 1).Amount.FollowValue(c.d);
    EXPECT_NEAR(rig.modulation.GetValue(rig.context, 16), c.expected, 1e-12);
  }
}

TEST(NParameterModulationTest, ShapingSwitchesAndDepth) {
  ModulationRig rig;
  rig.Use(0, 0, 0, 0.25);
  rig.Slot(0, 0).Invert = true;
  EXPECT_NEAR(rig.modulation.GetValue(rig.context, 1), 0.75, 1e-12);
  rig.Slot(0, 0).Invert = false;
  // Up and down spreads 0..1 over -1..1 as 2v - 1: 0.5 becomes 0 and 1 stays 1. Depth then scales
  // the result, so a depth of -1 turns it over.
  rig.modulation.GetParameters().UpAndDown[0] = true;
  rig.list.Output(0).value = 0.5;
  EXPECT_NEAR(rig.modulation.GetValue(rig.context, 1), 0, 1e-12);
  rig.list.Output(0).value = 1;
  EXPECT_NEAR(rig.modulation.GetValue(rig.context, 1), 1, 1e-12);
  rig.modulation.GetParameters().Depth.FollowValue(-1);
  EXPECT_NEAR(rig.modulation.GetValue(rig.context, 1), -1, 1e-12);
  // A first source switched off silences its group, whatever merges into it.
  rig.modulation.GetParameters().Depth.FollowValue(1);
  rig.Use(0, 1, 1, 1);
  rig.Slot(0, 1).Op = 1;
  // Group 0 is still up and down, where a plain 0 would map to -1. The silenced group has to give
  // exactly 0 instead, although slot 1 would add 1.
  rig.list.Output(0).on = false;
  EXPECT_EQ(rig.modulation.GetValue(rig.context, 1), 0);
  // A later slot without a source ends the value with 0; one outside the
  // list counts as none.
  rig.list.Output(0).on = true;
  // Group 1 gets a live source at 0.5, so the 0 expected below holds for the whole value and not
  // just for the group with the empty slot.
  rig.Use(1, 0, 2, 0.5);
  rig.Slot(0, 1).Source = -1;
  EXPECT_EQ(rig.modulation.GetValue(rig.context, 1), 0);
  rig.Slot(0, 1).Source = 99;
  EXPECT_EQ(rig.modulation.GetValue(rig.context, 1), 0);
}

TEST(NParameterModulationTest, ApplyLimitsWrapsAndWorksInHertz) {
  ModulationRig rig;
  NParameterModulation& m = rig.modulation;
  EXPECT_EQ(NParameterModulation::Apply(m, 0.9, 0.3), 1.0);
  m.Circular = true;
  // 0.9 + 0.3 = 1.2 wraps to 0.2, and 0.1 - 0.3 = -0.2 wraps up to 0.8 instead of stopping at 0.
  EXPECT_NEAR(NParameterModulation::Apply(m, 0.9, 0.3), 0.2, 1e-12);
  EXPECT_NEAR(NParameterModulation::Apply(m, 0.1, -0.3), 0.8, 1e-12);
  m.Circular = false;
  m.Domain = NParameterModulation::kFrequencyDomain;
  // Position 0 is 20 Hz and position 1 is 1000 times that. The offset is added in Hz, 0.001 being
  // 10 Hz, so 20 Hz moves to 30 Hz and returns to a position through the logarithm.
  EXPECT_NEAR(NParameterModulation::Apply(m, 0, 0.001), std::log(30.0 / 20) / std::log(1000.0),
              1e-12);
  // Position 0.5 is about 632 Hz. At the same scale an offset of -1 takes away 10000 Hz, which
  // lands below the range and gives 0, while an offset of 3 passes 20000 Hz and gives 1.
  EXPECT_EQ(NParameterModulation::Apply(m, 0.5, -1), 0);
  EXPECT_NEAR(NParameterModulation::Apply(m, 0.5, 3), 1, 1e-12);
}

TEST(NParameterModulationTest, BlocksEqualTheValuePathForConstantSources) {
  ModulationRig rig;
  rig.Use(0, 0, 0, 0.6);
  rig.Use(0, 1, 1, 0.3);
  rig.Slot(0, 1).Op = 3;
  rig.Slot(0, 1).Amount.FollowValue(0.5);
  rig.Use(1, 0, 2, 0.2);
  rig.modulation.GetParameters().UpAndDown[1] = true;
  const double value = rig.modulation.GetValue(rig.context, 64);
  // Prefilled with 7, far from the expected value, so a sample the render leaves out fails the
  // comparison.
  std::vector<float> block(64, 7.0f);
  rig.modulation.RenderBlock(rig.context, block.data(), 64);
  for (float x : block)
    EXPECT_NEAR(x, value, 1e-6);
  EXPECT_TRUE(rig.modulation.IsConstant());
}

namespace {

// The block path's own steps over rendered offsets: added, wrapped when
// circular, limited; in Hz for the frequency domain.
void ApplyRendered(const NParameterModulation& m, float* values, const float* offsets, int32_t n) {
  if (m.GetDomain() == NParameterModulation::kFrequencyDomain) {
    for (int32_t i = 0; i < n; ++i)
      values[i] = static_cast<float>(NParameterModulation::Apply(m, values[i], offsets[i]));
    return;
  }
  gSimdKernels.VecAdd(values, offsets, n);
  if (m.IsCircular()) {
    // Adding 10 lifts the sum above zero before the fraction is taken, so negative sums wrap
    // upward: -0.2 becomes 9.8 and then 0.8. The addition also rounds the float, so it must stay
    // as it is for the results to match exactly.
    ippsAddC_32f_I(10.0f, values, n);
    gSimdKernels.VecFrac(values, values, n);
  }
  gSimdKernels.VecClamp(values, values, n, 0.0f, 1.0f);
}

// The positions are double here while the offsets stay float, the type RenderBlock writes.
void ApplyRendered(const NParameterModulation& m, double* values, const float* offsets, int32_t n) {
  if (m.GetDomain() == NParameterModulation::kFrequencyDomain) {
    for (int32_t i = 0; i < n; ++i)
      values[i] = NParameterModulation::Apply(m, values[i], offsets[i]);
    return;
  }
  gSimdKernels.VecAddToDouble(values, offsets, n);
  if (m.IsCircular()) {
    for (int32_t i = 0; i < n; ++i)
      values[i] += 10;
    gSimdKernels.VecFracD(values, values, n);
  }
  gSimdKernels.VecClampD(values, values, n, 0.0, 1.0);
}

// Positions with a NaN and both infinities among them.
template <class T>
std::vector<T> Positions(int32_t n) {
  std::vector<T> x(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    x[static_cast<size_t>(i)] = static_cast<T>(i % 11) / 10;
  const T hostile[] = {std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(),
                       -std::numeric_limits<T>::infinity()};
  // The bound keeps short blocks valid: 64 samples get all three at indexes 2, 5 and 8, 5 samples
  // get only the NaN at 2, and a single sample gets none.
  for (int32_t k = 0; k < 3 && 2 + 3 * k < n; ++k)
    x[static_cast<size_t>(2 + 3 * k)] = hostile[k];
  return x;
}

int32_t ValuesRead(const ScriptedModulatorList& list) {
  int32_t count = 0;
  for (const auto& output : list.outputs)
    count += output->values;
  return count;
}

// Every source constant: the block applies what its render gives, asking
// each source once for one value standing for the whole block.
template <class T>
void ExpectRenderedOffsetsApplied(ModulationRig& rig, int32_t n) {
  std::vector<float> offsets(static_cast<size_t>(n));
  const int32_t first = ValuesRead(rig.list);
  rig.modulation.RenderBlock(rig.context, offsets.data(), n);
  std::vector<T> expected = Positions<T>(n);
  ApplyRendered(rig.modulation, expected.data(), offsets.data(), n);
  std::vector<T> values = Positions<T>(n);
  // The reads between first and before belong to the render; the apply below must add exactly as
  // many.
  const int32_t before = ValuesRead(rig.list);
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    if constexpr (std::is_same_v<T, float>)
      rig.modulation.ApplyBlock(rig.context, values.data(), n);
    else
      rig.modulation.ApplyBlockDouble(rig.context, values.data(), n);
  });
  // Compared exactly, without a tolerance. NaN never equals itself, so this also requires the
  // limiting to turn the NaN position into a number.
  EXPECT_EQ(values, expected);
  EXPECT_EQ(ValuesRead(rig.list) - before, before - first) << "each source read once";
  if (rig.list.Output(0).on) {
    EXPECT_EQ(rig.list.Output(0).lastLength, n);
  }
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
}

} // namespace

TEST(NParameterModulationTest, ConstantSourcesApplyTheOffsetsTheirBlockRenders) {
  struct Case {
    const char* name;
    void (*set)(ModulationRig&);
  };
  const Case cases[] = {
      {"one source", [](ModulationRig& r) { r.Use(0, 0, 0, 0.3); }},
      {"merges, two groups, up and down, inverted, a slot curve",
       [](ModulationRig& r) {
         r.Use(0, 0, 0, 0.6);
         r.Slot(0, 0).Invert = true;
         r.Use(0, 1, 1, 0.3);
         r.Slot(0, 1).Op = 3;
         r.Slot(0, 1).Amount.FollowValue(0.5);
         r.Use(0, 2, 2, 0.8);
         // The slot gets its curve before the switch below turns the curve on.
         r.Slot(0, 2).EnsureTransformation();
         r.Slot(0, 2).TransformationEnabled = true;
         r.Use(0, 3, 3, 0.35);
         r.Slot(0, 3).Op = 4;
         r.Use(1, 0, 3, 0.35);
         r.Use(1, 1, 1, 0.3);
         r.Slot(1, 1).Op = 2;
         r.modulation.GetParameters().UpAndDown[1] = true;
         r.modulation.GetParameters().Depth.FollowValue(0.7);
       }},
      {"full negative depth",
       [](ModulationRig& r) {
         r.Use(0, 0, 0, 0.9);
         r.modulation.GetParameters().Depth.FollowValue(-1);
       }},
      {"a merged source switched off",
       [](ModulationRig& r) {
         r.Use(0, 0, 0, 0.4);
         r.Use(0, 1, 1, 0.5);
         r.Slot(0, 1).Op = 1;
         r.list.Output(1).on = false;
       }},
      {"the first source switched off",
       [](ModulationRig& r) {
         r.Use(0, 0, 0, 0.4);
         r.Use(1, 0, 1, 0.2);
         r.list.Output(0).on = false;
       }},
      {"circular",
       [](ModulationRig& r) {
         // An offset of 0.7 carries positions above 0.3 past the end, so 0.5 becomes 1.2 and wraps
         // to 0.2.
         r.Use(0, 0, 0, 0.7);
         r.modulation.Circular = true;
       }},
      {"frequency domain",
       [](ModulationRig& r) {
         r.Use(0, 0, 0, 0.01);
         r.modulation.Domain = NParameterModulation::kFrequencyDomain;
       }},
  };
  // The lengths run from a single sample to the 256 the context is set up for. A new rig for each
  // pair keeps settings and read counts from carrying over.
  for (const Case& c : cases)
    for (int32_t n : {1, 5, 64, 256}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << n << " samples");
      ModulationRig rig;
      c.set(rig);
      // The helper's expectations hold only for constant sources, so the test stops here if a case
      // is not constant.
      ASSERT_TRUE(rig.modulation.IsConstant());
      ExpectRenderedOffsetsApplied<float>(rig, n);
      ExpectRenderedOffsetsApplied<double>(rig, n);
    }
}

TEST(NParameterModulationTest, AModulatorRendersOncePerContextUnlessPerTarget) {
  ScriptedModulatorList list(1);
  // A slope makes the output move within the block, so it has to be rendered and cannot be read as
  // one value.
  list.Output(0).slope = 0.01;
  NParameterModulation a(list, FakeModulationTarget(), nullptr);
  NParameterModulation b(list, FakeModulationTarget(), nullptr);
  for (NParameterModulation* m : {&a, &b}) {
    m->GroupCount = 1;
    m->SourceCount[0] = 1;
    m->GetParameters().Slot(0, 0).Source = 0;
  }
  NModulationContext context;
  context.Setup(1, 32);
  std::vector<float> out(32);
  a.RenderBlock(context, out.data(), 32);
  b.RenderBlock(context, out.data(), 32);
  EXPECT_EQ(list.Output(0).renders, 1);
  EXPECT_FALSE(a.IsConstant());
  // Starting a block drops the shared render; without this call the second pass could reuse the
  // old one.
  context.StartBlock();
  a.RenderBlock(context, out.data(), 32);
  b.RenderBlock(context, out.data(), 32);
  EXPECT_EQ(list.Output(0).renders, 2) << "once more in the next block";
  // Per target, a and b each need a render of their own, which takes the count from 2 to 4.
  list.Output(0).perTarget = true;
  context.StartBlock();
  a.RenderBlock(context, out.data(), 32);
  b.RenderBlock(context, out.data(), 32);
  EXPECT_EQ(list.Output(0).renders, 4);
}

TEST(NParameterModulationTest, DriftRepeatsFromASeedAndAllocatesNothing) {
  // Builds the list, the modulation and the context anew on each call, so the seed is the only
  // thing that differs between two runs.
  auto render = [](uint64_t seed) {
    ScriptedModulatorList list(16);
    list.environment.analogDrift = true;
    list.environment.driftSpeed = 1;
    NParameterModulation m(list, FakeModulationTarget(), nullptr);
    m.SetAnalogDrift(1);
    m.GroupCount = 4;
    for (int32_t g = 0; g < 4; ++g) {
      m.SourceCount[g] = 4;
      for (int32_t s = 0; s < 4; ++s) {
        m.GetParameters().Slot(g, s).Source = g * 4 + s;
        m.GetParameters().Slot(g, s).Op = s;
        list.Output(g * 4 + s).slope = 0.001 * (s + 1);
      }
    }
    m.GetParameters().Slot(1, 1).Invert = true;
    NModulationContext context;
    context.Setup(16, 512);
    context.SetRandomState(seed);
    std::vector<float> values(512);
    std::vector<float> all;
    // Room for four full blocks is reserved up front, so that collecting output inside the counted
    // section allocates nothing itself.
    all.reserve(4 * 512);
    const int64_t allocations = allocationtest::AllocationsDuring([&] {
      for (int32_t block = 0; block < 1000; ++block) {
        // The lengths go 1, 38, 75, 112 and so on, never above the 512 the context is set up for.
        // As 37 and 512 share no factor, 1000 blocks reach every length from 1 to 512.
        const int32_t n = 1 + (block * 37) % 512;
        context.StartBlock();
        std::fill(values.begin(), values.end(), 0.5f);
        m.ApplyBlock(context, values.data(), n);
        if (block < 4) all.insert(all.end(), values.begin(), values.begin() + n);
      }
    });
    if (allocationtest::CountsEveryBlock()) {
      EXPECT_EQ(allocations, 0);
    }
    return all;
  };
  EXPECT_EQ(render(42), render(42));
  EXPECT_NE(render(42), render(43));
}

TEST(NParameterModulationTest, ParametersAreNamedAfterTheTarget) {
  ScriptedModulatorList list(1);
  NPercentParameter cutoff(0.0, 1.0);
  cutoff.Declare(nullptr, "Cutoff", "Cut", "");
  cutoff.CreateModulation(list);
  NParameterModulation& modulation = *cutoff.GetModulation();
  NArray<NParameterBase*> parameters;
  modulation.ListParameters(parameters);
  // Depth and drift plus one amount for each of the 4 * 4 slots make 18. The assertion stops the
  // test before the loop could index past a shorter list.
  ASSERT_EQ(parameters.Count(), 18);
  const char* const expected[] = {"Depth", "Analog drift", "A1", "A2", "A3", "A4",
                                  "B1",    "B2",           "B3", "B4", "C1", "C2",
                                  "C3",    "C4",           "D1", "D2", "D3", "D4"};
  for (int32_t i = 0; i < 18; ++i) {
    SCOPED_TRACE(expected[i]);
    EXPECT_EQ(Printable(parameters[i]->GetName(false)),
              std::string("Cutoff mod  - ") + expected[i]);
    EXPECT_EQ(parameters[i]->GetFlags(0) & NParameterBase::kPublic, 0);
  }
  EXPECT_EQ(Printable(parameters[0]->GetShortName()), "Depth");
  EXPECT_EQ(Printable(parameters[1]->GetShortName()), "Analog");
  EXPECT_TRUE(parameters[2]->GetShortName().IsEmpty()) << "declared with \"~\": none";
}

TEST(NParameterModulationTest, ActiveWhenEnabledWithSourcesOrDrift) {
  ScriptedModulatorList list(1);
  NParameterModulation m(list, FakeModulationTarget(), nullptr);
  EXPECT_FALSE(m.IsActive()) << "no groups, no drift";
  // The group count alone makes it active; the test assigns no source to a slot.
  m.GroupCount = 1;
  EXPECT_TRUE(m.IsActive());
  m.Enabled = false;
  EXPECT_FALSE(m.IsActive());
  m.Enabled = true;
  m.GroupCount = 0;
  // With the groups gone again, drift alone has to keep the modulation active.
  list.environment.analogDrift = true;
  m.SetAnalogDrift(0.5);
  EXPECT_TRUE(m.IsActive());
  list.environment.suppressDrift = 1;
  EXPECT_FALSE(m.IsActive()) << "drift suppressed";
}
