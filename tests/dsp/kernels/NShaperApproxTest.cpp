/*
 * Measures the vectorised tanh (routine 0) and atan (routine 1) against the double functions of
 * the standard library. Arguments supplies one shared input, Builds lists the lanes function and
 * group widths of each instruction set that is available, and the parameterised fixture carries
 * the routine number into its two tests. The last test concerns tanh alone and demands exact
 * results where the curve has saturated. On a processor with neither AVX2 nor AVX-512, Builds is
 * empty and the loops compare nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dsp/kernels/table/NKernelVariants.h"
#include "tests/dsp/kernels/KernelTestSupport.h"

namespace {

using namespace kerneltest;

constexpr float kInf = std::numeric_limits<float>::infinity();

// The dense sweep of both signs from 0 to 2 pi, the range and saturation
// bounds with their neighbours, signed zeros, subnormals and infinities.
std::vector<float> Arguments() {
  std::vector<float> v;
  // Each point is computed from i in double and rounded once, so no error builds up along the
  // 200001 steps of about 3.14e-5.
  for (int i = 0; i <= 200000; ++i) {
    const float x = static_cast<float>(i * (6.283185307179586 / 200000));
    v.push_back(x);
    v.push_back(-x);
  }
  for (float bound : {0.625f, 0.41421357f, 2.4142137f, 43.65f, 44.4f, 1.0f, 9.0f, 1e30f}) {
    for (float x : {std::nextafter(bound, 0.0f), bound, std::nextafter(bound, kInf)}) {
      v.push_back(x);
      v.push_back(-x);
    }
  }
  for (float x : {0.0f, -0.0f, 1e-45f, -1e-45f, 1e-40f, -3e-39f, 1.1754942e-38f, kInf, -kInf})
    v.push_back(x);
  // Padding to a multiple of 16, the widest group, lets widths 4, 8 and 16 all end on a whole
  // group.
  while (v.size() % 16)
    v.push_back(0.5f);
  return v;
}

// |a - reference| in units of the last place of the float nearest the
// reference.
double UlpError(float a, double reference) {
  const float nearest = static_cast<float>(reference);
  const float magnitude = std::fabs(nearest);
  // The spacing is taken upwards from the magnitude, so it is never zero: at 0 it is the smallest
  // subnormal, and a zero result for a zero reference gives error 0, not NaN. At 1.0 it is
  // 1.19e-7, twice the spacing just below 1.
  const double ulp = std::nextafter(magnitude, kInf) - magnitude;
  return std::fabs(a - reference) / ulp;
}

struct ShapeBuild {
  const char* name;
  void (*lanes)(float*, const float*, int32_t, int32_t, int32_t);
  std::vector<int32_t> widths;
};

std::vector<ShapeBuild> Builds() {
  std::vector<ShapeBuild> builds;
  for (KernelIsa isa : AvailableIsas()) {
    if (isa == KernelIsa::kAvx2) builds.push_back({"AVX2", simd_avx2::ShaperApproxLanes, {4, 8}});
    if (isa == KernelIsa::kAvx512)
      builds.push_back({"AVX-512", simd_avx512::ShaperApproxLanes, {4, 8, 16}});
  }
  return builds;
}

class ShapeApprox : public ::testing::TestWithParam<int> {};

TEST_P(ShapeApprox, EveryLaneOfEveryGroupIsWithinFourUlpsOfTheDoubleFunction) {
  const int routine = GetParam();
  const std::vector<float> args = Arguments();
  const int32_t n = static_cast<int32_t>(args.size());
  std::vector<float> out(n);
  for (const ShapeBuild& build : Builds())
    for (int32_t width : build.widths) {
      build.lanes(out.data(), args.data(), n, width, routine);
      double worst = 0;
      for (int32_t i = 0; i < n; ++i) {
        const float x = args[i];
        const double reference = routine == 0 ? std::tanh(double{x}) : std::atan(double{x});
        const double error = UlpError(out[i], reference);
        worst = std::max(worst, error);
        // ASSERT ends the test at the first bad value, where EXPECT could print a line for each of
        // some 400000 arguments.
        ASSERT_LE(error, 4.0) << build.name << " width " << width << " x " << x << ": " << out[i]
                              << " vs " << reference;
        // A numeric difference cannot tell -0.0 from 0.0, so the sign bit is checked on its own.
        ASSERT_EQ(std::signbit(out[i]), std::signbit(x)) << build.name << " x " << x;
      }
      RecordProperty(std::string(build.name) + "_" + std::to_string(width) + "_worst_ulps",
                     std::to_string(worst));
    }
}

TEST_P(ShapeApprox, NanGivesNan) {
  const int routine = GetParam();
  std::vector<float> args(16, 0.25f);
  // Lanes 3 and 9 fall in different groups at widths 4 and 8 and in the same group at 16. The
  // comparison below works both ways: a NaN must come out where one went in, and must not spread
  // to a neighbouring lane.
  args[3] = std::numeric_limits<float>::quiet_NaN();
  args[9] = -std::numeric_limits<float>::quiet_NaN();
  std::vector<float> out(16);
  for (const ShapeBuild& build : Builds())
    for (int32_t width : build.widths) {
      build.lanes(out.data(), args.data(), 16, width, routine);
      for (int i = 0; i < 16; ++i)
        EXPECT_EQ(std::isnan(out[i]), std::isnan(args[i]))
            << build.name << " " << width << " " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(TanhAndAtan, ShapeApprox, ::testing::Values(0, 1));

TEST(TanhApprox, IsExactlyOneAtAndAbove44Point4AndWhereTheExponentialOverflows) {
  std::vector<float> args;
  for (float x : {43.65f, 43.7f, 44.4f, std::nextafter(44.4f, kInf), 50.0f, 1e10f, 3e38f, kInf})
    for (float sign : {1.0f, -1.0f})
      args.push_back(sign * x);
  // Eight magnitudes with two signs already make 16, so this adds something only when the list
  // above changes.
  while (args.size() % 16)
    args.push_back(100.0f);
  const int32_t n = static_cast<int32_t>(args.size());
  std::vector<float> out(n);
  for (const ShapeBuild& build : Builds())
    for (int32_t width : build.widths) {
      build.lanes(out.data(), args.data(), n, width, 0);
      for (int32_t i = 0; i < n; ++i)
        EXPECT_EQ(out[i], std::copysign(1.0f, args[i])) << build.name << " " << args[i];
    }
}

} // namespace
