/*
 * Drives a multiband plug-in through parameter registration, band linking and crossover rebuilds,
 * and checks the state that results. Each test makes its own plug-in and runs InitializePlugin
 * before it looks up parameters, bands or splits. The crossover tests follow a change from the
 * dirty mark, through ReInitializeCrossover, which publishes a new set, to TakeCrossover, which
 * hands that set over. The two ordering tests also depend on one process-wide configuration byte,
 * so they hold it with a guard that puts the old value back. Two tests run extra threads against
 * the plug-in, one inside a band copy and one beside repeated builds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "TestText.h"
#include "plugin/channels/NPluginProcessState.h"
#include "tests/AllocationCounter.h"
#include "tests/WaitUntil.h"
#include "tests/multiband/MultibandTestBands.h"

using namespace mbtest;

namespace {

// Holds the kACM configuration byte at a chosen value for one scope. The byte belongs to the whole
// process, so without the restore in the destructor a value set here would reach the tests that
// run later. The saved value is read in the initializer list, before the body overwrites the byte.
// Declare the guard ahead of the plug-in, so that the value is in place during construction and
// outlasts the object.
struct AcmFlag {
  explicit AcmFlag(uint8_t value) : saved(Flag().load()) { Flag() = value; }
  ~AcmFlag() { Flag() = saved; }
  static std::atomic<uint8_t>& Flag() {
    return PluginProcessState().configuration[NPluginProcessState::kACM];
  }
  uint8_t saved;
};

std::vector<std::string> RegisteredNames(NAudioPluginMB& mb) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < mb.GetParameterCount(); ++i)
    names.push_back(Printable(mb.GetRegisteredName(i)));
  return names;
}

// Gives the index of the first match, or -1 for a name that is not registered.
int32_t Position(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int32_t>(i);
  return -1;
}

} // namespace

TEST(AudioPluginMB, RegistersInHostOrder) {
  AcmFlag acm(0);
  TestMultiband mb;
  mb.InitializePlugin();
  const std::vector<std::string> names = RegisteredNames(mb);
  const std::vector<std::string> head = {"Dry/Wet",
                                         "Input gain",
                                         "Output gain",
                                         "Crossover type",
                                         "Crossover analog mode",
                                         "Level crossover slope",
                                         "Level crossover value",
                                         "Crossover tone",
                                         "Crossover smoothing",
                                         "Crossover transient release",
                                         "Crossover transient resolution",
                                         "Crossover spectral resolution",
                                         "Band gain 1",
                                         "Band gain 2",
                                         "Band gain 3",
                                         "Band gain 4",
                                         "Band gain 5",
                                         "Band gain 6",
                                         "Band limit 1",
                                         "Band limit 2",
                                         "Band limit 3",
                                         "Band limit 4",
                                         "Band limit 5",
                                         "Band panorama 1",
                                         "Band panorama 2",
                                         "Band panorama 3",
                                         "Band panorama 4",
                                         "Band panorama 5",
                                         "Band panorama 6",
                                         "Band mute 1",
                                         "Band bypass 1",
                                         "Band mute 2",
                                         "Band bypass 2"};
  // The registry puts the public records first, each group in the order of
  // registration; mute and bypass are not public.
  std::vector<std::string> registered;
  // Keeps the registry's own order and drops names that are not in the expected list. The
  // comparison below therefore fails on a missing, repeated or swapped name, but allows other
  // parameters in between.
  for (const std::string& name : names)
    if (std::find(head.begin(), head.end(), name) != head.end()) registered.push_back(name);
  EXPECT_EQ(registered, head);
  // The bands' own parameters start directly after the last panorama. Band 6 comes five places
  // after band 1, so the six "P" parameters lie next to each other if they are in band order.
  EXPECT_EQ(Position(names, "Band 1 - P"), Position(names, "Band panorama 6") + 1);
  EXPECT_EQ(Position(names, "Band 6 - P"), Position(names, "Band 1 - P") + 5);
  EXPECT_LT(Position(names, "Band bypass 6"), Position(names, "Bypass"));
}

TEST(AudioPluginMB, BandPanoramasGoLastOnlyWithAcmAndNoParameterOrder) {
  struct Case {
    uint8_t acm;
    bool parameterOrder;
    bool last;
  };
  // Of the four combinations, one moves the panoramas to the end: the byte at 1 with the flag off.
  // The other three rows show that neither condition is enough alone.
  const Case cases[] = {{0, true, false}, {0, false, false}, {1, true, false}, {1, false, true}};
  for (const Case& c : cases) {
    AcmFlag acm(c.acm);
    TestMultiband mb;
    mb.InitializePlugin();
    // InitializePlugin turns this flag on itself, so the case's value has to be written
    // afterwards. The registry is then emptied and built again, because the order from the first
    // build came from the old flag.
    mb.SetObjectFlag(0, NPluginObject::kParameterOrderFlag, c.parameterOrder);
    mb.ClearParameters();
    mb.BuildParameterRegistry(false);
    const std::vector<std::string> names = RegisteredNames(mb);
    const int32_t pan = Position(names, "Band panorama 1");
    SCOPED_TRACE(testing::Message() << int(c.acm) << " " << c.parameterOrder);
    // A missing name gives -1 and would make the comparisons below meaningless, so the test stops
    // here in that case.
    ASSERT_GE(pan, 0);
    if (c.last) {
      EXPECT_GT(pan, Position(names, "Band 6 - P"));
    } else {
      EXPECT_EQ(pan, Position(names, "Band limit 5") + 1);
    }
  }
}

TEST(AudioPluginMB, CreateParametersSetsTheParameterOrderFlagAndAttachesBands) {
  TestMultiband mb;
  // Set on purpose before initialization, so that the check below shows the flag being cleared and
  // not just never set.
  mb.SetObjectFlag(0, NPluginObject::kSubPluginFlag, true);
  mb.InitializePlugin();
  EXPECT_NE(mb.GetObjectFlags(0) & NPluginObject::kParameterOrderFlag, 0);
  EXPECT_EQ(mb.GetObjectFlags(0) & NPluginObject::kSubPluginFlag, 0);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(mb.GetBand(i).GetBandIndex(), i);
    EXPECT_EQ(mb.GetBand(i).GetParent(), &mb);
    EXPECT_TRUE(mb.GetBand(i).IsChild());
    EXPECT_NE(mb.GetBand(i).GetObjectFlags(0) & NPluginObject::kParameterOrderFlag, 0);
  }
  std::vector<NAudioPlugin*> plugins;
  mb.CollectPlugins(plugins);
  // Seven is the plug-in itself plus its six bands. The parent comes first and the bands follow,
  // so the last entry is band index 5.
  ASSERT_EQ(plugins.size(), 7u);
  EXPECT_EQ(plugins[0], &mb);
  EXPECT_EQ(plugins[6], &mb.GetBand(5));
}

TEST(AudioPluginMB, ParameterAvailabilityFollowsTheBandCount) {
  TestMultiband mb;
  mb.InitializePlugin();
  EXPECT_EQ(mb.GetBandCount(), 3);
  struct Case {
    const char* name;
    bool available;
  };
  // With three bands in use, "Band 3 - P" is available and "Band 4 - P" is not. The plug-in's own
  // numbered parameters, such as "Band gain 6", stay available although band 6 is not in use.
  const Case cases[] = {{"Band 3 - P", true},     {"Band 4 - P", false},  {"Band 1 - P", true},
                        {"Band gain 6", true},    {"Band limit 5", true}, {"Dry/Wet", true},
                        {"Band panorama 6", true}};
  for (const Case& c : cases)
    EXPECT_EQ(mb.IsParameterAvailable(mb.Index(c.name)), c.available) << c.name;
  EXPECT_TRUE(mb.IsParameterAvailable(-1)); // no name at all
  mb.SetBandCount(6);
  EXPECT_TRUE(mb.IsParameterAvailable(mb.Index("Band 6 - P")));
}

TEST(AudioPluginMB, BandLinkCopiesToTheOtherActiveBands) {
  TestMultiband mb;
  mb.InitializePlugin();
  mb.SetBandCount(4);
  // Stores the value first and then reports it by hand, since OnParameterChanged is the call under
  // test that copies the value to the other bands.
  auto change = [&](const char* name, double value) {
    const int32_t index = mb.Index(name);
    mb.GetParameterRecord(index).parameter->SetNormalized(value);
    mb.OnParameterChanged(index, value);
  };
  // Reads all six bands and not just the four active ones, so a copy that goes too far shows up in
  // the last two entries.
  auto values = [&] {
    std::vector<double> v;
    for (int32_t i = 0; i < 6; ++i)
      v.push_back(mb.Band(i).p.GetNormalized());
    return v;
  };
  change("Band 2 - P", 0.8);
  EXPECT_EQ(values(), (std::vector<double>{0.5, 0.8, 0.5, 0.5, 0.5, 0.5})) << "link off";

  mb.SetLink(true);
  // Four bands are active, so 0.9 reaches bands 1 to 4, while bands 5 and 6 keep their starting
  // 0.5.
  change("Band 2 - P", 0.9);
  EXPECT_EQ(values(), (std::vector<double>{0.9, 0.9, 0.9, 0.9, 0.5, 0.5}));
  // The link works among active bands. An edit of band 5, which lies beyond the count of four,
  // stays where it was made.
  change("Band 5 - P", 0.1);
  EXPECT_EQ(values(), (std::vector<double>{0.9, 0.9, 0.9, 0.9, 0.1, 0.5})) << "band 5 inactive";
  // The band's own parameters have a letter after "Band ".
  change("Band gain 2", 0.75);
  EXPECT_EQ(mb.GetBandGain(0).GetNormalized(), 0.5);

  // From here the stored link is off, and Alt held in the open editor has to stand in for it. Band
  // 1 keeps 0.9 through the edit to 0.3 and takes 0.2 once Alt is down.
  mb.SetLink(false);
  FakeEditorWindow& window = mb.OpenEditor();
  change("Band 3 - P", 0.3);
  EXPECT_EQ(values()[0], 0.9) << "Alt not held";
  window.modifiers = NAudioPluginMB::kAltModifier;
  change("Band 3 - P", 0.2);
  EXPECT_EQ(values(), (std::vector<double>{0.2, 0.2, 0.2, 0.2, 0.1, 0.5}));
  // The window's modifiers still say Alt at this point. The edit to 0.6 must not spread, because
  // the editor is no longer shown.
  mb.SetEditorShown(false);
  change("Band 3 - P", 0.6);
  EXPECT_EQ(values()[0], 0.2) << "editor closed";
}

TEST(AudioPluginMB, BandLinkFromAnotherThreadStillPropagatesDuringAPropagation) {
  TestMultiband mb;
  mb.InitializePlugin();
  mb.SetBandCount(2);
  mb.SetLink(true);
  const int32_t band2 = mb.Index("Band 2 - P");
  // While band 1's propagation is under way on this thread, another thread's
  // edit of band 2 is not cut by it.
  struct Hook : NEventTarget {
    void OnNotify(NParameterEventData&) {
      // The other thread's copy into band 1 raises this same event again. The exchange lets the
      // first call through and turns later ones away; without it each call would start one more
      // thread and the nesting would not end.
      if (done.exchange(true)) return;
      std::thread other([this] {
        mb->GetParameterRecord(band2).parameter->SetNormalized(0.25);
        mb->OnParameterChanged(band2, 0.25);
      });
      // Waiting here keeps the first copy open until the second edit has finished. A lock held
      // across the copy and needed by the other thread would hang at this join.
      other.join();
    }
    TestMultiband* mb = nullptr;
    int32_t band2 = 0;
    std::atomic<bool> done{false};
  } hook;
  hook.mb = &mb;
  hook.band2 = band2;
  std::atomic<bool>& otherDone = hook.done;
  // Band index 0 is band 1, the target of the copy. The hook's fields are filled in before it is
  // connected, because the event may fire from then on.
  mb.Band(0).p.NotifyEvent().Connect(hook, &Hook::OnNotify);
  mb.GetParameterRecord(band2).parameter->SetNormalized(0.75);
  // Starts the chain: 0.75 is copied from band 2 to band 1, band 1's event runs the hook, and the
  // hook's thread puts 0.25 into both bands before this call returns.
  mb.OnParameterChanged(band2, 0.75);
  EXPECT_TRUE(otherDone.load());
  // The other thread's edit set band 1 to 0.25 inside the copy of 0.75.
  EXPECT_EQ(mb.Band(0).p.GetNormalized(), 0.25);
  EXPECT_EQ(mb.Band(1).p.GetNormalized(), 0.25);
}

TEST(AudioPluginMB, ChangeHandlersMarkTheCrossoverOrRebuildIt) {
  TestMultiband mb;
  mb.InitializePlugin();
  // A crossover is not built until a rate is known, and the type change further down expects a
  // finished build.
  mb.SetSampleRate(48000);
  auto signal = [](NParameterBase& p) { p.SignalChange(false, true, false); };
  signal(mb.GetCrossoverTone());
  EXPECT_TRUE(mb.IsCrossoverDirty());
  // Clearing the mark between signals ties each check to the one signal before it.
  mb.ClearCrossoverDirty();
  signal(mb.GetSplit(2));
  EXPECT_TRUE(mb.IsCrossoverDirty());
  mb.ClearCrossoverDirty();
  signal(mb.GetCrossoverSpectralResolution());
  EXPECT_TRUE(mb.IsCrossoverDirty());
  // The spectral resolution also starts a latency recheck. Its countdown of 12000 is a quarter of
  // the 48000 set above.
  EXPECT_EQ(mb.GetLatencyRecheckCountdown(), 12000);

  // A type change builds at once: the split points take its template.
  mb.GetCrossoverType().GetValue().SetIndex(kCrossoverLevel);
  signal(mb.GetCrossoverType());
  EXPECT_FALSE(mb.IsCrossoverDirty());
  EXPECT_EQ(mb.GetBuiltCrossoverType(), kCrossoverLevel);
  EXPECT_EQ(mb.GetSplit(0).GetTemplate(), mb.GetSplitTemplates().For(NSplitTemplate::kLevel));
  // The level crossover reads its slope without a rebuild.
  signal(mb.GetCrossoverLevelSlope());
  EXPECT_FALSE(mb.IsCrossoverDirty());
  mb.GetCrossoverType().GetValue().SetIndex(kCrossoverAnalog);
  signal(mb.GetCrossoverType());
  // The same slope signal that the level type ignored marks the crossover once the analog type is
  // back. That type also leaves the split points without a template.
  signal(mb.GetCrossoverLevelSlope());
  EXPECT_TRUE(mb.IsCrossoverDirty());
  EXPECT_EQ(mb.GetSplit(0).GetTemplate(), nullptr);
}

TEST(AudioPluginMB, RebuiltSetsAreTakenByOneExchange) {
  TestMultiband mb;
  mb.InitializePlugin();
  // Null means that no new set has been published since the last take, so the caller goes on with
  // the one it has.
  EXPECT_EQ(mb.TakeCrossover(), nullptr);
  mb.ReInitializeCrossover(true); // no rate yet: nothing built
  EXPECT_EQ(mb.TakeCrossover(), nullptr);
  mb.SetSampleRate(48000);
  mb.ReInitializeCrossover(true);
  NCrossoverSet* first = mb.TakeCrossover();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->builtType, kCrossoverAnalog);
  EXPECT_EQ(static_cast<int32_t>(first->bandMasks.size()), 3);

  mb.GetCrossoverType().GetValue().SetIndex(kCrossoverLinearPhase);
  mb.ReInitializeCrossover(false);
  // The reported latency already belongs to the new set, before anything has taken it.
  EXPECT_GT(mb.GetCrossoverLatency(), 0);
  // Published but not taken: the old set still serves; the block's exchange
  // allocates nothing.
  NCrossoverSet* taken = nullptr;
  const int64_t allocations =
      allocationtest::AllocationsDuring([&] { taken = mb.TakeCrossover(); });
  // A count of zero proves something just where the counter sees every allocation, so the check
  // depends on that.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->builtType, kCrossoverLinearPhase);
  EXPECT_EQ(taken->latency, mb.GetCrossoverLatency());
  // The first set is freed off the audio thread, by the next collection.
  mb.CollectCrossover();
}

TEST(AudioPluginMB, AChangeDuringABuildIsServedByTheNext) {
  TestMultiband mb;
  mb.InitializePlugin();
  mb.SetSampleRate(48000);
  // Edits from two threads beside builds from a third: a change that lands
  // after a build read its settings leaves the mark set for the next one.
  std::atomic<bool> stop{false};
  std::atomic<int32_t> signalled{0}, texts{0};
  std::thread editor([&] {
    for (int i = 0; !stop.load(); ++i) {
      mb.GetCrossoverTone().SignalChange(false, true, false);
      ++signalled;
    }
  });
  // Reads a split point's text while the builds run, since a build also assigns the split points'
  // templates.
  std::thread splitter([&] {
    for (int i = 0; !stop.load(); ++i) {
      mb.GetSplit(0).GetValueText();
      ++texts;
    }
  });
  // Taken before the first build, so the increase of 50 that is awaited below comes from edits
  // made during the builds.
  const int32_t signalledBefore = signalled.load(), textsBefore = texts.load();
  const auto build = [&] {
    mb.ReInitializeCrossover(false);
    mb.TakeCrossover();
  };
  for (int i = 0; i < 50; ++i)
    build();
  // Then builds until both edit threads ran beside them.
  WaitUntil([&] {
    build();
    return signalled.load() >= signalledBefore + 50 && texts.load() >= textsBefore + 50;
  });
  stop = true;
  // Both threads must have ended before the last checks. A signal that arrived after the final
  // build would set the mark again and make the result depend on timing.
  editor.join();
  splitter.join();
  mb.GetCrossoverTone().SignalChange(false, true, false);
  EXPECT_TRUE(mb.IsCrossoverDirty());
  mb.ReInitializeCrossover(false);
  EXPECT_FALSE(mb.IsCrossoverDirty());
}

TEST(AudioPluginMB, TakesTheFirstBandsInputMeteringAndBuses) {
  // A band with two input buses and bit 0x20 set in its options, the two properties that the
  // plug-in is expected to take over.
  struct MeteringBand : TestBand {
    MeteringBand() : TestBand(BandKind::kTransparent) {
      Config().optionA |= 0x20;
      SetBusCounts(2, 1);
    }
  };
  struct MeteredMultiband : NAudioPluginMB {
    MeteredMultiband() : NAudioPluginMB("Metered") {
      for (int i = 0; i < kMaxBands; ++i)
        AddBand(std::make_unique<MeteringBand>());
    }
  } mb;
  mb.InitializePlugin();
  EXPECT_NE(mb.Config().optionA & 0x20, 0);
  EXPECT_EQ(mb.GetInputBusCount(), 2);

  // No bands at all: parameters without band lists, nothing to free.
  struct Bandless : NAudioPluginMB {
    Bandless() : NAudioPluginMB("Bandless") {}
  } empty;
  empty.InitializePlugin();
  EXPECT_EQ(empty.GetSplitCount(), 0);
  // The band count stays at 1 even when no band object was added, and one band needs no split.
  EXPECT_EQ(empty.GetBandCount(), 1);
}
