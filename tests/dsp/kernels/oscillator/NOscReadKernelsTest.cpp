// The wavetable readers and phase accumulators: every variant this machine
// runs against a double oracle over counts that meet every group split and
// over misaligned buffers, single samples bit for bit against the formulas,
// and the accumulator's conversions and hand-offs between calls.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/AllocationCounter.h"
#include "tests/dsp/kernels/KernelTestSupport.h"
#include "tests/dsp/kernels/oscillator/OscTestSupport.h"

namespace {

using kerneltest::AvailableIsas;
using kerneltest::IsaName;
using kerneltest::Variant;
using namespace osctest;

TEST(OscReadKernels, EveryVariantFollowsTheOracleOverCountsAndMisalignments) {
  const OscTable table = OscTable::Smooth();
  for (KernelIsa isa : AvailableIsas()) {
    const auto read = Variant<OscWavetableReadFn>("OscWavetableRead", isa);
    const auto readD = Variant<OscWavetableReadDFn>("OscWavetableReadD", isa);
    const auto cubic = Variant<OscWavetableReadCubicFn>("OscWavetableReadCubic", isa);
    for (int32_t count : kOscCounts) {
      for (int offset = 0; offset < 4; ++offset) {
        SCOPED_TRACE(testing::Message()
                     << IsaName(isa) << " count " << count << " offset " << offset);
        // The phases are kept in a vector of their own because the last call of this loop
        // overwrites the guarded buffer it reads from.
        const std::vector<float> phases = SweepPhases(count, 3.0f);
        Guarded<float> phase(count, offset), out(count, offset);
        phase.Fill(phases);
        read(table.Get(), out.data(), phase.data(), count);
        for (int32_t i = 0; i < count; ++i)
          EXPECT_NEAR(out[i], OracleLinear(table, phases[i]), 1e-6) << i;
        // The linear and the cubic read share the output buffer, so the linear results have to be
        // checked before this call replaces them.
        cubic(table.Get(), out.data(), phase.data(), count);
        for (int32_t i = 0; i < count; ++i)
          EXPECT_NEAR(out[i], OracleCubic(table, phases[i]), 1e-6) << i;
        EXPECT_TRUE(out.Intact());
        // This reader takes the same float phases but writes doubles, so input and output advance
        // by different byte widths and the guard needs its own element type.
        Guarded<double> outD(count, offset);
        readD(table.Get(), outD.data(), phase.data(), count);
        for (int32_t i = 0; i < count; ++i)
          EXPECT_NEAR(outD[i], OracleLinear(table, phases[i]), 1e-6) << i;
        EXPECT_TRUE(outD.Intact());
        // In place, as the modifier modes read.
        cubic(table.Get(), phase.data(), phase.data(), count);
        // The in-place read comes last since it destroys the phases. It holds only if a kernel
        // loads a group's phases before it stores that group's results; the expected values come
        // from the untouched copy.
        for (int32_t i = 0; i < count; ++i)
          EXPECT_NEAR(phase[i], OracleCubic(table, phases[i]), 1e-6) << i;
      }
    }
  }
}

TEST(OscReadKernels, SingleSamplesAreTheFormulasBitForBit) {
  const OscTable table = OscTable::Random();
  for (KernelIsa isa : AvailableIsas()) {
    // A fused multiply-add rounds once where a separate multiply and add round twice, so the last
    // bit may differ. The SSE2 build has no such instruction, and the reference formula must
    // follow the same path to match exactly.
    const bool fused = isa != KernelIsa::kSse2;
    const auto read = Variant<OscWavetableReadFn>("OscWavetableRead", isa);
    const auto cubic = Variant<OscWavetableReadCubicFn>("OscWavetableReadCubic", isa);
    // The phase 0.99995 lands at 8191.59 of 8192 entries, in the last interval, whose right-hand
    // neighbour is entry 0. The phases 1 and 2.4 need whole cycles dropped first.
    for (float p : {0.0f, 0.3f, 0.999f, 0.99995f, 1.0f, 2.4f}) {
      float out = 0.0f;
      read(table.Get(), &out, &p, 1);
      EXPECT_EQ(out, FloatLinear(table, p, fused)) << IsaName(isa) << " " << p;
      cubic(table.Get(), &out, &p, 1);
      EXPECT_EQ(out, FloatCubic(table, p, fused)) << IsaName(isa) << " " << p;
    }
  }
}

// Phases no caller should pass still read inside the table, and the vector
// groups wrap them exactly as a single sample does.
TEST(OscReadKernels, HostilePhasesReadInGroupsAsSingly) {
  // Unrelated neighbouring entries make a wrong index visible; on a smooth table it could pass for
  // a rounding difference.
  const OscTable table = OscTable::Random();
  const float inf = INFINITY;
  // Scaled by 8192, these phases lie around the limits of 32-bit integers: 2.0e5 becomes 1.64e9
  // and fits a signed one, 3.0e9 fits only an unsigned one, and 1.0e9 becomes 8.2e12 and fits
  // neither. The twenty values fill vector groups and also leave some over for a group of 16.
  const std::vector<float> phases = {
      NAN,    inf,    -inf,    1e20f, -1e20f, 3.0e9f / 8192.0f, 5.0e5f, 17.3f, -0.25f, -3.7f,
      2.0e5f, 1.0e9f, -1.0e9f, 0.0f,  -0.0f,  4.0e11f,          7.9f,   1.0f,  6.0e6f, 0.375f};
  const int32_t count = static_cast<int32_t>(phases.size());
  for (KernelIsa isa : AvailableIsas()) {
    for (const char* name : {"OscWavetableRead", "OscWavetableReadCubic"}) {
      const auto read = Variant<OscWavetableReadFn>(name, isa);
      std::vector<float> grouped(count);
      read(table.Get(), grouped.data(), phases.data(), count);
      for (int32_t i = 0; i < count; ++i) {
        float single = 0.0f;
        read(table.Get(), &single, &phases[i], 1);
        // A NaN is unequal even to itself, so the case where both results are NaN has to be
        // accepted by name.
        EXPECT_TRUE(grouped[i] == single || (std::isnan(grouped[i]) && std::isnan(single)))
            << IsaName(isa) << " " << name << " phase " << phases[i] << ": " << grouped[i] << " vs "
            << single;
        // Phases that are NaN or infinite may give NaN and are left out. For a finite phase the
        // bound also rejects NaN, because a comparison with NaN is false.
        if (std::isfinite(phases[i])) {
          EXPECT_LT(std::fabs(single), 1e29f) << phases[i];
        }
      }
    }
  }
}

TEST(OscReadKernels, WrapLastIntervalAndCubicNodes) {
  const OscTable table = OscTable::Random();
  const float* e = table.Entries();
  // Halfway between entry 8191 and entry 0. The value 8191.5 / 8192 is exact in single precision,
  // so the fraction is exactly 0.5 and the expected value is the plain mean of the two entries.
  const float lastMid = (8191.0f + 0.5f) / 8192.0f;
  struct Case {
    // Phases that are multiples of 1 / 8192 fall on a table entry: 3.75 drops three cycles and
    // 0.75 * 8192 is entry 6144.
    float phase;
    float linear;
  } cases[] = {
      {1.0f, e[0]},
      {1.5f, e[4096]},
      {3.75f, e[6144]},
      {0.5f, e[4096]},
      {lastMid, e[8191] + 0.5f * (e[0] - e[8191])},
  };
  for (KernelIsa isa : AvailableIsas()) {
    const auto read = Variant<OscWavetableReadFn>("OscWavetableRead", isa);
    const auto cubic = Variant<OscWavetableReadCubicFn>("OscWavetableReadCubic", isa);
    for (const Case& c : cases) {
      // The phase as sample 0 of a group of 16 and as a single sample.
      for (int32_t count : {1, 3, 16, 17}) {
        std::vector<float> phase(count, c.phase), out(count);
        read(table.Get(), out.data(), phase.data(), count);
        for (float v : out)
          EXPECT_NEAR(v, c.linear, 1e-7) << IsaName(isa) << " " << c.phase << " x" << count;
        cubic(table.Get(), out.data(), phase.data(), count);
        // On an entry the cubic must return that entry exactly. At the midpoint a cubic need not
        // agree with the straight line, so that case is checked for the linear read only.
        if (c.phase != lastMid) {
          for (float v : out)
            EXPECT_EQ(v, c.linear) << "cubic at f = 0, " << c.phase;
        }
      }
    }
  }
}

TEST(OscPhaseRamp, ConvertsWrapsAndHandsItsPhaseOn) {
  for (KernelIsa isa : AvailableIsas()) {
    SCOPED_TRACE(IsaName(isa));
    const auto ramp = Variant<OscPhaseRampFn>("OscPhaseRamp", isa);
    float out[8] = {};
    // The result is 1.0 and not 0 because of the fixed-point steps. A step of 0.25 becomes
    // 1073741823 of 4294967295, four of them make 4294967292, just short of a full cycle, and
    // rounding that to single precision gives 2^32.
    EXPECT_EQ(ramp(out, 0.0, 0.25, 4), 1.0);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    // The third sample has passed the end of the cycle and is back at 0.25; the returned phase is
    // where a following call would go on.
    EXPECT_EQ(ramp(out, 0.25, 0.5, 3), 0.75);
    EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{0.25f, 0.75f, 0.25f}));
    // A negative start wraps; a step of 1.25 advances by 0.25; -0.1 runs back.
    ramp(out, -0.25, 1.25, 3);
    EXPECT_NEAR(out[0], 0.75f, 1e-7);
    // The sum must land on 0 itself. An accumulator a few units below the full cycle would round
    // to 1.0f and miss this limit.
    EXPECT_NEAR(out[1], 0.0f, 1e-7);
    EXPECT_NEAR(out[2], 0.25f, 1e-7);
    ramp(out, 0.05, -0.1, 3);
    EXPECT_NEAR(out[1], 0.95f, 1e-7);
    EXPECT_NEAR(out[2], 0.85f, 1e-7);
    // Whole cycles are dropped; no sample for a count below 1, the start rounded.
    out[0] = 7.0f;
    // Even without samples the start goes through the conversion, so 2.0 comes back as 0.0.
    EXPECT_EQ(ramp(out, 2.0, 0.1, 0), 0.0);
    EXPECT_EQ(out[0], 7.0f);
    // The start 1.3 loses its whole cycle, 0.3 * 4294967295 is cut to 1288490188, and the result
    // is rounded to single precision before scaling. A caller that chains calls therefore gets the
    // rounded phase.
    EXPECT_EQ(ramp(out, 1.3, 0.1, -4),
              static_cast<double>(static_cast<float>(1288490188u) * 0x1p-32f));
    // A phase that is not a number starts at 0 instead of an undefined conversion.
    ramp(out, NAN, 0.25, 2);
    EXPECT_EQ(out[1], 0.25f);
  }
}

TEST(OscWavetablePhase, ReadsAlongTheAccumulatorLikeTheRampAndTheOracle) {
  const OscTable table = OscTable::Smooth();
  for (KernelIsa isa : AvailableIsas()) {
    const auto ramp = Variant<OscPhaseRampFn>("OscPhaseRamp", isa);
    const auto phase = Variant<OscWavetablePhaseFn>("OscWavetablePhase", isa);
    const auto phaseCubic = Variant<OscWavetablePhaseCubicFn>("OscWavetablePhaseCubic", isa);
    const auto phaseD = Variant<OscWavetablePhaseDFn>("OscWavetablePhaseD", isa);
    for (int32_t count : kOscCounts) {
      SCOPED_TRACE(testing::Message() << IsaName(isa) << " count " << count);
      const double start = 0.7, step = 0.0123;
      Guarded<float> out(count, 1);
      // One entry more than needed, so that data() points at real storage at a count of 0.
      std::vector<float> phases(count + 1);
      ramp(phases.data(), start, step, count);
      const double next = phase(table.Get(), out.data(), start, step, count);
      // The test runs its own accumulator beside the kernel. The step 0.0123 becomes 52828097 in
      // the same way, and the overflow of the unsigned addition is the wrap to the next cycle.
      uint32_t acc = 3006477106u; // 0.7 of 2^32 - 1, truncated
      for (int32_t i = 0; i < count; ++i, acc += 52828097u)
        EXPECT_NEAR(out[i], OracleFixed(table, acc, false), 1e-6) << i;
      // After the loop acc has taken count steps, so it is the phase of the sample that would come
      // next. Unlike the ramp, this kernel returns it in double precision divided by 2^32 - 1,
      // which the test demands exactly.
      EXPECT_EQ(next, static_cast<double>(acc) / 4294967295.0);
      phaseCubic(table.Get(), out.data(), start, step, count);
      // The cubic kernel starts again from the same phase, so the accumulator has to be set back
      // first.
      acc = 3006477106u;
      for (int32_t i = 0; i < count; ++i, acc += 52828097u)
        EXPECT_NEAR(out[i], OracleFixed(table, acc, true), 1e-6) << i;
      EXPECT_TRUE(out.Intact());
      Guarded<double> outD(count, 1);
      phaseD(table.Get(), outD.data(), start, step, count);
      // The double version is held against the phases one ramp call produced, with a wider limit
      // than the fixed-point checks. The next test shows that it works in blocks of 256 with a
      // rounded phase handed between them, which can drift slightly from an unbroken ramp.
      for (int32_t i = 0; i < count; ++i)
        EXPECT_NEAR(outD[i], OracleLinear(table, phases[i]), 1e-5) << i;
      EXPECT_TRUE(outD.Intact());
    }
    // At a count of 0 this kernel hands the start back as it came, whole cycles included, where
    // the ramp would drop them. Nothing is written, so a null output is allowed.
    EXPECT_EQ(phaseD(table.Get(), nullptr, 3.5, 0.1, 0), 3.5);
  }
}

TEST(OscWavetablePhaseD, SixHundredSamplesAreThreeChainedBlocks) {
  const OscTable table = OscTable::Smooth();
  for (KernelIsa isa : AvailableIsas()) {
    const auto phaseD = Variant<OscWavetablePhaseDFn>("OscWavetablePhaseD", isa);
    std::vector<double> whole(600), parts(600);
    // One call for 600 samples must equal 256 + 256 + 88 samples with the returned phase passed
    // along. The match is exact, so the block length is part of the behaviour: another length
    // would round the phase at other places.
    const double next = phaseD(table.Get(), whole.data(), 0.1, 0.00731, 600);
    double p = phaseD(table.Get(), parts.data(), 0.1, 0.00731, 256);
    p = phaseD(table.Get(), parts.data() + 256, p, 0.00731, 256);
    p = phaseD(table.Get(), parts.data() + 512, p, 0.00731, 88);
    EXPECT_EQ(next, p) << IsaName(isa);
    EXPECT_EQ(whole, parts) << IsaName(isa);
  }
}

TEST(OscWavetableClampedRampD, StopsAtTheLimitAndHoldsATinyStep) {
  const OscTable table = OscTable::Probe();
  struct Case {
    // The first row climbs to the limit and stays there, and a start beyond the limit is pulled
    // down to it before the first read. A step of 5e-11 counts as none: added three times it would
    // change the double 0.3, and the exact comparison of next would fail.
    double start, step, limit;
    int32_t count;
    std::vector<float> phases;
    double next;
  } cases[] = {
      {0.9, 0.05, 1.0, 4, {0.9f, 0.95f, 1.0f, 1.0f}, 1.0},
      {1.2, 0.05, 1.0, 3, {1.0f, 1.0f, 1.0f}, 1.0},
      {0.3, 5e-11, 1.0, 3, {0.3f, 0.3f, 0.3f}, 0.3},
      {0.3, 0.1, 1.0, 0, {}, 0.3},
      {1.7, 0.1, 1.0, -2, {}, 1.0},
  };
  for (KernelIsa isa : AvailableIsas()) {
    const auto clamped = Variant<OscWavetableClampedRampDFn>("OscWavetableClampedRampD", isa);
    for (const Case& c : cases) {
      // The additional last element keeps its 9.0 only if the kernel stops at the count. For the
      // rows without samples it is also the whole buffer.
      std::vector<double> out(c.phases.size() + 1, 9.0);
      EXPECT_EQ(clamped(table.Get(), out.data(), c.start, c.step, c.count, c.limit), c.next);
      for (size_t i = 0; i < c.phases.size(); ++i)
        EXPECT_NEAR(out[i], OracleLinear(table, c.phases[i]), 1e-7) << c.start << " " << i;
      EXPECT_EQ(out.back(), 9.0);
    }
    // A million samples in stack blocks: the ramp as one unbroken VecRampClamped.
    const int32_t n = 1000000;
    std::vector<double> out(n);
    std::vector<float> phases(n);
    // At 7e-7 a sample the ramp reaches 0.6 after about 857143 samples, so the run covers the
    // climb, the meeting with the limit and a long hold.
    const double next = clamped(table.Get(), out.data(), 0.0, 7e-7, n, 0.6);
    double v = 0.0;
    // The reference adds the step once per sample, as start + i * step would round differently and
    // break the exact comparison of the final phase. That comparison also shows that the hand-offs
    // between blocks lose no precision.
    for (int32_t i = 0; i < n; ++i) {
      phases[i] = static_cast<float>(v);
      v = std::min(v + 7e-7, 0.6);
    }
    EXPECT_EQ(next, v);
    // The stride 9973 is prime, so the samples looked at fall on changing positions within the
    // vector groups and blocks.
    for (int32_t i = 0; i < n; i += 9973)
      EXPECT_NEAR(out[i], OracleLinear(table, phases[i]), 1e-7) << i;
    EXPECT_NEAR(out[n - 1], 0.6, 1e-6);
  }
}

TEST(OscReadKernels, AllocateNothing) {
  const OscTable table = OscTable::Smooth();
  const int32_t n = 100000;
  std::vector<float> phase = SweepPhases(n, 1.0f), out(n);
  // Sized for the clamped ramp below, which writes a million doubles; the other calls use only the
  // first n.
  std::vector<double> outD(1000000);
  for (KernelIsa isa : AvailableIsas()) {
    Variant<OscPhaseRampFn>("OscPhaseRamp", isa); // the slot descriptions are built
    const int64_t allocations = allocationtest::AllocationsDuring([&] {
      Variant<OscWavetableReadFn>("OscWavetableRead", isa)(table.Get(), out.data(), phase.data(),
                                                           n);
      Variant<OscWavetableReadDFn>("OscWavetableReadD", isa)(table.Get(), outD.data(), phase.data(),
                                                             n);
      Variant<OscWavetableReadCubicFn>("OscWavetableReadCubic", isa)(table.Get(), out.data(),
                                                                     phase.data(), n);
      Variant<OscPhaseRampFn>("OscPhaseRamp", isa)(out.data(), 0.1, 0.001, n);
      Variant<OscWavetablePhaseFn>("OscWavetablePhase", isa)(table.Get(), out.data(), 0.1, 0.001,
                                                             n);
      Variant<OscWavetablePhaseCubicFn>("OscWavetablePhaseCubic", isa)(table.Get(), out.data(), 0.1,
                                                                       0.001, n);
      Variant<OscWavetablePhaseDFn>("OscWavetablePhaseD", isa)(table.Get(), outD.data(), 0.1, 0.001,
                                                               n);
      // With a step of 1e-6 the limit 0.9 is reached after about 900000 samples, so both the
      // climbing and the held part run while allocations are counted. The lookups are inside the
      // counted section too, and must not allocate either.
      Variant<OscWavetableClampedRampDFn>("OscWavetableClampedRampD", isa)(table.Get(), outD.data(),
                                                                           0.0, 1e-6, 1000000, 0.9);
    });
    EXPECT_EQ(allocations, 0) << IsaName(isa);
  }
}

} // namespace
