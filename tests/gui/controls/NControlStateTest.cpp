/*
 * Checks how the enabled, shown, collapsed, captured and captioned states of a control act on the
 * tree around it. The tests build small trees with MakeWindow and MakeChild, change one control
 * and read the effect on its parents, its siblings and the window. Calls that reach the native
 * window are read back from the lists the fixture's system object records. Several checks depend
 * on preparation: the tab ring is built before the focus is set, and LayoutActive or
 * HasNativeWindow is set before the call under test.
 */
#include <gtest/gtest.h>

#include "tests/gui/ControlFixture.h"
#include "gui/captions/NCaptionSource.h"

namespace {

// A window whose relayout grows it by the height its shown sections take
// beyond their collapsed height, as the sizing pass does.
class SectionWindow : public NControl {
public:
  SectionWindow(NControl* root, int32_t baseHeight)
      : NControl(root, NString("Sections")), mBaseHeight(baseHeight) {}
  // Adds up the base height and what the sections take now: 80 + 30 = 110 with the section
  // collapsed, 80 + 150 = 230 with it expanded.
  void Update() override {
    ++updates;
    int32_t height = mBaseHeight;
    for (const NControl* child : Children)
      height += child->IsCollapsed() ? child->CollapsedSize.Height : child->Size.Height;
    // Only ever grows the window. When a section collapses, the height must therefore be taken
    // back by SetCollapsed and not by this pass.
    Size.Height = std::max(Size.Height, height);
  }
  int32_t updates = 0;

private:
  int32_t mBaseHeight;
};

TEST_F(ControlTest, EnabledInTreeFollowsTheParentsSwitches) {
  struct Case {
    bool parentEnabled, enabledSubControls, captionPanel, enabledAlways, ownEnabled, expected;
  };
  // EnabledSubControls switched off disables the child unless CaptionPanel or EnabledAlways
  // exempts it. Neither exemption helps when the parent itself is disabled, as the sixth row
  // shows, and the child's own switch always counts.
  const Case cases[] = {
      {true, true, false, false, true, true},   {true, false, false, false, true, false},
      {true, false, true, false, true, true},   {true, false, false, true, true, true},
      {false, true, false, false, true, false}, {false, true, true, true, true, false},
      {true, true, false, false, false, false},
  };
  NControl& window = MakeWindow();
  for (const Case& c : cases) {
    // New controls for every row, so no switch is left over from the row before.
    NControl& panel = MakeChild(window, "Panel");
    NControl& child = MakeChild(panel, "Child");
    panel.enabled = c.parentEnabled;
    panel.EnabledSubControls = c.enabledSubControls;
    child.CaptionPanel = c.captionPanel;
    child.EnabledAlways = c.enabledAlways;
    child.enabled = c.ownEnabled;
    EXPECT_EQ(child.IsEnabledInTree(), c.expected)
        << c.parentEnabled << c.enabledSubControls << c.captionPanel << c.enabledAlways
        << c.ownEnabled;
    // The state bits are a second way to the same answer, so they must agree with IsEnabledInTree
    // in every row.
    uint8_t bits = 0;
    child.GetState(bits);
    EXPECT_EQ((bits & NControl::kStateEnabled) != 0, c.expected);
  }
  // Further up the tree counts too.
  NControl& outer = MakeChild(window, "Outer");
  NControl& inner = MakeChild(MakeChild(outer, "Middle"), "Inner");
  outer.enabled = false;
  EXPECT_FALSE(inner.IsEnabledInTree());
}

TEST_F(ControlTest, DisablingAControlMovesTheFocusPastItsSubtree) {
  NControl& window = MakeWindow();
  NControl& panel = MakeChild(window, "Panel");
  NControl& edit = MakeChild(panel, "Edit");
  NControl& skipped = MakeChild(window, "Skipped");
  NControl& next = MakeChild(window, "Next");
  NControl& companion = MakeChild(window, "Companion");
  skipped.tabstop = false;
  panel.Companion = &companion;
  // The ring has to exist before the focus moves, since the next stop is looked up in it.
  window.BuildTabRingOfWindow();
  edit.SetFocus();

  // The focus is on Edit inside the panel, so it has to leave the whole subtree. "Skipped" comes
  // next but is no tab stop, which leaves "Next".
  panel.Enable(false);
  EXPECT_EQ(window.FocusedControl, &next);
  EXPECT_FALSE(companion.enabled);

  next.SetFocus();
  // Now the focus lies outside the panel, so disabling it again must not move the focus.
  panel.Enable(false);
  EXPECT_EQ(window.FocusedControl, &next);
  panel.Enable(true);
  EXPECT_TRUE(companion.enabled);
}

TEST_F(ControlTest, HidingTheFocusedSubtreeMovesTheFocusAndShowingNeedsShowable) {
  NControl& window = MakeWindow();
  window.LayoutActive = true;
  NControl& panel = MakeChild(window, "Panel");
  NControl& edit = MakeChild(panel, "Edit");
  NControl& next = MakeChild(window, "Next");
  window.BuildTabRingOfWindow();
  edit.SetFocus();

  EXPECT_TRUE(panel.SetVisible(false));
  // The answer tells whether anything changed: hiding a hidden panel gives false.
  EXPECT_FALSE(panel.SetVisible(false));
  EXPECT_EQ(window.FocusedControl, &next);
  EXPECT_FALSE(edit.IsShownInTree());

  // Without Showable a request to show is refused, and the answer is false as for a call that
  // changes nothing.
  panel.Showable = false;
  EXPECT_FALSE(panel.SetVisible(true));
  EXPECT_FALSE(panel.visible);
}

TEST_F(ControlTest, LinkedControlsCollapseTogetherAndABindingSharesTheState) {
  NControl& window = MakeWindow();
  NControl& a = MakeChild(window, "A");
  NControl& b = MakeChild(window, "B");
  // The link goes both ways, so passing the state on has to end at the partner instead of running
  // in a circle.
  a.CollapseLink = &b, b.CollapseLink = &a;
  a.SetCollapsed(true);
  EXPECT_TRUE(a.IsCollapsed());
  EXPECT_TRUE(b.IsCollapsed());
  EXPECT_TRUE(b.Collapsed);
  b.ToggleCollapsed();
  EXPECT_FALSE(a.IsCollapsed());

  NCollapsedState shared(true);
  NCollapsedState binding;
  // The control reads its state through this pointer from now on. Changing shared.value below
  // therefore shows at once, with no call on the control.
  binding.state = &shared;
  NControl& c = MakeChild(window, "C");
  c.SetCollapsed(binding);
  EXPECT_TRUE(c.IsCollapsed());
  shared.value = 0;
  EXPECT_FALSE(c.IsCollapsed());

  NCollapsedState own;
  // A state with neither a value nor a pointer: setting it drops the binding, so the control
  // counts as expanded although shared is 1 again.
  own.hasValue = 0;
  shared.value = 1;
  c.SetCollapsed(own);
  EXPECT_FALSE(c.IsCollapsed());
}

TEST_F(ControlTest, ACollapseRoundTripRestoresTheWindowHeight) {
  windows.push_back(std::make_unique<SectionWindow>(root, 80));
  auto& window = static_cast<SectionWindow&>(*windows.back());
  // 110 is the base height of 80 plus the collapsed 30, so the first collapse has nothing to
  // change.
  window.Size = {300, 110};
  window.LayoutActive = true;
  NControl& section = MakeChild(window, "Section", {0, 80}, {300, 150});
  section.CollapsedSize = {300, 30};
  section.collapsable = true;
  section.SetCollapsed(true);
  ASSERT_TRUE(section.CanCollapse());
  ASSERT_EQ(window.Size.Height, 110);

  section.SetCollapsed(false);
  // Expanding needs 80 + 150 = 230. GrewWindowY records that the window's height grew for this
  // section, while the width stayed the same.
  EXPECT_EQ(window.Size.Height, 230);
  EXPECT_TRUE(section.GrewWindowY);
  EXPECT_FALSE(section.GrewWindowX);

  section.SetCollapsed(true);
  // Update alone would keep 230, so the 120 gained before must be given back by the collapse
  // itself.
  EXPECT_EQ(window.Size.Height, 110);
  EXPECT_FALSE(window.LayoutValid);
  // Matches the three SetCollapsed calls, including the first one, which left the height as it
  // was.
  EXPECT_EQ(window.updates, 3);
}

TEST_F(ControlTest, TheContainerTypeIsTheNearestContainerAncestors) {
  NControl& menu = MakeWindow();
  menu.StyleElement = 23;
  EXPECT_EQ(MakeChild(menu, "Item").GetContainerType(), 23);

  NControl& window = MakeWindow();
  window.StyleElement = 2;
  NControl& panel = MakeChild(window, "Panel");
  panel.StyleElement = 3;
  NControl& button = MakeChild(panel, "Button");
  button.StyleElement = 8;
  // The button's 8 does not count as a container and is passed over, so the label gets the panel's
  // 3.
  EXPECT_EQ(MakeChild(button, "Label").GetContainerType(), 3);
  window.StyleElement = 8;
  // The window's own 8 is no container either, and no container stands above it, so the answer
  // falls back to 2.
  EXPECT_EQ(window.GetContainerType(), 2);
}

TEST_F(ControlTest, TheColourLosesItsAlphaWhenItsKindsSwitchIsOff) {
  NControl& window = MakeWindow();
  NControl& knob = MakeChild(window, "Knob");
  knob.StyleElement = 14;
  knob.Colorize = window.Colorize = 0xFF336699;
  NControl::ColorizeControls() = false;
  // Only the top byte, the alpha, is cleared; the colour below it stays. The window is of another
  // kind and keeps its full value.
  EXPECT_EQ(knob.GetColor(), 0x00336699u);
  EXPECT_EQ(window.GetColor(), 0xFF336699u);
  // The switch is shared by all controls, so it also has to be on again for the tests that follow.
  NControl::ColorizeControls() = true;
  EXPECT_EQ(knob.GetColor(), 0xFF336699u);
}

TEST_F(ControlTest, SetCaptionWithTheSameTextOnlyDropsTheCaptionSource) {
  struct Source : NCaptionSource {
    explicit Source(bool& gone) : mGone(gone) {}
    // Sets the test's flag on destruction, the only sign that the window has let the source go.
    // The flag must outlive the source.
    ~Source() override { mGone = true; }
    NCaptionHandle GetCaptionHandle() const override {
      return NCaptionHandle(NString("from source"), 0);
    }
    bool& mGone;
  };
  NControl& window = MakeWindow();
  window.LayoutActive = true;
  window.HasNativeWindow = true;
  window.SetCaption(NString("Title"), 2);
  ASSERT_EQ(system->titles.size(), 1u);
  EXPECT_EQ(Text(system->titles[0]), "Title");

  bool gone = false;
  window.SetCaptionSource(std::make_unique<Source>(gone));
  EXPECT_EQ(Text(window.GetCaptionHandle().GetText()), "from source");
  // The text equals the stored title, so no second title goes to the system. The source must still
  // be dropped, or it would go on hiding the title.
  window.SetCaption(NString("Title"), 2);
  EXPECT_TRUE(gone);
  EXPECT_EQ(system->titles.size(), 1u);
  const NCaptionHandle handle = window.GetCaptionHandle();
  EXPECT_EQ(Text(handle.GetText()), "Title");
  EXPECT_EQ(handle.GetAlignment(), NCaptionHandle::kCentred);
}

TEST_F(ControlTest, CaptureSetsThePathToTheRootAndLeavesTheOldHover) {
  NControl& window = MakeWindow();
  window.HasNativeWindow = true;
  NControl& panel = MakeChild(window, "Panel");
  NControl& knob = MakeChild(panel, "Knob");
  NControl& other = MakeChild(window, "Other");
  window.HoverChild = &other;
  other.Hovered = true;

  knob.CaptureMouse();
  // Each control on the path holds the next step and not the final target: the window points to
  // the panel, the panel to the knob.
  EXPECT_EQ(window.CaptureChild, &panel);
  EXPECT_EQ(panel.CaptureChild, &knob);
  EXPECT_EQ(window.HoverChild, &panel);
  EXPECT_FALSE(other.Hovered);
  ASSERT_EQ(system->captures.size(), 1u);
  // The native capture is requested for the window, which has the native window, and not for the
  // knob.
  EXPECT_EQ(system->captures[0].first, &window);
  EXPECT_TRUE(system->captures[0].second);

  // Answers false here, but still releases the capture: the path is cleared and a second native
  // call with false follows.
  EXPECT_FALSE(window.DestroyChildren(0));
  EXPECT_EQ(window.CaptureChild, nullptr);
  ASSERT_EQ(system->captures.size(), 2u);
  EXPECT_FALSE(system->captures[1].second);
}

TEST_F(ControlTest, ResetStateExpandsAndEnablesTheWholeTree) {
  NControl& window = MakeWindow();
  NControl& panel = MakeChild(window, "Panel");
  NControl& child = MakeChild(panel, "Child");
  child.SetCollapsed(true);
  child.enabled = false;
  // Blocks the child from above. Enabling the child alone would not be enough, so the reset has to
  // restore this switch as well.
  panel.EnabledSubControls = false;
  window.ResetState();
  EXPECT_FALSE(child.IsCollapsed());
  EXPECT_TRUE(child.IsEnabledInTree());
  EXPECT_FALSE(window.autosavestate);
}

} // namespace
