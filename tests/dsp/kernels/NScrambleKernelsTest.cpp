#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "io/streams/NScrambler.h"
#include "tests/dsp/kernels/KernelTestSupport.h"

namespace {

using namespace kerneltest;

// The streams' plain loop, the kernel slot, and each variant on its own.
enum class Route { kStreamLoop, kSlot, kVariant };

struct Scrambler {
  const char* name;
  KernelIsa isa;
  Route route;
};

void PrintTo(const Scrambler& scrambler, std::ostream* out) {
  *out << scrambler.name;
}

void CallSlot(uint8_t* buffer, int32_t length, uint8_t* key) {
  gSimdKernels.ScrambleBytes(buffer, length, key);
}

class ScrambleBytesTest : public ::testing::TestWithParam<Scrambler> {
protected:
  void SetUp() override {
    const std::vector<KernelIsa> isas = AvailableIsas();
    if (std::find(isas.begin(), isas.end(), GetParam().isa) == isas.end())
      GTEST_SKIP() << "this processor cannot run the " << GetParam().name << " variant";
    switch (GetParam().route) {
    case Route::kStreamLoop: mScramble = &::ScrambleBytes; break;
    case Route::kSlot: mScramble = &CallSlot; break;
    case Route::kVariant:
      mScramble = Variant<ScrambleBytesFn>("ScrambleBytes", GetParam().isa);
      break;
    }
  }

  void ScrambleBytes(uint8_t* buffer, int32_t length, uint8_t* key) const {
    mScramble(buffer, length, key);
  }

private:
  ScrambleBytesFn mScramble = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Variants, ScrambleBytesTest,
                         ::testing::Values(Scrambler{"StreamLoop", KernelIsa::kSse2, Route::kStreamLoop},
                                           Scrambler{"Slot", KernelIsa::kSse2, Route::kSlot},
                                           Scrambler{"SSE2", KernelIsa::kSse2, Route::kVariant},
                                           Scrambler{"AVX2", KernelIsa::kAvx2, Route::kVariant}),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<uint8_t> Sample(int count) {
  std::vector<uint8_t> bytes(count);
  for (int i = 0; i < count; ++i)
    bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  return bytes;
}

// Scrambled data is stored in files, so these bytes must never change.
TEST_P(ScrambleBytesTest, KeepsItsFixedKeySequence) {
  std::array<uint8_t, 8> zeros{};
  uint8_t key = kObfuscationStartKey;
  ScrambleBytes(zeros.data(), 8, &key);
  EXPECT_EQ(zeros, (std::array<uint8_t, 8>{0xA7, 0x18, 0xE9, 0xDA, 0x2B, 0x94, 0x6D, 0x56}));
  EXPECT_EQ(key, 0xAF);

  std::array<uint8_t, 6> text{'O', 'r', 'v', 'e', 'l', 'a'};
  key = kObfuscationStartKey;
  ScrambleBytes(text.data(), 6, &key);
  EXPECT_EQ(text, (std::array<uint8_t, 6>{0xE8, 0x6A, 0x9F, 0xBF, 0x47, 0xF5}));
  EXPECT_EQ(key, 0x6D);
}

TEST_P(ScrambleBytesTest, KeyVisitsEveryValueBeforeRepeating) {
  std::vector<uint8_t> zeros(256);
  uint8_t key = kObfuscationStartKey;
  ScrambleBytes(zeros.data(), 256, &key);
  std::array<bool, 256> seen{};
  for (uint8_t k : zeros)
    seen[k] = true;
  for (int value = 0; value < 256; ++value)
    EXPECT_TRUE(seen[value]) << value;
  EXPECT_EQ(key, kObfuscationStartKey);
}

TEST_P(ScrambleBytesTest, EmptyOrNegativeLengthChangesNothing) {
  for (int32_t length : {0, -1, -4096}) {
    uint8_t byte = 0x42;
    uint8_t key = 0x13;
    ScrambleBytes(&byte, length, &key);
    EXPECT_EQ(byte, 0x42);
    EXPECT_EQ(key, 0x13);
  }
}

TEST_P(ScrambleBytesTest, SplitCallsCarryingTheKeyEqualOneCall) {
  const std::vector<uint8_t> original = Sample(10);
  std::vector<uint8_t> whole = original;
  uint8_t wholeKey = kObfuscationStartKey;
  ScrambleBytes(whole.data(), 10, &wholeKey);

  std::vector<uint8_t> split = original;
  uint8_t splitKey = kObfuscationStartKey;
  ScrambleBytes(split.data(), 4, &splitKey);
  ScrambleBytes(split.data() + 4, 6, &splitKey);

  EXPECT_EQ(split, whole);
  EXPECT_EQ(splitKey, wholeKey);
  EXPECT_NE(whole, original);
}

TEST_P(ScrambleBytesTest, IsItsOwnInverse) {
  for (uint8_t start : {uint8_t{0}, kObfuscationStartKey, uint8_t{0xFF}}) {
    const std::vector<uint8_t> original = Sample(1000);
    std::vector<uint8_t> bytes = original;
    uint8_t key = start;
    ScrambleBytes(bytes.data(), 1000, &key);
    key = start;
    ScrambleBytes(bytes.data(), 1000, &key);
    EXPECT_EQ(bytes, original);
  }
}

// The streams scramble through their own loop and the kernels through the
// slot: both must give the same bytes and key, odd and even lengths alike,
// from any key.
TEST_P(ScrambleBytesTest, GivesTheStreamLoopsBytesAndKey) {
  for (int32_t length : {1, 2, 3, 31, 64, 1001}) {
    for (uint8_t start : {uint8_t{0}, kObfuscationStartKey, uint8_t{0xFE}}) {
      std::vector<uint8_t> expected = Sample(length);
      std::vector<uint8_t> bytes = expected;
      uint8_t expectedKey = start;
      uint8_t key = start;
      ::ScrambleBytes(expected.data(), length, &expectedKey);
      ScrambleBytes(bytes.data(), length, &key);
      EXPECT_EQ(bytes, expected) << length << " bytes from key " << int{start};
      EXPECT_EQ(key, expectedKey) << length << " bytes from key " << int{start};
    }
  }
}

} // namespace
