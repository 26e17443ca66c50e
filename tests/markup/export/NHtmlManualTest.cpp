/*
 * Runs the whole HTML manual export on a small set of windows and checks the files it leaves on
 * disk. BuildMainWindow makes a main window and a dialog, which is documented when the Options
 * button is notified during the export. ExportHtmlManual then writes a numbered folder with
 * index.html and its images. The fixture collects error messages instead of showing them and
 * removes the output folder before and after each test.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ManualFixture.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/controls/NControlServices.h"
#include "gui/export/NManualExporter.h"
#include "markup/export/NHtmlManual.h"
#include "presets/presetable/NPresetDialogs.h"

namespace {

namespace fs = std::filesystem;

class RecordedErrors : public NPresetDialogs {
public:
  void ShowError(void*, const NString& message) override { errors.push_back(Text(message)); }
  std::vector<std::string> errors;
};

class HtmlManualTest : public ManualTest {
protected:
  void SetUp() override {
    ManualTest::SetUp();
    // Install returns the dialogs that were in place. TearDown puts them back while this fixture's
    // own object still exists, so no pointer to a destroyed one stays installed.
    mPrevious = NPresetDialogs::Install(&dialogs);
    module->SetModuleName(NString("Fenmoor Manual Probe"));
    screenshots = Text(module->GetDataPath_File_User(NString("SCREENSHOTS"), false));
    // Folders left by an earlier run would shift the numbers: the export takes the next free one,
    // and the tests look for 00 and 01.
    fs::remove_all(screenshots);
  }
  void TearDown() override {
    fs::remove_all(screenshots);
    NPresetDialogs::Install(mPrevious);
    ManualTest::TearDown();
  }
  std::string Manual(const char* number) const {
    // The folder name leaves out the first word of the module name set in SetUp and keeps the
    // other two.
    return screenshots + "/Manual Probe Manual " + number;
  }

  // The main window: a caption button shown by a bar button, a knob, a
  // switch whose title starts with an icon, and a button that opens a
  // dialog with a slider.
  NControl& BuildMainWindow() {
    NControl& main = MakeWindow("Main", {240, 120});
    main.Caption = NString("Main window");
    main.Help = NString("<name>Main window</name> Everything <control>starts</control> here.");
    main.CaptionType = 1;
    auto* presets = new NCaptionButton(NString("Presets"), NCaptionHandle(), false, NSwitchState());
    presets->Help = NString("<name>Presets</name> Opens the presets.");
    presets->Button = &MakeChild(main, "Bar", {220, 2}, {12, 12}, 8);
    main.AddLayer(presets);

    MakeChild(main, "Gain", {10, 30}, {40, 40}, 5,
              "<name>Gain</name> Sets the gain in <value>dB</value>.")
        .exportHelp = ControlType("Knob", "A round control.",
                                  {"Drag up or down", "Double-click: <value>default</value>"});
    // Type names are compared without regard to case, so this counts as the type that Gain has
    // already given.
    MakeChild(main, "Mode", {60, 30}, {60, 20}, 7,
              "<name><img icon=\"mode\">Mode</name> <img icon=\"mode\">Picks one of three.")
        .exportHelp = ControlType("knob", "A second knob type entry, never written.");
    DocumentedControl& options = MakeChild(main, "Options", {130, 30}, {80, 20}, 8,
                                           "<name>Options</name> Opens the options.");

    NControl& dialog = MakeWindow("Options", {120, 60});
    // The dialog is made after its owner, so TearDown, which goes from the newest window back,
    // destroys it first.
    dialog.OwnerWindow = &main;
    dialog.Help = NString("<name>Options</name> The options & settings.");
    MakeChild(dialog, "Depth", {10, 10}, {50, 20}, 5, "<name>Depth</name> How deep.")
        .exportHelp = ControlType("Slider", "Owned windows add no control types.");
    // Runs in the middle of the export: it notes the mode seen there and has the dialog written
    // into the same manual. The reference to dialog stays valid because the fixture's list owns
    // the window until TearDown.
    options.notify = [&dialog, this](NManualExporter& exporter) {
      modes.push_back(DocumentationMode());
      dialog.DocumentAsSubWindow(exporter, NString("Options"), -1);
    };
    return main;
  }

  RecordedErrors dialogs;
  std::string screenshots;
  std::vector<int32_t> modes;

private:
  NPresetDialogs* mPrevious = nullptr;
};

TEST_F(HtmlManualTest, AThreeControlWindowWithASubWindowGivesTheGoldenPage) {
  NControl& main = BuildMainWindow();
  ExportHtmlManual(main);
  EXPECT_TRUE(dialogs.errors.empty());
  // One entry of 1 means that the button was notified once and in documentation mode; the two
  // checks after it make sure that the mode and the screenshots are switched off again.
  EXPECT_EQ(modes, std::vector<int32_t>{1});
  EXPECT_EQ(DocumentationMode(), 0);
  EXPECT_FALSE(NManualExporter::ScreenshotsEnabled());

  const std::string page = ReadFileBytes(Manual("00") + "/index.html");
  const std::string golden = ReadFileBytes(std::string(MANUAL_TEST_DATA) + "/three-controls.html");
  // On a difference the page is saved under MANUAL_OUTPUT, in binary so that its line ends stay as
  // they were, and can be compared with the golden file.
  if (page != golden) {
    fs::create_directories(MANUAL_OUTPUT);
    const std::string written = std::string(MANUAL_OUTPUT) + "/three-controls.html";
    std::ofstream(written, std::ios::binary) << page;
    ADD_FAILURE() << "the page differs from the golden one; it is written to " << written;
  }
  // Every picture the page names lies in "images".
  for (size_t at = page.find("src=\"images/"); at != std::string::npos;
       at = page.find("src=\"images/", at + 1)) {
    // 12 is the length of the text searched for, up to and including the slash; the file name runs
    // from there to the next quote.
    const size_t start = at + 12;
    const std::string name = page.substr(start, page.find('"', start) - start);
    EXPECT_TRUE(fs::exists(Manual("00") + "/images/" + name)) << name;
  }

  // A second export must not overwrite the first, but go to the next number.
  ExportHtmlManual(main);
  EXPECT_TRUE(fs::exists(Manual("01") + "/index.html"));
}

TEST_F(HtmlManualTest, AFailureIsShownAndEndsTheDocumentationMode) {
  NControl& main = BuildMainWindow();
  // A hidden main window makes the export fail. The mode has to end on this path too, or later
  // exports and tests would run in it.
  main.visible = false;
  ExportHtmlManual(main);
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Window has been unexpectedly closed."});
  EXPECT_EQ(DocumentationMode(), 0);
  EXPECT_FALSE(NManualExporter::ScreenshotsEnabled());
  EXPECT_FALSE(fs::exists(Manual("00") + "/index.html"));
}

TEST_F(HtmlManualTest, TheCaptionShortcutStartsTheExportOnceInstalled) {
  InstallManualExport();
  NControl& main = BuildMainWindow();
  main.HasNativeWindow = true;
  system->modifiers = kModifierControl | kModifierShift;
  NControlEventData click;
  main.OnExportShortcut(click);
  EXPECT_TRUE(fs::exists(Manual("00") + "/index.html"));
  // These hooks are reached through a global function and outlive the fixture, so they are cleared
  // by hand for the tests that follow.
  ControlServices().exportManual = nullptr;
  ControlServices().saveScreenshot = nullptr;
}

} // namespace
