/*
 * Checks the kernel that runs a chain of biquad sections over float blocks, at one forced
 * instruction-set level per test instance. Cascade owns filters with matching states, RunBlocks
 * feeds them through the kernel, and the output is held against an unlimited double recursion or
 * against the section kernels run one by one. The fixture must install its level before a test
 * uses gSimdKernels, because forcing a level rebinds that shared table. States carry over between
 * calls, so a comparison from silence needs a fresh or reset set of states.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dsp/filters/NBiquadDesign.h"
#include "dsp/kernels/filter/NBiquadFilter.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/AllocationCounter.h"
#include "tests/dsp/kernels/FilterTestSupport.h"
#include "tests/dsp/kernels/KernelTestSupport.h"
#include "tests/dsp/kernels/LevelCpu.h"

namespace biquadcascadekernelstest {

using namespace kerneltest;

std::vector<float> Noise(int32_t count, int seed) {
  return kerneltest::Noise<float>(count, seed + 100);
}

// A cascade of `sections` designed filters with its states, pairs allowed by
// the first filter.
struct Cascade {
  std::vector<NBiquadFilter> filters;
  std::vector<NBiquadState> states;

  // One to ten sections take the Q values of one Butterworth design at the given frequency, since
  // i / m is then 0. Above ten, m falls to 1: the sections share a single Q and section 2, for
  // example, is tuned to 1.1 times the frequency.
  Cascade(int32_t sections, bool pairFlag, BiquadType type, double frequency, double rate)
      : filters(sections), states(sections, NBiquadState{}) {
    const int32_t m = sections >= 1 && sections <= 10 ? sections : 1;
    for (int32_t i = 0; i < sections; ++i)
      filters[i].Setup(static_cast<int32_t>(type), 0, frequency * (1 + 0.05 * (i / m)), rate,
                       ButterworthSections[m - 1].q[i % m]);
    if (sections > 0) filters[0].pairFlag = pairFlag;
  }
  // Replaces the odd sections so that the halves of a pair differ: section 1 becomes a peak at 500
  // Hz, section 3 a high-pass at 900 Hz. Section 0 is left alone, and with it the pairFlag that
  // permits merging.
  static Cascade Varied(int32_t sections, bool pairFlag) {
    Cascade c(sections, pairFlag, BiquadType::LowPass, 6000, 48000);
    for (int32_t i = 1; i < sections; i += 2)
      c.filters[i].Setup(static_cast<int32_t>(i % 4 == 1 ? BiquadType::Peak : BiquadType::HighPass),
                         6, 300 + 200 * i, 48000, 0.9);
    return c;
  }
};

// The cascade in double, section after section, unlimited, from silence.
std::vector<double> ReferenceCascade(const std::vector<NBiquadFilter>& filters,
                                     const std::vector<float>& x) {
  std::vector<double> y(x.begin(), x.end());
  for (const NBiquadFilter& f : filters) {
    // Each section starts from its own zero history and overwrites y, which is the next section's
    // input.
    double y1 = 0, x1 = 0, y2 = 0, x2 = 0;
    for (double& v : y) {
      // The feedback terms are added, so a1 and a2 carry the sign of the recursion, not of the
      // denominator. The older values must be shifted first, or x2 and y2 would receive the
      // current sample.
      const double out = f.b0 * v + f.b1 * x1 + f.b2 * x2 + f.a1 * y1 + f.a2 * y2;
      x2 = x1, x1 = v, y2 = y1, y1 = out;
      v = out;
    }
  }
  return y;
}

// Largest difference relative to the reference's peak.
double RelativeError(const std::vector<float>& actual, const std::vector<double>& expected) {
  // The tiny floor keeps the division defined when the reference is empty or silent.
  double peak = 1e-30, error = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    peak = std::max(peak, std::fabs(expected[i]));
    error = std::max(error, std::fabs(actual[i] - expected[i]));
  }
  return error / peak;
}

// Runs blocks of `count` through the cascade until `total` samples, direct
// or through pointer arrays.
std::vector<float> RunBlocks(Cascade& c, const std::vector<float>& x, int32_t count, bool pairs,
                             bool indirect, bool inPlace) {
  std::vector<float> y(x.size());
  std::vector<NBiquadFilter*> fp;
  std::vector<NBiquadState*> sp;
  // The pointers lead into c's vectors, so both forms work on the same filters and states, and c
  // keeps the history of the last block after the return.
  for (size_t i = 0; i < c.filters.size(); ++i) {
    fp.push_back(&c.filters[i]);
    sp.push_back(&c.states[i]);
  }
  if (inPlace) y = x;
  for (size_t at = 0; at < x.size(); at += count) {
    // The last block takes what is left: 1200 samples in blocks of 7 give 171 full calls and one
    // of 3. count must be positive, or the loop would not advance properly.
    const int32_t n = static_cast<int32_t>(std::min<size_t>(count, x.size() - at));
    const float* src = inPlace ? y.data() + at : x.data() + at;
    const int32_t sections = static_cast<int32_t>(c.filters.size());
    if (indirect) {
      gSimdKernels.BiquadCascadeProcessIndirect(fp.data(), sp.data(), sections, src, y.data() + at,
                                                n, pairs);
    } else {
      gSimdKernels.BiquadCascadeProcess(c.filters.data(), c.states.data(), sections, src,
                                        y.data() + at, n, pairs);
    }
  }
  return y;
}

class BiquadCascadeTest : public ::testing::TestWithParam<KernelIsa> {
protected:
  // The comparison treats the available levels as the first ones in KernelIsa order. A skipped
  // test leaves mLevel null, which TearDown can still reset.
  void SetUp() override {
    if (static_cast<int>(GetParam()) >= static_cast<int>(AvailableIsas().size()))
      GTEST_SKIP() << IsaName(GetParam()) << " does not run here";
    mLevel = std::make_unique<ForcedIsa>(GetParam());
  }
  void TearDown() override { mLevel.reset(); }

  std::unique_ptr<ForcedIsa> mLevel;
};

TEST_P(BiquadCascadeTest, MergedOrNotFollowsTheDoubleCascadeOverSectionAndSampleCounts) {
  const std::vector<float> x = Noise(1200, 1);
  for (int32_t sections : {0, 1, 2, 3, 4, 5, 10})
    for (bool merged : {false, true})
      for (int32_t count : {7, 8, 11, 600}) {
        // A fresh cascade for each combination, because the states left by one run would spoil the
        // comparison from silence. Blocks of 11 run in place.
        Cascade c = Cascade::Varied(sections, true);
        const std::vector<double> expected = ReferenceCascade(c.filters, x);
        const std::vector<float> y = RunBlocks(c, x, count, merged, false, count == 11);
        const std::string where = std::to_string(sections) + " sections, blocks of " +
                                  std::to_string(count) + (merged ? " merged" : "");
        EXPECT_LT(RelativeError(y, expected), 1e-6) << where;
        // The pointer form gives the same bits from the same states.
        Cascade d = Cascade::Varied(sections, true);
        EXPECT_EQ(RunBlocks(d, x, count, merged, true, count == 11), y) << where;
      }
}

// The cascade's block path as its section kernels run one after the other on
// the whole block in double: pairs (0,1), (2,3), ... merged, then sections.
std::vector<float> SectionBySection(Cascade& c, const std::vector<float>& x, bool merged) {
  constexpr int32_t kMost = 1032;
  struct alignas(32) Samples {
    double v[4 + kMost]; // the section kernel writes two samples of history first
  };
  const int32_t count = static_cast<int32_t>(x.size());
  EXPECT_LE(count, kMost);
  // The biquad kernel writes to a second buffer, so the two trade roles after each section, while
  // the fourth-order kernel works in place. Starting at v + 4 keeps the samples 32-byte aligned
  // and leaves room for the history.
  const auto a = std::make_unique<Samples>(), b = std::make_unique<Samples>();
  double* current = a->v + 4;
  double* other = b->v + 4;
  std::copy(x.begin(), x.end(), current);
  const int32_t sections = static_cast<int32_t>(c.filters.size());
  int32_t next = 0;
  // Five merged sections run as pairs (0,1) and (2,3), then section 4 goes through the loop below.
  // Unmerged, next stays 0 and that loop takes all five.
  for (; merged && next + 1 < sections; next += 2) {
    // This must come before the states are read, as creating a section clears both of them.
    NIir4Section* section =
        c.filters[next].PreparePair(&c.filters[next + 1], &c.states[next], &c.states[next + 1]);
    // Packs the two past inputs of each filter, then the two past outputs of each. The pair state
    // is local and is not written back, so this helper models a single call per cascade.
    NIir4State pair{{c.states[next].v[1], c.states[next].v[3], c.states[next + 1].v[1],
                     c.states[next + 1].v[3], c.states[next].v[0], c.states[next].v[2],
                     c.states[next + 1].v[0], c.states[next + 1].v[2]}};
    gSimdKernels.Iir4Process(section, &pair, current, count);
  }
  for (; next < sections; ++next) {
    gSimdKernels.BiquadProcessD(&c.filters[next], &c.states[next], current, other, count);
    std::swap(current, other);
  }
  return std::vector<float>(current, current + count);
}

TEST_P(BiquadCascadeTest, TheBlockPathGivesItsSectionKernelsBitsAtEveryGrouping) {
  // Up to ten sections: merged, one to five pairs fill every group size the
  // block path interleaves and start a second group, some with a section
  // after them; 1032 samples cross its chunks.
  const std::vector<float> x = Noise(1032, 7);
  for (int32_t sections : {1, 2, 3, 4, 5, 6, 8, 9, 10})
    for (bool merged : {false, true}) {
      Cascade c = Cascade::Varied(sections, true);
      // Copied before c runs, so both start silent and each builds its own merged sections.
      Cascade d = c;
      const std::vector<float> expected = SectionBySection(d, x, merged);
      std::vector<float> y(x.size());
      gSimdKernels.BiquadCascadeProcess(c.filters.data(), c.states.data(), sections, x.data(),
                                        y.data(), static_cast<int32_t>(x.size()), merged);
      EXPECT_EQ(y, expected) << sections << " sections" << (merged ? " merged" : "");
    }
}

TEST_P(BiquadCascadeTest, ALowMergedPairLosesPrecisionOnlyUnderItsMeasuredBound) {
  // An 8th-order Butterworth high-pass at 20 Hz and 192 kHz: its merged pairs
  // have poles close to z = 1, where the direct fourth-order form rounds worst.
  // Measured: about 1.2e-4 of the peak at SSE2 (the recursion) and 1.9e-3 at
  // the matrix levels (twelve products summed per output); 3e-8 at 1 kHz.
  const bool matrix = GetParam() != KernelIsa::kSse2;
  struct Band {
    double frequency, rate, bound;
  };
  // The low band's bounds leave about twice the measured error: 4e-3 against 1.9e-3, and 3e-4
  // against 1.2e-4.
  const Band bands[] = {{20, 192000, matrix ? 4e-3 : 3e-4}, {1000, 48000, 1e-6}};
  for (const Band& band : bands) {
    const std::vector<float> x = Noise(48000, 2);
    Cascade plain(4, true, BiquadType::HighPass, band.frequency, band.rate);
    Cascade merged = plain;
    const std::vector<double> expected = ReferenceCascade(plain.filters, x);
    const double errorPlain =
        RelativeError(RunBlocks(plain, x, 600, false, false, false), expected);
    const double errorMerged =
        RelativeError(RunBlocks(merged, x, 600, true, false, false), expected);
    std::printf("[ measured ] %s %g Hz at %g Hz: unmerged %.3g, merged %.3g of the peak\n",
                IsaName(GetParam()), band.frequency, band.rate, errorPlain, errorMerged);
    EXPECT_LT(errorPlain, 1e-6);
    EXPECT_LT(errorMerged, band.bound);
  }
}

TEST_P(BiquadCascadeTest, DesignedCascadesStayWithinTheirPrecisionAtEveryCornerRateAndOrder) {
  // Butterworth cascades as the designs prepare them: merged where that keeps
  // the output within 1e-5 of the double reference's peak, and still merged
  // from 1 kHz up, where merging costs no precision.
  const std::vector<float> x = Noise(8192, 6);
  double worst = 0;
  for (double rate : {44100.0, 96000.0, 192000.0})
    for (BiquadType type : {BiquadType::LowPass, BiquadType::HighPass})
      for (int32_t sections = 1; sections <= 8; ++sections)
        for (double f :
             {10., 20., 40., 80., 160., 315., 630., 1000., 2500., 5000., 10000., 20000.}) {
          Cascade c(sections, false, type, f, rate);
          // The cascade is built with pairs forbidden, so this call decides about merging. The run
          // below asks for pairs and leaves the choice to pairFlag.
          PrepareCascadePairs(c.filters.data(), sections);
          const std::vector<double> expected = ReferenceCascade(c.filters, x);
          // 601 is not a multiple of 4, so each full block ends in a leftover sample. 8192 samples
          // give 13 such blocks and a last one of 379.
          const double error = RelativeError(RunBlocks(c, x, 601, true, false, false), expected);
          const std::string where = std::string(type == BiquadType::LowPass ? "low" : "high") +
                                    "-pass of order " + std::to_string(2 * sections) + " at " +
                                    std::to_string(f) + " Hz and " + std::to_string(rate) + " Hz";
          EXPECT_LT(error, 1e-5) << where;
          if (f >= 1000) {
            EXPECT_TRUE(c.filters[0].pairFlag) << where;
          }
          worst = std::max(worst, error);
        }
  std::printf("[ measured ] %s: at most %.3g of the peak\n", IsaName(GetParam()), worst);
}

TEST_P(BiquadCascadeTest, TheUnmergedTwoSectionSamplePathLimitsEachSection) {
  for (bool merged : {false, true}) {
    Cascade c(2, true, BiquadType::LowPass, 1000, 48000);
    // Replacing the filter drops its pairFlag, so the flag is set again. With b0 alone set, the
    // two filters are plain gains of 10 and 1.
    c.filters[0] = NBiquadFilter{};
    c.filters[0].b0 = 10;
    c.filters[0].pairFlag = true;
    c.filters[1] = NBiquadFilter{};
    c.filters[1].b0 = 1;
    // Unmerged, 20000 times 10 is 200000, cut to 100000 after the first section, and the gain of 1
    // passes that on. Merged, there is no result between the sections to limit, and 200000 comes
    // out.
    const std::vector<float> x(5, 20000.0f);
    const std::vector<float> y = RunBlocks(c, x, 5, merged, false, false);
    for (float v : y)
      EXPECT_EQ(v, merged ? 200000.0f : 100000.0f) << (merged ? "merged" : "unmerged");
  }
}

TEST_P(BiquadCascadeTest, NoSectionsCopiesAndTheSameBufferStaysUntouched) {
  const std::vector<float> x = Noise(37, 3);
  std::vector<float> y(37, 0.0f), same = x;
  gSimdKernels.BiquadCascadeProcess(nullptr, nullptr, 0, x.data(), y.data(), 37, true);
  EXPECT_EQ(y, x);
  gSimdKernels.BiquadCascadeProcess(nullptr, nullptr, 0, same.data(), same.data(), 37, true);
  EXPECT_EQ(same, x);
  std::vector<float> untouched(4, 9.0f);
  gSimdKernels.BiquadCascadeProcess(nullptr, nullptr, 0, x.data(), untouched.data(), 0, true);
  EXPECT_EQ(untouched, std::vector<float>(4, 9.0f));
}

TEST_P(BiquadCascadeTest, OnlyAPairsFirstMergedUseAllocates) {
  const std::vector<float> x = Noise(600, 4);
  std::vector<float> y(600);
  Cascade c = Cascade::Varied(5, true);
  for (bool merged : {false, true})
    for (int round = 0; round < 3; ++round) {
      // Five sections form two pairs and a single. The unmerged rounds run first and must not
      // create a section, so both allocations fall in merged round 0.
      const int64_t blocks = allocationtest::AllocationsDuring([&] {
        for (int32_t count : {600, 7, 11, 256, 1})
          gSimdKernels.BiquadCascadeProcess(c.filters.data(), c.states.data(), 5, x.data(),
                                            y.data(), count, merged);
      });
      // Two pairs: one section each, on their first merged call only.
      EXPECT_EQ(blocks, merged && round == 0 ? 2 : 0) << (merged ? "merged" : "unmerged");
    }
  // A redesign re-merges into the same sections.
  c.filters[1].Setup(static_cast<int32_t>(BiquadType::Notch), 0, 900, 48000, 2);
  // Filter 1 belongs to the first pair, so its new design makes that pair stale, and the call has
  // to merge again without a new allocation.
  EXPECT_EQ(allocationtest::AllocationsDuring([&] {
              gSimdKernels.BiquadCascadeProcess(c.filters.data(), c.states.data(), 5, x.data(),
                                                y.data(), 600, true);
            }),
            0);
}

TEST_P(BiquadCascadeTest, CopiedMovedAndRelocatedFiltersFilterOnTheirOwn) {
  const std::vector<float> x = Noise(600, 5);
  Cascade original = Cascade::Varied(4, true);
  RunBlocks(original, x, 600, true, false, false); // sections and matrices built
  const std::vector<double> expected = ReferenceCascade(original.filters, x);

  Cascade copy = original; // copies: no section, dirty
  for (const NBiquadFilter& f : copy.filters) {
    EXPECT_EQ(f.section, nullptr);
    EXPECT_TRUE(f.dirty);
  }
  std::vector<NBiquadFilter> moved;
  for (NBiquadFilter& f : original.filters)
    moved.push_back(std::move(f)); // grows and relocates as it goes
  EXPECT_NE(moved[0].section, nullptr);
  // Destroys the source filters, so a moved filter that still leaned on them would show up in the
  // comparisons below.
  original = Cascade(0, true, BiquadType::LowPass, 1, 1); // the originals are gone
  for (int i = 0; i < 40; ++i)
    moved.push_back(moved[i % 4]); // more relocations of the moved filters
  moved.resize(4);

  for (bool merged : {false, true}) {
    std::vector<NBiquadState> states(4, NBiquadState{});
    std::vector<float> y(600);
    gSimdKernels.BiquadCascadeProcess(moved.data(), states.data(), 4, x.data(), y.data(), 600,
                                      merged);
    EXPECT_LT(RelativeError(y, expected), 1e-6) << "moved" << (merged ? " merged" : "");
    // RunBlocks leaves its history in copy, so the second pass needs silence restored.
    copy.states.assign(4, NBiquadState{});
    EXPECT_LT(RelativeError(RunBlocks(copy, x, 600, merged, false, false), expected), 1e-6)
        << "copied" << (merged ? " merged" : "");
  }
}

// A level the processor lacks still appears by name and is reported as skipped by SetUp.
INSTANTIATE_TEST_SUITE_P(Levels, BiquadCascadeTest,
                         ::testing::Values(KernelIsa::kSse2, KernelIsa::kAvx2, KernelIsa::kAvx512),
                         [](const auto& info) {
                           return std::string(info.param == KernelIsa::kSse2   ? "Sse2"
                                              : info.param == KernelIsa::kAvx2 ? "Avx2"
                                                                               : "Avx512");
                         });

} // namespace biquadcascadekernelstest
