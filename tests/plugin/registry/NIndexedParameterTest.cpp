/*
 * Checks that a parameter standing for one element of an owner's array passes its calls on to that
 * owner by index. The fake owner keeps set and applied positions in two separate arrays, so a test
 * can tell which of the two a call reached. Listeners are counted: the value-changed count is read
 * after Drain, the notify count straight after the call.
 */
#include "plugin/registry/NIndexedParameter.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/plugin/PluginTestSupport.h"
#include "text/format/NFormat.h"

namespace {

// An array of positions; a set reports a change only when the value moves.
class ElementArray : public NIndexedParameterOwner {
public:
  int GetElementKind(int32_t) const override { return 2; }
  void ApplyElement(int32_t element, double position) noexcept override {
    applied[static_cast<size_t>(element)] = position;
  }
  bool SetElement(int32_t element, double position) noexcept override {
    double& value = values[static_cast<size_t>(element)];
    const bool changed = value != position;
    value = position;
    return changed;
  }
  double GetAppliedElement(int32_t element) const override {
    return applied[static_cast<size_t>(element)];
  }
  double GetElement(int32_t element) const override { return values[static_cast<size_t>(element)]; }
  // Copies the set position over the applied one; no other method here carries a value between the
  // two arrays.
  void ApplyStoredElement(int32_t element) override {
    applied[static_cast<size_t>(element)] = values[static_cast<size_t>(element)];
  }
  void SetElementRampStart(int32_t) override {}
  NString GetElementName(int32_t element) const override {
    // Names count from one, so element 1 reads "Point 2".
    return NFormat(NString("Point {0}")).ArgInt(element + 1).GetText();
  }
  NString GetElementValueText(int32_t) const override { return NString("value"); }
  NString GetElementDisplayText(int32_t, double) const override { return NString("shown"); }
  double ParseElementText(int32_t, const NString&) const override { return 0.125; }

  std::vector<double> values = std::vector<double>(4, 0.0);
  std::vector<double> applied = std::vector<double>(4, 0.0);
};

class Counter : public NEventTarget {
public:
  void OnEvent(NParameterEventData&) { ++calls; }
  int calls = 0;
};

class NIndexedParameterTest : public PluginTest {};

TEST_F(NIndexedParameterTest, AnUnchangedSetStillPosts) {
  ElementArray array;
  NIndexedParameter point(array, 2);
  Counter posted;
  point.ValueChangedEvent().Connect(posted, &Counter::OnEvent);
  EXPECT_TRUE(point.SetNormalized(0.5));
  Drain();
  EXPECT_EQ(posted.calls, 1);
  // The owner answers false because element 2 already holds 0.5, yet the event is posted again and
  // the count reaches 2.
  EXPECT_FALSE(point.SetNormalized(0.5));
  Drain();
  EXPECT_EQ(posted.calls, 2);
  EXPECT_EQ(array.values[2], 0.5);
}

TEST_F(NIndexedParameterTest, TheOwnerAnswersForTheElement) {
  ElementArray array;
  NIndexedParameter point(array, 1);
  Counter notified;
  point.NotifyEvent().Connect(notified, &Counter::OnEvent);
  point.ApplyNormalized(0.75);
  EXPECT_EQ(array.applied[1], 0.75);
  EXPECT_EQ(notified.calls, 1);
  EXPECT_EQ(point.GetAppliedNormalized(), 0.75);
  // Writing to the array directly, past the parameter, shows that GetNormalized asks the owner
  // each time: it gives 0.25 while the applied position is still 0.75.
  array.values[1] = 0.25;
  EXPECT_EQ(point.GetNormalized(), 0.25);
  point.ApplyStoredValue();
  EXPECT_EQ(array.applied[1], 0.25);
  EXPECT_EQ(point.GetKind(), 2);
  EXPECT_EQ(Printable(point.GetName(false)), "Point 2");
  EXPECT_EQ(Printable(point.GetDisplayText(0.5)), "shown");
  EXPECT_EQ(point.ParseDisplayText(NString("x")), 0.125);
}

} // namespace
