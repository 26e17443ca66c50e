// The mode switch and the generator's block render: which kernel each mode
// number reaches, with which arguments, and that no mode allocates.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "dsp/kernels/oscillator/NOscModeSwitch.h"
#include "tests/AllocationCounter.h"
#include "tests/dsp/kernels/KernelTestSupport.h"
#include "tests/dsp/kernels/oscillator/OscTestSupport.h"

namespace {

using namespace osctest;

constexpr int32_t kCount = 37;

// What a mode writes when its slot is called directly.
std::vector<float> Direct(const OscTable& table, int32_t mode, const std::vector<float>& phase,
                          const std::vector<float>& depth, int32_t shift, uint8_t cubic) {
  std::vector<float> out(kCount, 5.0f);
  if (mode == 0) {
    const NSimdKernelInfo& read = SimdKernelInfo(cubic ? 2 : 0);
    reinterpret_cast<OscWavetableReadFn>(read.resolver)(table.Get(), out.data(), phase.data(),
                                                        kCount);
  } else {
    reinterpret_cast<OscModeFn>(SimdKernelInfo(7 + mode).resolver)(
        table.Get(), out.data(), phase.data(), depth.data(), shift, kCount, cubic);
  }
  return out;
}

TEST(OscModeSwitch, EveryModeReachesItsSlotWithTheArgumentsUnchanged) {
  const OscTable table = OscTable::Random();
  const std::vector<float> phase = SweepPhases(kCount, 1.0f);
  std::vector<float> depth(kCount);
  for (int32_t i = 0; i < kCount; ++i)
    depth[i] = static_cast<float>(i) / kCount;
  for (int32_t mode = 0; mode <= 29; ++mode) {
    for (int32_t shift : {0, 30}) {
      for (uint8_t cubic : {0, 1}) {
        const std::vector<float> expected = Direct(table, mode, phase, depth, shift, cubic);
        std::vector<float> viaSwitch(kCount, 5.0f), viaRender(kCount, 5.0f);
        OscModeSwitch(table.Get(), mode, viaSwitch.data(), phase.data(), depth.data(), shift,
                      kCount, cubic);
        OscModeRender(table.Get(), mode, viaRender.data(), phase.data(), depth.data(), shift,
                      kCount, cubic != 0);
        EXPECT_EQ(viaSwitch, expected) << "mode " << mode << " shift " << shift;
        EXPECT_EQ(viaRender, expected) << "mode " << mode << " shift " << shift;
      }
    }
  }
}

// Mode 0 reads plainly whatever the depth; mode 1 is slot 8, mode 29 slot 36;
// -1 and 30 (and any mode compared unsigned above 29) write nothing.
TEST(OscModeSwitch, ReadsAtModeZeroAndIgnoresModesOutsideTheRange) {
  const OscTable probe = OscTable::Probe();
  const std::vector<float> phase(kCount, 0.375f), depth(kCount, 1.0f);
  std::vector<float> out(kCount);
  OscModeSwitch(probe.Get(), 0, out.data(), phase.data(), nullptr, 99, kCount, 1);
  EXPECT_EQ(out, std::vector<float>(kCount, 0.375f));
  for (int32_t mode : {-1, 30, INT32_MIN, INT32_MAX}) {
    std::vector<float> untouched(kCount, 5.0f);
    OscModeSwitch(probe.Get(), mode, untouched.data(), phase.data(), depth.data(), 0, kCount, 0);
    OscModeRender(probe.Get(), mode, untouched.data(), phase.data(), depth.data(), 0, kCount, true);
    EXPECT_EQ(untouched, std::vector<float>(kCount, 5.0f)) << "mode " << mode;
  }
  // Mode 1 at depth 1 splits at 0.99: 0.375 reads 0.5 * 0.375 / 0.99.
  OscModeSwitch(probe.Get(), 1, out.data(), phase.data(), depth.data(), 30, kCount, 0);
  EXPECT_NEAR(out[0], 0.5f * 0.375f / 0.99f, 1e-6f);
  // Mode 29 at depth 1 (gain 2.5): 0.375 -> 3.4375 -> 0.4375 -> 3.59375.
  OscModeSwitch(probe.Get(), 29, out.data(), phase.data(), depth.data(), 30, kCount, 0);
  EXPECT_NEAR(out[0], 0.59375f, 1e-5f);
}

// Every variant of every mode, and the switch over every mode number.
TEST(OscModeSwitch, NoModeAllocates) {
  const OscTable table = OscTable::Smooth();
  const int32_t n = 100000;
  const std::vector<float> phase = SweepPhases(n, 1.0f), depth(n, 0.3f);
  std::vector<float> out(n);
  // The first calls bind the slots; the count covers every call after that.
  for (int32_t mode = 0; mode <= 29; ++mode)
    OscModeSwitch(table.Get(), mode, out.data(), phase.data(), depth.data(), 0, 1, 0);
  for (KernelIsa isa : kerneltest::AvailableIsas()) {
    std::vector<OscModeFn> kernels;
    for (int32_t mode = 1; mode <= 29; ++mode)
      kernels.push_back(
          reinterpret_cast<OscModeFn>(SimdKernelInfo(7 + mode).variants[static_cast<int>(isa)]));
    const int64_t allocations = allocationtest::AllocationsDuring([&] {
      for (OscModeFn kernel : kernels)
        for (int32_t shift : {0, 30})
          kernel(table.Get(), out.data(), phase.data(), depth.data(), shift, n, 1);
    });
    EXPECT_EQ(allocations, 0) << kerneltest::IsaName(isa);
  }
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t mode = 0; mode <= 29; ++mode)
      OscModeSwitch(table.Get(), mode, out.data(), phase.data(), depth.data(), 0, n, 0);
  });
  EXPECT_EQ(allocations, 0);
}

} // namespace
