// The ratio module: its curves, the ramp of a change, the missing side-chain
// and the exact ends, through the block driver and the direct path.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

#include "AllocationCounter.h"
#include "FakeModularParent.h"
#include "dsp/mixing/CrossfadeGains.h"
#include "modules/mixer/RatioModule.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The parent is declared before the module, so it is built first and destroyed last, and the
// module never outlives the parent that adopted it. Swapping the two members would break that.
struct Ratio {
  explicit Ratio(double rate = 44100) : module(NPluginDescription{}) {
    parent.Adopt(module, 2, rate);
  }
  // Main (1, 0) and side-chain (0, 1): channel 0 gives m(x), channel 1 s(x).
  ModuleBlock Run(int32_t samples, bool direct = false) {
    // Channels 0 and 1 are the main input, 2 and 3 the side-chain. Each output channel has a
    // signal on just one of its two inputs, so the constant 1 lets the curve's gain be read
    // straight from the output.
    ModuleBlock in(4, samples), out(2, samples);
    std::fill(in[0].begin(), in[0].end(), 1.0f);
    std::fill(in[3].begin(), in[3].end(), 1.0f);
    if (direct) {
      NModulationContext context;
      // The direct path has to announce the block length itself before ProcessModule; the block
      // driver takes the length as an argument.
      module.PrepareBlock(samples);
      module.ProcessModule(reinterpret_cast<intptr_t>(&context), nullptr, in.Channels(),
                           out.Channels(), samples, false);
    } else {
      module.ProcessBlock(in.Channels(), out.Channels(), samples, nullptr);
    }
    return out;
  }
  // A new ratio takes effect as a ramp over the next block, so callers that want the steady gains
  // run one block first and read the second.
  void Set(double ratio, int32_t curve) {
    SetValue(module.ratio, ratio);
    module.mode.GetValue().SetIndex(curve);
  }
  FakeModularParent parent;
  RatioModule module;
};

TEST(RatioModuleTest, CurvesAtFivePositions) {
  // Rises as a sine to 1 and stays there: without the limit, curves 4 to 7 would fall again past
  // their peak. For curve 6 at x = 0.3 the argument is 0.6 pi, which is cut to pi / 2 and gives 1.
  auto up = [](double p) { return std::sin(std::min(p, kPi / 2)); };
  auto smooth = [&](double p) { return 0.5 + 0.5 * up(p); };
  // s(x) and m(x) of the eight curves.
  auto side = [&](int32_t curve, double x) {
    const double table[8] = {x * x,
                             x,
                             std::sin(x * kPi / 2),
                             std::min(2 * x, 1.0),
                             up(kPi * x),
                             smooth(2 * kPi * x - kPi / 2),
                             up(2 * kPi * x),
                             smooth(4 * kPi * x - kPi / 2)};
    return table[curve];
  };
  // Each main curve is the side-chain curve mirrored, m(x) = s(1 - x). For curve 0 at x = 0.3 the
  // side-chain gets 0.09 and the main input 0.7 * 0.7 = 0.49. A curve changed in one table must be
  // changed in the other.
  auto main = [&](int32_t curve, double x) {
    const double table[8] = {(1 - x) * (1 - x),         1 - x,
                             std::cos(x * kPi / 2),     std::min(2 - 2 * x, 1.0),
                             up(kPi - kPi * x),         smooth(3 * kPi / 2 - 2 * kPi * x),
                             up(2 * kPi - 2 * kPi * x), smooth(7 * kPi / 2 - 4 * kPi * x)};
    return table[curve];
  };
  for (bool direct : {false, true})
    for (int32_t curve = 0; curve < 8; ++curve)
      for (double x : {0.0, 0.3, 0.5, 0.9, 1.0}) {
        Ratio r;
        r.Set(x, curve);
        // This block takes up the ramp to x; the gains are read from the one after it.
        r.Run(32, direct);
        const ModuleBlock out = r.Run(32, direct);
        EXPECT_NEAR(out.data[0][7], main(curve, x), 1e-6) << curve << " at " << x;
        EXPECT_NEAR(out.data[1][7], side(curve, x), 1e-6) << curve << " at " << x;
      }
  // Spot values the curves are known by.
  Ratio r;
  r.Set(0.9, 6);
  r.Run(8);
  EXPECT_NEAR(r.Run(8).data[0][0], 0.587785, 1e-6); // "Cut": sin(0.2 pi)
}

TEST(RatioModuleTest, AChangeRampsOverTheNextBlockThenHolds) {
  Ratio r;
  r.Set(0, 1);
  r.Run(16);
  r.Set(1, 1);
  const ModuleBlock ramp = r.Run(100);
  // The ramp divides by the block length, so sample 99 stands at 0.99 and the full value is first
  // reached at sample 0 of the next block.
  for (int32_t i : {0, 25, 99}) {
    EXPECT_NEAR(ramp.data[0][i], 1 - i / 100.0, 1e-6) << i;
    EXPECT_NEAR(ramp.data[1][i], i / 100.0, 1e-6) << i;
  }
  const ModuleBlock held = r.Run(100);
  EXPECT_NEAR(held.data[0][0], 0, 1e-7);
  EXPECT_NEAR(held.data[1][0], 1, 1e-7);
}

TEST(RatioModuleTest, ModulatedRatioTakesACurvePerSampleInTheDirectPath) {
  // The parent must allow modulatable parameters, or the ratio gets no modulation object and the
  // assertion below stops the test.
  FakeModularParent parent(6, NModulePlugin::kModulatableParameters);
  RatioModule module(NPluginDescription{});
  parent.Adopt(module);
  auto* modulation = static_cast<SourceModulation*>(module.ratio.GetModulation());
  ASSERT_NE(modulation, nullptr);
  modulation->GroupCount = 1;
  // The expected values take the source as the sample index, so this amount adds 0.01 * i: at
  // sample 63 the ratio is moved by 0.63, which keeps it inside 0 to 1.
  modulation->SetAmount(0, 0.01);
  SetValue(module.ratio, 0);
  module.mode.GetValue().SetIndex(1);
  ModuleBlock in(4, 64), out(2, 64);
  std::fill(in[0].begin(), in[0].end(), 1.0f);
  std::fill(in[3].begin(), in[3].end(), 1.0f);
  NModulationContext context;
  context.Setup(1, 64);
  const auto run = [&] {
    context.StartBlock();
    module.PrepareBlock(64);
    module.ProcessModule(reinterpret_cast<intptr_t>(&context), nullptr, in.Channels(),
                         out.Channels(), 64, false);
  };
  // The first block ramps from the default 0.5 to 0 under the modulation.
  run();
  for (int32_t i : {0, 10, 63}) {
    // The ramp and the modulation add up. At i = 10 this is 0.5 - 0.078125 + 0.1 = 0.521875, and
    // the linear curve gives x to the side-chain and 1 - x to the main input.
    const double x = 0.5 - 0.5 * i / 64 + 0.01 * i;
    EXPECT_NEAR(out[0][i], 1 - x, 1e-5) << i;
    EXPECT_NEAR(out[1][i], x, 1e-5) << i;
  }
  // Then the modulation alone.
  run();
  for (int32_t i : {0, 10, 63}) {
    EXPECT_NEAR(out[0][i], 1 - 0.01 * i, 1e-5) << i;
    EXPECT_NEAR(out[1][i], 0.01 * i, 1e-5) << i;
  }
}

TEST(RatioModuleTest, WithoutASideChainOnlyTheInputStageRuns) {
  // Three ways to have no side-chain: one active input bus, side-chain pointers equal to the main
  // ones, and a null pointer for one side-chain channel.
  for (int32_t variant = 0; variant < 3; ++variant) {
    Ratio r;
    // At ratio 1 a crossfade would drop the main input entirely, so finding that input in the
    // result shows that the crossfade was skipped.
    r.Set(1, 1);
    SetValue(r.module.volume, 0.5);
    ModuleBlock in(4, 16, 1.0f), out(2, 16);
    if (variant == 0) r.module.SetActiveInputBusCount(1);
    if (variant == 1) in.pointers[2] = in.pointers[0], in.pointers[3] = in.pointers[1];
    if (variant == 2) in.pointers[2] = nullptr;
    // The module's own entry: the driver would copy the buses apart.
    r.module.ProcessBasicPlugin(in.Channels(), out.Channels(), 16);
    r.module.ProcessBasicPlugin(in.Channels(), out.Channels(), 16);
    // The volume acts squared: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(out[0][3], 0.25, 1e-6) << variant; // the main input at volume 0.5
  }
}

TEST(RatioModuleTest, EndsAreBitExactAndNothingAllocates) {
  for (double rate : {44100.0, 96000.0}) {
    Ratio r(rate);
    ModuleBlock main = SineBlock(2, 512, rate, 997), side = SineBlock(2, 512, rate, 313, 7);
    ModuleBlock in(4, 512);
    // The input block borrows the buffers of main and side instead of copying them, so both must
    // live as long as it is used.
    in.pointers = {main.pointers[0], main.pointers[1], side.pointers[0], side.pointers[1]};
    for (double x : {0.0, 1.0}) {
      r.Set(x, 2);
      ModuleBlock out(2, 512);
      r.module.ProcessBlock(in.Channels(), out.Channels(), 512, nullptr);
      // The second pass over the same samples is the one compared, after the first has ramped to
      // the end of the range.
      r.module.ProcessBlock(in.Channels(), out.Channels(), 512, nullptr);
      EXPECT_EQ(out.data, x == 0 ? main.data : side.data) << rate << " " << x;
    }
    // The first block longer than announced grows the buffers once; then
    // varied blocks, settings and both paths allocate nothing.
    ModuleBlock out(2, 2048), wide = SineBlock(4, 2048, rate, 500);
    r.module.ProcessBlock(wide.Channels(), out.Channels(), 2048, nullptr);
    NModulationContext context;
    r.module.ProcessModule(reinterpret_cast<intptr_t>(&context), nullptr, wide.Channels(),
                           out.Channels(), 2048, false);
    const int64_t allocations = allocationtest::AllocationsDuring([&] {
      for (int32_t k = 0; k < 1000; ++k) {
        // 11 ratios and 8 curves share no factor, so 1000 rounds go through all 88 pairs. Odd
        // rounds take the block driver and even ones the direct path.
        r.Set((k % 11) / 10.0, k % 8);
        SetValue(r.module.gain, (k % 5) - 2.0);
        SetValue(r.module.panorama, ((k % 3) - 1) * 0.3);
        // Lengths stay within 1 to 2048, the size that both paths have already seen; a longer
        // block could grow the buffers and spoil the count.
        const int32_t n = 1 + (k * 53) % 2048;
        if (k % 2) {
          r.module.ProcessBlock(wide.Channels(), out.Channels(), n, nullptr);
        } else {
          r.module.PrepareBlock(n);
          r.module.ProcessModule(reinterpret_cast<intptr_t>(&context), nullptr, wide.Channels(),
                                 out.Channels(), n, false);
        }
      }
    });
    // The count is asserted just where the counter reports that it sees every block; elsewhere the
    // loop still runs, but its number proves nothing.
    if (allocationtest::CountsEveryBlock()) {
      EXPECT_EQ(allocations, 0) << rate;
    }
  }
}

TEST(RatioModuleTest, SteadyGainsFollowEveryChangeOfCurveAndRatio) {
  // Repeats, a curve changed at the same ratio, a ratio changed at the same
  // curve and returns to earlier pairs.
  const std::pair<double, int32_t> steps[] = {{0.3, 2}, {0.3, 2}, {0.3, 0}, {0.7, 0}, {0.3, 2},
                                              {0.3, 5}, {1.0, 5}, {0.0, 5}, {0.0, 2}, {0.7, 0}};
  for (bool direct : {false, true}) {
    // One module goes through all the steps, so gains kept from an earlier pair of ratio and curve
    // would show up as a mismatch.
    Ratio r;
    for (const auto& [x, curve] : steps) {
      r.Set(x, curve);
      r.Run(16, direct); // ramps to the new ratio
      const ModuleBlock out = r.Run(16, direct);
      float side = 0, main = 0;
      // The side-chain gain comes first in the argument list, although main is output channel 0.
      CrossfadeGains(&curve, x, &side, &main);
      for (int32_t i : {0, 15}) {
        // Compares bits and not values, so a difference in the last place or in the sign of zero
        // fails too.
        EXPECT_EQ(std::bit_cast<uint32_t>(out.data[0][i]), std::bit_cast<uint32_t>(main))
            << direct << " curve " << curve << " at " << x;
        EXPECT_EQ(std::bit_cast<uint32_t>(out.data[1][i]), std::bit_cast<uint32_t>(side))
            << direct << " curve " << curve << " at " << x;
      }
    }
  }
}

TEST(RatioModuleTest, UnityInputStageCrossfadesExactlyAsTheStagesWould) {
  // A gain of 1e-300 dB multiplies by exactly 1 but keeps the input stage
  // running, so that the second module takes the staged path.
  Ratio unity, staged;
  SetValue(staged.module.gain, 1e-300);
  const int32_t kLongest = 67;
  ModuleBlock main = SineBlock(2, kLongest, 44100, 997), side = SineBlock(2, kLongest, 44100, 313);
  // Infinities and a NaN must come through both paths alike as well, which is why the results are
  // compared as bytes: a NaN is not equal to itself.
  main[0][5] = std::numeric_limits<float>::infinity();
  main[1][9] = std::numeric_limits<float>::quiet_NaN();
  side[0][11] = -std::numeric_limits<float>::infinity();
  for (int32_t k = 0; k < 60; ++k) {
    // The ratio and the curve hold for some blocks and move for others.
    const double x = (k / 3 % 5) / 4.0;
    const int32_t curve = k / 7 % 8;
    unity.Set(x, curve), staged.Set(x, curve);
    // 67 is prime, so the 60 blocks all have different lengths; k = 36 gives the longest, 67.
    const int32_t n = 1 + (k * 13) % kLongest;
    // Outputs apart, in place of the main input, and the side-chain itself.
    const int32_t layout = k % 3;
    std::vector<float> results[2][2];
    for (int32_t which = 0; which < 2; ++which) {
      // Fresh copies for each module, because two of the layouts write over an input. The input
      // block has no samples of its own, just four pointers to the copies.
      ModuleBlock mainCopy(2, kLongest), sideCopy(2, kLongest), out(2, kLongest), in(4, 0);
      mainCopy.data = main.data, sideCopy.data = side.data;
      in.pointers = {mainCopy.pointers[0], mainCopy.pointers[1], sideCopy.pointers[0],
                     sideCopy.pointers[1]};
      float** outputs = layout == 0   ? out.Channels()
                        : layout == 1 ? in.Channels()
                                      : in.Channels() + 2;
      (which ? staged : unity).module.ProcessBasicPlugin(in.Channels(), outputs, n);
      for (int32_t c = 0; c < 2; ++c)
        results[which][c].assign(outputs[c], outputs[c] + n);
    }
    for (int32_t c = 0; c < 2; ++c)
      EXPECT_EQ(std::memcmp(results[0][c].data(), results[1][c].data(), sizeof(float) * n), 0)
          << "block " << k << " channel " << c;
  }
}

} // namespace
