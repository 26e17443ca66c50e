/*
 * Checks the drag-operated controls as they are really made: from description elements, by
 * constructor, through the container's AddKnob and through CreateKnob. The tests look at the
 * defaults each creation path leaves, the label, the split between dragging and text entry areas,
 * the exported help and the placement in layouts. The window and its fake style come from the
 * fixture, and made controls become children of that window. Value ownership is followed by
 * counting destructions.
 */
#include "controls/standard/NKnob.h"

#include <gtest/gtest.h>

#include "tests/controls/KnobControlsFixture.h"
#include "controls/standard/NStandardControlCreators.h"
#include "controls/standard/NSwitcher.h"
#include "controls/standard/NTracker.h"
#include "controls/standard/NValueButton.h"
#include "controls/standard/NVerticalTracker.h"
#include "gui/descriptions/NDescribedControls.h"
#include "gui/descriptions/NGuiDescription.h"
#include "gui/layouts/NGridLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "params/values/NValueDouble.h"

namespace {

// Counts its destructions.
class CountedValue : public NValueDouble {
public:
  // Keeps a reference to the caller's counter, so the counter has to outlive the value.
  explicit CountedValue(int32_t& deaths) : NValueDouble(NValueRef<double>(0.5), 0, 1), mDeaths(deaths) {}
  ~CountedValue() override { ++mDeaths; }

private:
  int32_t& mDeaths;
};

// The member value is shared by the tests that bind a knob without giving it ownership;
// descriptions make their controls with no value at all.
class KnobTest : public KnobControlsTest {
protected:
  // The control the description's creator makes of an element of that name.
  NControl& Described(const char* name, const char* label = nullptr) {
    // Follows the path of a real description: the element's name selects the type, and the type
    // creates the control in the window. Creation appends to the window's children, so the last
    // child is the new control. The name has to be a registered one.
    NXmlElement element(NString::FromAnsi(name));
    if (label) element.SetAttribute("label", NVariant(NString::FromAnsi(label)));
    const NGuiDescriptionType* type = FindDescriptionType(element);
    EXPECT_NE(type, nullptr);
    type->Create(*window, element, false);
    return *window->Children.back();
  }

  NValueDouble value{NValueRef<double>(0.5), 0, 1};
};

TEST_F(KnobTest, DescriptionElementsMakeTheirControls) {
  struct Case {
    const char* element;
    int32_t styleElement;
    NSize layoutRatio;
    int32_t captionAlphaMetric, colourMixMetric;
    // A value of -2 means the row leaves ValueButtonAlpha unchecked; -1 is a real expectation and
    // is compared.
    int16_t barAlpha;
    uint8_t textAlpha;
    int32_t font;
  };
  // The knob and rotator elements both make an NKnob and differ only in style element and font
  // among these columns.
  const Case cases[] = {
      {"tracker", 11, {100, 0}, 45, 49, 0, 255, 0},
      {"knob", 14, {100, 0}, -1, -1, -2, 255, 0},
      {"rotator", 13, {100, 0}, -1, -1, -2, 255, 4},
      {"valuebutton", 19, {100, 0}, 43, 47, -1, 180, 0},
      {"vtracker", 12, {0, 100}, -1, -1, 0, 255, 0},
      {"switcher", 18, {100, 100}, 44, 48, 0, 255, 0},
  };
  EXPECT_NE(dynamic_cast<NTracker*>(&Described("tracker")), nullptr);
  EXPECT_NE(dynamic_cast<NKnob*>(&Described("rotator")), nullptr);
  EXPECT_NE(dynamic_cast<NValueButton*>(&Described("valuebutton")), nullptr);
  EXPECT_NE(dynamic_cast<NVerticalTracker*>(&Described("vtracker")), nullptr);
  EXPECT_NE(dynamic_cast<NSwitcher*>(&Described("switcher")), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    // Casting to a reference throws when the control is of another kind, so a wrong creator fails
    // the test here instead of reading foreign fields.
    auto& control = dynamic_cast<NValueControl&>(Described(c.element));
    EXPECT_EQ(control.StyleElement, c.styleElement);
    EXPECT_EQ(control.LayoutRatio.Width, c.layoutRatio.Width);
    EXPECT_EQ(control.LayoutRatio.Height, c.layoutRatio.Height);
    EXPECT_EQ(control.CaptionAlphaMetric, c.captionAlphaMetric);
    EXPECT_EQ(control.ColourMixMetric, c.colourMixMetric);
    if (c.barAlpha != -2) {
      EXPECT_EQ(control.ValueButtonAlpha, c.barAlpha);
    }
    EXPECT_EQ(control.ValueTextAlpha, c.textAlpha);
    EXPECT_EQ(control.Font, c.font);
    EXPECT_EQ(control.GetValue(), nullptr);
  }
  EXPECT_EQ(dynamic_cast<NVerticalTracker&>(Described("vtracker")).MinClientSize.Height, 80);
}

TEST_F(KnobTest, LabelAttributeGivesACentredOneLineLabel) {
  auto& knob = dynamic_cast<NKnob&>(Described("knob", "Drive"));
  EXPECT_EQ(Text(knob.GetLabel().GetText()), "Drive");
  EXPECT_EQ(knob.GetLabel().GetAlignment(), 25);
  EXPECT_EQ(Text(knob.GetLabelCaption().GetText()), "Drive");
  // Compares caption pointers, not texts: the handle given out and the label share one caption
  // object.
  EXPECT_EQ(knob.GetLabelHandle()->Get(), knob.GetLabel().Get());
  // Without "label" the label is empty, vertically centred.
  auto& plain = dynamic_cast<NKnob&>(Described("knob"));
  EXPECT_TRUE(plain.GetLabel().GetText().IsEmpty());
  EXPECT_EQ(plain.GetLabel().GetAlignment(), 8);
}

TEST_F(KnobTest, ClickOnTheLabelAsksForTextInsteadOfDragging) {
  // In an 80 by 20 control the knob is a square as wide as the height, so x up to 20 belongs to it
  // and 21 is the first label point. Point 80 lies outside, as the last column is 79.
  NKnob& knob = Placed(new NKnob(window, NString("Drive"), &value), {80, 20});
  EXPECT_FALSE(knob.IsTextEditPoint({20, 5}));
  EXPECT_TRUE(knob.IsTextEditPoint({21, 5}));
  EXPECT_FALSE(knob.IsTextEditPoint({80, 5}));
  Send(NInputEvent::kLeftDown, 40, 5);
  EXPECT_FALSE(knob.IsDragging());
  Send(NInputEvent::kLeftUp, 40, 5);
  // Same row, but inside the knob square, so this press does start a drag. The label press before
  // it was released first.
  Send(NInputEvent::kLeftDown, 10, 5);
  EXPECT_TRUE(knob.IsDragging());
}

TEST_F(KnobTest, VerticalSliderAsksForTextOnItsValueText) {
  auto& slider = dynamic_cast<NVerticalTracker&>(Described("vtracker"));
  slider.SetValue(&value, false);
  Place(slider, kOrigin, {30, 100});
  // The fake style measures no text: there is no text rectangle.
  EXPECT_FALSE(slider.IsTextEditPoint({10, 99}));
  // Asks the style directly with a text size of 20 by 14. The strip sits at the bottom of the 100
  // px high slider and spans its full width: rows 99 - 14 + 1 = 86 to 99, columns 0 to 29.
  NRect strip =
      slider.GetStyleInstance()->GetVerticalSliderTextRect(&slider, slider.ClientRect, {20, 14});
  EXPECT_EQ(strip.Top, 86);
  EXPECT_EQ(strip.Bottom, 99);
  EXPECT_EQ(strip.Left, 0);
  EXPECT_EQ(strip.Right, 29);
}

// The given help text, the control's name and its description go into attributes, while the
// handling lines are sub items. Seven lines mean that the text entry line is included for each of
// these kinds.
TEST_F(KnobTest, HelpNamesEachKind) {
  struct Case {
    const char* element;
    const char* name;
    const char* control;
  };
  const Case cases[] = {
      {"knob", "Knob", "Knob simulates physical knobs used to edit various values."},
      {"valuebutton", "Value button",
       "Value button is an alternative to the knobs and its main advantage is that it is very "
       "small. In some cases the button simply serves as a clickable item and a menu is shown "
       "when clicked. However the mouse wheel and other controls still do work."},
      {"vtracker", "Value button",
       "Vertical slider is used in special cases, where the value has vertical meaning. It's "
       "operated the same way as knobs and value buttons, mainly using vertical dragging."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    NControl& control = Described(c.element);
    control.SetHelp(NString("Gain"));
    NXmlElement help(NString("help"));
    control.ExportHelp(help);
    EXPECT_EQ(Text(help.GetAttributeText("info", NString())), "Gain");
    EXPECT_EQ(Text(help.GetAttributeText("controlname", NString())), c.name);
    EXPECT_EQ(Text(help.GetAttributeText("control", NString())), c.control);
    EXPECT_EQ(HelpLines(help).size(), 7u); // the drag-operated control's lines
  }
}

TEST_F(KnobTest, KnobSizeIsTheStylesKnobWithTheLabel) {
  NKnob& knob = Placed(new NKnob(window, NString("Drive"), &value), {80, 20});
  int32_t x = 0, y = 0;
  knob.GetExtraSize(x, y);
  EXPECT_EQ(x, NStyleBase::kKnobSide);
  EXPECT_EQ(y, NStyleBase::kKnobSide);
  // With a label of 50 by 40 the knob's side follows the label's height, so the width is 40 + 50 =
  // 90 and the height stays 40.
  EXPECT_EQ(window->GetStyleInstance()->GetKnobExtraSize(&knob, {50, 40}).Width, 90);
  EXPECT_EQ(window->GetStyleInstance()->GetKnobExtraSize(&knob, {50, 40}).Height, 40);
}

TEST_F(KnobTest, AddKnobFillsARowOfANewTwoColumnGrid) {
  int32_t deaths = 0;
  // The window has no layout yet, so AddKnob makes the grid itself. The knob spans both columns,
  // which moves the cursor to column 0 of row 1, where the next knob lands. The last argument
  // hands the value over to the knob.
  NControl& knob = window->AddKnob(NCaptionHandle(NString("Mix"), NCaptionHandle::kCentred),
                                   NString("mix"), new CountedValue(deaths), true);
  ASSERT_EQ(window->Layouts.size(), 1u);
  auto* grid = dynamic_cast<NGridLayout*>(window->Layouts[0]);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetColumns(), 2);
  EXPECT_EQ(grid->GetCell(0, 0), &knob);
  EXPECT_EQ(NGridLayout::GetHSpan(knob), 2);
  EXPECT_EQ(grid->CursorRow, 1);
  EXPECT_EQ(grid->CursorColumn, 0);
  auto& made = dynamic_cast<NKnob&>(knob);
  EXPECT_EQ(Text(made.GetLabel().GetText()), "Mix");
  EXPECT_EQ(made.GetLabel().GetAlignment(), 25);
  EXPECT_EQ(Text(made.Name), "mix");

  // A second knob joins the same grid; one not owned outlives its knob.
  NControl& second = window->AddKnob(NCaptionHandle(), NString("dry"), &value, false);
  EXPECT_EQ(grid->GetCell(1, 0), &second);
  EXPECT_EQ(dynamic_cast<NKnob&>(second).GetValue(), &value);
  // Deleting this knob must leave the fixture's value alive, whereas deleting the other one takes
  // its counted value along, exactly once.
  delete &second;
  delete &knob;
  EXPECT_EQ(deaths, 1);
}

// An existing layout of another kind is used as it is: no grid is made, and the knob goes to the
// layout added last, leaving the first one empty.
TEST_F(KnobTest, AddKnobJoinsTheLastLayoutOfAnyKind) {
  new NSideLayout(*window, NSideLayout::Top);
  NLayout& last = *new NSideLayout(*window, NSideLayout::Left);
  NControl& knob = window->AddKnob(NCaptionHandle(), NString("k"), &value, false);
  ASSERT_EQ(last.Controls.size(), 1u);
  EXPECT_EQ(last.Controls[0], &knob);
  EXPECT_TRUE(window->Layouts[0]->Controls.empty());
}

TEST_F(KnobTest, CreateKnobMakesThisKnob) {
  // The first text becomes the label and the second the name. The label gets alignment 25, the
  // same as one made from the label attribute.
  NControl& knob = CreateKnob(*window, NString("Gain"), NString("gain"), &value, 0);
  auto& made = dynamic_cast<NKnob&>(knob);
  EXPECT_EQ(made.GetValue(), &value);
  EXPECT_EQ(Text(made.GetLabel().GetText()), "Gain");
  EXPECT_EQ(made.GetLabel().GetAlignment(), 25);
}

} // namespace
