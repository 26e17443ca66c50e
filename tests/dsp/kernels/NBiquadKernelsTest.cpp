/*
 * Checks the single filter kernels level by level: the float and double biquads, the merged
 * fourth-order section, the one-pole filter, and the steps that prepare and merge them. Variant
 * picks a kernel by name and level, so most tests loop over the available levels. Scalar double
 * recursions serve as references within a tolerance, while MatrixArithmetic repeats the matrix
 * levels' operations for comparison by bits. A dirty flag on filters and sections marks derived
 * data as stale, so the tests take fresh copies or control that flag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dsp/filters/NBiquadDesign.h"
#include "dsp/kernels/filter/NBiquadFilter.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/dsp/kernels/FilterTestSupport.h"
#include "tests/dsp/kernels/KernelTestSupport.h"
#include "tests/dsp/kernels/LevelCpu.h"

namespace biquadkernelstest {

using namespace kerneltest;

// Sample counts for one call. They include 0, lengths below a step of four, odd leftovers and both
// sides of 256. At the matrix levels the kernels on doubles run just the multiples of 4: 0, 4, 8,
// 256 and 600.
const int32_t kSectionCounts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 256, 257, 600};

bool MatrixLevel(KernelIsa isa) {
  return isa != KernelIsa::kSse2;
}

NBiquadFilter DesignedFilter(BiquadType type, double gainDb, double frequency, double q) {
  NBiquadFilter filter;
  filter.Setup(static_cast<int32_t>(type), gainDb, frequency, 48000, q);
  return filter;
}

// The order is y[n-1], x[n-1], y[n-2], x[n-2]. The values are nonzero so that a kernel ignoring
// its history fails on the first samples.
NBiquadState StartState() {
  return NBiquadState{{0.25, -0.5, 0.125, 0.75}};
}

// The plain double recursion the kernels are measured against, unlimited.
std::vector<double> Recursion(const NBiquadFilter& f, NBiquadState& s,
                              const std::vector<double>& x) {
  std::vector<double> y(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    y[i] = f.b0 * x[i] + f.b1 * s.v[1] + f.b2 * s.v[3] + f.a1 * s.v[0] + f.a2 * s.v[2];
    // The new state is built in full before it is assigned, so the old y and x are still there to
    // move back: {0.25, -0.5, 0.125, 0.75} with an input of 1 becomes {y, 1, 0.25, -0.5}.
    s = NBiquadState{{y[i], x[i], s.v[0], s.v[1]}};
  }
  return y;
}

// This state is laid out differently from the biquad's: four past inputs, newest first, then four
// past outputs. f0 to f4 weigh the inputs and d1 to d4 the outputs.
std::vector<double> Iir4Recursion(const NIir4Section& c, NIir4State& s,
                                  const std::vector<double>& x) {
  std::vector<double> y(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    const double* v = s.v;
    y[i] = c.f0 * x[i] + c.f1 * v[0] + c.f2 * v[1] + c.f3 * v[2] + c.f4 * v[3] + c.d1 * v[4] +
           c.d2 * v[5] + c.d3 * v[6] + c.d4 * v[7];
    s = NIir4State{{x[i], v[0], v[1], v[2], y[i], v[4], v[5], v[6]}};
  }
  return y;
}

double Peak(const std::vector<double>& y) {
  double peak = 1e-30;
  for (double v : y)
    peak = std::max(peak, std::fabs(v));
  return peak;
}

// Outputs and states agree within `relative` of the output's peak.
template <typename T>
void ExpectClose(const std::vector<T>& actual, const std::vector<double>& expected,
                 const double* state, const double* expectedState, int states, double relative,
                 const std::string& where) {
  // With no samples the peak is its floor of 1e-30, and the bound becomes so small that the states
  // must in effect be unchanged. A failed ASSERT_NEAR leaves this helper only, and the calling
  // test goes on.
  const double bound = relative * Peak(expected);
  for (size_t i = 0; i < expected.size(); ++i)
    ASSERT_NEAR(actual[i], expected[i], bound) << where << " sample " << i;
  for (int k = 0; k < states; ++k)
    ASSERT_NEAR(state[k], expectedState[k], bound) << where << " state " << k;
}

template <typename T = double>
std::vector<T> Inputs(int32_t count, int seed) {
  return Noise<T>(count, seed);
}

// A source block of doubles with two writable doubles before it, `offset`
// doubles past a 32-byte boundary, and a 32-byte aligned destination.
struct DoubleBlocks {
  // Rounding up to 64 bytes costs at most 7 doubles and the lead another 4, so the destination
  // begins at index 711 or lower and 600 samples end by 1311, inside the 1432. The lead also holds
  // the two doubles written before the source.
  std::vector<double> storage = std::vector<double>(2 * 700 + 32);
  double* Source(int offset) {
    const uintptr_t raw = reinterpret_cast<uintptr_t>(storage.data());
    return reinterpret_cast<double*>((raw + 63) & ~uintptr_t{63}) + 4 + offset;
  }
  // Source(3) with 600 samples ends 603 doubles in, short of the destination at 700. Those 700
  // doubles are 5600 bytes, a multiple of 32, so the alignment carries over.
  double* Destination() { return Source(0) + 700; }
};

class BiquadKernelsTest : public ::testing::Test {};

TEST_F(BiquadKernelsTest, BiquadProcessFFollowsTheRecursionOverCountsAndOffsets) {
  const NBiquadFilter designed = DesignedFilter(BiquadType::Peak, 9, 2000, 0.8);
  for (KernelIsa isa : AvailableIsas()) {
    const auto kernel = Variant<BiquadProcessFFn>("BiquadProcessF", isa);
    for (int32_t count : kSectionCounts)
      for (int offset = 0; offset < 4; ++offset) {
        NBiquadFilter filter = designed;
        const std::vector<float> source = Inputs<float>(count, offset + 1);
        std::vector<float> src(count + 4), dst(count + 4, 7.0f);
        std::copy(source.begin(), source.end(), src.begin() + offset);
        NBiquadState state = StartState(), expectedState = StartState();
        // The two offsets add up to 3, so source and destination are never equally placed within a
        // group of four floats.
        kernel(&filter, &state, src.data() + offset, dst.data() + (3 - offset), count);
        const std::vector<double> expected =
            Recursion(designed, expectedState, std::vector<double>(source.begin(), source.end()));
        const std::vector<float> out(dst.begin() + (3 - offset),
                                     dst.begin() + (3 - offset) + count);
        ExpectClose(out, expected, state.v, expectedState.v, 4, 1e-6,
                    std::string(IsaName(isa)) + " count " + std::to_string(count));
        EXPECT_EQ(dst[3 - offset + count], 7.0f) << "writes past the block";
      }
  }
}

TEST_F(BiquadKernelsTest, BiquadProcessDFollowsTheRecursionWithinEachLevelsObligations) {
  const NBiquadFilter designed = DesignedFilter(BiquadType::LowPass, 0, 3000, 2.0);
  DoubleBlocks blocks;
  for (KernelIsa isa : AvailableIsas()) {
    const auto kernel = Variant<BiquadProcessDFn>("BiquadProcessD", isa);
    for (int32_t count : kSectionCounts) {
      // At the matrix levels this kernel takes whole groups of four; the float kernel is tested
      // without that restriction.
      if (MatrixLevel(isa) && count % 4 != 0) continue;
      for (int offset = 0; offset < 4; ++offset) {
        NBiquadFilter filter = designed;
        const std::vector<double> x = Inputs(count, offset + 3);
        double* src = blocks.Source(offset);
        std::copy(x.begin(), x.end(), src);
        NBiquadState state = StartState(), expectedState = StartState();
        kernel(&filter, &state, src, blocks.Destination(), count);
        const std::vector<double> expected = Recursion(designed, expectedState, x);
        const std::vector<double> out(blocks.Destination(), blocks.Destination() + count);
        ExpectClose(out, expected, state.v, expectedState.v, 4, 1e-12,
                    std::string(IsaName(isa)) + " count " + std::to_string(count));
        // The matrix levels prepare a dirty filter before use.
        EXPECT_EQ(filter.dirty, !(MatrixLevel(isa) && count > 0));
      }
    }
  }
}

TEST_F(BiquadKernelsTest, SplitBlocksEqualOneCallAtEveryLevel) {
  const NBiquadFilter designed = DesignedFilter(BiquadType::HighShelf, -6, 5000, 0.7);
  const std::vector<int32_t> splits = {8, 252, 340}; // whole steps of every level
  for (KernelIsa isa : AvailableIsas()) {
    const auto floats = Variant<BiquadProcessFFn>("BiquadProcessF", isa);
    const auto doubles = Variant<BiquadProcessDFn>("BiquadProcessD", isa);
    const std::vector<float> x = Inputs<float>(600, 5);
    NBiquadFilter filter = designed;
    NBiquadState whole{}, pieces{};
    std::vector<float> one(600), split(600);
    floats(&filter, &whole, x.data(), one.data(), 600);
    // k advances after a piece is done: the pieces start at 0, 8 and 260, and the loop ends at
    // 600.
    for (int32_t at = 0, k = 0; at < 600; at += splits[k++])
      floats(&filter, &pieces, x.data() + at, split.data() + at, splits[k]);
    EXPECT_EQ(one, split) << IsaName(isa);
    EXPECT_EQ(std::memcmp(&whole, &pieces, sizeof whole), 0) << IsaName(isa);

    DoubleBlocks a, b;
    const std::vector<double> xd = Inputs(600, 6);
    NBiquadState wholeD{}, piecesD{};
    std::copy(xd.begin(), xd.end(), a.Source(0));
    doubles(&filter, &wholeD, a.Source(0), a.Destination(), 600);
    for (int32_t at = 0, k = 0; at < 600; at += splits[k++]) {
      // Each piece is moved to the start of another buffer, without its predecessor in front of
      // it, so the history has to come from the state.
      std::copy(xd.begin() + at, xd.begin() + at + splits[k], b.Source(0));
      doubles(&filter, &piecesD, b.Source(0), b.Destination(), splits[k]);
      EXPECT_EQ(std::memcmp(b.Destination(), a.Destination() + at, sizeof(double) * splits[k]), 0)
          << IsaName(isa) << " piece at " << at;
    }
    EXPECT_EQ(std::memcmp(&wholeD, &piecesD, sizeof wholeD), 0) << IsaName(isa);
  }
}

TEST_F(BiquadKernelsTest, ACountOfZeroOrLessKeepsEveryStateBitForBit) {
  NBiquadFilter filter = DesignedFilter(BiquadType::Notch, 0, 1000, 1);
  NBiquadFilter second = DesignedFilter(BiquadType::LowPass, 0, 500, 1);
  NIir4Section* section = filter.PreparePair(&second, nullptr, nullptr);
  float f[4] = {1, 2, 3, 4};
  double d[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (KernelIsa isa : AvailableIsas())
    for (int32_t count : {0, -1, -8}) {
      const NBiquadState before = StartState();
      NBiquadState state = before;
      Variant<BiquadProcessFFn>("BiquadProcessF", isa)(&filter, &state, f, f, count);
      Variant<BiquadProcessDFn>("BiquadProcessD", isa)(&filter, &state, d + 2, d + 4, count);
      EXPECT_EQ(std::memcmp(&state, &before, sizeof state), 0) << IsaName(isa);
      const NIir4State before4{{1, -2, 3, -4, 5, -6, 7, -8}};
      NIir4State state4 = before4;
      Variant<Iir4ProcessFn>("Iir4Process", isa)(section, &state4, d, count);
      EXPECT_EQ(std::memcmp(&state4, &before4, sizeof state4), 0) << IsaName(isa);
      // The last argument is the previous output, and the return value is the one to carry into
      // the next call, so with no samples it must come back unchanged.
      EXPECT_EQ(Variant<OnePoleProcessFn>("OnePoleProcess", isa)(f, f, count, 0.5, 0.5, -0.25),
                -0.25);
      EXPECT_EQ(std::vector<float>(f, f + 4), (std::vector<float>{1, 2, 3, 4}));
    }
}

// A gain of 10 from the input alone, and a filter that doubles its output each
// sample (runaway).
NBiquadFilter Coefficients(double b0, double a1) {
  NBiquadFilter filter;
  filter.b0 = b0;
  filter.a1 = a1;
  // The coefficients are written without going through Setup, so the flag is raised by hand to
  // have the matrix built from them.
  filter.dirty = true;
  return filter;
}

// The matrix levels' arithmetic one lane at a time, fused as they fuse: per
// block of four, u[k] = b2 x[n+k-2] + (b1 x[n+k-1] + b0 x[n+k]), each output
// from the rows in their order (u0 .. u3, then y[n-2], y[n-1]), then held at
// the limit in the vector operand order (NaN to -limit). count a multiple of 4.
std::vector<double> MatrixArithmetic(const NBiquadFilter& f, NBiquadState& s,
                                     const std::vector<double>& x) {
  // The matrix must already be prepared for f. Rows 0 and 1 weigh y[n-2] and y[n-1], rows 2 to 5
  // weigh u0 to u3, and each column belongs to one output lane.
  const double* m = f.matrix;
  std::vector<double> y(x.size());
  double x2 = s.v[3], x1 = s.v[1], y2 = s.v[2], y1 = s.v[0];
  for (size_t i = 0; i + 4 <= x.size(); i += 4) {
    // The window holds the two samples before the block and the four in it: u[0] takes in[0] to
    // in[2], and u[3] takes in[3] to in[5].
    const double in[6] = {x2, x1, x[i], x[i + 1], x[i + 2], x[i + 3]};
    double u[4];
    for (int k = 0; k < 4; ++k)
      u[k] = std::fma(f.b2, in[k], std::fma(f.b1, in[k + 1], f.b0 * in[k + 2]));
    for (int lane = 0; lane < 4; ++lane) {
      // The lanes build on the outputs of the previous block, not on each other, so limiting one
      // lane does not change the next lane of the same block.
      double v = m[8 + lane] * u[0];
      for (int k = 1; k < 4; ++k)
        v = std::fma(m[8 + 4 * k + lane], u[k], v);
      v = std::fma(m[4 + lane], y1, std::fma(m[lane], y2, v));
      // A NaN fails this comparison and becomes -100000, so it cannot enter the next block through
      // the carried outputs.
      v = v > -100000.0 ? v : -100000.0;
      y[i + lane] = v < 100000.0 ? v : 100000.0;
    }
    x2 = x[i + 2];
    x1 = x[i + 3];
    y2 = y[i + 2];
    y1 = y[i + 3];
  }
  s = NBiquadState{{y1, x1, y2, x2}};
  return y;
}

TEST_F(BiquadKernelsTest, TheMatrixLevelsRunTheMatrixArithmeticBitForBit) {
  struct ArithmeticCase {
    const char* what;
    NBiquadFilter filter;
    std::vector<double> x;
  };
  std::vector<double> impulse(64, 0.0), specials = Inputs(256, 9);
  impulse[0] = 1;
  // Steps of 37 reach indices 0, 37, 74, 111 and so on, with NaN at the even ones and infinity at
  // the odd ones, and so hit each of the four lanes.
  for (size_t i = 0; i < specials.size(); i += 37)
    specials[i] = i % 2 ? std::numeric_limits<double>::infinity() : std::nan("");
  const std::vector<ArithmeticCase> cases = {
      {"low-pass", DesignedFilter(BiquadType::LowPass, 0, 5000, 0.7), Inputs(512, 3)},
      {"peak", DesignedFilter(BiquadType::Peak, 12, 150, 4), Inputs(256, 4)},
      // Passes the limit in the middle of a block.
      {"runaway", Coefficients(1, 2), impulse},
      {"NaN and infinities", DesignedFilter(BiquadType::HighPass, 0, 300, 0.5), specials},
  };
  for (KernelIsa isa : AvailableIsas()) {
    if (!MatrixLevel(isa)) continue;
    for (const ArithmeticCase& c : cases) {
      NBiquadFilter filter = c.filter;
      // Prepared up front because the reference reads the matrix; the kernel is then given the
      // same prepared filter.
      Variant<BiquadPrepareFn>("BiquadPrepare", isa)(&filter);
      // The start state feeds into the runaway case: its first output is 1 + 2 * 0.25 = 1.5, and
      // doubling brings it to 98304 at index 16. Index 17 would be 196608 and is held at 100000,
      // in the second lane of its block.
      NBiquadState expectedState = StartState(), state = StartState();
      const std::vector<double> expected = MatrixArithmetic(filter, expectedState, c.x);
      DoubleBlocks blocks;
      std::copy(c.x.begin(), c.x.end(), blocks.Source(0));
      Variant<BiquadProcessDFn>("BiquadProcessD", isa)(&filter, &state, blocks.Source(0),
                                                       blocks.Destination(),
                                                       static_cast<int32_t>(c.x.size()));
      EXPECT_EQ(std::memcmp(blocks.Destination(), expected.data(), sizeof(double) * c.x.size()), 0)
          << IsaName(isa) << " " << c.what;
      EXPECT_EQ(std::memcmp(&state, &expectedState, sizeof state), 0)
          << IsaName(isa) << " " << c.what;
    }
  }
}

TEST_F(BiquadKernelsTest, EachLevelLimitsTheOutputsItsVariantLimits) {
  struct LimitCase {
    const char* what;
    double b0, a1;
    int32_t count;
    float input;
    // Per sample at SSE2 and at the matrix levels: the output should be exactly
    // the limit (1), or above it (2), or below it in magnitude (0).
    std::vector<int> sse2, matrix;
  };
  // 20000 times 10 is 200000, above the limit. At SSE2 the samples before an odd last one go out
  // unlimited and that last one is cut, so 7 samples give six 2s and a 1; the matrix levels cut
  // all seven. The runaway reaches 65536 at index 16 and 131072 at index 17.
  const std::vector<LimitCase> cases = {
      {"count 1", 10, 0, 1, 20000, {1}, {1}},
      {"count 7", 10, 0, 7, 20000, {2, 2, 2, 2, 2, 2, 1}, {1, 1, 1, 1, 1, 1, 1}},
      {"count 9", 10, 0, 9, 20000, {2, 2, 2, 2, 2, 2, 2, 2, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      // Starts at 1 and doubles: passes 100000 at the 18th sample.
      {"runaway",
       1,
       2,
       21,
       0,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 1},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
  };
  for (KernelIsa isa : AvailableIsas())
    for (const LimitCase& c : cases) {
      NBiquadFilter filter = Coefficients(c.b0, c.a1);
      std::vector<float> x(c.count, c.input), y(c.count);
      if (c.input == 0) x[0] = 1;
      NBiquadState state{};
      Variant<BiquadProcessFFn>("BiquadProcessF", isa)(&filter, &state, x.data(), y.data(),
                                                       c.count);
      const std::vector<int>& expected = MatrixLevel(isa) ? c.matrix : c.sse2;
      for (int32_t i = 0; i < c.count; ++i) {
        const int kind = y[i] == 100000.0f ? 1 : y[i] > 100000.0f ? 2 : 0;
        EXPECT_EQ(kind, expected[i])
            << IsaName(isa) << " " << c.what << " sample " << i << ": " << y[i];
      }
      // v[0] is the last output. Where that sample is limited, the state must hold the limited
      // value, or the next block would start from the overshoot.
      EXPECT_LE(state.v[0], MatrixLevel(isa) || c.count % 2 ? 100000.0 : 1e300) << c.what;
    }
}

TEST_F(BiquadKernelsTest, TheMatrixKernelsSaturateARunawayFilterAndSse2LetsItGrow) {
  // Each biquad output is 1.5 times the one before, so sample 63 would be about 1.2e11, past both
  // the limit and the 1e10 checked for SSE2. The even count leaves the SSE2 biquad no odd last
  // sample to limit.
  NBiquadFilter first = Coefficients(1, 1.5), second = Coefficients(1, 1.5);
  NIir4Section* section = first.PreparePair(&second, nullptr, nullptr);
  for (KernelIsa isa : AvailableIsas()) {
    DoubleBlocks blocks;
    std::vector<double> x(64, 0.0);
    x[0] = 1;
    std::copy(x.begin(), x.end(), blocks.Source(0));
    NBiquadState state{};
    Variant<BiquadProcessDFn>("BiquadProcessD", isa)(&first, &state, blocks.Source(0),
                                                     blocks.Destination(), 64);
    NIir4State state4{};
    Variant<Iir4ProcessFn>("Iir4Process", isa)(section, &state4, x.data(), 64);
    if (MatrixLevel(isa)) {
      EXPECT_EQ(blocks.Destination()[63], 100000.0) << IsaName(isa);
      EXPECT_EQ(x[63], 100000.0) << IsaName(isa);
    } else {
      EXPECT_GT(blocks.Destination()[63], 1e10);
      EXPECT_GT(x[63], 1e10);
    }
  }
}

TEST_F(BiquadKernelsTest, Iir4ProcessFollowsTheFourthOrderRecursionAndRebuildsAfterAMerge) {
  NBiquadFilter first = DesignedFilter(BiquadType::LowPass, 0, 4000, 1.3),
                second = DesignedFilter(BiquadType::HighPass, 0, 200, 0.54);
  NIir4Section* section = first.PreparePair(&second, nullptr, nullptr);
  for (KernelIsa isa : AvailableIsas()) {
    const auto kernel = Variant<Iir4ProcessFn>("Iir4Process", isa);
    // The second round changes one half of the pair. The reference reads f and d from the section
    // itself, so a kernel that kept its old matrix would disagree with it.
    for (int redesign = 0; redesign < 2; ++redesign) {
      if (redesign) {
        second.Setup(static_cast<int32_t>(BiquadType::HighPass), 0, 300, 48000, 0.7);
        EXPECT_EQ(first.PreparePair(&second, nullptr, nullptr), section);
        EXPECT_TRUE(section->dirty);
      }
      for (int32_t count : kSectionCounts) {
        if (MatrixLevel(isa) && count % 4 != 0) continue;
        std::vector<double> x = Inputs(count, 9);
        NIir4State state{{0.1, 0.2, -0.3, 0.4, 0.5, -0.25, 0.125, 0}}, expectedState = state;
        // Computed before the kernel call, which overwrites x with its output.
        const std::vector<double> expected = Iir4Recursion(*section, expectedState, x);
        kernel(section, &state, x.data(), count);
        ExpectClose(x, expected, state.v, expectedState.v, 8, 1e-11,
                    std::string(IsaName(isa)) + " count " + std::to_string(count));
      }
      if (MatrixLevel(isa)) {
        EXPECT_FALSE(section->dirty);
      }
    }
  }
}

TEST_F(BiquadKernelsTest, OnePoleProcessFollowsItsRecursionInPlaceOrNot) {
  for (KernelIsa isa : AvailableIsas()) {
    const auto kernel = Variant<OnePoleProcessFn>("OnePoleProcess", isa);
    for (int32_t count : kSectionCounts)
      for (bool inPlace : {false, true}) {
        std::vector<float> x = Inputs<float>(count, 4), y(count);
        // The running value stays in double, like the state the kernel returns. With 0 samples
        // both must still be 0.3.
        double expected = 0.3;
        std::vector<double> reference(count);
        for (int32_t i = 0; i < count; ++i)
          reference[i] = expected = 0.95 * expected + 0.05 * x[i];
        float* dst = inPlace ? x.data() : y.data();
        const double last = kernel(dst, x.data(), count, 0.05, 0.95, 0.3);
        ExpectClose(std::vector<float>(dst, dst + count), reference, &last, &expected, 1, 1e-6,
                    std::string(IsaName(isa)) + " count " + std::to_string(count));
      }
  }
}

TEST_F(BiquadKernelsTest, AMergeWithAPassThroughFilterReproducesTheFirst) {
  const NBiquadFilter first = DesignedFilter(BiquadType::Peak, 4, 700, 2);
  NBiquadFilter pass;
  pass.b0 = 1;
  for (KernelIsa isa : AvailableIsas()) {
    NIir4Section section;
    // Merging multiplies the two transfer functions. One factor is 1 here, so the first filter's
    // coefficients must come through exactly and the third- and fourth-order terms must be 0.
    Variant<Iir4FromBiquadsFn>("Iir4FromBiquads", isa)(&section, &first, &pass);
    const double f[] = {section.f0, section.f1, section.f2, section.f3, section.f4};
    const double d[] = {section.d1, section.d2, section.d3, section.d4};
    EXPECT_EQ(std::vector<double>(f, f + 5),
              (std::vector<double>{first.b0, first.b1, first.b2, 0, 0}));
    EXPECT_EQ(std::vector<double>(d, d + 4), (std::vector<double>{first.a1, first.a2, 0, 0}));
    EXPECT_TRUE(section.dirty);
  }
}

TEST_F(BiquadKernelsTest, TheMatrixOfAFilterWithoutFeedbackIsTheIdentityBelowTwoZeroRows) {
  for (KernelIsa isa : AvailableIsas()) {
    NBiquadFilter filter = Coefficients(0.5, 0);
    Variant<BiquadPrepareFn>("BiquadPrepare", isa)(&filter);
    EXPECT_FALSE(filter.dirty);
    EXPECT_TRUE(filter.hasMatrix);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(filter.matrix) % 32, 0u);
    // Rows 0 and 1 hold the effect of the two past outputs, which is nil without feedback; rows 2
    // to 5 give each lane its own input. The 0.5 does not appear because b0 is applied to the
    // samples before the matrix.
    for (int row = 0; row < 6; ++row)
      for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(filter.matrix[4 * row + lane], row >= 2 && row - 2 == lane ? 1.0 : 0.0)
            << IsaName(isa) << " row " << row << " lane " << lane;
  }
}

TEST_F(BiquadKernelsTest, TheBiquadMatrixHoldsTheImpulseResponsesOfItsTable) {
  NBiquadFilter filter = Coefficients(1, 0.6);
  filter.a2 = -0.3;
  const double a1 = 0.6, a2 = -0.3;
  // Row 2 is the response to a 1 in the first lane: 1, 0.6, 0.36 - 0.3 = 0.06, then 0.6 * 0.06 -
  // 0.3 * 0.6 = -0.144. Rows 3 to 5 shift it right by one lane each, as an input cannot affect
  // earlier outputs. Row 1 is the same response one step later, and row 0 is row 2 times a2.
  const double expected[6][4] = {
      {a2, a1 * a2, a2 * (a1 * a1 + a2), a1 * a2 * (a1 * a1 + 2 * a2)},
      {a1, a1 * a1 + a2, a1 * (a1 * a1 + 2 * a2), a1 * a1 * a1 * a1 + 3 * a1 * a1 * a2 + a2 * a2},
      {1, a1, a1 * a1 + a2, a1 * (a1 * a1 + 2 * a2)},
      {0, 1, a1, a1 * a1 + a2},
      {0, 0, 1, a1},
      {0, 0, 0, 1}};
  gSimdKernels.BiquadPrepare(&filter);
  for (int row = 0; row < 6; ++row)
    for (int lane = 0; lane < 4; ++lane)
      EXPECT_NEAR(filter.matrix[4 * row + lane], expected[row][lane], 1e-15);
}

TEST_F(BiquadKernelsTest, PreparePairClearsBothStatesOnceAndKeepsTheSectionWhileClean) {
  NBiquadFilter first = DesignedFilter(BiquadType::LowPass, 0, 1000, 0.7), second = first;
  NBiquadState a = StartState(), b = StartState();
  // The first call creates the section, which the first filter holds, and clears both states. The
  // section starts dirty because its own matrix is still to be built.
  NIir4Section* section = first.PreparePair(&second, &a, &b);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(first.section, section);
  for (double v : a.v)
    EXPECT_EQ(v, 0.0);
  for (double v : b.v)
    EXPECT_EQ(v, 0.0);
  EXPECT_FALSE(first.dirty);
  EXPECT_FALSE(second.dirty);
  EXPECT_TRUE(section->dirty);

  // Clean: the same section, nothing touched.
  a = b = StartState();
  // Lowered by hand so that an unwanted second merge would show as a raised flag.
  section->dirty = false;
  EXPECT_EQ(first.PreparePair(&second, &a, &b), section);
  EXPECT_FALSE(section->dirty);
  EXPECT_EQ(a.v[0], StartState().v[0]);
  // Redesigned: re-merged into the same section, the states kept.
  second.Setup(static_cast<int32_t>(BiquadType::LowPass), 0, 2000, 48000, 0.7);
  // The new design made second dirty, which forces a merge. The existing section is reused, so the
  // states keep their history this time.
  EXPECT_EQ(first.PreparePair(&second, &a, nullptr), section);
  EXPECT_TRUE(section->dirty);
  EXPECT_EQ(a.v[1], StartState().v[1]);
  // The denominators multiply, so their first-order terms add up.
  EXPECT_EQ(section->d1, first.a1 + second.a1);
  // A null state is skipped on creation too.
  NBiquadFilter third = first;
  // A copied filter has no section, so this call creates one and clears the single state it was
  // given.
  EXPECT_NE(third.PreparePair(&second, nullptr, &b), nullptr);
  EXPECT_EQ(b.v[0], 0.0);
}

} // namespace biquadkernelstest
