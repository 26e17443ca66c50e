/*
 * Checks that the knob builders bind, caption and place a knob, and that they raise when a control
 * or creator does not fit. Knobs are made through the creator registered under "knob", for which
 * FakeCreators supplies a FakeKnob that records what it is given. The last test is separate and
 * covers the sort order of child controls.
 */
#include "gui/descriptions/NDescribedControls.h"

#include <gtest/gtest.h>

#include "tests/gui/EntryPanelFakes.h"
#include "core/containers/NException.h"
#include "gui/layouts/NGridLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "params/values/NValueInt.h"

namespace {

class KnobBuilderTest : public ControlTest {
protected:
  FakeCreators creators;
  NValueInt value{NValueRef<int32_t>(0), 0, 3};
};

TEST_F(KnobBuilderTest, CreateKnobShowsItsLabelCentredOnOneLine) {
  NControl& window = MakeWindow();
  auto& knob = dynamic_cast<FakeKnob&>(CreateKnob(window, NString("Gain"), NString("gain"), &value, 5));
  EXPECT_EQ(knob.Parent, &window);
  EXPECT_EQ(Text(knob.Name), "gain");
  EXPECT_EQ(knob.boundValue, &value);
  EXPECT_EQ(knob.boundFlags, 5);
  EXPECT_EQ(Text(knob.GetLabel().GetText()), "Gain");
  // 25 is the 24 of a centred caption, as the next test shows, with 1 added for the single line.
  EXPECT_EQ(knob.GetLabel().GetAlignment(), 25);
  EXPECT_EQ(knob.invalidations, 1);
  EXPECT_FALSE(knob.InLayout);
}

TEST_F(KnobBuilderTest, KnobsKeepLabelsOfTheirOwn) {
  NControl& window = MakeWindow();
  auto& a = dynamic_cast<FakeKnob&>(CreateKnob(window, NString(), NString("a"), nullptr, 0));
  auto& b = dynamic_cast<FakeKnob&>(CreateKnob(window, NString(), NString("b"), nullptr, 0));
  const NCaptionHandle shared(NString("Mix"), NCaptionHandle::kCentred);
  // Both knobs get the same caption, yet each has to change the alignment on a copy, or the
  // caller's caption and the other knob's label would change with it.
  a.SetCaption(shared);
  b.SetCaption(shared);
  EXPECT_EQ(shared.GetAlignment(), 24); // the given caption stays as it was
  EXPECT_EQ(a.GetLabel().GetAlignment(), 25);
  a.SetCaption(NCaptionHandle(NString("Dry"), NCaptionHandle::kCentred));
  EXPECT_EQ(Text(b.GetLabel().GetText()), "Mix");
  EXPECT_EQ(Text(shared.GetText()), "Mix");
}

TEST_F(KnobBuilderTest, AddLabeledKnobJoinsTheLastLayout) {
  NControl& window = MakeWindow();
  // Two layouts are added so that the last one differs from the first, which must stay empty.
  new NSideLayout(window, NSideLayout::Left);
  NLayout& last = *new NSideLayout(window, NSideLayout::Top);
  NControl& knob = window.AddLabeledKnob(NString("Gain"), NString("gain"), &value, 0);
  ASSERT_EQ(last.Controls.size(), 1u);
  EXPECT_EQ(last.Controls[0], &knob);
  EXPECT_TRUE(window.Layouts[0]->Controls.empty());

  // Without a layout the knob gets a one-column grid.
  NControl& bare = MakeWindow();
  NControl& placed = bare.AddLabeledKnob(NString("Gain"), NString("gain"), &value, 0);
  ASSERT_EQ(bare.Layouts.size(), 1u);
  EXPECT_NE(dynamic_cast<NGridLayout*>(bare.Layouts[0]), nullptr);
  EXPECT_EQ(placed.OwnerLayout, bare.Layouts[0]);
}

TEST_F(KnobBuilderTest, ControlsWithoutTheirInterfaceRaise) {
  NControl& window = MakeWindow();
  NControl& button = CreateDescribedControl(window, "button", NString("b"));
  try {
    ValueBindingOf(button);
    FAIL() << "a plain button takes no value";
  } catch (const NException& e) {
    EXPECT_EQ(Text(e.GetMessage()), "The control \"b\" takes no value.");
  }
  // An empty creator is the first way to fail. The second, below, is a creator that runs but adds
  // no control; both have to raise and not return a reference to nothing.
  NGuiDescriptionCreators::Install(NString("knob"), NGuiDescriptionType::ElementCreator{});
  EXPECT_THROW(CreateKnob(window, NString("Gain"), NString("gain"), &value, 0), NException);
  NGuiDescriptionCreators::Install(NString("knob"), [](NControl&, NXmlElement&, bool) {});
  EXPECT_THROW(CreateKnob(window, NString("Gain"), NString("gain"), &value, 0), NException);
  // The one child is the button made above, so the failed calls left no control behind.
  EXPECT_EQ(window.Children.size(), 1u);
}

TEST_F(ControlTest, SortIndexOrdersChildrenStably) {
  NControl& window = MakeWindow();
  const int8_t keys[] = {3, 1, 3, 0};
  const char* names[] = {"a", "b", "c", "d"};
  for (int i = 0; i < 4; ++i) MakeChild(window, names[i]).ZOrder = keys[i];
  // The result is the difference of the keys and not just its sign: 3 - 1 = 2, and 0 - 3 = -3.
  EXPECT_EQ(CompareSortIndex(window.Children[0], window.Children[1]), 2);
  EXPECT_EQ(CompareSortIndex(window.Children[3], window.Children[0]), -3);
  window.SortChildren();
  std::string order;
  for (NControl* child : window.Children) order += Text(child->Name);
  // The keys sort as 0, 1, 3, 3. "a" and "c" share the 3 and keep the order in which they were
  // added.
  EXPECT_EQ(order, "dbac");
}

} // namespace
