/*
 * Checks that parameters sharing one report owner gather their changes into a single owner event.
 * A change sets the owner's mark at once and queues the event; Drain then delivers it once,
 * however many changes came before. ApplyStoredValue additionally calls the owner's CommitEdit.
 */
#include "params/sets/NEqualizerParameter.h"

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "tests/params/ParameterTestSupport.h"

using namespace parametertest;

namespace {

// Serves as owner and as listener of its own change event, so commits and deliveries are counted
// in one place.
class FakeEqualizer : public NEqualizerReportOwner {
public:
  void CommitEdit() override { ++commits; }
  void OnChange(NParameterEventData& data) {
    ++deliveries;
    last = data.parameter;
  }
  int commits = 0;
  int deliveries = 0;
  NParameterBase* last = nullptr;
};

const char* const kTypes[] = {"Bell", "Low shelf", "High shelf"};
// SetItems takes the address of this pointer, so it has to be a variable of its own that outlives
// the parameters.
const char* const* kTable = kTypes;

class NEqualizerBands : public SignalTest {
protected:
  void SetUp() override {
    SignalTest::SetUp();
    equalizer.ChangeEvent().Connect(equalizer, &FakeEqualizer::OnChange);
    gain.Declare(nullptr, "Gain", "Gain", "");
    q.Declare(nullptr, "Q", "Q", "");
    type.GetValue().SetItems(&kTable, 3);
    RegisterListParameter(type, nullptr, "Type", "Type", "", 0);
    RegisterSwitchParameter(enabled, nullptr, "On", "On", "", false, 0, false);
    gain.SetReportOwner(&equalizer);
    q.SetReportOwner(&equalizer);
    type.SetReportOwner(&equalizer);
    enabled.SetReportOwner(&equalizer);
  }

  // Declared before the parameters, which hold its address, and therefore destroyed after them.
  FakeEqualizer equalizer;
  NEqualizerDecibelGainParameter gain{-24.0, 24.0};
  NEqualizerQuarticScaleParameter q;
  NEqualizerListParameter type;
  NEqualizerBoolParameter enabled;
};

TEST_F(NEqualizerBands, ThreeChangesOneOwnerEvent) {
  gain.SetNormalized(0.75);
  q.SetNormalized(0.5);
  type.SetNormalized(1);
  EXPECT_TRUE(equalizer.ChangedMark().IsSet());
  Drain();
  EXPECT_EQ(equalizer.deliveries, 1);
  EXPECT_EQ(equalizer.last, &gain); // the first record
}

// 0.49 still means off and position 0 is where the list already stands, so both calls return
// false, yet the owner is told.
TEST_F(NEqualizerBands, UnchangedPositionsStillReport) {
  EXPECT_FALSE(enabled.SetNormalized(0.49));
  EXPECT_TRUE(equalizer.ChangedMark().IsSet());
  // Cleared so that the next check sees the second report; the event already queued is not
  // affected, and one delivery follows.
  equalizer.ChangedMark().Set(false);
  EXPECT_FALSE(type.SetNormalized(0));
  EXPECT_TRUE(equalizer.ChangedMark().IsSet());
  Drain();
  EXPECT_EQ(equalizer.deliveries, 1);
}

TEST_F(NEqualizerBands, ApplyReportsAndStoredValuesCommit) {
  gain.ApplyNormalized(1);
  EXPECT_EQ(gain.GetProcessingValue(), 24);
  EXPECT_TRUE(equalizer.ChangedMark().IsSet());
  gain.GetValue().SetValue(6);
  gain.ApplyStoredValue();
  EXPECT_EQ(gain.GetProcessingValue(), 6);
  type.ApplyStoredValue();
  enabled.ApplyStoredValue();
  // One commit for each stored value applied: gain, type and switch. The ApplyNormalized call
  // above adds none.
  EXPECT_EQ(equalizer.commits, 3);
  Drain();
  EXPECT_EQ(equalizer.deliveries, 1);
}

TEST_F(NEqualizerBands, RepeatedReportsAllocateNothing) {
  // The first report runs before counting starts, so the loop measures repeats while the owner's
  // event is still waiting.
  gain.SetNormalized(0.1);
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (int i = 0; i < 50; ++i) {
      gain.SetNormalized(0.02 * i);
      gain.ApplyNormalized(0.02 * i);
      enabled.SetNormalized(i % 2);
    }
  });
  EXPECT_EQ(blocks, 0);
}

// Without the flag, the switch is left out of an element marked with SetFlags(1) but still written
// to an unmarked one.
TEST_F(NEqualizerBands, SwitchStoreSkipsPresetsWithoutTheFlag) {
  enabled.SetNormalized(1);
  enabled.SetFlag(2, NParameterBase::kStoreInMarkedDocuments, false);
  NXmlElement preset("preset");
  preset.SetFlags(1);
  enabled.Store(Writing(preset), false);
  EXPECT_TRUE(preset.GetAttributes().IsEmpty());
  NXmlElement document("settings");
  enabled.Store(Writing(document), false);
  EXPECT_EQ(AttributeText(document, "#On"), "1");
}

} // namespace
