#include "dsp/kernels/table/NSimdKernelTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/NCpuId.h"
#include "tests/dsp/kernels/KernelTestSupport.h"
#include "tests/dsp/kernels/LevelCpu.h"
#include "text/format/NInstructionSet.h"

namespace {

using namespace kerneltest;

class SimdKernelTableTest : public ::testing::Test {
protected:
  // Back to the real processor, with every built slot bound for it again.
  void TearDown() override {
    ResetInstructionSetLevel(nullptr);
    BindAllSimdKernels();
  }
};

std::vector<const NSimdKernelInfo*> BuiltSlots() {
  std::vector<const NSimdKernelInfo*> built;
  for (int32_t slot = 0; slot < kSimdKernelSlotCount; ++slot)
    if (SimdKernelInfo(slot).resolver) built.push_back(&SimdKernelInfo(slot));
  return built;
}

TEST_F(SimdKernelTableTest, HasTheFixedSlotsInOrderEachWithAResolverAndThreeVariants) {
  EXPECT_EQ(sizeof(NSimdKernelTable), 171 * sizeof(void*));
  EXPECT_STREQ(SimdKernelInfo(0).name, "OscWavetableRead");
  EXPECT_STREQ(SimdKernelInfo(37).name, "VecFindAbsAbove");
  EXPECT_STREQ(SimdKernelInfo(154).name, "ScrambleBytes");
  EXPECT_STREQ(SimdKernelInfo(155).name, "ShaperSelect");
  EXPECT_STREQ(SimdKernelInfo(164).name, "BiquadCascadeProcessIndirect");
  EXPECT_STREQ(SimdKernelInfo(168).name, "VecSquareScaleOffset");
  EXPECT_STREQ(SimdKernelInfo(170).name, "VecSquareScaleOffsetD");
  EXPECT_EQ(FindSimdKernel("VecPow4D")->slot, 126);
  EXPECT_EQ(FindSimdKernel("NoSuchKernel"), nullptr);
  // Every slot has a resolver and three variants.
  for (int32_t slot = 0; slot < kSimdKernelSlotCount; ++slot) {
    const NSimdKernelInfo& info = SimdKernelInfo(slot);
    EXPECT_EQ(info.slot, slot);
    EXPECT_NE(info.name, nullptr);
    EXPECT_NE(info.resolver, nullptr) << info.name;
    for (AnyKernel variant : info.variants)
      EXPECT_NE(variant, nullptr) << info.name;
  }
}

TEST_F(SimdKernelTableTest, EachLevelBindsItsVariantWithTheSharedOnesWhereTheyServe) {
  for (int level = 0; level <= 9; ++level) {
    const LevelCpu cpu(level);
    ResetInstructionSetLevel(&cpu);
    ASSERT_EQ(GetInstructionSetLevel(), level);
    for (const NSimdKernelInfo* info : BuiltSlots()) {
      const KernelIsa expected = level < 8           ? KernelIsa::kSse2
                                 : level == 8        ? KernelIsa::kAvx2
                                 : info->slot == 154 ? KernelIsa::kSse2 // shared
                                 : info->slot == 161 ? KernelIsa::kAvx2 // shared
                                 : info->slot == 95 || info->slot == 128 ? KernelIsa::kAvx2
                                                                         : KernelIsa::kAvx512;
      const AnyKernel bound = info->bind();
      EXPECT_EQ(bound, info->variants[static_cast<int>(expected)]) << info->name << " at " << level;
      EXPECT_EQ(info->current(), bound) << info->name;
    }
  }
  EXPECT_EQ(FindSimdKernel("ScrambleBytes")->variants[2],
            FindSimdKernel("ScrambleBytes")->variants[0]);
  EXPECT_EQ(FindSimdKernel("BiquadPrepare")->variants[2],
            FindSimdKernel("BiquadPrepare")->variants[1]);
  // Slot 90 runs slot 50's wide variants and its own SSE2 one.
  for (int isa : {1, 2})
    EXPECT_EQ(FindSimdKernel("VecMergeAdd")->variants[isa],
              FindSimdKernel("VecMulAdd")->variants[isa]);
  EXPECT_NE(FindSimdKernel("VecMergeAdd")->variants[0], FindSimdKernel("VecMulAdd")->variants[0]);
}

TEST_F(SimdKernelTableTest, AProcessorWithoutBmi2IsLevelSevenAndRunsSse2) {
  const LevelCpu cpu(9, false);
  ResetInstructionSetLevel(&cpu);
  EXPECT_EQ(GetInstructionSetLevel(), 7);
  const NSimdKernelInfo* ramp = FindSimdKernel("VecRamp");
  EXPECT_EQ(ramp->bind(), ramp->variants[0]);
}

TEST_F(SimdKernelTableTest, ALowerLevelCanBeForcedForEverySlot) {
  const LevelCpu sse42(6);
  ResetInstructionSetLevel(&sse42);
  BindAllSimdKernels();
  for (const NSimdKernelInfo* info : BuiltSlots())
    EXPECT_EQ(info->current(), info->variants[0]) << info->name;
  const float src[3] = {1, 2, 3};
  float dst[3] = {1, 1, 1};
  gSimdKernels.VecMulAdd(dst, src, 3, 2.0f);
  EXPECT_EQ(std::vector<float>(dst, dst + 3), (std::vector<float>{3, 5, 7}));
}

TEST_F(SimdKernelTableTest, AKeptResolverForwardsAndLeavesTheSlotHoldingTheChoice) {
  const NSimdKernelInfo* info = FindSimdKernel("VecRamp");
  const auto resolver = reinterpret_cast<VecRampFn>(info->resolver);
  const AnyKernel choice =
      info->variants[static_cast<int>(KernelIsaForLevel(GetInstructionSetLevel()))];
  for (int call = 0; call < 3; ++call) {
    float ramp[3] = {};
    EXPECT_EQ(resolver(ramp, 3, 1.0, 0.5), 2.5);
    EXPECT_EQ(ramp[2], 2.0f);
    EXPECT_EQ(info->current(), choice);
  }
  // The slot itself now calls the variant directly.
  float ramp[3] = {};
  EXPECT_EQ(gSimdKernels.VecRamp(ramp, 3, 0.0, 1.0), 3.0);
  EXPECT_EQ(gSimdKernels.VecRamp.Get(), reinterpret_cast<VecRampFn>(choice));
}

TEST_F(SimdKernelTableTest, TwoThreadsRacingOnOneResolverBothGetCorrectResults) {
  const NSimdKernelInfo* info = FindSimdKernel("VecAddMul");
  const auto resolver = reinterpret_cast<VecAddMulFn>(info->resolver);
  for (int round = 0; round < 50; ++round) {
    std::vector<float> a(300, 1.0f), b(300, 3.0f), outA(300), outB(300);
    std::thread first([&] { resolver(outA.data(), a.data(), 300, 1.0f, 2.0f); });
    std::thread second([&] { resolver(outB.data(), b.data(), 300, 1.0f, 2.0f); });
    first.join();
    second.join();
    EXPECT_EQ(outA, std::vector<float>(300, 4.0f));
    EXPECT_EQ(outB, std::vector<float>(300, 8.0f));
  }
  EXPECT_EQ(info->current(),
            info->variants[static_cast<int>(KernelIsaForLevel(GetInstructionSetLevel()))]);
}

// The object files of one instruction-set build, as the build lists them.
std::vector<std::string> ObjectFiles(const char* list) {
  std::vector<std::string> files;
  std::stringstream stream(list);
  for (std::string file; std::getline(stream, file, '|');)
    if (!file.empty()) files.push_back(file);
  return files;
}

// A static intrinsic of the compiler's vector headers, by its mangled name
// (_ZL, the name's length, then "_mm..." as in _ZL10_mm_add_pdDv2_dS_).
bool IsLocalIntrinsic(const std::string& name) {
  if (name.rfind("_ZL", 0) != 0) return false;
  size_t at = 3;
  while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])))
    ++at;
  return at > 3 && name.compare(at, 3, "_mm") == 0;
}

// Every symbol an instruction-set build defines must lie in its namespace: a
// function of another namespace (an inline or template instance that other
// files also emit) could be the copy the linker keeps for everyone.
TEST(SimdKernelObjects, DefineNothingOutsideTheirInstructionSetNamespace) {
  const std::pair<std::string, const char*> builds[] = {{"simd_sse2", KERNEL_OBJECTS_SSE2},
                                                        {"simd_avx2", KERNEL_OBJECTS_AVX2},
                                                        {"simd_avx512", KERNEL_OBJECTS_AVX512}};
  for (const auto& [space, list] : builds) {
    // Mangled names: a name nested in the namespace (a const member too), or
    // local to a function of it.
    const std::string encoded = std::to_string(space.size()) + space;
    const std::string prefixes[] = {"_ZN" + encoded, "_ZNK" + encoded, "_ZZN" + encoded,
                                    "_ZZNK" + encoded};
    const std::vector<std::string> files = ObjectFiles(list);
    ASSERT_FALSE(files.empty()) << space;
    int kernels = 0;
    for (const std::string& file : files) {
      const std::string command = "nm --defined-only '" + file + "'";
      FILE* pipe = popen(command.c_str(), "r");
      ASSERT_NE(pipe, nullptr);
      char line[4096];
      while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        // "address type name"
        const size_t type = text.find(' ');
        if (type == std::string::npos || type + 3 > text.size()) continue;
        const std::string name = text.substr(type + 3);
        // Assembler labels, the sanitizers' own module records and module
        // constructors (priority 99), and the pointer to the exception
        // personality that the thread sanitizer's function-exit cleanups need
        // (data, the same in every copy).
        if (name.empty() || name[0] == '.' || name.rfind("asan.", 0) == 0 ||
            name.rfind("__odr_asan", 0) == 0 || name.rfind("_sub_I_00099_", 0) == 0 ||
            name.rfind("_sub_D_00099_", 0) == 0 || name == "DW.ref.__gxx_personality_v0")
          continue;
        // Data of the file's own (local: r, d, b), such as the constants the
        // standard atomic headers define at namespace scope: no instructions,
        // and never another file's copy.
        const char kind = text[type + 1];
        if (kind == 'r' || kind == 'd' || kind == 'b') continue;
        // clang's coverage counters' module records, and the type records of
        // function types that its undefined-behaviour checks compare (data,
        // the same in every copy).
        if (name.rfind("sancov.", 0) == 0 || name.rfind("_ZTI", 0) == 0 ||
            name.rfind("_ZTS", 0) == 0)
          continue;
        // clang's unoptimised builds keep the intrinsics of its vector headers
        // as static functions of each file, compiled for that file's
        // instruction set: local, so never another file's copy.
        if (kind == 't' && IsLocalIntrinsic(name)) continue;
        bool inside = false;
        for (const std::string& prefix : prefixes)
          inside = inside || name.rfind(prefix, 0) == 0;
        EXPECT_TRUE(inside) << file << " defines " << name;
        if (inside && text[type + 1] == 'T') ++kernels;
      }
      EXPECT_EQ(pclose(pipe), 0) << command;
    }
    EXPECT_GT(kernels, 40) << space;
  }
}

} // namespace
