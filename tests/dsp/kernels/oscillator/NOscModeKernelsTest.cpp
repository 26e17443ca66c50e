// The modifier modes 1 to 6: every variant against a double oracle over the
// counts and depth layouts, the modes' values on the probe table, the window
// factors and the vector cosine; every built mode: constant against
// per-sample depth, the depth shift's limit, counts below one and allocations.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/kernels/table/NKernelVariants.h"
#include "tests/AllocationCounter.h"
#include "tests/dsp/kernels/KernelTestSupport.h"
#include "tests/dsp/kernels/oscillator/OscTestSupport.h"

namespace {

using kerneltest::AvailableIsas;
using kerneltest::IsaName;
using kerneltest::Variant;
using namespace osctest;

// Every built mode; the oracle and value tests below cover modes 1 to 6, the
// others have theirs in NOscModeOracleTest.cpp and NOscMode07To19KernelsTest.cpp.
const char* const kModes[] = {"OscMode01", "OscMode02", "OscMode03", "OscMode04", "OscMode05",
                              "OscMode06", "OscMode07", "OscMode08", "OscMode09", "OscMode10",
                              "OscMode11", "OscMode12", "OscMode13", "OscMode14", "OscMode15",
                              "OscMode16", "OscMode17", "OscMode18", "OscMode19"};

// The phase each mode reads at, and the window after the read, in double.
double OracleTransform(int mode, double x, double d) {
  // The oracle only bends the phase and does not wrap it. Mode 4 at depth 1 turns phase 0.5 into
  // 8, and bringing that back into the cycle is left to the table read.
  switch (mode) {
  case 1: {
    // The break point runs from 0.01 at depth 0 to 0.99 at depth 1, so neither x / c nor the
    // division by 1 - c can meet a zero. At depth 0, phase 0.505 gives 0.5 + 0.5 * 0.495 / 0.99 =
    // 0.75.
    const double c = 0.98 * d + 0.01;
    return x <= c ? 0.5 * x / c : 0.5 + 0.5 * (x - c) / (1 - c);
  }
  case 2:
    // The exponent is 1 at depth 0.5 and grows to 8 at both ends, so the two branches meet in the
    // plain phase. At depth 1, phase 0.5 gives 0.5^8 = 0.00390625; at depth 0 it gives the mirror
    // image, 1 - 0.5^8 = 0.99609375.
    return d >= 0.5 ? std::pow(x, std::exp2(6 * d - 3))
                    : std::max(1 - std::pow(1 - x, std::exp2(3 - 6 * d)), 0.0);
  case 3: {
    // Here the break point reaches 1 at depth 1, which leaves the phase unchanged. Past the break
    // the phase stays at 0, so the rest of the cycle repeats the value at the table's start.
    const double c = 0.99 * d + 0.01;
    return x <= c ? x / c : 0.0;
  }
  default:
    // Modes 4, 5 and 6 share this phase, sped up from 1 times at depth 0 to 16 times at depth 1.
    // They differ only in the factor OracleWindow returns.
    return x * (15 * d + 1);
  }
}
double OracleWindow(int mode, double x) {
  const double pi = 3.141592653589793;
  // Both tapers last a quarter cycle and reach 1 where they meet the flat middle: 4 pi x is pi at
  // 0.25, and 4 pi x - 2 pi is pi at 0.75. Halfway up, at 0.125, the cosine is 0 and the factor
  // 0.5.
  if (mode == 5) {
    if (x < 0.25) return 0.5 - 0.5 * std::cos(4 * pi * x);
    if (x > 0.75) return 0.5 - 0.5 * std::cos(4 * pi * x - 2 * pi);
    return 1.0;
  }
  // Modes 1 to 4 get a factor of 1, so OracleMode can multiply without asking for the mode.
  return mode == 6 ? 0.5 - 0.5 * std::cos(2 * pi * x) : 1.0;
}
// The read as the kernel takes it: at the transformed phase in single precision.
double OracleMode(const OscTable& table, int mode, float x, float d, bool cubic) {
  const float y = static_cast<float>(OracleTransform(mode, x, d));
  // The window takes the untransformed phase x, not y: it shapes the cycle once, however many
  // times the sped-up phase runs through the table.
  return (cubic ? OracleCubic(table, y) : OracleLinear(table, y)) * OracleWindow(mode, x);
}

TEST(OscModeKernels, EveryVariantFollowsTheOracleForEveryDepthLayout) {
  const OscTable table = OscTable::Smooth();
  for (KernelIsa isa : AvailableIsas()) {
    for (int mode = 1; mode <= 6; ++mode) {
      const auto kernel = Variant<OscModeFn>(kModes[mode - 1], isa);
      for (int32_t count : kOscCounts) {
        // Shift 0 gives a depth per sample, 2 one depth per four samples, and 30 one depth for the
        // whole call, because i >> 30 is 0 at these counts.
        for (int32_t shift : {0, 2, 30}) {
          for (uint8_t cubic : {0, 1}) {
            SCOPED_TRACE(testing::Message()
                         << IsaName(isa) << " mode " << mode << " count " << count << " shift "
                         << shift << " cubic " << int(cubic));
            const int offset = count % 3;
            const std::vector<float> phases = SweepPhases(count, 1.0f);
            // The extra entry keeps the buffer from being empty at a count of 0. The values jump
            // about (0, 0.377, 0.754, 0.131), so neighbouring samples fall on both sides of depth
            // 0.5, where mode 2 changes its formula.
            std::vector<float> depth(count + 1);
            for (int32_t i = 0; i <= count; ++i)
              depth[i] = static_cast<float>(std::fmod(i * 0.377, 1.0));
            Guarded<float> phase(count, offset), out(count, offset);
            phase.Fill(phases);
            kernel(table.Get(), out.data(), phase.data(), depth.data(), shift, count, cubic);
            for (int32_t i = 0; i < count; ++i) {
              // With shift 2, sample 7 must take depth[1] = 0.377. With shift 30 all samples take
              // depth[0], which is 0; other constant depths are met in the tests below.
              const float d = depth[shift == 0 ? i : i >> shift];
              EXPECT_NEAR(out[i], OracleMode(table, mode, phases[i], d, cubic), 2e-5)
                  << "sample " << i << " phase " << phases[i] << " depth " << d;
            }
            EXPECT_TRUE(out.Intact());
          }
        }
      }
    }
  }
}

// On the probe table a read gives back the phase it reads at.
TEST(OscModeKernels, BendThePhaseAsTheModesSay) {
  const OscTable table = OscTable::Probe();
  struct Case {
    int mode;
    // The field reads holds the transformed phase after wrapping. Mode 4 at depth 1/15 doubles
    // 0.75 to 1.5, which reads 0.5; mode 2 at depth 0.2 sends phase 1 to 1, which reads 0. The
    // rows also sit exactly on break points, such as mode 1 with phase 0.01 at depth 0.
    float depth, phase, reads;
  } cases[] = {
      {1, 0.5f, 0.3f, 0.3f},           {1, 0.0f, 0.005f, 0.25f},     {1, 0.0f, 0.01f, 0.5f},
      {1, 1.0f, 0.99f, 0.5f},          {1, 0.0f, 0.505f, 0.75f},     {2, 0.5f, 0.3f, 0.3f},
      {2, 1.0f, 0.5f, 0.00390625f},    {2, 0.0f, 0.5f, 0.99609375f}, {2, 0.8f, 0.0f, 0.0f},
      {2, 0.2f, 1.0f, 0.0f},           {3, 1.0f, 0.3f, 0.3f},        {3, 0.0f, 0.005f, 0.5f},
      {3, 0.0f, 0.02f, 0.0f},          {3, 0.5f, 0.6f, 0.0f},        {4, 0.0f, 0.3f, 0.3f},
      {4, 1.0f, 0.5f, 0.0f},           {4, 1.0f / 15, 0.75f, 0.5f},  {4, 1.0f, 1.0f, 0.0f},
      {5, 0.3f, 0.5f, 0.0f /*mode4*/}, {6, 0.0f, 0.5f, 0.5f},
  };
  for (KernelIsa isa : AvailableIsas()) {
    for (const Case& c : cases) {
      const auto kernel = Variant<OscModeFn>(kModes[c.mode - 1], isa);
      const auto mode4 = Variant<OscModeFn>("OscMode04", isa);
      // As single samples (count 3) and inside the groups (count 16).
      for (int32_t count : {3, 16}) {
        for (uint8_t cubic : {0, 1}) {
          std::vector<float> phase(count, c.phase), out(count), plain(count);
          // One float can serve as the depth buffer only because shift 30 keeps the index at 0 for
          // these counts.
          kernel(table.Get(), out.data(), phase.data(), &c.depth, 30, count, cubic);
          mode4(table.Get(), plain.data(), phase.data(), &c.depth, 30, count, cubic);
          // All samples share one phase, so a vector lane or a leftover sample that disagrees with
          // the others shows up here.
          for (float v : out) {
            // Mode 5 between the tapers is mode 4.
            const float expected = c.mode == 5 ? plain[0] : c.reads;
            EXPECT_NEAR(v, expected, 2e-6) << IsaName(isa) << " mode " << c.mode << " depth "
                                           << c.depth << " phase " << c.phase << " x" << count;
          }
        }
      }
    }
  }
}

TEST(OscModeKernels, WindowsShapeTheCycle) {
  // Reading a table of ones leaves nothing but the window in the output, so neither the depth nor
  // the phase bend matters.
  const OscTable ones = OscTable::Of([](int32_t) { return 1.0f; });
  struct Case {
    float phase, tukey, hann;
  } cases[] = {{0.0f, 0.0f, 0.0f}, {0.125f, 0.5f, 0.1464466f}, {0.25f, 1.0f, 0.5f},
               {0.5f, 1.0f, 1.0f}, {0.75f, 1.0f, 0.5f},        {0.875f, 0.5f, 0.1464466f},
               {1.0f, 0.0f, 0.0f}};
  const float depth = 0.0f;
  for (KernelIsa isa : AvailableIsas()) {
    const auto tukey = Variant<OscModeFn>("OscMode05", isa);
    const auto hann = Variant<OscModeFn>("OscMode06", isa);
    for (int32_t count : {1, 16}) {
      for (const Case& c : cases) {
        std::vector<float> phase(count, c.phase), out(count);
        // The two windows are run with different reads, linear here and cubic for the other, since
        // a constant table gives 1 for both.
        tukey(ones.Get(), out.data(), phase.data(), &depth, 30, count, 0);
        for (float v : out)
          EXPECT_NEAR(v, c.tukey, 1e-6) << IsaName(isa) << " Tukey at " << c.phase;
        hann(ones.Get(), out.data(), phase.data(), &depth, 30, count, 1);
        for (float v : out)
          EXPECT_NEAR(v, c.hann, 1e-6) << IsaName(isa) << " Hann at " << c.phase;
      }
    }
  }
}

TEST(OscModeKernels, AConstantDepthEqualsARampHoldingIt) {
  const OscTable table = OscTable::Smooth();
  const int32_t count = 1000;
  const std::vector<float> phase = SweepPhases(count, 1.0f);
  for (KernelIsa isa : AvailableIsas()) {
    for (const char* name : kModes) {
      const auto kernel = Variant<OscModeFn>(name, isa);
      for (float d : {0.0f, 0.27f, 0.5f, 1.0f}) {
        const std::vector<float> held(count, d);
        std::vector<float> one(count), ramp(count);
        kernel(table.Get(), one.data(), phase.data(), &d, 30, count, 0);
        kernel(table.Get(), ramp.data(), phase.data(), held.data(), 0, count, 0);
        // The comparison is exact: a kernel may fetch a constant depth in its own way, but it must
        // then do the same arithmetic, with the same rounding, as for a depth per sample.
        EXPECT_EQ(one, ramp) << IsaName(isa) << " " << name << " depth " << d;
      }
    }
  }
}

TEST(OscModeKernels, ShiftsBeyond31AreHeldAt31AndCountsBelowOneWriteNothing) {
  const OscTable table = OscTable::Probe();
  // The second entry is a trap. With 20 samples a correctly held shift stays on index 0, while an
  // index of 1 would bring in the depth 99.
  const float depth[] = {0.4f, 99.0f};
  for (KernelIsa isa : AvailableIsas()) {
    for (const char* name : kModes) {
      const auto kernel = Variant<OscModeFn>(name, isa);
      std::vector<float> phase(20, 0.3f), out(20, 7.0f), held(20);
      kernel(table.Get(), out.data(), phase.data(), depth, 0, 0, 0);
      kernel(table.Get(), out.data(), phase.data(), depth, 0, -3, 0);
      EXPECT_EQ(out, std::vector<float>(20, 7.0f)) << name;
      kernel(table.Get(), held.data(), phase.data(), depth, 30, 20, 0);
      // A processor shift that looks only at the low five bits would turn 32 into 0, and sample 1
      // would then take the 99. As an unsigned number -1 is very large, so it belongs with the
      // shifts that are too big.
      for (int32_t shift : {31, 32, 40, -1})
        kernel(table.Get(), out.data(), phase.data(), depth, shift, 20, 0);
      EXPECT_EQ(out, held) << name;
    }
  }
}

TEST(OscModeKernels, AllocateNothing) {
  const OscTable table = OscTable::Smooth();
  const int32_t n = 100000;
  const std::vector<float> phase = SweepPhases(n, 1.0f), depth(n, 0.3f);
  std::vector<float> out(n);
  for (KernelIsa isa : AvailableIsas()) {
    // The kernels are looked up and stored before the counting starts, so growth of this vector is
    // not charged to them.
    std::vector<OscModeFn> kernels;
    for (const char* name : kModes)
      kernels.push_back(Variant<OscModeFn>(name, isa));
    const int64_t allocations = allocationtest::AllocationsDuring([&] {
      for (OscModeFn kernel : kernels)
        kernel(table.Get(), out.data(), phase.data(), depth.data(), 0, n, 1);
    });
    EXPECT_EQ(allocations, 0) << IsaName(isa);
  }
}

// The windows' vector cosine: exact at 0, pi, 2 pi and 4 pi, within a few
// ulp of the library's over the arguments the windows pass.
TEST(OscCosineApprox, SpecialValuesAndLargestErrorAgainstTheLibrary) {
  std::vector<std::pair<KernelIsa, decltype(&simd_avx2::OscCosineLanes)>> builds;
  const int level = GetInstructionSetLevel();
  // The level is tested before a build is added, because running instructions the processor lacks
  // would end the whole test program. A processor at the AVX-512 level runs both builds.
  if (level >= kInstructionSetAvx2)
    builds.emplace_back(KernelIsa::kAvx2, simd_avx2::OscCosineLanes);
  if (level >= kInstructionSetAvx512)
    builds.emplace_back(KernelIsa::kAvx512, simd_avx512::OscCosineLanes);
  if (builds.empty()) GTEST_SKIP() << "no build with fused multiply-add runs here";
  if (level < kInstructionSetAvx512) std::printf("AVX-512 cosine skipped: not on this processor\n");
  const int32_t n = 1 << 16;
  std::vector<float> src(n), dst(n);
  // The arguments step by pi / 2048 up to just below 32 pi, with alternating signs, so
  // neighbouring lanes hold different signs and the evenness of the cosine is covered too.
  for (int32_t i = 0; i < n; ++i)
    src[i] = static_cast<float>(i * (100.53096491487338 / n)) * (i % 2 ? 1.0f : -1.0f);
  // These are the floats nearest to the multiples of pi. They miss them by less than 1e-6, which
  // moves the cosine by less than 1e-12, so the correctly rounded result is exactly 1 or -1.
  const float special[] = {0.0f, 3.1415927f, 6.2831855f, 12.566371f};
  const float expected[] = {1.0f, -1.0f, 1.0f, 1.0f};
  for (const auto& [isa, lanes] : builds) {
    for (int32_t width : {4, 8, 16}) {
      if (width == 16 && isa != KernelIsa::kAvx512) continue;
      float s[16], d[16];
      for (int k = 0; k < 4; ++k) {
        for (float& v : s)
          v = special[k];
        lanes(d, s, width, width);
        EXPECT_EQ(d[0], expected[k]) << IsaName(isa) << " cos " << special[k];
      }
      lanes(dst.data(), src.data(), n, width);
      double worst = 0.0;
      for (int32_t i = 0; i < n; ++i) {
        const double exact = std::cos(static_cast<double>(src[i]));
        // The unit is the float spacing at the exact value, but at least 2^-24. Near a zero of the
        // cosine the spacing shrinks towards nothing and would make a tiny absolute error look
        // huge: at 0.001 it is 2^-33.
        const double ulp = std::max(std::ldexp(1.0, std::ilogb(static_cast<float>(exact)) - 23),
                                    std::ldexp(1.0, -24));
        worst = std::max(worst, std::fabs(dst[i] - exact) / ulp);
      }
      std::printf("%s cosine, %d lanes: largest error %.2f ulp up to 32 pi\n", IsaName(isa), width,
                  worst);
      // Four units are about 2.4e-7 in absolute terms wherever the cosine stays below 1 in
      // magnitude.
      EXPECT_LT(worst, 4.0) << IsaName(isa) << " width " << width;
    }
  }
}

} // namespace
