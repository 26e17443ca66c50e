// A labelled row: the label before its control in the container's grid,
// and the captions made from formatted messages that such rows show.

#include <gtest/gtest.h>

#include "tests/controls/KnobControlsFixture.h"
#include "controls/standard/NStandardControlCreators.h"
#include "controls/standard/NStaticText.h"
#include "gui/captions/NCaptionSource.h"
#include "gui/descriptions/NDescribedControls.h"
#include "gui/layouts/NGridLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "text/format/NFormat.h"

namespace {

// Installs the standard creators on top of the knob fixture, after the base SetUp has run.
class LabeledControlTest : public KnobControlsTest {
protected:
  void SetUp() override {
    KnobControlsTest::SetUp();
    InstallStandardControlCreators();
  }
  // Returns the label that AddLabeledControl made, not the control passed in. The control is
  // reached through the layout or the label's neighbour.
  NControl& Row(const char* name, const char* text) {
    NControl& control = *new NStaticText(window, NString::FromAnsi(name), NCaptionHandle());
    return AddLabeledControl(*window, NCaptionHandle(NString::FromAnsi(text), 24), control);
  }
};

// Label and control are added in turn, so two rows give four entries with the labels at 0 and 2. A
// label's name is the control's name plus "Label", which leaves just "Label" for an unnamed
// control.
TEST_F(LabeledControlTest, EachCallFillsOneRowOfOneTwoColumnGrid) {
  NControl& first = Row("gain", "Gain");
  NControl& second = Row("", "Pan");
  ASSERT_EQ(window->Layouts.size(), 1u);
  auto* grid = dynamic_cast<NGridLayout*>(window->Layouts[0]);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetColumns(), 2);
  ASSERT_EQ(grid->Controls.size(), 4u);
  EXPECT_EQ(grid->Controls[0], &first);
  EXPECT_EQ(grid->Controls[2], &second);
  EXPECT_EQ(Text(first.Name), "gainLabel");
  EXPECT_EQ(Text(second.Name), "Label");
  EXPECT_NE(dynamic_cast<NLabel*>(&first), nullptr);
  ASSERT_NE(first.CaptionSource, nullptr);
  EXPECT_EQ(Text(first.CaptionSource->GetCaptionHandle().GetText()), "Gain");
  NControl& control = *grid->Controls[1];
  // The label takes no share of spare width; the control beside it takes it all.
  EXPECT_EQ(first.LayoutRatio, (NSize{0, 0}));
  EXPECT_EQ(control.LayoutRatio.Width, 100);
  EXPECT_EQ(control.Companion, &first);

  // Only the control is disabled. The label goes with it because it was set as the control's
  // Companion.
  control.Enable(false);
  EXPECT_FALSE(first.IsEnabledInTree()) << "the label follows its control";
}

// No grid is made here: the pair joins the layout added last, label first.
TEST_F(LabeledControlTest, AContainerWithLayoutsTakesTheRowIntoItsLastOne) {
  new NSideLayout(*window, NSideLayout::Top);
  NLayout& last = *new NSideLayout(*window, NSideLayout::Left);
  NControl& label = Row("mix", "Mix");
  EXPECT_EQ(window->Layouts.size(), 2u);
  ASSERT_EQ(last.Controls.size(), 2u);
  EXPECT_EQ(last.Controls[0], &label);
}

TEST(MakeCaptionFromString, TheFormattedTextWithTheGivenLayoutFlags) {
  NFormat format(NString("{0} of {1}"));
  format.ArgInt(3).ArgInt(8);
  const NCaptionHandle caption = MakeCaptionFromString(format, 24);
  EXPECT_EQ(Text(caption.GetText()), "3 of 8");
  EXPECT_EQ(caption.GetAlignment(), 24);

  // An empty format still yields a real caption with empty text, not an empty handle.
  const NCaptionHandle empty = MakeCaptionFromString(NFormat(NString()), 24);
  ASSERT_NE(empty.Get(), nullptr);
  EXPECT_TRUE(empty.GetText().IsEmpty());
}

} // namespace
