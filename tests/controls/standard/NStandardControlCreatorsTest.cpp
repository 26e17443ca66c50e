// The standard controls made from GUI description elements: each element's
// class and settings, and their places among the layouts of a description.

#include "controls/standard/NStandardControlCreators.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/standard/NButton.h"
#include "controls/standard/NCheckBox.h"
#include "controls/editing/NComboEdit.h"
#include "controls/editing/NEdit.h"
#include "controls/lists/NItemGrid.h"
#include "controls/standard/NKnob.h"
#include "controls/lists/NListBox.h"
#include "controls/standard/NPanel.h"
#include "controls/standard/NProgressBar.h"
#include "controls/scales/NScrollBar.h"
#include "controls/standard/NStaticText.h"
#include "controls/standard/NTabSet.h"
#include "controls/editing/NVectorEditor.h"
#include "controls/scales/NZoomer.h"
#include "gui/ControlFixture.h"
#include "gui/DescriptionText.h"
#include "gui/controls/NLayout.h"

namespace {

// Gives each test the installed creators and an empty window to read descriptions into.
class StandardControlCreatorsTest : public ControlTest {
protected:
  // The base fixture is set up first because MakeWindow belongs to it, and the creators are
  // installed before any test can read an element.
  void SetUp() override {
    ControlTest::SetUp();
    InstallStandardControlCreators();
    window = &MakeWindow();
  }

  // window with its children read from xml.
  NControl& Build(const std::string& xml) {
    // The parsed root stands for the window itself: the window reads its own attributes from it,
    // and its sub-elements become the children. The root lives only for this call, so the tests
    // look at the controls and not at the XML.
    NXmlElement root;
    ParseDescription(root, xml);
    window->ReadAttributes(root);
    return *window;
  }

  NControl* window = nullptr;
};

// Puts a space after every name, the last one too, which is why the expected texts end in a space.
// The order is that of the layout's controls, so a comparison also checks their order.
std::string Names(const NLayout& layout) {
  std::string names;
  for (const NControl* child : layout.Controls) names += Text(child->Name) + " ";
  return names;
}

// The text flags of a static text's caption; -1 for another control.
int32_t CaptionFlags(NControl& control) {
  // A static text that has no caption gives -1 as well, so the handle is tested before its
  // alignment is read.
  auto* text = dynamic_cast<NStaticText*>(&control);
  return text && text->CaptionHandle.Get() ? text->CaptionHandle.GetAlignment() : -1;
}

// The cast also accepts subclasses, so where a subclass would be the wrong result the cases
// compare typeid instead.
template <class Control>
bool Is(NControl& control) {
  return dynamic_cast<Control*>(&control) != nullptr;
}

TEST_F(StandardControlCreatorsTest, EachElementMakesItsClassWithItsSettings) {
  // One row describes what the creator alone gives a control, since the elements carry no
  // attributes. The passive column is compared with PartOfParent, and -1 in captionFlags marks a
  // control without a static text's caption.
  struct Case {
    const char* element;
    std::function<bool(NControl&)> isClass;
    int32_t styleElement;
    bool tabstop, passive, helpRoot;
    NSize layoutRatio;
    int32_t captionFlags;
    int32_t font;
  };
  // Names in any case; the class checks are exact where a subclass could
  // slip in.
  const Case cases[] = {
      {"Panel", Is<NPanel>, 3, false, true, false, {100, 100}, -1, 0},
      {"container", Is<NPanel>, 0, false, true, true, {100, 100}, -1, 0},
      {"STATIC", [](NControl& c) { return typeid(c) == typeid(NStatic); }, 7, false, true, false,
       {0, 100}, 24, 0},
      {"label", Is<NLabel>, 7, false, true, false, {0, 0}, 24, 0},
      {"MultiLineStatic", [](NControl& c) { return typeid(c) == typeid(NStaticText); }, 7, false,
       true, false, {100, 100}, 8, 0},
      {"button", [](NControl& c) { return typeid(c) == typeid(NButton); }, 8, true, false, false,
       {100, 100}, 0, 0},
      {"RepeaterButton", Is<NRepeatButton>, 8, true, false, false, {100, 100}, 24, 0},
      {"checkBox", Is<NCheckBox>, 10, true, false, false, {100, 100}, 24, 0},
      {"progressbar", Is<NProgressBar>, 21, false, true, false, {100, 0}, -1, 0},
      {"scrollBar", Is<NScrollBar>, 16, false, false, false, {0, 100}, -1, 0},
      {"Knob", Is<NKnob>, 14, true, false, false, {100, 0}, 24, 0},
      {"rotator", Is<NKnob>, 13, true, false, false, {100, 0}, 24, 4},
      {"splitter", Is<NItemGrid>, 1, false, false, true, {100, 100}, -1, 0},
      {"TabSet", Is<NTabSet>, 22, true, false, false, {100, 0}, -1, 0},
      {"Zoomer", Is<NZoomer>, 0, false, false, false, {100, 100}, -1, 0},
      {"vector2DEditor", Is<NVectorEditor>, 5, true, false, false, {0, 0}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    NXmlElement parent;
    parent.AddSubItem(NString::FromAnsi(c.element));
    // The window is shared by all rows and keeps the controls of the earlier ones, so the count is
    // taken before each read. It must grow by exactly one, and the newest child is then the
    // control to check.
    const size_t before = window->Children.size();
    window->ReadAttributes(parent);
    ASSERT_EQ(window->Children.size(), before + 1);
    NControl& control = *window->Children.back();
    EXPECT_TRUE(c.isClass(control));
    EXPECT_EQ(Text(control.Name), "");
    EXPECT_EQ(control.StyleElement, c.styleElement);
    EXPECT_EQ(control.tabstop, c.tabstop);
    EXPECT_EQ(control.PartOfParent, c.passive);
    EXPECT_EQ(control.HelpRoot, c.helpRoot);
    EXPECT_EQ(control.LayoutRatio.Width, c.layoutRatio.Width);
    EXPECT_EQ(control.LayoutRatio.Height, c.layoutRatio.Height);
    EXPECT_EQ(CaptionFlags(control), c.captionFlags);
    EXPECT_EQ(control.Font, c.font);
    // A direct child of the window does not join a layout.
    EXPECT_FALSE(control.InLayout);
  }
}

TEST_F(StandardControlCreatorsTest, ElementsReadTheirOwnKeysAndKeepTheirStateInTheirOwnStorage) {
  // The three elements set keys of different kinds: a range, a caption with a check state, and a
  // flag that the creator had already set. For the bar, (15 - 10) / (20 - 10) gives the 50%
  // expected below.
  Build(R"(<window><progressbar min="10" max="20" value="15"/><checkbox text="On" check="1"/>
      <container useparenthelp="0"/></window>)");
  ASSERT_EQ(window->Children.size(), 3u);
  auto& bar = dynamic_cast<NProgressBar&>(*window->Children[0]);
  EXPECT_EQ(bar.Minimum, 10.0);
  EXPECT_EQ(bar.Maximum, 20.0);
  EXPECT_EQ(Text(bar.GetPercentText()), "50%");
  auto& box = dynamic_cast<NCheckBox&>(*window->Children[1]);
  // No outside storage is bound to the check state, so the box keeps it in its own, and the
  // element's check="1" must land there.
  EXPECT_FALSE(box.Check.IsShared());
  EXPECT_EQ(box.GetCheckState(), NCheckBox::kOn);
  EXPECT_EQ(Text(box.CaptionHandle.GetText()), "On");
  EXPECT_FALSE(window->Children[2]->useparenthelp); // the element's key over the creator's
}

TEST_F(StandardControlCreatorsTest, AListBoxOwnsAnItemListFilledFromItsElement) {
  // The first list box has no items and must still have a model, so that its count can be read as
  // 0. In the second, selected="1" names the second of two items, as the index counts from 0.
  Build(R"(<window><listbox/><ListBox selected="1"><item text="a"/><item text="b"/></ListBox></window>)");
  ASSERT_EQ(window->Children.size(), 2u);
  auto& empty = dynamic_cast<NListBox&>(*window->Children[0]);
  ASSERT_NE(empty.GetModel(), nullptr);
  EXPECT_EQ(empty.GetCount(), 0);
  auto& filled = dynamic_cast<NListBox&>(*window->Children[1]);
  EXPECT_EQ(filled.GetCount(), 2);
  EXPECT_EQ(filled.CurrentIndex, 1);
}

TEST_F(StandardControlCreatorsTest, TheZoomerSpansZeroToOneAndItsElementGivesItsBarAndButtons) {
  // The first zoomer shows the creator's defaults. The second changes only the total maximum,
  // which shows that the element's key is read after the default is set.
  Build(R"(<window><zoomer/><zoomer mmax="4"/></window>)");
  ASSERT_EQ(window->Children.size(), 2u);
  auto& plain = dynamic_cast<NZoomer&>(*window->Children[0]);
  EXPECT_EQ(plain.TotalMinimum, 0.0);
  EXPECT_EQ(plain.TotalMaximum, 1.0);
  EXPECT_EQ(plain.MinPageSize, 0.1);
  ASSERT_NE(plain.ScrollBar, nullptr);
  // The scroll bar is a child of the zoomer itself and not of the window, which is why the window
  // has just two children.
  EXPECT_EQ(plain.ScrollBar->Parent, &plain);
  EXPECT_EQ(dynamic_cast<NZoomer&>(*window->Children[1]).TotalMaximum, 4.0);
}

TEST_F(StandardControlCreatorsTest, BothEditsCarryTheKeyboardButtonAndOnlyOneIsMultiLine) {
  // Both elements make an NEdit, so they differ in their settings and not in their class: one row
  // with a height ratio of 0 against five rows with a ratio of 100.
  Build(R"(<window><Edit text="one"/><multilineedit/></window>)");
  ASSERT_EQ(window->Children.size(), 2u);
  auto& single = dynamic_cast<NEdit&>(*window->Children[0]);
  auto& multi = dynamic_cast<NEdit&>(*window->Children[1]);
  for (const NEdit* edit : {&single, &multi}) {
    EXPECT_NE(edit->KeyboardButton, nullptr);
    EXPECT_EQ(edit->StyleElement, 17);
  }
  EXPECT_FALSE(single.IsMultiLine());
  EXPECT_EQ(single.Rows, 1);
  EXPECT_EQ(single.LayoutRatio.Height, 0);
  EXPECT_EQ(Text(single.Text), "one");
  EXPECT_TRUE(multi.IsMultiLine());
  EXPECT_EQ(multi.Rows, 5);
  EXPECT_EQ(multi.LayoutRatio.Height, 100);
}

TEST_F(StandardControlCreatorsTest, AComboEditTakesItsEntriesFromItsElement) {
  // The entries sit in a nested items element and go into the combo's menu. They do not become
  // child controls, and the edit's text comes from its own attribute.
  Build(R"(<window><ComboEdit text="b"><items><item text="a"/><item text="b"/></items></ComboEdit></window>)");
  auto& combo = dynamic_cast<NComboEdit&>(*window->Children.back());
  EXPECT_EQ(Text(combo.Text), "b");
  EXPECT_EQ(combo.Menu.GetCount(), 2);
  EXPECT_NE(combo.KeyboardButton, nullptr);
}

// The first tab set shows the creator's default and the second shows that fitallbuttons="0"
// overrides it.
TEST_F(StandardControlCreatorsTest, TheTabSetFitsItsTabsUnlessItsElementSaysOtherwise) {
  Build(R"(<window><tabset/><tabset fitallbuttons="0"/></window>)");
  ASSERT_EQ(window->Children.size(), 2u);
  EXPECT_TRUE(dynamic_cast<NTabSet&>(*window->Children[0]).FitAllTabs);
  EXPECT_FALSE(dynamic_cast<NTabSet&>(*window->Children[1]).FitAllTabs);
}

TEST_F(StandardControlCreatorsTest, TheScrollBarElementIsAVerticalPageOfTenOverAHundred) {
  // The element has no attributes, so every value checked below comes from the creator.
  Build("<window><scrollbar/></window>");
  auto& bar = dynamic_cast<NScrollBar&>(*window->Children.back());
  EXPECT_EQ(bar.Minimum, 0);
  EXPECT_EQ(bar.Maximum, 100);
  EXPECT_EQ(bar.PageSize, 10);
  EXPECT_EQ(bar.Position, 0);
  EXPECT_TRUE(bar.useparenthelp);
}

TEST_F(StandardControlCreatorsTest, ControlsJoinTheNewestLayoutExceptTheClientAndDirectChildren) {
  // Seven controls become children of the window, in document order: a, p, b, client, k, after and
  // loose. The label belongs to the panel and is not among them. The two layout elements become
  // layouts and not children.
  Build(R"(<window>
      <VERTICAL><static id="a"/><Panel id="p"><label id="inner"/></Panel>
        <Horizontal><button id="b"/><CheckBox id="client" clientlayout="1"/><knob id="k"/></Horizontal>
        <progressBar id="after"/></VERTICAL>
      <tracker id="loose"/></window>)");
  ASSERT_EQ(window->Layouts.size(), 2u);
  // The outer layout keeps only the controls that came before the nested one.
  EXPECT_EQ(Names(*window->Layouts[0]), "a p ");
  // The siblings after the nested layout join it, not the outer one.
  EXPECT_EQ(Names(*window->Layouts[1]), "b k after ");
  ASSERT_EQ(window->Children.size(), 7u);
  // The client control is the fourth child, yet its name is missing from both layouts:
  // clientlayout="1" makes it the window's client instead of a layout member.
  EXPECT_EQ(window->ClientControl, window->Children[3]);
  EXPECT_EQ(Text(window->ClientControl->Name), "client");
  EXPECT_FALSE(window->Children.back()->InLayout); // a direct sub-element of the window
  const NControl& panel = *window->Children[1];
  ASSERT_EQ(panel.Children.size(), 1u);
  // The panel has no layout of its own, and its label must not join the window's layout that is
  // open around it.
  EXPECT_TRUE(panel.Layouts.empty());
  EXPECT_FALSE(panel.Children[0]->InLayout);
}

} // namespace
