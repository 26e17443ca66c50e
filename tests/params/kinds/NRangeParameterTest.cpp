#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "TestText.h"
#include "params/kinds/NRangeParameter.h"
#include "text/format/NUnits.h"

namespace {

// A range value whose delegate the test chooses.
class DelegatedRangeValue : public NRangeValue {
public:
  DelegatedRangeValue() : NRangeValue(NValueRef<double>(0.0), 0.0, 1.0) {}
  NParameterBase* GetDelegate() const override { return delegate; }
  NParameterBase* delegate = nullptr;
};

// A delegate whose display text asks the range value again (a text that
// reaches itself through its target), or waits for the test to let it go.
class EchoParameter : public NParameterBase {
public:
  NString GetDisplayText(double position) const override {
    if (echo) return NString("echo:").Append(echo->GetDisplayText(position));
    if (inside) {
      inside->count_down();
      release->wait();
    }
    return NString("target");
  }
  const NRangeValue* echo = nullptr;
  std::latch* inside = nullptr;
  std::latch* release = nullptr;
};

} // namespace

TEST(NRangeValue, WithoutDelegateTextsArePercent) {
  NRangeParameter parameter(0.0, 1.0);
  parameter.Declare(nullptr, NString("Range"), NString(), NString());
  EXPECT_EQ(Printable(parameter.GetDisplayText(0.25)), Printable(FormatPercent(0.25)));
  EXPECT_NEAR(parameter.ParseDisplayText(NString("50")), 0.5, 1e-12);
  EXPECT_TRUE(parameter.GetValue().SetValueText(NString("50")));
  EXPECT_NEAR(parameter.GetValue().GetValue(), 0.5, 1e-12);
  EXPECT_EQ(Printable(parameter.GetValueText()), Printable(FormatPercent(0.5)));
  // The same text again changes nothing but is still taken as set.
  EXPECT_FALSE(parameter.GetValue().SetValueText(NString("50")));
  EXPECT_TRUE(parameter.GetValue().IsAssigned());
}

TEST(NRangeValue, ReentryOnItsOwnThreadGivesTheNeutralResult) {
  DelegatedRangeValue value;
  EchoParameter target;
  target.echo = &value;
  value.delegate = &target;
  EXPECT_EQ(Printable(value.GetDisplayText(0.5)), "echo:");
}

TEST(NRangeValue, AnotherThreadInsideDoesNotCutAConversion) {
  DelegatedRangeValue value;
  EchoParameter target;
  std::latch inside(1), release(1);
  target.inside = &inside;
  target.release = &release;
  value.delegate = &target;
  NString first;
  std::thread holder([&] { first = value.GetDisplayText(0.1); });
  inside.wait();
  target.inside = nullptr;
  // The holder sits inside the conversion; this thread's call is no re-entry.
  EXPECT_EQ(Printable(value.GetDisplayText(0.2)), "target");
  release.count_down();
  holder.join();
  EXPECT_EQ(Printable(first), "target");
}
