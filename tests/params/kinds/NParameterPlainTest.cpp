/*
 * Checks on/off parameters declared as a panel or as a button: the options, flags and starting
 * state each declaration leaves behind, and how the state then reacts to positions and to storing.
 */
#include "params/kinds/NParameterPlain.h"

#include <gtest/gtest.h>

#include "tests/params/ParameterTestSupport.h"

using namespace parametertest;

TEST(NParameterPlain, PanelAndButtonDeclarations) {
  NParameterPlain panel;
  RegisterPanelParameter(panel, nullptr, "Panel", "Panel", "<b>help</b>", true, true);
  EXPECT_EQ(panel.GetKind(), 7);
  EXPECT_EQ(panel.GetStyle(), 80);
  EXPECT_EQ(panel.GetOptions(), NParameterPlain::kMirrorState | NParameterPlain::kFlag);
  EXPECT_EQ(panel.GetPresentationWord(), 2);
  EXPECT_FALSE(panel.GetFlags(2) & NParameterBase::kPanelAndButtonClear);
  EXPECT_TRUE(panel.GetState());
  EXPECT_TRUE(panel.GetDefault());

  NParameterPlain button;
  RegisterButtonParameter(button, nullptr, "Go", "Go", "", false);
  EXPECT_EQ(button.GetOptions(), 0);
  EXPECT_FALSE(button.GetState());
  EXPECT_TRUE(button.GetFlags(0) & NParameterBase::kMomentary);
  EXPECT_TRUE(button.GetFlags(0) & NParameterBase::kDiscrete);
}

TEST(NParameterPlain, SwitchesWithoutNotifying) {
  NParameterPlain button;
  RegisterButtonParameter(button, nullptr, "Go", "Go", "", false);
  ParameterListener notified;
  button.NotifyEvent().Connect(notified, &ParameterListener::OnEvent);
  EXPECT_TRUE(button.SetNormalized(1));
  // The state is already on and 0.7 also counts as on, so nothing changes and the call returns
  // false.
  EXPECT_FALSE(button.SetNormalized(0.7));
  // The listener stays at 0 although the first call did switch the state; a caller that needs a
  // reaction cannot rely on this event.
  EXPECT_EQ(notified.calls, 0);
  NXmlElement document("settings");
  button.Store(Writing(document), true); // stored by the panel code, not here
  EXPECT_TRUE(document.GetAttributes().IsEmpty());
}
