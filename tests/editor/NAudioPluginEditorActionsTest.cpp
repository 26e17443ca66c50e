// The editor's named actions over the product: the A/B slots, copying
// between them and the settings files behind the modifiers, the posted GUI
// switch with its stored index, the link addresses and the zoom items.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EditorActionsFixture.h"
#include "core/events/NEventQueue.h"
#include "graphics/images/NImageCache.h"
#include "graphics/images/NImageSource.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "plugin/registry/NAudioPluginInterface.h"

namespace editoractions {
namespace {

class EditorActionsTestCase : public EditorActionsTest {
protected:
  void SwitchAB() {
    NControlEventData click;
    editor->OnSwitchABClick(click);
  }
  bool ShowsA() { return Definition().GetButtonValue(0).GetValue(); }
  bool ShowsB() { return Definition().GetButtonValue(1).GetValue(); }
};

using EditorABTest = EditorActionsTestCase;

// The first switch seeds the other slot, so back and forth keeps every
// value; each button shows whether its own slot is current.
TEST_F(EditorABTest, FirstSwitchFillsBothSlots) {
  Multi(0).LoadValue(0.3);
  Multi(1).LoadValue(0.6);
  SwitchAB();
  EXPECT_EQ(Definition().GetCurrentSlot(), 1);
  EXPECT_FALSE(ShowsA());
  EXPECT_TRUE(ShowsB());
  EXPECT_DOUBLE_EQ(Multi(0).GetValue(), 0.3);
  EXPECT_DOUBLE_EQ(Multi(1).GetValue(), 0.6);

  Multi(0).LoadValue(0.9); // B's own value
  SwitchAB();
  EXPECT_TRUE(ShowsA());
  EXPECT_FALSE(ShowsB());
  EXPECT_DOUBLE_EQ(Multi(0).GetValue(), 0.3);
  SwitchAB();
  EXPECT_DOUBLE_EQ(Multi(0).GetValue(), 0.9);
  EXPECT_DOUBLE_EQ(Multi(1).GetValue(), 0.6);
}

TEST_F(EditorABTest, CopyGoesFromCurrentSlotToTheOther) {
  Multi(0).LoadValue(0.2);
  SwitchAB(); // B current
  Multi(0).LoadValue(0.7);
  Definition().SetPresetText(false, 1, 0, NString("Bright"));
  editor->OnCopyAB();
  EXPECT_EQ(Definition().GetCurrentSlot(), 1);
  EXPECT_DOUBLE_EQ(Multi(0).GetValue(), 0.7);
  EXPECT_EQ(Text(Definition().CopyPresetText(false, 0, 0)), "Bright");
  SwitchAB(); // A now holds B's values
  EXPECT_DOUBLE_EQ(Multi(0).GetValue(), 0.7);
  EXPECT_TRUE(questions.empty());
}

// Ctrl saves a settings file (also with Alt), Alt alone loads one, through
// the one remembered window; a failure goes to an error box.
TEST_F(EditorABTest, CopyWithModifiersUsesSettingsFiles) {
  TestFolder folder;
  answer = folder / "mine.settings";
  Multi(0).LoadValue(0.4);
  editor->NControl::HasNativeWindow = true; // the keys are read from the window system
  system->modifiers = 0x10 | 0x20;
  editor->OnCopyAB();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(questions[0].save);
  EXPECT_EQ(questions[0].title, "Save settings");
  EXPECT_EQ(ReadFileBytes(answer)[0], '$');

  Multi(0).LoadValue(0.8);
  system->modifiers = 0x20;
  editor->OnCopyAB();
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_FALSE(questions[1].save);
  EXPECT_EQ(questions[1].title, "Load settings");
  EXPECT_DOUBLE_EQ(Multi(0).GetValue(), 0.4);
  for (const FileQuestion& question : questions) {
    EXPECT_EQ(question.windowId, "SaveSettings");
    EXPECT_EQ(question.filterName, "Settings files");
    EXPECT_EQ(question.extension, "settings");
  }

  answer = folder / "missing.settings";
  EXPECT_NO_THROW(editor->OnCopyAB());
  EXPECT_DOUBLE_EQ(Multi(0).GetValue(), 0.4);
  answer.clear(); // cancelled
  system->modifiers = 0x10;
  editor->OnCopyAB();
  EXPECT_EQ(ReadFileBytes(folder / "missing.settings"), "<missing>");
  editor->NControl::HasNativeWindow = false;
}

using EditorGuiSwitchTest = EditorActionsTestCase;

// The click only posts the switch, and the rebuild deletes the clicked
// control; with two GUIs two posts come back to the first, and the stored
// index is the count before the builder reduced it.
TEST_F(EditorGuiSwitchTest, TwoPostedSwitchesStoreGuiTwo) {
  Definition().GetRoot().SetAttribute("GUICount", NVariant(2));
  NXmlElement before{NString("Configuration")};
  before.SetAttribute("Other", NVariant(7));
  product->SaveGlobalConfiguration(before);
  // Looked for by a name no built control carries: once the rebuild has
  // deleted the button, a new control may take its address.
  new NControl(editor.get(), NString("clicked gui switch"));
  const auto holdsButton = [&] {
    return std::any_of(editor->Children.begin(), editor->Children.end(), [](const NControl* child) {
      return child->Name == NString("clicked gui switch");
    });
  };
  NControlEventData click;
  editor->OnSwitchGUIClick(click);
  editor->OnSwitchGUIClick(click);
  EXPECT_EQ(Definition().GetGUIIndex(), 0);
  EXPECT_TRUE(holdsButton());

  NEventQueue::ProcessQueue().ExecutePending();
  EXPECT_EQ(Definition().GetGUIIndex(), 0);
  EXPECT_FALSE(holdsButton());
  NXmlElement stored;
  product->LoadGlobalConfiguration(stored);
  EXPECT_EQ(stored.GetRequiredAttribute("GUI").ToInt(), 2);
  EXPECT_EQ(stored.GetRequiredAttribute("Other").ToInt(), 7);

  editor->OnSwitchGUIClick(click); // a third: the second GUI, stored as 1
  NEventQueue::ProcessQueue().ExecutePending();
  EXPECT_EQ(Definition().GetGUIIndex(), 1);
  product->LoadGlobalConfiguration(stored);
  EXPECT_EQ(stored.GetRequiredAttribute("GUI").ToInt(), 1);
}

using EditorLinksTest = EditorActionsTestCase;

TEST_F(EditorLinksTest, HelpFallsBackToTheWebSite) {
  NXmlElement& root = Definition().GetRoot();
  const struct {
    const char* www;
    const char* help;
    const char* email;
    std::string site, manual, mail;
  } cases[] = {
      {"https://a.example", "https://a.example/m", "x@a.example", "https://a.example",
       "https://a.example/m", "x@a.example"},
      {"https://a.example", nullptr, nullptr, "https://a.example", "https://a.example",
       NAudioPluginEditor::kSupportMailAddress},
      {nullptr, nullptr, nullptr, "", "", NAudioPluginEditor::kSupportMailAddress},
  };
  for (const auto& entry : cases) {
    for (const auto& [key, value] :
         {std::pair{"www", entry.www}, {"wwwhelp", entry.help}, {"email", entry.email}}) {
      const NXmlKey name(NString::FromAnsi(key));
      root.RemoveAttribute(name);
      if (value) root.SetAttribute(name, NVariant(NString::FromAnsi(value)));
    }
    EXPECT_EQ(Text(editor->GetWebSiteAddress()), entry.site);
    EXPECT_EQ(Text(editor->GetWebHelpAddress()), entry.manual);
    EXPECT_EQ(Text(editor->GetSupportMailAddress()), entry.mail);
  }
  const std::string page = std::string(NAudioPluginEditor::kVendorWebAddress) + "/" +
                           Text(product->GetProductName()) + "/";
  EXPECT_EQ(Text(editor->GetProductPageAddress()), page);
  EXPECT_EQ(Text(editor->GetVersionCheckAddress()), page + "version-check?v=1.2");
}

// Records the bypass automation it is asked to send.
class BypassRecorder : public NAudioPluginInterface {
public:
  void BeginEdit(int32_t) override {}
  void PerformEdit(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t[4]) override {}
  void SendBypassAutomation(bool bypassed) override { sent.push_back(bypassed); }
  std::vector<bool> sent;
};

using EditorChangeTest = EditorActionsTestCase;

TEST_F(EditorChangeTest, BypassGoesToTheHostAndOversamplingIsApplied) {
  NControlEventData change;
  editor->OnBypassChange(change); // no host attached: nothing to tell
  BypassRecorder host;
  product->SetInterface(&host);
  product->SetBypass(true);
  editor->OnBypassChange(change);
  product->SetBypass(false);
  editor->OnBypassChange(change);
  product->SetInterface(nullptr);
  EXPECT_EQ(host.sent, (std::vector<bool>{true, false}));

  Definition().GetOversamplingChoice().SetValue(2);
  editor->OnOversamplingChange(change);
  EXPECT_EQ(
      NAudioPlugin::kOversamplingFactors[product->GetOversamplingNormal().GetValue().GetIndex()],
      4);
}

using EditorZoomTest = EditorActionsTestCase;

TEST_F(EditorZoomTest, ZoomWithoutBackgroundIsEmpty) {
  editor->SetSize(300, 200);
  menus.command = NAudioPluginEditor::kMenuZoomFirst + 2;
  editor->RunMainMenu();
  EXPECT_EQ(editor->Size, (NSize{0, 0}));
}

// The design is drawn at twice its nominal size: 100 % shows half of it.
TEST_F(EditorZoomTest, ZoomScalesTheNominalDesignSize) {
  auto* picture = new NImageSource;
  picture->Bitmap.SetSize(2000, 1000);
  picture->Loaded = true;
  editor->Background.Insert(0, picture, true);
  ASSERT_EQ(editor->GetDisplayScale(), 1.0);
  const struct {
    int32_t item;
    NSize size;
  } cases[] = {
      {0, {500, 250}}, {1, {750, 375}}, {2, {1000, 500}}, {3, {1500, 750}}, {4, {2000, 1000}}};
  for (const auto& entry : cases) {
    menus.command = NAudioPluginEditor::kMenuZoomFirst + entry.item;
    editor->RunMainMenu();
    EXPECT_EQ(editor->Size, entry.size) << entry.item;
  }
}

// From the description to the placed control: 100 % of a 2000 x 1000 design
// at display scale 1 is half of it.
TEST_F(EditorZoomTest, AtOneHundredPercentAControlSitsAtHalfItsDesignRectangle) {
  const NString name("ZoomTestDesign2000");
  if (!GlobalImageCache().Find(name)) {
    auto* picture = new NImageSource;
    picture->Bitmap.SetSize(2000, 1000);
    picture->Loaded = true;
    GlobalImageCache().Add(name, picture);
  }
  const std::string text = R"(<plugin Background="ZoomTestDesign2000">
      <control type="set" target="2" value="0.5" pos="100,50" size="100,50"/></plugin>)";
  NMemoryStream stream;
  stream.Write(text.data(), static_cast<int64_t>(text.size()));
  stream.Seek(0, 0);
  NXmlElement description;
  description.ParseXML(stream);
  editor->BuildGUI(&description);
  ASSERT_EQ(editor->GetPlacements().size(), 1u);
  editor->LayoutActive = true; // as once shown
  // From another zoom, as the first build already gave it 100 %.
  for (const int32_t item : {0, 2}) {
    menus.command = NAudioPluginEditor::kMenuZoomFirst + item;
    editor->RunMainMenu();
  }
  EXPECT_EQ(editor->Size, (NSize{1000, 500}));
  EXPECT_EQ(editor->GetZoom(), 0.5);
  const NControl& control = *editor->GetPlacements()[0].control;
  EXPECT_EQ(control.Pos, (NPoint{50, 25}));
  EXPECT_EQ(control.Size, (NSize{50, 25}));
  for (auto& multi : product->GetMultiParameters())
    multi->DetachControls();
}

} // namespace
} // namespace editoractions
