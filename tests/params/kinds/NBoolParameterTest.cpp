/*
 * Checks an on/off parameter: the switching point, its two events, its texts and its storage.
 * Setting a position changes the state and calls the notify event at once, while the value-changed
 * event is posted and arrives when Drain runs. Store serves both directions, writing or reading
 * according to its context.
 */
#include "params/kinds/NBoolParameter.h"

#include <gtest/gtest.h>

#include "tests/params/ParameterTestSupport.h"

using namespace parametertest;

using NBoolParameterSignal = SignalTest;

TEST_F(NBoolParameterSignal, SwitchRuleNotifiesAtOnce) {
  NBoolParameter parameter;
  RegisterSwitchParameter(parameter, nullptr, "Enabled", "On", "", false, 3, true);
  ParameterListener notified, posted;
  parameter.NotifyEvent().Connect(notified, &ParameterListener::OnEvent);
  parameter.ValueChangedEvent().Connect(posted, &ParameterListener::OnEvent);
  // 0.49 leaves the parameter off, so nothing changes and no listener is called; 0.5 already
  // counts as on.
  EXPECT_FALSE(parameter.SetNormalized(0.49));
  EXPECT_EQ(notified.calls, 0);
  EXPECT_TRUE(parameter.SetNormalized(0.5));
  EXPECT_TRUE(parameter.GetState());
  EXPECT_EQ(notified.calls, 1);
  Drain();
  EXPECT_EQ(posted.calls, 1);
  EXPECT_EQ(parameter.GetKind(), 4);
  EXPECT_EQ(parameter.GetStepCount(), 2);
  EXPECT_EQ(parameter.GetOptions(), 0x09);
  EXPECT_EQ(parameter.GetOption(), 3);
}

TEST(NBoolParameter, Texts) {
  NBoolParameter parameter;
  EXPECT_EQ(PrintableText(parameter.GetValueText()), "Off");
  EXPECT_EQ(PrintableText(parameter.GetDisplayText(0.5)), "On");
  EXPECT_EQ(parameter.ParseDisplayText("Off"), 1); // only "0" reads as off
  EXPECT_EQ(parameter.ParseDisplayText("0"), 0);
}

// The default here is on. An unforced store skips the default, so reading an absent attribute has
// to restore it, even over a state of off.
TEST(NBoolParameter, Store) {
  NBoolParameter parameter;
  RegisterSwitchParameter(parameter, nullptr, "Enabled", "On 1", "", true, 0, false);
  NXmlElement document("settings");
  parameter.Store(Writing(document), false);
  EXPECT_TRUE(document.GetAttributes().IsEmpty());
  parameter.Store(Writing(document), true);
  EXPECT_EQ(AttributeText(document, "#On"), "1");
  parameter.SetNormalized(0);
  parameter.Store(Writing(document), false);
  EXPECT_EQ(AttributeText(document, "#On1"), "0");

  NBoolParameter back;
  RegisterSwitchParameter(back, nullptr, "Enabled", "On 1", "", true, 0, false);
  back.Store(Reading(document), false);
  EXPECT_FALSE(back.GetState());
  NXmlElement empty("settings");
  back.Store(Reading(empty), false);
  EXPECT_TRUE(back.GetState()); // absent: the default
}

// The mark sits on the parent, yet it governs the child as well. The state is on and the default
// off, so an ordinary document would get the attribute even without the flag.
TEST(NBoolParameter, PresetDocumentsNeedTheStoreEvenFlag) {
  NBoolParameter parameter;
  RegisterSwitchParameter(parameter, nullptr, "Enabled", "On", "", false, 0, false);
  parameter.SetNormalized(1);
  NXmlElement preset("preset");
  preset.SetFlags(1);
  NXmlElement& child = preset.AddSubItem("module");
  parameter.SetFlag(2, NParameterBase::kStoreInMarkedDocuments, false); // set from the start
  parameter.Store(Writing(child), false);
  EXPECT_TRUE(child.GetAttributes().IsEmpty());
  parameter.SetFlag(2, NParameterBase::kStoreInMarkedDocuments, true);
  parameter.Store(Writing(child), false);
  EXPECT_EQ(AttributeText(child, "#On"), "1");
}
