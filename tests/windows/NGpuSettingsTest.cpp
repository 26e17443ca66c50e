/*
 * Checks how the GUI settings pass between "GPU.xml", the process-wide settings object and the
 * window manager's timer. Building an NWindows reads the file, so a test writes the file first;
 * SaveGpuSettings writes it back and gives the timer its new period. The timer is observed by
 * moving the fake clock until a tick arrives.
 */
#include "windows/NGpuSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "GuiSettingsFixture.h"
#include "TestText.h"
#include "dsp/shapers/NShaper.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlDocument.h"
#include "io/xml/NXmlElement.h"
#include "plugin/channels/NPluginProcessState.h"
#include "windows/NWindows.h"

namespace {

namespace fs = std::filesystem;

// Every attribute of the file's root as text, by name, and the root's name.
struct FileRoot {
  std::string name;
  std::map<std::string, std::string> attributes;
};

// An attribute that occurs twice shows only its last value here, as later ones overwrite earlier
// ones in the map.
FileRoot ReadRoot(const std::string& path) {
  NXmlElement root;
  root.LoadFromFile(NString::FromAnsi(path.c_str()));
  FileRoot read{Utf8Of(root.GetName()), {}};
  for (const NXmlAttribute* node = root.GetAttributes().First(); node; node = node->Next())
    read.attributes[Utf8Of(node->GetKey().GetName())] = Utf8Of(node->GetValue().ToString());
  return read;
}

using Attributes = std::map<std::string, std::string>;

TEST_F(GuiSettingsTest, WithoutAFileEveryValueKeepsItsStartValueAndTheTimerTicksEvery25ms) {
  GpuSettings().Enable = 0; // what a failed OpenGL set-up leaves
  GpuSettings().RestoreStartValues();
  NWindows windows;
  NGpuSettings& settings = GpuSettings();
  EXPECT_EQ(settings.Enable.load(), 2);
  EXPECT_TRUE(settings.EnablePluginKeyboardInput.load());
  EXPECT_EQ(settings.SampleMaxMemory.load(), 10000);
  EXPECT_TRUE(settings.SampleRoot.IsEmpty());
  EXPECT_EQ(TimeToNextTick(windows), 25);
  // The second measurement starts at the first tick, so it covers a full period between two ticks.
  EXPECT_EQ(TimeToNextTick(windows), 25);
}

// A key missing from an existing file does not mean the start value: Enable becomes 1 where it
// starts at 2, and SampleMaxMemory 4000 where it starts at 10000. The period is 1000 / 60, cut to
// 16 ms.
TEST_F(GuiSettingsTest, AFileWithOnlyFpsGivesTheMissingKeyValuesOfTheOthers) {
  WriteGpuFile(R"(<?xml version="1.0" encoding="utf-8"?><Settings FPS="60"/>)");
  NWindows windows;
  NGpuSettings& settings = GpuSettings();
  EXPECT_EQ(TimeToNextTick(windows), 16);
  EXPECT_EQ(settings.Enable.load(), 1);
  EXPECT_TRUE(settings.EnablePluginKeyboardInput.load());
  EXPECT_EQ(settings.SampleMaxMemory.load(), 4000);
  EXPECT_EQ(settings.SampleRoot, NGpuSettings::GetDefaultSampleRoot());
  EXPECT_TRUE(PluginProcessState().sleepOnSilence.load());
}

// Enable, SampleMaxMemory and SampleRoot are written though the test never touches them: their
// start values differ from what a missing key would give, so leaving them out would change them on
// the next load.
TEST_F(GuiSettingsTest, ATabletModeWriteWithoutAFileHoldsOnlyTheKeysOffTheirMissingValues) {
  NWindows windows;
  GpuSettings().TabletMode = true;
  windows.SaveGpuSettings();
  const FileRoot written = ReadRoot(GpuPath());
  EXPECT_EQ(written.name, "GPU");
  EXPECT_EQ(written.attributes, (Attributes{{"Enable", "2"},
                                            {"SampleMaxMemory", "10000"},
                                            {"SampleRoot", ""},
                                            {"TabletMode", "1"}}));
  std::ifstream text(GpuPath());
  std::string firstLine;
  std::getline(text, firstLine);
  EXPECT_EQ(firstLine, R"(<?xml version="1.0" encoding="utf-8"?>)");
}

// "Theme" is no setting and survives, DisableNBX stays as loaded, TabletMode goes because false is
// what its absence means, and SaturationAntialiasing appears because false is not its default.
TEST_F(GuiSettingsTest, ARewriteKeepsForeignAttributesAndTheRootAndDropsKeysBackAtTheirDefault) {
  WriteGpuFile(R"(<Mine Theme="dark" TabletMode="1" FPS="30" DisableNBX="1"/>)");
  NWindows windows;
  ASSERT_TRUE(GpuSettings().TabletMode.load());
  ASSERT_TRUE(DisableNBX.load());
  GpuSettings().TabletMode = false;
  GpuSettings().FPS = 20;
  SetSaturationAntialiasing(false);
  windows.SaveGpuSettings();
  const FileRoot written = ReadRoot(GpuPath());
  EXPECT_EQ(written.name, "Mine");
  EXPECT_EQ(
      written.attributes,
      (Attributes{
          {"Theme", "dark"}, {"FPS", "20"}, {"DisableNBX", "1"}, {"SaturationAntialiasing", "0"}}));
  // The save has moved the running timer from the 30 FPS of the file to 1000 / 20 = 50 ms.
  EXPECT_EQ(TimeToNextTick(windows), 50);
}

// If one copy of a repeated attribute stayed behind, the next load would bring the old value back;
// the second NWindows checks this.
TEST_F(GuiSettingsTest, AKeyBackAtItsDefaultLeavesTheFileWithEveryCopyOfIt) {
  WriteGpuFile(R"(<Mine TabletMode="1" FPS="30" TabletMode="1" SampleRoot="/a" SampleRoot="/b"/>)");
  {
    NWindows windows;
    ASSERT_TRUE(GpuSettings().TabletMode.load());
    GpuSettings().TabletMode = false;
    GpuSettings().SampleRoot = NGpuSettings::GetDefaultSampleRoot();
    windows.SaveGpuSettings();
  }
  EXPECT_EQ(ReadRoot(GpuPath()).attributes, (Attributes{{"FPS", "30"}}));
  GpuSettings().RestoreStartValues();
  NWindows reloaded;
  EXPECT_FALSE(GpuSettings().TabletMode.load());
  EXPECT_EQ(GpuSettings().SampleRoot, NGpuSettings::GetDefaultSampleRoot());
}

// Text without leading digits reads as 0, so HDPI "no" is false and "12x" is 12. Only the period
// is limited: 5000 FPS counts as 1000 and gives 1 ms, 0 and -5 count as 1 and give 1000 ms, while
// the stored FPS stays as read and is saved that way.
TEST_F(GuiSettingsTest, KeysReadTheirLeadingDigitsAndTheTimerHoldsFpsToOneToAThousand) {
  struct Case {
    const char* fps;
    int32_t storedFps;
    int32_t period;
  };
  const Case cases[] = {
      {"75fps", 75, 13}, {"fast", 0, 1000}, {"-5", -5, 1000}, {"5000", 5000, 1}, {"1000", 1000, 1}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.fps);
    WriteGpuFile(std::string("<GPU HDPI=\"no\" SampleMaxMemory=\"12x\" FPS=\"") + test.fps +
                 "\"/>");
    NWindows windows;
    EXPECT_EQ(GpuSettings().FPS.load(), test.storedFps);
    EXPECT_EQ(GpuSettings().GetTimerPeriod(), test.period);
    EXPECT_EQ(TimeToNextTick(windows), test.period);
    EXPECT_FALSE(GpuSettings().HDPI.load());
    EXPECT_EQ(GpuSettings().SampleMaxMemory.load(), 12);
    windows.SaveGpuSettings();
    EXPECT_EQ(ReadRoot(GpuPath()).attributes.at("FPS"), std::to_string(test.storedFps));
  }
}

TEST_F(GuiSettingsTest, AnUnreadableFileKeepsTheValuesAndAnUnwritableOneRaises) {
  WriteGpuFile("<GPU FPS=\"60\""); // not closed
  // Set before the manager is built, so that the failed load can be seen to leave 10 in place.
  GpuSettings().FPS = 10;
  NWindows windows;
  EXPECT_EQ(GpuSettings().FPS.load(), 10);
  EXPECT_EQ(TimeToNextTick(windows), 100);

  // The file has to go first, as a folder cannot be created over it.
  fs::remove(GpuPath());
  fs::create_directory(GpuPath()); // a folder where the file should be
  GpuSettings().FPS = 50;
  EXPECT_THROW(windows.SaveGpuSettings(), NException);
  EXPECT_EQ(GpuSettings().FPS.load(), 50);
  // Still 1000 / 10 and not 1000 / 50: a save that raises leaves the timer's period alone, though
  // the new FPS stays in the settings.
  EXPECT_EQ(TimeToNextTick(windows), 100);
  fs::remove(GpuPath());
}

TEST_F(GuiSettingsTest, SampleRootIsNormalisedAndFallsBackToTheDefaultWhenNoFolder) {
  const std::string existing = FakeHomeEnvironment::gUser;
  fs::create_directories(existing);
  const NString fallback = NGpuSettings::GetDefaultSampleRoot();
  struct Case {
    std::string stored;
    NString read;
  };
  // An empty path is kept as empty and does not fall back; an existing folder loses its trailing
  // slash.
  const Case cases[] = {{"/no/such/folder", fallback},
                        {"", NString()},
                        {existing + "/", NString::FromAnsi(existing.c_str())}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.stored);
    NXmlElement root;
    root.SetAttribute("SampleRoot", NVariant(NString::FromAnsi(test.stored.c_str())));
    // Without the kWrite flag, Store reads from the element into the settings.
    GpuSettings().Store(NStoreContext(0, &root));
    EXPECT_EQ(GpuSettings().SampleRoot, test.read);
  }

  // The default in another letter case is not written.
  NString shouted = fallback;
  shouted.ToUpperAscii();
  ASSERT_NE(shouted, fallback);
  GpuSettings().SampleRoot = shouted;
  NXmlElement written;
  // An old value is put in first, so its absence afterwards shows that Store removes the attribute
  // and does not merely skip it.
  written.SetAttribute("SampleRoot", NVariant(NString("old")));
  GpuSettings().Store(NStoreContext(NStoreContext::kWrite, &written));
  EXPECT_FALSE(written.HasAttribute("SampleRoot"));
}

} // namespace
