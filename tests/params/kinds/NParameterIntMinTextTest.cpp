/*
 * Checks an integer parameter that shows a word in place of its lowest value, first through its
 * texts, then through its declaration and its random draws. The random test reseeds the shared
 * generator before each measurement, because the expected states are computed from the seed.
 */
#include "params/kinds/NParameterIntMinText.h"

#include <gtest/gtest.h>

#include "core/containers/NRandomState.h"

#include "TestText.h"

namespace {

TEST(NParameterIntMinText, ShowsTheWordAtTheMinimumOnly) {
  NParameterIntMinText steps(0, 8, "Off");
  EXPECT_EQ(steps.GetValueText(), NString("Off"));
  EXPECT_EQ(steps.GetDisplayText(0.0), NString("Off"));
  // The position 1e-10 on a range of 8 still lands on 0, so the word does not need a position of
  // exactly 0.
  EXPECT_EQ(steps.GetDisplayText(1e-10), NString("Off"));
  EXPECT_EQ(steps.GetDisplayText(0.5), NString("4"));
  ASSERT_TRUE(steps.SetNormalized(0.125));
  EXPECT_EQ(steps.GetValueText(), NString("1"));
  EXPECT_EQ(steps.GetValue().GetValueText(), NString("1"));

  // A minimum of -1 separates the two cases: the word belongs to the minimum, while 0 is shown as
  // an ordinary number.
  NParameterIntMinText channel(-1, 16, "Off");
  EXPECT_EQ(channel.GetValueText(), NString("Off"));
  channel.GetValue().SetValue(0);
  EXPECT_EQ(channel.GetValueText(), NString("0"));
}

TEST(NParameterIntMinText, DeclareMakesItDiscreteAndNotRandomizable) {
  NParameterIntMinText steps(0, 8, "Off");
  steps.SetOptions(0xff);
  steps.Declare(nullptr, "Step count", "Steps", "", 3);
  EXPECT_NE(steps.GetFlags(0) & NParameterBase::kDiscrete, 0);
  EXPECT_EQ(steps.GetOptions(), 0xa0); // bit 7 kept, bit 5 set
  EXPECT_EQ(steps.GetValue().GetDefault(), 3);
  EXPECT_EQ(steps.GetValue().GetValue(), 3);
  EXPECT_TRUE(steps.GetValue().IsAssigned());
  EXPECT_EQ(steps.GetName(false), NString("Step count"));
}

TEST(NParameterIntMinText, RandomizeDrawsOnceOnlyWhenRandomizable) {
  constexpr uint64_t kSeed = 987654321;
  NParameterIntMinText steps(0, 3, "Off");
  steps.Declare(nullptr, "Step count", "Steps", "", 2);
  NRandomState::Seed(kSeed);
  steps.Randomize();
  EXPECT_EQ(steps.GetValue().GetValue(), 2);
  EXPECT_EQ(NRandomState::Draw(), NRandomState::Next(kSeed)); // the generator did not move

  steps.SetOptions(steps.GetOptions() | NParameterInt::kRandomizable);
  NRandomState::Seed(kSeed);
  steps.Randomize();
  const uint64_t drawn = NRandomState::Next(kSeed);
  // The range 0 to 3 holds four values, hence the modulo 4. The unsigned cast keeps the remainder
  // from going negative.
  EXPECT_EQ(steps.GetValue().GetValue(), int32_t(uint32_t(drawn >> 16) % 4));
  EXPECT_EQ(NRandomState::Draw(), NRandomState::Next(drawn)); // moved exactly once
  for (int i = 0; i < 200; ++i) {
    steps.Randomize();
    ASSERT_GE(steps.GetValue().GetValue(), 0);
    ASSERT_LE(steps.GetValue().GetValue(), 3);
  }
}

} // namespace
