/*
 * Checks the vector routines for logarithm, exponential and power, and then the VecPowGain kernel.
 * The routines run over a long sweep of arguments, in float and in double, and must match scalar
 * step models bit for bit in each lane. For the gain kernel, a reference chooses between those
 * models and the C library functions by an element's place in its chunk. The routine tests skip a
 * build through Runs when the machine lacks its instruction set; the gain tests walk the available
 * sets directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/kernels/table/NKernelVariants.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/dsp/kernels/KernelTestSupport.h"
#include "tests/dsp/kernels/PowerApproxModel.h"

namespace {

using namespace kerneltest;
using namespace powermodel;

// A sweep over the float range and the special lanes: signed zeros,
// subnormals, infinities, NaN payloads, the exponential's cut-offs.
std::vector<float> Arguments() {
  // The last two values are neighbouring floats on either side of the square root of one half.
  std::vector<float> v = {0.0f,
                          -0.0f,
                          1e-40f,
                          -1e-40f,
                          kSmallestNormal,
                          1.0f,
                          -1.0f,
                          0.5f,
                          2.0f,
                          87.29f,
                          87.3f,
                          -87.3f,
                          88.0f,
                          -104.0f,
                          1.69e9f,
                          3e38f,
                          -3e38f,
                          FromBits(0x7FC00123),
                          FromBits(0xFFC00007),
                          FromBits(0x7FA00001),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          0.70710677f,
                          0.70710683f};
  // Steps through bit patterns and not values, which gives about eight arguments per power of two.
  // The second push adds negatives; inputs below about 1.2e-8 become subnormal or -0 when scaled.
  for (uint32_t bits = 0x00800000u; bits < 0x7F800000u; bits += 0x000F1234u) {
    v.push_back(FromBits(bits));
    v.push_back(-FromBits(bits) * 1e-30f);
  }
  // 8001 evenly spaced values from -87.6 to 87.6, just past the exponential's cut-offs at both
  // ends.
  for (int i = -4000; i <= 4000; ++i)
    v.push_back(i * 0.0219f);
  // Pads to a multiple of 16, the widest float group, so that the sweep fills whole groups of 4, 8
  // or 16 lanes.
  while (v.size() % 16)
    v.push_back(1.0f);
  return v;
}

struct ApproxBuild {
  const char* name;
  KernelIsa isa;
  // Takes output, input, count, the exponent of the power, the group width and the routine: 0
  // logarithm, 1 exponential, 2 power.
  void (*lanes)(float*, const float*, int32_t, float, int32_t, int32_t);
  int32_t widths[2];
};

// The rows merely hold function addresses, so the table itself needs no special processor. Calling
// lanes does, hence the Runs check before use.
const ApproxBuild kBuilds[] = {{"AVX2", KernelIsa::kAvx2, simd_avx2::ApproxLanes, {4, 8}},
                               {"AVX-512", KernelIsa::kAvx512, simd_avx512::ApproxLanes, {8, 16}}};

bool Runs(KernelIsa isa) {
  for (KernelIsa available : AvailableIsas())
    if (available == isa) return true;
  return false;
}

TEST(PowerApprox, EveryLaneOfEveryGroupWidthEqualsTheStepModels) {
  const std::vector<float> args = Arguments();
  const int32_t n = static_cast<int32_t>(args.size());
  std::vector<float> out(n);
  for (const ApproxBuild& build : kBuilds) {
    if (!Runs(build.isa)) continue;
    for (int32_t width : build.widths) {
      // The 16-lane group has its own form of the logarithm and power models; 4 and 8 lanes share
      // the other form in both builds.
      const bool wide = width == 16;
      for (int routine = 0; routine < 3; ++routine)
        for (float p : {2.0f, -0.37f, 0.0f, 13.5f}) {
          build.lanes(out.data(), args.data(), n, p, width, routine);
          for (int32_t i = 0; i < n; ++i) {
            const float y = args[i];
            const float expected = routine == 0   ? LogModel(y, wide)
                                   : routine == 1 ? ExpModel(y)
                                                  : PowModel(y, p, wide);
            // Bits are compared because == would reject matching NaNs and accept 0 for -0. ASSERT
            // ends the test at the first mismatch, so a broken routine does not print thousands of
            // messages.
            ASSERT_TRUE(SameBits(out[i], expected))
                << build.name << " width " << width << " routine " << routine << " p " << p << " y "
                << y << " (0x" << std::hex << ToBits(y) << "): " << out[i] << " (0x"
                << ToBits(out[i]) << ") vs " << expected << " (0x" << ToBits(expected) << ")";
          }
          if (routine != 2) break; // p matters to the power only
        }
    }
  }
}

// The double counterpart of Arguments: the evenly spaced part spans -708.4 to 708.4, and the
// padding is to 8 lanes, the widest double group.
std::vector<double> ArgumentsD() {
  std::vector<double> v = {0.0,
                           -0.0,
                           1e-310,
                           -1e-310,
                           kSmallestNormalD,
                           1.0,
                           -1.0,
                           0.5,
                           2.0,
                           708.38,
                           708.39,
                           -708.39,
                           709.5,
                           -745.0,
                           1.69e9,
                           1e308,
                           -1e308,
                           FromBitsD(0x7FF8000000000123ull),
                           FromBitsD(0xFFF8000000000007ull),
                           FromBitsD(0x7FF4000000000001ull),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           0.7071067811865475,
                           0.7071067811865477};
  for (uint64_t bits = 0x0010000000000000ull; bits < 0x7FF0000000000000ull;
       bits += 0x0001F123456789ABull) {
    v.push_back(FromBitsD(bits));
    v.push_back(-FromBitsD(bits) * 1e-200);
  }
  for (int i = -4000; i <= 4000; ++i)
    v.push_back(i * 0.1771);
  while (v.size() % 8)
    v.push_back(1.0);
  return v;
}

struct ApproxBuildD {
  const char* name;
  KernelIsa isa;
  void (*lanes)(double*, const double*, int32_t, double, int32_t, int32_t);
  // A vector and not a fixed array, as the two builds have different numbers of widths.
  std::vector<int32_t> widths;
};

TEST(PowerApprox, EveryDoubleLaneOfEveryGroupWidthEqualsTheStepModels) {
  const ApproxBuildD builds[] = {
      {"AVX2", KernelIsa::kAvx2, simd_avx2::ApproxLanesD, {2, 4}},
      {"AVX-512", KernelIsa::kAvx512, simd_avx512::ApproxLanesD, {2, 4, 8}}};
  const std::vector<double> args = ArgumentsD();
  const int32_t n = static_cast<int32_t>(args.size());
  std::vector<double> out(n);
  for (const ApproxBuildD& build : builds) {
    if (!Runs(build.isa)) continue;
    for (int32_t width : build.widths)
      for (int routine = 0; routine < 3; ++routine)
        for (double p : {2.0, -0.37, 0.0, 13.5}) {
          build.lanes(out.data(), args.data(), n, p, width, routine);
          for (int32_t i = 0; i < n; ++i) {
            const double y = args[i];
            const double expected = routine == 0   ? LogModelD(y, width == 8)
                                    : routine == 1 ? ExpModelD(y)
                                                   : PowModelD(y, p, width == 8);
            ASSERT_TRUE(SameBits(out[i], expected))
                << build.name << " width " << width << " routine " << routine << " p " << p << " y "
                << y << " (0x" << std::hex << ToBitsD(y) << "): " << out[i] << " vs " << expected;
          }
          if (routine != 2) break; // p matters to the power only
        }
  }
}

TEST(PowerApprox, WorkedValuesAndSpecialLanes) {
  const float inf = std::numeric_limits<float>::infinity();
  for (const ApproxBuild& build : kBuilds) {
    if (!Runs(build.isa)) continue;
    for (int32_t width : build.widths) {
      SCOPED_TRACE(width);
      std::vector<float> in(width), out(width);
      // Fills a whole group with y, runs it once and returns the last lane. The default p is a
      // placeholder for routines 0 and 1.
      const auto one = [&](float y, int routine, float p = 1.0f) {
        std::fill(in.begin(), in.end(), y);
        build.lanes(out.data(), in.data(), width, p, width, routine);
        return out[width - 1];
      };
      EXPECT_EQ(one(1.0f, 0), 0.0f);
      EXPECT_EQ(one(0.0f, 1), 1.0f);
      EXPECT_EQ(one(1.0f, 2, -7.25f), 1.0f);
      EXPECT_EQ(one(0.5f, 2, 2.0f), 0.25f);
      // The power goes through the logarithm: log 0 is -inf, times 2 stays -inf, and the
      // exponential of that is 0. Exponent -2 flips the sign and gives inf.
      EXPECT_EQ(one(0.0f, 2, 2.0f), 0.0f);
      EXPECT_EQ(one(0.0f, 2, -2.0f), inf);
      // Here -inf * 0 is NaN, whereas std::pow would return 1.
      EXPECT_TRUE(std::isnan(one(0.0f, 2, 0.0f)));
      EXPECT_EQ(one(1e-40f, 2, 2.0f), 0.0f);
      // A negative base has a NaN logarithm, so even a whole exponent gives NaN; std::pow would
      // return 64.
      EXPECT_TRUE(std::isnan(one(-8.0f, 2, 2.0f)));
      EXPECT_TRUE(std::isnan(one(-inf, 2, 3.0f)));
      // The cut-off lies between 87.29 and 87.3, a little before e^x leaves the float range near
      // 88.72.
      EXPECT_TRUE(std::isfinite(one(87.29f, 1)));
      EXPECT_EQ(one(87.3f, 1), inf);
      EXPECT_EQ(one(-87.3f, 1), 0.0f);
      // A NaN is unequal to itself, so the exact bits are compared; the next check shows that an
      // incoming NaN keeps its payload.
      EXPECT_EQ(ToBits(one(-1.0f, 0)), 0x7FC00101u);
      EXPECT_EQ(ToBits(one(FromBits(0x7FC00123), 0)), 0x7FC00123u);
      EXPECT_EQ(one(inf, 0), inf);
      EXPECT_EQ(one(-0.0f, 0), -inf);
    }
  }
}

// The gain of element i: the 16-, 8- or 4-lane groups of a chunk of 1024
// take the models, the last elements the C run time.
std::vector<float> PowGainReference(KernelIsa isa, const float* src, int32_t count, double slope,
                                    double scale) {
  std::vector<float> out(count);
  // Slope 6 gives p = 0.99658, so an argument of 2 yields 2^0.99658 = 1.995, the same as 10^(6 /
  // 20).
  const float p = static_cast<float>(slope * 0.16609640474436813);
  const double perIndex = 1.0 / (40.0 * count);
  const int32_t wideGroup = isa == KernelIsa::kAvx512 ? 16 : 8;
  // Grouping starts afresh in each chunk. With 8-lane groups, count 1031 leaves a chunk of 7: four
  // elements in a half group and three for the C library.
  for (int32_t chunk = 0; chunk < count; chunk += 1024) {
    const int32_t length = std::min(1024, count - chunk);
    // With kSse2 both ends stay 0, so the whole chunk takes expf and logf. Otherwise a length of
    // 13 with 8-lane groups gives wideEnd 8 and halfEnd 12.
    const int32_t wideEnd = isa == KernelIsa::kSse2 ? 0 : length / wideGroup * wideGroup;
    const int32_t halfEnd = isa == KernelIsa::kSse2
                                ? 0
                                : wideEnd + (length - wideEnd) / (wideGroup / 2) * (wideGroup / 2);
    for (int32_t j = 0; j < length; ++j) {
      const int32_t i = chunk + j;
      // Uses the index in the whole array, not in the chunk, and multiplies in double before
      // narrowing. Arguments below 1 are raised to 1, which makes their gain 1.
      const float b = MaxSse(static_cast<float>(static_cast<double>(i) * scale * perIndex), 1.0f);
      const float gain = j < wideEnd   ? PowModel(b, p, wideGroup == 16)
                         : j < halfEnd ? PowModel(b, p, false)
                                       : expf(p * logf(b));
      out[i] = src[i] * gain;
    }
  }
  return out;
}

// The counts sit on and around the group sizes and the chunk length, so full groups, half groups
// and leftovers occur in many mixes.
TEST(TiltKernels, PowGainEqualsTheModelsInGroupsAndTheRunTimeOnTheRest) {
  for (KernelIsa isa : AvailableIsas())
    for (int32_t count : {1, 3, 4, 5, 7, 8, 13, 16, 17, 24, 31, 1000, 1024, 1031, 2500})
      for (double slope : {0.0, 6.0, -4.5}) {
        const std::vector<float> src = Samples<float>(count, 3);
        // One extra element holds 77 as a guard; a write past count would change it.
        std::vector<float> dst(count + 1, 77.0f);
        Variant<VecPowGainFn>("VecPowGain", isa)(dst.data(), src.data(), count, slope, 48000.0);
        const std::vector<float> expected =
            PowGainReference(isa, src.data(), count, slope, 48000.0);
        // Results must agree bit for bit, except that two NaNs match whatever their payloads.
        for (int32_t i = 0; i < count; ++i)
          ASSERT_TRUE(SameBits(dst[i], expected[i]) ||
                      (std::isnan(dst[i]) && std::isnan(expected[i])))
              << IsaName(isa) << " count " << count << " slope " << slope << " at " << i << ": "
              << dst[i] << " vs " << expected[i];
        EXPECT_EQ(dst[count], 77.0f);
        // In place gives the same.
        std::vector<float> inPlace = src;
        Variant<VecPowGainFn>("VecPowGain", isa)(inPlace.data(), inPlace.data(), count, slope,
                                                 48000.0);
        for (int32_t i = 0; i < count; ++i)
          ASSERT_TRUE(SameBits(inPlace[i], dst[i]) ||
                      (std::isnan(dst[i]) && std::isnan(inPlace[i])));
      }
}

TEST(TiltKernels, PowGainWorkedValues) {
  for (KernelIsa isa : AvailableIsas()) {
    SCOPED_TRACE(IsaName(isa));
    const auto gain = Variant<VecPowGainFn>("VecPowGain", isa);
    // Count 40 and scale 160: t_i = i / 10, so t_20 = 2 and t_i <= 1 up to 10.
    std::vector<float> ones(40, 1.0f), out(40);
    gain(out.data(), ones.data(), 40, 6.0, 160.0);
    EXPECT_NEAR(out[20], 1.995f, 0.001f);
    for (int i = 0; i <= 10; ++i)
      EXPECT_EQ(out[i], 1.0f) << i;
    // Slope 0 makes p zero; the arguments are finite and at least 1, so p times the logarithm is 0
    // and the gain exactly 1.
    gain(out.data(), ones.data(), 40, 0.0, 160.0);
    for (float x : out)
      EXPECT_EQ(x, 1.0f);
    out.assign(40, 5.0f);
    // A count of 0 must leave the output as it was.
    gain(out.data(), ones.data(), 0, 6.0, 160.0);
    EXPECT_EQ(out[0], 5.0f);
  }
}

} // namespace
