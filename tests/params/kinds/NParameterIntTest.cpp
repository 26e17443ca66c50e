/*
 * Checks how an integer parameter converts between positions, values, texts and stored attributes,
 * and when it reports a change. The parameter wraps a value object whose rounding and one-value
 * range differ from its own, so several tests compare the two. Change events are queued, and the
 * signal test has to drain the queue before it counts calls.
 */
#include "params/kinds/NParameterInt.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/params/ParameterTestSupport.h"
#include "core/containers/NRandomState.h"

using namespace parametertest;

namespace {

NParameterInt MakeInt(int32_t min, int32_t max, int32_t value) {
  return NParameterInt(min, max, value);
}

} // namespace

using NParameterIntSignal = SignalTest;

TEST_F(NParameterIntSignal, PositionsAreLinearAndTiesGoToEven) {
  NParameterInt parameter(0, 10, 0);
  parameter.Declare(nullptr, "Steps", "Steps", "", 0);
  ParameterListener listener;
  parameter.ValueChangedEvent().Connect(listener, &ParameterListener::OnEvent);
  EXPECT_TRUE(parameter.SetNormalized(0.25));
  // Position 0.25 on 0 to 10 gives 2.5, a tie that goes down to the even 2, while 3.5 below goes
  // up to the even 4.
  EXPECT_EQ(parameter.GetValue().GetValue(), 2); // 2.5
  EXPECT_TRUE(parameter.SetNormalized(0.35));
  EXPECT_EQ(parameter.GetValue().GetValue(), 4); // 3.5
  NValueInt& value = parameter.GetValue();
  EXPECT_EQ(value.Denormalize(0.25), 3); // the value object rounds halves up
  Drain();
  // Both changes above were queued before the drain and arrive as a single call.
  EXPECT_EQ(listener.calls, 1);
  // 0.4 times 10 is 4, the value already held, so the call returns false and queues no event.
  EXPECT_FALSE(parameter.SetNormalized(0.4)); // still 4
  EXPECT_EQ(NEventQueue::ProcessQueue().GetCount(), 0);
  EXPECT_DOUBLE_EQ(parameter.GetNormalized(), 0.4);
  // Both ends count as steps: 10 - 0 + 1 = 11.
  EXPECT_EQ(parameter.GetStepCount(), 11);
  EXPECT_TRUE(parameter.GetFlags(0) & NParameterBase::kDiscrete);
}

TEST(NParameterInt, OneValueRangeStandsAtOne) {
  NParameterInt parameter(5, 5, 5);
  // With minimum equal to maximum there is no span to divide by, so the result is a fixed
  // convention: 1 from the parameter, 0 from its value object.
  EXPECT_EQ(parameter.GetNormalized(), 1);
  EXPECT_EQ(parameter.GetAppliedNormalized(), 1);
  EXPECT_EQ(parameter.GetDefaultNormalized(), 1);
  EXPECT_EQ(parameter.GetValue().GetNormalized(), 0);
}

TEST(NParameterInt, RandomizeStaysInRange) {
  NParameterInt parameter(-3, 4, 0);
  parameter.Declare(nullptr, "Steps", "Steps", "", 1);
  parameter.Randomize();
  EXPECT_EQ(parameter.GetValue().GetValue(), 1); // the declaration clears the option
  parameter.SetOptions(parameter.GetOptions() | NParameterInt::kRandomizable);
  NRandomState::Seed(1234);
  bool seen[8] = {};
  for (int i = 0; i < 400; ++i) {
    parameter.Randomize();
    const int32_t v = parameter.GetValue().GetValue();
    // These bounds must be asserted before the value is used, since v + 3 indexes an array of
    // eight: -3 goes to 0 and 4 to 7.
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 4);
    seen[v + 3] = true;
  }
  for (bool s : seen)
    EXPECT_TRUE(s);
}

TEST(NParameterInt, RandomizeOfWideAndInvertedRanges) {
  constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
  constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
  NParameterInt full(kLow, kHigh, 0);
  full.SetOptions(NParameterInt::kRandomizable);
  for (int i = 0; i < 20; ++i)
    full.Randomize(); // a span of 2^32 needs 64 bits; any value is in range
  NParameterInt inverted(5, 2, 0);
  inverted.SetOptions(NParameterInt::kRandomizable);
  inverted.Randomize();
  // With the ends reversed there is nothing to draw from, and the result is the first bound, 5.
  EXPECT_EQ(inverted.GetValue().GetValue(), 5);
}

TEST(NParameterInt, Store) {
  NParameterInt parameter(0, 10, 0);
  parameter.Declare(nullptr, "Voices", "Voices 2", "", 3);
  NXmlElement document("settings");
  parameter.Store(Writing(document), false);
  EXPECT_TRUE(document.GetAttributes().IsEmpty()); // at the default
  parameter.Store(Writing(document), true);
  EXPECT_EQ(AttributeText(document, "#Voices"), "3"); // forced: stripped name
  parameter.SetNormalized(0.7);
  parameter.Store(Writing(document), false);
  EXPECT_EQ(AttributeText(document, "#Voices2"), "7");

  NParameterInt back(0, 10, 0);
  back.Declare(nullptr, "Voices", "Voices 2", "", 3);
  back.Store(Reading(document), false);
  EXPECT_EQ(back.GetValue().GetValue(), 7);
  document.SetAttribute(NXmlKey("#Voices2"), NVariant(int32_t{99}));
  back.Store(Reading(document), false);
  // The stored 99 is limited to the maximum of 10 on reading.
  EXPECT_EQ(back.GetValue().GetValue(), 10);
  NXmlElement empty("settings");
  back.Store(Reading(empty), false);
  // A missing attribute resets the parameter to its declared default of 3; the earlier 10 does not
  // survive.
  EXPECT_EQ(back.GetValue().GetValue(), 3);
}

TEST(NParameterInt, TextsAreTheValueObjects) {
  NParameterInt parameter = MakeInt(0, 10, 4);
  EXPECT_EQ(PrintableText(parameter.GetValueText()), "4");
  EXPECT_EQ(PrintableText(parameter.GetDisplayText(0.5)),
            PrintableText(parameter.GetValue().GetDisplayText(0.5)));
  EXPECT_DOUBLE_EQ(parameter.ParseDisplayText("6"), 0.6);
}
