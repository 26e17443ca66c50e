// The block forms of every curved and ranged value class against the
// element-wise operations, and the proof that they allocate nothing (they run
// on the audio thread).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "params/units/NValueBipolarPercent.h"
#include "params/values/NValueDouble.h"
#include "params/values/NValueDoubleMaxText.h"
#include "params/units/NValueFrequency.h"
#include "params/units/NValueGain.h"
#include "params/values/NValueInt.h"
#include "params/values/NValueKeywordList.h"
#include "params/units/NValueRatio.h"
#include "params/units/NValueTime.h"

#include "AllocationCounter.h"

namespace {

constexpr int32_t kLengths[] = {0, 1, 7, 64, 511};
constexpr float kSentinel = -12345.0f;

struct NamedValue {
  const char* name;
  std::unique_ptr<NValue> value;
};

std::vector<NamedValue> CurvedValues() {
  std::vector<NamedValue> values;
  values.push_back({"double", std::make_unique<NValueDouble>(NValueRef<double>(), -3, 5)});
  values.push_back({"gain", std::make_unique<NValueGain>(NValueRef<double>(), 0, 2)});
  values.push_back({"ratio", std::make_unique<NValueRatio>(NValueRef<double>(), 0, 20)});
  values.push_back(
      {"max text", std::make_unique<NValueDoubleMaxText>(NValueRef<double>(), -60, 0, "Off")});
  values.push_back({"time", std::make_unique<NValueTime>(NValueRef<double>(), 0.001, 10)});
  values.push_back(
      {"time sqrt", std::make_unique<NValueTimeMinTextSqrt>(NValueRef<double>(), 0, 2)});
  values.push_back(
      {"frequency", std::make_unique<NValueFrequency>(NValueRef<double>(), 20, 20000)});
  values.push_back({"bipolar", std::make_unique<NValueBipolarPercent>(NValueRef<double>(), -1, 1)});
  return values;
}

// Positions spread over 0..1 in a fixed, irregular order.
double PositionAt(int32_t i) {
  return std::fmod(i * 0.6180339887498949, 1.0);
}

TEST(NValueBlockForms, DoubleBlocksEqualElementwiseDenormalize) {
  for (const NamedValue& entry : CurvedValues()) {
    for (int32_t length : kLengths) {
      std::vector<double> block(length + 1, kSentinel);
      for (int32_t i = 0; i < length; ++i)
        block[i] = PositionAt(i);
      entry.value->DenormalizeBlock(block.data(), length);
      // The block's scale-and-offset step is one fused multiply-add, so it may
      // differ from the element-wise operation in the last bits of the span.
      for (int32_t i = 0; i < length; ++i) {
        const double expected = entry.value->Denormalize(PositionAt(i));
        ASSERT_NEAR(block[i], expected, 1e-13 * (1 + std::fabs(expected)))
            << entry.name << " length " << length << " at " << i;
      }
      EXPECT_EQ(block[length], kSentinel) << entry.name; // nothing written past the end

      for (int32_t i = 0; i < length; ++i)
        block[i] = PositionAt(i);
      entry.value->UnshapeBlock(block.data(), length);
      for (int32_t i = 0; i < length; ++i)
        ASSERT_EQ(block[i], entry.value->Unshape(PositionAt(i))) << entry.name << " at " << i;
    }
  }
}

TEST(NValueBlockForms, FloatBlocksFollowTheDoubleOperations) {
  for (const NamedValue& entry : CurvedValues()) {
    for (int32_t length : kLengths) {
      std::vector<float> block(length + 1, kSentinel);
      for (int32_t i = 0; i < length; ++i)
        block[i] = static_cast<float>(PositionAt(i));
      entry.value->DenormalizeBlockFloat(block.data(), length);
      for (int32_t i = 0; i < length; ++i) {
        const double expected = entry.value->Denormalize(static_cast<float>(PositionAt(i)));
        ASSERT_NEAR(block[i], expected, 1e-5 * (1 + std::fabs(expected)))
            << entry.name << " length " << length << " at " << i;
      }
      EXPECT_EQ(block[length], kSentinel) << entry.name;
    }
  }
}

// The curve and then the range's scale and offset, one pass each: what the
// one-pass block forms replace.
template <class T>
void TwoPassDenormalize(const NValueDouble& value, T* block, int32_t count) {
  const double span = value.GetMax() - value.GetMin();
  if constexpr (sizeof(T) == sizeof(float)) {
    value.UnshapeBlockFloat(block, count);
    gSimdKernels.VecScaleOffset(block, block, count, float(span), float(value.GetMin()));
  } else {
    value.UnshapeBlock(block, count);
    gSimdKernels.VecScaleOffsetD(block, block, count, span, value.GetMin());
  }
}

template <class T>
void DenormalizeBlockOf(const NValue& value, T* block, int32_t count) {
  if constexpr (sizeof(T) == sizeof(float))
    value.DenormalizeBlockFloat(block, count);
  else
    value.DenormalizeBlock(block, count);
}

// Every start alignment and length, so the element-wise start and end of the
// vector passes are crossed.
template <class T>
void ExpectOnePassEqualsTwoPasses(const NValueDouble& value, const char* name) {
  for (int32_t offset = 0; offset < 8; ++offset)
    for (int32_t length : {1, 3, 9, 64, 100, 511}) {
      std::vector<T> onePass(offset + length + 1, T(kSentinel));
      for (int32_t i = 0; i < length; ++i)
        onePass[offset + i] = static_cast<T>(PositionAt(i));
      std::vector<T> twoPasses = onePass;
      DenormalizeBlockOf(value, onePass.data() + offset, length);
      TwoPassDenormalize(value, twoPasses.data() + offset, length);
      ASSERT_EQ(onePass, twoPasses) << name << " offset " << offset << " length " << length;
    }
}

TEST(NValueBlockForms, OnePassCurvesEqualTheCurveThenTheRangeBitForBit) {
  const NValueTime time(NValueRef<double>(), 0.001, 10);
  const NValueRatio ratio(NValueRef<double>(), 0, 20);
  const NValueTimeMinTextSqrt timeSqrt(NValueRef<double>(), 0, 2);
  const NValueDoubleMaxText maxText(NValueRef<double>(), -60, 0, "Off");
  const NValueDouble plain(NValueRef<double>(), -2.5, 7);
  for (const auto& [name, value] : {std::pair<const char*, const NValueDouble*>{"time", &time},
                                    {"ratio", &ratio},
                                    {"time sqrt", &timeSqrt},
                                    {"max text", &maxText},
                                    {"plain", &plain}}) {
    ExpectOnePassEqualsTwoPasses<double>(*value, name);
    ExpectOnePassEqualsTwoPasses<float>(*value, name);
  }
}

TEST(NValueBlockForms, ValuesWithoutACurveLeaveBlocksAlone) {
  NValueKeywordList list(NValueKeywordList::ThreadPriorities(), NValueRef<int32_t>(0));
  float block[3] = {0.1f, 0.5f, 0.9f};
  list.UnshapeBlockFloat(block, 3);
  list.DenormalizeBlockFloat(block, 3);
  EXPECT_EQ(block[1], 0.5f);
  NValueInt integer(NValueRef<int32_t>(0), 0, 10);
  integer.DenormalizeBlockFloat(block, 3); // unrounded: x * (max - min) + min
  EXPECT_FLOAT_EQ(block[0], 1.0f);
}

TEST(NValueBlockForms, AllocateNothing) {
  std::vector<NamedValue> values = CurvedValues();
  values.push_back({"int", std::make_unique<NValueInt>(NValueRef<int32_t>(0), -5, 5)});
  std::vector<float> floats(512);
  std::vector<double> doubles(512);
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (const NamedValue& entry : values)
      for (int32_t length : {0, 1, 7, 64, 511, 512}) {
        for (int32_t i = 0; i < length; ++i) {
          floats[i] = static_cast<float>(PositionAt(i));
          doubles[i] = PositionAt(i);
        }
        entry.value->DenormalizeBlockFloat(floats.data(), length);
        entry.value->DenormalizeBlock(doubles.data(), length);
        entry.value->UnshapeBlockFloat(floats.data(), length);
        entry.value->UnshapeBlock(doubles.data(), length);
      }
  });
  EXPECT_EQ(blocks, 0);
  // The counter counts at all: a vector takes a block.
  EXPECT_GT(allocationtest::AllocationsDuring([] {
              std::vector<int> probe(3);
              int* volatile kept = probe.data(); // the block cannot be left out
              (void)kept;
            }),
            0);
}

} // namespace
