// Control trees built from GUI descriptions: the base keys of every control
// and the sub-elements made through the registry.

#include <gtest/gtest.h>

#include "tests/gui/ControlFixture.h"
#include "tests/gui/DescriptionText.h"
#include "core/containers/NException.h"
#include "gui/descriptions/NGuiDescription.h"
#include "gui/layouts/NCornerLayout.h"
#include "gui/layouts/NGridLayout.h"
#include "gui/layouts/NLineLayout.h"
#include "gui/layouts/NOverlayLayout.h"
#include "gui/layouts/NRectLayout.h"
#include "gui/layouts/NSideLayout.h"

namespace {

// Lists direct children in order, each name followed by a space, so expected strings end in a
// space as well.
std::string Names(const NControl& parent) {
  std::string names;
  for (const NControl* child : parent.Children) names += Text(child->Name) + " ";
  return names;
}

// The window with its children read from xml.
NControl& Build(NControl& window, const std::string& xml) {
  NXmlElement root;
  ParseDescription(root, xml);
  // Reading the root applies its keys to the window itself and builds the children below it. The
  // result is the same window, which lets tests write Build(MakeWindow(), ...) in one expression.
  window.ReadAttributes(root);
  return window;
}

TEST_F(ControlTest, SubElementsBecomeChildrenInDocumentOrderAndUnknownNamesAreSkipped) {
  // Element names match in any letter case, as "Container" and "CONTROL" show. The value, int and
  // nothing elements inside the panel yield no child, so the display and the editor become
  // Children[0] and [1].
  NControl& window = Build(MakeWindow(), R"(<window>
      <panel id="p"><value type="int"/><int/><display id="d"/><nothing id="x"/><editor id="e"/></panel>
      <Container id="c"/><CONTROL id="plain"/></window>)");
  EXPECT_EQ(Names(window), "p c plain ");
  const NControl& panel = *window.Children[0];
  EXPECT_EQ(Names(panel), "d e ");
  struct Case {
    const NControl* control;
    int32_t element;
    bool tabstop, parentHelp, helpRoot;
  } cases[] = {
      {&panel, 3, false, false, false},
      {panel.Children[0], 5, true, false, false},
      {panel.Children[1], 6, true, false, false},
      {window.Children[1], 0, false, true, true},
      {window.Children[2], 4, true, false, false},
  };
  // Each kind of element brings its own defaults: only the container takes its parent's help and
  // is a help root, while the panel and the container are left out of tab order.
  for (const Case& c : cases) {
    EXPECT_EQ(c.control->StyleElement, c.element) << Text(c.control->Name);
    EXPECT_EQ(c.control->tabstop, c.tabstop) << Text(c.control->Name);
    EXPECT_EQ(c.control->useparenthelp, c.parentHelp) << Text(c.control->Name);
    EXPECT_EQ(c.control->HelpRoot, c.helpRoot) << Text(c.control->Name);
    EXPECT_FALSE(c.control->InLayout) << Text(c.control->Name); // no layout element around them
  }
}

TEST_F(ControlTest, ARegisteredNameWithoutACreatorStopsTheBuildingNamingIt) {
  NControl& window = MakeWindow();
  NXmlElement root;
  // The knob stands between two plain controls to show where building ends: "a" exists by then,
  // and "b" after it is never reached. A name the registry knows is thus treated more strictly
  // than an unknown one, which is passed over.
  ParseDescription(root, R"(<window><control id="a"/><knob id="k"/><control id="b"/></window>)");
  try {
    window.ReadAttributes(root);
    FAIL() << "a knob was built";
  } catch (const NException& e) {
    EXPECT_EQ(Text(e.GetMessage()), "No creator is installed for the GUI description type \"knob\".");
  }
  EXPECT_EQ(Names(window), "a "); // what was built before stays
}

TEST_F(ControlTest, BuildingStopsBeyond256NestedElements) {
  // Produces depth controls, each inside the one before, by writing all opening tags first and
  // then as many closing ones.
  const auto nested = [](int32_t depth) {
    std::string xml = "<window>";
    for (int32_t i = 0; i < depth; ++i) xml += "<control>";
    for (int32_t i = 0; i < depth; ++i) xml += "</control>";
    return xml + "</window>";
  };
  // The window is not counted, so 256 controls below it are still allowed.
  NControl& deep = Build(MakeWindow(), nested(256));
  EXPECT_EQ(deep.CountDescendants(), 256);
  NControl& deeper = MakeWindow();
  NXmlElement root;
  ParseDescription(root, nested(257));
  EXPECT_THROW(deeper.ReadAttributes(root), NException);
  // Level 257 raises, and the 256 controls made on the way down stay attached. The exception
  // leaves through all those levels, so the depth count must be brought back during unwinding, or
  // the next small description would fail too.
  EXPECT_EQ(deeper.CountDescendants(), 256);
  // The depth is counted again from the next description on.
  EXPECT_EQ(Build(MakeWindow(), nested(3)).CountDescendants(), 3);
}

TEST_F(ControlTest, AbsentKeysKeepTheDefaultsAndKeywordsFallBack) {
  NControl& window = Build(MakeWindow(), R"(<window>
      <control id="bare"/>
      <control id="a" controltype="" layoutplacement="nowhere" font="huge" captiontype="none"/>
      <control id="b" controltype="Panel" layoutplacement="RIGHT,bottom" font="Large3"
               captiontype="large" autodetectminimalsize="0" colorize="FF8000"/>
      <control id="c" controltype="spaceship" showhelp="0" help="Helps" useparenthelp="1"
               caption="Named" layoutratiox="25" posx="-3" sizey="7"/>
      <control id="d" showhelp="0" captiontype="small"/>
    </window>)");
  ASSERT_EQ(window.Children.size(), 5u);
  const NControl& bare = *window.Children[0];
  const NControl& a = *window.Children[1];
  const NControl& b = *window.Children[2];
  const NControl& c = *window.Children[3];
  const NControl& d = *window.Children[4];
  // Without the controltype key a control keeps its element's own value, 4. A key that is present
  // but empty or unknown gives 2 instead, as a and c show, so absent and empty are different
  // cases. The same holds for layoutplacement: 1 when absent, 0 for an unknown word.
  EXPECT_EQ(bare.StyleElement, 4);
  EXPECT_EQ(bare.layoutplacement, 1);
  EXPECT_TRUE(bare.autodetectminimalsizex && bare.autodetectminimalsizey);
  EXPECT_EQ(bare.Colorize, window.Colorize);
  EXPECT_EQ(bare.HelpFlags, 0x1f);

  EXPECT_EQ(a.StyleElement, 2); // empty: "window"
  EXPECT_EQ(a.layoutplacement, 0);
  EXPECT_EQ(a.Font, 0);
  EXPECT_EQ(b.StyleElement, 3);
  // The list is split at the comma and read in any letter case; 10 has two bits set, 8 + 2, one
  // for each word.
  EXPECT_EQ(b.layoutplacement, 10);
  EXPECT_EQ(b.Font, 6);
  EXPECT_EQ(b.CaptionType, 3);
  // One key without an axis in its name switches both axes off.
  EXPECT_FALSE(b.autodetectminimalsizex || b.autodetectminimalsizey);
  // The six digits carry no alpha, so FF is put in front to make the colour opaque.
  EXPECT_EQ(b.Colorize, 0xFFFF8000u);
  EXPECT_EQ(c.StyleElement, 2);
  EXPECT_TRUE(c.useparenthelp); // read after "help", which cleared it
  EXPECT_EQ(Text(c.Help), "Helps");
  EXPECT_EQ(c.HelpFlags & NControl::kHelpShow, NControl::kHelpShow);
  EXPECT_EQ(Text(c.Caption), "Named");
  EXPECT_EQ(c.CaptionType, 2);
  EXPECT_EQ(c.LayoutRatio.Width, 25);
  // Only layoutratiox was given, so the other axis stays at 100.
  EXPECT_EQ(c.LayoutRatio.Height, 100);
  EXPECT_EQ(c.Pos.X, -3);
  EXPECT_EQ(c.Size.Height, 7);
  EXPECT_EQ(d.HelpFlags & NControl::kHelpShow, NControl::kHelpShow); // 0 leaves the bit set
  EXPECT_EQ(d.CaptionType, 1);
  EXPECT_TRUE(d.Caption.IsEmpty());
}

TEST_F(ControlTest, ClientLayoutPassesToTheLastSiblingReadAndNeedsAParent) {
  NControl& window = Build(MakeWindow(), R"(<window clientlayout="1">
      <control id="first" clientlayout="1"/><control id="second" clientlayout="1"/>
      <control id="third" clientlayout="0"/></window>)");
  const NControl& first = *window.Children[0];
  const NControl& second = *window.Children[1];
  // Both first and second claim the client role and the later one wins, which also takes InLayout
  // from first again. The "0" on third neither claims the role nor clears it.
  EXPECT_EQ(window.ClientControl, &second);
  EXPECT_TRUE(second.InLayout);
  EXPECT_FALSE(first.InLayout);
  EXPECT_FALSE(window.InLayout); // the window has no parent to be the client of
}

} // namespace

namespace {

// Lists the controls a layout has taken, in the same form as Names does for children.
std::string LayoutNames(const NLayout& layout) {
  std::string names;
  for (const NControl* child : layout.Controls) names += Text(child->Name) + " ";
  return names;
}

TEST_F(ControlTest, LayoutElementsAppendLayoutsThatTakeTheControlsBuiltInsideThem) {
  NControl& window = Build(MakeWindow(), R"(<window>
      <Vertical><control id="a"/><grid columns="2"><control id="b"/><control id="c"/></grid>
        <control id="d"/><control id="client" clientlayout="1"/></Vertical>
      <control id="loose"/>
      <left><control id="e"/></left>
      <overlay/><corner><control id="f" target="Corner2"/></corner><occupyborder/>
    </window>)");
  // Layout elements are no controls themselves: whatever is built inside them becomes a direct
  // child of the window, in document order. That fixes the indices used below: client is 4, loose
  // is 5 and f is 7.
  EXPECT_EQ(Names(window), "a b c d client loose e f ");
  // Layouts are appended as their elements are met, so the nested grid comes second, right after
  // the vertical one. The overlay and the occupyborder count too, though they hold no controls.
  ASSERT_EQ(window.Layouts.size(), 6u);
  // The pointer cast gives null for a wrong type, which the check reports; the reference casts
  // throw std::bad_cast, which fails the test as well.
  EXPECT_NE(dynamic_cast<NLineLayout*>(window.Layouts[0]), nullptr);
  EXPECT_EQ(dynamic_cast<NLineLayout&>(*window.Layouts[0]).Orientation, NLineLayout::Vertical);
  EXPECT_EQ(LayoutNames(*window.Layouts[0]), "a ");
  // The nested grid took every control built after it, the outer ones too.
  EXPECT_EQ(LayoutNames(*window.Layouts[1]), "b c d ");
  EXPECT_EQ(dynamic_cast<NGridLayout&>(*window.Layouts[1]).Columns, 2);
  EXPECT_EQ(window.ClientControl, window.Children[4]); // the client joins no layout
  EXPECT_FALSE(window.Children[5]->InLayout);           // nor does a direct child
  EXPECT_EQ(dynamic_cast<NSideLayout&>(*window.Layouts[2]).Side, NSideLayout::Left);
  EXPECT_EQ(LayoutNames(*window.Layouts[2]), "e ");
  EXPECT_TRUE(dynamic_cast<NOverlayLayout&>(*window.Layouts[3]).MeasureHidden);
  EXPECT_EQ(dynamic_cast<NCornerLayout&>(*window.Layouts[4]).Corner[NCornerLayout::BottomLeft],
            window.Children[7]);
  EXPECT_NE(dynamic_cast<NRectLayout*>(window.Layouts[5]), nullptr);
}

TEST_F(ControlTest, ALayoutsDefaultBorderWinsOverTheControlsOwn) {
  // The layout takes the control after the control has read its keys.
  NControl& window = Build(MakeWindow(), R"(<window><vertical deflayoutborderx="3">
      <control layoutborderx="9" layoutbordery="4"/></vertical></window>)");
  // Only the x default is set on the layout, so 9 gives way to 3, while the control's own 4 for y
  // remains.
  EXPECT_EQ(window.Children[0]->LayoutBorder.Width, 3);
  EXPECT_EQ(window.Children[0]->LayoutBorder.Height, 4);
}

} // namespace
