// The product editor's life in a host: made once, reopened without a
// rebuild, its size told to the host once per change, its contents released
// at uninitialisation, the hosts that take the keyboard away, and the bypass
// switch clicked in it.

#include "ProductEditorFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controls/skin/NSkinSwitch.h"

#include "editor/NEditorDisplayCreators.h"
#include "modular/product/NPluginDefinition.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"
#include "plugin/FakeHostInterface.h"
#include "windows/NWin32WindowSystem.h"

namespace {

NPluginDefinition& DefinitionOf(CustomPlugin& plugin) {
  return plugin.Definition();
}

std::vector<void*> EnginesOf(NPluginDefinition& definition) {
  std::vector<void*> engines;
  for (int32_t slot = 0; slot < NPluginDefinition::kEngineSlots; ++slot) {
    engines.push_back(definition.GetAnalyzers().Get(slot));
    engines.push_back(definition.GetTuners().Get(slot));
  }
  return engines;
}

HWND NativeOf(NAudioPluginEditor& editor) {
  return editor.GetWindowSystem()->GetNativeHandle(&editor);
}

// The product's analyzer elements make a plain engine with an empty graph.
class EditorLifeTest : public ProductEditorTest {
protected:
  void SetUp() override {
    mSaved = EditorDisplayCreators();
    EditorDisplayCreators().analyzer = [](NControl& editor, NXmlElement&, NImageCache*) {
      return NAnalyzerDisplayParts{std::make_unique<NSpectrumAnalyzer>(),
                                   new NControl(&editor, NString("graph"))};
    };
    ProductEditorTest::SetUp();
  }
  void TearDown() override {
    ProductEditorTest::TearDown();
    EditorDisplayCreators() = mSaved;
  }

private:
  NEditorDisplayCreators mSaved;
};

TEST_F(EditorLifeTest, AReopenKeepsTheWindowItsControlsAndTheirEngines) {
  // A host's size query before the first open makes the window, no native one.
  ASSERT_TRUE(plugin->CreateEditor());
  NAudioPluginEditor& editor = Editor();
  EXPECT_FALSE(editor.HasNativeWindow());
  // Set up for a host's window: no centring, saved state or Escape close,
  // no maximised state coming back, and the keyboard focus.
  EXPECT_FALSE(editor.movetoscreencenter);
  EXPECT_FALSE(editor.autosavestate);
  EXPECT_FALSE(editor.closeonescape);
  EXPECT_EQ(editor.HelpFlags, NControl::kHelpShow);
  EXPECT_EQ(editor.FocusedControl, &editor);
  const std::vector<NControl*> controls = editor.Children;
  ASSERT_FALSE(controls.empty());
  const std::vector<void*> engines = EnginesOf(DefinitionOf(*plugin));
  EXPECT_NE(std::count(engines.begin(), engines.end(), nullptr),
            static_cast<std::ptrdiff_t>(engines.size()));

  OpenEditor();
  EXPECT_TRUE(editor.IsShown());
  EXPECT_TRUE(plugin->IsEditorShown());
  // The native window told its client size.
  EXPECT_EQ(editor.WindowSize, editor.Size);

  plugin->SetEditorOpen(false);
  EXPECT_FALSE(editor.HasNativeWindow());
  EXPECT_FALSE(plugin->IsEditorShown());
  // Closing again, without a native window, only clears the flag.
  plugin->SetEditorShown(true);
  plugin->SetEditorOpen(false);
  EXPECT_FALSE(plugin->IsEditorShown());

  EXPECT_EQ(&OpenEditor(), &editor);
  EXPECT_TRUE(editor.HasNativeWindow());
  EXPECT_EQ(editor.Children, controls);
  EXPECT_EQ(EnginesOf(DefinitionOf(*plugin)), engines);
}

TEST_F(EditorLifeTest, UninitialisingReleasesTheEnginesAndAFreshOpenBuildsAgain) {
  OpenEditor();
  NPluginDefinition& definition = DefinitionOf(*plugin);
  EXPECT_TRUE(definition.AreEnginesPresent());
  plugin->SetEditorOpen(false);
  plugin->DestroyPluginWindow();
  EXPECT_EQ(plugin->GetEditorWindow(), nullptr);
  EXPECT_FALSE(definition.AreEnginesPresent());
  const std::vector<void*> engines = EnginesOf(definition);
  EXPECT_EQ(std::count(engines.begin(), engines.end(), nullptr),
            static_cast<std::ptrdiff_t>(engines.size()));

  NAudioPluginEditor& again = OpenEditor();
  EXPECT_FALSE(again.Children.empty());
  EXPECT_TRUE(definition.AreEnginesPresent());
}

TEST_F(ProductEditorTest, EachNewSizeReachesTheHostOnce) {
  FakeHostInterface host;
  plugin->SetInterface(&host);
  NAudioPluginEditor& editor = OpenEditor();
  host.Clear();
  editor.SetSize(1200, 954);
  editor.SetSize(1200, 954);
  editor.OnSizeChanged({1200, 954});
  ASSERT_EQ(host.Count(FakeHostInterface::Kind::ChangeEditorSize), 1);
  EXPECT_EQ(host.Calls()[0].index, 1200);
  EXPECT_EQ(host.Calls()[0].value, 954);
  // The host's frame resizing the native window is a new size too.
  SetWindowPos(NativeOf(editor), nullptr, 0, 0, 1320, 1050, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(editor.Size, (NSize{1320, 1050}));
  EXPECT_EQ(host.Count(FakeHostInterface::Kind::ChangeEditorSize), 2);
  EXPECT_EQ(editor.GetLastReportedSize().width, 1320);
  plugin->SetInterface(nullptr);
}

// A left click at the middle of control, routed through the editor window.
void ClickAtMiddle(NAudioPluginEditor& editor, const NControl& control) {
  for (const int32_t type : {NInputEvent::kLeftDown, NInputEvent::kLeftUp}) {
    NInputEvent event;
    event.source = &editor;
    event.type = type;
    event.x = control.TotalPos.X + control.Size.Width / 2;
    event.y = control.TotalPos.Y + control.Size.Height / 2;
    editor.RouteEvent(event);
  }
}

TEST_F(ProductEditorTest, TheBypassSwitchBypassesThePluginAndTellsTheHost) {
  FakeHostInterface host;
  plugin->SetInterface(&host);
  NAudioPluginEditor& editor = OpenEditor();
  const auto found = std::find_if(editor.Children.begin(), editor.Children.end(),
                                  [](NControl* child) { return Utf8Of(child->Name) == "bypass"; });
  ASSERT_NE(found, editor.Children.end());
  auto& bypass = dynamic_cast<NSkinSwitch&>(**found);
  host.Clear();
  for (const bool expected : {true, false}) {
    ClickAtMiddle(editor, bypass);
    EXPECT_EQ(plugin->IsBypassed(), expected);
    EXPECT_EQ(bypass.GetValue()->GetNormalized(), expected ? 1.0 : 0.0);
  }
  EXPECT_EQ(host.Values(FakeHostInterface::Kind::SendBypassAutomation),
            (std::vector<double>{1, 0}));
  // The switch shows a bypass that came from elsewhere.
  plugin->SetBypass(true);
  EXPECT_EQ(bypass.GetValue()->GetNormalized(), 1.0);
  plugin->SetInterface(nullptr);
}

TEST(NAudioPluginWindow, OnlyTheWholeHostNameTakesTheKeyboardAway) {
  const struct {
    const char* host;
    bool disables;
  } cases[] = {
      {"Reason", true}, {"REASON 12", true}, {"reasonable", true}, {"Reaper", false},
      {"Rea", false},   {"", false},         {"Reaso", false},     {"Bitwig", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NAudioPluginWindow::HostDisablesKeyboardInput(NString::FromAnsi(c.host)), c.disables)
        << c.host;
}

TEST_F(ProductEditorTest, TheEditorOfAReasonHostTurnsPluginKeyboardInputOff) {
  FakeHostInterface host;
  NString texts[NAudioPluginInterface::kTextCount];
  texts[NAudioPluginInterface::kHostName] = NString("Reason 12");
  plugin->SetInterface(&host);
  plugin->SetInterfaceTexts(texts);
  ASSERT_TRUE(GpuSettings().EnablePluginKeyboardInput.load());
  ASSERT_TRUE(plugin->CreateEditor());
  EXPECT_FALSE(GpuSettings().EnablePluginKeyboardInput.load());
  plugin->DestroyPluginWindow();
  plugin->SetInterfaceTexts(nullptr);
  plugin->SetInterface(nullptr);
}

} // namespace
