/*
 * Tests how a plug-in loads and saves its configuration files, declares a synchronization switch,
 * and keeps its phase in step with other plug-ins. The files live under a fake home folder, and
 * the flags read from them are shared by the whole process, so the fixture saves and restores them
 * around each test. The phase tests use two plug-ins with one shared record: the leader's call
 * writes its phase and rate into a slot, and the follower's call on that slot takes them over. The
 * follower must therefore be called after the leader, and both must use the same slot.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "tests/plugin/PluginTestSupport.h"
#include "TestText.h"
#include "core/FakeHomeEnvironment.h"
#include "core/ModuleTestSupport.h"
#include "core/containers/NException.h"
#include "core/module/NModule.h"
#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/TestFolder.h"
#include "params/kinds/NParameterDouble.h"
#include "params/kinds/NParameterPlain.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

namespace fs = std::filesystem;

// Every plug-in test runs with a fake home: none reads the real one.
[[maybe_unused]] testing::Environment* const gFakeHome =
    testing::AddGlobalTestEnvironment(new FakeHomeEnvironment);

using State = NPluginProcessState;

// The name decides where files go: with the default one no module is found, while a name under
// which a module exists leads to that module's folder.
class ConfigPlugin : public NAudioPlugin {
public:
  explicit ConfigPlugin(const char* name = "Orvela") : NAudioPlugin(NString::FromAnsi(name)) {}
};

// A plug-in without a registered module keeps its files in the vendor's
// user data folder. The process-wide flags and the files are put back after
// every test.
class ConfigurationTest : public PluginTest {
protected:
  // The plug-in is a member and so is built before this runs. The flags have already been read by
  // then, and the saved copy holds real values.
  void SetUp() override {
    PluginTest::SetUp();
    for (int i = 0; i < State::kConfigurationFlagCount; ++i)
      mSavedFlags[i] = PluginProcessState().configuration[i].load();
    mSavedAmbisonics = PluginProcessState().ambisonics.load();
  }
  void TearDown() override {
    for (int i = 0; i < State::kConfigurationFlagCount; ++i)
      PluginProcessState().configuration[i] = mSavedFlags[i];
    PluginProcessState().ambisonics = mSavedAmbisonics;
    // Taking an error code keeps a failed clean-up from throwing out of the teardown.
    std::error_code ignored;
    fs::remove_all(FakeHomeEnvironment::gUser, ignored);
    PluginTest::TearDown();
  }

  static std::string PathOf(const char* file) { return FakeHomeEnvironment::gUser + "/" + file; }
  static void WriteBytes(const char* file, const std::string& bytes) {
    // The folder is removed after every test, so it has to be made again before writing. The
    // stream is a temporary and closes at the end of its statement, which leaves the file complete
    // for the reader.
    fs::create_directories(FakeHomeEnvironment::gUser);
    std::ofstream(PathOf(file), std::ios::binary) << bytes;
  }
  // Writes every flag as a decimal number followed by a blank, which is why the expected texts end
  // in one.
  static std::string FlagText() {
    std::string flags;
    for (int i = 0; i < State::kConfigurationFlagCount; ++i)
      flags += std::to_string(PluginProcessState().configuration[i].load()) + " ";
    return flags;
  }

  ConfigPlugin plugin;

private:
  uint8_t mSavedFlags[State::kConfigurationFlagCount] = {};
  bool mSavedAmbisonics = false;
};

constexpr const char* kPluginFile = "NPluginConfiguration.xml";
constexpr const char* kGlobalFile = "GlobalConfiguration.xml";

// Flags in the file's order: ACM, Surround, Ambisonics, ConfirmationEnabled,
// DefaultColorsByType, AllowStyleChangeToFit.
TEST_F(ConfigurationTest, TheFlagsComeFromTheFileOrTheirDefaults) {
  // Builds the same setting as the "text 1" case, but as a binary document with a real integer
  // attribute, to show that both forms give the same flag.
  NXmlElement numeric(NString("Configuration"));
  numeric.SetAttribute(NXmlKey("Ambisonics"), NVariant(int32_t{1}));
  NMemoryStream nbx;
  numeric.SaveNBX(nbx, true);
  struct Case {
    const char* label;
    bool present;
    std::string bytes;
    const char* flags;
  };
  // Attributes that are absent take the defaults 0 0 0 1 1 1. A number is cut to its low byte: 258
  // is 256 + 2 and gives 2, and -1 gives 255. A damaged document counts as a whole, so the
  // Ambisonics value ahead of the cut is dropped too.
  const Case cases[] = {
      {"no file", false, "", "0 0 0 1 1 1 "},
      {"text 1", true, "<Configuration Ambisonics=\"1\"/>", "0 0 1 1 1 1 "},
      {"number 1", true,
       std::string(reinterpret_cast<const char*>(nbx.GetData()),
                   static_cast<size_t>(nbx.GetSize())),
       "0 0 1 1 1 1 "},
      {"text 0", true, "<Configuration Ambisonics=\"0\" ConfirmationEnabled=\"0\"/>",
       "0 0 0 0 1 1 "},
      {"low bytes", true,
       "<Configuration ACM=\"258\" Surround=\"-1\" AllowStyleChangeToFit=\"2\"/>",
       "2 255 0 1 1 2 "},
      {"cut text", true, "<Configuration Ambisonics=\"1\" Surround", "0 0 0 1 1 1 "},
      {"not a document", true, "\x01\x02 hello", "0 0 0 1 1 1 "},
  };
  for (const Case& c : cases) {
    // Removes the file of the case before, so that no case reads its predecessor's settings.
    std::error_code ignored;
    fs::remove(PathOf(kPluginFile), ignored);
    if (c.present) WriteBytes(kPluginFile, c.bytes);
    // Starts out true so that the cases with the flag at 0 prove that reading also writes false,
    // rather than leaving the old value.
    PluginProcessState().ambisonics = true;
    plugin.ReadPluginConfiguration();
    EXPECT_EQ(FlagText(), c.flags) << c.label;
    EXPECT_EQ(PluginProcessState().ambisonics.load(),
              PluginProcessState().configuration[State::kAmbisonics] != 0)
        << c.label;
  }
}

TEST_F(ConfigurationTest, AnUnreadableFileLoadsAsAnEmptyConfiguration) {
  WriteBytes(kPluginFile, "<Configuration ACM=\"1\"><cut");
  // The document already has a name and a child, so the test also shows that loading replaces
  // earlier content. The ACM attribute stands before the damage and is still not taken over.
  NXmlElement document(NString("Earlier"));
  document.AddSubItem(NString("Old"));
  plugin.LoadPluginConfiguration(document);
  EXPECT_EQ(Printable(document.GetName()), "Configuration");
  EXPECT_TRUE(document.GetAttributes().IsEmpty());
  EXPECT_TRUE(document.GetSubItems().IsEmpty());
}

TEST_F(ConfigurationTest, TheFirstPluginReadsTheFileOnceForTheProcess) {
  {
    ConfigPlugin first; // this one, or an earlier one in the process, read the file
  }
  for (int i = 0; i < State::kConfigurationFlagCount; ++i)
    EXPECT_NE(PluginProcessState().configuration[i].load(), State::kNotRead) << i;
  const std::string before = FlagText();
  // Had the next plug-in read the file, two flags would turn to 7. They stay as they were because
  // reading happens once per process, not once per plug-in.
  WriteBytes(kPluginFile, "<Configuration ACM=\"7\" Surround=\"7\"/>");
  ConfigPlugin later;
  EXPECT_EQ(FlagText(), before);
}

TEST_F(ConfigurationTest, AMissingGlobalConfigurationIsAnEmptyDocument) {
  NXmlElement document;
  plugin.LoadGlobalConfiguration(document);
  EXPECT_EQ(Printable(document.GetName()), "Configuration");
  EXPECT_TRUE(document.GetAttributes().IsEmpty());
  EXPECT_TRUE(document.GetSubItems().IsEmpty());
}

// Saving changes the caller's document as well: it gets the fixed root name and loses every band
// default element, both the first and the last here, before it is written.
TEST_F(ConfigurationTest, TheGlobalSaveDropsTheBandDefaultsAndKeepsTheRest) {
  NXmlElement document(NString("Named otherwise"));
  document.SetAttribute(NXmlKey("GUI"), NVariant(int32_t{3}));
  document.AddSubItem(NString("BandPluginDefaultSettings")).SetAttribute(NXmlKey("a"), NVariant(1));
  document.AddSubItem(NString("Kept"));
  document.AddSubItem(NString("BandPluginDefaultSettings"));
  plugin.SaveGlobalConfiguration(document);
  EXPECT_EQ(Printable(document.GetName()), "Configuration");
  EXPECT_EQ(document.CountSubItems(NString("BandPluginDefaultSettings")), 0);

  const std::string bytes = ReadFileBytes(PathOf(kGlobalFile));
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x78); // zlib-compressed

  // Reading the file back shows that the loader accepts the compressed form and that the removal
  // reached the file, not just the document in memory.
  NXmlElement loaded;
  plugin.LoadGlobalConfiguration(loaded);
  EXPECT_EQ(Printable(loaded.GetName()), "Configuration");
  EXPECT_EQ(loaded.GetRequiredAttribute(NXmlKey("GUI")).ToInt(), 3);
  EXPECT_EQ(loaded.CountSubItems(NString("BandPluginDefaultSettings")), 0);
  EXPECT_NE(loaded.FindSubItem(NString("Kept")), nullptr);
}

TEST_F(ConfigurationTest, AFailingGlobalSaveRaisesAndKeepsTheOldFile) {
  // A folder of that name makes the write fail whatever the user's rights are, which a
  // write-protected file would not do.
  fs::create_directories(PathOf(kGlobalFile)); // a folder where the file should be
  NXmlElement document(NString("Configuration"));
  EXPECT_THROW(plugin.SaveGlobalConfiguration(document), NException);
  EXPECT_TRUE(fs::is_directory(PathOf(kGlobalFile)));
}

TEST_F(ConfigurationTest, APluginWithAModuleUsesTheModulesFolder) {
  FloatingPointModeGuard floatingPointMode;
  // The module is found by the name it was created under, which the plug-in below shares, while
  // the folder is called after its module name, "Synth".
  NModule* module = NModuleGetOrCreate(NString("ConfiguredSynth"));
  module->SetModuleName(NString("Synth"));
  {
    ConfigPlugin owned("ConfiguredSynth");
    NXmlElement document(NString("Configuration"));
    owned.SaveGlobalConfiguration(document);
  }
  NModuleDecRef(module);
  EXPECT_TRUE(fs::is_regular_file(FakeHomeEnvironment::gUser + "/Synth/" + kGlobalFile));
  EXPECT_FALSE(fs::exists(PathOf(kGlobalFile)));
}

// The long name is joined with a blank and the short one without: "LFO 1" gives "Synchronization
// LFO 1" and "syncLFO 1".
TEST_F(ConfigurationTest, SyncSwitchNamesFollowTheObjectsName) {
  struct Case {
    const char* object;
    const char* name;
    const char* shortName;
  };
  for (const Case& c :
       {Case{"LFO 1", "Synchronization LFO 1", "syncLFO 1"}, Case{"", "Synchronization", "sync"}}) {
    NParameterPlain syncSwitch;
    NAudioPlugin::DeclareSyncSwitch(syncSwitch, NString::FromAnsi(c.object), &plugin);
    EXPECT_EQ(Printable(syncSwitch.GetName(false)), c.name);
    EXPECT_EQ(Printable(syncSwitch.GetShortName()), c.shortName);
    EXPECT_EQ(Printable(syncSwitch.GetHelp()),
              "<name>Synchronization panel</name> contains parameters for the to-host "
              "synchronization.");
    EXPECT_EQ(syncSwitch.GetColor(), 0xff4f6c7fu);
    EXPECT_FALSE(syncSwitch.GetState());
    EXPECT_EQ(syncSwitch.GetDefaultNormalized(), 0.0);
    EXPECT_EQ(syncSwitch.GetOptions() & NParameterPlain::kFlag, 0);
    EXPECT_EQ(syncSwitch.GetOwner(), &plugin);
    EXPECT_EQ(plugin.GetOwnParameters()[plugin.GetOwnParameters().Count() - 1], &syncSwitch);
    // Declaring put the switch at the end of the plug-in's own parameters. The switch dies with
    // this round of the loop and the plug-in doesn't, so the entry must go first.
    plugin.GetOwnParameters().RemoveAt(plugin.GetOwnParameters().Count() - 1);
    syncSwitch.SetFlag(2, NParameterBase::kAlternativeName, true);
    EXPECT_EQ(Printable(syncSwitch.GetName(true)), "Sync");
  }
}

// A frequency parameter of 1 Hz to 1 kHz.
class FrequencyParameter : public NParameterDoubleT<NValueDouble> {
public:
  // It has no owner and starts at 10 Hz, well inside the range, so that a later change to 100 or
  // 1000 is visible.
  FrequencyParameter() : NParameterDoubleT(1.0, 1000.0) {
    Declare(nullptr, NString("Rate"), NString("rate"), NString());
    GetValue().SetValue(10.0);
  }
};

// Plug-ins of one tree at 48 kHz sharing the first one's record.
class PhaseSyncTest : public PluginTest {
protected:
  void SetUp() override {
    PluginTest::SetUp();
    for (ConfigPlugin* p : {&leader, &follower}) {
      p->InitializePlugin();
      p->SetSampleRate(48000);
      p->Setup();
    }
    // From here on both plug-ins see the same phase records. The leader is declared first and so
    // outlives the follower.
    follower.UseSharedRecord(leader.GetSharedRecord());
  }
  NPhaseSyncRecords& Records() { return leader.GetSharedRecord().phaseSync; }

  ConfigPlugin leader;
  ConfigPlugin follower;
};

// Slot 4 is the first one past the records. A call without a valid slot returns false, leaves
// phase and rate untouched, and isn't counted in any record.
TEST_F(PhaseSyncTest, NoSlotOrOneBeyondTheRecordsSynchronisesNothing) {
  for (int32_t slot : {-1, 4, 100}) {
    leader.SetPhaseSyncSlot(slot);
    double phase = 0.25, rate = 0.001;
    EXPECT_FALSE(leader.SyncPhaseAndRate(phase, rate, 64, nullptr)) << slot;
    EXPECT_EQ(phase, 0.25);
    EXPECT_EQ(rate, 0.001);
    EXPECT_FALSE(NAudioPlugin::SyncPhase(Records(), slot, phase, rate, 64));
  }
  for (const NPhaseSyncState& record : Records())
    EXPECT_EQ(record.callCounter.load(), 0);
}

TEST_F(PhaseSyncTest, TheOptionPutsEveryPluginOnTheFirstRecord) {
  double phase = 0.25, rate = 0.001;
  leader.SetPhaseSyncSlot(2);
  leader.SyncPhaseAndRate(phase, rate, 64, nullptr);
  EXPECT_EQ(Records()[2].callCounter.load(), 1);
  // The shared option overrides the plug-ins' own slots: the follower has none, yet its call
  // counts on record 0, while record 2 stays at the leader's single call.
  leader.GetSharedRecord().synchronizePhase = true;
  follower.SyncPhaseAndRate(phase, rate, 64, nullptr); // its own slot is -1
  EXPECT_EQ(Records()[0].callCounter.load(), 1);
  EXPECT_EQ(Records()[2].callCounter.load(), 1);
}

TEST_F(PhaseSyncTest, AFollowerOfAnotherRateTakesTheLeadersRateAsItsFrequency) {
  leader.SetPhaseSyncSlot(1);
  follower.SetPhaseSyncSlot(1);
  double leaderPhase = 0.5, leaderRate = 100.0 / 48000;
  // The first caller leads: it gets false because nothing was imposed on it.
  EXPECT_FALSE(leader.SyncPhaseAndRate(leaderPhase, leaderRate, 480, nullptr));

  FrequencyParameter frequency;
  parametertest::ParameterListener listener;
  frequency.NotifyEvent().Connect(listener, &parametertest::ParameterListener::OnEvent);
  // The rate is in cycles per sample, so the follower starts at 10 Hz. Taking over 100 / 48000 at
  // 48000 samples per second sets the frequency parameter to 100 Hz.
  double phase = 0.9, rate = 10.0 / 48000;
  EXPECT_TRUE(follower.SyncPhaseAndRate(phase, rate, 480, &frequency));
  EXPECT_EQ(phase, 0.5);
  EXPECT_EQ(rate, leaderRate);
  EXPECT_NEAR(frequency.GetValue().GetValue(), 100.0, 1e-9);
  EXPECT_NEAR(frequency.GetProcessingValue(), 100.0, 1e-9);
  EXPECT_EQ(listener.calls, 1);

  // Limited to the range; an unchanged value signals nothing.
  Records()[1].rate = 5000.0 / 48000;
  for (int round = 0; round < 2; ++round) {
    rate = 10.0 / 48000;
    follower.SyncPhaseAndRate(phase, rate, 480, &frequency);
    EXPECT_EQ(frequency.GetValue().GetValue(), 1000.0);
  }
  EXPECT_EQ(listener.calls, 2);
}

TEST_F(PhaseSyncTest, SynchronisingAllocatesNothing) {
  leader.SetPhaseSyncSlot(0);
  follower.SetPhaseSyncSlot(0);
  FrequencyParameter frequency;
  // Everything that may allocate, the plug-ins and the parameter, is made before counting starts,
  // so only the synchronisation itself is measured.
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int block = 0; block < 50; ++block) {
      double phase = 0.1, rate = 0.002;
      leader.SyncPhaseAndRate(phase, rate, 256, nullptr);
      // The follower's own rate differs from the leader's 0.002 in every block, running from 0.003
      // up to 0.00349, so each call has a rate to reconcile. The first also moves the frequency to
      // 0.002 times 48000, which is 96 Hz.
      double followerPhase = 0.7, followerRate = 0.003 + block * 1e-5;
      follower.SyncPhaseAndRate(followerPhase, followerRate, 256, &frequency);
      // Begins a new round on the record before the leader calls again in the next block.
      Records()[0].StartRound();
    }
  });
  EXPECT_EQ(allocations, 0);
}

} // namespace
