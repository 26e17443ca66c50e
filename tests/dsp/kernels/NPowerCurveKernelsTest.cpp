#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/AllocationCounter.h"
#include "tests/dsp/kernels/KernelTestSupport.h"
#include "tests/dsp/kernels/PowerApproxModel.h"

namespace {

using namespace kerneltest;
using namespace powermodel;

const PowerCurveParams kSet = {0.2, 0.45, -0.5, 2.0, 1.7, 1.0 / 1.7};
const PowerCurveSplitParams kSplit = {
    {0.2, 0.45, -0.5, 2.0, 1.7, 1.0 / 1.7}, {-0.5, 0.8, 1.0, -1.5, 0.6, 1.0 / 0.6}, 0.3};

// How one element is evaluated: by the models in a group of `width` lanes
// (0: the C run time), and whether a NaN complement passes the clamp.
struct Element {
  int width;
  bool keepNan;
};

// The block structure of the plain float kernels: SSE2 all by the run time;
// AVX2 8s then a 4; AVX-512 16s, then an 8 and a 4; the last count mod 4 by
// the run time.
Element PlainElement(KernelIsa isa, int32_t i, int32_t n) {
  if (isa == KernelIsa::kSse2 || i >= n / 4 * 4) return {0, false};
  const int wide = isa == KernelIsa::kAvx512 ? 16 : 8;
  const int32_t wideEnd = n / wide * wide;
  if (i < wideEnd) return {wide, true};
  if (wide == 16 && n - wideEnd >= 8 && i < wideEnd + 8) return {8, true};
  return {4, true};
}

template <typename T>
T RuntimeY(bool fused, T x, const PowerCurveParams& p, bool keepNan) {
  const T u = (x + static_cast<T>(p.inputOffset)) * static_cast<T>(p.inputScale);
  T c = T(1) - std::pow(u, static_cast<T>(p.innerExponent));
  c = keepNan ? MaxSse(T(0), c) : MaxSse(c, T(0));
  const T w = std::pow(c, static_cast<T>(p.outerExponent));
  return MulAdd(fused, T(1) - w, static_cast<T>(p.outputScale), static_cast<T>(p.outputOffset));
}

float ModelY(float x, const PowerCurveParams& p, int width) {
  const float u = (x + static_cast<float>(p.inputOffset)) * static_cast<float>(p.inputScale);
  const float c =
      MaxSse(0.0f, 1.0f - PowModel(u, static_cast<float>(p.innerExponent), width == 16));
  const float w = PowModel(c, static_cast<float>(p.outerExponent), width == 16);
  return std::fma(1.0f - w, static_cast<float>(p.outputScale), static_cast<float>(p.outputOffset));
}

// The double kernels: AVX2 4s then a 2; AVX-512 8s, then a 4 and a 2; the
// last count mod 2 by the run time.
int PlainWidthD(KernelIsa isa, int32_t i, int32_t n) {
  if (isa == KernelIsa::kSse2 || i >= n / 2 * 2) return 0;
  const int wide = isa == KernelIsa::kAvx512 ? 8 : 4;
  int32_t end = n / wide * wide;
  if (i < end) return wide;
  for (int width = wide / 2; width >= 2; width /= 2) {
    if (n - end >= width) {
      if (i < end + width) return width;
      end += width;
    }
  }
  return 0;
}

double PlainYD(KernelIsa isa, double x, int32_t i, int32_t n) {
  const int width = PlainWidthD(isa, i, n);
  if (!width) return RuntimeY(isa != KernelIsa::kSse2, x, kSet, false);
  const double u = (x + kSet.inputOffset) * kSet.inputScale;
  const double c = MaxSse(0.0, 1.0 - PowModelD(u, kSet.innerExponent, width == 8));
  const double w = PowModelD(c, kSet.outerExponent, width == 8);
  return std::fma(1.0 - w, kSet.outputScale, kSet.outputOffset);
}

float PlainY(KernelIsa isa, float x, int32_t i, int32_t n) {
  const Element e = PlainElement(isa, i, n);
  return e.width ? ModelY(x, kSet, e.width) : RuntimeY(isa != KernelIsa::kSse2, x, kSet, false);
}

// The split kernels: the run time everywhere; a NaN complement stays only in
// the AVX2 variant's last count mod 4 elements.
template <typename T>
T SplitY(KernelIsa isa, T x, int32_t i, int32_t n) {
  const bool keepNan = isa == KernelIsa::kAvx2 && i >= n / 4 * 4;
  const PowerCurveParams& half =
      static_cast<double>(x) < kSplit.breakpoint ? kSplit.lower : kSplit.upper;
  return static_cast<T>(RuntimeY(isa != KernelIsa::kSse2, static_cast<double>(x), half, keepNan));
}

bool Same(float a, float b) {
  return SameBits(a, b) || (std::isnan(a) && std::isnan(b));
}
bool Same(double a, double b) {
  return SameBits(a, b) || (std::isnan(a) && std::isnan(b));
}

// Inputs over the curve's range and beyond it, with NaN and infinities.
template <typename T>
std::vector<T> Inputs(int32_t n) {
  std::vector<T> v(std::max(n, 0));
  for (int32_t i = 0; i < n; ++i)
    v[i] = static_cast<T>(-0.6 + 0.0031 * ((i * 37) % 1000));
  for (int32_t i = 5; i < n; i += 11)
    v[i] = i % 3 ? std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::infinity();
  return v;
}

// Position dependence at counts 7 and 13 included: group elements equal the
// models, single elements the C run time path.
TEST(PowerCurveKernels, EveryVariantFollowsItsBlockStructure) {
  std::vector<int32_t> counts = Counts();
  counts.insert(counts.end(), {7, 13, 29});
  for (KernelIsa isa : AvailableIsas())
    for (int32_t n : counts) {
      SCOPED_TRACE(std::string(IsaName(isa)) + " count " + std::to_string(n));
      const std::vector<float> in = Inputs<float>(n);
      const std::vector<double> inD = Inputs<double>(n);
      const int32_t size = std::max(n, 0);
      std::vector<float> plain(size + 1, 9.0f), inPlace = in, split(size + 1, 9.0f);
      std::vector<double> splitD(size + 1, 9.0), plainD(size + 1, 9.0);
      Variant<CurvePowerArrayDFn>("CurvePowerArrayD", isa)(&kSet, plainD.data(), inD.data(), n);
      Variant<CurvePowerArrayFn>("CurvePowerArray", isa)(&kSet, plain.data(), in.data(), n);
      Variant<CurvePowerArrayFn>("CurvePowerArray", isa)(&kSet, inPlace.data(), inPlace.data(), n);
      Variant<CurvePowerSplitArrayFn>("CurvePowerSplitArray", isa)(&kSplit, split.data(), in.data(),
                                                                   n);
      Variant<CurvePowerSplitArrayDFn>("CurvePowerSplitArrayD", isa)(&kSplit, splitD.data(),
                                                                     inD.data(), n);
      for (int32_t i = 0; i < size; ++i) {
        ASSERT_TRUE(Same(plain[i], PlainY(isa, in[i], i, n)))
            << i << ": " << plain[i] << " vs " << PlainY(isa, in[i], i, n);
        ASSERT_TRUE(Same(inPlace[i], plain[i])) << i;
        ASSERT_TRUE(Same(split[i], SplitY(isa, in[i], i, n))) << i;
        ASSERT_TRUE(Same(splitD[i], SplitY(isa, inD[i], i, n))) << i;
        ASSERT_TRUE(Same(plainD[i], PlainYD(isa, inD[i], i, n))) << i;
      }
      EXPECT_EQ(plain[size], 9.0f);
      EXPECT_EQ(split[size], 9.0f);
      EXPECT_EQ(splitD[size], 9.0);
    }
}

// The ramp is the same level's VecRamp (VecRampD), or start everywhere for a step below
// 1e-10 or NaN, evaluated like the array.
TEST(PowerCurveKernels, RampFormsEvaluateTheRampOrTheFilledStart) {
  for (KernelIsa isa : AvailableIsas())
    for (double step : {0.0123, 0.0, 1e-11, std::numeric_limits<double>::quiet_NaN()})
      for (int32_t n : {1, 7, 13, 100}) {
        SCOPED_TRACE(std::string(IsaName(isa)) + " step " + std::to_string(step));
        std::vector<float> ramp(n + 1, 5.0f), x(n);
        Variant<CurvePowerRampFn>("CurvePowerRamp", isa)(&kSet, ramp.data(), -0.1, step, n);
        if (std::fabs(step) >= 1e-10)
          Variant<VecRampFn>("VecRamp", isa)(x.data(), n, -0.1, step);
        else
          std::fill(x.begin(), x.end(), static_cast<float>(-0.1));
        for (int32_t i = 0; i < n; ++i)
          ASSERT_TRUE(Same(ramp[i], PlainY(isa, x[i], i, n))) << i;
        EXPECT_EQ(ramp[n], 5.0f);
        std::vector<double> rampD(n + 1, 5.0), xD(n);
        Variant<CurvePowerRampDFn>("CurvePowerRampD", isa)(&kSet, rampD.data(), -0.1, step, n);
        if (std::fabs(step) >= 1e-10)
          Variant<VecRampDFn>("VecRampD", isa)(xD.data(), n, -0.1, step);
        else
          std::fill(xD.begin(), xD.end(), -0.1);
        for (int32_t i = 0; i < n; ++i)
          ASSERT_TRUE(Same(rampD[i], PlainYD(isa, xD[i], i, n))) << i;
        EXPECT_EQ(rampD[n], 5.0);
      }
}

// The kernels that call the C run time, the ramp kernels and the fills
// allocate nothing: they are called on the audio thread.
TEST(PowerCurveKernels, RampAndRunTimeKernelsAllocateNothing) {
  const SineCurveParams sine = {0, 0.1, 0.5, 1.0, 2.0};
  const QuarticCurveParams quartic = {0.5, 0.03, -0.2, 0.4, 0.9, -0.1};
  std::vector<float> in = Inputs<float>(1031), out(1031);
  std::vector<double> inD = Inputs<double>(1031), outD(1031);
  for (KernelIsa isa : AvailableIsas()) {
    EXPECT_EQ(
        allocationtest::AllocationsDuring([&] {
          Variant<CurvePowerRampFn>("CurvePowerRamp", isa)(&kSet, out.data(), 0, 1e-3, 1031);
          Variant<CurvePowerRampDFn>("CurvePowerRampD", isa)(&kSet, outD.data(), 0, 0, 1031);
          Variant<CurvePowerSplitArrayFn>("CurvePowerSplitArray", isa)(&kSplit, out.data(),
                                                                       in.data(), 1031);
          Variant<CurveSineRampFn>("CurveSineRamp", isa)(&sine, out.data(), 0, 0.01, 1031);
          Variant<CurveSineArrayDFn>("CurveSineArrayD", isa)(&sine, outD.data(), inD.data(), 1031);
          Variant<CurveQuarticRampFn>("CurveQuarticRamp", isa)(&quartic, out.data(), 0, 0.1, 1031);
          Variant<VecPowGainFn>("VecPowGain", isa)(out.data(), in.data(), 1031, 6.0, 48000.0);
        }),
        0)
        << IsaName(isa);
  }
}

TEST(PowerCurveKernels, WorkedValues) {
  for (KernelIsa isa : AvailableIsas()) {
    SCOPED_TRACE(IsaName(isa));
    // Base 0 gives outputOffset, base 1 and above outputOffset + outputScale,
    // in groups and single elements alike.
    const PowerCurveParams unit = {0, 1, 0.25, 2, 2, 0.5};
    std::vector<float> in(13, 0.0f), out(13);
    Variant<CurvePowerArrayFn>("CurvePowerArray", isa)(&unit, out.data(), in.data(), 13);
    for (float y : out)
      EXPECT_EQ(y, 0.25f);
    in.assign(13, 1.5f);
    Variant<CurvePowerArrayFn>("CurvePowerArray", isa)(&unit, out.data(), in.data(), 13);
    for (float y : out)
      EXPECT_EQ(y, 2.25f);
    // The breakpoint takes upper; a negative base with an integer exponent
    // takes the real power on the run time path.
    const PowerCurveSplitParams halves = {{0, 1, -1, 1, 2, 1}, {0, 1, 1, 1, 2, 1}, 0.0};
    const double at[2] = {0.0, -0.5};
    double y[2];
    Variant<CurvePowerSplitArrayDFn>("CurvePowerSplitArrayD", isa)(&halves, y, at, 2);
    EXPECT_EQ(y[0], 1.0);              // upper's outputOffset at base 0
    EXPECT_EQ(y[1], (1 - 0.75) - 1.0); // c = 1 - (-0.5)^2
  }
}

} // namespace
