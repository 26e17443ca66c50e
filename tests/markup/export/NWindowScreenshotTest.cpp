/*
 * Checks that a window's screenshot is saved as a numbered PNG in a folder named after the module,
 * and that failures reach the user as an error box. The fixture gives the module a name of its
 * own, works out the folder expected from it and installs a dialog object that records errors
 * instead of showing them. Tests then save directly or through the keyboard shortcut, and look at
 * the files and the recorded errors.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ManualFixture.h"
#include "core/module/NSpecialFolder.h"
#include "graphics/images/NPngCodec.h"
#include "gui/controls/NControlServices.h"
#include "io/streams/NFileStream.h"
#include "markup/export/NHtmlManual.h"
#include "markup/export/NWindowScreenshot.h"
#include "presets/presetable/NPresetDialogs.h"
#include "windows/NInputEvent.h"

namespace {

namespace fs = std::filesystem;

// Notes the error boxes.
class ErrorDialogs : public NPresetDialogs {
public:
  void ShowError(void* parent, const NString& message) override {
    errors.push_back(Text(message));
    parents.push_back(parent);
  }
  std::vector<std::string> errors;
  std::vector<void*> parents;
};

class WindowScreenshotTest : public ManualTest {
protected:
  void SetUp() override {
    ManualTest::SetUp();
    // The previous dialogs are kept, because the recorder is a member of this fixture and must be
    // uninstalled before it is destroyed.
    mPrevious = NPresetDialogs::Install(&dialogs);
    module->SetModuleName(NString("Fenmoor Screenshot Probe"));
    // The folder leaves out the first word of the module's name, as the folder name test below
    // shows. It is emptied at once, since leftovers from an earlier run would shift the numbering.
    folder = Text(module->GetDataPath_File_User(NString("SCREENSHOTS"), false)) +
             "/Screenshot Probe";
    fs::remove_all(folder);
  }
  void TearDown() override {
    fs::remove_all(folder);
    NPresetDialogs::Install(mPrevious);
    // InstallManualExport hooks into these shared services; clearing them keeps one test's hooks
    // out of the next.
    ControlServices().saveScreenshot = nullptr;
    ControlServices().exportManual = nullptr;
    ManualTest::TearDown();
  }
  std::string Picture(const char* number) const {
    return folder + "/Screenshot Probe" + number + ".png";
  }

  ErrorDialogs dialogs;
  std::string folder;

private:
  NPresetDialogs* mPrevious = nullptr;
};

TEST(ScreenshotFolderNameTest, TheModulesNameBecomesOneSafePathComponent) {
  // The word Fenmoor goes wherever a space follows it, in upper or lower case; at the very end it
  // stays. Slashes, backslashes and control characters are dropped, then leading dots, so
  // "../up/..\x" becomes "up..x". If nothing is left, the name is Module. The literal with \x7f is
  // split because the c would otherwise be read as a further hex digit.
  const struct {
    const char* module;
    const char* folder;
  } cases[] = {
      {"Fenmoor Orvela", "Orvela"},
      {"fenMOOR Orvela FENMOOR X", "Orvela X"},
      {"Orvela  Multiband fenmoor", "Orvela  Multiband fenmoor"},
      {"../up/..\\x", "up..x"},
      {"a\tb\x7f" "c", "abc"},
      {"", "Module"},
      {"Fenmoor ", "Module"},
      {"...", "Module"},
  };
  for (const auto& test : cases)
    EXPECT_EQ(Text(ScreenshotFolderName(ToText(test.module))), test.folder) << test.module;
}

TEST_F(WindowScreenshotTest, PicturesAreNumberedFrom00AndNeverReplaced) {
  NControl& window = MakeWindow("Main", {64, 32});
  SaveWindowScreenshot(window);
  SaveWindowScreenshot(window);
  EXPECT_TRUE(fs::exists(Picture("00")));
  EXPECT_TRUE(fs::exists(Picture("01")));
  NBitmap saved;
  NFileStream file;
  file.Open(ToText(Picture("01")), NFileStream::kRead);
  ReadPNG(saved, file);
  EXPECT_EQ(saved.Width, 64);
  EXPECT_EQ(saved.Height, 32);
  EXPECT_EQ(*saved.Pixel(5, 7), PatternAt(5, 7));

  // Empty files take 02 to 09, so the next free number is 10.
  for (int i = 2; i < 10; ++i) std::ofstream(Picture(("0" + std::to_string(i)).c_str()));
  SaveWindowScreenshot(window);
  EXPECT_TRUE(fs::exists(Picture("10"))); // the eleventh

  for (int i = 11; i < 100; ++i) std::ofstream(Picture(std::to_string(i).c_str()));
  SaveWindowScreenshot(window);
  // The placeholder 99 is still empty, which shows that it was passed over and not overwritten;
  // the number simply grows to three digits.
  EXPECT_EQ(fs::file_size(Picture("99")), 0u);
  EXPECT_TRUE(fs::exists(Picture("100")));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(WindowScreenshotTest, AFailureIsShownOverTheControl) {
  fs::create_directories(fs::path(folder).parent_path());
  // A plain file under the folder's name makes creating the folder fail.
  std::ofstream(folder) << "a file where the folder belongs";
  NControl& window = MakeWindow("Main");
  SaveWindowScreenshot(window);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find("Could not create path"), std::string::npos);
  EXPECT_EQ(dialogs.parents[0], &window);
  fs::remove(folder);
}

TEST_F(WindowScreenshotTest, CtrlShiftOnTheCaptionFillerSavesTheWindowsPicture) {
  InstallManualExport();
  NControl& window = MakeWindow("Main", {64, 32});
  window.HasNativeWindow = true;
  NControl& filler = MakeChild(window, "Filler", {0, 0}, {64, 10});
  const std::string dump = Text(GetSpecialFolder(21)) + "/ControlStructure_Main.xml";
  // The structure file lies outside the fixture's folder, so a leftover would satisfy the check
  // after the loop.
  fs::remove(dump);
  NControlEventData click;
  // The shortcut needs exactly Ctrl and Shift: either key alone, or Alt in addition, must not save
  // a picture.
  for (const uint8_t keys : {uint8_t(kModifierControl), uint8_t(kModifierShift),
                             uint8_t(kModifierControl | kModifierShift | kModifierAlt)}) {
    system->modifiers = keys;
    filler.OnScreenshotShortcut(click);
  }
  EXPECT_FALSE(fs::exists(Picture("00")));
  EXPECT_TRUE(fs::exists(dump)); // with Alt: the window's structure
  fs::remove(dump);
  system->modifiers = kModifierControl | kModifierShift;
  filler.OnScreenshotShortcut(click);
  NBitmap saved;
  NFileStream file;
  file.Open(ToText(Picture("00")), NFileStream::kRead);
  ReadPNG(saved, file);
  EXPECT_EQ(saved.Width, 64); // the window's picture, not the filler's
}

} // namespace
