// Loading a textured style by name from its folder with the fallbacks, the
// names that may not leave the folder, fixed resources, and the style name
// in stored and compared settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TexturedStyleFixture.h"
#include "windows/styles/StyleImageFixture.h"

namespace {

// A style file's library, marked with its name.
StyleLibrary Marked(const std::string& name) {
  // The marker travels inside the file's content, so a test can tell which file was really read
  // without relying on the name the style reports.
  return TexturedLibrary("", {}, "marker=\"" + name + "\"");
}

std::string MarkerOf(NTexturedStyle& style) {
  return TextOf(style.GetResources().GetAttributeText("marker", NString()));
}

// One style lives through a whole test, so in tests that load repeatedly each load also has to
// replace what the one before left behind.
class TexturedStyleLoadTest : public TexturedStyleTest {
protected:
  void SetUp() override { style.SetFolder(FolderPath()); }
  void Write(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
      // A name such as "sub/Blue.nstyle" needs its folder first, because opening an output file
      // does not create folders.
      std::filesystem::create_directories(std::filesystem::path(folder / file).parent_path());
      WriteStyleFile(file, Marked(std::filesystem::path(file).stem().string()));
    }
  }
  // Loads with "Style" = name (none for null) and main colour 0 of 00FF00.
  void Load(const char* name) {
    NXmlElement settings;
    // Null leaves the attribute out altogether, while an empty string stores an empty name. The
    // cases below cover both.
    if (name) settings.SetAttribute("Style", NVariant(NString::FromAnsi(name)));
    settings.SetAttribute("MainColor0", NVariant(NString("00FF00")));
    style.Load(settings);
  }

  NTexturedStyle style;
};

TEST_F(TexturedStyleLoadTest, NamedStyleFallsBackToZezaThenTheFirstFile) {
  struct Case {
    std::vector<std::string> files;
    const char* name;
    const char* loaded;
  };
  // Zeza wins over Alpha although Alpha sorts first. Without Zeza the first file goes by name, not
  // by order of writing: Alpha is written after Beta and still loads. An nrf file serves when it
  // is alone, but an nstyle file goes before it, as Style does before Other.
  const Case cases[] = {
      {{"Blue.nstyle", "Zeza.nstyle"}, "Blue", "Blue"},
      {{"Zeza.nstyle", "Alpha.nstyle"}, "Missing", "Zeza"},
      {{"Zeza.nstyle", "Alpha.nstyle"}, nullptr, "Zeza"},
      {{"Beta.nstyle", "Alpha.nstyle"}, "Missing", "Alpha"},
      {{"Only.nrf"}, "Missing", "Only"},
      {{"Other.nrf", "Style.nstyle"}, "", "Style"},
  };
  for (const Case& c : cases) {
    // Files of the previous case must go, or a leftover Zeza would serve the cases that expect
    // Alpha or Only.
    for (const auto& entry : std::filesystem::directory_iterator(folder / ""))
      std::filesystem::remove_all(entry.path());
    Write(c.files);
    Load(c.name);
    // The reported name is that of the file loaded, not the one asked for: "Missing" reads back as
    // "Zeza".
    EXPECT_EQ(TextOf(style.GetStyleName()), c.loaded) << (c.name ? c.name : "(none)");
    EXPECT_EQ(MarkerOf(style), c.loaded);
    // The settings apply to whichever style was loaded.
    EXPECT_EQ(TextOf(style.GetResources().GetAttributeText("MainColor0", NString())), "00FF00");
  }
}

// Files that such names could lead to are really written, so falling back to Zeza shows that the
// name was refused and not just that nothing was found.
TEST_F(TexturedStyleLoadTest, NamesReachingOutOfTheFolderAreMissing) {
  Write({"Zeza.nstyle", "sub/Blue.nstyle", "Blue.nstyle", "C:Blue.nstyle"});
  const std::string parent = std::filesystem::path(folder / "").parent_path().parent_path();
  WriteStyleFile("../Outside.nstyle", Marked("Outside"));
  const std::string outside = std::filesystem::path(folder / "x").parent_path().filename().string();
  // The name with a zero inside would become plain "Blue", which exists, if it were cut at the
  // zero on its way to the file system.
  const std::string names[] = {"sub/Blue",
                               "sub\\Blue",
                               "../Outside",
                               "..",
                               "C:Blue",
                               "../" + outside + "/Blue",
                               std::string("Blue") + '\0' + "x",
                               parent + "/Outside"};
  for (const std::string& name : names) {
    NXmlElement settings;
    NString text;
    // Units are appended one by one because NString::FromAnsi measures with strlen and would drop
    // everything from the embedded zero on. The Load helper uses it and cannot serve here.
    for (char unit : name) {
      const char16_t wide = static_cast<unsigned char>(unit);
      text.AppendUnits(&wide, 1);
    }
    settings.SetAttribute("Style", NVariant(text));
    style.Load(settings);
    EXPECT_EQ(MarkerOf(style), "Zeza") << name;
    EXPECT_EQ(TextOf(style.GetStyleName()), "Zeza") << name;
  }
  // This file lies beside the test's folder, not in it, so the test removes it itself.
  std::filesystem::remove(std::filesystem::path(folder / "").parent_path().parent_path() /
                          "Outside.nstyle");
}

// A file with another extension is no candidate, and after the error the style holds no resources.
TEST_F(TexturedStyleLoadTest, NoStyleFileAtAllRaises) {
  Write({"readme.txt"});
  EXPECT_EQ(ErrorOf([&] { Load("Blue"); }),
            "No styles are available. Please reinstall the software.");
  EXPECT_FALSE(style.HasResources());
}

TEST_F(TexturedStyleLoadTest, UnreadableNamedFileFallsBack) {
  Write({"Zeza.nstyle"});
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // Load opens it.
  std::ofstream(folder / "Broken.nstyle") << "not a library";
  Load("Broken");
  EXPECT_EQ(MarkerOf(style), "Zeza");
}

// The folder holds the very style asked for, yet the library set beforehand stays the same object.
// No name is reported, since no file was loaded.
TEST_F(TexturedStyleLoadTest, FixedResourcesIgnoreLoad) {
  Write({"Blue.nstyle"});
  style.SetResources(BuildLibrary(Marked("BuiltIn")));
  NResourceLibrary* fixed = &style.GetResources();
  Load("Blue");
  EXPECT_EQ(&style.GetResources(), fixed);
  EXPECT_EQ(MarkerOf(style), "BuiltIn");
  EXPECT_FALSE(style.GetResources().HasAttribute("MainColor0")); // settings not applied
  EXPECT_TRUE(style.GetStyleName().IsEmpty());
}

TEST_F(TexturedStyleLoadTest, StoredSettingsCarryTheStyleNameAndCompareItWithoutCase) {
  Write({"Blue.nstyle"});
  Load("Blue");
  style.ReadStyle(nullptr);
  NXmlElement stored;
  style.StoreSettings(stored);
  EXPECT_EQ(TextOf(stored.GetAttributeText("Style", NString())), "Blue");
  EXPECT_TRUE(style.IsSameSettings(stored));
  stored.SetAttribute("Style", NVariant(NString("BLUE")));
  EXPECT_TRUE(style.IsSameSettings(stored));
  stored.SetAttribute("Style", NVariant(NString("Green")));
  EXPECT_FALSE(style.IsSameSettings(stored));
  // Settings without any style name count as different too, not as a match for whatever is loaded.
  stored.RemoveAttribute("Style");
  EXPECT_FALSE(style.IsSameSettings(stored));
}

} // namespace
