/*
 * Drives real check boxes in a test window through routed mouse and key events, then compares
 * their state, their bound byte and a count of change callbacks. MakeBox builds and places a box
 * and connects it to a new counter at the back of changes, so a test reads changes.back() for its
 * latest box. The tests cover click cycling, clamping of odd bytes, reset and context menu, radio
 * groups, XML attributes, saved window state and markup captions. Menus never open on screen where
 * MenuRecorder is installed, because it answers in place of the host.
 */
#include "controls/standard/NCheckBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/menus/NMenuHost.h"
#include "core/containers/NException.h"
#include "gui/DescriptionText.h"
#include "gui/InputFixture.h"
#include "io/xml/NXmlElement.h"
#include "windows/styles/NStyle.h"

namespace {

using Types = NInputEvent;

// Records the menus it is asked to run and answers a fixed command.
class MenuRecorder : public NMenuHost {
public:
  // Installs this recorder as the menu host and keeps the one it displaces, which the destructor
  // puts back. Recorders must therefore be destroyed in reverse order of creation.
  MenuRecorder() : mPrevious(NMenuHost::Install(this)) {}
  ~MenuRecorder() override { NMenuHost::Install(mPrevious); }

  // Flattens the menu into one string, with an entry such as "Help (30, 2);" giving text, icon and
  // command, so a whole menu can be compared at once.
  int32_t RunModal(NControl&, const NMenuRequest& menu) override {
    std::string entries;
    for (const NPopupMenuItem& item : menu.items)
      entries += Text(item.text) + " (" + std::to_string(item.icon) + ", " +
                 std::to_string(item.command) + ");";
    menus.push_back(entries);
    return answer;
  }

  std::vector<std::string> menus;
  // The command handed back for the next menu. The tests use -1 for a menu closed without a
  // choice.
  int32_t answer = -1;

private:
  NMenuHost* mPrevious;
};

struct ChangeCount : NEventTarget {
  void Changed(NControlEventData&) { ++changes; }
  int changes = 0;
};

class NCheckBoxTest : public InputTest {
protected:
  // A box of 60 by 16 at pos in window, from initial.
  NCheckBox& MakeBox(NControl& window, const NBoolBinding& initial, const char* name = "Box",
                     NPoint pos = {10, 10}) {
    NCheckBox& box = *new NCheckBox(&window, NString::FromAnsi(name),
                                    NCaptionHandle(NString("Check"), 24), initial);
    Place(box, pos, {60, 16});
    // The box is connected to the counter itself, so the counter sits behind a unique_ptr: when
    // the vector grows, the pointers move but the counter stays where it is.
    changes.push_back(std::make_unique<ChangeCount>());
    box.OnChange.Connect(*changes.back(), &ChangeCount::Changed);
    return box;
  }
  static void LeftClick(NControl& window, NPoint at) {
    // The press carries the left button's modifier and the release does not, as the button is
    // already up by then.
    Route(window, Event(Types::kLeftDown, at.X, at.Y, kModifierLeftButton));
    Route(window, Event(Types::kLeftUp, at.X, at.Y));
  }
  // The given modifiers go on both events, so a key such as Ctrl is still held at the release.
  static void RightClick(NControl& window, NPoint at, uint8_t modifiers) {
    Route(window, Event(Types::kRightDown, at.X, at.Y, modifiers | kModifierRightButton));
    Route(window, Event(Types::kRightUp, at.X, at.Y, modifiers));
  }

  std::vector<std::unique_ptr<ChangeCount>> changes;
};

// A three-state box runs 0, 1, 2, 0. A two-state box alternates 0 and 1, and when it starts at 2
// the first click takes it to 0.
TEST_F(NCheckBoxTest, ClicksCycleThroughTheStatesAndEachRunsTheChangeAtOnce) {
  struct Case {
    bool threeState;
    uint8_t start;
    std::vector<int32_t> states;
  };
  const Case cases[] = {
      {true, 0, {1, 2, 0, 1}},
      {false, 0, {1, 0, 1}},
      {false, 2, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.threeState) + " from " + std::to_string(c.start));
    Probe& window = MakeInputWindow();
    NCheckBox& box = MakeBox(window, NBoolBinding(c.start));
    // The flag is set after construction, so the starting state does not depend on it.
    if (c.threeState) box.BoxFlags |= NCheckBox::kThreeState;
    std::vector<int32_t> states;
    for (size_t i = 0; i < c.states.size(); ++i) {
      // The point lies inside the box, which covers x from 10 to 70 and y from 10 to 26.
      LeftClick(window, {20, 15});
      states.push_back(box.GetCheckState());
    }
    EXPECT_EQ(states, c.states);
    // The count is read with no message loop in between, so a deferred change callback would fail
    // here.
    EXPECT_EQ(changes.back()->changes, static_cast<int>(c.states.size()));
    // Enter toggles as well.
    window.BuildTabRingOfWindow();
    box.SetFocus();
    const int32_t before = box.GetCheckState();
    // Both halves of the key press must be answered as handled. The state is compared after the
    // release, so the test does not fix which half toggles.
    EXPECT_EQ(Route(window, Key(Types::kKeyDown, 13)), 1);
    EXPECT_EQ(Route(window, Key(Types::kKeyUp, 13)), 1);
    EXPECT_NE(box.GetCheckState(), before);
    windows.clear();
  }
}

// The expected values fit a byte read as signed: 5 is above 2 and becomes 2, while 200 reads as
// -56 and becomes 1. Hence 3 to 127 would end at 2, and 128 to 255 at 1.
TEST_F(NCheckBoxTest, TheInitialStateFollowsTheBindingRulesAndIsClamped) {
  struct Case {
    const char* name;
    uint8_t given;
    bool outside, assigned;
    int32_t state;
  };
  const Case cases[] = {
      {"own 5", 5, false, true, 2},         {"own 200", 200, false, true, 1},
      {"own 1", 1, false, true, 1},         {"own 2", 2, false, true, 2},
      {"own 128", 128, false, true, 1},     {"own 3", 3, false, true, 2},
      {"unassigned", 1, false, false, 0},   {"outside 7", 7, true, false, 2},
      {"outside 255", 255, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe& window = MakeInputWindow();
    uint8_t outside = c.given;
    // shared refers to the local byte, while own carries its value. The box made from shared must
    // not be used once outside goes out of scope, so windows is cleared within the same pass.
    const NBoolBinding own(c.given), shared(&outside), unassigned;
    NCheckBox& box = MakeBox(window, c.outside ? shared : c.assigned ? own : unassigned);
    EXPECT_EQ(box.GetCheckState(), c.state);
    // The clamped state, not the given byte, also becomes the default that a later reset returns
    // to.
    EXPECT_EQ(box.DefaultState, c.state);
    // Holds even for the case that passes an unassigned binding: the box ends up with a binding of
    // its own, at state 0.
    EXPECT_TRUE(box.Check.IsAssigned());
    if (c.outside) {
      EXPECT_EQ(outside, c.state) << "the owner's byte holds the clamped state";
    }
    EXPECT_EQ(box.StyleElement, 10);
    EXPECT_EQ(box.CaptionAlpha, 180);
    windows.clear();
  }
}

TEST_F(NCheckBoxTest, AnOutsideByteOutOfRangeReadsAsAStateAndOnlyABadImageStateRaises) {
  Probe& window = MakeInputWindow();
  uint8_t outside = 0;
  NCheckBox& box = MakeBox(window, NBoolBinding(&outside));
  // Written behind the box's back after construction, so the clamp must also happen on reading.
  outside = 7;
  EXPECT_EQ(box.GetCheckState(), 2);
  outside = 200;
  EXPECT_EQ(box.GetCheckState(), 1);
  for (int32_t state : {0, 1, 2})
    EXPECT_EQ(box.GetStateImage(state), nullptr);
  for (int32_t state : {-1, 3, 7}) {
    try {
      box.GetStateImage(state);
      // Reached when no exception came, which makes a silent return a failure.
      ADD_FAILURE() << state;
    } catch (NException& e) {
      EXPECT_EQ(Text(e.GetMessage()), "Invalid checkbox state to get image to.");
    }
  }
}

TEST_F(NCheckBoxTest, CtrlRightClickResetsAnyOtherRightClickOpensTheMenu) {
  Probe& window = MakeInputWindow();
  NCheckBox& box = MakeBox(window, NBoolBinding(uint8_t{0}));
  LeftClick(window, {20, 15});
  ASSERT_EQ(box.GetCheckState(), 1);
  // Created after the first click and kept to the end of the test, so it catches every menu from
  // here on.
  MenuRecorder menu;
  const int changesBefore = changes.back()->changes;
  RightClick(window, {20, 15}, kModifierControl);
  EXPECT_EQ(box.GetCheckState(), 0);
  EXPECT_EQ(changes.back()->changes, changesBefore + 1);
  NInputEvent release = Event(Types::kRightUp, 20, 15, kModifierControl);
  // A reset that changes nothing answers false and runs no change callback, so the count stays one
  // above changesBefore.
  EXPECT_FALSE(box.ResetToDefault(&release)) << "already at the default";
  EXPECT_EQ(changes.back()->changes, changesBefore + 1);
  EXPECT_TRUE(menu.menus.empty());

  const std::string defaultItem = "Default value (116, 1);";
  RightClick(window, {20, 15}, 0);
  // Ctrl together with Shift does not count as the reset gesture, so this opens the menu like a
  // plain right click.
  RightClick(window, {20, 15}, kModifierControl | kModifierShift);
  // Setting a help text adds the second menu item, which is why the last recorded menu differs
  // from the first two.
  box.SetHelp(NString("Switches it."));
  RightClick(window, {20, 15}, kModifierAlt);
  EXPECT_EQ(menu.menus,
            (std::vector<std::string>{defaultItem, defaultItem, defaultItem + "Help (30, 2);"}));
  // The menu's "Default value" resets without the Ctrl rule.
  LeftClick(window, {20, 15});
  // 1 is the command recorded for "Default value" in defaultItem, so this plays the user picking
  // that entry.
  menu.answer = 1;
  EXPECT_TRUE(box.ShowContextMenu());
  EXPECT_EQ(box.GetCheckState(), 0);
  menu.answer = -1;
  EXPECT_FALSE(box.ShowContextMenu());
}

TEST_F(NCheckBoxTest, ARadioGroupKeepsOneMemberOn) {
  Probe& window = MakeInputWindow();
  NRadioGroup group;
  std::vector<NCheckBox*> boxes;
  for (int32_t i = 0; i < 3; ++i) {
    // The boxes start at y 10, 30 and 50 and are 16 high, so a click at y 35 lands on the second
    // one.
    boxes.push_back(
        &MakeBox(window, NBoolBinding(uint8_t(i == 0 ? 1 : 0)), "Radio", {10, 10 + 20 * i}));
    boxes.back()->BoxFlags |= NCheckBox::kRadioButton;
    // The first box is on when it joins an empty group and so becomes Current. The other two join
    // while off and leave that alone.
    group.Add(*boxes.back());
  }
  const auto states = [&] {
    std::vector<int32_t> found;
    for (NCheckBox* box : boxes)
      found.push_back(box->GetCheckState());
    return found;
  };
  EXPECT_EQ(group.Current, boxes[0]);
  LeftClick(window, {20, 35});
  EXPECT_EQ(states(), (std::vector<int32_t>{0, 1, 0}));
  EXPECT_EQ(group.Current, boxes[1]);
  LeftClick(window, {20, 35});
  EXPECT_EQ(states(), (std::vector<int32_t>{0, 1, 0})) << "the member that is on stays on";
  // Both clicks ran the change callback, although the second one left the state as it was.
  EXPECT_EQ(changes[1]->changes, 2);

  // A box that is on joins a group that has a current member turned off.
  NCheckBox& late = MakeBox(window, NBoolBinding(uint8_t{1}), "Late", {10, 80});
  group.Add(late);
  EXPECT_EQ(late.GetCheckState(), 0);
  EXPECT_EQ(group.Current, boxes[1]);
  // Rebinding a member to a byte that is on makes it the current one.
  uint8_t outside = 1;
  // Unlike joining, rebinding favours the newcomer: the former current member is turned off and
  // late takes its place.
  late.SetCheckBinding(NBoolBinding(&outside));
  EXPECT_EQ(states(), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(group.Current, &late);
}

TEST_F(NCheckBoxTest, AttributesSetTheFlagsTheDefaultAndTheCheckWithoutAChange) {
  Probe& window = MakeInputWindow();
  // An unassigned binding starts the box at 0, so the values of 1 checked below must come from the
  // attributes.
  NCheckBox& box = MakeBox(window, NBoolBinding());
  NXmlElement element;
  ParseDescription(element,
                   "<checkbox threestate=\"1\" default=\"1\" check=\"1\" radiobutton=\"1\"/>");
  box.ReadAttributes(element);
  EXPECT_EQ(box.BoxFlags, NCheckBox::kThreeState | NCheckBox::kRadioButton);
  EXPECT_EQ(box.DefaultState, 1);
  EXPECT_EQ(box.GetCheckState(), 1);
  EXPECT_EQ(changes.back()->changes, 0);
}

TEST_F(NCheckBoxTest, TheWindowStateKeepsTheStateClampedAndFallsBackToTheDefault) {
  struct Case {
    const char* name;
    const char* stored; // null: no "check"
    int32_t state;
  };
  const Case cases[] = {
      {"grayed on a two-state box", "2", 2},
      {"on", "1", 1},
      {"a stored 7", "7", 2},
      {"a stored -1", "-1", 1},
      {"absent", nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe& window = MakeInputWindow();
    NCheckBox& box = MakeBox(window, NBoolBinding(uint8_t{1}));
    // Moves the box from its default of 1 to 0, so that a fallback to the default can be told from
    // a state left untouched. This click is also the single change counted below.
    LeftClick(window, {20, 15});
    ASSERT_EQ(box.GetCheckState(), 0);
    NXmlElement saved(NString("ControlState"));
    window.SaveWindowState(saved);
    EXPECT_EQ(Text(saved.FindSubItem(NString("Box"))->GetAttributeText("check", NString())), "0");

    NXmlElement state(NString("ControlState"));
    NXmlElement& item = state.GetOrAddSubItem(NString("Box"));
    // For the "absent" case the element exists but has no attribute, which must give the same
    // default as a missing element.
    if (c.stored) item.SetAttribute("check", NVariant(NString::FromAnsi(c.stored)));
    window.LoadWindowState(state);
    EXPECT_EQ(box.GetCheckState(), c.state);
    EXPECT_EQ(changes.back()->changes, 1) << "loading runs no change";
    windows.clear();
  }
  // A window state without the box's element gives the default.
  Probe& window = MakeInputWindow();
  NCheckBox& box = MakeBox(window, NBoolBinding(uint8_t{1}));
  LeftClick(window, {20, 15});
  NXmlElement none(NString("ControlState"));
  window.LoadWindowState(none);
  EXPECT_EQ(box.GetCheckState(), 1);
}

} // namespace

// A style whose only settings are EnableUpperCase; fonts are its own.
class UpperCaseStyle : public NStyle {
public:
  // Font lookup on this style gives upper case for an ordinary box, which the test confirms before
  // it checks the exception.
  UpperCaseStyle() { SetSchemeFlags(false, true); }
  void GetDescription(NStyleDescription&) const override {}
  void PaintControl(NWindowControl*, NDrawer&) override {}
  int32_t GetCaptionHeight(int32_t, int32_t, bool) override { return 0; }
  NSize GetElementBorder(int32_t, int32_t) override { return {}; }
};

TEST_F(NCheckBoxTest, ADescribedBoxShowsABoldTitleAndAParagraphAndKeepsItsCase) {
  struct Case {
    const char* description;
    const char* text;
  };
  // An empty description still leaves the paragraph tag in the caption text.
  const Case cases[] = {{"Shows the grid", "<b>Snap</b><p>Shows the grid"}, {"", "<b>Snap</b><p>"}};
  Probe& window = MakeInputWindow();
  UpperCaseStyle style;
  NCheckBox plain(&window, NString("Plain"), NCaptionHandle(NString("Check"), 24), NBoolBinding());
  // The control case: without it, the check on the described box would also pass for a style that
  // never changes case.
  EXPECT_TRUE(style.GetFont(NStyle::kNormal, &plain).upperCase);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NCheckBox box(&window, NString("Described"), NString("Snap"), NString::FromAnsi(c.description),
                  NBoolBinding(uint8_t{1}));
    EXPECT_EQ(Text(box.CaptionHandle.GetText()), c.text);
    EXPECT_TRUE(box.CaptionHandle.IsMarkup());
    EXPECT_EQ(box.CaptionHandle.UseCount(), 1) << "the caption is the box's own";
    EXPECT_EQ(box.GetCheckState(), 1);
    EXPECT_FALSE(style.GetFont(NStyle::kNormal, &box).upperCase);
  }
}
