// The integer family at its three widths: NValueInt16, NValueInt (32 bits)
// and NValueInt64 share one behaviour, limited to their widths.
#include "gui/bindings/NValueInt64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/gui/DescriptionText.h"
#include "TestText.h"
#include "gui/bindings/NValueInt16.h"
#include "params/values/NValueInt.h"

namespace {

// Takes the number type from what GetValue returns, so one test body computes its limits from the
// value type under test. Make sets the range through the constructor; Read sets it from a
// description, the way the first test does.
template <class Value>
struct Width {
  using Number = decltype(std::declval<Value>().GetValue());
  static constexpr Number kLowest = std::numeric_limits<Number>::lowest();
  static constexpr Number kHighest = std::numeric_limits<Number>::max();

  static Value Make(Number min = 0, Number max = 1) {
    return Value(NValueRef<Number>(0), min, max);
  }
  static void Read(Value& value, const std::string& xml) {
    NXmlElement element;
    ParseDescription(element, xml);
    value.ReadSettings(element);
  }
};

template <class Value>
class IntegerWidths : public testing::Test {};
using Widths = testing::Types<NValueInt16, NValueInt, NValueInt64>;
TYPED_TEST_SUITE(IntegerWidths, Widths);

TYPED_TEST(IntegerWidths, IncAndMaxIncFollowTheRange) {
  using W = Width<TypeParam>;
  // The increment is the span times 0.00025, cut to a whole number and at least 1: 7999 gives
  // 1.99975, so 1, while 8000 gives exactly 2. In these rows the largest increment is ten times
  // that.
  struct Case {
    int64_t min, max, inc, maxInc;
  } cases[] = {
      {0, 7999, 1, 10},         {0, 8000, 2, 20}, {0, 40000, 10, 100},
      {-20000, 20000, 10, 100}, {5, 3, 1, 10}, // an empty range: every value validates to 5
  };
  for (const Case& c : cases) {
    if (c.max > int64_t(W::kHighest)) continue; // beyond 16 bits
    SCOPED_TRACE(c.max);
    auto value = W::Make();
    W::Read(value, "<value min=\"" + std::to_string(c.min) + "\" max=\"" + std::to_string(c.max) +
                       "\" value=\"4\"/>");
    EXPECT_EQ(value.GetInc(), c.inc);
    EXPECT_EQ(value.GetMaxInc(), c.maxInc);
    EXPECT_EQ(value.GetValue(), c.min > c.max ? 5 : 4);
  }
  // The full span does not fit the number type itself, so it is taken in double. At 16 bits, 65535
  // * 0.00025 is 16.38 and the increment 16.
  auto full = W::Make(W::kLowest, W::kHighest);
  full.UpdateRange();
  const double span = double(W::kHighest) - double(W::kLowest);
  EXPECT_EQ(full.GetInc(), static_cast<typename W::Number>(span * 0.00025));
}

TYPED_TEST(IntegerWidths, StepsAddIncsAndClamp) {
  using W = Width<TypeParam>;
  auto value = W::Make(0, 100);
  value.SetValue(50);
  // The second argument scales the increment to 4, still below the limit of 10, so three steps add
  // 12 to 50.
  EXPECT_TRUE(value.Step(3, 2)); // min(1 * 4, 10) * 3
  EXPECT_EQ(value.GetValue(), 62);
  // The division drops the remainder: -9 / 4 is -2, so 62 becomes 60.
  EXPECT_TRUE(value.StepFine(-9)); // 9 / 4 incs
  EXPECT_EQ(value.GetValue(), 60);
  EXPECT_TRUE(value.StepFine(2)); // at least one inc
  EXPECT_EQ(value.GetValue(), 61);
  EXPECT_FALSE(value.StepFine(0));
  // Five steps of at most 10 would pass the upper bound from 61, so the value stops at 100 and
  // still reports a change.
  EXPECT_TRUE(value.Step(5, 40));
  EXPECT_EQ(value.GetValue(), 100);
  EXPECT_EQ(value.Denormalize(0.5), 50);
  // Both ends count as items, hence 101 and not 100.
  EXPECT_EQ(value.GetItemCount(), 101);

  auto pair = W::Make(0, 1);
  EXPECT_EQ(pair.Denormalize(0.5), 1); // half rounds up
}

// Texts beyond the width saturate before the range is applied; steps and
// positions at the ends of the width neither wrap nor lose digits.
TYPED_TEST(IntegerWidths, NumbersSaturateAtTheWidthsEnds) {
  using W = Width<TypeParam>;
  const std::string highest = std::to_string(int64_t(W::kHighest));
  const std::string lowest = std::to_string(int64_t(W::kLowest));
  auto value = W::Make(W::kLowest, W::kHighest);
  struct Case {
    const char* text;
    int64_t number; // before the width's limits
  } cases[] = {{"70000", 70000},
               {"-70000", -70000},
               {"99999999999", 99999999999},
               {"99999999999999999999999", std::numeric_limits<int64_t>::max()}};
  for (const Case& c : cases) {
    value.SetText(NString::FromAnsi(c.text));
    EXPECT_EQ(int64_t(value.GetValue()), std::clamp<int64_t>(c.number, W::kLowest, W::kHighest))
        << c.text;
  }
  value.SetText(NString::FromAnsi("-99999999999999999999999"));
  EXPECT_EQ(value.GetValue(), W::kLowest);
  value.SetFormat(NString("{0} px"));
  EXPECT_TRUE(value.SetValueText(NString::FromAnsi("99999999999999999999999 px")));
  EXPECT_EQ(value.GetValue(), W::kHighest);
  EXPECT_EQ(Printable(value.GetValueText()), highest + " px");

  // The count is 2 * 32767 + 2 = 65536 at 16 bits. The wider types have more values than int32_t
  // can count, so theirs stops at INT32_MAX.
  EXPECT_EQ(value.GetItemCount(),
            int32_t(std::min(2.0 * double(W::kHighest) + 2, double(INT32_MAX))));
  value.SetValue(W::kHighest - 1);
  EXPECT_TRUE(value.Step(1000, 64));
  EXPECT_EQ(value.GetValue(), W::kHighest);
  // UpdateRange is not called in this test, so a single step is one unit here, despite the full
  // range.
  EXPECT_TRUE(value.Step(-1, 0));
  EXPECT_EQ(value.GetValue(), W::kHighest - 1);
  EXPECT_TRUE(value.SetNormalized(0));
  EXPECT_EQ(value.GetValue(), W::kLowest);
  EXPECT_TRUE(value.SetNormalized(1));
  EXPECT_EQ(value.GetValue(), W::kHighest);
  // The text belongs to the position passed in, not to the current value, which is at the highest
  // number by now.
  EXPECT_EQ(Printable(value.GetDisplayText(0)), lowest + " px");
}

// Just below 2^63 neighbouring doubles lie 1024 apart, more than this whole range of 1000.
// Stepping or selecting through a double would therefore lose the position, so the arithmetic has
// to stay in integers.
TEST(NValueInt64, ValuesBeyondWhatADoubleHoldsStepExactly) {
  const int64_t top = std::numeric_limits<int64_t>::max();
  NValueInt64 value(NValueRef<int64_t>(0), top - 1000, top);
  value.SetValue(top - 999);
  EXPECT_TRUE(value.StepFine(1));
  EXPECT_EQ(value.GetValue(), top - 998);
  EXPECT_TRUE(value.Step(-1, 0));
  EXPECT_EQ(value.GetValue(), top - 999);
  // Item 500 counts from the minimum: top - 1000 + 500.
  value.SelectItem(500);
  EXPECT_EQ(value.GetValue(), top - 500);
  EXPECT_EQ(Printable(value.GetText()), "9223372036854775307");
}

} // namespace
