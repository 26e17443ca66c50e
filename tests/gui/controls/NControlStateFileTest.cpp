// Window state: the state element at a scale of 1.5, the work-area fitting
// of stored placements (hostile ones too), the stateful children and
// caption buttons, the state file and presets.

#include <filesystem>

#include "tests/gui/InputFixture.h"
#include "gui/controls/NControlLayer.h"
#include "io/xml/NXmlElement.h"

namespace {

// Lets a test choose the scale. It is a plain public member, so it can be changed after the style
// was handed to a window.
class ScaledStyle : public FakeStyle {
public:
  using FakeStyle::FakeStyle;
  double GetScale() const override { return scale; }
  double scale = 1.5;
};

// A toggle caption button: its state under its own name.
class PinButton : public NControlLayer {
public:
  bool SaveState(NXmlElement& element) override {
    element.SetAttribute(NString("Pin"), NVariant(pinned));
    return true;
  }
  void LoadState(NXmlElement& element) override {
    // GetAttribute takes no name here: it answers the attribute that HasAttribute has just found,
    // so the two calls belong together in this order. Without the attribute, pinned keeps its
    // value.
    if (element.HasAttribute(NString("Pin"))) pinned = element.GetAttribute().ToInt() != 0;
  }
  bool pinned = false;
};

// Writes its name and " reset" to the test's log when its state is reset, so a test can tell which
// children were reset during loading and which were loaded. The log is held by reference and must
// outlive the control.
class Stateful : public NControl {
public:
  Stateful(NControl* parent, const char* name, std::vector<std::string>& log)
      : NControl(parent, NString::FromAnsi(name)), mLog(log) {}
  void ResetWindowState() override { mLog.push_back(Text(Name) + " reset"); }

private:
  std::vector<std::string>& mLog;
};

class StateTest : public InputTest {
protected:
  NControl& MakeStateWindow(const char* name = "Mixer") {
    Probe& window = MakeInputWindow(name);
    window.LayoutValid = true;
    window.WindowStyle = style.get();
    return window;
  }
  // Answers "missing" for an absent attribute, so presence and value are checked in one
  // comparison.
  static std::string Attribute(NXmlElement& element, const char* key) {
    return Text(element.GetAttributeText(NString::FromAnsi(key), NString("missing")));
  }

  std::unique_ptr<ScaledStyle> style = std::make_unique<ScaledStyle>(log);
};

TEST_F(StateTest, APlacementRoundTripsAtScaleOneAndAHalf) {
  NControl& window = MakeStateWindow();
  window.Pos = {100, 80};
  window.Size = {600, 450};
  NXmlElement state;
  EXPECT_TRUE(window.SaveWindowState(state));
  EXPECT_EQ(Attribute(state, "WindowPos"), "100,80");
  // The size is stored without the scale: 600 / 1.5 = 400 and 450 / 1.5 = 300. The position is
  // stored as it is, and loading multiplies only the size again.
  EXPECT_EQ(Attribute(state, "WindowSize"), "400,300");
  EXPECT_EQ(Attribute(state, "maximized"), "missing");

  NControl& again = MakeStateWindow("Again");
  again.LoadWindowState(state);
  EXPECT_EQ(again.Pos, (NPoint{100, 80}));
  EXPECT_EQ(again.Size, (NSize{600, 450}));
  EXPECT_TRUE(again.PositionRestored);
}

// The far edges decide the corrected positions: 1920 - 400 = 1520 and 1080 - 300 = 780. The size
// has to be fitted first, since a window of 3000 x 2000 only has a valid position, 0,0, after it
// has shrunk to the area.
TEST_F(StateTest, StoredPlacementsAreFittedIntoTheWorkArea) {
  struct Case {
    const char* name;
    const char* pos;
    const char* size;
    NPoint expectedPos;
    NSize expectedSize;
  };
  const Case cases[] = {
      {"past the right edge moves left", "1900,10", "400,300", {1520, 10}, {400, 300}},
      {"past the bottom and the left edges", "-50,2000", "400,300", {0, 780}, {400, 300}},
      {"a semicolon separates as well", "10;20", "400;300", {10, 20}, {400, 300}},
      {"larger than the area shrinks to it", "100,100", "3000,2000", {0, 0}, {1920, 1080}},
      {"the largest 64-bit numbers are clamped", "9223372036854775807,-9223372036854775807",
       "400,300", {1520, 0}, {400, 300}},
      {"a number past 64 bits is unreadable", "99999999999999999999,5",
       "9223372036854775807,-5", {0, 5}, {70, 40}},
      {"unreadable numbers count as 0, and the size falls back to the minimum", "x", "y",
       {0, 0}, {70, 40}},
      {"without a size the window keeps its own", "30,40", nullptr, {30, 40}, {500, 400}},
  };
  // With a scale of 1 the stored sizes are the window's sizes, so the table needs no conversion.
  style->scale = 1.0;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    NControl& window = MakeStateWindow();
    // This minimum is the 70 x 40 that the rows with an unusable size fall back to. The 500 x 400
    // set next shows only in the row without a stored size.
    window.MinSize = {70, 40};
    window.Size = {500, 400};
    NXmlElement state;
    state.SetAttribute(NString("WindowPos"), NVariant(NString::FromAnsi(test.pos)));
    if (test.size) state.SetAttribute(NString("WindowSize"), NVariant(NString::FromAnsi(test.size)));
    window.LoadWindowState(state);
    EXPECT_EQ(window.Pos, test.expectedPos);
    EXPECT_EQ(window.Size, test.expectedSize);
    // Destroys this row's window, so the next row starts from a new one. The reference is dead
    // from here on.
    windows.clear();
  }
}

TEST_F(StateTest, AStoredMaximizedStateMaximizesInsteadOfPlacing) {
  NControl& window = MakeStateWindow();
  window.Pos = {5, 5};
  system->maximized = true;
  NXmlElement state;
  window.SaveWindowState(state);
  EXPECT_EQ(Attribute(state, "maximized"), "1");
  // Adds a position next to the maximized mark. Since the window stays at 5,5, the mark takes
  // precedence, yet the position still counts as restored.
  state.SetAttribute(NString("WindowPos"), NVariant(NString("300,300")));
  window.LoadWindowState(state);
  EXPECT_EQ(system->maximizes, 1);
  EXPECT_EQ(window.Pos, (NPoint{5, 5}));
  EXPECT_TRUE(window.PositionRestored);

  system->maximized = false;
  // Saves into the same element again: the old maximized mark has to be removed, not just left
  // unwritten, or the window would open maximized the next time.
  window.SaveWindowState(state);
  EXPECT_EQ(Attribute(state, "maximized"), "missing");
  state.SetAttribute(NString("WindowPos"), NVariant(NString("300,300")));
  // Maximizing needs both axes to be resizable. With one of them fixed, the mark is passed over
  // and the stored 300,300 is used, so the count of maximize calls stays at 1.
  window.ResizableY = false;
  state.SetAttribute(NString("maximized"), NVariant(int32_t{1}));
  window.LoadWindowState(state);
  EXPECT_EQ(system->maximizes, 1) << "a window that cannot grow both ways is placed";
  EXPECT_EQ(window.Pos, (NPoint{300, 300}));
}

TEST_F(StateTest, NamedStatefulChildrenAndToggleButtonsKeepTheirState) {
  NControl& window = MakeStateWindow();
  Stateful& panel = *new Stateful(&window, "Panel", log);
  panel.collapsable = true;
  panel.SetCollapsed(true);
  // Collapsable like the panel, but without a name there is no element its state could be stored
  // under, so it must leave no trace.
  Stateful& unnamed = *new Stateful(&window, "", log);
  unnamed.collapsable = true;
  new Stateful(&window, "Plain", log);
  auto* pin = new PinButton;
  pin->pinned = true;
  window.AddLayer(pin);
  NXmlElement state;
  window.SaveWindowState(state);
  EXPECT_EQ(Attribute(state, "Pin"), "1");
  ASSERT_NE(state.FindSubItem(NString("Panel")), nullptr);
  EXPECT_EQ(Attribute(*state.FindSubItem(NString("Panel")), "collapsed"), "1");
  EXPECT_EQ(state.FindSubItem(NString("Plain")), nullptr) << "a child that wrote nothing";
  // Only "Panel" has an element: the unnamed child is skipped, and the one for "Plain" is dropped
  // because nothing was written to it.
  EXPECT_EQ(state.GetSubItems().Count(), 1);

  // Turns both states round before loading, so the checks below can pass only if the load brings
  // them back.
  panel.SetCollapsed(false);
  pin->pinned = false;
  log.clear();
  window.LoadWindowState(state);
  EXPECT_TRUE(panel.IsCollapsed());
  EXPECT_TRUE(pin->pinned);
  // "Plain" is reset because the element holds nothing for it. The panel is loaded instead, and
  // the unnamed child takes part in neither.
  EXPECT_EQ(log, (std::vector<std::string>{"Plain reset"}));
}

TEST_F(StateTest, TheStateFileKeepsItsNameInsideTheDataFolder) {
  NControl& window = MakeStateWindow("../Mix/er\\x");
  const std::string path = Text(window.GetStateFilePath());
  // Dots, slashes and backslashes turn into underscores one by one: "../" gives three of them. No
  // separator is left that could lead out of the folder.
  EXPECT_EQ(std::filesystem::path(path).filename().string(), "Window___Mix_er_x.winstate");
  window.Pos = {7, 9};
  ASSERT_EQ(window.SaveStateFile(), 0);
  EXPECT_TRUE(std::filesystem::exists(path));

  // A window of that name loads it at its first relayout.
  windows.clear();
  NControl& again = MakeStateWindow("../Mix/er\\x");
  // Differs from the stored 7,9, so the position after the relayout must come from the file.
  again.Pos = {300, 300};
  again.RelayoutWindow();
  EXPECT_EQ(again.Pos, (NPoint{7, 9}));
  EXPECT_TRUE(again.StateLoaded);
  // Removes the file, since a window of the same name would load it in a later run.
  std::filesystem::remove(path);
}

TEST_F(StateTest, ACancelledDialogThatSavesOnOkOnlyKeepsItsFile) {
  NControl& dialog = MakeStateWindow("Dialog");
  dialog.Pos = {1, 1};
  ASSERT_EQ(dialog.SaveStateFile(), 0);
  const NString path = dialog.GetStateFilePath();
  // Reads the file anew at each call, so it shows what is on disk and not what the dialog holds.
  const auto storedPos = [&] {
    NXmlElement document;
    document.LoadFromFile(path);
    return Attribute(document, "WindowPos");
  };
  dialog.SaveStateOnOkOnly = true;
  dialog.Pos = {5, 5};
  // With SaveStateOnOkOnly set, a result of 2 hides the dialog without writing, and the file keeps
  // 1,1. The result of 1 below writes 5,5.
  dialog.ModalResult = 2;
  dialog.OnHide();
  EXPECT_EQ(storedPos(), "1,1");
  EXPECT_FALSE(dialog.visible);
  EXPECT_EQ(system->hides, 1);
  // Hiding has cleared the flag; it is set again so that the second OnHide closes a shown dialog
  // like the first.
  dialog.visible = true;
  dialog.ModalResult = 1;
  dialog.OnHide();
  EXPECT_EQ(storedPos(), "5,5");
  std::filesystem::remove(Text(path));
}

TEST_F(StateTest, APresetCarriesTheStateButNeverMovesTheWindow) {
  NControl& window = MakeStateWindow();
  Stateful& panel = *new Stateful(&window, "Panel", log);
  panel.collapsable = true;
  panel.SetCollapsed(true);
  window.Pos = {10, 10};
  // Switched off on purpose: the preset must hold the children's state regardless, and the switch
  // has to be back at its old value after both writing and loading.
  window.savesubcontrolstate = false;
  NXmlElement preset;
  NString name;
  ASSERT_TRUE(window.EditNewPresetInfo(preset, 0, nullptr, true, name));
  ASSERT_NE(preset.FindSubItem(NString("state")), nullptr);
  EXPECT_FALSE(window.savesubcontrolstate);

  panel.SetCollapsed(false);
  // Moves the window away from the 10,10 it had when the preset was made, so a position restored
  // from the preset would show.
  window.Pos = {200, 200};
  EXPECT_TRUE(window.LoadPresetInfo(preset));
  EXPECT_TRUE(panel.IsCollapsed());
  EXPECT_EQ(window.Pos, (NPoint{200, 200}));
  EXPECT_TRUE(window.savewindowpos);
  EXPECT_FALSE(window.savesubcontrolstate);
}

} // namespace
