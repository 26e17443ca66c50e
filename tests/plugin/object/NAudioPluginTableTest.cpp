/*
 * Checks how a plug-in assembles its parameter table from its own parameters, the standard ones,
 * its modulation sources and attached sub-plug-ins, and what a rebuild has to keep intact. The
 * test plug-ins override steps of the build to count rebuilds and to run code in the middle of
 * one. A container attaches its child while the channels are set up and adds the child's
 * parameters when the table is registered, so both happen inside InitializePlugin. Option bytes
 * decide which parameters join and are therefore set before that call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/plugin/PluginChildFakes.h"
#include "tests/plugin/PluginTestSupport.h"
#include "TestText.h"
#include "core/containers/NException.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

using namespace pluginfakes;

class TablePlugin : public NAudioPlugin {
public:
  explicit TablePlugin(const char* name = "Orvela") : NAudioPlugin(NString::FromAnsi(name)) {}

  // Rewrites the name in place and returns true only for an entry in the map; other names are left
  // as they are.
  bool TranslateParameterName(NString& name) override {
    const auto found = renames.find(Printable(name));
    if (found == renames.end()) return false;
    name = NString::FromAnsi(found->second.c_str());
    return true;
  }
  bool ClearAll() override {
    // The counter is noted before the hook runs, because the hook may start a nested rebuild that
    // comes back here. The outer value then stands in front of the inner one.
    suppressionSeen.push_back(GetAutomationSuppression());
    if (onClear) onClear();
    return NAudioPlugin::ClearAll();
  }
  void RebuildRegistry() override {
    ++rebuilds;
    NAudioPlugin::RebuildRegistry();
  }
  bool Has(const char* name) { return FindParameter(NString::FromAnsi(name)) >= 0; }
  // Also false for a name missing from the table, so a false result alone does not show that the
  // parameter exists.
  bool IsPublic(const char* name) {
    const int32_t index = FindParameter(NString::FromAnsi(name));
    return index >= 0 &&
           (GetParameterRecord(index).parameter->GetFlags(0) & NParameterBase::kPublic) != 0;
  }
  // The casts here and below are unchecked. They hold because the fixture's creators supply fakes,
  // and they need an initialised plug-in with an index inside its list.
  FakeMultiParameter& Multi(size_t i) {
    return static_cast<FakeMultiParameter&>(*GetMultiParameters()[i]);
  }
  FakeModulator& Modulator(size_t i) { return static_cast<FakeModulator&>(*GetModulators()[i]); }
  FakeMIDIController& Controller(size_t i) {
    return static_cast<FakeMIDIController&>(*GetMIDIControllers()[i]);
  }
  FakeNoteController& NoteController(size_t i) {
    return static_cast<FakeNoteController&>(*GetNoteControllers()[i]);
  }

  std::map<std::string, std::string> renames;
  std::vector<int32_t> suppressionSeen;
  std::function<void()> onClear;
  int rebuilds = 0;
};

// A container with one child, attached while its lists are made, whose
// parameters join the container's table under "Band 1".
class Container : public TablePlugin {
public:
  explicit Container(bool hide = false) : hide(hide) {}
  void SetupChannels() override {
    NAudioPlugin::SetupChannels();
    // Reads forwardLatency during InitializePlugin, so a test has to change it before that call.
    AttachSubPlugin(child, forwardLatency);
  }
  void RegisterParameters() override {
    NAudioPlugin::RegisterParameters();
    AddSubPluginParameters(child, NString("Band 1"), hide);
  }

  // As a member, the child is destroyed before the container's NAudioPlugin base, so its parent
  // still exists while it goes.
  TablePlugin child{"Band"};
  bool hide;
  bool forwardLatency = true;
};

class NAudioPluginTableTest : public PluginTest {
protected:
  ScopedCreators creators;
};

TEST_F(NAudioPluginTableTest, StandardParametersJoinByOptionBitsAndStayPrivate) {
  // The first three fields are bit masks, to be cleared in optionL, set in optionA and cleared in
  // optionN; the last two say which standard parameters are then expected.
  struct Case {
    uint8_t clearL, setA, clearN;
    bool bypass, oversampling;
  };
  // The first row leaves the options alone and has everything. Clearing 0x10 removes Bypass only;
  // setting 0x80 or clearing 0x01 each removes the three oversampling parameters.
  const Case cases[] = {{0, 0, 0, true, true},
                        {0x10, 0, 0, false, true},
                        {0, 0x80, 0, true, false},
                        {0, 0, 0x01, true, false}};
  for (const Case& c : cases) {
    TablePlugin plugin;
    plugin.Config().optionL &= static_cast<uint8_t>(~c.clearL);
    plugin.Config().optionA |= c.setA;
    plugin.Config().optionN &= static_cast<uint8_t>(~c.clearN);
    plugin.Config().modulatorCount = 1;
    plugin.InitializePlugin();
    SCOPED_TRACE(testing::Message() << int(c.clearL) << int(c.setA) << int(c.clearN));
    EXPECT_EQ(plugin.Has("Bypass"), c.bypass);
    for (const char* name : {"Oversampling (normal)", "Oversampling (offline)", "HQ oversampling"})
      EXPECT_EQ(plugin.Has(name), c.oversampling) << name;
    EXPECT_TRUE(plugin.Has("LFO 1 - Rate"));
    // Only the four multiparameters reach the host, first.
    EXPECT_EQ(plugin.GetHostParameterCount(), 4);
    for (const char* name : {"Bypass", "HQ oversampling", "LFO 1 - Rate"})
      EXPECT_FALSE(plugin.IsPublic(name)) << name;
    EXPECT_TRUE(plugin.IsPublic("Multi 1"));
    EXPECT_LT(plugin.FindParameter(NString("Multi 4")), 4);
  }
}

TEST_F(NAudioPluginTableTest, ControllersArpeggiatorAndTheMultiparameterOnlyOption) {
  TablePlugin plugin;
  plugin.SetPluginId(NString("nxXx"));
  plugin.Config().controllerCount = 33;
  plugin.Config().optionM |= 0x20;
  // This bit leaves only the multiparameters to the host: Gain is in the table because of its flag
  // but is not public, and the host still counts four.
  plugin.Config().optionP |= 0x08;
  TestParameter own(&plugin, "Gain");
  own.SetFlag(0, NParameterBase::kRegisteredByDefault, true);
  plugin.InitializePlugin();
  EXPECT_TRUE(plugin.Has("Controller 32"));
  EXPECT_FALSE(plugin.Has("Controller 33"));
  EXPECT_TRUE(plugin.Has("Arp rate"));
  EXPECT_EQ(static_cast<FakeArpeggiator*>(plugin.GetArpeggiator())->idBase, 91100);
  EXPECT_FALSE(plugin.IsPublic("Gain"));
  EXPECT_TRUE(plugin.IsPublic("Multi 2"));
  EXPECT_EQ(plugin.GetHostParameterCount(), 4);

  // Has the same arpeggiator bit but another id, so the differing id base comes from the plug-in
  // id and not from the option.
  TablePlugin other;
  other.SetPluginId(NString("NXXY"));
  other.Config().optionM |= 0x20;
  other.InitializePlugin();
  EXPECT_EQ(static_cast<FakeArpeggiator*>(other.GetArpeggiator())->idBase, 0);
  // The parameter own is declared after the plug-in and destroyed before it, so the plug-in is
  // uninitialised while the parameter still exists.
  plugin.Uninitialize();
}

TEST_F(NAudioPluginTableTest, NestedRebuildsSuppressAutomationAndLeaveTheCounterAtZero) {
  TablePlugin plugin;
  plugin.InitializePlugin();
  int32_t nested = -1;
  bool othersLockedOut = false;
  plugin.onClear = [&] {
    // The hook runs again inside the nested rebuild, when two values have been noted. Returning
    // then stops the recursion after one level.
    if (plugin.suppressionSeen.size() > 1) return;
    // Tried from another thread because the rebuilding thread holds the locks and might be let in
    // again. Even shared access to the registry lock has to be refused, so the rebuild holds that
    // one exclusively.
    std::thread other([&] {
      othersLockedOut = !plugin.GetProcessingLock().Acquire(false, true, false) &&
                        !plugin.GetRegistryLock().Acquire(false, false, false);
    });
    other.join();
    // The outer rebuild has raised the counter to 1 and this one raises it to 2. It returns 1 to
    // show that it ran inside another, whereas the outermost returns 0.
    nested = plugin.RebuildParameterTable(false);
  };
  EXPECT_EQ(plugin.RebuildParameterTable(false), 0);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(plugin.suppressionSeen, (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(othersLockedOut);
  EXPECT_EQ(plugin.GetAutomationSuppression(), 0);
  EXPECT_TRUE(plugin.Has("Bypass"));
  // Lowering a counter that is already zero leaves it at zero instead of going negative.
  EXPECT_EQ(plugin.LowerAutomationSuppression(), 0);

  // A failing rebuild lowers the counter on its way out.
  plugin.onClear = [] { NException::Raise("Clear failed."); };
  // The exception has to reach the caller as well as unwind the counter; a rebuild that swallowed
  // it would fail here.
  EXPECT_THROW(plugin.RebuildParameterTable(false), NException);
  EXPECT_EQ(plugin.GetAutomationSuppression(), 0);
}

TEST_F(NAudioPluginTableTest, AttachSubPluginAdoptsTheChild) {
  struct Case {
    uint8_t parentF, childF, parentA;
    bool keepBuses;
    uint8_t expectedF, expectedA;
    int32_t inputs, outputs;
  };
  const Case cases[] = {
      {0xB8, 0x10, 0x80, false, 0xB8, 0x88, 1, 1}, // bit 4 kept: the child had it
      {0xB8, 0x00, 0x00, true, 0xA8, 0x08, 2, 2},  // bit 4 not taken
      {0x10, 0xBC, 0x00, false, 0x94, 0x08, 1, 1}, // bits 3, 5, 7 cleared
  };
  for (const Case& c : cases) {
    TablePlugin parent;
    parent.Config().optionF = c.parentF;
    parent.Config().optionA |= c.parentA;
    // Without keepBuses both the option bit and the object flag are off, and the child's two input
    // and two output buses shrink to one each.
    if (!c.keepBuses) parent.Config().optionG &= static_cast<uint8_t>(~0x10);
    parent.SetObjectFlag(0, 0x40, c.keepBuses);
    // A sub-plug-in's own CreateParameters leaves the flag as it is.
    parent.SetObjectFlag(0, NPluginObject::kSubPluginFlag, !c.keepBuses);
    parent.InitializePlugin();
    // Declared after the parent, so in each round the child is destroyed first.
    TablePlugin child("Band");
    child.Config().optionF = c.childF;
    child.SetBusCounts(2, 2);
    parent.AttachSubPlugin(child, false);
    SCOPED_TRACE(testing::Message() << int(c.parentF) << " " << int(c.childF));
    // Initialize's own table build sets F bit 7 of a plug-in keeping one.
    EXPECT_EQ(child.Config().optionF & 0x7f, c.expectedF & 0x7f);
    // Bit 3 is set in the child in each row, while bit 7 follows the parent: 0x80 there gives 0x88
    // here, otherwise 0x08.
    EXPECT_EQ(child.Config().optionA & 0x88, c.expectedA);
    EXPECT_EQ(child.GetInputBusCount(), c.inputs);
    EXPECT_EQ(child.GetOutputBusCount(), c.outputs);
    EXPECT_EQ(child.GetChannelMode(), 11);
    EXPECT_EQ((child.GetObjectFlags(0) & 0x40) != 0, c.keepBuses);
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_TRUE(child.IsChild());
    EXPECT_EQ(&child.GetSharedRecord(), &parent.GetSharedRecord());
    EXPECT_EQ(child.GetUndoSuspension(), 1);
    EXPECT_NE(child.Config().optionB & 0x01, 0);
    // The inherited bit 7 of optionA also decides the child's own table, so the child has to take
    // over the byte before its parameters are registered.
    EXPECT_EQ(child.Has("HQ oversampling"), (c.parentA & 0x80) == 0);
    // Option byte G bit 3: the child's MIDI part joins the parent's, until
    // the child is uninitialised.
    ASSERT_EQ(parent.children.Count(), 1);
    EXPECT_EQ(parent.children[0], static_cast<NMIDIProcessorBase*>(&child));
    child.Uninitialize();
    EXPECT_EQ(parent.children.Count(), 0);
  }
}

// A parent that forwards a note after its child went without Uninitialize
// would reach freed memory (ASan).
TEST_F(NAudioPluginTableTest, AChildDestroyedWithoutUninitializeLeavesTheMIDIList) {
  TablePlugin parent;
  parent.InitializePlugin();
  {
    TablePlugin child("Band");
    parent.AttachSubPlugin(child, false);
    ASSERT_EQ(parent.children.Count(), 1);
  }
  EXPECT_EQ(parent.children.Count(), 0);
  // Runs with the child already destroyed, so that an entry left in the list would be used after
  // its end.
  parent.ResetAll();
}

TEST_F(NAudioPluginTableTest, ChildEventsReachTheParent) {
  Container container;
  container.SetSampleRate(48000);
  container.InitializePlugin();
  TablePlugin& child = container.child;
  ASSERT_TRUE(container.Has("Band 1 - Bypass"));
  // Compared again after the rebuild: the child's records have to be replaced, not added a second
  // time.
  const int32_t records = container.GetParameterCount();
  const int rebuildsBefore = container.rebuilds;

  EXPECT_EQ(child.RebuildParameterTable(false), 0);
  // Exactly one more, so a child's rebuild must not make the container rebuild twice.
  EXPECT_EQ(container.rebuilds, rebuildsBefore + 1);
  EXPECT_EQ(container.GetParameterCount(), records);
  EXPECT_TRUE(container.Has("Band 1 - Bypass"));
  EXPECT_EQ(container.GetAutomationSuppression(), 0);

  NLatencyChangeData latency;
  latency.recheck = true;
  child.GetLatencyChangedEvent().ExecuteImmediately(latency);
  // The expected countdown is a quarter of the sample rate set at the start, which is why the rate
  // has to be known before the event.
  EXPECT_EQ(container.GetLatencyRecheckCountdown(), 12000);
  container.SetRequestedMaxBlockLength(300);
  NEventData block;
  child.GetBlockSizeEvent().ExecuteImmediately(block);
  // The request was made on the container, but the event was raised on the child; the new length
  // shows that it travelled up.
  EXPECT_EQ(container.GetMaxBlockLength(), 300);

  // A parent that defers rebuilds is cleared with its child but rebuilds
  // later itself.
  container.SetRegistryFlag(NAudioPluginBase::kRebuildsDeferred, true);
  child.RebuildParameterTable(false);
  // The child's records are borrowed, so the container may not keep a table that refers to them
  // across the child's rebuild. It stays empty until its own deferred build.
  EXPECT_EQ(container.GetParameterCount(), 0);
  EXPECT_TRUE(child.Has("Bypass"));
}

TEST_F(NAudioPluginTableTest, LatencyIsForwardedOnlyWhenAsked) {
  Container container;
  container.forwardLatency = false;
  container.SetSampleRate(48000);
  container.InitializePlugin();
  NLatencyChangeData latency;
  latency.recheck = true;
  container.child.GetLatencyChangedEvent().ExecuteImmediately(latency);
  // -1 means that no re-check is pending; the same event sets a countdown in the test above, where
  // forwarding is on.
  EXPECT_EQ(container.GetLatencyRecheckCountdown(), -1);
}

TEST_F(NAudioPluginTableTest, AChildsOwnLocksAreReentrantForTheirHolder) {
  TablePlugin parent;
  // Set on the parent before it is initialised; the child is expected to take the flag over and
  // then to have locks apart from its parent's.
  parent.SetObjectFlag(1, NPluginObject::kOwnLocks, true);
  parent.InitializePlugin();
  TablePlugin child("Band");
  parent.AttachSubPlugin(child, true);
  EXPECT_NE(child.GetObjectFlags(1) & NPluginObject::kOwnLocks, 0);
  EXPECT_NE(&child.GetProcessingLock(), &parent.GetProcessingLock());
  EXPECT_NE(&child.GetProcessingLock(), &child.GetParameterLock());

  for (NLockable* lock : {&child.GetProcessingLock(), &child.GetParameterLock()}) {
    ASSERT_NE(dynamic_cast<NSRWLock*>(lock), nullptr);
    // Probes from another thread, since the test's own thread is the holder and would be let in. A
    // lock it gets is released at once, so a probe leaves the state as it was.
    const auto othersGet = [lock](bool exclusive) {
      bool got = false;
      std::thread other([&] {
        got = lock->Acquire(false, exclusive, false);
        if (got) lock->Release(exclusive);
      });
      other.join();
      return got;
    };
    ASSERT_TRUE(lock->Acquire(false, false, false));
    EXPECT_TRUE(lock->Acquire(false, false, false));
    // Goes from shared to exclusive while this thread already holds the lock twice. That can
    // succeed only because no other thread shares it.
    EXPECT_TRUE(lock->Acquire(false, true, false));
    EXPECT_FALSE(othersGet(false));
    EXPECT_FALSE(othersGet(true));
    lock->Release(true);
    // Giving up the exclusive hold leaves the two shared ones, so others may read but not write.
    EXPECT_FALSE(othersGet(true));
    EXPECT_TRUE(othersGet(false));
    // One release for each of the two shared holds; with one missing, the exclusive probe at the
    // end would fail.
    lock->Release(false);
    lock->Release(false);
    EXPECT_TRUE(othersGet(true));
  }
}

TEST_F(NAudioPluginTableTest, SubPluginParametersJoinUnderThePrefix) {
  // hide and multiParametersOnly both limit what is offered, but in different ways: hide keeps the
  // records and makes them private, while the other, an option of the child, leaves out
  // oversampling parameters.
  struct Case {
    bool hide, multiParametersOnly, joins;
  };
  for (const Case& c : {Case{false, false, true}, Case{true, false, true}, Case{false, true, true},
                        Case{true, true, true}, Case{false, false, false}}) {
    Container container(c.hide);
    if (c.multiParametersOnly) container.child.Config().optionI |= 0x20;
    if (!c.joins) container.Config().optionG &= static_cast<uint8_t>(~0x04);
    container.InitializePlugin();
    SCOPED_TRACE(testing::Message() << c.hide << c.multiParametersOnly << c.joins);
    TablePlugin& child = container.child;
    EXPECT_EQ(container.Has("Band 1 - Multi 1"), c.joins);
    EXPECT_EQ(container.Has("Band 1 - Bypass"), c.joins);
    EXPECT_EQ(container.Has("Band 1 - HQ oversampling"), c.joins && !c.multiParametersOnly);
    EXPECT_EQ(container.IsPublic("Band 1 - Multi 1"), c.joins && !c.hide);
    if (!c.joins) {
      for (int32_t i = 0; i < container.GetParameterCount(); ++i)
        EXPECT_FALSE(container.GetParameterRecord(i).borrowed) << i;
      // Nothing joined, so the records looked up below do not exist.
      continue;
    }
    const int32_t index = container.FindParameter(NString("Band 1 - Multi 1"));
    const NAudioPluginBase::Parameter& record = container.GetParameterRecord(index);
    EXPECT_TRUE(record.borrowed);
    // The container's record points to the child's own parameter object, not to a copy, and is
    // marked as borrowed.
    EXPECT_EQ(record.parameter, &child.Multi(0).GetHostParameter());
    const NAudioPluginBase::Parameter& bypass =
        container.GetParameterRecord(container.FindParameter(NString("Band 1 - Bypass")));
    EXPECT_TRUE(bypass.borrowed);
    EXPECT_EQ(bypass.parameter, &child.GetBypassParameter());
  }
}

TEST_F(NAudioPluginTableTest, LinkedParametersAreFoundThroughEverySource) {
  enum Source { kMulti, kModulator, kParamLock, kMIDIController, kNoteController, kNone };
  for (Source source : {kMulti, kModulator, kParamLock, kMIDIController, kNoteController, kNone}) {
    TablePlugin plugin;
    plugin.Config().modulatorCount = 1;
    plugin.InitializePlugin();
    const int32_t bypass = plugin.FindParameter(NString("Bypass"));
    auto& lock = static_cast<FakeParamLock&>(*plugin.GetParameterLockList());
    switch (source) {
    case kMulti:
      plugin.Multi(1).links = {bypass};
      break;
    case kModulator:
      plugin.Modulator(0).links = {bypass};
      break;
    case kParamLock:
      lock.links = {bypass};
      break;
    case kMIDIController:
      plugin.Controller(3).index = bypass;
      break;
    case kNoteController:
      plugin.NoteController(3).index = bypass;
      break;
    case kNone:
      // -1 and the parameter count lie just outside the table on either side; neither may count as
      // a link or be used as an index.
      plugin.Multi(0).links = {-1, plugin.GetParameterCount()};
      plugin.Controller(0).index = -1;
      break;
    }
    SCOPED_TRACE(source);
    EXPECT_EQ(plugin.IsParameterLinked(plugin.GetBypassParameter()), source != kNone);
    // Nothing links to this parameter in any of the rounds, so a check that only asked whether
    // some link exists would fail here.
    EXPECT_FALSE(plugin.IsParameterLinked(plugin.GetHQOversampling()));
    // ClearAll drops the links of multiparameters and modulators only.
    EXPECT_EQ(plugin.ClearAll(), source == kMulti || source == kModulator || source == kNone);
  }
}

TEST_F(NAudioPluginTableTest, ControllerTargetsAreResolvedByName) {
  TablePlugin plugin;
  plugin.Config().modulatorCount = 1;
  plugin.InitializePlugin();
  plugin.renames["HQ"] = "HQ oversampling";
  plugin.Controller(0).target = NString("Bypass");
  plugin.Controller(1).target = NString("HQ");
  plugin.Controller(2).target = NString("Gone");
  plugin.Controller(4).target = NString("bypas"); // an older name, found by containment
  plugin.NoteController(0).target = NString("Multi 2");
  // Initialisation may have resolved the sources already, so the counts are compared relative to
  // this one. The multiparameter, the modulator and the lock list are expected to be level.
  const int resolvedBefore = plugin.Multi(0).resolved;

  plugin.ResolveControllerTargets();
  EXPECT_EQ(plugin.Controller(0).index, plugin.FindParameter(NString("Bypass")));
  EXPECT_EQ(plugin.Controller(1).index, plugin.FindParameter(NString("HQ oversampling")));
  // A name that no translation can place gives -1 rather than keeping an earlier index.
  EXPECT_EQ(plugin.Controller(2).index, -1);
  EXPECT_EQ(plugin.Controller(3).index, -1); // no name
  EXPECT_EQ(plugin.Controller(4).index, plugin.FindParameter(NString("Bypass")));
  EXPECT_EQ(plugin.NoteController(0).index, plugin.FindParameter(NString("Multi 2")));
  EXPECT_EQ(plugin.NoteController(1).index, -1);
  EXPECT_EQ(plugin.Multi(0).resolved, resolvedBefore + 1);
  EXPECT_EQ(plugin.Modulator(0).resolved, resolvedBefore + 1);
  EXPECT_EQ(static_cast<FakeParamLock*>(plugin.GetParameterLockList())->resolved,
            resolvedBefore + 1);

  // A rebuild resolves again against the new table.
  plugin.RebuildParameterTable(false);
  EXPECT_EQ(plugin.Multi(0).resolved, resolvedBefore + 2);
  EXPECT_EQ(plugin.Controller(1).index, plugin.FindParameter(NString("HQ oversampling")));
}

TEST_F(NAudioPluginTableTest, SetupHandsTheRateToTheModulationSources) {
  TablePlugin plugin;
  plugin.Config().modulatorCount = 2;
  plugin.InitializePlugin();
  plugin.SetSampleRate(48000);
  // Only this modulator is enabled and linked, so it gets the processing channels; the second is
  // neither and gets none.
  plugin.Modulator(0).enabled = plugin.Modulator(0).perBlock = true;
  plugin.Modulator(0).links = {0};
  plugin.Modulator(1).perBlock = true;
  // Has to be chosen before Setup, which works out the rate: index 1 doubles 48000 to 96000.
  plugin.GetOversamplingNormal().GetValue().SetIndex(1);
  plugin.Setup();
  EXPECT_DOUBLE_EQ(plugin.Multi(3).rate, 96000.0);
  // The rate also reaches the modulator that is switched off, unlike the channels.
  EXPECT_DOUBLE_EQ(plugin.Modulator(1).rate, 96000.0);
  EXPECT_EQ(plugin.Modulator(0).channels, plugin.GetProcessingChannelCount());
  EXPECT_EQ(plugin.Modulator(1).channels, 0);
  // The modulators' MIDI parts joined the plug-in's.
  ASSERT_EQ(plugin.children.Count(), 2);
  // The list follows the order of the modulators, so entry 1 belongs to the second.
  EXPECT_EQ(plugin.children[1], &plugin.Modulator(1).GetMIDIProcessor());
}

} // namespace
