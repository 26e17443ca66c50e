#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/kernels/NKernelVariants.h"
#include "dsp/kernels/NSimdKernelTable.h"
#include "tests/dsp/kernels/KernelTestSupport.h"

namespace {

using namespace kerneltest;

float FromBits(uint32_t bits) {
  float x;
  std::memcpy(&x, &bits, sizeof(x));
  return x;
}
uint32_t ToBits(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof(bits));
  return bits;
}

const float kLogNan = FromBits(0x7FC00101);
constexpr float kSmallestNormal = 1.17549435e-38f;

// The float logarithm step by step: one fmaf per fused step, every other
// operation rounded on its own. `wide` is the 16-lane assembly.
float LogModel(float y, bool wide) {
  const uint32_t bits = ToBits(y);
  const float m = FromBits((bits & 0x007FFFFFu) | 0x3F000000u);
  const bool big = m > 0.707106769f;
  const float f = (m - 1.0f) + (big ? 0.0f : m);
  const float e = (static_cast<float>((bits >> 23) & 0xFF) - 127.0f) + (big ? 1.0f : 0.0f);
  const float z = f * f, z2 = z * z, z4 = z2 * z2;
  float a = std::fmaf(-0.249999940f, f, 0.333333313f);
  a = std::fmaf(z4, 0.0703768358f, a);
  float b = std::fmaf(-0.166680574f, f, 0.200007141f);
  b = std::fmaf(b, z, a);
  const float c = std::fmaf(-0.124201410f, f, 0.142493233f);
  float d = std::fmaf(-0.115146101f, f, 0.116769984f);
  d = std::fmaf(d, z, c);
  d = std::fmaf(d, z2, b);
  float ln;
  if (wide) {
    ln = std::fmaf(e, 0.693359375f,
                   std::fmaf(e, -2.12194442e-4f, std::fmaf(d, z * f, std::fmaf(z, -0.5f, f))));
  } else {
    float t = (z * f) * d;
    t = std::fmaf(e, 2.12194442e-4f, -t);
    const float u = std::fmaf(z, 0.5f, -f);
    const float v = u + t;
    ln = std::fmaf(e, 0.693359375f, -v);
  }
  const uint32_t exponent = bits & 0x7F800000u;
  if (y < kSmallestNormal) ln = kLogNan;
  if (exponent == 0) ln = -std::numeric_limits<float>::infinity();
  if (exponent == 0x7F800000u) ln = y;
  if (bits == 0xFF800000u) ln = kLogNan;
  return ln;
}

float ExpModel(float t) {
  const float n = std::nearbyint(t * 1.44269502f);
  float r = std::fmaf(n, 0.693359375f, -t);
  r = std::fmaf(n, 2.12194442e-4f, -r);
  const float r2 = r * r, r4 = r2 * r2;
  const float a = std::fmaf(0.166666672f, r, 0.5f);
  float b = std::fmaf(0.000198412701f, r, 0.00138888892f);
  b = std::fmaf(b, r4, a);
  float g = std::fmaf(0.00833333377f, r, 0.0416666679f);
  g = std::fmaf(g, r2, b);
  g = std::fmaf(g, r2, r);
  const float s = FromBits(ToBits(n + 8388735.0f) << 23);
  float result = std::fmaf(s, g, s);
  if (!(std::fabs(t) < 87.3f))
    result = std::signbit(t) ? 0.0f : std::numeric_limits<float>::infinity();
  if (std::isnan(t)) result = t;
  return result;
}

float PowModel(float y, float p, bool wide) {
  return ExpModel(LogModel(y, wide) * p);
}

// A sweep over the float range and the special lanes: signed zeros,
// subnormals, infinities, NaN payloads, the exponential's cut-offs.
std::vector<float> Arguments() {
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
  for (uint32_t bits = 0x00800000u; bits < 0x7F800000u; bits += 0x000F1234u) {
    v.push_back(FromBits(bits));
    v.push_back(-FromBits(bits) * 1e-30f);
  }
  for (int i = -4000; i <= 4000; ++i)
    v.push_back(i * 0.0219f);
  while (v.size() % 16)
    v.push_back(1.0f);
  return v;
}

struct ApproxBuild {
  const char* name;
  KernelIsa isa;
  void (*lanes)(float*, const float*, int32_t, float, int32_t, int32_t);
  int32_t widths[2];
};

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
      const bool wide = width == 16;
      for (int routine = 0; routine < 3; ++routine)
        for (float p : {2.0f, -0.37f, 0.0f, 13.5f}) {
          build.lanes(out.data(), args.data(), n, p, width, routine);
          for (int32_t i = 0; i < n; ++i) {
            const float y = args[i];
            const float expected = routine == 0   ? LogModel(y, wide)
                                   : routine == 1 ? ExpModel(y)
                                                  : PowModel(y, p, wide);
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

TEST(PowerApprox, WorkedValuesAndSpecialLanes) {
  const float inf = std::numeric_limits<float>::infinity();
  for (const ApproxBuild& build : kBuilds) {
    if (!Runs(build.isa)) continue;
    for (int32_t width : build.widths) {
      SCOPED_TRACE(width);
      std::vector<float> in(width), out(width);
      const auto one = [&](float y, int routine, float p = 1.0f) {
        std::fill(in.begin(), in.end(), y);
        build.lanes(out.data(), in.data(), width, p, width, routine);
        return out[width - 1];
      };
      EXPECT_EQ(one(1.0f, 0), 0.0f);
      EXPECT_EQ(one(0.0f, 1), 1.0f);
      EXPECT_EQ(one(1.0f, 2, -7.25f), 1.0f);
      EXPECT_EQ(one(0.5f, 2, 2.0f), 0.25f);
      EXPECT_EQ(one(0.0f, 2, 2.0f), 0.0f);
      EXPECT_EQ(one(0.0f, 2, -2.0f), inf);
      EXPECT_TRUE(std::isnan(one(0.0f, 2, 0.0f)));
      EXPECT_EQ(one(1e-40f, 2, 2.0f), 0.0f);
      EXPECT_TRUE(std::isnan(one(-8.0f, 2, 2.0f)));
      EXPECT_TRUE(std::isnan(one(-inf, 2, 3.0f)));
      EXPECT_TRUE(std::isfinite(one(87.29f, 1)));
      EXPECT_EQ(one(87.3f, 1), inf);
      EXPECT_EQ(one(-87.3f, 1), 0.0f);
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
  const float p = static_cast<float>(slope * 0.16609640474436813);
  const double perIndex = 1.0 / (40.0 * count);
  const int32_t wideGroup = isa == KernelIsa::kAvx512 ? 16 : 8;
  for (int32_t chunk = 0; chunk < count; chunk += 1024) {
    const int32_t length = std::min(1024, count - chunk);
    const int32_t wideEnd = isa == KernelIsa::kSse2 ? 0 : length / wideGroup * wideGroup;
    const int32_t halfEnd = isa == KernelIsa::kSse2
                                ? 0
                                : wideEnd + (length - wideEnd) / (wideGroup / 2) * (wideGroup / 2);
    for (int32_t j = 0; j < length; ++j) {
      const int32_t i = chunk + j;
      const float b = MaxSse(static_cast<float>(static_cast<double>(i) * scale * perIndex), 1.0f);
      const float gain = j < wideEnd   ? PowModel(b, p, wideGroup == 16)
                         : j < halfEnd ? PowModel(b, p, false)
                                       : expf(p * logf(b));
      out[i] = src[i] * gain;
    }
  }
  return out;
}

TEST(TiltKernels, PowGainEqualsTheModelsInGroupsAndTheRunTimeOnTheRest) {
  for (KernelIsa isa : AvailableIsas())
    for (int32_t count : {1, 3, 4, 5, 7, 8, 13, 16, 17, 24, 31, 1000, 1024, 1031, 2500})
      for (double slope : {0.0, 6.0, -4.5}) {
        const std::vector<float> src = Samples<float>(count, 3);
        std::vector<float> dst(count + 1, 77.0f);
        Variant<VecPowGainFn>("VecPowGain", isa)(dst.data(), src.data(), count, slope, 48000.0);
        const std::vector<float> expected =
            PowGainReference(isa, src.data(), count, slope, 48000.0);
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
    gain(out.data(), ones.data(), 40, 0.0, 160.0);
    for (float x : out)
      EXPECT_EQ(x, 1.0f);
    out.assign(40, 5.0f);
    gain(out.data(), ones.data(), 0, 6.0, 160.0);
    EXPECT_EQ(out[0], 5.0f);
  }
}

} // namespace
