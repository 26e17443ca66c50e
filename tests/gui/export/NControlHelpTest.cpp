// Control help windows and the two exports a window's caption starts.

#include <filesystem>

#include "tests/gui/InputFixture.h"
#include "core/module/NSpecialFolder.h"
#include "gui/controls/NControlLayer.h"

namespace {

// Replaces the information service with a recorder, so showing help adds an entry to shown: the
// name of the control it is shown over, the title and the body.
class HelpTest : public InputTest {
protected:
  void SetUp() override {
    InputTest::SetUp();
    ControlServices().information = [this](NControl& over, const NString& title,
                                           const NString& markup) {
      const std::string text = Text(markup);
      // The body starts after the first closing tagset tag that a paragraph follows, or after the
      // last closing one if there is no such place; 9 is the length of that tag.
      const size_t body = text.find("</tagset><p") == std::string::npos
                              ? text.rfind("</tagset>") + 9
                              : text.find("</tagset><p") + 9;
      shown.push_back(Text(over.Name) + " " + Text(title) + ": " + text.substr(body));
    };
  }
  std::vector<std::string> shown;
};

const std::string kHint =
    "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about "
    "it. If the F1 key is captured by another application, try using Ctrl+F1 or Ctrl+H."
    "</cgreen></i>";

class HelpButton : public NControlLayer {
public:
  NString GetListedHelp() const override { return NString("Pins the window."); }
};

// The window's own help comes first, then its layer's, then the children's in order. Hidden drops
// out through visible and Unlisted through ListedInParentHelp. Group, as a HelpRoot, gives no text
// of its own, while its child Pan is still listed.
TEST_F(HelpTest, AControlsHelpListsItsShownPartsAndTheHint) {
  Probe& window = MakeInputWindow();
  window.SetHelp(NString("The mixer."));
  window.AddLayer(new HelpButton);
  MakeProbe(window, "Gain", {0, 0}).SetHelp(NString("Gain."));
  Probe& hidden = MakeProbe(window, "Hidden", {30, 0});
  hidden.SetHelp(NString("Hidden."));
  hidden.visible = false;
  Probe& group = MakeProbe(window, "Group", {60, 0});
  group.SetHelp(NString("Not listed itself."));
  group.HelpRoot = true;
  MakeProbe(group, "Pan", {60, 0}).SetHelp(NString("Pan."));
  MakeProbe(window, "Unlisted", {90, 0}).SetHelp(NString("Unlisted."));
  // back() is the probe made on the line before, so no other child may be added in between.
  window.Children.back()->ListedInParentHelp = false;

  NControl::ShowControlHelp(module.get(), false, &window);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Window Help: <p><s/>The mixer.<p><s/><left>Pins the window."
                       "<p><s/><left>Gain.<p><s/><left>Pan." + kHint}));
}

// The button borrows the panel's help through useparenthelp, yet the text is shown over the
// window, as the recorded name tells.
TEST_F(HelpTest, ParentHelpAndControlsWithoutAnyHelp) {
  Probe& window = MakeInputWindow();
  Probe& panel = MakeProbe(window, "Panel", {0, 0}, {100, 100});
  panel.SetHelp(NString("The panel."));
  panel.ShowSubControlHelp = false;
  Probe& button = MakeProbe(panel, "Button", {10, 10});
  button.useparenthelp = true;
  NControl::ShowControlHelp(module.get(), false, &button);
  EXPECT_EQ(shown, (std::vector<std::string>{"Window Help: <p><s/>The panel."}))
      << "the parent's help, without the hint when nothing is listed";

  // Neither a control without help nor a null control shows anything.
  shown.clear();
  Probe& bare = MakeProbe(window, "Bare", {200, 200});
  NControl::ShowControlHelp(module.get(), false, &bare);
  NControl::ShowControlHelp(module.get(), false, nullptr);
  EXPECT_TRUE(shown.empty());

  const uint8_t flags = bare.HelpFlags;
  bare.useparenthelp = true;
  bare.SetHelp(NString());
  EXPECT_TRUE(bare.useparenthelp);
  EXPECT_EQ(bare.HelpFlags, flags);
}

TEST_F(HelpTest, TheExportShortcutFollowsTheModifierKeys) {
  int32_t manuals = 0;
  ControlServices().exportManual = [&](NControl&) { ++manuals; };
  Probe& window = MakeInputWindow("Main/..\\Editor");
  // The separators and dots in the window's name become three underscores, which keeps the dump
  // directly in the special folder.
  const std::string dump = Text(GetSpecialFolder(21)) + "/ControlStructure_Main___Editor.xml";
  // A file left by an earlier run would fail the first two rows, which expect none.
  std::filesystem::remove(dump);
  NControlEventData click;
  struct Case {
    uint8_t keys;
    int32_t manuals;
    bool dumped;
  };
  // The rows build on each other: manuals is a running count, so the last row's 1 means that
  // adding Alt writes the dump instead of a second manual.
  const Case cases[] = {{kModifierControl, 0, false},
                        {kModifierControl | kModifierShift, 1, false},
                        {kModifierControl | kModifierShift | kModifierAlt, 1, true}};
  for (const Case& test : cases) {
    system->modifiers = test.keys;
    window.OnExportShortcut(click);
    EXPECT_EQ(manuals, test.manuals);
    EXPECT_EQ(std::filesystem::exists(dump), test.dumped);
  }
  NXmlElement document;
  document.LoadFromFile(NString::FromAnsi(dump.c_str()));
  EXPECT_EQ(Text(document.GetName()), "ControlStructure");
  std::filesystem::remove(dump);
}

} // namespace
