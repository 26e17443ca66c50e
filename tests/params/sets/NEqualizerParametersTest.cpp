/*
 * Checks the bank of parameters that controls an equaliser's bands. CreateBandParameters makes one
 * record of seven parameters per band, and UpdateBands binds each record to the band at the same
 * index. From then on an edit writes straight into the band's fields, sets the equaliser's changed
 * mark and queues one update event for its listeners. The remaining tests cover names and ranges,
 * records whose band has gone, destruction of the bank, and registration under module names.
 */
#include "params/sets/NEqualizerParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "tests/params/ParameterTestSupport.h"

using namespace parametertest;

namespace {

class UpdateListener : public NEventTarget {
public:
  void OnUpdate(NEqualizerUpdateData& data) {
    ++calls;
    sender = data.source;
  }
  int calls = 0;
  void* sender = nullptr;
};

// A side-chain filter's equaliser, set up in its order: the band count, the
// band parameters, the bands.
class SideChainEqualizer : public SignalTest {
protected:
  void SetUp() override {
    SignalTest::SetUp();
    eq.SetBandCount(6);
    // Needs the band count set before, since it creates one record for each band counted.
    parameters.CreateBandParameters(eq, NString());
    // Binds the records to the bands; the tests below that edit through parameters rely on this
    // having run.
    eq.UpdateBands(false);
  }

  // Declared first and so destroyed last: the parameters detach themselves from an equaliser that
  // still exists.
  NEqualizer eq;
  NEqualizerParameters parameters;
  UpdateListener listener;
};

// The order here matches the table of expected names below and the order in which a band's
// parameters are registered.
NParameter* ParameterOf(NEqualizerBandParameters& band, int32_t which) {
  NParameter* const all[] = {
      &band.enable,    &band.frequency,         &band.gain, &band.q, &band.type,
      &band.harmonics, &band.harmonicsSemitones};
  return all[which];
}

TEST_F(SideChainEqualizer, NamesLabelsAndFlags) {
  struct Expected {
    const char* name;
    const char* label;
    // True for parameters that jump between values: these are flagged discrete and not
    // interpolated. The continuous ones, frequency, gain and Q, are the reverse.
    bool immediate;
  };
  const Expected expected[] = {{"Enable", "Enable", true},
                               {"Frequency", "Frequency", false},
                               {"Gain", "Gain", false},
                               {"Q", "Q", false},
                               {"Type", "Type", true},
                               {"Harmonics", "Harmonics", true},
                               {"Harmonics semitones", "Semitones", true}};
  ASSERT_EQ(parameters.Count(), 6);
  for (int32_t band = 0; band < 6; ++band) {
    for (int32_t which = 0; which < 7; ++which) {
      NParameter& parameter = *ParameterOf(parameters[band], which);
      // Names count bands from 1, so the gain at index 2 is "Gain 3". The caption stays without a
      // number.
      const std::string name = std::string(expected[which].name) + " " + std::to_string(band + 1);
      EXPECT_EQ(Printable(parameter.GetName(false)), name);
      EXPECT_EQ(Printable(parameter.GetCaption()), expected[which].label) << name;
      EXPECT_TRUE(parameter.GetShortName().IsEmpty()) << name;
      EXPECT_EQ(parameter.GetOwner(), nullptr);
      const uint8_t flags = parameter.GetFlags(0);
      EXPECT_EQ((flags & NParameterBase::kDiscrete) != 0, expected[which].immediate) << name;
      EXPECT_EQ((flags & NParameterBase::kInterpolate) != 0, !expected[which].immediate) << name;
      EXPECT_NE(flags & NParameterBase::kPublic, 0) << name;
    }
  }
  EXPECT_EQ(Printable(parameters[0].harmonicsSemitones.GetName(false)), "Harmonics semitones 1");
}

TEST_F(SideChainEqualizer, RangesAndDefaults) {
  NEqualizerBandParameters& band3 = parameters[2];
  const NValueRanged<double>& frequency = band3.frequency.GetValue();
  EXPECT_EQ(frequency.GetMin(), 1.3010299956639813);
  EXPECT_EQ(frequency.GetMax(), 4.301029995663981);
  // The range spans 3 decades. Six bands divide it into seven equal steps, and the third band sits
  // after three of them: 3 * 3 / 7 = 9 / 7, which makes 2.58675 or about 386.1 Hz.
  EXPECT_DOUBLE_EQ(frequency.GetDefault(), 1.3010299956639813 + 9.0 / 7);
  EXPECT_NEAR(std::pow(10.0, frequency.GetDefault()), 386.1, 0.05);
  // The frequency increments scale with the span, 3 * 0.00025 and 3 * 0.0025. The gain below uses
  // the bare factors although its span is 48.
  EXPECT_DOUBLE_EQ(frequency.GetInc(), 0.00075);
  EXPECT_DOUBLE_EQ(frequency.GetMaxInc(), 0.0075);
  EXPECT_EQ(Printable(band3.frequency.GetValueText()), "386.1 Hz");

  const NValueRanged<double>& gain = band3.gain.GetValue();
  EXPECT_EQ(gain.GetMin(), -24);
  EXPECT_EQ(gain.GetMax(), 24);
  EXPECT_EQ(gain.GetDefault(), 0);
  EXPECT_EQ(gain.GetInc(), 0.00025);
  EXPECT_EQ(gain.GetMaxInc(), 0.0025);
  // 0 dB lies in the middle: (0 + 24) / 48 = 0.5.
  EXPECT_EQ(gain.GetNormalizedOrigin(), 0.5);

  EXPECT_EQ(band3.q.GetValue().GetDefault(), EqBand::kDefaultWidth);
  EXPECT_EQ(Printable(band3.q.GetValueText()), "0.71");
  // Ten items with indices 0 to 9, so the normalised position 1 shows the last one, Notch.
  EXPECT_EQ(band3.type.GetStepCount(), 10);
  EXPECT_EQ(Printable(band3.type.GetDisplayText(1)), "Notch");
  EXPECT_EQ(band3.type.GetValue().GetDefaultIndex(), 0);
  EXPECT_TRUE(band3.enable.GetDefault());
  EXPECT_EQ(band3.harmonics.GetValue().GetMin(), -1);
  EXPECT_EQ(band3.harmonics.GetValue().GetMax(), 1);
  EXPECT_EQ(band3.harmonics.GetValue().GetDefault(), 0);
  EXPECT_EQ(band3.harmonicsSemitones.GetValue().GetMin(), 1);
  EXPECT_EQ(band3.harmonicsSemitones.GetValue().GetMax(), 48);
  EXPECT_EQ(band3.harmonicsSemitones.GetValue().GetDefault(), 12);
}

TEST(NEqualizerParameters, HiddenParametersAreNotPublic) {
  NEqualizer eq;
  eq.SetBandCount(2);
  NEqualizerParameters parameters;
  // Set before the records are created, since their public flag is decided there.
  parameters.SetFlags(NEqualizerParameters::kHidden);
  parameters.CreateBandParameters(eq, "Side");
  EXPECT_EQ(Printable(parameters.GetPrefix()), "Side");
  for (int32_t which = 0; which < 7; ++which)
    EXPECT_EQ(ParameterOf(parameters[1], which)->GetFlags(0) & NParameterBase::kPublic, 0);
  parameters.CreateBandParameters(eq, NString());
  EXPECT_EQ(Printable(parameters.GetPrefix()), "Side") << "an empty prefix keeps the old one";
  // Two bands and two calls give four records; the second call does not replace the first two.
  EXPECT_EQ(parameters.Count(), 4) << "every call appends";
}

// Writes on one side and reads on the other, in both directions, to show that parameter and band
// share the same storage. Frequency, gain and Q have a separate applied field in the band.
TEST_F(SideChainEqualizer, BindingsReachTheBandFields) {
  for (int32_t i = 0; i < 6; ++i) {
    EqBand& band = eq.GetBands()[i];
    NEqualizerBandParameters& record = parameters[i];
    // Flipped rather than set, so the parameter cannot agree merely by holding its default.
    band.enabled = !band.enabled;
    EXPECT_EQ(record.enable.GetState(), band.enabled);
    band.x = 2.5;
    EXPECT_EQ(record.frequency.GetValue().GetValue(), 2.5);
    band.processX = 2.75;
    EXPECT_EQ(record.frequency.GetProcessingValue(), 2.75);
    band.processY = -4;
    EXPECT_EQ(record.gain.GetProcessingValue(), -4);
    band.processWidth = 0.25;
    EXPECT_EQ(record.q.GetProcessingValue(), 0.25);
    EXPECT_EQ(record.q.GetBand(), &band);
    record.type.GetValue().SetIndex(8);
    EXPECT_EQ(band.type, 8);
    record.harmonics.GetValue().SetValue(0.5);
    EXPECT_EQ(band.harmonicsDepth, 0.5);
    // Follows the stored value without an apply step, unlike the three parameters above that have
    // applied copies.
    EXPECT_EQ(record.harmonics.GetProcessingValue(), 0.5);
    band.harmonicsSemitones = 7;
    EXPECT_EQ(record.harmonicsSemitones.GetValue().GetValue(), 7);
  }
}

TEST_F(SideChainEqualizer, RebindingValidatesTheType) {
  // 12 lies beyond the last item, index 9. Binding again pulls the band's own field back to 9, not
  // just the value the parameter shows.
  eq.GetBands()[4].type = 12;
  eq.UpdateBands(false);
  EXPECT_EQ(eq.GetBands()[4].type, 9) << "the list holds the type inside its items";
}

// Rebind returns whether the pointer changed. The second argument forces the assigned mark even
// when it did not, so the result and the mark can differ.
TEST(NValueRef, RebindMarksAsTheBindingsDo) {
  double a = 1;
  double b = 2;
  NValueRef<double> ref = NValueRef<double>::Bind(a);
  EXPECT_FALSE(ref.Rebind(a, false));
  EXPECT_EQ(ref.assigned, 0) << "a pointer that stays marks nothing";
  EXPECT_TRUE(ref.Rebind(b, false));
  EXPECT_EQ(ref.assigned, 1);
  NValueRef<double> always = NValueRef<double>::Bind(a);
  EXPECT_FALSE(always.Rebind(a, true));
  EXPECT_EQ(always.assigned, 1);
  EXPECT_EQ(always.Get(), 1);
}

// SetNormalized moves the band's stored gain and ApplyNormalized its applied copy. Both report,
// but the listener is called once, with the parameter as the sender.
TEST_F(SideChainEqualizer, EditingGainMovesTheBandAndPostsOnce) {
  eq.UpdateEvent().Connect(listener, &UpdateListener::OnUpdate);
  NEqualizerDecibelParameter& gain2 = parameters[1].gain;
  ASSERT_EQ(Printable(gain2.GetName(false)), "Gain 2");
  const double position = gain2.GetValue().Normalize(6);
  gain2.SetNormalized(position);
  gain2.ApplyNormalized(position);
  EXPECT_DOUBLE_EQ(eq.GetBands()[1].y, 6);
  EXPECT_DOUBLE_EQ(eq.GetBands()[1].processY, 6);
  EXPECT_EQ(eq.GetBands()[0].y, 0);
  EXPECT_TRUE(eq.Changed().load());
  Drain();
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(listener.sender, &gain2);

  // Cleared so that the check after the suspended edit is not met by the earlier change.
  eq.Changed().store(false);
  eq.SuspendUpdates();
  parameters[3].enable.SetNormalized(0);
  // Suspending holds back the event alone: the band field and the changed mark are still updated.
  EXPECT_FALSE(eq.GetBands()[3].enabled);
  EXPECT_TRUE(eq.Changed().load());
  Drain();
  EXPECT_EQ(listener.calls, 1) << "suspended";
  eq.ResumeUpdates();

  eq.UpdateEvent().Disconnect(listener);
  parameters[0].type.SetNormalized(1);
  Drain();
  EXPECT_EQ(listener.calls, 1) << "nobody listens";
  EXPECT_EQ(eq.GetBands()[0].type, 9);
}

TEST_F(SideChainEqualizer, StoredValuesRefreshTheAppliedCopies) {
  eq.GetBands()[2].x = 3;
  // Applying the type also refreshes the frequency's applied copy, so one parameter's commit
  // covers other fields of its band that were changed directly.
  parameters[2].type.ApplyStoredValue();
  EXPECT_EQ(eq.GetBands()[2].processX, 3);
}

TEST_F(SideChainEqualizer, EditsAllocateNothing) {
  eq.UpdateEvent().Connect(listener, &UpdateListener::OnUpdate);
  // An edit made before counting keeps the cost of the first report out of the measurement; the
  // loop then reports repeatedly without a Drain.
  parameters[0].q.SetNormalized(0.1);
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (int i = 0; i < 50; ++i) {
      parameters[i % 6].frequency.SetNormalized(0.02 * i);
      parameters[i % 6].frequency.ApplyNormalized(0.02 * i);
      parameters[i % 6].enable.SetNormalized(i % 2);
    }
  });
  EXPECT_EQ(blocks, 0);
}

// Reducing the bands from 6 to 3 leaves all six records in place. The last three are bound to no
// band, and edits to them must not reach a band that remains.
TEST_F(SideChainEqualizer, RecordsWithoutABandPointAtNone) {
  eq.SetBandCount(3);
  eq.UpdateBands(false);
  ASSERT_EQ(parameters.Count(), 6);
  parameters[5].gain.SetNormalized(1); // the band it was bound to is gone
  parameters[5].gain.ApplyNormalized(1);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_NE(eq.GetBands()[i].y, 24) << i;
  // Records that still have a band keep the one at their own index.
  EXPECT_EQ(parameters[2].q.GetBand(), &eq.GetBands()[2]);
}

TEST(NEqualizerParameters, LeavesTheEqualizerWhenDestroyed) {
  NEqualizer eq;
  eq.SetBandCount(2);
  {
    // The inner block ends the parameters' life before the equaliser's, so the checks after it see
    // what the destructor left behind.
    NEqualizerParameters parameters;
    parameters.CreateBandParameters(eq, NString());
    EXPECT_EQ(eq.GetBandBinding(), &parameters);
  }
  EXPECT_EQ(eq.GetBandBinding(), nullptr);
  // Updating must work without a binding too, and the band count stays at 2.
  eq.UpdateBands(true);
  EXPECT_EQ(eq.GetBands().Count(), 2);
}

// The plug-in's registry as the bank sees it: the names it is handed.
struct RecordingRegistry {
  // RegisterParameters accepts this plain struct, which has no base class, because it offers a
  // member of this name and signature.
  void RegisterParameter(NParameterBase& parameter, const NString& module) {
    entries.push_back(Printable(module) + " / " + Printable(parameter.GetName(false)));
  }
  std::vector<std::string> entries;
};

// The separator is added only where the prefix lacks it: "Bass" and "Bass - " both give "Bass - EQ
// 3", and an empty prefix gives just "EQ 3".
TEST(NEqualizerParameters, RegistersSevenParametersPerBandUnderItsModuleName) {
  const struct {
    const char* prefix;
    const char* third;
  } cases[] = {{"", "EQ 3"}, {"Bass", "Bass - EQ 3"}, {"Bass - ", "Bass - EQ 3"}};
  for (const auto& c : cases) {
    NEqualizer eq;
    eq.SetBandCount(3);
    NEqualizerParameters parameters;
    parameters.CreateBandParameters(eq, NString::FromAnsi(c.prefix));
    eq.UpdateBands(false);
    RecordingRegistry registry;
    parameters.RegisterParameters(registry);
    EXPECT_TRUE(eq.parametersRegistered);
    // Three bands of seven parameters make 21. The test stops here on a mismatch, because the loop
    // below indexes up to entry 20.
    ASSERT_EQ(registry.entries.size(), 21u) << c.prefix;
    EXPECT_EQ(Printable(parameters.GetModuleName(3)), c.third);
    const std::string module = c.third;
    const char* const names[] = {"Enable 3",    "Frequency 3",          "Gain 3", "Q 3", "Type 3",
                                 "Harmonics 3", "Harmonics semitones 3"};
    // The third band's entries begin at 2 * 7 = 14.
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(registry.entries[14 + i], module + " / " + names[i]) << c.prefix;
  }
  NEqualizer eq;
  eq.SetBandCount(3);
  NEqualizerParameters parameters;
  parameters.CreateBandParameters(eq, NString());
  RecordingRegistry registry;
  // Registered without UpdateBands this time: names and modules do not depend on the records being
  // bound to bands.
  parameters.RegisterParameters(registry);
  EXPECT_EQ(registry.entries[0], "EQ 1 / Enable 1");
  EXPECT_EQ(registry.entries[7], "EQ 2 / Enable 2");
}

} // namespace
