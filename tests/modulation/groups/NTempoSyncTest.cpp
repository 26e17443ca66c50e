/*
 * Checks a tempo-synchronised group from set-up to audio use: its defaults, the factor worked out
 * from length, type, count and modify, the rate and phase taken from a transport, and storing and
 * loading. A group gets its options first, then Setup, and only then its values. Values set
 * directly are followed by UpdateLength before the factor is read. Most checks are tables of
 * inputs and expected results, with a new group for each row so that no state carries over.
 */
#include "modulation/groups/NTempoSync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AllocationCounter.h"
#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

namespace {

// Leaves out kLaterCount, so Count carries version tag 110300 here and not 160900.
constexpr uint8_t kAll = NTempoSync::kPhase | NTempoSync::kCount | NTempoSync::kModify;
// Serves both as a hostile input and as the table mark for "left as it was". It is unequal even to
// itself, so the mark has to be found with std::isnan.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The context keeps a pointer to the element, so the element must outlive it. Only kWrite
// separates this from Reading, and it decides which way Store moves the values.
NStoreContext Writing(NXmlElement& element) {
  return NStoreContext{NStoreContext::kWrite | NStoreContext::kHashKeys, &element};
}
NStoreContext Reading(NXmlElement& element) {
  return NStoreContext{NStoreContext::kHashKeys, &element};
}

NTransportInfo Playing(double tempo, double position) {
  NTransportInfo transport;
  transport.tempo = tempo;
  transport.position = position;
  transport.flags = NTransportInfo::kPlaying;
  return transport;
}

// A group ready for use. The options must be set before Setup, which reads them, and the switch is
// turned on last because a group starts with sync off and Apply then changes nothing.
struct Group {
  explicit Group(uint8_t options = kAll) {
    sync.SetOptions(options);
    sync.Setup(nullptr);
    sync.GetSyncParameter().SetState(true);
  }
  // Seconds per cycle. A whole note of four beats lasts 240 / tempo seconds, so 120 bpm gives 2 s,
  // and a factor of 4 divides that to 0.5 s.
  double Period(double tempo) const { return 240.0 / (tempo * sync.GetFactor()); }
  NTempoSync sync;
};

TEST(NTempoSync, ConstructionAndDeclarations) {
  NTempoSync fresh;
  EXPECT_EQ(fresh.GetOptions(), NTempoSync::kPhase | NTempoSync::kLaterCount);
  // No length has been worked out before Setup; afterwards the same call gives 1.0.
  EXPECT_EQ(fresh.GetSyncTime(), -1.0);
  // Count and Modify get their ranges from the declarations.
  EXPECT_EQ(fresh.GetCount().GetValue().GetValue(), 0);
  EXPECT_EQ(fresh.GetModify().GetValue().GetMax(), 1.0);
  EXPECT_EQ(fresh.GetModify().GetValue().GetValue(), 0.0);
  EXPECT_EQ(fresh.GetPhase().GetValue().GetInc(), 0.00025);

  NTempoSync sync;
  sync.SetSuffix("LFO 1");
  sync.SetOptions(kAll);
  sync.Setup(nullptr);
  EXPECT_EQ(sync.GetSyncParameter().GetName(false), NString("Synchronization LFO 1"));
  EXPECT_EQ(sync.GetSyncParameter().GetKind(), 7);
  EXPECT_FALSE(sync.IsSyncOn());
  EXPECT_EQ(sync.GetLength().GetShortName(), NString("synclength__LFO 1"));
  EXPECT_EQ(sync.GetLength().GetValueText(), NString("1 / 4"));
  EXPECT_EQ(sync.GetType().GetValueText(), NString("Straight"));
  EXPECT_EQ(sync.GetPhase().GetValue().GetValue(), 0.25);
  EXPECT_EQ(sync.GetModify().GetValue().GetValue(), 1.0);
  EXPECT_EQ(sync.GetModify().GetValue().GetMin(), 0.5);
  EXPECT_EQ(sync.GetModify().GetValue().GetMax(), 1.5);
  EXPECT_EQ(sync.GetCount().GetValue().GetMax(), 64);
  EXPECT_EQ(sync.GetCount().GetValue().GetValue(), 1);
  EXPECT_EQ(sync.GetModify().GetVersionTag(), 110300);
  EXPECT_EQ(sync.GetCount().GetVersionTag(), 110300);
  EXPECT_EQ(sync.GetFactor(), 4.0);
  // Sync time is 4 / factor, in quarter notes: 4 / 4 = 1 for the length shown as "1 / 4".
  EXPECT_EQ(sync.GetSyncTime(), 1.0);

  NTempoSync later;
  // The shorter names change only the text shown for an item, not its factor. With no kPhase here,
  // the phase offset reads 0 and not 0.25.
  later.SetOptions(NTempoSync::kLaterCount | NTempoSync::kShorterLengthNames);
  later.Setup(nullptr);
  EXPECT_EQ(later.GetCount().GetVersionTag(), 160900);
  EXPECT_EQ(later.GetLength().GetValueText(), NString("1 / 8")); // item 9, factor still 4
  EXPECT_EQ(later.GetFactor(), 4.0);
  EXPECT_EQ(later.GetPhaseOffset(), 0.0);
}

TEST(NTempoSync, FactorsAndPeriods) {
  struct Case {
    int32_t length;
    int32_t type;
    int32_t count;
    double modify;
    double factor;
    double period; // seconds at 120 bpm
  };
  // Item 7 has factor 1 and each step doubles or halves it, so item 0 gives 1/128 and item 14
  // gives 128. Types 0 to 3 multiply by 1, 3/2, 4/3 and 5/4; Count and Modify divide. Item 9 with
  // type 2 gives 4 * 4/3 = 16/3, a period of 2 / (16/3) = 0.375 s.
  const Case cases[] = {
      {9, 0, 1, 1.0, 4.0, 0.5}, {9, 1, 1, 1.0, 6.0, 1.0 / 3.0},   {9, 2, 1, 1.0, 16.0 / 3.0, 0.375},
      {9, 3, 1, 1.0, 5.0, 0.4}, {9, 0, 3, 1.0, 4.0 / 3.0, 1.5},   {9, 0, 1, 1.5, 4.0 / 1.5, 0.75},
      {7, 0, 1, 1.0, 1.0, 2.0}, {0, 0, 1, 1.0, 1.0 / 128, 256.0}, {14, 0, 1, 1.0, 128.0, 1.0 / 64},
  };
  for (const Case& c : cases) {
    Group g;
    g.sync.GetLength().GetValue().SetIndex(c.length);
    g.sync.GetType().GetValue().SetIndex(c.type);
    g.sync.GetCount().GetValue().SetValue(c.count);
    g.sync.GetModify().GetValue().SetValue(c.modify);
    g.sync.UpdateLength();
    EXPECT_DOUBLE_EQ(g.sync.GetFactor(), c.factor) << c.length << " " << c.type;
    EXPECT_DOUBLE_EQ(g.Period(120), c.period) << c.length << " " << c.type;
    EXPECT_DOUBLE_EQ(g.sync.GetSyncTime(), 4.0 / c.factor);
  }
  // Without the Count and Modify options their values do not count.
  Group plain(0);
  plain.sync.GetCount().GetValue().SetValue(3);
  plain.sync.GetModify().GetValue().SetValue(1.5);
  plain.sync.UpdateLength();
  EXPECT_EQ(plain.sync.GetFactor(), 4.0);
  // A Count of 0 or a type outside the four set some other way divide by
  // nothing and leave the factor.
  Group odd;
  odd.sync.GetCount().GetValue().SetValue(0);
  odd.sync.GetType().GetValue().SetIndex(9);
  odd.sync.UpdateLength();
  EXPECT_EQ(odd.sync.GetFactor(), 4.0);
}

TEST(NTempoSync, RateAndPhaseFromTheTransport) {
  struct Case {
    NTransportInfo transport;
    double sampleRate;
    bool on;
    double rate;  // NaN: left as it was
    double phase; // NaN: left as it was
  };
  NTransportInfo stopped = Playing(120, 10);
  stopped.flags = 0;
  // A period of 0.5 s is 24000 samples at 48 kHz, so the rate is 1/24000 cycle per sample.
  // Position 10 at one cycle per quarter note plus the offset 0.25 gives 10.25, not wrapped to one
  // cycle. A negative or non-finite tempo leaves both outputs alone, while tempo 0 is valid and
  // gives rate 0. A stopped transport or an unusable position holds back the phase only, and an
  // unusable sample rate gives rate 0 but still sets the phase.
  const Case cases[] = {
      {Playing(120, 10), 48000, true, 1.0 / 24000, 10.25},
      {Playing(120, 10), 48000, false, kNaN, kNaN},
      {Playing(-1, 10), 48000, true, kNaN, kNaN},
      {Playing(0, 10), 48000, true, 0.0, 10.25},
      {Playing(120, -1), 48000, true, 1.0 / 24000, kNaN},
      {stopped, 48000, true, 1.0 / 24000, kNaN},
      {Playing(120, 10), 0.5, true, 0.0, 10.25},
      {Playing(120, 10), kNaN, true, 0.0, 10.25},
      {Playing(kNaN, 10), 48000, true, kNaN, kNaN},
      {Playing(INFINITY, 10), 48000, true, kNaN, kNaN},
      {Playing(120, INFINITY), 48000, true, 1.0 / 24000, kNaN},
      {Playing(120, kNaN), 48000, true, 1.0 / 24000, kNaN},
  };
  for (const Case& c : cases) {
    Group g;
    g.sync.GetSyncParameter().SetState(c.on);
    // No row expects -7 or -9, so finding them afterwards proves that Apply did not write.
    double rate = -7;
    double phase = -9;
    g.sync.Apply(c.transport, phase, rate, c.sampleRate);
    const std::string what = std::to_string(c.transport.tempo) + " " +
                             std::to_string(c.transport.position) + " " +
                             std::to_string(c.sampleRate);
    EXPECT_DOUBLE_EQ(rate, std::isnan(c.rate) ? -7 : c.rate) << what;
    EXPECT_DOUBLE_EQ(phase, std::isnan(c.phase) ? -9 : c.phase) << what;
  }
  // Without the Phase option the offset is 0.
  Group noPhase(NTempoSync::kCount);
  double rate = 0;
  double phase = 0;
  noPhase.sync.Apply(Playing(120, 10), phase, rate, 48000);
  EXPECT_DOUBLE_EQ(phase, 10.0);
}

TEST(NTempoSync, StoresOnlyWhatDiffersFromTheStoredDefaults) {
  Group g;
  // Group turns the switch on, which would be stored as a second attribute and upset the count
  // below.
  g.sync.GetSyncParameter().SetState(false);
  NXmlElement document("Sync");
  g.sync.Store(Writing(document));
  // Item 9 is written: the stored default is item 7.
  ASSERT_TRUE(document.HasAttribute(NXmlKey(NString("Length"))));
  // Length is stored as its distance from item 7, so item 9 becomes 9 - 7 = 2.
  EXPECT_EQ(document.GetAttribute().ToInt(), 2);
  EXPECT_EQ(document.GetAttributes().Count(), 1);

  g.sync.GetSyncParameter().SetState(true);
  // Every value set here differs from both the stored default and the one a new group starts with,
  // so a value lost on either way shows up.
  g.sync.GetLength().GetValue().SetIndex(11);
  g.sync.GetType().GetValue().SetIndex(2);
  g.sync.GetPhase().GetValue().SetValue(0.5);
  g.sync.GetCount().GetValue().SetValue(3);
  g.sync.GetModify().GetValue().SetValue(1.25);
  NXmlElement full("Sync");
  g.sync.Store(Writing(full));
  Group loaded;
  loaded.sync.GetSyncParameter().SetState(false);
  loaded.sync.Store(Reading(full));
  EXPECT_TRUE(loaded.sync.IsSyncOn());
  EXPECT_EQ(loaded.sync.GetLength().GetValue().GetIndex(), 11);
  EXPECT_EQ(loaded.sync.GetType().GetValue().GetIndex(), 2);
  EXPECT_EQ(loaded.sync.GetPhaseOffset(), 0.5); // the processing value follows
  EXPECT_EQ(loaded.sync.GetCount().GetValue().GetValue(), 3);
  EXPECT_EQ(loaded.sync.GetModify().GetProcessingValue(), 1.25);
  // UpdateLength is not called here: loading has to refresh the factor itself. Item 11 gives 16,
  // type 2 multiplies by 4/3, and Count 3 and Modify 1.25 divide.
  EXPECT_DOUBLE_EQ(loaded.sync.GetFactor(), 16.0 * (4.0 / 3.0) / 3.0 / 1.25);
}

TEST(NTempoSync, LoadsAbsentAndHostileValuesIntoRange) {
  struct Case {
    const char* key;
    NVariant stored;
    int32_t length;
    int32_t type;
    int32_t count;
    double phase;
    double modify;
  };
  // An absent Length loads as item 7, not as the item 9 that Setup selects; the "Other" row shows
  // this. A stored 40 would mean item 47 and is held at 14, and INT32_MIN ends at 0. Infinite or
  // too large numbers go to the nearest limit, but NaN has no nearest limit and gives the default.
  const Case cases[] = {
      {"Length", NVariant(int32_t{2}), 9, 0, 1, 0.25, 1.0},
      {"Other", NVariant(int32_t{2}), 7, 0, 1, 0.25, 1.0},
      {"Length", NVariant(int32_t{40}), 14, 0, 1, 0.25, 1.0},
      {"Length", NVariant(int32_t{INT32_MIN}), 0, 0, 1, 0.25, 1.0},
      {"Type", NVariant(int32_t{9}), 7, 3, 1, 0.25, 1.0},
      {"Type", NVariant(int32_t{-2}), 7, 0, 1, 0.25, 1.0},
      {"Count", NVariant(int32_t{0}), 7, 0, 1, 0.25, 1.0},
      {"Count", NVariant(int32_t{1000}), 7, 0, 64, 0.25, 1.0},
      {"Phase", NVariant(kNaN), 7, 0, 1, 0.25, 1.0},
      {"Phase", NVariant(5.0), 7, 0, 1, 1.0, 1.0},
      {"Modify", NVariant(-INFINITY), 7, 0, 1, 0.25, 0.5},
      {"Modify", NVariant(kNaN), 7, 0, 1, 0.25, 1.0},
  };
  for (const Case& c : cases) {
    NXmlElement document("Sync");
    document.SetAttribute(NXmlKey(NString::FromAnsi(c.key)), c.stored);
    Group g;
    g.sync.Store(Reading(document));
    // The group had sync on before loading, so an absent switch is loaded as off and not skipped.
    EXPECT_FALSE(g.sync.IsSyncOn()) << c.key;
    EXPECT_EQ(g.sync.GetLength().GetValue().GetIndex(), c.length) << c.key;
    EXPECT_EQ(g.sync.GetType().GetValue().GetIndex(), c.type) << c.key;
    EXPECT_EQ(g.sync.GetCount().GetValue().GetValue(), c.count) << c.key;
    EXPECT_EQ(g.sync.GetPhaseOffset(), c.phase) << c.key;
    EXPECT_EQ(g.sync.GetModify().GetProcessingValue(), c.modify) << c.key;
    // Count and Modify are divisors, so a zero let through by the load would show here.
    EXPECT_TRUE(std::isfinite(g.sync.GetFactor()) && g.sync.GetFactor() > 0) << c.key;
  }
}

TEST(NTempoSync, ApplyAndHostSetsAllocateNothing) {
  Group g;
  double rate = 0;
  double phase = 0;
  NTransportInfo transport = Playing(120, 0);
  // The remainders walk through all 15 lengths and all four types as normalized values from 0 to
  // 1, so the measured calls keep changing the factor and do not just repeat one state.
  const auto sets = [&](int count) {
    for (int i = 0; i < count; ++i) {
      transport.position = i * 0.5;
      g.sync.Apply(transport, phase, rate, 48000);
      g.sync.GetLength().SetNormalized((i % 15) / 14.0);
      g.sync.GetType().SetNormalized((i % 4) / 3.0);
      g.sync.GetPhase().ApplyNormalized((i % 10) / 9.0);
      g.sync.GetSyncParameter().SetNormalized(1.0);
      g.sync.UpdateLength();
    }
  };
  sets(1); // the process event queue is made on its first post
  const int64_t blocks = allocationtest::AllocationsDuring([&] { sets(1000); });
  // Where the counter can't see every block, a count of 0 would prove nothing, so it is not
  // checked.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 0);
  }
}

} // namespace
