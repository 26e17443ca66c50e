/*
 * Drives the textured style's configuration window and checks what reaches the style. A case
 * writes style and scheme files, loads a style and then opens the window, which takes its lists
 * and starting values from them. Changes made through the controls are posted and need RunPosted
 * before anything is checked, while a direct call of Apply works at once. Either way the window's
 * choices go to the style as an XML element, which the fixture's style keeps in Loaded. The checks
 * compare that element, the style's own values, the window's fields and the number of times other
 * open windows were re-styled.
 */
#include "windows/textured/NTexturedStyleConfiguration.h"

#include <gtest/gtest.h>

#include "ConfigurationFixture.h"
#include "controls/standard/NButton.h"
#include "controls/standard/NSelector.h"
#include "gui/captions/NCaptionButton.h"
#include "presets/manager/NPresetManagerWindow.h"
#include "windows/colors/NColorButton.h"
#include "windows/textured/NTexturedStyle.h"

namespace {

class TexturedStyleConfigurationTest : public ConfigurationTest {
protected:
  // The window goes before the fixture's module and root.
  void TearDown() override {
    window.reset();
    ConfigurationTest::TearDown();
  }
  // The new window is built before an earlier one is destroyed, and the reference returned is
  // valid only until window is reset.
  NTexturedStyleConfiguration& Open() {
    window = std::make_unique<NTexturedStyleConfiguration>(root, configStyle);
    return *window;
  }
  // The last element the style loaded.
  NXmlElement& LastLoaded() { return *configStyle.Loaded.back(); }
  // The placeholder tells an attribute that was not written from one written empty. At least one
  // load must have happened, since the last entry of Loaded is used unchecked.
  std::string LastLoadedText(const char* key) {
    return Utf8(LastLoaded().GetAttributeText(NXmlKey::FromText(key), NString("(absent)")));
  }
  // The control of that name in the window's tree.
  template <typename T>
  T* Find(const char* name) {
    // Walks the tree with an explicit stack. A control with the right name but another type does
    // not end the search. Only Children are followed, so buttons kept as layers have to be looked
    // up through Layers.
    std::vector<NControl*> pending{window.get()};
    while (!pending.empty()) {
      NControl* control = pending.back();
      pending.pop_back();
      if (Utf8(control->Name) == name)
        if (auto* found = dynamic_cast<T*>(control)) return found;
      pending.insert(pending.end(), control->Children.begin(), control->Children.end());
    }
    return nullptr;
  }

  std::unique_ptr<NTexturedStyleConfiguration> window;
};

// A factor between two items takes the larger one: 1.25 is past item 4, 1.2, and so gives item 5,
// 1.4. There is a little tolerance, as 1.005 still counts as item 3. Anything above 3.0 falls back
// to item 2, not to the last item.
TEST(TexturedStyleConfiguration, TheSizeItemOfAFactorIsTheFirstItStaysUnder) {
  const struct {
    double resize;
    int32_t item;
  } cases[] = {{0.5, 0}, {0.6, 0},   {0.61, 1}, {1.0, 3},  {1.005, 3}, {1.25, 5},
               {1.4, 5}, {2.55, 10}, {3.0, 10}, {3.01, 2}, {3.5, 2}};
  for (const auto& test : cases)
    EXPECT_EQ(NTexturedStyleConfiguration::SizeIndexOf(test.resize), test.item) << test.resize;
}

// Opened at 1.25 the window shows "140%", and a change of the size writes
// the item's factor, 140 x 0.01.
TEST_F(TexturedStyleConfigurationTest, TheSizeShownAtOpeningIsWrittenBackAsTheItemsFactor) {
  WriteStyleFiles({"Zeza"});
  LoadStyle("<s Style=\"Zeza\" Resize=\"1.25\"/>");
  NTexturedStyleConfiguration& configuration = Open();
  EXPECT_EQ(configuration.SizeIndex, 5);
  EXPECT_EQ(Utf8(configuration.ResizeSelector->GetItem(5).Caption.GetText()), "140%");
  // Item 5 is already current, so the selector goes to 3 and back to make it a fresh choice. Each
  // step causes its own load, hence the two expected below.
  configuration.ResizeSelector->SetCurrentIndex(3, true);
  configuration.ResizeSelector->SetCurrentIndex(5, true);
  RunPosted();
  ASSERT_EQ(configStyle.Loaded.size(), 2u);
  // Compared exactly, with the same product on both sides: as a double, 140 * 0.01 is slightly
  // above the literal 1.4.
  EXPECT_EQ(LastLoaded().GetRequiredAttribute("Resize").ToDouble(), 140 * 0.01);
  EXPECT_EQ(configStyle.GetResize(), 140 * 0.01);
  EXPECT_EQ(LastLoadedText("Style"), "Zeza");
  // A change of size must not ask for the scheme's default colours, or it would replace colours
  // the user has chosen.
  EXPECT_EQ(LastLoadedText("SetDefaultColors"), "(absent)");
}

TEST_F(TexturedStyleConfigurationTest, WithoutStyleFilesTheSelectorIsEmptyAndNoStyleIsNamed) {
  LoadStyle("<s Style=\"Zeza\"/>");
  NTexturedStyleConfiguration& configuration = Open();
  EXPECT_EQ(configuration.StylesSelector->GetItemCount(), 0);
  // Even an empty list keeps one column, where the square root rule used for a filled list would
  // give 0.
  EXPECT_EQ(configuration.StylesSelector->Columns, 1);
  EXPECT_EQ(Utf8(configuration.GetSchemes().GetStoreName()), "StyleSettings_");
  configuration.Apply(false, false);
  EXPECT_EQ(LastLoadedText("Style"), "");
}

TEST_F(TexturedStyleConfigurationTest, TheCurrentStyleIsSelectedWhateverTheCaseOfItsName) {
  WriteStyleFiles({"Amber", "Night", "Zeza", "Zinc", "Zoom"});
  LoadStyle("<s Style=\"NIGHT\"/>");
  NTexturedStyleConfiguration& configuration = Open();
  ASSERT_EQ(configuration.StylesSelector->GetItemCount(), 5);
  EXPECT_EQ(configuration.StylesSelector->Columns, 2) << "trunc(sqrt(5))";
  EXPECT_EQ(configuration.StylesSelector->GetCurrentIndex(), 1);
  // The name comes from the file list, so it has the file's spelling and not the "NIGHT" of the
  // loaded settings. The scheme store's name follows it.
  EXPECT_EQ(Utf8(configuration.GetSelectedStyleName()), "Night");
  EXPECT_EQ(Utf8(configuration.GetSchemes().GetStoreName()), "StyleSettings_Night");
}

// A pick asks for the new style's scheme colours, which the colour buttons
// then show; the window's size and flags stay.
TEST_F(TexturedStyleConfigurationTest, AStylePickTakesItsSchemesColoursAndKeepsTheOtherChoices) {
  WriteStyleFiles({"Night", "Zeza"});
  WriteSchemes("StyleSettings_Night", "<preset MainColor0=\"000000\"/>"
                                      "<preset MainColor0=\"102030\" MainColor2=\"405060\"/>");
  // ColorScheme counts from 0, so 1 means the second preset written above, the one with 102030 and
  // 405060. The white MainColor0 is there to be overwritten by it.
  LoadStyle("<s Style=\"Zeza\" ColorScheme=\"1\" MainColor0=\"FFFFFF\" EnableUpperCase=\"1\"/>");
  NTexturedStyleConfiguration& configuration = Open();
  // Setting the field alone loads nothing. The value travels with the load that the style pick
  // causes, which is why one load is expected and the factor becomes 1.2.
  configuration.SizeIndex = 4;
  configuration.StylesSelector->SetCurrentIndex(0, true);
  RunPosted();
  ASSERT_EQ(configStyle.Loaded.size(), 1u);
  EXPECT_EQ(LastLoadedText("SetDefaultColors"), "1");
  EXPECT_EQ(LastLoadedText("Style"), "Night");
  EXPECT_EQ(LastLoadedText("EnableUpperCase"), "1");
  EXPECT_DOUBLE_EQ(configStyle.GetResize(), 1.2);
  EXPECT_EQ(configuration.Colours[0], 0xFF102030u);
  EXPECT_EQ(configuration.Colours[2], 0xFF405060u);
  EXPECT_EQ(configuration.EnableUpperCase, 1);
  EXPECT_EQ(Utf8(configuration.GetSchemes().GetStoreName()), "StyleSettings_Night");
}

// A colour button's live step, the Invert switch and a loaded colour scheme
// each reach the style at once.
TEST_F(TexturedStyleConfigurationTest, LiveColourStepsSwitchesAndSchemesReachTheStyle) {
  WriteStyleFiles({"Zeza"});
  WriteSchemes("StyleSettings_Zeza", "<preset MainColor1=\"00FF00\" InvertColors=\"1\"/>");
  LoadStyle("<s Style=\"Zeza\"/>");
  NTexturedStyleConfiguration& configuration = Open();
  CountingWindow& other = MakeCountingWindow();

  // Stands in for the colour editor: the window's colour is changed first and the button's change
  // handler is then called by hand, as in a live step.
  configuration.Colours[2] = 0xFFFF0000u;
  auto* button = Find<NColorSelectButton>("maincoloreditor2");
  ASSERT_NE(button, nullptr);
  NControlEventData step;
  button->OnEditorChanged(step);
  RunPosted();
  EXPECT_EQ(configStyle.GetMainColorAsSet(2), 0xFFFF0000u);
  for (int32_t i = 0; i < 5; ++i) {
    const std::string key = "MainColor" + std::to_string(i);
    EXPECT_EQ(LastLoadedText(key.c_str()).size(), 8u) << key;
  }
  // The text has alpha last, while the number has it first: 0xFFFF0000 is written as FF0000FF.
  // That is also why each colour above has eight characters.
  EXPECT_EQ(LastLoadedText("MainColor2"), "FF0000FF");
  EXPECT_EQ(other.restyles, 1);
  EXPECT_TRUE(configuration.IsChanged());

  NControl* colors = Find<NControl>("colors");
  ASSERT_NE(colors, nullptr);
  NCaptionButton* invert = nullptr;
  // The switch is a layer of the "colors" control and not a child, so Find cannot reach it.
  for (NControlLayer* layer : colors->Layers)
    if (auto* button = dynamic_cast<NCaptionButton*>(layer))
      if (Utf8(button->Name) == "InvertColors") invert = button;
  ASSERT_NE(invert, nullptr);
  // The state is set by hand before the click handler runs, so that the handler finds the switch
  // on.
  invert->State.Set(true);
  NControlEventData click;
  invert->OnClick.ExecuteImmediately(click);
  RunPosted();
  EXPECT_TRUE(configStyle.GetInvertColors());
  // Red turns black and not cyan, so the inversion is not done channel by channel; alpha stays at
  // FF.
  EXPECT_EQ(configStyle.GetMainColor(2), 0xFF000000u) << "red inverted";

  configuration.GetSchemes().LoadPresets();
  NXmlElement scheme;
  configuration.GetSchemes().GetTopLevelPresetContent(0, scheme);
  ASSERT_TRUE(configuration.GetSchemes().LoadPresetElement(scheme, nullptr));
  RunPosted();
  EXPECT_EQ(configStyle.GetMainColorAsSet(1), 0xFF00FF00u);
  EXPECT_EQ(configuration.Colours[1], 0xFF00FF00u) << "shown by the window";
  // The scheme names only MainColor1 and InvertColors. A colour it leaves out goes to this grey
  // instead of keeping the red set earlier.
  EXPECT_EQ(configuration.Colours[2], 0xFF7F7F7Fu);
  EXPECT_EQ(configuration.EnableUpperCase, 1) << "a scheme without it turns it on";
  // One re-styling for each of the three changes: the colour step, the switch and the scheme.
  EXPECT_EQ(other.restyles, 3);
}

// Cancel loads the settings of the opening moment into the style, re-styles
// every open window and ends the modal run with 2.
TEST_F(TexturedStyleConfigurationTest, CancelRestoresStyleSizeAndColoursInEveryWindow) {
  WriteStyleFiles({"Night", "Zeza"});
  LoadStyle("<s Style=\"Zeza\" MainColor3=\"123456\" Resize=\"1.0\"/>");
  NTexturedStyleConfiguration& configuration = Open();
  CountingWindow& first = MakeCountingWindow();
  CountingWindow& second = MakeCountingWindow();
  // Item 8 is the factor 2.0, checked below before the cancelling.
  configuration.ResizeSelector->SetCurrentIndex(8, true);
  RunPosted();
  configuration.Colours[3] = 0xFF00FF00u;
  configuration.Apply(false, false);
  configuration.StylesSelector->SetCurrentIndex(0, true);
  RunPosted();
  // These two must hold first: if the changes had not reached the style, the checks after Cancel
  // would prove nothing.
  ASSERT_EQ(Utf8(configStyle.Name), "Night");
  ASSERT_EQ(configStyle.GetResize(), 2.0);

  auto* cancel = Find<NButton>("cancel");
  ASSERT_NE(cancel, nullptr);
  cancel->Click({});
  RunPosted();
  EXPECT_EQ(Utf8(configStyle.Name), "Zeza");
  EXPECT_EQ(configStyle.GetResize(), 1.0);
  EXPECT_EQ(configStyle.GetMainColorAsSet(3), 0xFF123456u);
  EXPECT_EQ(configuration.ModalResult, 2);
  // Size, colour, style pick and Cancel each re-style every window once, which makes four.
  EXPECT_EQ(first.restyles, 4);
  EXPECT_EQ(second.restyles, 4);
  // The settings kept for Cancel still name the first style, so the changes in between did not
  // overwrite them.
  EXPECT_EQ(Utf8(configuration.GetSettingsAtOpening().GetAttributeText("Style", NString())),
            "Zeza");
}

} // namespace

namespace {

// A scheme presets window that the re-styling made smaller.
class ShrinkingPresetsWindow : public NPresetManagerWindow {
public:
  bool IsShown() override { return shown; }
  // The first call answers 300 x 200 and later ones 250 x 200. Refresh therefore has to take the
  // size before it re-styles; a size read afterwards would be put back as 250.
  void GetSize(int32_t& width, int32_t& height) override {
    width = size[0];
    height = size[1];
    size[0] = 250; // what the next look finds
  }
  // Only records the request, so that {0, 0} means it was never called.
  void SetSize(int32_t width, int32_t height) override { set = {width, height}; }
  void BringToFront() override { ++raised; }

  bool shown = true;
  int32_t size[2] = {300, 200};
  std::pair<int32_t, int32_t> set{0, 0};
  int32_t raised = 0;
};

TEST_F(TexturedStyleConfigurationTest, AShownSchemesWindowKeepsItsSizeAndComesToTheFront) {
  WriteStyleFiles({"Zeza"});
  LoadStyle("<s Style=\"Zeza\"/>");
  NTexturedStyleConfiguration& configuration = Open();
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    auto presets = std::make_unique<ShrinkingPresetsWindow>();
    ShrinkingPresetsWindow& fake = *presets;
    fake.shown = shown;
    // The window takes ownership here. The reference fake stays usable because the object itself
    // does not move, but only until the next round replaces it.
    configuration.GetSchemes().SetPresetsWindow(std::move(presets));
    configuration.Refresh(false);
    EXPECT_EQ(fake.set, shown ? std::make_pair(300, 200) : std::make_pair(0, 0));
    EXPECT_EQ(fake.raised, shown ? 1 : 0);
  }
}

} // namespace

namespace {

TEST_F(TexturedStyleConfigurationTest, TheTexturedStyleMakesTheStylesWindowForItself) {
  NTexturedStyle style;
  style.SetFolder(NString::FromAnsi((folder / "").c_str()));
  NControl& parent = MakeWindow();
  // The caller owns the returned window. It is declared after the style and so destroyed before
  // it, which matters because the window refers to that style.
  std::unique_ptr<NWindowControl> made(style.CreateSettingsPanel(&parent));
  auto* configuration = dynamic_cast<NTexturedStyleConfiguration*>(made.get());
  ASSERT_NE(configuration, nullptr);
  EXPECT_EQ(&configuration->GetConfiguredStyle(), &style);
  EXPECT_EQ(configuration->Caption, NString("Style configuration"));
  // Without a parent no window is made.
  EXPECT_EQ(style.CreateSettingsPanel(nullptr), nullptr);
}

} // namespace

namespace {

// The module shares its style: a change goes to a copy of the module's own,
// which the window then shows and edits; the shared style stays as it was.
TEST_F(TexturedStyleConfigurationTest, AChangeOfASharedStyleGoesToTheModulesOwnCopy) {
  WriteStyleFiles({"Zeza"});
  LoadStyle("<s Style=\"Zeza\" MainColor1=\"FFFFFF\"/>");
  // Two references make the style count as shared. With only one holder no copy would be called
  // for.
  configStyle.AddReference();
  configStyle.AddReference(); // the module's and another module's
  NTexturedStyleConfiguration& configuration = Open();
  configuration.Colours[1] = 0xFF0000FFu;
  configuration.Apply(false, false);
  auto* copy = dynamic_cast<ConfigStyle*>(module->CurrentStyle);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, &configStyle);
  // The window has to follow the module to the copy; if it kept the old style, its next change
  // would start from the wrong settings.
  EXPECT_EQ(&configuration.GetConfiguredStyle(), copy);
  EXPECT_EQ(configuration.GetStyle(), copy);
  EXPECT_EQ(copy->GetMainColorAsSet(1), 0xFF0000FFu);
  EXPECT_EQ(configStyle.GetMainColorAsSet(1), 0xFFFFFFFFu) << "the shared style is untouched";
  // Of the two references the module's has been given up, and the other module's remains.
  EXPECT_EQ(configStyle.GetReferenceCount(), 1);
  EXPECT_EQ(configuration.GetSchemes().GetSchemeStyle(), copy);
  // The order matters: the window refers to the copy and must go first, and the module is pointed
  // back at the fixture's style before the copy is released, so that neither is left with a style
  // that is gone.
  window.reset();
  module->CurrentStyle = &configStyle;
  NWindows::GetManager()->ReleaseStyle(copy);
}

} // namespace
