/*
 * Checks how the global and engine options of an NAudioPlugin travel to and from the attributes of
 * an NXmlElement. The store methods serve both directions, and the write flag in the context
 * handed to them decides whether the plug-in fills the element or loads from it. A test writes one
 * instance, or builds an element by hand, then reads into another instance and compares the
 * getters. Absent attributes matter too, because a missing key loads a default that can depend on
 * whether the plug-in is a child.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/StoredOptions.h"
#include "TestText.h"
#include "io/xml/NXmlElement.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

// Gives the tests one call for both store halves; allOptions switches the class options on before
// anything can be stored.
class GlobalPlugin : public NAudioPlugin {
public:
  explicit GlobalPlugin(bool allOptions = false) : NAudioPlugin(NString("Orvela")) {
    if (allOptions) EnableEveryStoredOption(Config());
  }

  // The order shows in the element: global keys such as ChannelMode come before engine keys such
  // as MaxLFOBlockSize, and the expected key lists rely on it.
  void StoreAll(const NStoreContext& context) {
    StoreGlobal(context);
    StoreEngineOptions(context);
  }
};

NStoreContext GlobalWriting(NXmlElement& element) {
  return NStoreContext{NStoreContext::kWrite | NStoreContext::kHashKeys, &element};
}

NStoreContext GlobalReading(NXmlElement& element) {
  return NStoreContext{NStoreContext::kHashKeys, &element};
}

// Keeps list order and duplicates, so a comparison fails on a moved or doubled key as well as on a
// missing one.
std::vector<std::string> KeysOf(const NXmlElement& element) {
  std::vector<std::string> keys;
  for (const NXmlAttribute* a = element.GetAttributes().First(); a; a = a->Next())
    keys.push_back(Printable(a->GetKey().GetName()));
  return keys;
}

class GlobalSettingsTest : public PluginTest {};

TEST_F(GlobalSettingsTest, EveryOptionTravelsToASecondInstance) {
  GlobalPlugin source(true);
  SetEveryOption(source);
  NXmlElement document("OrvelaSettings");
  source.StoreAll(GlobalWriting(document));
  // Of the numbered controller keys only MC1 and MC16 appear, because a value equal to its default
  // gets no key. MC2, for example, holds its default 2, and the copy still shows 2 further down.
  EXPECT_EQ(KeysOf(document), (std::vector<std::string>{
                                  "ChannelMode",
                                  "Bypass",
                                  "SmartBypass",
                                  "MaxLFOBlockSizeOffline",
                                  "RandomizerCompensation",
                                  "AGC",
                                  "Limiter",
                                  "AuditionDifference",
                                  "EnableLatencyReporting",
                                  "SleepOnSilence",
                                  "Upsampling",
                                  "UpsamplingOffline",
                                  "HQUpsampling",
                                  "MC1",
                                  "MC16",
                                  "MCmpe5",
                                  "MaxLFOBlockSize",
                                  "Parallelization",
                                  "SampleAccurateEvents",
                                  "MIDIThru",
                                  "Sinc",
                                  "SynchronizePhase",
                              }));
  EXPECT_EQ(Printable(document.GetAttributeText("ChannelMode", NString())), "Mono");
  EXPECT_EQ(document.GetRequiredAttribute("Upsampling").ToInt(), 4);
  EXPECT_EQ(document.GetRequiredAttribute("UpsamplingOffline").ToInt(), 32);

  GlobalPlugin copy(true);
  copy.StoreAll(GlobalReading(document));
  EXPECT_EQ(copy.GetChannelMode(), 3);
  EXPECT_TRUE(copy.IsBypassed());
  const NAudioPlugin::GlobalOptions& options = copy.GetGlobalOptions();
  EXPECT_FALSE(options.smartBypass);
  EXPECT_FALSE(options.randomizerCompensation);
  EXPECT_TRUE(options.autoGain);
  EXPECT_TRUE(options.limiter);
  EXPECT_TRUE(options.auditionDifference);
  EXPECT_FALSE(options.sleepOnSilence);
  EXPECT_TRUE(options.parallelization);
  EXPECT_FALSE(copy.IsLatencyReportingOn());
  // The document holds factors while the lists hold positions in the factor table, so the stored 4
  // comes back as index 3 and the stored 32 as index 9.
  EXPECT_EQ(copy.GetOversamplingNormal().GetValue().GetIndex(), 3);
  EXPECT_EQ(copy.GetOversamplingOffline().GetValue().GetIndex(), 9);
  EXPECT_EQ(copy.Config().oversamplingFactor, 4);
  EXPECT_FALSE(copy.GetHQOversampling().GetState());
  EXPECT_EQ(copy.GetControllerMap()[0], 7);
  EXPECT_EQ(copy.GetControllerMap()[1], 2);
  EXPECT_EQ(copy.GetControllerMap()[15], 64);
  EXPECT_TRUE(copy.GetControllerFlags()[4]);
  EXPECT_FALSE(copy.GetControllerFlags()[0]);
  const NPluginSharedRecord& shared = copy.GetSharedRecord();
  EXPECT_EQ(shared.maxLFOBlockSize, 64);
  EXPECT_EQ(shared.maxLFOBlockSizeOffline, 512);
  EXPECT_TRUE(shared.sinc);
  EXPECT_TRUE(shared.synchronizePhase);
  EXPECT_FALSE(copy.IsSampleAccurate());
  EXPECT_TRUE(copy.IsMIDIThruOn());

  // The copy writes the same document again.
  NXmlElement again("OrvelaSettings");
  copy.StoreAll(GlobalWriting(again));
  EXPECT_EQ(KeysOf(again), KeysOf(document));
}

TEST_F(GlobalSettingsTest, DefaultsWriteNothingAndMissingKeysLoadDefaults) {
  GlobalPlugin plain(true);
  plain.GetSharedRecord().synchronizePhase = false;
  // Set to the value that a missing key loads, so that no Parallelization key is expected.
  plain.GetGlobalOptions().parallelization = false;
  NXmlElement document("OrvelaSettings");
  plain.StoreAll(GlobalWriting(document));
  // Only the phase synchronisation is written whatever its value.
  EXPECT_EQ(KeysOf(document), (std::vector<std::string>{"SynchronizePhase"}));

  // An empty full state sets every default: bypass off, sleep on silence on,
  // 256 as the block size whatever the product chose, no parallelization;
  // the phase synchronisation stays as it was.
  GlobalPlugin loaded(true);
  SetEveryOption(loaded);
  loaded.GetSharedRecord().maxLFOBlockSize = 32;
  NXmlElement empty("OrvelaSettings");
  loaded.StoreAll(GlobalReading(empty));
  EXPECT_FALSE(loaded.IsBypassed());
  EXPECT_TRUE(loaded.GetGlobalOptions().sleepOnSilence);
  EXPECT_EQ(loaded.GetSharedRecord().maxLFOBlockSize, 256);
  EXPECT_FALSE(loaded.GetGlobalOptions().parallelization);
  EXPECT_TRUE(loaded.GetSharedRecord().synchronizePhase);
  EXPECT_EQ(loaded.Config().oversamplingFactor, 1);
  // Every other option is back at its default too, so nothing is written
  // but the phase synchronisation.
  NXmlElement rewritten("OrvelaSettings");
  loaded.StoreAll(GlobalWriting(rewritten));
  EXPECT_EQ(KeysOf(rewritten), (std::vector<std::string>{"SynchronizePhase"}));
}

TEST_F(GlobalSettingsTest, ClassOptionsDecideWhatIsStored) {
  // Without the class options these values are neither written nor read.
  GlobalPlugin plain;
  plain.Config().optionL = 0;
  // The values are set even though the class does not offer them, so a missing key below is due to
  // the class options and not to a default value.
  SetEveryOption(plain);
  NXmlElement document("OrvelaSettings");
  plain.StoreAll(GlobalWriting(document));
  for (const char* key : {"Bypass", "SmartBypass", "AGC", "Limiter", "AuditionDifference", "MCmpe5",
                          "Parallelization", "MIDIThru", "Sinc", "SynchronizePhase"})
    EXPECT_FALSE(document.HasAttribute(NXmlKey(NString::FromAnsi(key)))) << key;

  NXmlElement full("OrvelaSettings");
  // The document comes from a plug-in with the options on, so the reader meets keys it has to
  // ignore. An empty document would leave the same values and prove nothing.
  GlobalPlugin rich(true);
  SetEveryOption(rich);
  rich.StoreAll(GlobalWriting(full));
  GlobalPlugin reader;
  reader.Config().optionL = 0;
  reader.StoreAll(GlobalReading(full));
  EXPECT_FALSE(reader.IsBypassed());
  EXPECT_FALSE(reader.GetGlobalOptions().autoGain);
  EXPECT_FALSE(reader.GetControllerFlags()[4]);
  EXPECT_FALSE(reader.IsMIDIThruOn());
  EXPECT_FALSE(reader.GetSharedRecord().sinc);

  // A plug-in without an audio input offers MIDI thru; a child does not.
  GlobalPlugin instrument;
  instrument.SetBusCounts(0, 1);
  instrument.StoreEngineOptions(GlobalReading(full));
  EXPECT_TRUE(instrument.IsMIDIThruOn());
  // The class options are on, yet the child flag wins; it has to be set before the load that
  // depends on it.
  GlobalPlugin child(true);
  child.SetObjectFlag(0, NPluginObject::kChildFlag, true);
  child.StoreEngineOptions(GlobalReading(full));
  EXPECT_FALSE(child.IsMIDIThruOn());
}

TEST_F(GlobalSettingsTest, ChannelModeLoadRules) {
  struct Case {
    // No value leaves the attribute out, which is not the same as an empty text: a child loads 11
    // from a missing key but 0 from "".
    std::optional<const char*> mode;
    // When present it overrides the mode's name: 1 turns "Mono" into 11, 0 turns "Surround" into
    // 0, and 7 selects surround just as 1 does.
    std::optional<int32_t> oldSurround; // "EnableSurroundProcessing"
    bool child;
    int32_t maxChannels;
    int32_t expected;
  };
  // Names are matched without regard to case, so "mONo" gives 3, and an unknown one such as
  // "Quadraphonic" gives 0. The channel limit has the last word: an old surround value of 7 stands
  // for 11, which a plug-in with 2 channels loses to 0 while a child keeps it.
  const Case cases[] = {
      {std::nullopt, std::nullopt, false, 8, 0},
      {std::nullopt, std::nullopt, true, 8, 11},
      {"", std::nullopt, true, 8, 0},
      {"mONo", std::nullopt, false, 8, 3},
      {"stereo & ZERO mono", std::nullopt, false, 8, 10},
      {"Left + Right (neg)", std::nullopt, false, 8, 6},
      {"Quadraphonic", std::nullopt, false, 8, 0},
      {"Surround", std::nullopt, false, 8, 11},
      {"Ambisonics", std::nullopt, false, 8, 12},
      // A stereo plug-in falls back to "Left + Right"; a child keeps it.
      {"Surround", std::nullopt, false, 2, 0},
      {"Ambisonics", std::nullopt, false, 1, 0},
      {"Surround", std::nullopt, true, 2, 11},
      {"Mono", 1, false, 8, 11},
      {"Surround", 0, false, 8, 0},
      {std::nullopt, 7, false, 2, 0},
      {std::nullopt, 7, true, 2, 11},
  };
  for (const Case& c : cases) {
    GlobalPlugin plugin;
    plugin.Config().maxChannels = c.maxChannels;
    plugin.SetObjectFlag(0, NPluginObject::kChildFlag, c.child);
    // 5 is not an expected result in the table, so a load that leaves the mode alone fails in
    // every row.
    plugin.SetChannelMode(5);
    NXmlElement document("OrvelaSettings");
    if (c.mode) document.SetAttribute("ChannelMode", NVariant(NString::FromAnsi(*c.mode)));
    if (c.oldSurround) document.SetAttribute("EnableSurroundProcessing", NVariant(*c.oldSurround));
    plugin.StoreGlobal(GlobalReading(document));
    EXPECT_EQ(plugin.GetChannelMode(), c.expected)
        << (c.mode ? *c.mode : "(none)") << " child " << c.child << " max " << c.maxChannels;
  }

  // Saving applies the stereo rule too, after the mode was written.
  GlobalPlugin stereo;
  stereo.Config().maxChannels = 2;
  stereo.SetChannelMode(11);
  NXmlElement document("OrvelaSettings");
  stereo.StoreGlobal(GlobalWriting(document));
  EXPECT_EQ(Printable(document.GetAttributeText("ChannelMode", NString())), "Surround");
  // Writing changes the plug-in itself: the document says "Surround" while the object ends at 0.
  // Code that needs the mode after a save must keep it beforehand or take it from the document.
  EXPECT_EQ(stereo.GetChannelMode(), 0);
  // A child writes its default "Surround" not at all, and "Left + Right" by name.
  GlobalPlugin child;
  child.SetObjectFlag(0, NPluginObject::kChildFlag, true);
  child.SetChannelMode(11);
  NXmlElement childDocument("OrvelaSettings");
  child.StoreGlobal(GlobalWriting(childDocument));
  EXPECT_FALSE(childDocument.HasAttribute("ChannelMode"));
  // Mode 0 needs a key here because a child without one loads 11; left out, "Left + Right" would
  // come back as surround. The default skipped on writing has to be the one that reading assumes
  // for the same child flag.
  child.SetChannelMode(0);
  child.StoreGlobal(GlobalWriting(childDocument));
  EXPECT_EQ(Printable(childDocument.GetAttributeText("ChannelMode", NString())), "Left + Right");
}

TEST_F(GlobalSettingsTest, SurroundModesCarryTheSurroundSettings) {
  GlobalPlugin source;
  source.GetSurround().SetChannelCount(8);
  source.GetSurround().GetGains()[2] = 0.5;
  source.GetSurround().SetAmbisonicsOrder(2);
  source.SetChannelMode(12);
  NXmlElement document("OrvelaSettings");
  source.StoreGlobal(GlobalWriting(document));
  GlobalPlugin copy;
  copy.GetSurround().SetChannelCount(8);
  copy.StoreGlobal(GlobalReading(document));
  EXPECT_EQ(copy.GetChannelMode(), 12);
  EXPECT_EQ(copy.GetSurround().GetGains()[2], 0.5);
  EXPECT_EQ(copy.GetSurround().GetAmbisonicsOrder(), 2);

  // Other modes leave them out, in both directions.
  source.SetChannelMode(3);
  NXmlElement plain("OrvelaSettings");
  source.StoreGlobal(GlobalWriting(plain));
  EXPECT_FALSE(plain.HasAttribute("AmbisonicsOrder"));
  EXPECT_EQ(plain.FindSubItem(NString("SurroundVolume")), nullptr);
  // Only the mode changes; the surround settings written for mode 12 stay in the document, so the
  // defaults found below show that reading skips them.
  document.SetAttribute("ChannelMode", NVariant(NString("Mono")));
  GlobalPlugin mono;
  mono.GetSurround().SetChannelCount(8);
  mono.StoreGlobal(GlobalReading(document));
  EXPECT_EQ(mono.GetSurround().GetAmbisonicsOrder(), 0);
  EXPECT_EQ(mono.GetSurround().GetGains()[2], 1.0);
}

TEST_F(GlobalSettingsTest, UpsamplingFactorsMapToChoices) {
  struct Case {
    std::optional<int32_t> stored;
    int32_t factor;
  };
  // A stored factor is raised to the next one on offer: 9 becomes 16, 17 becomes 32 and 1000
  // becomes 1024. A number above 1024 falls back to 1, not to the largest factor, and so do a
  // missing key, zero and negative numbers down to INT32_MIN.
  const Case cases[] = {
      {std::nullopt, 1}, {0, 1},    {1, 1},    {2, 2},   {5, 5},
      {9, 16},           {10, 16},  {16, 16},  {17, 32}, {1000, 1024},
      {1024, 1024},      {1025, 1}, {2048, 1}, {-16, 1}, {INT32_MIN, 1},
  };
  for (const Case& c : cases) {
    for (const char* key : {"Upsampling", "UpsamplingOffline"}) {
      GlobalPlugin plugin;
      plugin.SetOffline(true);
      plugin.GetOversamplingNormal().GetValue().SetIndex(5);
      plugin.GetOversamplingOffline().GetValue().SetIndex(5);
      NXmlElement document("OrvelaSettings");
      if (c.stored) document.SetAttribute(NXmlKey(NString::FromAnsi(key)), NVariant(*c.stored));
      plugin.StoreGlobal(GlobalReading(document));
      NParameterList& list = std::string(key) == "Upsampling" ? plugin.GetOversamplingNormal()
                                                              : plugin.GetOversamplingOffline();
      const int32_t index = list.GetValue().GetIndex();
      EXPECT_EQ(NAudioPlugin::kOversamplingFactors[index], c.factor)
          << key << " " << c.stored.value_or(-1);
    }
  }
  // The factor in use follows the loaded choices (offline: the larger one).
  GlobalPlugin plugin;
  plugin.SetOffline(true);
  NXmlElement document("OrvelaSettings");
  document.SetAttribute("Upsampling", NVariant(int32_t{8}));
  // Smaller than the normal factor, so using the offline choice alone would not give the expected
  // 8: the larger of 8 and 3 counts.
  document.SetAttribute("UpsamplingOffline", NVariant(int32_t{3}));
  plugin.StoreGlobal(GlobalReading(document));
  EXPECT_EQ(plugin.Config().oversamplingFactor, 8);
}

TEST_F(GlobalSettingsTest, PresetDocumentsKeepTheBlockSizeAndParallelOption) {
  NXmlElement full("OrvelaSettings");
  GlobalPlugin source(true);
  SetEveryOption(source);
  source.StoreAll(GlobalWriting(full));
  NXmlElement preset("OrvelaSettings");
  preset.Assign(full);
  preset.SetFlags(1);
  // The plug-in's element may lie below the document root.
  NXmlElement& nested = preset.AddSubItem(NString("Module"));
  // Only the attributes are copied, not the flag; the nested element counts as preset data through
  // its root, so the reader has to look beyond the element it is given.
  nested.GetAttributes().Assign(full.GetAttributes());

  for (NXmlElement* element : {&preset, &nested}) {
    GlobalPlugin plugin(true);
    // 128 is neither the document's 64 nor the default 256, so it survives only if the load
    // neither reads nor resets the field.
    plugin.GetSharedRecord().maxLFOBlockSize = 128;
    plugin.GetGlobalOptions().parallelization = false;
    plugin.StoreEngineOptions(GlobalReading(*element));
    EXPECT_EQ(plugin.GetSharedRecord().maxLFOBlockSize, 128);
    EXPECT_FALSE(plugin.GetGlobalOptions().parallelization);
    // The other engine options are read from presets too.
    EXPECT_FALSE(plugin.IsSampleAccurate());
    EXPECT_TRUE(plugin.GetSharedRecord().sinc);
  }
  GlobalPlugin plugin(true);
  plugin.GetSharedRecord().maxLFOBlockSize = 128;
  plugin.StoreEngineOptions(GlobalReading(full));
  EXPECT_EQ(plugin.GetSharedRecord().maxLFOBlockSize, 64);

  // A preset still carries the block size.
  NXmlElement written("OrvelaSettings");
  written.SetFlags(1);
  source.StoreEngineOptions(GlobalWriting(written));
  EXPECT_EQ(written.GetRequiredAttribute("MaxLFOBlockSize").ToInt(), 64);
}

TEST_F(GlobalSettingsTest, ControllerMapKeys) {
  GlobalPlugin plugin;
  NXmlElement document("OrvelaSettings");
  plugin.GetControllerMap()[2] = 11; // the default of "MC3"
  plugin.GetControllerMap()[3] = 1;
  plugin.GetControllerMap()[9] = -1; // taken as it is
  plugin.StoreMIDIControllerMap(GlobalWriting(document));
  EXPECT_EQ(KeysOf(document), (std::vector<std::string>{"MC4", "MC10"}));
  EXPECT_EQ(document.GetRequiredAttribute("MC10").ToInt(), -1);

  GlobalPlugin loaded;
  // 99 has to go: MC2 has no key in the document, so loading puts its default 2 back.
  loaded.GetControllerMap()[1] = 99;
  loaded.StoreMIDIControllerMap(GlobalReading(document));
  const int32_t expected[16] = {1,   2,  11,  1,   135, 135, 135, 135,
                                135, -1, 135, 135, 135, 135, 135, 135};
  for (int32_t k = 0; k < 16; ++k)
    EXPECT_EQ(loaded.GetControllerMap()[k], expected[k]) << "MC" << k + 1;
}

} // namespace
