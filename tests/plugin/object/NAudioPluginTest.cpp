/*
 * Checks the behaviour of NAudioPlugin through small subclasses whose hooks count calls, return
 * settable values or throw. A plug-in is constructed, its Config fields are written,
 * InitializePlugin creates its parameters and helpers, and a sample rate followed by Setup derives
 * the oversampling factor, channel counts, latency and delay lines that the checks read. The order
 * matters, because creation takes the configuration as it stands, and Setup does nothing before
 * initialisation or without a usable rate. Process-wide state such as PluginProcessState, the
 * installed creators, the gMade counts and the exception observer is shared between plug-ins, so
 * tests reset or restore what they change there.
 */
#include "plugin/object/NAudioPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "tests/plugin/PluginChildFakes.h"
#include "tests/plugin/PluginTestSupport.h"
#include "TestText.h"
#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"

namespace {

using namespace pluginfakes;

class TestPlugin : public NAudioPlugin {
public:
  explicit TestPlugin(const char* name = "Orvela") : NAudioPlugin(NString::FromAnsi(name)) {}
  void DestroyEditorContents() override {
    ++contentsDestroyed;
    // The cast gives null for any other window and when there is none, so those cases only count
    // the call; a ThrowingWindow goes on to throw from inside the plug-in's tear-down.
    if (auto* window = dynamic_cast<ThrowingWindow*>(GetEditorWindow())) window->DestroyContents();
  }
  int contentsDestroyed = 0;
};

// Filled by RecordLog, a plain function that can carry no state of its own, hence the global. It
// outlives each test, so a test that installs the observer clears it first.
std::vector<NString> gLogged;
void RecordLog(const NString& text) {
  gLogged.push_back(text);
}

class NAudioPluginTest : public PluginTest {
protected:
  // A fixture member, so it exists for one test: it is built before the test body runs and
  // outlives every plug-in declared in that body.
  ScopedCreators creators;
};

TEST_F(NAudioPluginTest, ANewPluginHasTheStandardDefaults) {
  TestPlugin plugin;
  // Both choices hold the same 15 items at indexes 0 to 14. The factor is not the index plus one
  // throughout: indexes 1, 3 and 7 are 2x, 4x and 8x, but index 14 is 1024x.
  for (NParameterList* list : {&plugin.GetOversamplingNormal(), &plugin.GetOversamplingOffline()}) {
    EXPECT_EQ(Printable(list->GetValueText()), "1x");
    EXPECT_EQ(list->GetValue().GetItemCount(), 15);
    // Asks for the text of a normalised position, here the last item, while the stored choice
    // stays at 1x.
    EXPECT_EQ(Printable(list->GetDisplayText(1.0)), "1024x");
    EXPECT_EQ(list->GetFlags(0) & (NParameterBase::kPublic | 0x80), 0);
    EXPECT_FALSE(list->StoresItself());
  }
  EXPECT_EQ(Printable(plugin.GetOversamplingNormal().GetName(false)), "Oversampling (normal)");
  EXPECT_TRUE(plugin.GetHQOversampling().GetState());
  EXPECT_EQ(plugin.GetHQOversampling().GetFlags(0) & NParameterBase::kPublic, 0);
  EXPECT_FALSE(plugin.IsBypassed());
  EXPECT_EQ(plugin.GetBypassParameter().GetFlags(0) & (NParameterBase::kShownInEditor | 0x80), 0);
  EXPECT_NE(plugin.GetBypassParameter().GetFlags(0) & NParameterBase::kPublic, 0);
  EXPECT_EQ(plugin.Config().oversamplingFactor, 1);
  EXPECT_EQ(plugin.Config().optionN, 0x2b);
  EXPECT_EQ(plugin.GetControllerMap()[2], 11);
  EXPECT_EQ(plugin.GetControllerMap()[15], 135);

  const NPluginSharedBlock& shared = plugin.GetSharedBlock();
  // Compares addresses: the plug-in must hand out the block of the process itself, not a copy with
  // equal contents.
  EXPECT_EQ(&shared, &PluginProcessState().sharedBlock);
  // Equal temperament around note 69: 440 * 2^((n - 69) / 12), which gives about 8.176 Hz for note
  // 0 and 12543.85 Hz for note 127. The tolerance grows with the size of the value.
  EXPECT_DOUBLE_EQ(shared.noteFrequencies[69], 440.0);
  EXPECT_NEAR(shared.noteFrequencies[0], 8.175798915643707, 1e-12);
  EXPECT_NEAR(shared.noteFrequencies[127], 12543.853951415975, 1e-9);
}

TEST_F(NAudioPluginTest, MultiparameterCountsSetTheirOptionBits) {
  struct Case {
    int32_t count;
    uint8_t bits;
  };
  // The two bits add up rather than exclude each other: 15 sets neither, 16 sets 0x02, and 32 sets
  // 0x01 besides 0x02. Bit 0x02 of optionI is set for all three counts.
  for (const Case& c : {Case{15, 0x00}, Case{16, 0x02}, Case{32, 0x03}}) {
    TestPlugin plugin;
    plugin.Config().requestedMultiParameterCount = c.count;
    plugin.InitializePlugin();
    EXPECT_EQ(plugin.Config().optionC & 0x03, c.bits) << c.count;
    EXPECT_EQ(static_cast<int32_t>(plugin.GetMultiParameters().size()), c.count);
    EXPECT_NE(plugin.Config().optionI & 0x02, 0);
  }
}

TEST_F(NAudioPluginTest, AmbisonicsWidensOnlyPluginsOfMoreThanTwoChannels) {
  TestPlugin wide; // the first plug-in of the process reads the configuration file
  TestPlugin stereo;
  // The flag belongs to the process, so it is on only around the two CreateParameters calls and
  // goes back to false before the checks; left on, it would widen plug-ins made later.
  PluginProcessState().ambisonics = true;
  wide.CreateParameters();
  stereo.Config().maxChannels = 2;
  stereo.CreateParameters();
  PluginProcessState().ambisonics = false;
  EXPECT_EQ(wide.Config().maxChannels, 64);
  EXPECT_NE(wide.Config().optionP & 0x02, 0);
  EXPECT_EQ(stereo.Config().maxChannels, 2);
  EXPECT_EQ(stereo.Config().optionP & 0x02, 0);
  // Bypass leaves the host's list.
  EXPECT_EQ(wide.GetBypassParameter().GetFlags(0) & NParameterBase::kPublic, 0);
}

// Compares three kinds: a top-level plug-in, a child that makes its own modulators but no
// controllers, and a child that makes none of the counted helpers. What a plug-in creates depends
// on its parent, its child flag and its option bits, all of which are in place before
// InitializePlugin.
TEST_F(NAudioPluginTest, WhatEachKindOfPluginCreates) {
  TestPlugin top;
  top.InitializePlugin();
  EXPECT_EQ(gMade.multiParameters, 4);
  EXPECT_EQ(gMade.midiControllers, 32);
  EXPECT_EQ(gMade.noteControllers, 32);
  EXPECT_EQ(gMade.arpeggiators, 0);
  EXPECT_EQ(gMade.parameterLocks, 1);
  EXPECT_NE(top.Config().optionA & 0x02, 0);
  EXPECT_NE(top.Config().optionF & 0x80, 0);
  EXPECT_EQ(top.GetSurround().GetEnabled().Count(), 8);
  EXPECT_EQ(top.GetSurround().GetGains()[7], 1.0);
  EXPECT_EQ(Printable(top.GetModuleName()), "Orvela");

  // Zeroes the counts so that the following ones belong to the child alone; the same is done again
  // before the third plug-in.
  gMade = Made();
  TestPlugin child("Band");
  child.SetParent(&top);
  child.SetObjectFlag(0, NPluginObject::kChildFlag, true);
  child.Config().modulatorCount = 3;
  // Modulators from this index on count as high-id ones: with three modulators and a first index
  // of 1, those at 1 and 2 do, hence the 2 expected below.
  child.Config().firstHighIdModulator = 1;
  child.Config().optionM |= 0x20;
  child.InitializePlugin();
  EXPECT_EQ(child.Config().controllerCount, 0);
  EXPECT_EQ(gMade.midiControllers + gMade.noteControllers, 0);
  EXPECT_EQ(gMade.multiParameters, 4);
  EXPECT_EQ(gMade.modulators, 3);
  EXPECT_EQ(gMade.highIdModulators, 2);
  EXPECT_EQ(gMade.arpeggiators, 1);
  EXPECT_NE(child.Config().optionA & 0x04, 0);
  EXPECT_NE(child.Config().optionC & 0x08, 0);
  EXPECT_TRUE(child.ModulatorsCreated());
  EXPECT_TRUE(child.TwoInputBusesForced());
  EXPECT_EQ(child.GetInputBusCount(), 2);
  // A child leaves undo suspended: its parent's Initialize starts it.
  EXPECT_EQ(child.GetUndoSuspension(), 1);
  child.Uninitialize();
  EXPECT_EQ(gMade.notesReset, 1);

  gMade = Made();
  TestPlugin owned("Module");
  owned.SetParent(&top);
  owned.SetObjectFlag(0, NPluginObject::kChildFlag, true);
  // The condition spans two objects: bit 0x01 of the child's own optionA, and bit 0x04 cleared in
  // the optionG of its parent.
  owned.Config().optionA |= 0x01;
  top.Config().optionG &= static_cast<uint8_t>(~0x04);
  // Declared after its plug-in and therefore destroyed before it, so the plug-in is still there
  // when the parameter goes.
  TestParameter gain(&owned, "Gain");
  owned.InitializePlugin();
  EXPECT_EQ(gMade.multiParameters + gMade.modulators + gMade.midiControllers +
                gMade.noteControllers + gMade.arpeggiators + gMade.parameterLocks,
            0);
  // Its own Gain stays out of the table too, as this kind keeps no registry.
  EXPECT_EQ(owned.GetParameterCount(), 0);
  EXPECT_EQ(owned.GetRegistryFlags() & NAudioPluginBase::kKeepsOwnRegistry, 0);
  // The configured count stays at 4 although no multiparameter was made, so it can't serve as the
  // size of the list.
  EXPECT_EQ(owned.Config().multiParameterCount, 4);
}

TEST_F(NAudioPluginTest, InitializeBuildsTheRegistryOnceAndStartsUndo) {
  TestPlugin plugin;
  TestParameter gain(&plugin, "Gain");
  EXPECT_EQ(plugin.InitializePlugin(), 1);
  // Public, so first; the standard and list parameters follow.
  EXPECT_EQ(plugin.GetParameterIndex(&gain), 0);
  // Undo starts here because the plug-in has no parent; a child would still stand at 1.
  EXPECT_EQ(plugin.GetUndoSuspension(), 0);
  EXPECT_NE(plugin.Config().optionB & 0x01, 0);
  EXPECT_EQ(plugin.GetRegistryFlags() & NAudioPluginBase::kRebuildsDeferred, 0);
  EXPECT_EQ(gain.applied, 1);
  // Empties both the table and the plug-in's own list while the Gain object is still alive.
  plugin.Uninitialize();
  EXPECT_EQ(plugin.GetParameterCount(), 0);
  EXPECT_EQ(plugin.GetOwnParameters().Count(), 0);
}

// The cap halves as the channel count doubles: 512 from 8 channels, 256 from 16 and 128 from 32,
// so block length times channels is 4096 at each step. A request below the cap passes unchanged,
// and a request of 0 becomes 1.
TEST_F(NAudioPluginTest, MaxBlockSizeIsCappedForWideChannelCounts) {
  struct Case {
    int32_t requested, channels, expected;
  };
  const Case cases[] = {{1024, 2, 1024}, {0, 2, 1},       {4096, 8, 512},  {4096, 15, 512},
                        {4096, 16, 256}, {4096, 31, 256}, {4096, 32, 128}, {64, 64, 64}};
  // One plug-in serves all cases, which also shows that an earlier cap doesn't stick: the length
  // rises from 1 to 512 between the second and third case.
  TestPlugin plugin;
  for (const Case& c : cases) {
    plugin.SetRequestedMaxBlockLength(c.requested);
    plugin.SetProcessingChannelCount(c.channels);
    NEventData data;
    // Runs the plug-in's handler, which works out the length from the two values just set, before
    // the check reads it.
    plugin.GetBlockSizeEvent().ExecuteImmediately(data);
    EXPECT_EQ(plugin.GetMaxBlockLength(), c.expected) << c.requested << " " << c.channels;
  }
}

TEST_F(NAudioPluginTest, LatencyChangesScheduleARecheck) {
  TestPlugin plugin;
  plugin.SetSampleRate(44100);
  NLatencyChangeData data;
  data.recheck = true;
  plugin.GetLatencyChangedEvent().ExecuteImmediately(data);
  // A quarter of a second in samples: 44100 / 4 = 11025. An event without recheck puts the
  // countdown back to 0.
  EXPECT_EQ(plugin.GetLatencyRecheckCountdown(), 11025);
  data.recheck = false;
  plugin.GetLatencyChangedEvent().ExecuteImmediately(data);
  EXPECT_EQ(plugin.GetLatencyRecheckCountdown(), 0);
}

TEST_F(NAudioPluginTest, BypassChannelsAndCaption) {
  TestPlugin plugin;
  EXPECT_TRUE(plugin.SetBypass(true));
  // Setting the state it already has returns false.
  EXPECT_FALSE(plugin.SetBypass(true));
  EXPECT_TRUE(plugin.GetCaption().bypassed);
  EXPECT_EQ(Printable(plugin.GetCaption().text), "Orvela");
  // Returns true while switching bypass off, so the result is not the new bypass state.
  EXPECT_TRUE(plugin.Toggle());
  EXPECT_FALSE(plugin.IsBypassed());
  EXPECT_EQ(plugin.GetKindChar(), u'$');
  plugin.Config().minChannels = 2;
  // Passed by reference: a count below the minimum is raised in the caller's variable as well as
  // in the return value, here from 1 to 2.
  int32_t count = 1;
  EXPECT_EQ(plugin.SetChannelCount(count), 2);
  EXPECT_EQ(count, 2);
}

TEST_F(NAudioPluginTest, AThrowingWindowLetsNothingOutAndFreesTheLock) {
  const auto previous = SetSystemExceptionObserver(&RecordLog);
  gLogged.clear();
  // Both kinds of exception must stay inside DestroyPluginWindow and leave the GUI lock free, but
  // only the system one is logged, hence the single message after two rounds.
  for (bool system : {false, true}) {
    TestPlugin plugin;
    plugin.SetEditorWindow(std::make_unique<ThrowingWindow>(system));
    plugin.DestroyPluginWindow();
    EXPECT_EQ(plugin.contentsDestroyed, 1);
    std::atomic<bool> free{false};
    // The attempt comes from another thread because a thread that still held the lock might be let
    // in again. It gives back what it took, and the join precedes the read and the end of the
    // captured locals.
    std::thread other([&] {
      free = plugin.GetGUILock().Acquire(false, true, false);
      if (free) plugin.GetGUILock().Release(true);
    });
    other.join();
    EXPECT_TRUE(free.load());
  }
  // Restored before the ASSERT below, which leaves the test body at once on failure and would
  // otherwise leave RecordLog installed.
  SetSystemExceptionObserver(previous);
  ASSERT_EQ(gLogged.size(), 1u);
  EXPECT_EQ(Printable(gLogged[0]), "SYSTEM EXCEPTION! NAudioPlugin::DestroyPluginWindow");

  TestPlugin plugin;
  plugin.SetEditorWindow(std::make_unique<FakeWindow>());
  plugin.DestroyPluginWindow();
  EXPECT_EQ(plugin.GetEditorWindow(), nullptr);
}

// The window the windows subsystem's creator makes: it remembers what the
// plug-in handed it.
struct CreatedWindow : NPluginEditorWindow {
  NAudioPlugin* owner = nullptr;
  NControl* parent = nullptr;
  NString name;
};

TEST_F(NAudioPluginTest, TheEditorWindowComesFromTheInstalledCreator) {
  TestPlugin plugin;
  // Only an address to recognise: the creator stores it and the check compares it, so no control
  // is ever used through it.
  auto* parent = reinterpret_cast<NControl*>(&plugin);
  // With no creator installed the call gives null instead of a window, and SetupStyle still
  // succeeds.
  EXPECT_EQ(plugin.CreateEditorWindow(parent, NString("Orvela")), nullptr);
  EXPECT_TRUE(plugin.SetupStyle());

  PluginChildCreators().editorWindow =
      [](NAudioPlugin& owner, NControl* under,
         const NString& name) -> std::unique_ptr<NPluginEditorWindow> {
    auto window = std::make_unique<CreatedWindow>();
    window->owner = &owner;
    window->parent = under;
    window->name = name;
    return window;
  };
  const auto window = plugin.CreateEditorWindow(parent, NString("Orvela 2"));
  const auto* made = dynamic_cast<const CreatedWindow*>(window.get());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->owner, &plugin);
  EXPECT_EQ(made->parent, parent);
  EXPECT_EQ(Printable(made->name), "Orvela 2");
  // The caller stores it; making one leaves the plug-in's own as it was.
  EXPECT_EQ(plugin.GetEditorWindow(), nullptr);
}

} // namespace

namespace {

// Keeps each change as an index and value pair, so a test can check how many notifications came
// and what they carried.
class ChangeListener : public NEventTarget {
public:
  void OnChange(NParameterChangeData& data) { seen.push_back({data.index, data.value}); }
  std::vector<std::pair<int32_t, double>> seen;
};

TEST_F(NAudioPluginTest, ThePlainPluginAnswers) {
  TestPlugin plugin;
  EXPECT_EQ(Printable(plugin.GetName()), "Orvela");
  EXPECT_TRUE(plugin.GetInfoText().IsEmpty());
  EXPECT_EQ(plugin.GetInternalLatency(), 0);
  EXPECT_EQ(plugin.GetTailSamples(), -1);
  EXPECT_EQ(plugin.GetTailLength(), 0);
  EXPECT_TRUE(plugin.CanSleep());
  EXPECT_TRUE(plugin.CanCheckLatency());
  EXPECT_TRUE(plugin.IsParameterAvailable(7));
  EXPECT_EQ(plugin.GetInputGainFactor(), 1.0f);
  EXPECT_EQ(plugin.GetOutputGainFactor(), 1.0f);

  // The level is stored in any case; bit 0x20 of optionQ governs only whether it is readable. It
  // reads -1 without the bit, then 0.5 once the bit is set, with no second SetMeterLevel.
  plugin.SetMeterLevel(0.5);
  EXPECT_EQ(plugin.GetMeterLevel(), -1);
  plugin.Config().optionQ |= 0x20;
  EXPECT_EQ(plugin.GetMeterLevel(), 0.5);

  NLatencyChangeData recheck;
  // Brings the countdown to a known 0, so that the -1 afterwards can only come from
  // InvalidateLatency.
  recheck.recheck = false;
  plugin.GetLatencyChangedEvent().ExecuteImmediately(recheck);
  EXPECT_EQ(plugin.GetLatencyRecheckCountdown(), 0);
  plugin.InvalidateLatency();
  EXPECT_EQ(plugin.GetLatencyRecheckCountdown(), -1);

  ChangeListener listener;
  plugin.GetParameterChangeEvent().Connect(listener, &ChangeListener::OnChange);
  plugin.NotifyParameterChanged(3, 0.25);
  ASSERT_EQ(listener.seen.size(), 1u);
  EXPECT_EQ(listener.seen[0], std::make_pair(3, 0.25));

  std::vector<NAudioPlugin*> plugins;
  plugin.CollectPlugins(plugins);
  // The collection includes the plug-in itself, so one without children yields exactly one entry.
  EXPECT_EQ(plugins, std::vector<NAudioPlugin*>{&plugin});
}

TEST_F(NAudioPluginTest, AMissReportsTheModulePath) {
  TestPlugin top;
  TestPlugin band("Band 2");
  band.SetParent(&top);
  TestParameter gain(&band, "Gain");
  // Builds the table first, so the lookup fails for want of a "Mix" and not because the table was
  // never built. A miss returns -1 and logs once, with the path from the outermost parent down,
  // joined by " - ".
  band.BuildParameterRegistry(false);
  EXPECT_EQ(Printable(band.GetModulePath()), "Orvela - Band 2");
  const auto previous = SetSystemExceptionObserver(&RecordLog);
  gLogged.clear();
  EXPECT_EQ(band.FindParameter(NString("Mix")), -1);
  SetSystemExceptionObserver(previous);
  ASSERT_EQ(gLogged.size(), 1u);
  EXPECT_EQ(Printable(gLogged[0]),
            "Parameter doesn't exist! Module 'Orvela - Band 2', parameter 'Mix'");
}

} // namespace

namespace {

// A plug-in with a settable latency and tail that counts its set-ups and can
// throw from one.
class SetupPlugin : public TestPlugin {
public:
  // Counts before it may throw, so a failed set-up is counted too. It then notes whether the
  // caller holds the parameter lock, and reaches the real set-up only when nothing is thrown.
  void Setup_Locked() override {
    ++setups;
    parameterLockHeld = !TryLockElsewhere(GetParameterLock());
    // 1 throws the program's own exception type, 2 a standard one; 0 throws nothing.
    if (throwing == 1) throw NException(NString("Setup"), NString("set-up failed"), 1);
    if (throwing == 2) throw std::runtime_error("set-up failed");
    TestPlugin::Setup_Locked();
  }
  // Latency and tail come from plain fields, so a test can change them between two set-ups of the
  // same plug-in.
  int32_t GetInternalLatency() override { return internalLatency; }
  int32_t GetTailSamples() override { return tail; }
  void OnReset() override { ++resets; }

  // Whether another thread can take the lock at once (and leaves it again).
  static bool TryLockElsewhere(NLockable& lock) {
    bool taken = false;
    // The thread is joined within the same statement, so the captured local is still alive and its
    // value is final when it is returned.
    std::thread([&] {
      taken = lock.Acquire(false, true, false);
      if (taken) lock.Release(true);
    }).join();
    return taken;
  }

  int setups = 0;
  int resets = 0;
  int throwing = 0;
  bool parameterLockHeld = false;
  int32_t internalLatency = 0;
  int32_t tail = -1;
};

class NAudioPluginSetupTest : public NAudioPluginTest {
protected:
  // An initialised plug-in at 48 kHz with the given channel limit.
  std::unique_ptr<SetupPlugin> MakePlugin(int32_t maxChannels = 8) {
    auto plugin = std::make_unique<SetupPlugin>();
    // The channel limit goes in before initialisation and the rate after it. Setup is left to the
    // test, so the set-up count starts at 0 and a test can adjust the plug-in first.
    plugin->Config().maxChannels = maxChannels;
    plugin->InitializePlugin();
    plugin->SetSampleRate(48000);
    return plugin;
  }
};

TEST_F(NAudioPluginSetupTest, SetOversamplingTakesTheSmallestChoiceNotBelowTheFactor) {
  struct Case {
    int32_t factor;
    const char* text;
  };
  // 9 moves up to 16x, the next choice there is, and 513 to 1024x. A factor above the largest
  // choice, such as 1025, falls back to 1x and not to 1024x; a negative one gives 1x too.
  const Case cases[] = {{3, "3x"},   {9, "16x"},     {1025, "1x"}, {1, "1x"},
                        {16, "16x"}, {513, "1024x"}, {-1, "1x"}};
  for (const Case& c : cases) {
    auto plugin = MakePlugin();
    plugin->SetOversampling(c.factor);
    EXPECT_EQ(Printable(plugin->GetOversamplingNormal().GetValueText()), c.text) << c.factor;
  }
}

TEST_F(NAudioPluginSetupTest, OfflineRenderingRunsAtTheLargerChoice) {
  struct Case {
    int32_t normal, offline;
    bool rendering;
    int32_t factor;
  };
  // Indexes, not factors: 3 and 1 mean 4x and 2x, so rendering runs at 4x and 192000 Hz. With 1
  // and 7 rendering takes 8x, while real-time work ignores the offline choice and stays at 2x.
  for (const Case& c : {Case{3, 1, true, 4}, Case{1, 7, true, 8}, Case{1, 7, false, 2}}) {
    auto plugin = MakePlugin();
    plugin->GetOversamplingNormal().GetValue().SetIndex(c.normal);
    plugin->GetOversamplingOffline().GetValue().SetIndex(c.offline);
    plugin->SetOffline(c.rendering);
    plugin->Setup();
    EXPECT_EQ(plugin->Config().oversamplingFactor, c.factor);
    EXPECT_DOUBLE_EQ(plugin->GetProcessingRate(), 48000.0 * c.factor);
    EXPECT_EQ(plugin->GetOversamplerStateCount(), plugin->GetProcessingChannelCount());
  }
}

TEST_F(NAudioPluginSetupTest, ChannelModesSetTheProcessingChannels) {
  struct Case {
    int32_t maxChannels, host, mode, order, effective, processing;
  };
  const Case cases[] = {
      {2, 2, 11, 0, 0, 2},     // Surround needs more than two channels
      {8, 6, 11, 0, 11, 6},    // Surround: at most the host's channels
      {64, 32, 12, 2, 12, 16}, // Ambisonics order 2: 16 of 32
      {64, 32, 12, 9, 12, 32}, // an order beyond the table holds at the custom count
      {8, 2, 1, 0, 1, 1},      // "Left" uses one channel
      {8, 4, 0, 0, 0, 2},      // "Left + Right" at most two
      {8, 4, 40, 0, 12, 4},    // a mode beyond the table holds at Ambisonics
      {8, 2, 4, 0, 4, 1},      // "Stereo" of mid and side
  };
  // The smallest limit wins. With order 9 the custom count applies: 100 is held at 64 and then cut
  // to the host's 32. With mode 40 the mode becomes 12, and the host's 4 channels are fewer than
  // order 0 would need to exceed.
  for (const Case& c : cases) {
    auto plugin = MakePlugin(c.maxChannels);
    plugin->GetSurround().SetAmbisonicsOrder(c.order);
    plugin->GetSurround().SetCustomAmbisonicsChannels(100); // holds at 64
    plugin->SetHostChannelCount(c.host);
    plugin->SetChannelMode(c.mode);
    plugin->Setup();
    EXPECT_EQ(plugin->GetEffectiveChannelMode(), c.effective) << c.mode << " " << c.order;
    EXPECT_EQ(plugin->GetProcessingChannelCount(), c.processing) << c.mode << " " << c.order;
    EXPECT_EQ(plugin->GetSharedRecord().midSide, c.mode == 4) << c.mode;
  }
}

TEST_F(NAudioPluginSetupTest, WithNoChannelEnabledTheFirstIs) {
  auto plugin = MakePlugin(64);
  // A reference into the plug-in, so clearing the entries changes its own switches. Order 2 would
  // otherwise give 16 channels; with none enabled, Setup switches the first on, here and in its
  // own set-up copy.
  NSmallArray<uint8_t, 8>& enabled = plugin->GetSurround().GetEnabled();
  for (int32_t i = 0; i < enabled.Count(); ++i)
    enabled[i] = 0;
  plugin->GetSurround().SetAmbisonicsOrder(2);
  plugin->SetHostChannelCount(32);
  plugin->SetChannelMode(12);
  plugin->Setup();
  EXPECT_EQ(enabled[0], 1);
  EXPECT_EQ(plugin->GetSurround().GetSetupEnabled()[0], 1);
  EXPECT_EQ(plugin->GetChannelsUsed(), 1);
  EXPECT_EQ(plugin->GetProcessingChannelCount(), 1);
}

TEST_F(NAudioPluginSetupTest, LatencyAndTailAtTheHostRate) {
  auto plugin = MakePlugin();
  plugin->internalLatency = 1000;
  plugin->GetOversamplingNormal().GetValue().SetIndex(3); // 4x
  // Without the HQ filters there is no latency but the plug-in's own: 1000 samples at 4x are 250
  // at the host rate.
  plugin->GetHQOversampling().SetNormalized(0);
  plugin->Setup();
  EXPECT_EQ(plugin->GetLatency(), 250);
  EXPECT_EQ(plugin->GetHostTailSamples(), -1);
  plugin->tail = 4000;
  // The tail is scaled like the latency, 4000 / 4 = 1000, with 1024 added; the -1 before it passed
  // through unscaled. No Setup lies between, so the tail is asked for on each call.
  EXPECT_EQ(plugin->GetHostTailSamples(), 1000 + 1024);
  plugin->SetLatencyReporting(false);
  EXPECT_EQ(plugin->GetReportedLatency(), 0);
  plugin->SetLatencyReporting(true);

  plugin->GetHQOversampling().SetNormalized(1);
  plugin->Setup();
  const int32_t filterLatency = plugin->GetOversampler()->GetLatency();
  EXPECT_GT(filterLatency, 0);
  // The filter latency is already in host samples and is added undivided. The offset below is in
  // oversampled ones: a filter latency of 10 would give 4 * 10 / 2 = 20.
  EXPECT_EQ(plugin->GetReportedLatency(), 250 + filterLatency);
  EXPECT_EQ(plugin->GetOversamplingOffset(), 4 * filterLatency / 2);
}

// An oversampling choice's change handler sets the plug-in up again. Reached
// by its ramp, that set-up must neither complete the same ramp once more
// (endless recursion) nor release the ramps of the block walking them.
TEST_F(NAudioPluginSetupTest, ARampedOversamplingChoiceSetsUpBesideTheOtherRamps) {
  auto plugin = MakePlugin();
  plugin->Setup();
  const int32_t normal = plugin->FindParameter(NString("Oversampling (normal)"));
  const int32_t hq = plugin->FindParameter(NString("HQ oversampling"));
  // FindParameter gives -1 on a miss, and both results are used as indexes from here on, so the
  // test must stop at once.
  ASSERT_GE(normal, 0);
  ASSERT_GE(hq, 0);
  // Played through a ramp and stored, as a ramped MIDI controller's value.
  const auto schedule = [&](double normalValue, double hqValue) {
    for (const auto& [index, value] : {std::pair{normal, normalValue}, std::pair{hq, hqValue}}) {
      plugin->SetParameterEdited(64, index, value);
      plugin->GetParameterRecord(index).parameter->SetNormalized(value);
    }
  };
  float left[256] = {}, right[256] = {};
  float* channels[2] = {left, right};

  // Fifteen items lie 1/14 apart, so 1/14 is index 1, or 2x, and 3/14 further down is index 3, or
  // 4x.
  schedule(1.0 / 14, 0); // 2x, HQ off: reached inside one block
  plugin->ProcessBlock(channels, channels, 256, nullptr);
  plugin->ProcessBlock(channels, channels, 256, nullptr);
  EXPECT_EQ(Printable(plugin->GetOversamplingNormal().GetValueText()), "2x");
  EXPECT_FALSE(plugin->GetHQOversampling().GetState());
  EXPECT_EQ(plugin->Config().oversamplingFactor, 2);
  EXPECT_TRUE(plugin->GetRamps().IsEmpty());

  schedule(3.0 / 14, 1); // 4x, HQ on: completed by a set-up before any block
  plugin->Setup();
  EXPECT_EQ(Printable(plugin->GetOversamplingNormal().GetValueText()), "4x");
  EXPECT_TRUE(plugin->GetHQOversampling().GetState());
  EXPECT_EQ(plugin->Config().oversamplingFactor, 4);
  EXPECT_TRUE(plugin->GetRamps().IsEmpty());
}

TEST_F(NAudioPluginSetupTest, DelayLinesKeepUnprocessedAndDryChannelsAligned) {
  auto plugin = MakePlugin();
  plugin->SetHostChannelCount(4); // "Left + Right" leaves two channels unprocessed
  plugin->internalLatency = 100;
  plugin->Setup();
  // Four host channels less the two processed leave two surplus lines, and each processed channel
  // has a dry line. At 1x the latency of 100 is also their length. The sizes are asserted because
  // the elements are indexed next.
  ASSERT_EQ(plugin->GetSurplusLines().size(), 2u);
  ASSERT_EQ(plugin->GetDryLines().size(), 2u);
  EXPECT_EQ(plugin->GetSurplusLines()[0]->RequestedLength(), 100);
  EXPECT_EQ(plugin->GetDryLines()[1]->RequestedLength(), 100);

  plugin->internalLatency = 0;
  // With no latency nothing needs delaying, so the set-up drops the lines made before instead of
  // keeping them at length 0.
  plugin->Setup();
  EXPECT_TRUE(plugin->GetSurplusLines().empty());
  EXPECT_TRUE(plugin->GetDryLines().empty());
}

// Once with the processing set-up, once for the reset the base's set-up
// leaves pending; a reset requested before is served by them too.
TEST_F(NAudioPluginSetupTest, ASetUpResetsTheProcessingAndLeavesNoResetPending) {
  auto plugin = MakePlugin();
  plugin->RequestReset();
  plugin->Setup();
  EXPECT_EQ(plugin->resets, 2);
  EXPECT_FALSE(plugin->IsResetPending());
}

TEST_F(NAudioPluginSetupTest, ResetWakesThePluginUnlessSleepIsKept) {
  auto plugin = MakePlugin();
  // Bit 0x08 is the state in force and 0x04 the wish that Reset copies into it. From 0x0a the copy
  // clears it and the countdown starts at 96000, two seconds at 48 kHz; from 0x04 it gives 0x0c
  // and the countdown stays at its far negative value.
  plugin->Config().optionQ = 0x0a;
  plugin->Setup();
  EXPECT_EQ(plugin->GetSleepCountdown(), -100000000);
  EXPECT_NE(plugin->GetSleepFlags() & 0x01, 0);
  plugin->Reset();
  EXPECT_EQ(plugin->GetSleepCountdown(), 96000);
  EXPECT_EQ(plugin->GetSleepFlags() & 0x01, 0);
  EXPECT_EQ(plugin->Config().optionQ, 0x02); // bit 2 copied into bit 3

  plugin->Config().optionQ = 0x04;
  plugin->Setup();
  plugin->Reset();
  EXPECT_EQ(plugin->Config().optionQ, 0x0c);
  EXPECT_EQ(plugin->GetSleepCountdown(), -100000000);
}

TEST_F(NAudioPluginSetupTest, TheAutomaticOversamplingChoiceIsMadeOnce) {
  auto plugin = MakePlugin();
  // Bit 0x40 asks for the automatic choice and 0x80 records that it was made. The first set-up
  // therefore replaces the 4x picked here with 1x, while the second leaves the same pick alone.
  plugin->Config().optionQ |= 0x40;
  plugin->GetOversamplingNormal().GetValue().SetIndex(3);
  plugin->Setup();
  EXPECT_EQ(plugin->GetOversamplingNormal().GetValue().GetIndex(), 0); // no earlier rate
  EXPECT_NE(plugin->Config().optionQ & 0x80, 0);
  plugin->GetOversamplingNormal().GetValue().SetIndex(3);
  plugin->Setup();
  EXPECT_EQ(plugin->Config().oversamplingFactor, 4);
}

TEST_F(NAudioPluginSetupTest, SetupSkipsAPluginWithoutRateOrInitialisation) {
  SetupPlugin uninitialised;
  uninitialised.SetSampleRate(48000);
  uninitialised.Setup();
  EXPECT_EQ(uninitialised.setups, 0);
  auto plugin = MakePlugin();
  // A rate of 0.5 counts as none, so the set-up is skipped although the plug-in is initialised; a
  // real rate is enough to make the next call go through.
  plugin->SetSampleRate(0.5);
  plugin->Setup();
  EXPECT_EQ(plugin->setups, 0);
  plugin->SetSampleRate(44100);
  plugin->Setup();
  EXPECT_EQ(plugin->setups, 1);
  EXPECT_TRUE(plugin->parameterLockHeld);
}

TEST_F(NAudioPluginSetupTest, AThrowingSetupFreesTheLocks) {
  // Neither exception type may leave Setup, and after each the two locks must be free and sleep
  // flag 0x08 clear, or later processing would find the plug-in still in set-up.
  for (int throwing : {1, 2}) {
    auto plugin = MakePlugin();
    plugin->throwing = throwing;
    plugin->Setup();
    EXPECT_EQ(plugin->setups, 1);
    EXPECT_TRUE(SetupPlugin::TryLockElsewhere(plugin->GetProcessingLock()));
    EXPECT_TRUE(SetupPlugin::TryLockElsewhere(plugin->GetParameterLock()));
    EXPECT_EQ(plugin->GetSleepFlags() & 0x08, 0);
  }
}

TEST_F(NAudioPluginSetupTest, ResizersGrowAndShrinkOnRequest) {
  std::vector<std::unique_ptr<NDelayLine>> lines;
  NAudioPlugin::ResizeDelayLines(lines, 3, false);
  EXPECT_EQ(lines.size(), 3u);
  // Without the last argument a smaller count is ignored and all three lines stay; only with it
  // does the list shrink.
  NAudioPlugin::ResizeDelayLines(lines, 1, false);
  EXPECT_EQ(lines.size(), 3u);
  NAudioPlugin::ResizeDelayLines(lines, 1, true);
  EXPECT_EQ(lines.size(), 1u);
}

// Lets a test switch the states that PrepareModulation asks for while the plug-in owns the
// modulator.
struct StateModulator : FakeModulator {
  bool IsEnabled() const override { return enabled; }
  bool IsSuspended() const override { return suspended; }
  bool RunsPerBlock() const override { return true; }
  bool enabled = true, suspended = false;
};

struct LinkMultiParameter : FakeMultiParameter {
  bool HasActiveLink() const override { return active; }
  int32_t GetKind() const override { return kind; }
  bool active = false;
  int32_t kind = 0;
};

TEST_F(NAudioPluginSetupTest, PrepareModulationShortensBlocksOnlyWhenSomethingIsDue) {
  auto plugin = MakePlugin();
  plugin->CreateModulators(1); // marks the modulators as created
  plugin->GetModulators().clear();
  plugin->children.Clear(); // held the MIDI part of the one cleared
  auto modulator = std::make_unique<StateModulator>();
  // Taken before the move into the plug-in's list: moving the unique_ptr leaves the object at its
  // address, so the reference stays good as long as the list keeps it.
  StateModulator& lfo = *modulator;
  lfo.links = {0}; // an enabled modulator is due only with a link
  plugin->GetModulators().push_back(std::move(modulator));
  plugin->SetRequestedMaxBlockLength(1024);
  plugin->Setup();
  plugin->PrepareModulation();
  EXPECT_EQ(plugin->GetFirstModulationBlockLength(), 256);
  EXPECT_EQ(plugin->GetSecondModulationBlockLength(), 256);

  // A suspended modulator is not due, so the first length returns to the requested 1024. The
  // second doesn't depend on it and keeps its limit of 256.
  lfo.suspended = true;
  plugin->PrepareModulation();
  EXPECT_EQ(plugin->GetFirstModulationBlockLength(), 1024);
  EXPECT_EQ(plugin->GetSecondModulationBlockLength(), 256);

  plugin->SetOffline(true);
  plugin->GetSharedRecord().maxLFOBlockSizeOffline = 0; // held at 1
  plugin->PrepareModulation();
  EXPECT_EQ(plugin->GetSecondModulationBlockLength(), 1);
}

TEST_F(NAudioPluginSetupTest, PrepareModulationFollowsMultiparameterLinks) {
  auto plugin = MakePlugin();
  plugin->ClearParameters(); // the table holds the parameters of the replaced ones
  plugin->GetModulators().clear();
  plugin->GetMultiParameters().clear();
  auto linked = std::make_unique<LinkMultiParameter>();
  LinkMultiParameter& link = *linked;
  link.active = true;
  plugin->GetMultiParameters().push_back(std::move(linked));
  auto other = std::make_unique<LinkMultiParameter>();
  other->kind = 4;
  plugin->GetMultiParameters().push_back(std::move(other));
  plugin->SetRequestedMaxBlockLength(100);
  // The modulation limit applies only while something is due: 32 with an active link, the
  // requested 100 without. The kind-four answer depends on the presence of such a multiparameter,
  // not on links, so it stays true.
  plugin->GetSharedRecord().maxLFOBlockSize = 32;
  plugin->Setup();
  plugin->PrepareModulation();
  EXPECT_TRUE(plugin->IsMultiParameterLinkActive());
  EXPECT_TRUE(plugin->IsMultiParameterKindFourPresent());
  EXPECT_EQ(plugin->GetFirstModulationBlockLength(), 32);

  link.active = false;
  plugin->PrepareModulation();
  EXPECT_FALSE(plugin->IsMultiParameterLinkActive());
  EXPECT_TRUE(plugin->IsMultiParameterKindFourPresent());
  EXPECT_EQ(plugin->GetFirstModulationBlockLength(), 100);
}

TEST_F(NAudioPluginSetupTest, AChildTakesItsParentsRateAndChannels) {
  auto parent = MakePlugin(8);
  parent->GetOversamplingNormal().GetValue().SetIndex(1); // 2x
  parent->SetHostChannelCount(2);
  parent->SetOffline(true);
  parent->Setup();
  auto child = MakePlugin(16);
  child->Config().minChannels = 3;
  // Sets the child up at the parent's processing rate, 48000 * 2 = 96000, and cuts its channel
  // limit from 16 to the parent's 8. The parent's two channels are raised to the child's minimum
  // of 3.
  EXPECT_TRUE(parent->SetupSubPlugin(*child, true));
  EXPECT_EQ(child->Config().maxChannels, 8);
  EXPECT_EQ(child->GetHostChannelCount(), 3);
  EXPECT_DOUBLE_EQ(child->GetSampleRate(), 96000.0);
  EXPECT_EQ(child->setups, 1);
  EXPECT_EQ(child->GetChannelStride(), parent->GetChannelStride());
}

TEST_F(NAudioPluginSetupTest, OversamplingChangesSetUpAgainOnTheirRoad) {
  auto plugin = MakePlugin();
  plugin->internalLatency = 800;
  // Switched off first so that no filter latency joins in: 800 / 4 = 200 kept at the host rate.
  plugin->GetHQOversampling().SetNormalized(0);
  plugin->SetOversampling(4);
  EXPECT_EQ(plugin->Config().oversamplingFactor, 4);
  EXPECT_EQ(plugin->GetKeptLatency(), 200);

  plugin->SetOffline(true);
  const int setups = plugin->setups;
  plugin->SetOversampling(2); // the real-time choice does not matter offline
  EXPECT_EQ(plugin->setups, setups);
  plugin->GetOversamplingOffline().GetValue().SetIndex(14); // 1024x
  // Announces the new index, which sets the plug-in up once. Offline, this choice matters, unlike
  // the real-time one changed above.
  plugin->GetOversamplingOffline().SignalChange(false, false, false);
  EXPECT_EQ(plugin->setups, setups + 1);
  EXPECT_EQ(plugin->Config().oversamplingFactor, 1024);
}

} // namespace
