// The file drop button: what it answers, what its event sees, and how a
// drop reaches it through the window.

#include "controls/standard/NControlAcceptFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/InputFixture.h"

namespace {

struct DropLog : NEventTarget {
  void Listen(NFileDropButton& button) { button.OnFilesDropped.Connect(*this, &DropLog::Dropped); }
  // Writes one entry per drop, with the control's name and then the paths, as in "Drop /a.wav /b
  // c.wav". Paths are joined by spaces without quotes, so a path holding a space is not marked
  // off.
  void Dropped(NFilesDroppedEventData& data) {
    std::string line = Text(data.control->Name);
    for (const NString& path : *data.paths)
      line += " " + Text(path);
    entries.push_back(line);
  }
  std::vector<std::string> entries;
};

class NControlAcceptFilesTest : public InputTest {
protected:
  NFileDropButton& MakeDropButton(NControl& parent) {
    auto& button = *new NFileDropButton(&parent, NString("Drop"));
    Place(button, {10, 10}, {60, 40});
    return button;
  }
};

TEST_F(NControlAcceptFilesTest, ConstructionMarksTheButtonAndItsWindow) {
  Probe& window = MakeInputWindow();
  // Checked before the button exists, so the flag seen on the window afterwards must come from the
  // button's construction.
  EXPECT_FALSE(window.AcceptsFiles);
  NFileDropButton& button = MakeDropButton(window);
  EXPECT_TRUE(button.AcceptsFiles);
  EXPECT_TRUE(window.AcceptsFiles);
  EXPECT_EQ(button.ModalValue, 0);
}

// The answer says whether the drop was taken, not whether anyone listened: a button without a
// callback still answers true. An empty list answers false, and so does a button that is disabled
// or sits in a disabled container.
TEST_F(NControlAcceptFilesTest, TheAnswerFollowsTheListAndTheEnabledStateOfTheTree) {
  const std::vector<NString> two = {NString("/a.wav"), NString("/b c.wav")};
  const struct {
    const char* name;
    std::vector<NString> paths;
    bool disableButton;
    bool disableContainer;
    bool listen;
    bool answer;
    std::vector<std::string> seen;
  } cases[] = {
      {"enabled", two, false, false, true, true, {"Drop /a.wav /b c.wav"}},
      {"no callback", two, false, false, false, true, {}},
      {"empty list", {}, false, false, true, false, {}},
      {"disabled", two, true, false, true, false, {}},
      {"container disabled", two, false, true, true, false, {}},
  };
  for (const auto& c : cases) {
    Probe& window = MakeInputWindow();
    // The panel stands between window and button, so disabling it tests an ancestor while the
    // button's own state stays enabled.
    Probe& panel = MakeProbe(window, "Panel", {0, 0}, {100, 100});
    NFileDropButton& button = MakeDropButton(panel);
    DropLog log;
    if (c.listen) log.Listen(button);
    if (c.disableButton) button.Enable(false);
    if (c.disableContainer) panel.Enable(false);
    // Called directly on the button, so neither the cursor nor the window's routing plays a part
    // in these cases.
    EXPECT_EQ(button.AcceptFiles(c.paths), c.answer) << c.name;
    EXPECT_EQ(log.entries, c.seen) << c.name;
  }
}

TEST_F(NControlAcceptFilesTest, ADropOnAChildReachesTheButtonAndOneBesideItTheWindow) {
  Probe& window = MakeInputWindow();
  NFileDropButton& button = MakeDropButton(window);
  // Placed at 5, 5 inside a button at 10, 10, so it covers 15 to 25 of the window on both axes,
  // and the cursor at 18, 18 is over it.
  MakeProbe(button, "Icon", {5, 5}, {10, 10});
  DropLog log;
  log.Listen(button);
  const std::vector<NString> paths = {NString("/x.wav")};
  // DropFiles receives nothing but the paths, so the drop point has to be set through the cursor
  // beforehand.
  system->cursor = {18, 18};
  EXPECT_TRUE(window.DropFiles(paths));
  EXPECT_EQ(log.entries, (std::vector<std::string>{"Drop /x.wav"}));

  MakeProbe(window, "Beside", {100, 100});
  system->cursor = {105, 105};
  window.DropFiles(paths);
  EXPECT_EQ(Entries("Window files"), (std::vector<std::string>{"Window files 1"}));
  // Still one entry, the one from the first drop, so the second drop did not reach the button.
  EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(NControlAcceptFilesTest, AThrowingCallbackStillLeavesTheDropTaken) {
  Probe& window = MakeInputWindow();
  NFileDropButton& button = MakeDropButton(window);
  struct Thrower : NEventTarget {
    // The exception must not leave AcceptFiles, and the answer stays true as for a callback that
    // returns normally.
    void Dropped(NFilesDroppedEventData&) { throw NException(NString("test"), NString("refused"), 0); }
  } thrower;
  button.OnFilesDropped.Connect(thrower, &Thrower::Dropped);
  EXPECT_TRUE(button.AcceptFiles({NString("/a")}));
}

} // namespace
