// The "Enable" caption button: its place in the caption row and what its
// bound value does to its target, at once, after a toggle and on a refresh.

#include "editor/dialogs/NEnableButton.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"

namespace {

class EnableButtonTest : public DialogTest {
protected:
  // A click of the caption row's button: the state flips, then the click.
  static void Toggle(NEnableButton& button) {
    button.State.Set(!button.State.IsOn());
    NControlEventData click;
    click.source = &button;
    button.OnClick.ExecuteImmediately(click);
  }
};

TEST_F(EnableButtonTest, TheTargetFollowsTheBoundValue) {
  for (const auto mode :
       {NEnableButton::Mode::EnableControl, NEnableButton::Mode::EnableChildren}) {
    const bool children = mode == NEnableButton::Mode::EnableChildren;
    SCOPED_TRACE(children);
    NControl& target = *new NControl(parent, NString("Settings"));
    const auto applied = [&] { return children ? target.EnabledSubControls : target.enabled; };
    uint8_t enabled = 0;
    auto* button = new NEnableButton(enabled, &target, mode, NCaptionHandle(NString("On"), 24));
    target.AddLayer(button);
    EXPECT_EQ(Utf8Of(button->Name), "Enable");
    EXPECT_EQ(button->Order, 10);
    EXPECT_NE(button->ButtonFlags & NCaptionButton::kIsSwitch, 0);
    // Applied at once.
    EXPECT_FALSE(applied());
    // The other flag stays as it was: the control stays usable in mode 1.
    EXPECT_TRUE(children ? target.enabled : target.EnabledSubControls);
    Toggle(*button);
    EXPECT_EQ(enabled, 1);
    EXPECT_TRUE(applied());
    // A change of the bound value from elsewhere arrives with the refresh.
    enabled = 0;
    target.RealignTree();
    EXPECT_FALSE(applied());
    delete &target;
  }
}

TEST_F(EnableButtonTest, WithoutATargetOnlyTheValueToggles) {
  uint8_t enabled = 1;
  NEnableButton button(enabled, nullptr, NEnableButton::Mode::EnableControl,
                       NCaptionHandle(NString("On"), 24));
  Toggle(button);
  button.Update();
  EXPECT_EQ(enabled, 0);
}

} // namespace
