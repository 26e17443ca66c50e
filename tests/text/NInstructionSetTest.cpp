/*
 * Checks how processor features are turned into one instruction-set level from 0 to 9, and how
 * that level is cached. MinimalFeatures builds register values, FakeCpu serves them as CPUID and
 * XCR0 answers, and Probe runs the detection on them. The later tests install a processor with
 * ResetInstructionSetLevel, which is state shared by the whole process, and then ask
 * GetInstructionSetLevel. The last one compares the real machine with the compiler runtime.
 */
#include "text/format/NInstructionSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <iostream>
#include <thread>

#include "platform/os/NCpuId.h"

namespace {

// Register values a processor and its operating system report.
struct CpuFeatures {
  // Returned in EAX of leaf 0. FakeCpu also uses it as the limit for the leaves a probe may read.
  uint32_t highestLeaf = 0;
  uint32_t leaf1Ecx = 0;
  uint32_t leaf1Edx = 0;
  uint32_t leaf7Ebx = 0;
  // Leaf 0xD tells which state components the processor supports, while xcr0 tells which of them
  // the operating system has enabled. AVX-512 needs both.
  uint32_t leafDEax = 0;
  uint64_t xcr0 = 0;
};

// Bit numbers as the processor manuals give them.
constexpr uint32_t Bit(int n) {
  // The unsigned 1 keeps Bit(31) a plain positive mask, 0x80000000.
  return 1u << n;
}
constexpr uint32_t kEdxFpu = Bit(0), kEdxCmov = Bit(15), kEdxMmx = Bit(23), kEdxFxsr = Bit(24),
                   kEdxSse = Bit(25), kEdxSse2 = Bit(26);
constexpr uint32_t kEcxSse3 = Bit(0), kEcxSsse3 = Bit(9), kEcxFma = Bit(12), kEcxSse41 = Bit(19),
                   kEcxSse42 = Bit(20), kEcxPopcnt = Bit(23), kEcxOsXsave = Bit(27),
                   kEcxAvx = Bit(28);
constexpr uint32_t kEbxAvx2 = Bit(5), kEbxBmi2 = Bit(8), kEbxAvx512F = Bit(16),
                   kEbxAvx512Dq = Bit(17), kEbxAvx512Cd = Bit(28), kEbxAvx512Bw = Bit(30),
                   kEbxAvx512Vl = Bit(31);
// 64 bits wide like XCR0, so that an inverted mask such as ~kXcr0Sse clears one bit and leaves the
// upper half alone.
constexpr uint64_t kXcr0X87 = Bit(0), kXcr0Sse = Bit(1), kXcr0Avx = Bit(2), kXcr0Opmask = Bit(5),
                   kXcr0ZmmHigh256 = Bit(6), kXcr0HighZmm = Bit(7);

// The least a processor reports to reach `level`.
CpuFeatures MinimalFeatures(int level) {
  // The steps add up: level 5 runs the first five and keeps their bits. Level 0 leaves everything
  // zero, with not even leaf 1 to read.
  CpuFeatures f;
  if (level >= 1) {
    f.highestLeaf = 1;
    f.leaf1Edx |= kEdxFpu | kEdxCmov | kEdxMmx | kEdxFxsr | kEdxSse;
  }
  if (level >= 2) f.leaf1Edx |= kEdxSse2;
  if (level >= 3) f.leaf1Ecx |= kEcxSse3;
  if (level >= 4) f.leaf1Ecx |= kEcxSsse3;
  if (level >= 5) f.leaf1Ecx |= kEcxSse41;
  if (level >= 6) f.leaf1Ecx |= kEcxSse42 | kEcxPopcnt;
  if (level >= 7) {
    // OSXSAVE comes with AVX because XCR0 cannot be read without it.
    f.leaf1Ecx |= kEcxOsXsave | kEcxAvx;
    f.xcr0 |= kXcr0X87 | kXcr0Sse | kXcr0Avx;
  }
  if (level >= 8) {
    // Leaf 7 has to be within reach before its AVX2 and BMI2 bits count; FMA is reported in leaf
    // 1.
    f.highestLeaf = 7;
    f.leaf1Ecx |= kEcxFma;
    f.leaf7Ebx |= kEbxAvx2 | kEbxBmi2;
  }
  if (level >= 9) {
    f.highestLeaf = 0xD;
    f.leaf7Ebx |= kEbxAvx512F | kEbxAvx512Dq | kEbxAvx512Cd | kEbxAvx512Bw | kEbxAvx512Vl;
    // The upper ZMM registers, bit 7, are set in xcr0 but not here, so the level 9 case also
    // expects a probe that does not demand that bit from leaf 0xD.
    f.leafDEax |= kXcr0Opmask | kXcr0ZmmHigh256;
    f.xcr0 |= kXcr0Opmask | kXcr0ZmmHigh256 | kXcr0HighZmm;
  }
  return f;
}

// Answers from CpuFeatures and fails the test on every read that would give
// undefined values or fault on a real processor.
class FakeCpu : public NCpuId {
public:
  explicit FakeCpu(const CpuFeatures& features) : mFeatures(features) {}

  NCpuIdRegisters Query(uint32_t leaf, uint32_t subLeaf) const override {
    ++mQueries;
    // A probe has to read leaf 0 first and compare. Features left set behind a lowered highestLeaf
    // make a missing comparison show up here.
    EXPECT_LE(leaf, mFeatures.highestLeaf) << "leaf above the highest one read";
    EXPECT_EQ(subLeaf, 0u);
    NCpuIdRegisters r;
    if (leaf == 0) r.eax = mFeatures.highestLeaf;
    if (leaf == 1) {
      r.ecx = mFeatures.leaf1Ecx;
      r.edx = mFeatures.leaf1Edx;
    }
    if (leaf == 7) r.ebx = mFeatures.leaf7Ebx;
    if (leaf == 0xD) r.eax = mFeatures.leafDEax;
    return r;
  }

  uint64_t ReadExtendedControl(uint32_t index) const override {
    EXPECT_TRUE(mFeatures.leaf1Ecx & kEcxOsXsave) << "XGETBV without OSXSAVE faults";
    EXPECT_EQ(index, 0u);
    return mFeatures.xcr0;
  }

  int Queries() const { return mQueries; }

private:
  CpuFeatures mFeatures;
  // Mutable because Query is const, atomic because two threads query the same object in the racing
  // test.
  mutable std::atomic<int> mQueries{0};
};

InstructionSetLevel Probe(const CpuFeatures& features) {
  // The FakeCpu is a temporary that dies when this statement ends, so the probe may use it only
  // during the call.
  return ProbeInstructionSetLevel(FakeCpu(features));
}

TEST(ProbeInstructionSetLevel, MinimalFeaturesOfEachLevelGiveThatLevel) {
  for (int level = 0; level <= 9; ++level)
    EXPECT_EQ(Probe(MinimalFeatures(level)), level) << "minimal features of level " << level;
}

// One row of the table: what is taken away, how, and the level left. The lambdas capture nothing,
// which lets them convert to a plain function pointer.
struct MissingFeature {
  const char* what;
  void (*remove)(CpuFeatures&);
  int expected;
};

// Each case takes one thing away from a full AVX-512 machine.
const MissingFeature kMissingFeatures[] = {
    {"no CPUID leaf 1", [](CpuFeatures& f) { f.highestLeaf = 0; }, 0},
    {"FPU", [](CpuFeatures& f) { f.leaf1Edx &= ~kEdxFpu; }, 0},
    {"CMOV", [](CpuFeatures& f) { f.leaf1Edx &= ~kEdxCmov; }, 0},
    {"MMX", [](CpuFeatures& f) { f.leaf1Edx &= ~kEdxMmx; }, 0},
    {"FXSR", [](CpuFeatures& f) { f.leaf1Edx &= ~kEdxFxsr; }, 0},
    {"SSE", [](CpuFeatures& f) { f.leaf1Edx &= ~kEdxSse; }, 0},
    {"SSE2", [](CpuFeatures& f) { f.leaf1Edx &= ~kEdxSse2; }, 1},
    {"SSE3", [](CpuFeatures& f) { f.leaf1Ecx &= ~kEcxSse3; }, 2},
    {"SSSE3", [](CpuFeatures& f) { f.leaf1Ecx &= ~kEcxSsse3; }, 3},
    {"SSE4.1", [](CpuFeatures& f) { f.leaf1Ecx &= ~kEcxSse41; }, 4},
    {"SSE4.2", [](CpuFeatures& f) { f.leaf1Ecx &= ~kEcxSse42; }, 5},
    {"POPCNT", [](CpuFeatures& f) { f.leaf1Ecx &= ~kEcxPopcnt; }, 5},
    {"OSXSAVE", [](CpuFeatures& f) { f.leaf1Ecx &= ~kEcxOsXsave; }, 6},
    {"XMM state not enabled", [](CpuFeatures& f) { f.xcr0 &= ~kXcr0Sse; }, 6},
    {"YMM state not enabled", [](CpuFeatures& f) { f.xcr0 &= ~kXcr0Avx; }, 6},
    {"AVX", [](CpuFeatures& f) { f.leaf1Ecx &= ~kEcxAvx; }, 6},
    {"highest leaf 6", [](CpuFeatures& f) { f.highestLeaf = 6; }, 7},
    {"AVX2", [](CpuFeatures& f) { f.leaf7Ebx &= ~kEbxAvx2; }, 7},
    {"FMA", [](CpuFeatures& f) { f.leaf1Ecx &= ~kEcxFma; }, 7},
    {"BMI2", [](CpuFeatures& f) { f.leaf7Ebx &= ~kEbxBmi2; }, 7},
    {"highest leaf 0xC", [](CpuFeatures& f) { f.highestLeaf = 0xC; }, 8},
    {"AVX-512F", [](CpuFeatures& f) { f.leaf7Ebx &= ~kEbxAvx512F; }, 8},
    {"AVX-512DQ", [](CpuFeatures& f) { f.leaf7Ebx &= ~kEbxAvx512Dq; }, 8},
    {"AVX-512BW", [](CpuFeatures& f) { f.leaf7Ebx &= ~kEbxAvx512Bw; }, 8},
    {"AVX-512CD", [](CpuFeatures& f) { f.leaf7Ebx &= ~kEbxAvx512Cd; }, 8},
    {"AVX-512VL", [](CpuFeatures& f) { f.leaf7Ebx &= ~kEbxAvx512Vl; }, 8},
    {"opmask state not enabled", [](CpuFeatures& f) { f.xcr0 &= ~kXcr0Opmask; }, 8},
    {"upper ZMM state not enabled", [](CpuFeatures& f) { f.xcr0 &= ~kXcr0ZmmHigh256; }, 8},
    {"ZMM16-31 state not enabled", [](CpuFeatures& f) { f.xcr0 &= ~kXcr0HighZmm; }, 8},
    {"no opmask state component", [](CpuFeatures& f) { f.leafDEax &= ~kXcr0Opmask; }, 8},
    {"no upper ZMM state component", [](CpuFeatures& f) { f.leafDEax &= ~kXcr0ZmmHigh256; }, 8},
};

TEST(ProbeInstructionSetLevel, MissingFeatureStopsAtTheLevelBelowIt) {
  for (const MissingFeature& c : kMissingFeatures) {
    // Built anew for each row, so removals do not pile up. The features above the gap stay set:
    // without SSE3 the AVX-512 bits are still there, yet the answer must be 2.
    CpuFeatures features = MinimalFeatures(9);
    c.remove(features);
    EXPECT_EQ(Probe(features), c.expected) << "without " << c.what;
  }
}

TEST(ProbeInstructionSetLevel, AvxWithoutTheYmmStateAnswersAtMostSixWhateverElseIsThere) {
  CpuFeatures features = MinimalFeatures(9);
  // This is 0xE3, the level 9 value 0xE7 without bit 2. The enabled AVX-512 state must not make up
  // for the missing YMM state.
  features.xcr0 = kXcr0X87 | kXcr0Sse | kXcr0Opmask | kXcr0ZmmHigh256 | kXcr0HighZmm;
  EXPECT_EQ(Probe(features), 6);
}

class GetInstructionSetLevelTest : public ::testing::Test {
protected:
  // The fakes are locals of the test bodies and already destroyed at this point. Passing nullptr
  // goes back to the real processor, so no later call reaches a dead object.
  void TearDown() override { ResetInstructionSetLevel(nullptr); }
};

TEST_F(GetInstructionSetLevelTest, LaterCallsAnswerFromTheCacheWithoutCpuid) {
  const FakeCpu cpu(MinimalFeatures(9));
  ResetInstructionSetLevel(&cpu);
  EXPECT_EQ(GetInstructionSetLevel(), kInstructionSetAvx512);
  // The count is compared with itself later instead of a fixed number, so the probe may change how
  // many leaves it reads.
  const int queriesOfFirstCall = cpu.Queries();
  EXPECT_GT(queriesOfFirstCall, 0);
  EXPECT_EQ(GetInstructionSetLevel(), kInstructionSetAvx512);
  EXPECT_EQ(cpu.Queries(), queriesOfFirstCall);

  const FakeCpu older(MinimalFeatures(5));
  // Installing another processor must also drop the cached level, or the next call would still
  // answer AVX-512.
  ResetInstructionSetLevel(&older);
  EXPECT_EQ(GetInstructionSetLevel(), kInstructionSetSse41);
}

// Holds its first caller inside the leaf 7 query until released.
class StallingCpu : public FakeCpu {
public:
  StallingCpu() : FakeCpu(MinimalFeatures(9)) {}

  NCpuIdRegisters Query(uint32_t leaf, uint32_t subLeaf) const override {
    // The leaf is tested first so that earlier queries do not use up the flag. exchange returns
    // the old value, so exactly one caller stalls and a second one passes straight through.
    if (leaf == 7 && !mStalled.exchange(true)) {
      mInside.set_value();
      // A release that comes before this wait is not lost, since the future is then ready at once.
      mRelease.get_future().wait();
    }
    return FakeCpu::Query(leaf, subLeaf);
  }

  // Call it once per object: a promise hands out its future a single time and throws on the next
  // request.
  std::future<void> Inside() { return mInside.get_future(); }
  void Release() { mRelease.set_value(); }

private:
  mutable std::atomic<bool> mStalled{false};
  mutable std::promise<void> mInside;
  mutable std::promise<void> mRelease;
};

TEST_F(GetInstructionSetLevelTest, CallerRacingTheFirstProbeGetsTheFinalLevel) {
  StallingCpu cpu;
  std::future<void> inside = cpu.Inside();
  ResetInstructionSetLevel(&cpu);
  InstructionSetLevel firstLevel = kInstructionSetNone;
  std::thread first([&] { firstLevel = GetInstructionSetLevel(); });
  // From here on the first thread is known to be inside its probe, with leaf 7 still unanswered.
  inside.wait();
  // This call has to finish while the first is held: waiting for the other probe would hang the
  // test, and a level published halfway would come out below 9.
  EXPECT_EQ(GetInstructionSetLevel(), kInstructionSetAvx512);
  // Has to precede join, which would otherwise wait forever for the stalled thread. firstLevel may
  // be read only after the join.
  cpu.Release();
  first.join();
  EXPECT_EQ(firstLevel, kInstructionSetAvx512);
  EXPECT_EQ(GetInstructionSetLevel(), kInstructionSetAvx512);
}

// The compiler runtime's own feature detection, which also checks the state
// the operating system enables.
int LevelFromCompilerRuntime() {
  __builtin_cpu_init();
  // Each check returns the level below the feature it misses, so they must run from lowest to
  // highest. The ladder starts at 2 because x86-64 includes SSE2.
  if (!__builtin_cpu_supports("sse3")) return 2;
  if (!__builtin_cpu_supports("ssse3")) return 3;
  if (!__builtin_cpu_supports("sse4.1")) return 4;
  if (!__builtin_cpu_supports("sse4.2") || !__builtin_cpu_supports("popcnt")) return 5;
  if (!__builtin_cpu_supports("avx")) return 6;
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma") ||
      !__builtin_cpu_supports("bmi2"))
    return 7;
  if (!__builtin_cpu_supports("avx512f") || !__builtin_cpu_supports("avx512bw") ||
      !__builtin_cpu_supports("avx512cd") || !__builtin_cpu_supports("avx512dq") ||
      !__builtin_cpu_supports("avx512vl"))
    return 8;
  return 9;
}

TEST_F(GetInstructionSetLevelTest, ThisMachineAgreesWithTheCompilerRuntime) {
  // Clears the cached level so that the next call really probes this machine.
  ResetInstructionSetLevel(nullptr);
  const InstructionSetLevel level = GetInstructionSetLevel();
  RecordProperty("InstructionSetLevel", level);
  std::cout << "Instruction-set level of this machine: " << level << '\n';
  EXPECT_GE(level, kInstructionSetSse2); // every x86-64 processor has SSE2
  EXPECT_EQ(level, LevelFromCompilerRuntime());
}

} // namespace
