/*
 * Runs BuildCrossover for the crossover types and checks the set it fills: built type, latency,
 * kernels or banks, band masks and split template. A small fixture holds the inputs and one set,
 * so repeated builds on it show what a rebuild keeps and what a reset or a single band clears.
 * Separate tests cover the helpers for rounding, band weights and channel lists. The last test
 * processes audio with a finished set and counts allocations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "multiband/crossover/NCrossoverBuild.h"
#include "tests/AllocationCounter.h"

namespace {

// A plug-in's view for the build: n bands, one stereo bus, splits at hz.
struct BuildFixture {
  // Split points are passed as base-10 logarithms, so 1000 Hz becomes 3. The inputs hold a bare
  // pointer into values, so it is taken after the vector has stopped growing, and the vector must
  // not be resized later. A copied fixture would still point at the original's buffer.
  explicit BuildFixture(std::vector<double> hz, double rate = 48000) {
    for (double f : hz)
      values.push_back(std::log10(f));
    in.bandCount = static_cast<int32_t>(hz.size()) + 1;
    in.sampleRate = rate;
    in.splitValues = values.data();
    in.largestBlock = 512;
  }
  // Builds into the same set each time, which lets a test see what is left over from the build
  // before.
  void Build(int32_t type, bool reset = false) { BuildCrossover(set, in, type, reset); }

  std::vector<double> values;
  NCrossoverInputs in;
  NCrossoverSet set;
};

constexpr double kLog10Of20 = 1.3010299956639813;

} // namespace

TEST(CrossoverBuild, NearestPowerOfTwoTiesGoDown) {
  // 1536 lies exactly between 1024 and 2048 and goes down, while 1537 goes up. 6144 is the same
  // kind of tie between 4096 and 8192, and 0 stays 0.
  const std::pair<int32_t, int32_t> cases[] = {{0, 0},       {2, 2},       {3, 2},
                                               {5, 4},       {7, 8},       {1365, 1024},
                                               {1536, 1024}, {1537, 2048}, {6144, 4096}};
  for (auto [m, expected] : cases)
    EXPECT_EQ(NearestPowerOfTwo(m), expected) << m;
}

TEST(CrossoverBuild, LinearPhaseKernelLengthAndLatencyFollowTheRate) {
  // These lengths fit 2048 scaled by rate / 48000 and put to the nearest power of two. For
  // example, 32000 gives about 1365, which is nearer to 1024 than to 2048.
  const std::pair<double, int32_t> cases[] = {
      {32000, 1024}, {44100, 2048}, {48000, 2048}, {96000, 4096}};
  for (auto [rate, k] : cases)
    for (int32_t type : {kCrossoverLinearPhase, kCrossoverHybrid}) {
      SCOPED_TRACE(std::to_string(rate) + " type " + std::to_string(type));
      BuildFixture b({1000}, rate);
      b.Build(type);
      EXPECT_EQ(b.set.builtType, type);
      EXPECT_EQ(b.set.linearPhase->kernels[0]->coefficients.Count(), k);
      // Half a kernel for its centre plus one whole kernel more: 2048 coefficients give 3072.
      EXPECT_EQ(b.set.latency, k * 3 / 2);
      EXPECT_TRUE(b.set.banks.empty());
      EXPECT_EQ(b.set.bandStates.size(), 2u); // one bus, stride 2
      EXPECT_EQ(b.set.bandStates[0].Count(), 2);
      EXPECT_EQ(b.set.splitTemplate, NSplitTemplate::kNone);
    }
}

TEST(CrossoverBuild, AnalogLPKernelLengthPerModeAndSixDbModesStayAnalog) {
  const std::pair<int32_t, int32_t> cases[] = {{2, 2048}, {3, 2048}, {4, 2048},
                                               {5, 4096}, {6, 4096}, {7, 8192}};
  for (auto [mode, k] : cases) {
    BuildFixture b({200, 2000});
    b.in.analogMode = mode;
    b.Build(kCrossoverAnalogLP);
    EXPECT_EQ(b.set.builtType, kCrossoverAnalogLP) << mode;
    EXPECT_EQ(b.set.latency, k * 3 / 2) << mode;
  }
  // Modes 0 and 1 have no linear-phase form here. The build falls back to the analog type, with
  // two banks for the stereo bus and no latency, and builtType reports the type really built.
  for (int32_t mode : {0, 1}) {
    BuildFixture b({200, 2000});
    b.in.analogMode = mode;
    b.Build(kCrossoverAnalogLP);
    EXPECT_EQ(b.set.builtType, kCrossoverAnalog) << mode;
    EXPECT_EQ(b.set.latency, 0) << mode;
    EXPECT_EQ(b.set.banks.size(), 2u) << mode;
    EXPECT_EQ(b.set.banks[0]->BandCount(), 3) << mode;
    EXPECT_TRUE(b.set.bandStates.empty()) << mode;
  }
}

TEST(CrossoverBuild, SpectralFrameLengthOverlapAndLatency) {
  struct Case {
    double rate;
    double resolution;
    int32_t frame;
    double overlap;
  };
  // The frame grows by a factor of 16 over the resolution range, so 0.5 gives 512 * 4 = 2048,
  // while the overlap rises evenly from 0.6 to 0.9. The 44100 row still lands on 2048.
  const Case cases[] = {{48000, 0, 512, 0.6},
                        {48000, 0.5, 2048, 0.75},
                        {48000, 1, 8192, 0.9},
                        {44100, 0.5, 2048, 0.75}};
  for (const Case& c : cases)
    for (int32_t type : {kCrossoverSpectrum, kCrossoverTonalTransient}) {
      SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.resolution));
      BuildFixture b({200, 2000}, c.rate);
      b.in.spectralResolution = c.resolution;
      b.Build(type);
      ASSERT_EQ(b.set.spectral.size(), 1u);
      EXPECT_EQ(b.set.spectral[0]->frameLength, c.frame);
      EXPECT_DOUBLE_EQ(b.set.spectral[0]->overlap, c.overlap);
      EXPECT_EQ(b.set.spectral[0]->mode, type == kCrossoverSpectrum ? 0 : 1);
      EXPECT_EQ(b.set.latency, c.frame);
    }
}

TEST(CrossoverBuild, LevelEdgesUseTheSlopeTerm) {
  // 632.4555 is 20 times the square root of 1000, halfway from 20 to 20000 on a logarithmic scale.
  // That half appears squared as 0.25, about -12.04 dB, while 20 itself maps to the floor of -80
  // dB.
  BuildFixture b({20, 632.4555320336759});
  b.Build(kCrossoverLevel);
  EXPECT_DOUBLE_EQ(b.set.levelEdges.slope, 1.35);
  // The edges lie 6 / 1.35, about 4.44 dB, on either side of the split. The one called lower is
  // the higher level: -75.56 against -84.44.
  EXPECT_NEAR(b.set.levelEdges.lower[0], -80 + 6 / 1.35, 1e-9);
  EXPECT_NEAR(b.set.levelEdges.upper[0], -80 - 6 / 1.35, 1e-9);
  EXPECT_NEAR(b.set.levelEdges.lower[1], 20 * std::log10(0.25) + 6 / 1.35, 1e-9);
  EXPECT_EQ(b.set.latency, 0);
  EXPECT_EQ(b.set.splitTemplate, NSplitTemplate::kLevel);
}

TEST(CrossoverBuild, PanoramaAndMidSideWeights) {
  const double x = 0.5;
  NBandWeights weights;
  const NBandWeight* w = weights.Compute(2, &x, false);
  EXPECT_DOUBLE_EQ(w[0].a, 2.0 / 3);
  EXPECT_DOUBLE_EQ(w[1].a, 1.0 / 3);
  EXPECT_DOUBLE_EQ(w[0].b, 1.0 / 3);
  EXPECT_DOUBLE_EQ(w[1].b, 2.0 / 3);
  EXPECT_FALSE(w[0].ramp);
  const double y = 1.0;
  // The second call on the same object asks for a ramp. It keeps the earlier weight as the
  // starting point, so band 0 moves from 2/3 to 0.5.
  w = weights.Compute(2, &y, true);
  EXPECT_TRUE(w[0].ramp);
  EXPECT_DOUBLE_EQ(w[0].previousA, 2.0 / 3);
  EXPECT_DOUBLE_EQ(w[0].a, 0.5);
  EXPECT_DOUBLE_EQ(w[1].a, 0);
  EXPECT_DOUBLE_EQ(w[0].b, 0.25);

  // Undoes the logarithmic scale to get a split at position 0.5, the same as x above. The mid/side
  // weights come out with a and b exchanged, so band 0 has 1/3 in a where panorama has 2/3.
  BuildFixture b({std::pow(10.0, 3 * (0.5 + kLog10Of20 / 3))});
  b.Build(kCrossoverMidSide);
  EXPECT_NEAR(b.set.weights.bands[0].a, 1.0 / 3, 1e-12);
  EXPECT_NEAR(b.set.weights.bands[1].b, 1.0 / 3, 1e-12);
  b.Build(kCrossoverMidSide, true);
  EXPECT_FALSE(b.set.weights.bands[0].ramp);
}

TEST(CrossoverBuild, OneBandLeavesNoObjectsAndEveryMaskBit) {
  BuildFixture b({200, 2000});
  for (int32_t type : {kCrossoverAnalog, kCrossoverLinearPhase, kCrossoverSpectrum}) {
    // The three-band build fills the set first, so the checks show that the one-band build removes
    // those objects.
    b.in.bandCount = 3;
    b.Build(type);
    b.in.bandCount = 1;
    b.Build(type);
    EXPECT_TRUE(b.set.banks.empty());
    EXPECT_TRUE(b.set.bandStates.empty());
    EXPECT_TRUE(b.set.spectral.empty());
    EXPECT_EQ(b.set.latency, 0);
    EXPECT_EQ(b.set.builtType, type);
    EXPECT_EQ(b.set.bandMasks, std::vector<int32_t>{-1});
  }
}

TEST(CrossoverBuild, BandMasksAndTemplatesPerType) {
  BuildFixture b({200, 2000});
  // Indexed by the type's number. A further built type needs its own entry, or the loop would read
  // past the end.
  const NSplitTemplate templates[] = {
      NSplitTemplate::kNone,    NSplitTemplate::kNone,    NSplitTemplate::kNone,
      NSplitTemplate::kNone,    NSplitTemplate::kLevel,   NSplitTemplate::kPanorama,
      NSplitTemplate::kPercent, NSplitTemplate::kPercent, NSplitTemplate::kLevel,
      NSplitTemplate::kPercent, NSplitTemplate::kPercent};
  for (int32_t type = 0; type <= kCrossoverLastBuilt; ++type) {
    b.Build(type);
    EXPECT_EQ(b.set.splitTemplate, templates[type]) << type;
    // Bits 6 to 31 are set in each mask, and the low six bits hold one bit for the band: the third
    // band gets 4.
    const auto high = static_cast<int32_t>(0xFFFFFFC0u);
    EXPECT_EQ(b.set.bandMasks, (std::vector<int32_t>{high | 1, high | 2, high | 4})) << type;
  }
}

TEST(CrossoverBuild, ResetSilencesTheMemoriesAndARebuildKeepsThem) {
  BuildFixture b({200, 2000});
  b.Build(kCrossoverAnalog, true);
  // A value written by hand stands in for filter memory. It has to survive the plain rebuild and
  // be gone after the one with reset.
  b.set.banks[0]->Record(3)->state[0].v[0] = 0.5;
  b.Build(kCrossoverAnalog);
  EXPECT_EQ(b.set.banks[0]->Record(3)->state[0].v[0], 0.5);
  b.Build(kCrossoverAnalog, true);
  EXPECT_EQ(b.set.banks[0]->Record(3)->state[0].v[0], 0);
}

TEST(CrossoverBuild, ResetBandsDeletesOrKeepsTheStates) {
  NResampler::ChannelState kept;
  NResamplerChannelList list;
  list.Add(&kept);
  // This state lives on the stack, so the call must empty the list without deleting it. The
  // storage stays, as the capacity shows.
  ResetBands(list, true, false);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_GT(list.Capacity(), 0);
  list.Add(new NResampler::ChannelState);
  ResetBands(list, false, true); // the sanitizer build sees a leak otherwise
  EXPECT_EQ(list.Capacity(), 0);
}

// The states the build makes take blocks up to the largest length without
// growing.
TEST(CrossoverBuild, BuiltBandStatesFilterTheLargestBlockWithoutAllocating) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  BuildFixture b({200, 2000});
  b.Build(kCrossoverLinearPhase, true);
  std::vector<float> block(512, 0.5f);
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (int32_t i = 0; i < 200; ++i)
      for (int32_t band = 0; band < 3; ++band) {
        // Every third block has the full 512 samples, and the others vary, such as 38 for i = 1
        // and 75 for i = 2, so growth at a change of length would be counted too.
        const int32_t n = i % 3 == 0 ? 512 : 1 + (i * 37) % 512;
        b.set.linearPhase->kernels[band]->Process(*b.set.bandStates[1][band], block.data(),
                                                  block.data(), n);
      }
  });
  EXPECT_EQ(blocks, 0);
}
