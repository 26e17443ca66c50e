/*
 * Checks which kernel is chosen for a shape type and three flags, first by calling each build's
 * selector directly and comparing with the rule in Expected, then through the bound table entry
 * gSimdKernels.ShaperSelect. The later tests change the process-wide instruction set level and
 * that entry, so the fixture restores both after every test.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "dsp/kernels/table/NKernelVariants.h"
#include "dsp/kernels/shaper/NShaperKernels.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/dsp/kernels/KernelTestSupport.h"
#include "tests/dsp/kernels/LevelCpu.h"
#include "text/format/NInstructionSet.h"

namespace {

using namespace kerneltest;

class ShaperSelectTest : public ::testing::Test {
protected:
  void TearDown() override {
    // The level goes back first, so that the rebinding no longer happens under a level set by the
    // test.
    ResetInstructionSetLevel(nullptr);
    BindAllSimdKernels();
  }
};

// A build's selector and its kernel sets.
struct BuildSets {
  ShaperSelectFn select;
  NShaperSetTable table;
};

BuildSets Sse2Sets() {
  return {&simd_sse2::ShaperSelect, N_SHAPER_SET_TABLE(simd_sse2)};
}
BuildSets Avx2Sets() {
  return {&simd_avx2::ShaperSelect, N_SHAPER_SET_TABLE(simd_avx2)};
}
BuildSets Avx512Sets() {
  return {&simd_avx512::ShaperSelect, N_SHAPER_SET_TABLE(simd_avx512)};
}

// The selection rule in plain form: types 7 and 8 borrow the sets of 1 and 6, antialias overrides
// the other two flags, and threshold and fold together pick the combined kernel. Types outside 0
// to 8 give null before the table is indexed.
ShaperKernel Expected(const BuildSets& build, const BuildSets& avx2, uint8_t antialias,
                      uint8_t threshold, uint8_t fold, int32_t type) {
  if (type < 0 || type > 8) return nullptr;
  const int32_t own = type == 7 ? 1 : type == 8 ? 6 : type;
  const NShaperKernelSet* set = build.table.sets[own];
  if (set == nullptr) return nullptr;
  // A build may lack an antialiased kernel, and the AVX2 one then takes its place.
  if (antialias) return set->antialiased ? set->antialiased : avx2.table.sets[own]->antialiased;
  if (threshold) return fold ? set->thresholdFold : set->threshold;
  return fold ? set->fold : set->plain;
}

TEST_F(ShaperSelectTest, EachSelectorPicksByTypeAndFlagsWithAntialiasWinning) {
  const BuildSets avx2 = Avx2Sets();
  // Any nonzero byte counts as set. The values 2, 0x80 and 0xFF would expose a selector that
  // compares with 1 or looks at the lowest bit only.
  const uint8_t flags[] = {0, 1, 2, 0x80, 0xFF};
  for (const BuildSets& build : {Sse2Sets(), avx2, Avx512Sets()})
    for (int32_t type = -1; type <= 10; ++type)
      for (uint8_t a : flags)
        for (uint8_t t : flags)
          for (uint8_t f : flags) {
            const ShaperKernel chosen = build.select(a, t, f, type);
            // Only addresses are compared; no kernel is run.
            EXPECT_EQ(chosen, Expected(build, avx2, a, t, f, type))
                << "type " << type << " flags " << int(a) << " " << int(t) << " " << int(f);
            if (type == 7) {
              EXPECT_EQ(chosen, build.select(a, t, f, 1));
            }
            if (type == 8) {
              EXPECT_EQ(chosen, build.select(a, t, f, 6));
            }
          }
  for (const BuildSets& build : {Sse2Sets(), avx2, Avx512Sets()}) {
    EXPECT_EQ(build.select(0, 0, 0, 9), nullptr);
    EXPECT_EQ(build.select(0, 0, 0, 100), nullptr);
    // The most negative type must give null even with antialias set, so the range check has to
    // come before the flags.
    EXPECT_EQ(build.select(1, 0, 0, INT32_MIN), nullptr);
    EXPECT_EQ(build.select(1, 1, 1, 0), build.table.sets[0]->antialiased
                                            ? build.table.sets[0]->antialiased
                                            : avx2.table.sets[0]->antialiased);
    EXPECT_EQ(build.select(0, 0, 1, 0), build.table.sets[0]->fold);
    // Every kind of every shape exists.
    for (int32_t type = 0; type <= 8; ++type)
      for (int kind = 0; kind < 5; ++kind)
        EXPECT_NE(build.select(kind == 0, kind >= 3, kind == 2 || kind == 4, type), nullptr)
            << type << " " << kind;
  }
}

TEST_F(ShaperSelectTest, AnAvx512ProcessorGetsTheAvx2AntialiasedSoft1AndItsOwnOthers) {
  // The null entry is what triggers the fallback, so the next line finds the same address from
  // both selectors. Type 1 has an AVX-512 antialiased kernel of its own and must differ.
  EXPECT_EQ(simd_avx512::kShaperSoft1Kernels.antialiased, nullptr);
  EXPECT_EQ(simd_avx512::ShaperSelect(1, 0, 0, 0), simd_avx2::ShaperSelect(1, 0, 0, 0));
  EXPECT_NE(simd_avx512::ShaperSelect(1, 0, 0, 1), simd_avx2::ShaperSelect(1, 0, 0, 1));
  EXPECT_NE(simd_avx512::ShaperSelect(0, 0, 0, 0), simd_avx2::ShaperSelect(0, 0, 0, 0));
  EXPECT_NE(simd_avx2::ShaperSelect(1, 0, 0, 0), simd_sse2::ShaperSelect(1, 0, 0, 0));
}

TEST_F(ShaperSelectTest, TheResolverStoresTheLevelsSelectorAndForwards) {
  const NSimdKernelInfo* info = FindSimdKernel("ShaperSelect");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->slot, 155);
  EXPECT_EQ(info->variants[0], reinterpret_cast<AnyKernel>(&simd_sse2::ShaperSelect));
  EXPECT_EQ(info->variants[1], reinterpret_cast<AnyKernel>(&simd_avx2::ShaperSelect));
  EXPECT_EQ(info->variants[2], reinterpret_cast<AnyKernel>(&simd_avx512::ShaperSelect));
  for (int level : {6, 8, 9}) {
    if (level > GetInstructionSetLevel()) continue;
    const LevelCpu cpu(level);
    ResetInstructionSetLevel(&cpu);
    // Puts the resolver into the entry as if nothing had been called yet. It has the selector's
    // signature, so the first call goes through it.
    gSimdKernels.ShaperSelect.Set(reinterpret_cast<ShaperSelectFn>(info->resolver));
    const auto selector = reinterpret_cast<ShaperSelectFn>(
        info->variants[static_cast<int>(KernelIsaForLevel(level))]);
    // This call must come before Get: it makes the resolver store the level's selector and still
    // return that selector's answer for the same arguments. The call after Get then goes to the
    // stored selector.
    EXPECT_EQ(gSimdKernels.ShaperSelect(0, 1, 1, 7), selector(0, 1, 1, 7)) << level;
    EXPECT_EQ(gSimdKernels.ShaperSelect.Get(), selector) << level;
    EXPECT_EQ(gSimdKernels.ShaperSelect(1, 0, 0, 2), selector(1, 0, 0, 2)) << level;
  }
}

TEST_F(ShaperSelectTest, AForcedLowerLevelPicksTheLowerSelector) {
  // The forced level applies while this object lives, so it needs a name that lasts to the end of
  // the test.
  const ForcedIsa forced(KernelIsa::kSse2);
  EXPECT_EQ(gSimdKernels.ShaperSelect.Get(), &simd_sse2::ShaperSelect);
  EXPECT_EQ(gSimdKernels.ShaperSelect(0, 0, 0, 1), simd_sse2::kShaperSoft2Kernels.plain);
}

} // namespace
