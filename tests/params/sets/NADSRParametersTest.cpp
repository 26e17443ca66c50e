/*
 * Checks how an envelope's settings and the parameter group bound to them work together. The
 * settings keep two blocks: SetNormalized, the editor's path, changes the edited block,
 * ApplyNormalized, the host's path, writes the active one, and a commit copies the whole edited
 * block across. Declare makes the binding and reads flags and edited values while doing so, which
 * is why tests set those beforehand. Events travel both from parameters to the envelope and back.
 * The last test leaves the parameters out and runs the settings between two threads.
 */
#include "params/sets/NADSRParameters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AllocationCounter.h"
#include "tests/params/ParameterTestSupport.h"

using namespace parametertest;

namespace {

struct Listener : NEventTarget {
  void OnEvent(NParameterEventData& data) {
    ++calls;
    last = data.parameter;
  }
  int calls = 0;
  NParameterBase* last = nullptr;
};

// Members are destroyed in reverse order, so the group goes before the envelope it is bound to.
class NADSRParametersTest : public SignalTest {
protected:
  void DeclareAll() { group.Declare(envelope); }

  NADSRSettings envelope;
  NADSRParameters group;
};

TEST_F(NADSRParametersTest, RangesAndDefaultsComeFromTheDeclaration) {
  // Set before declaring, because the declaration takes the edited value as the default of a
  // parameter that is given a range.
  envelope.Edited(NADSRSettings::kDelay) = 0.25;
  envelope.Edited(NADSRSettings::kSustain) = 0.5;
  DeclareAll();
  EXPECT_EQ(group.delay.GetValue().GetMax(), 10);
  EXPECT_EQ(group.delay.GetValue().GetDefault(), 0.25);
  EXPECT_EQ(group.delay.GetValue().GetValue(), 0.25);
  // The increment scales with the range: 10 * 0.00025 = 0.0025.
  EXPECT_EQ(group.delay.GetValue().GetInc(), 10 * 0.00025);
  EXPECT_EQ(Printable(group.delay.GetShortName()), "Delay");
  EXPECT_EQ(Printable(group.tremoloRate.GetShortName()), "TremoloRate");
  // Without a range: the range and default as constructed, the value bound.
  EXPECT_EQ(group.sustain.GetValue().GetDefault(), 1);
  EXPECT_EQ(group.sustain.GetValue().GetValue(), 0.5);

  NADSRParameters other;
  NADSRSettings second;
  other.Declare(second);
  // The maximum comes before the minimum in this call: 4 is the upper end and -3 the lower.
  NADSRParameters::DeclareWithRange(other.attack, other, "Attack", NString(), 4, -3,
                                    NADSRSettings::kAttack);
  EXPECT_EQ(other.attack.GetValue().GetMin(), -3);
  EXPECT_EQ(other.attack.GetValue().GetMax(), 4);
}

// Separates the two paths into the active block: a host change writes its setting there at once,
// while editor changes wait for a commit that takes all settings together.
TEST_F(NADSRParametersTest, HostChangesWriteTheActiveSettingAndCommitsCopyTheWholeBlock) {
  DeclareAll();
  group.tremoloRate.ApplyNormalized(0.5);
  EXPECT_EQ(envelope.Active(NADSRSettings::kTremoloRate), 0); // 1 Hz
  // The host change's mark is taken here, so the IsDirty check at the end tells whether the commit
  // has set it again.
  EXPECT_TRUE(envelope.TakeDirty());
  EXPECT_TRUE(group.tremoloRate.IsApplied());

  // Editor changes reach the edited block only, until one parameter commits.
  group.attack.SetNormalized(0.5);
  group.sustain.SetNormalized(0.25);
  envelope.Edited(NADSRSettings::kReleaseShape) = -0.5;
  EXPECT_EQ(envelope.Active(NADSRSettings::kAttack), 0);
  // The delay itself was not edited. Committing it still carries over attack, sustain and the
  // release shape, which was written without a parameter.
  group.delay.ApplyStoredValue();
  for (int32_t i = 0; i < NADSRSettings::kSettingCount; ++i)
    EXPECT_EQ(envelope.Active(i), envelope.Edited(i)) << i;
  EXPECT_EQ(envelope.Active(NADSRSettings::kAttack), 0.625); // 10 * 0.5^4
  EXPECT_EQ(envelope.Active(NADSRSettings::kReleaseShape), -0.5);
  EXPECT_FALSE(envelope.IsDirty());
}

TEST_F(NADSRParametersTest, EventsRunBothWays) {
  DeclareAll();
  Listener relayed;
  envelope.Event(NADSRSettings::kRelayEvent).Connect(relayed, &Listener::OnEvent);
  group.decay.SetNormalized(0.5);
  Drain(); // the parameter's post, which queues the relay again
  Drain();
  EXPECT_EQ(relayed.calls, 1);
  // The relayed record still names the parameter that changed, so a listener at the envelope can
  // tell which one it was.
  EXPECT_EQ(relayed.last, &group.decay);

  // The envelope's own change makes the bound parameter signal it.
  Listener edits;
  group.hold.EditEvent().Connect(edits, &Listener::OnEvent);
  NParameterEventData record;
  // Raised at the envelope, this event reaches the bound parameter at once, but the parameter's
  // own edit event is queued and needs the Drain.
  envelope.Event(NADSRSettings::kHold).ExecuteImmediately(record);
  Drain();
  EXPECT_EQ(edits.calls, 1);
}

// With the extended parameters left out, no parameter is bound to the hold level. Its event then
// commits the envelope directly: 0.75 moves from the edited to the active block and the dirty mark
// is set, which the commit through a parameter above does not do.
TEST_F(NADSRParametersTest, WithoutExtendedParametersTheirSettingsCommitTheEnvelope) {
  // Must precede the declaration, which decides by the flags what to declare.
  group.flags = 0;
  DeclareAll();
  EXPECT_TRUE(group.holdLevel.GetShortName().IsEmpty()); // never declared
  envelope.Edited(NADSRSettings::kHoldLevel) = 0.75;
  NParameterEventData record;
  envelope.Event(NADSRSettings::kHoldLevel).ExecuteImmediately(record);
  EXPECT_EQ(envelope.Active(NADSRSettings::kHoldLevel), 0.75);
  EXPECT_TRUE(envelope.IsDirty());
}

// Reserved parameters get names only if they are asked for by flag and the group is public. With
// the extended flag as well, seven are named instead of one, and the first name changes.
TEST_F(NADSRParametersTest, ReservedParameters) {
  struct Case {
    uint8_t publicParameters;
    uint8_t flags;
    int declared;
    const char* first;
  };
  const Case cases[] = {
      {1, NADSRParameters::kReserved, 1, "Reserved"},
      {0, NADSRParameters::kReserved, 0, ""},
      {1, NADSRParameters::kReserved | NADSRParameters::kExtended, 7, "Reserved 6"},
      {1, NADSRParameters::kExtended, 0, ""}};
  for (const Case& c : cases) {
    // New objects for each case, since the flags take effect while declaring and names from an
    // earlier case would falsify the count.
    NADSRSettings settings;
    NADSRParameters parameters;
    parameters.publicParameters = c.publicParameters;
    parameters.flags = c.flags;
    parameters.Declare(settings);
    int declared = 0;
    for (NADSRPercentParameter& parameter : parameters.reserved) {
      // "~" keeps a parameter out of the stored settings.
      if (!parameter.GetName(false).IsEmpty()) ++declared;
      EXPECT_TRUE(parameter.GetShortName().IsEmpty());
      // The public flag follows publicParameters even on reserved parameters that were given no
      // name.
      EXPECT_EQ((parameter.GetFlags(0) & NParameterBase::kPublic) != 0, c.publicParameters != 0);
    }
    EXPECT_EQ(declared, c.declared) << int(c.flags);
    EXPECT_EQ(Printable(parameters.reserved[0].GetName(false)), c.first) << int(c.flags);
    EXPECT_EQ((parameters.delay.GetFlags(0) & NParameterBase::kPublic) != 0,
              c.publicParameters != 0);
  }
}

TEST_F(NADSRParametersTest, AudioThreadCallsAllocateNothing) {
  DeclareAll();
  NADSRSettings::Block copy = {};
  NADSRParameterT<NTimeParameter>* times[] = {&group.delay, &group.attack, &group.release};
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (int i = 0; i < 1000; ++i) {
      // Steps through 0, 0.1 and so on up to 1, so both ends of the range are covered too.
      times[i % 3]->ApplyNormalized((i % 11) / 10.0);
      group.tremoloRate.ApplyNormalized((i % 7) / 6.0);
      envelope.ReadActive(copy);
      envelope.TakeDirty();
    }
  });
  // The calls run in any build, but a count of zero proves something only where the counter sees
  // every allocation.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 0);
  }
  EXPECT_EQ(copy[NADSRSettings::kTremoloRate], envelope.Active(NADSRSettings::kTremoloRate));
}

// A committing thread writes numbered edited blocks; the reader must only
// ever take one of them whole. The committer goes on until the reader has
// taken at least one block while commits were running.
TEST(NADSRSettings, ReadersSeeOnlyWholeBlocks) {
  NADSRSettings settings;
  std::atomic<bool> done{false};
  std::atomic<bool> taken{false};
  // A plain int is enough: the committer writes it, and it is read only after join, which orders
  // the two accesses.
  int lastRound = 0;
  std::thread committer([&] {
    for (int round = 0; round < 20000 || !taken.load(); ++round) {
      // All settings of a round get the same number, so a block mixed from two rounds shows up as
      // unequal entries.
      for (int32_t i = 0; i < NADSRSettings::kSettingCount; ++i)
        settings.Edited(i) = round;
      settings.CommitEdited();
      lastRound = round;
    }
    done.store(true);
  });
  NADSRSettings::Block copy = {};
  bool mixed = false;
  while (!done.load()) {
    // A false result means no block was taken, so the copy is not examined and the reader tries
    // again.
    if (!settings.ReadActive(copy)) continue;
    taken.store(true);
    for (int32_t i = 1; i < NADSRSettings::kSettingCount; ++i)
      mixed = mixed || copy[i] != copy[0];
  }
  committer.join();
  EXPECT_FALSE(mixed);
  // No writer is left, so this read has to succeed and must return the last round committed.
  EXPECT_TRUE(settings.ReadActive(copy));
  EXPECT_EQ(copy[NADSRSettings::kSettingCount - 1], lastRound);
}

} // namespace
