// The modifier modes 20 to 29 beside the oracle test: the modes' values, the
// identities between the self-read and feedback modes, the blocks of 256,
// mode 22's signed zeros, the agreement of the variants and hostile tables
// and phases.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "dsp/kernels/table/NKernelVariants.h"
#include "tests/dsp/kernels/KernelTestSupport.h"
#include "tests/dsp/kernels/oscillator/OscTestSupport.h"

namespace {

using kerneltest::AvailableIsas;
using kerneltest::IsaName;
using kerneltest::Variant;
using namespace osctest;

const char* ModeName(int mode) {
  static const char* const names[] = {"OscMode20", "OscMode21", "OscMode22", "OscMode23",
                                      "OscMode24", "OscMode25", "OscMode26", "OscMode27",
                                      "OscMode28", "OscMode29"};
  return names[mode - 20];
}

OscTable SineTable() {
  return OscTable::Of(
      [](int32_t j) { return static_cast<float>(0.95 * std::sin(6.283185307179586 * j / 8192)); });
}

// The depth buffer of a layout: one value held for every entry, or a ramp
// over 0..1.
std::vector<float> DepthBuffer(float held, int32_t count) {
  std::vector<float> d(count + 1, held);
  if (held < 0.0f)
    for (int32_t i = 0; i <= count; ++i)
      d[i] = static_cast<float>(std::fmod(i * 0.377, 1.0));
  return d;
}

// T = 1 at phase 0, 0 at 0.25, -1 at 0.5 and 0.5 at 0.125, exactly.
OscTable TriangleTable() {
  return OscTable::Of([](int32_t j) { return std::fabs(j - 4096.0f) / 2048.0f - 1.0f; });
}

TEST(OscValueModeKernels, GiveTheModesValues) {
  const OscTable probe = OscTable::Probe(), triangle = TriangleTable();
  struct Case {
    const OscTable* table;
    int mode;
    float depth, phase, expected;
  } cases[] = {
      {&triangle, 20, 1.0f, 0.5f, 1.0f},         // the floor at 1 lifts -1
      {&triangle, 20, 1.0f, 0.25f, 1.0f},        //
      {&triangle, 20, 0.0f, 0.5f, -1.0f},        // the floor at -1 leaves the wave
      {&triangle, 20, 0.5f, 0.375f, 0.0f},       // half-wave rectified
      {&probe, 21, 0.25f, 0.25f, 0.25f},         // a magnitude equal to d passes
      {&probe, 21, 0.25f, 0.125f, 0.0f},         //
      {&triangle, 21, 0.5f, 0.5f, -1.0f},        //
      {&triangle, 22, 1.0f, 0.0f, 1.0f},         // 1, 0 and -1 stay
      {&triangle, 22, 1.0f, 0.25f, 0.0f},        //
      {&triangle, 22, 1.0f, 0.5f, -1.0f},        //
      {&triangle, 22, 1.0f, 0.125f, 9.5367e-7f}, // 0.5^20
      {&triangle, 22, 0.0f, 0.375f, -0.965936f}, // -(0.5^0.05)
      {&triangle, 22, 0.5f, 0.125f, 0.5f},       //
      {&probe, 23, 0.0f, 0.49f, 0.0f},           // two steps
      {&probe, 23, 0.0f, 0.5f, 0.5f},            //
      {&probe, 23, 0.0f, 0.99f, 0.5f},           //
      {&probe, 23, 0.5f, 0.5f, 13.0f / 27.0f},   //
      {&probe, 24, 0.0f, 0.5f, 0.25f},           // the square
      {&probe, 24, 0.5f, 0.75f, 0.1875f},        // 0.75 times 0.25
      {&probe, 24, 0.25f, 0.75f, 0.0f},          // x + d = 1 reads T(0)
      {&probe, 25, 1.0f, 0.25f, 0.1875f},        // 0.25 times 0.75
      {&probe, 25, 0.0f, 0.3f, 0.3f},            //
      {&triangle, 25, 0.6f, 0.0f, 1.0f},         // both reads at T(0)
      {&triangle, 26, 1.0f, 0.25f, -1.0f},       // 0 maps to 0.5
      {&triangle, 26, 1.0f, 0.0f, 1.0f},         // 1 maps to 1, read as 0
      {&triangle, 26, 0.0f, 0.125f, 0.5f},       //
      {&triangle, 27, 1.0f, 0.25f, 1.0f},        // 0 -> -1 -> 1
      {&triangle, 28, 1.0f, 0.0f, 1.0f},         // 1 -> phase 17
      {&triangle, 28, 1.0f, 0.25f, -1.0f},       // 0 -> phase 8.5
      {&triangle, 28, 1.0f, 0.5f, 1.0f},         // -1 -> phase 0
      {&triangle, 29, 0.5f, 0.25f, 1.0f},        // 0 -> 1 -> 1 -> 2 -> 1
  };
  for (KernelIsa isa : AvailableIsas()) {
    for (const Case& c : cases) {
      const auto kernel = Variant<OscModeFn>(ModeName(c.mode), isa);
      // As single items (count 3) and inside the groups (count 16).
      for (int32_t count : {3, 16}) {
        for (uint8_t cubic : {0, 1}) {
          std::vector<float> phase(count, c.phase), out(count);
          kernel(c.table->Get(), out.data(), phase.data(), &c.depth, 30, count, cubic);
          for (float v : out)
            EXPECT_NEAR(v, c.expected, 4e-6 * std::fabs(c.expected) + 1e-7)
                << IsaName(isa) << " mode " << c.mode << " depth " << c.depth << " phase "
                << c.phase << " x" << count << " cubic " << int(cubic);
        }
      }
    }
  }
}

TEST(OscValueModeKernels, Mode23HasTheStepCountOfItsDepth) {
  const OscTable probe = OscTable::Probe();
  const int32_t count = 8192;
  std::vector<float> phase(count), out(count);
  for (int32_t i = 0; i < count; ++i)
    phase[i] = static_cast<float>(i) / count;
  for (KernelIsa isa : AvailableIsas()) {
    const auto kernel = Variant<OscModeFn>("OscMode23", isa);
    for (auto [depth, steps] : {std::pair{0.0f, 2u}, {0.5f, 27u}, {1.0f, 102u}}) {
      kernel(probe.Get(), out.data(), phase.data(), &depth, 30, count, 0);
      EXPECT_EQ(std::set<float>(out.begin(), out.end()).size(), steps)
          << IsaName(isa) << " depth " << depth;
    }
  }
}

// Mode 26 at depth 1 against mode 28 at depth 0, and 27 at 1 against 29 at 0:
// the same phases, apart from the crossfade's rounding of (r - x) + x.
TEST(OscValueModeKernels, SelfReadsAtFullDepthAreTheFeedbackModesAtNone) {
  const OscTable table = SineTable();
  const int32_t count = 1000;
  const std::vector<float> phase = SweepPhases(count, 1.0f);
  const float one = 1.0f, zero = 0.0f;
  for (KernelIsa isa : AvailableIsas()) {
    for (auto [selfRead, feedback] :
         {std::pair{"OscMode26", "OscMode28"}, {"OscMode27", "OscMode29"}}) {
      for (uint8_t cubic : {0, 1}) {
        std::vector<float> a(count), b(count);
        Variant<OscModeFn>(selfRead, isa)(table.Get(), a.data(), phase.data(), &one, 30, count,
                                          cubic);
        Variant<OscModeFn>(feedback, isa)(table.Get(), b.data(), phase.data(), &zero, 30, count,
                                          cubic);
        for (int32_t i = 0; i < count; ++i)
          ASSERT_NEAR(a[i], b[i], 1.2e-7f) << IsaName(isa) << " " << selfRead << " sample " << i;
      }
    }
  }
}

// A call of 300 runs a block of 256 and one of 44; it equals two calls that
// start where the blocks do, so sample 256 takes depth[256 >> shift].
TEST(OscValueModeKernels, BlocksOf256KeepTheDepthIndexOfTheCall) {
  const OscTable table = SineTable();
  const int32_t count = 300;
  const std::vector<float> phase = SweepPhases(count, 1.0f), depth = DepthBuffer(-1.0f, count);
  for (KernelIsa isa : AvailableIsas()) {
    for (int mode : {24, 25, 26, 27}) {
      const auto kernel = Variant<OscModeFn>(ModeName(mode), isa);
      for (int32_t shift : {0, 2}) {
        std::vector<float> whole(count), parts(count);
        kernel(table.Get(), whole.data(), phase.data(), depth.data(), shift, count, 1);
        kernel(table.Get(), parts.data(), phase.data(), depth.data(), shift, 256, 1);
        kernel(table.Get(), parts.data() + 256, phase.data() + 256, depth.data() + (256 >> shift),
               shift, count - 256, 1);
        EXPECT_EQ(whole, parts) << IsaName(isa) << " mode " << mode << " shift " << shift;
      }
    }
  }
}

// Mode 22: the vector groups of the builds with fused multiply-add turn -0
// into +0; single items follow pow, which keeps -0 for the exponent 1 of
// depth 0.5; the SSE2 build shapes every item as a single one.
TEST(OscValueModeKernels, Mode22SignedZeros) {
  // T[100] = -0 and T[101] = -0.5: a linear read at entry 100 gives -0.
  OscTable table = OscTable::Of([](int32_t j) {
    return j == 100 ? -0.0f : j == 101 ? -0.5f : j == 200 ? 0.0f : 0.25f;
  });
  const float depth = 0.5f;
  for (KernelIsa isa : AvailableIsas()) {
    const auto kernel = Variant<OscModeFn>("OscMode22", isa);
    for (int32_t count : {3, 16}) {
      std::vector<float> negative(count, 100.0f / 8192), positive(count, 200.0f / 8192);
      std::vector<float> out(count);
      const bool groupsClearTheSign = count == 16 && isa != KernelIsa::kSse2;
      kernel(table.Get(), out.data(), negative.data(), &depth, 30, count, 0);
      for (float v : out) {
        EXPECT_EQ(v, 0.0f);
        EXPECT_EQ(std::signbit(v), !groupsClearTheSign) << IsaName(isa) << " x" << count;
      }
      kernel(table.Get(), out.data(), positive.data(), &depth, 30, count, 0);
      for (float v : out)
        EXPECT_FALSE(std::signbit(v)) << IsaName(isa) << " x" << count;
    }
  }
}

// Every variant against the SSE2 one, in units of the last place of 1 (the
// wave's full scale), pinned per mode as measured. Modes 28 and 29 carry a
// read's last bits into phases of up to 17 and 5 cycles, mode 29 twice.
TEST(OscValueModeKernels, VariantsAgreeWithinTheirPinnedUlps) {
  const std::vector<KernelIsa> isas = AvailableIsas();
  if (isas.size() < 2) GTEST_SKIP() << "only the SSE2 variant runs here";
  const double pinned[] = {4, 4, 10, 8, 4, 4, 8, 16, 96, 512};
  const OscTable table = SineTable();
  const int32_t count = 1000;
  const std::vector<float> phase = SweepPhases(count, 1.0f), depth = DepthBuffer(-1.0f, count);
  for (int mode = 20; mode <= 29; ++mode) {
    for (uint8_t cubic : {0, 1}) {
      std::vector<float> reference(count), out(count);
      Variant<OscModeFn>(ModeName(mode), KernelIsa::kSse2)(
          table.Get(), reference.data(), phase.data(), depth.data(), 0, count, cubic);
      for (size_t k = 1; k < isas.size(); ++k) {
        Variant<OscModeFn>(ModeName(mode), isas[k])(table.Get(), out.data(), phase.data(),
                                                    depth.data(), 0, count, cubic);
        double worst = 0.0;
        for (int32_t i = 0; i < count; ++i)
          worst = std::max(worst, std::fabs(out[i] - reference[i]) / 0x1p-23);
        std::printf("mode %d, cubic %d, %s against SSE2: %.1f ulp of 1 (pinned %.0f)\n", mode,
                    int(cubic), IsaName(isas[k]), worst, pinned[mode - 20]);
        EXPECT_LE(worst, pinned[mode - 20]) << "mode " << mode << " " << IsaName(isas[k]);
      }
    }
  }
}

// Phases and depths no caller sends (NaN, infinities, huge values) and a
// table of NaN, infinities and huge values. The table's entries and guards
// end at a no-access page, so a read past them faults; on a finite table a
// finite phase with a depth within 0..1 gives a finite value (a phase that
// is not finite reads entry 0 at a fraction that is not a number).
TEST(OscValueModeKernels, HostileInputReadsOnlyTheTable) {
  kerneltest::GuardedBlock<float> block(kOscTableSize + 3);
  float* store = block.EndingAtGuard(kOscTableSize + 3);
  const NOscTable table{store + 1};
  const float values[] = {NAN, INFINITY, -INFINITY, 1e20f, -1e20f, 17.5f, -3.25f, 0.5f};
  const int32_t count = 40;
  std::vector<float> phase(count), depth(count), fair(count), out(count);
  for (int32_t i = 0; i < count; ++i) {
    phase[i] = values[i % 8];
    depth[i] = values[(i / 8 + i) % 8];
    fair[i] = static_cast<float>(i) / count;
  }
  for (KernelIsa isa : AvailableIsas()) {
    for (int mode = 20; mode <= 29; ++mode) {
      const auto kernel = Variant<OscModeFn>(ModeName(mode), isa);
      for (uint8_t cubic : {0, 1}) {
        for (int32_t j = 0; j < kOscTableSize + 3; ++j)
          store[j] = static_cast<float>(std::sin(j * 0.01));
        kernel(&table, out.data(), phase.data(), fair.data(), 0, count, cubic);
        for (int32_t i = 0; i < count; ++i)
          EXPECT_TRUE(std::isfinite(out[i]) || !std::isfinite(phase[i]))
              << IsaName(isa) << " mode " << mode << " phase " << phase[i];
        for (int32_t j = 0; j < kOscTableSize + 3; ++j)
          store[j] = values[j % 8];
        kernel(&table, out.data(), phase.data(), depth.data(), 0, count, cubic);
        kernel(&table, out.data(), phase.data(), depth.data(), 30, count, cubic);
      }
    }
  }
}

TEST(OscValueModeKernels, CountsBelowOneWriteNothing) {
  const OscTable table = SineTable();
  const float depth = 0.4f;
  for (KernelIsa isa : AvailableIsas()) {
    for (int mode = 20; mode <= 29; ++mode) {
      std::vector<float> phase(8, 0.3f), out(8, 7.0f);
      for (int32_t count : {0, -1, -300})
        Variant<OscModeFn>(ModeName(mode), isa)(table.Get(), out.data(), phase.data(), &depth, 30,
                                                count, 1);
      EXPECT_EQ(out, std::vector<float>(8, 7.0f)) << IsaName(isa) << " mode " << mode;
    }
  }
}

} // namespace
