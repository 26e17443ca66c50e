// Modes 7 to 19: their values at the points that define them, mode 17
// against mode 16 and against an unblocked pass, mode 18's signed zeros, and
// the transform parts that run on their own.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dsp/kernels/table/NKernelVariants.h"
#include "dsp/kernels/oscillator/NOscModeParts.h"
#include "tests/dsp/kernels/KernelTestSupport.h"
#include "tests/dsp/kernels/oscillator/OscTestSupport.h"

namespace {

using kerneltest::AvailableIsas;
using kerneltest::IsaName;
using kerneltest::Variant;
using namespace osctest;

std::string SlotOf(int mode) {
  return std::string(mode < 10 ? "OscMode0" : "OscMode") + std::to_string(mode);
}

// Runs a mode over `count` items of one phase and one depth (shift 30).
std::vector<float> RunMode(KernelIsa isa, int mode, const OscTable& table, float phase, float depth,
                           int32_t count, uint8_t cubic) {
  const auto kernel = Variant<OscModeFn>(SlotOf(mode).c_str(), isa);
  std::vector<float> phases(count, phase), out(count);
  kernel(table.Get(), out.data(), phases.data(), &depth, 30, count, cubic);
  return out;
}

constexpr float kProbe = 1e9f; // the probe table, which reads back its phase

// The values the modes are defined by: on the probe table a read gives back
// the phase it reads at; the shaping modes read a table that holds `value`
// everywhere. Each case runs as single items (count 3) and in vector groups
// (count 16), with both reads; on the probe table the cubic read only away
// from its seam at 0, where the vector lanes' last place swings it.
TEST(OscMode07To19, GiveTheirDefiningValues) {
  const float sinPi = std::sin(3.14159274f); // about -8.7e-8
  struct Case {
    int mode;
    float depth, phase, value, expected, tolerance;
  } cases[] = {
      // Mode 7: silent at x = 0, sin = 1 at the quarter, the sine of pi in
      // single precision at the half; sixteen periods at depth 1.
      {7, 0.0f, 0.0f, 0.7f, 0.0f, 0.0f},
      {7, 1.0f, 0.0f, 0.7f, 0.0f, 0.0f},
      {7, 0.0f, 0.25f, 0.7f, 0.7f, 0.0f},
      {7, 0.0f, 0.5f, 0.7f, 0.7f * -8.742278e-8f, 2e-9f},
      {7, 1.0f, 1.0f / 64, 0.7f, 0.7f, 0.0f},
      {7, 1.0f, 1.0f / 32, 0.7f, 0.7f * -8.742278e-8f, 2e-9f},
      // Mode 8: 0.5 becomes 4.25 at depth 1, read like 0.25; depth 0 keeps it.
      {8, 1.0f, 0.5f, kProbe, 0.25f, 1e-6f},
      {8, 0.0f, 0.3f, kProbe, 0.3f, 1e-6f},
      {8, 1.0f, 1.0f, kProbe, 0.0f, 1e-6f},
      // Modes 9 and 10 between the tapers and at the middle are mode 8.
      {9, 0.0f, 0.5f, kProbe, 0.5f, 1e-6f},
      {10, 0.0f, 0.5f, kProbe, 0.5f, 1e-6f},
      {9, 1.0f, 0.0f, 0.8f, 0.0f, 1e-7f},
      {10, 1.0f, 0.0f, 0.8f, 0.0f, 1e-7f},
      // Mode 11 at 0, 0.5 and 1 at every depth (1 reads as 0); 0.5 is the identity.
      {11, 0.0f, 0.0f, kProbe, 0.0f, 0.0f},
      {11, 0.0f, 0.5f, kProbe, 0.5f, 1e-6f},
      {11, 0.0f, 1.0f, kProbe, 0.0f, 1e-6f},
      {11, 0.5f, 0.0f, kProbe, 0.0f, 0.0f},
      {11, 0.5f, 0.5f, kProbe, 0.5f, 1e-6f},
      {11, 0.5f, 1.0f, kProbe, 0.0f, 1e-6f},
      {11, 0.5f, 0.3f, kProbe, 0.3f, 1e-6f},
      {11, 1.0f, 0.0f, kProbe, 0.0f, 0.0f},
      {11, 1.0f, 0.5f, kProbe, 0.5f, 1e-6f},
      {11, 1.0f, 1.0f, kProbe, 0.0f, 1e-6f},
      {11, 0.0f, 0.25f, kProbe, 0.4937f, 1e-4f},
      {11, 1.0f, 0.25f, kProbe, 0.0f, 1e-6f},
      // Mode 12: 0.9 + 0.25 reads like 0.15.
      {12, 0.25f, 0.9f, kProbe, 0.15f, 1e-6f},
      // Mode 13 at its break point: 0.25 and 0.75 read 0.5, 0.5 reads 0.
      {13, 0.5f, 0.25f, kProbe, 0.5f, 1e-6f},
      {13, 0.5f, 0.75f, kProbe, 0.5f, 1e-6f},
      {13, 0.5f, 0.5f, kProbe, 0.0f, 1e-6f},
      {13, 0.0f, 0.005f, kProbe, 0.5f, 1e-6f},
      {13, 1.0f, 0.25f, kProbe, 0.25253f, 1e-5f},
      // Mode 14: the middle reads 0, a = c reads 0.5.
      {14, 0.3f, 0.5f, kProbe, 0.0f, 1e-6f},
      {14, 0.5f, 0.25f, kProbe, 0.5f, 1e-6f},
      {14, 0.5f, 0.75f, kProbe, 0.5f, 1e-6f},
      {14, 1.0f, 0.25f, kProbe, 0.25253f, 1e-5f},
      {14, 1.0f, 0.75f, kProbe, 0.25253f, 1e-5f},
      {14, 0.0f, 0.25f, kProbe, 0.74747f, 1e-5f},
      // Mode 15 at 0.75 and 0.25: 0.5^8 at depth 1, 1 - 0.5^8 at depth 0.
      {15, 1.0f, 0.75f, kProbe, 0.00390625f, 1e-6f},
      {15, 0.0f, 0.75f, kProbe, 0.99609375f, 1e-6f},
      {15, 1.0f, 0.25f, kProbe, 0.00390625f, 1e-6f},
      {15, 0.5f, 0.125f, kProbe, 0.75f, 1e-6f},
      {15, 0.25f, 0.375f, kProbe, 0.556779f, 2e-6f},
      {15, 0.3f, 0.5f, kProbe, 0.0f, 0.0f},
      // Mode 16 at p = d reads 1 - d; below d the phase.
      {16, 0.3f, 0.3f, kProbe, 0.7f, 1e-6f},
      {16, 0.3f, 0.2f, kProbe, 0.2f, 1e-6f},
      {16, 0.3f, 0.9f, kProbe, 0.1f, 1e-6f},
      {16, 0.0f, 0.25f, kProbe, 0.75f, 1e-6f},
      // Mode 17 at 0.5 (both reads the same) and at depth 0.5.
      {17, 0.7f, 0.5f, kProbe, 0.5f, 1e-6f},
      {17, 0.5f, 0.25f, kProbe, 0.5f, 1e-6f},
      // Mode 18 keeps the sign at p = d and below, flips it above.
      {18, 0.5f, 0.25f, kProbe, 0.25f, 1e-6f},
      {18, 0.5f, 0.5f, kProbe, 0.5f, 1e-6f},
      {18, 0.5f, 0.75f, kProbe, -0.75f, 1e-6f},
      {18, 2.0f, 0.75f, kProbe, 0.75f, 1e-6f},
      {18, -0.5f, 0.0f, 0.3f, -0.3f, 0.0f},
      // Mode 19's fold of the band from 2d - 1 up to 1.
      {19, 0.75f, 0.3f, 0.5f, 1.0f, 1e-7f},
      {19, 0.75f, 0.3f, 1.0f, 0.5f, 1e-7f},
      {19, 0.75f, 0.3f, 0.7f, 0.8f, 1e-7f},
      {19, 0.75f, 0.3f, 0.3f, 0.3f, 1e-7f},
      {19, 0.75f, 0.3f, -1.0f, -1.0f, 1e-7f},
      {19, 0.0f, 0.3f, 0.25f, -0.25f, 1e-7f},
      {19, 0.0f, 0.3f, -1.0f, 1.0f, 1e-7f},
      {19, 1.0f, 0.3f, 1.0f, 1.0f, 1e-7f},
      {19, 1.0f, 0.3f, 0.99f, 0.99f, 1e-7f},
      {19, 0.5f, 0.3f, 0.0f, 1.0f, 1e-7f},
      {19, 0.5f, 0.3f, -0.4f, -0.4f, 1e-7f},
  };
  EXPECT_NEAR(sinPi, -8.742278e-8f, 1e-12f);
  const OscTable probe = OscTable::Probe();
  for (KernelIsa isa : AvailableIsas()) {
    for (const Case& c : cases) {
      const OscTable table =
          c.value == kProbe ? probe : OscTable::Of([&](int32_t) { return c.value; });
      for (int32_t count : {3, 16}) {
        const bool nearSeam = c.value == kProbe && (c.expected < 0.01f || c.expected > 0.99f);
        for (uint8_t cubic : {0, 1}) {
          if (cubic && nearSeam) continue;
          for (float v : RunMode(isa, c.mode, table, c.phase, c.depth, count, cubic))
            EXPECT_NEAR(v, c.expected, c.tolerance)
                << IsaName(isa) << " mode " << c.mode << " depth " << c.depth << " phase "
                << c.phase << " x" << count << " cubic " << int(cubic);
        }
      }
    }
  }
}

// The edges of the modes whose phase reaches 1, where the read wraps to
// entry 0: single items land on 1 exactly, vector lanes within the last
// place either side of it.
TEST(OscMode07To19, PhasesThatReachOneReadTheTableStart) {
  const OscTable probe = OscTable::Probe();
  struct Case {
    int mode;
    float depth, phase;
  } cases[] = {{13, 0.3f, 1.0f}, {14, 0.3f, 0.0f}, {14, 0.3f, 1.0f}, {15, 0.8f, 0.0f},
               {15, 0.2f, 1.0f}, {16, 0.0f, 0.0f}, {12, 1.0f, 0.0f}, {8, 1.0f, 1.0f}};
  for (KernelIsa isa : AvailableIsas()) {
    for (const Case& c : cases) {
      for (int32_t count : {3, 16}) {
        for (float v : RunMode(isa, c.mode, probe, c.phase, c.depth, count, 0)) {
          const float seam = v < 0.5f ? v : 1.0f - v; // 0 or the last place below 1
          EXPECT_LE(seam, count == 3 ? 0.0f : 2e-7f)
              << IsaName(isa) << " mode " << c.mode << " phase " << c.phase << " x" << count;
        }
      }
    }
  }
}

TEST(OscMode07To19, Mode17AtTheEndsIsThePlainReadAndMode16AtDepthZero) {
  const OscTable table = OscTable::Smooth();
  const int32_t count = 1000;
  const std::vector<float> phase = SweepPhases(count, 1.0f);
  const float zero = 0.0f, one = 1.0f;
  for (KernelIsa isa : AvailableIsas()) {
    const auto mode16 = Variant<OscModeFn>("OscMode16", isa);
    const auto mode17 = Variant<OscModeFn>("OscMode17", isa);
    for (uint8_t cubic : {0, 1}) {
      const auto read =
          Variant<OscWavetableReadFn>(cubic ? "OscWavetableReadCubic" : "OscWavetableRead", isa);
      std::vector<float> plain(count), backward(count), faded(count);
      read(table.Get(), plain.data(), phase.data(), count);
      mode17(table.Get(), faded.data(), phase.data(), &zero, 30, count, cubic);
      EXPECT_EQ(faded, plain) << IsaName(isa) << " cubic " << int(cubic);
      mode16(table.Get(), backward.data(), phase.data(), &zero, 30, count, cubic);
      mode17(table.Get(), faded.data(), phase.data(), &one, 30, count, cubic);
      for (int32_t i = 0; i < count; ++i)
        EXPECT_NEAR(faded[i], backward[i], 2.5e-7f)
            << IsaName(isa) << " cubic " << int(cubic) << " phase " << phase[i];
    }
  }
}

// Blocks of 256 take the depth by the item's place in the call: 300 items
// equal an unblocked pass of the same reads and crossfade formula.
TEST(OscMode07To19, Mode17In256BlocksEqualsAnUnblockedPass) {
  const OscTable table = OscTable::Random();
  const int32_t count = 300;
  const std::vector<float> phase = SweepPhases(count, 1.0f);
  std::vector<float> depth(count);
  for (int32_t j = 0; j < count; ++j)
    depth[j] = static_cast<float>(j % 7) / 6.0f; // depth[256] differs from its neighbours
  for (KernelIsa isa : AvailableIsas()) {
    const auto mode17 = Variant<OscModeFn>("OscMode17", isa);
    const auto read = Variant<OscWavetableReadFn>("OscWavetableRead", isa);
    std::vector<float> mirrored(count), a(count), b(count), out(count);
    for (int32_t i = 0; i < count; ++i)
      mirrored[i] = std::max(1.0f - phase[i], 0.0f);
    read(table.Get(), a.data(), phase.data(), count);
    read(table.Get(), b.data(), mirrored.data(), count);
    for (int32_t shift : {0, 2}) {
      mode17(table.Get(), out.data(), phase.data(), depth.data(), shift, count, 0);
      for (int32_t i = 0; i < count; ++i) {
        const float d = depth[i >> shift];
        const float expected =
            isa == KernelIsa::kSse2 ? a[i] + d * (b[i] - a[i]) : std::fma(d, b[i] - a[i], a[i]);
        EXPECT_EQ(out[i], expected) << IsaName(isa) << " shift " << shift << " item " << i;
      }
    }
  }
}

// A positive zero read past the depth becomes -0; at or below the depth it
// stays +0, in vector groups and single items.
TEST(OscMode07To19, Mode18TurnsAZeroPastTheDepthIntoMinusZero) {
  const OscTable zeros = OscTable::Of([](int32_t) { return 0.0f; });
  const int32_t count = 19;
  std::vector<float> phase(count);
  for (int32_t i = 0; i < count; ++i)
    phase[i] = static_cast<float>(i) / (count - 1);
  const float depth = phase[9];
  for (KernelIsa isa : AvailableIsas()) {
    const auto mode18 = Variant<OscModeFn>("OscMode18", isa);
    std::vector<float> out(count);
    mode18(zeros.Get(), out.data(), phase.data(), &depth, 30, count, 1);
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_EQ(out[i], 0.0f);
      EXPECT_EQ(std::signbit(out[i]), i > 9) << IsaName(isa) << " item " << i;
    }
  }
}

// The parts run on their own: a block part fills the vector groups from
// `done` with the depth at (start + i) >> shift, leaves at most 3 items and
// writes nothing after its groups; it agrees with the whole part given those
// depths one per item.
TEST(OscMode07To19, TransformPartsFillTheirGroupsWithTheIndexedDepth) {
  struct Parts {
    const char* name;
    OscModePartFn whole[3];
    OscModeBlockPartFn block[3];
  } parts[] = {
      {"mode 2",
       {simd_sse2::OscMode02Transform, simd_avx2::OscMode02Transform,
        simd_avx512::OscMode02Transform},
       {simd_sse2::OscMode02TransformBlock, simd_avx2::OscMode02TransformBlock,
        simd_avx512::OscMode02TransformBlock}},
      {"mode 7",
       {simd_sse2::OscMode07Modulate, simd_avx2::OscMode07Modulate, simd_avx512::OscMode07Modulate},
       {simd_sse2::OscMode07ModulateBlock, simd_avx2::OscMode07ModulateBlock,
        simd_avx512::OscMode07ModulateBlock}},
      {"mode 11",
       {simd_sse2::OscMode11Transform, simd_avx2::OscMode11Transform,
        simd_avx512::OscMode11Transform},
       {simd_sse2::OscMode11TransformBlock, simd_avx2::OscMode11TransformBlock,
        simd_avx512::OscMode11TransformBlock}},
      {"mode 15",
       {simd_sse2::OscMode15Transform, simd_avx2::OscMode15Transform,
        simd_avx512::OscMode15Transform},
       {simd_sse2::OscMode15TransformBlock, simd_avx2::OscMode15TransformBlock,
        simd_avx512::OscMode15TransformBlock}},
  };
  const int32_t start = 5, shift = 2;
  for (KernelIsa isa : AvailableIsas()) {
    const int v = static_cast<int>(isa);
    for (const Parts& p : parts) {
      for (int32_t count : {0, 3, 4, 13, 29, 100}) {
        const std::vector<float> phase = SweepPhases(count, 1.0f);
        std::vector<float> depth((start + count) / 4 + 1), perItem(count);
        for (size_t j = 0; j < depth.size(); ++j)
          depth[j] = static_cast<float>(std::fmod(j * 0.377, 1.0));
        for (int32_t i = 0; i < count; ++i)
          perItem[i] = depth[(start + i) >> shift];
        Guarded<float> whole(count, 1), block(count, 1);
        for (int32_t i = 0; i < count; ++i)
          whole[i] = block[i] = 0.5f; // the values mode 7 multiplies
        int32_t done = 0;
        p.block[v](block.data(), phase.data(), depth.data(), start, shift, &done, count);
        p.whole[v](whole.data(), phase.data(), perItem.data(), count);
        const std::string where =
            std::string(IsaName(isa)) + " " + p.name + " count " + std::to_string(count);
        EXPECT_EQ(done, count - count % 4) << where;
        for (int32_t i = 0; i < count; ++i)
          EXPECT_EQ(block[i], i < done ? whole[i] : 0.5f) << where << " item " << i;
        EXPECT_TRUE(block.Intact()) << where;
      }
    }
  }
}

// Mode 14's block part has no whole part of its own: its groups equal the
// kernel's transform read on the probe table.
TEST(OscMode07To19, Mode14BlockPartIsTheKernelsTransform) {
  const OscTable probe = OscTable::Probe();
  const int32_t count = 29;
  const std::vector<float> phase = SweepPhases(count, 1.0f);
  std::vector<float> depth(count);
  for (int32_t j = 0; j < count; ++j)
    depth[j] = static_cast<float>(j) / count;
  const OscModeBlockPartFn block[] = {simd_sse2::OscMode14TransformBlock,
                                      simd_avx2::OscMode14TransformBlock,
                                      simd_avx512::OscMode14TransformBlock};
  for (KernelIsa isa : AvailableIsas()) {
    std::vector<float> y(count), read(count), kernel(count);
    int32_t done = 0;
    block[static_cast<int>(isa)](y.data(), phase.data(), depth.data(), 0, 1, &done, count);
    EXPECT_EQ(done, 28);
    Variant<OscWavetableReadFn>("OscWavetableRead", isa)(probe.Get(), read.data(), y.data(), done);
    Variant<OscModeFn>("OscMode14", isa)(probe.Get(), kernel.data(), phase.data(), depth.data(), 1,
                                         count, 0);
    for (int32_t i = 0; i < done; ++i)
      EXPECT_EQ(kernel[i], read[i]) << IsaName(isa) << " item " << i;
  }
}

} // namespace

namespace {

// The variants differ only in rounding: each variant's largest difference from
// the SSE2 build over a sweep with the cubic read, in units of 2^-24 (the
// last place of a value near 1), pinned per mode at about twice what the AVX2
// build measured (mode 8's phases reach 16, so its positions round coarser).
TEST(OscMode07To19, VariantsAgreeWithinTheirPinnedUnits) {
  const OscTable table = OscTable::Smooth();
  const int32_t count = 4099;
  std::vector<float> phase(count), depth(count);
  for (int32_t i = 0; i < count; ++i) {
    phase[i] = static_cast<float>(std::fmod(i * 0.6180339887, 1.0));
    depth[i] = static_cast<float>(std::fmod(i * 0.3819660113, 1.0));
  }
  struct Pin {
    int mode;
    double units;
  } pins[] = {{7, 56},  {8, 72},  {9, 72},  {10, 72}, {11, 12}, {12, 4}, {13, 48},
              {14, 20}, {15, 26}, {16, 10}, {17, 10}, {18, 10}, {19, 10}};
  for (const Pin& pin : pins) {
    const auto sse2 = Variant<OscModeFn>(SlotOf(pin.mode).c_str(), KernelIsa::kSse2);
    std::vector<float> reference(count), out(count);
    sse2(table.Get(), reference.data(), phase.data(), depth.data(), 0, count, 1);
    for (KernelIsa isa : AvailableIsas()) {
      if (isa == KernelIsa::kSse2) continue;
      Variant<OscModeFn>(SlotOf(pin.mode).c_str(), isa)(table.Get(), out.data(), phase.data(),
                                                        depth.data(), 0, count, 1);
      double worst = 0.0;
      for (int32_t i = 0; i < count; ++i)
        worst = std::max(worst, std::fabs(out[i] - reference[i]) * 0x1p24);
      std::printf("mode %d %s: largest difference from SSE2 %.1f units\n", pin.mode, IsaName(isa),
                  worst);
      EXPECT_LE(worst, pin.units) << "mode " << pin.mode << " " << IsaName(isa);
    }
  }
}

} // namespace

namespace {

// Phases and depths no caller should pass (NaN, infinities, huge and negative
// values) never read outside the table and its guards: the table is
// surrounded by 1e30, so such a read would show as a huge value. Modes 17 and
// 19 scale with the depth by their formulas and take a plain one.
TEST(OscMode07To19, HostilePhasesAndDepthsStayInsideTheTable) {
  const OscTable table = OscTable::Smooth();
  const float hostile[] = {NAN, INFINITY, -INFINITY, 1e20f, -1e20f, -3.5f, 17.25f, 1e-40f, -0.0f};
  const int32_t count = 19; // groups and single items
  std::vector<float> phase(count), depth(count), plain(count, 0.3f);
  for (int32_t i = 0; i < count; ++i) {
    phase[i] = hostile[i % 9];
    depth[i] = hostile[(i * 4 + 3) % 9];
  }
  for (KernelIsa isa : AvailableIsas()) {
    for (int mode = 7; mode <= 19; ++mode) {
      for (uint8_t cubic : {0, 1}) {
        Guarded<float> out(count, 1);
        const float* d = mode == 17 || mode == 19 ? plain.data() : depth.data();
        Variant<OscModeFn>(SlotOf(mode).c_str(), isa)(table.Get(), out.data(), phase.data(), d, 0,
                                                      count, cubic);
        for (int32_t i = 0; i < count; ++i)
          EXPECT_FALSE(std::fabs(out[i]) > 1e6f)
              << IsaName(isa) << " mode " << mode << " item " << i << " gives " << out[i];
        EXPECT_TRUE(out.Intact()) << IsaName(isa) << " mode " << mode;
      }
    }
  }
}

} // namespace
