/*
 * Tests how a module starts, shares, sizes and closes the GUI, with style settings files in a fake
 * home directory and a headless display. The fake root maker, style loader and message box handler
 * report through globals, which SetUp resets for each test. The fixture installs these fakes
 * before a test builds a module and takes them out again in TearDown. The tests then read
 * counters, log entries, saved files and reference counts to see what the module did, including
 * after a failure.
 */
#include "windows/NWindowsModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FakeStyles.h"
#include "GuiSettingsFixture.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "platform/ui/NHeadlessDisplay.h"
#include "windows/NGuiCreators.h"
#include "windows/NWindowSystem.h"

namespace {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;

// Borrowed pointer to the running test's log; LoadFakeStyle has no parameter through which it
// could get one.
Log* gLog = nullptr;
int32_t gRootsMade = 0;
int32_t gLoads = 0;
bool gLoadFails = false;
std::vector<std::string> gBoxes;

// Counts its calls, so that a test can tell a second InitializeGui that keeps the root from one
// that builds another.
std::unique_ptr<NWindowControl> MakeRoot(NWindowsModule&) {
  ++gRootsMade;
  return std::make_unique<NWindowControl>();
}

// The style loader: a registered style named after the settings.
void LoadFakeStyle(NWindowsModule& module, NXmlElement* settings) {
  // The count goes up before the raise, so failed loads are counted too. The raise comes before
  // the new, so a failed load leaves no style behind.
  ++gLoads;
  if (gLoadFails) NException::Raise(NString("No styles are available."));
  auto* style = new FakeStyle(*gLog, "Loaded");
  // The settings also rename the style: with Style set to Product the log later says "deleted
  // Product", not "deleted Loaded".
  if (settings) style->LoadSettings(*settings);
  module.GetWindows().RegisterStyle(style);
  module.CurrentStyle = style;
}

// Answers OK at once, so an error path runs through without anyone pressing a button.
int32_t RecordBox(const NString&, const NString& text, uint32_t) {
  gBoxes.push_back(Utf8Of(text));
  return kNMessageBoxAnswerOk;
}

class GuiModuleTest : public GuiSettingsTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    NHeadlessDisplay::Reset();
    gLog = &log;
    gRootsMade = gLoads = 0;
    gLoadFails = false;
    gBoxes.clear();
    GuiCreators() = NGuiCreators{&MakeRoot, nullptr, &LoadFakeStyle};
    mPreviousBoxes = SetMessageBoxHandler(&RecordBox);
    // Emptied so that a test starts without style settings files and finds just those it writes or
    // saves itself.
    fs::remove_all(FakeHomeEnvironment::gUser);
  }
  // Puts back what SetUp replaced, with the base class last. The creators and the box handler
  // outlive the fixture, so fakes left installed would reach into the next test.
  void TearDown() override {
    SetMessageBoxHandler(mPreviousBoxes);
    GuiCreators() = NGuiCreators();
    NHeadlessDisplay::Reset();
    GuiSettingsTest::TearDown();
  }

  // The folder name has to equal the module name that MakeModule sets, otherwise the tests and the
  // module would look at different files.
  static std::string OwnSettingsPath() {
    return FakeHomeEnvironment::gUser + "/Orvela/StyleSettingsV13.cfg";
  }
  static std::string CommonSettingsPath() {
    return FakeHomeEnvironment::gUser + "/StyleSettingsV13.cfg";
  }
  // Makes the folders first, since SetUp removes the whole user directory, and replaces an
  // existing file instead of appending to it.
  static void WriteFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  static std::unique_ptr<NWindowsModule> MakeModule() {
    auto module = std::make_unique<NWindowsModule>();
    module->SetModuleName(NString("Orvela"));
    return module;
  }

  // Fake styles write here even when they are deleted, so modules must go before the fixture does.
  // Being locals of the test bodies, they do.
  Log log;
  NMessageBoxHandler mPreviousBoxes = nullptr;
};

// The manager lives as long as at least one module does, and the GPU settings are read when it is
// created. The file with 60 is written while first is alive, so second still sees 40; third, which
// starts a new manager, sees 60.
TEST_F(GuiModuleTest, ModulesShareOneWindowManagerThatTheLastOneDeletes) {
  auto first = MakeModule();
  NWindows* manager = NWindows::GetManager();
  ASSERT_NE(manager, nullptr);
  WriteGpuFile("<GPU FPS=\"60\"/>");
  auto second = MakeModule();
  EXPECT_EQ(&second->GetWindows(), manager);
  EXPECT_EQ(GpuSettings().FPS.load(), 40); // not read again
  // The module that created the manager goes first, which shows that the manager belongs to
  // whichever modules remain and not to its creator.
  first.reset();
  EXPECT_EQ(NWindows::GetManager(), manager);
  second.reset();
  EXPECT_EQ(NWindows::GetManager(), nullptr);
  auto third = MakeModule();
  EXPECT_EQ(GpuSettings().FPS.load(), 60);
}

// The second InitializeGui finds root and style in place, so both counters stay at 1.
// CloseNWindows drops the root and deletes the style, while the module and its manager live on
// with an empty style list.
TEST_F(GuiModuleTest, InitializeGuiMakesOneRootAndOneStyleHoweverOftenItIsCalled) {
  auto module = MakeModule();
  NXmlElement settings;
  settings.SetAttribute("Style", NVariant(NString("Product")));
  settings.SetAttribute("Resize", NVariant(1.5));
  module->InitializeGui(settings);
  module->InitializeGui(settings);
  EXPECT_EQ(gRootsMade, 1);
  EXPECT_EQ(gLoads, 1);
  ASSERT_NE(module->GetRootControl(), nullptr);
  auto* style = static_cast<FakeStyle*>(module->CurrentStyle);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->Resize(), 1.5);
  EXPECT_NE(module->GetWindows().GetWindowSystem(), nullptr);

  module->CloseNWindows();
  EXPECT_EQ(module->GetRootControl(), nullptr);
  EXPECT_EQ(module->CurrentStyle, nullptr);
  EXPECT_EQ(log.back(), "deleted Product");
  EXPECT_TRUE(module->GetWindows().GetStyles().empty());
}

// Ownership passes to the module: the count stays at 1, so the module's end deletes the style and
// the test must not. The loader is not called, yet the style is still read once.
TEST_F(GuiModuleTest, AGivenStyleIsRegisteredOwnedAndRead) {
  auto module = MakeModule();
  auto* given = new FakeStyle(log, "Given");
  module->InitializeGui(nullptr, given, nullptr);
  EXPECT_EQ(module->CurrentStyle, given);
  EXPECT_EQ(given->GetReferenceCount(), 1);
  EXPECT_EQ(given->GetOwner(), module.get());
  EXPECT_EQ(given->reads, 1);
  EXPECT_EQ(gLoads, 0);
  module.reset();
  EXPECT_EQ(log.back(), "deleted Given");
}

// Starts one module three times: with a loader that raises, with no loader, and with a working
// one. Each failure shows one box, hence 2 at the end, and the first leaves neither root nor
// style, so a later call can begin afresh.
TEST_F(GuiModuleTest, AFailedStartShowsTheErrorOnceLeavesNothingAndCanBeRetried) {
  auto module = MakeModule();
  gLoadFails = true;
  EXPECT_THROW(module->InitializeGui(nullptr, nullptr, nullptr), NException);
  EXPECT_EQ(gBoxes, std::vector<std::string>{"Could not initialize the GUI subsystem.\n\nError: "
                                             "No styles are available."});
  EXPECT_EQ(module->GetRootControl(), nullptr);
  EXPECT_EQ(module->CurrentStyle, nullptr);

  GuiCreators().loadStyle = nullptr; // no loader: no style results
  try {
    module->InitializeGui(nullptr, nullptr, nullptr);
    FAIL() << "no exception";
  } catch (NException& exception) {
    // Compares 29 characters, the length of the expected sentence, so any text after it does not
    // matter.
    EXPECT_EQ(Utf8Of(exception.GetMessage()).substr(0, 29), "No style couldn't be created.");
  }

  GuiCreators().loadStyle = &LoadFakeStyle;
  gLoadFails = false;
  module->InitializeGui(nullptr, nullptr, nullptr);
  EXPECT_NE(module->CurrentStyle, nullptr);
  EXPECT_NE(module->GetRootControl(), nullptr);
  EXPECT_EQ(gBoxes.size(), 2u);
}

// Each case empties the user directory, writes the files it names and loads. The origin becomes 1
// for the product's own file and 0 for the common one. In "own file missing" the module wants its
// own file, finds just the common one, reads "Common", sets origin 0 and answers true.
TEST_F(GuiModuleTest, TheProductsOwnStyleSettingsFileIsPreferredOverTheCommonOne) {
  struct Case {
    const char* name;
    bool perProduct;
    bool own;
    bool common;
    // Expected return value: true where the common file stands in for a missing own file. It is
    // not checked when the load raises.
    bool answer;
    int32_t origin;
    const char* read; // the "Style" read; null: raises
  };
  const Case cases[] = {
      {"own file", true, true, true, false, 1, "Own"},
      {"own file missing", true, false, true, true, 0, "Common"},
      {"common wanted", false, true, true, false, 0, "Common"},
      {"no file", true, false, false, false, 7, nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fs::remove_all(FakeHomeEnvironment::gUser);
    if (test.own) WriteFile(OwnSettingsPath(), "<StyleConfiguration Style=\"Own\"/>");
    if (test.common) WriteFile(CommonSettingsPath(), "<StyleConfiguration Style=\"Common\"/>");
    auto module = MakeModule();
    module->PerProductSettings = test.perProduct;
    // 7 is neither of the two results, so finding it again after the raise shows that a failed
    // load leaves the origin alone.
    module->SettingsOrigin = 7;
    NXmlElement document;
    if (!test.read) {
      EXPECT_THROW(module->LoadStyleSettings(document), NException);
    } else {
      EXPECT_EQ(module->LoadStyleSettings(document), test.answer);
      EXPECT_EQ(Utf8Of(document.GetAttributeText("Style", NString())), test.read);
    }
    EXPECT_EQ(module->SettingsOrigin, test.origin);
  }
}

// With -1 the PerProductSettings flag picks the file; with 1 it is the product's own file whatever
// the flag says. So "Light" lands in the common file while the flag is false, and "Mine" then goes
// to the own file and leaves "Light" untouched.
TEST_F(GuiModuleTest, StyleSettingsAreSavedAsTheStyleConfigurationWhereAsked) {
  auto module = MakeModule();
  auto* style = new FakeStyle(log, "Dark");
  module->InitializeGui(nullptr, style, nullptr);
  module->SaveStyleSettings(-1);
  module->PerProductSettings = false;
  style->settings.SetAttribute("Style", NVariant(NString("Light")));
  module->SaveStyleSettings(-1);
  style->settings.SetAttribute("Style", NVariant(NString("Mine")));
  module->SaveStyleSettings(1);
  for (const auto& [path, name] :
       {std::pair{OwnSettingsPath(), "Mine"}, std::pair{CommonSettingsPath(), "Light"}}) {
    NXmlElement saved;
    saved.LoadFromFile(NString::FromAnsi(path.c_str()));
    EXPECT_EQ(Utf8Of(saved.GetName()), "StyleConfiguration");
    EXPECT_EQ(Utf8Of(saved.GetAttributeText("Style", NString())), name);
  }
}

// A window that never fits shows the order in which sizes are tried.
TEST_F(GuiModuleTest, FittingTriesSmallerSizesDownToTheFloorThenTheFallbackStyle) {
  // Sizes go down in steps of 0.2 that need not start from the saved one: 1.5 leads to 1.4, 1.2
  // and 1. The floor is 1 at 96 dpi and 0.6 at 144 dpi, and there the style is loaded once more
  // with default colours. A saved 1 at 96 dpi is already at the floor, so that last load is the
  // only one.
  struct Case {
    const char* resize;
    UINT dpi;
    Log loads;
  };
  const Case cases[] = {
      {"1.5", 96, {"load Zeza 1.4", "load Zeza 1.2", "load Zeza 1", "load Zeza 1 default colours"}},
      {"1", 96, {"load Zeza 1 default colours"}},
      {"1", 144, {"load Zeza 0.8", "load Zeza 0.6", "load Zeza 0.6 default colours"}},
      {"0.05", 144, {"load Zeza 0.8", "load Zeza 0.6", "load Zeza 0.6 default colours"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.resize) + " at " + std::to_string(test.dpi) + " dpi");
    NHeadlessDisplay::Reset();
    NHeadlessDisplay::SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, test.dpi}});
    // Declared before the window and therefore destroyed after it; the window refers to this
    // module and its manager.
    auto module = MakeModule();
    auto* style = new FakeStyle(log, "Zeza");
    style->settings.SetAttribute("Resize", NVariant(NString::FromAnsi(test.resize)));
    module->InitializeGui(nullptr, style, nullptr);
    StyledWindow window(module->GetWindows(), nullptr, log, "editor");
    window.module = module.get();
    // Even at 0.6 the width would be 60000 against a screen of 1920, so no size can succeed.
    window.natural = {100000, 100};
    log.clear();
    EXPECT_FALSE(module->EnsureWindowFitsTheScreen(&window, true, 0, 50));
    Log loads;
    // Picks out the load entries, since the log can hold other entries between them.
    for (const std::string& entry : log)
      if (entry.rfind("load", 0) == 0) loads.push_back(entry);
    EXPECT_EQ(loads, test.loads);
    // A search that ends without a fit must not store the size it stopped at.
    EXPECT_FALSE(fs::exists(OwnSettingsPath()));
  }
}

TEST_F(GuiModuleTest, AWindowThatFitsChangesNothingAndOneThatFitsLaterSavesItsSize) {
  auto module = MakeModule();
  auto* style = new FakeStyle(log, "Zeza");
  style->settings.SetAttribute("Resize", NVariant(1.5));
  module->InitializeGui(nullptr, style, nullptr);
  StyledWindow window(module->GetWindows(), nullptr, log, "editor");
  window.module = module.get();
  // The width is at its limit as well, 1.5 x 1280 being 1920, so an exact match counts as fitting.
  window.natural = {1280, 660}; // the work area is 1920 x 1040; 1.5 x 660 + 50 is 1040
  log.clear();
  EXPECT_TRUE(module->EnsureWindowFitsTheScreen(&window, true, 0, 50));
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(fs::exists(OwnSettingsPath()));

  // At 1.4 the width would be 2100, too much for 1920; at 1.2 it is 1800, so the search stops
  // there and saves that size.
  window.natural = {1500, 100}; // fits from 1.2 on
  EXPECT_TRUE(module->EnsureWindowFitsTheScreen(&window, true, 0, 50));
  // The literal is the double next above 1.2, which the size search arrives at. The saved value is
  // compared with a tolerance instead, because it has been through a file.
  EXPECT_EQ(style->Resize(), 1.2000000000000002);
  NXmlElement saved;
  saved.LoadFromFile(NString::FromAnsi(OwnSettingsPath().c_str()));
  EXPECT_NEAR(saved.GetRequiredAttribute("Resize").ToDouble(), 1.2, 1e-12);

  // A style that cannot take the settings answers false and keeps what it has.
  style->failLoad = true;
  window.natural = {100000, 100};
  EXPECT_FALSE(module->EnsureWindowFitsTheScreen(&window, true, 0, 50));
  EXPECT_EQ(style->Resize(), 1.2000000000000002);
}

} // namespace
