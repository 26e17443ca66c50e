/*
 * Compares the shaper kernels with a scalar model written here, then tests behaviour that spans
 * samples and calls. KernelModel takes the direct kinds through MagnitudeModel, which works on
 * |x|, and the antialiased kind through AntialiasedModel, which carries the previous input,
 * antiderivative and slope in the state; both finish in MixModel. The harness gives kernel and
 * model the same record and starting state. The model's order of operations and its fused flag
 * matter, because another order can round differently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/dsp/kernels/ShaperTestSupport.h"

namespace {

using namespace shapertest;
using kerneltest::AvailableIsas;
using kerneltest::IsaName;
using kerneltest::MulAdd;
using kerneltest::SameBits;

// Types 7 and 8 are left out because the selector gives them the kernels of 1 and 6.
constexpr int32_t kTypes[] = {0, 1, 2, 3, 4, 5, 6};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// -- The scalar model of the kernels' tail forms ------------------------------

float Tri(float v) {
  // Expects v >= 0. From 2^24 on every float is an even integer, where the triangle is 0, so the
  // clamp changes no result and keeps the conversion to int32 in range. fmin also turns a NaN into
  // 2^24; the NaN returns later through the dry part of the mix.
  const float clamped = std::fmin(v, 16777216.0f);
  const int32_t n = static_cast<int32_t>(clamped);
  const float r = clamped - static_cast<float>(n);
  // An odd whole part means the falling half of the period: 1.5 gives 1 - 0.5 = 0.5, 2.5 gives
  // 0.5, and 3.0 gives 1.
  return (n & 1) != 0 ? 1.0f - r : r;
}

// Gives the unscaled curve for u >= 0. Type 3 does not come here: MagnitudeModel sends it to
// Soft4Model.
float RawModel(int32_t type, bool fused, float u, float factor) {
  if (type == 0) return sinf(u * factor);
  if (type == 1) {
    // With w = 0.15 v^2 the result is v - 0.15 v^2 - 0.15 v^3, taken as one subtraction of (w v +
    // w).
    const float v = u * factor, w = (v * v) * 0.15f;
    return v - MulAdd(fused, w, v, w);
  }
  if (type == 2) {
    // Here w is v - 1, so 1 - w^2 equals v (2 - v): v = 0.5 gives w = -0.5 and 0.75. The fused
    // form computes -(w^2 - 1) with a single rounding.
    const float w = MulAdd(fused, u, factor, -1.0f);
    return fused ? -std::fma(w, w, -1.0f) : 1.0f - w * w;
  }
  const float w = u * factor;
  if (type == 4) return tanhf(w);
  if (type == 5) return w * (w * w + 27.0f) / MulAdd(fused, w * w, 9.0f, 27.0f);
  return atanf(w);
}

// Soft 4's magnitude u / (1 + (inputScale u)^2), without shapeScale.
float Soft4Model(bool fused, const NShaperRecord& r, float u) {
  const float w = r.inputScale * u;
  return u / MulAdd(fused, w, w, 1.0f);
}

// Takes a = |x| and returns the magnitude; KernelModel puts the sign back, which works because the
// curves are odd.
float MagnitudeModel(int32_t type, Kind kind, bool fused, const NShaperRecord& r, float a) {
  // The two scales are multiplied first, since scaling the curve in two steps could differ in the
  // last bit.
  const float q = r.shapeScale * r.outputScale, t = r.threshold;
  // Adding t before the output scale makes the curve start at t outputScale, exactly where the
  // straight part below the threshold ends.
  const auto above = [&](float u) {
    if (type == 3) return (Soft4Model(fused, r, u) + t) * r.outputScale;
    return MulAdd(fused, RawModel(type, fused, u, r.inputScale), r.shapeScale, t) * r.outputScale;
  };
  const auto plain = [&](float u) {
    if (type == 3) return Soft4Model(fused, r, u) * r.outputScale;
    return RawModel(type, fused, u, r.inputScale) * q;
  };
  switch (kind) {
  case kPlain:
    // At a = 1 and beyond the ceiling is returned without evaluating the curve. NaN also fails the
    // comparison and takes the ceiling.
    return a < 1.0f ? plain(a) : r.ceiling;
  case kFold:
    return plain(Tri(a));
  case kThreshold:
    return a < t ? a * r.outputScale : a < 1.0f ? above(a - t) : r.ceiling;
  default:
    // Up to and including 1 the curve is used directly. Beyond it the distance from the threshold
    // is stretched by the gain, folded and shrunk again: t = 0.5 and gain 2 take a = 1.25 to 1.5,
    // folded to 0.5, so u = 0.25, the same point as a = 0.75.
    return a < t       ? a * r.outputScale
           : a <= 1.0f ? above(a - t)
                       : above(Tri((a - t) * r.gain) * (1.0f - t));
  }
}

// Computes x + mix (s - x + evenHarmonics h^2), where h is the smaller of |s| and |s - x|. For x =
// 0.5, s = 0.75, evenHarmonics 0.25 and mix 0.75: h = 0.25, the inner sum is 0.265625 and the
// result 0.69921875.
float MixModel(bool fused, bool even, const NShaperRecord& r, float x, float s) {
  const float wet = s - x;
  float inner = wet;
  if (even) {
    // The square has the same sign for both halves of a wave, which makes the term even. Taking
    // the smaller magnitude keeps h near 1 at most for a huge x, so h^2 does not overflow.
    const float h = std::fabs(s) < std::fabs(wet) ? std::fabs(s) : std::fabs(wet);
    inner = MulAdd(fused, h * h, r.evenHarmonics, wet);
  }
  return MulAdd(fused, inner, r.mix, x);
}

// One shape as the antialiased kernel sees it, in the variable d = k x, so that |x| <= 1 becomes
// |d| <= k. The antiderivative holds inside that range and the straight continuation outside;
// slope is the curve itself, the derivative of the antiderivative, and limit is its value at k.
struct ShapeModel {
  double k, limit;
  double (*antiderivative)(bool fused, double d);
  double (*continuation)(bool fused, double absD);
  double (*slope)(double m);
};

// Indexed by type, so the order of the entries is fixed. Each continuation is limit |d| plus a
// constant that makes it meet the antiderivative at k. For type 0, 1 - cos(pi/2) = 1 and pi/2 -
// 0.5707963 = 1.
const ShapeModel kModels[] = {
    {1.5707963267948966, 1.0, [](bool, double d) { return 1.0 - std::cos(d); },
     [](bool, double a) { return a - 0.5707963267948966; }, [](double m) { return std::sin(m); }},
    {1.1941918983186133, 0.7248232177119183,
     [](bool fused, double d) {
       // d^2 (0.5 - 0.05 |d| - 0.0375 d^2) differentiates to d - 0.15 d |d| - 0.15 d^3. That curve
       // peaks at k, where 1 - 0.3 d - 0.45 d^2 = 0, with the value 0.7248232.
       const double d2 = d * d;
       return MulAdd(fused, std::fabs(d), -0.05, MulAdd(fused, d2, -0.0375, 0.5)) * d2;
     },
     [](bool fused, double a) {
       return MulAdd(fused, a, 0.7248232177119183, -0.31394781631824953);
     },
     [](double m) { return m - 0.15 * m * std::fabs(m) - 0.15 * m * m * m; }},
    {1.0, 1.0,
     [](bool fused, double d) {
       // d^2 - |d|^3 / 3 is 2/3 at d = 1, as is the continuation 1 - 1/3.
       const double d2 = d * d;
       return MulAdd(fused, d2, std::fabs(d) * -0.3333333333333333, d2);
     },
     [](bool, double a) { return a + -0.33333333333333326; },
     [](double m) { return m * (2.0 - std::fabs(m)); }},
    {1.0, 0.5, [](bool fused, double d) { return 0.5 * std::log(MulAdd(fused, d, d, 1.0)); },
     [](bool, double a) { return 0.5 * a - 0.15342640972002736; },
     [](double m) { return m / (1.0 + m * m); }},
    {3.141592653589793, 0.99627207622075,
     [](bool, double d) { return std::log(std::cosh(std::fabs(d))); },
     [](bool fused, double a) { return MulAdd(fused, 0.99627207622075, a, -0.6795698613736127); },
     [](double m) { return std::tanh(m); }},
    {3.0, 1.0,
     [](bool fused, double d) {
       // The constant 4.394449155 is 4/3 ln 27, which brings the antiderivative to 0 at d = 0 and
       // so agrees with a zeroed state.
       const double d2 = d * d;
       return MulAdd(fused, 1.3333333333333333, std::log(MulAdd(fused, d2, 9.0, 27.0)),
                     MulAdd(fused, d2, 0.05555555555555555, -4.394449155));
     },
     [](bool, double a) { return a - 0.651607518834374; },
     [](double m) { return m * (m * m + 27.0) / (9.0 * m * m + 27.0); }},
    {6.283185307179586, 1.4129651365067377,
     [](bool fused, double d) {
       // |d| atan |d| - ln(1 + d^2) / 2 is even in d, so a step from 2 to -2 has a mean of 0.
       const double a = std::fabs(d);
       return MulAdd(fused, a, std::atan(a), std::log(MulAdd(fused, d, d, 1.0)) * -0.5);
     },
     [](bool fused, double a) { return MulAdd(fused, 1.4129651365067377, a, -1.8503844667068492); },
     [](double m) { return std::atan(m); }},
};

// Each output is the mean of the curve between the previous input and this one: the difference of
// the antiderivatives divided by the difference of the inputs. The state is written back once,
// after the last sample.
void AntialiasedModel(int32_t type, bool fused, const NShaperRecord& r, NShaperState* state,
                      const float* src, float* dst, int32_t count) {
  // Returning here leaves the state as it was when there is nothing to process.
  if (count <= 0) return;
  const ShapeModel& shape = kModels[type];
  double dPrev = state->previousInput, fPrev = state->previousAntiderivative,
         slope = state->previousSlope;
  for (int32_t i = 0; i < count; ++i) {
    const double x = src[i], d = x * shape.k;
    const double f = std::fabs(x) <= 1.0 ? shape.antiderivative(fused, d)
                                         : shape.continuation(fused, std::fabs(d));
    const double delta = d - dPrev;
    // Below 1e-10 the quotient would be mostly rounding error, or 0 / 0 for equal samples, so the
    // curve is evaluated at the midpoint instead. A NaN delta fails both comparisons and leaves
    // the slope of the sample before, which is why the second test is not a plain else.
    if (std::fabs(delta) > 1e-10) {
      slope = (f - fPrev) / delta;
    } else if (std::fabs(delta) <= 1e-10) {
      const double m = (d + dPrev) * 0.5;
      // Outside the curve's range the slope is the limit with the sign of the midpoint.
      slope = std::fabs(m) <= shape.k ? shape.slope(m) : std::copysign(shape.limit, m);
    }
    // A true mean cannot exceed the limit, but rounding, or an antiderivative left in the state by
    // another shape, can. A NaN passes through both comparisons unchanged.
    slope = slope > shape.limit ? shape.limit : slope < -shape.limit ? -shape.limit : slope;
    // The even term is applied here for any evenHarmonics, even a negative one, unlike in the
    // direct kinds.
    dst[i] = MixModel(fused, true, r, src[i], static_cast<float>(slope) * r.outputScale);
    dPrev = d;
    fPrev = f;
  }
  *state = {dPrev, fPrev, slope};
}

void KernelModel(int32_t type, Kind kind, bool fused, const NShaperRecord& r, NShaperState* state,
                 const float* src, float* dst, int32_t count) {
  if (kind == kAntialiased) return AntialiasedModel(type, fused, r, state, src, dst, count);
  // Compared in double: 1e-8f is slightly less than 1e-8 and therefore counts as off.
  const bool even = static_cast<double>(r.evenHarmonics) > 1e-8;
  for (int32_t i = 0; i < count; ++i) {
    const float x = src[i], g = MagnitudeModel(type, kind, fused, r, std::fabs(x));
    dst[i] = MixModel(fused, even, r, x, x < 0.0f ? -g : g);
  }
}

// -- Every kernel in the parity harness ------------------------------------------

// A history to start from, and what a direct kernel must leave in place.
constexpr NShaperState kStartState{0.3, 0.04, 0.5};

// Mix and evenHarmonics are neither 0 nor 1, so an error in the dry, wet or even part shows in the
// result.
template <int32_t Type, Kind K, bool Even>
NShaperRecord HarnessRecord() {
  NShaperRecord r =
      RecordFor(Type, K == kThreshold || K == kThresholdFold ? 0.3f : 0.0f, K == kAntialiased);
  r.mix = 0.75f;
  r.evenHarmonics = Even ? 0.25f : 0.0f;
  return r;
}

template <int32_t Type, Kind K, bool Even>
void CallKernel(AnyKernel selector, float* const* dst, const float* const* src, int32_t count) {
  // The selector arrives as a generic function pointer and must be cast back to its own type
  // before the call. Its flags follow from K, antialias first, then threshold, then fold.
  const ShaperKernel kernel = reinterpret_cast<ShaperSelectFn>(selector)(
      K == kAntialiased, K == kThreshold || K == kThresholdFold, K == kFold || K == kThresholdFold,
      Type);
  const NShaperRecord record = HarnessRecord<Type, K, Even>();
  NShaperState state = kStartState;
  kernel(&record, &state, src[0], dst[0], count);
  // Direct kinds must not write the state at all, nor may the antialiased kind when count is zero
  // or negative.
  if (K != kAntialiased || count <= 0) {
    EXPECT_EQ(std::memcmp(&state, &kStartState, sizeof state), 0) << "state changed";
  }
}

template <int32_t Type, Kind K, bool Even>
void ModelKernel(bool fused, float* const* dst, const float* const* src, int32_t count) {
  const NShaperRecord record = HarnessRecord<Type, K, Even>();
  NShaperState state = kStartState;
  KernelModel(Type, K, fused, record, &state, src[0], dst[0], count);
}

const std::vector<int32_t>& ShaperCounts() {
  // Built once and kept for the whole run, because the cases hold its address. Counts 0 to 40
  // cover every tail length behind whole groups of 4, 8 and 16; 511 leaves 15 after 31 groups of
  // 16, and -3 must do nothing.
  static const std::vector<int32_t> counts = [] {
    std::vector<int32_t> c{-3};
    for (int32_t n = 0; n <= 40; ++n)
      c.push_back(n);
    c.push_back(64);
    c.push_back(511);
    return c;
  }();
  return counts;
}

template <int32_t Type, Kind K, bool Even>
kerneltest::KernelCase<float> Case() {
  return {"ShaperSelect",
          1,
          1,
          true,
          4,
          false,
          kerneltest::SameLength,
          kerneltest::SameLength,
          &CallKernel<Type, K, Even>,
          &ModelKernel<Type, K, Even>,
          false,
          &ShaperCounts()};
}

template <int32_t Type>
std::vector<kerneltest::KernelCase<float>> CasesOf() {
  // Antialiased appears only with the even term, since its kernel has no separate form without it.
  return {Case<Type, kAntialiased, true>(),   Case<Type, kPlain, true>(),
          Case<Type, kPlain, false>(),        Case<Type, kFold, true>(),
          Case<Type, kFold, false>(),         Case<Type, kThreshold, true>(),
          Case<Type, kThreshold, false>(),    Case<Type, kThresholdFold, true>(),
          Case<Type, kThresholdFold, false>()};
}

TEST(ShaperFrame, EveryKernelMatchesTheScalarModelOfItsTailForms) {
  // The type is a template argument, so the calls are written out instead of looped.
  kerneltest::RunKernelCases(CasesOf<0>());
  kerneltest::RunKernelCases(CasesOf<1>());
  kerneltest::RunKernelCases(CasesOf<2>());
  kerneltest::RunKernelCases(CasesOf<3>());
  kerneltest::RunKernelCases(CasesOf<4>());
  kerneltest::RunKernelCases(CasesOf<5>());
  kerneltest::RunKernelCases(CasesOf<6>());
}

// -- The frame's behaviour ------------------------------------------------------

std::vector<float> Signal(int32_t count, float scale) {
  std::vector<float> v(count);
  for (int32_t i = 0; i < count; ++i)
    v[i] = scale * std::sin(0.7f * static_cast<float>(i) + 0.3f);
  return v;
}

TEST(ShaperFrame, AntialiasedStateCarriesAcrossCallsSoBlockSplitsChangeNoBit) {
  // An amplitude of 1.6 crosses full scale, so both the antiderivative and its continuation are
  // used.
  const std::vector<float> input = Signal(10, 1.6f);
  for (KernelIsa isa : AvailableIsas())
    for (int32_t type : kTypes) {
      const ShaperKernel kernel = KernelOf(isa, type, kAntialiased);
      NShaperRecord record = RecordFor(type, 0.0f, true);
      record.mix = 0.8f;
      record.evenHarmonics = 0.3f;
      NShaperState whole, split;
      const std::vector<float> once = Process(kernel, record, input, &whole);
      // Cutting after 3 samples moves the rest to other positions within the groups, and the
      // second call must resume from the state the first one left.
      std::vector<float> parts =
          Process(kernel, record, {input.begin(), input.begin() + 3}, &split);
      const std::vector<float> rest =
          Process(kernel, record, {input.begin() + 3, input.end()}, &split);
      parts.insert(parts.end(), rest.begin(), rest.end());
      for (size_t i = 0; i < once.size(); ++i)
        EXPECT_TRUE(SameBits(once[i], parts[i])) << IsaName(isa) << " type " << type << " " << i;
      EXPECT_EQ(std::memcmp(&whole, &split, sizeof whole), 0);
      // Guards against two states that agree only because neither was written.
      EXPECT_NE(whole.previousSlope, 0.0);
    }
}

TEST(ShaperFrame, ZeroMixReturnsEveryFiniteInput) {
  std::vector<float> input = Signal(37, 3.0f);
  input[5] = 1e30f;
  input[6] = -1e-40f;
  input[30] = -0.0f;
  for (KernelIsa isa : AvailableIsas())
    for (int32_t type : kTypes)
      for (Kind kind : kKinds) {
        NShaperRecord record =
            RecordFor(type, kind >= kThreshold ? 0.5f : 0.0f, kind == kAntialiased);
        // The dry sample survives only if the wet difference stays finite, since 0 times infinity
        // is NaN; that is why 1e30 is among the inputs.
        record.mix = 0.0f;
        record.evenHarmonics = 0.5f;
        const std::vector<float> out = Process(KernelOf(isa, type, kind), record, input);
        for (size_t i = 0; i < input.size(); ++i)
          EXPECT_EQ(out[i], input[i]) << IsaName(isa) << " type " << type << " kind " << kind;
      }
}

TEST(ShaperFrame, DirectKernelsDropTheEvenTermUnlessItExceedsOneInAHundredMillion) {
  const std::vector<float> input = Signal(23, 0.9f);
  for (KernelIsa isa : AvailableIsas())
    for (int32_t type : kTypes)
      for (Kind kind : kKinds) {
        NShaperRecord record =
            RecordFor(type, kind >= kThreshold ? 0.5f : 0.0f, kind == kAntialiased);
        const ShaperKernel kernel = KernelOf(isa, type, kind);
        const std::vector<float> none = Process(kernel, record, input);
        // Neither value passes the > 1e-8 test, so direct kernels must match the run without the
        // term bit for bit. For the antialiased kernel, -0.5 subtracts 0.5 h^2 and lowers the
        // sample; those equal to the input are skipped, as h may be zero there.
        for (float e : {1e-8f, -0.5f}) {
          record.evenHarmonics = e;
          const std::vector<float> out = Process(kernel, record, input);
          for (size_t i = 0; i < input.size(); ++i) {
            if (kind != kAntialiased) {
              EXPECT_TRUE(SameBits(out[i], none[i])) << IsaName(isa) << " " << type << " " << kind;
            } else if (e < 0.0f && out[i] != input[i]) {
              EXPECT_LT(out[i], none[i]) << IsaName(isa) << " " << type << " sample " << i;
            }
          }
        }
      }
}

TEST(ShaperFrame, NoSamplesTouchNothingAndDirectKernelsLeaveTheStateAlone) {
  for (KernelIsa isa : AvailableIsas())
    for (int32_t type : kTypes)
      for (Kind kind : kKinds) {
        const NShaperRecord record = RecordFor(type, 0.0f, kind == kAntialiased);
        for (int32_t count : {0, -3, 9}) {
          std::vector<float> samples = Signal(9, 0.5f);
          const std::vector<float> before = samples;
          NShaperState state = kStartState;
          // Source and destination are the same buffer, so this also runs the kernels in place.
          KernelOf(isa, type, kind)(&record, &state, samples.data(), samples.data(), count);
          if (count <= 0) {
            EXPECT_EQ(samples, before);
          }
          if (count <= 0 || kind != kAntialiased) {
            EXPECT_EQ(std::memcmp(&state, &kStartState, sizeof state), 0) << kind;
          }
        }
      }
}

TEST(ShaperFrame, ANanSampleGivesNanAndTheAntialiasedKernelKeepsTheSlopeBeforeIt) {
  std::vector<float> input = Signal(21, 0.9f);
  input[2] = kNaN;  // in a group
  input[20] = kNaN; // in the tail
  for (KernelIsa isa : AvailableIsas())
    for (int32_t type : kTypes)
      for (Kind kind : kKinds) {
        const NShaperRecord record =
            RecordFor(type, kind >= kThreshold ? 0.5f : 0.0f, kind == kAntialiased);
        const std::vector<float> out = Process(KernelOf(isa, type, kind), record, input);
        EXPECT_TRUE(std::isnan(out[2]) && std::isnan(out[20])) << IsaName(isa) << " " << kind;
        EXPECT_FALSE(std::isnan(out[4]));
      }
  // The sample after the NaN reuses the slope from before it; then all is as usual.
  for (KernelIsa isa : AvailableIsas())
    for (int32_t type : kTypes) {
      const ShaperKernel kernel = KernelOf(isa, type, kAntialiased);
      const NShaperRecord record = RecordFor(type, 0.0f, true);
      // The NaN makes delta NaN both on its own sample and on the next, so 0.9 is output with the
      // mean from 0.2 to 0.6, equal to out[1]. The step from 0.9 to 0.7 then has a finite history
      // again and matches the run without the NaN.
      const std::vector<float> out = Process(kernel, record, {0.2f, 0.6f, kNaN, 0.9f, 0.7f});
      const std::vector<float> clean = Process(kernel, record, {0.2f, 0.6f, 0.9f, 0.7f});
      EXPECT_EQ(out[3], out[1]) << IsaName(isa) << " type " << type;
      EXPECT_EQ(out[4], clean[3]);
    }
}

TEST(ShaperFrame, GroupsGiveExactlyTheCeilingFromFullScaleOn) {
  // Starts at exactly 1 and grows to about 2e8 with alternating sign. Only the first 32 results
  // are compared: at 1.7^32, about 2.4e7, floats lie 2 apart and x + (s - x) m can no longer hold
  // a result of 1.
  std::vector<float> input(37);
  for (size_t i = 0; i < input.size(); ++i)
    input[i] = (i % 2 ? -1.0f : 1.0f) * std::pow(1.7f, static_cast<float>(i));
  for (KernelIsa isa : AvailableIsas())
    for (int32_t type : kTypes)
      for (Kind kind : {kPlain, kThreshold}) {
        const std::vector<float> out = Process(
            KernelOf(isa, type, kind), RecordFor(type, kind == kThreshold ? 0.5f : 0.0f), input);
        for (size_t i = 0; i < 32; ++i) // the groups of every build
          EXPECT_EQ(out[i], i % 2 ? -1.0f : 1.0f) << IsaName(isa) << " " << type << " " << i;
      }
}

// -- The decisions --------------------------------------------------------

TEST(ShaperFrame, AConstantInputIsOnTheCurveFromItsSecondSampleAndSilenceReturnsToZero) {
  for (KernelIsa isa : AvailableIsas())
    for (int32_t type : kTypes) {
      const ShaperKernel kernel = KernelOf(isa, type, kAntialiased);
      const NShaperRecord record = RecordFor(type, 0.0f, true);
      const float curve = Process(KernelOf(isa, type, kPlain), RecordFor(type, 0.0f), {0.5f})[0];
      // The first output is the mean of the curve from 0 to 0.5, clearly below the curve at 0.5.
      // From the second sample the input difference is 0 and the midpoint rule gives the curve's
      // own value.
      const std::vector<float> held = Process(kernel, record, {0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f});
      EXPECT_LT(held[0], curve - 0.1f);
      EXPECT_TRUE(Close(held[1], curve)) << IsaName(isa) << " type " << type << ": " << held[1];
      EXPECT_EQ(held[2], held[1]);
      EXPECT_GT(held[3], 0.1f); // the mean over the step down
      EXPECT_EQ(held[4], 0.0f);
      EXPECT_EQ(held[5], 0.0f);
    }
}

TEST(ShaperFrame, AnotherShapesHistoryCannotPushTheSlopeBeyondTheShapesLargestMean) {
  for (KernelIsa isa : AvailableIsas()) {
    // Soft 3 leaves d = 0.5 with its own F; Soft 2 continues a hair above it.
    NShaperState state;
    // Type 2 leaves F = 0.25 - 0.125 / 3 = 0.2083 at d = 0.5, whereas type 1 has 0.1164 there. The
    // next d is almost the same, so the quotient is about -0.092 over a tiny step, hugely
    // negative, and must be clamped to -0.7248232, which outputScale turns into -1.
    Process(KernelOf(isa, 2, kAntialiased), RecordFor(2, 0.0f, true), {0.5f}, &state);
    const NShaperRecord soft2 = RecordFor(1, 0.0f, true);
    const float x = static_cast<float>(0.5 / 1.1941918983186133);
    const float y = Process(KernelOf(isa, 1, kAntialiased), soft2, {x}, &state)[0];
    EXPECT_TRUE(Close(y, -1.0f)) << IsaName(isa) << ": " << y;
    EXPECT_EQ(state.previousSlope, -0.7248232177119183);
  }
}

TEST(ShaperFrame, FoldsOfHugeMagnitudesGiveTheFormulasValue) {
  for (KernelIsa isa : AvailableIsas())
    for (int32_t type : kTypes) {
      // 3e9 is beyond the int32 range, and as an even integer it folds to 0.
      const std::vector<float> input(7, 3e9f); // one group of 4, a tail of 3
      for (float y : Process(KernelOf(isa, type, kFold), RecordFor(type, 0.0f), input))
        EXPECT_EQ(y, 0.0f) << IsaName(isa) << " type " << type;
      const NShaperRecord folded = RecordFor(type, 0.5f);
      // The folded distance is 0 here too, so the expected value is the curve at the threshold
      // itself.
      const float atThreshold = Process(KernelOf(isa, type, kThreshold), folded, {0.5f})[0];
      // The tail's x + (s - x) m keeps nothing of s beside 3e9, but no
      // overflowed truncation shows either.
      const std::vector<float> out = Process(KernelOf(isa, type, kThresholdFold), folded, input);
      for (int i = 0; i < 7; ++i) {
        if (i < 4) {
          EXPECT_TRUE(Close(out[i], atThreshold)) << IsaName(isa) << " " << type << ": " << out[i];
        } else {
          EXPECT_EQ(out[i], 0.0f) << IsaName(isa) << " type " << type;
        }
      }
    }
}

TEST(ShaperFrame, AnInfiniteSampleSpoilsOnlyItselfAndTheNext) {
  for (KernelIsa isa : AvailableIsas())
    for (int32_t type : kTypes) {
      // For the infinite sample the quotient is infinity over infinity, so the slope is NaN. The
      // next sample still has infinite history and is NaN as well; after that both stored values
      // are finite and the slope is computed afresh. A NaN input differs in that it keeps the old
      // slope.
      const std::vector<float> out =
          Process(KernelOf(isa, type, kAntialiased), RecordFor(type, 0.0f, true),
                  {0.5f, kInfinity, 0.25f, 0.3f, 0.3f});
      EXPECT_TRUE(std::isfinite(out[0]));
      EXPECT_FALSE(std::isfinite(out[1]));
      EXPECT_TRUE(std::isnan(out[2])) << IsaName(isa) << " type " << type;
      EXPECT_TRUE(std::isfinite(out[3]) && std::isfinite(out[4])) << IsaName(isa) << " " << type;
    }
}

} // namespace
