// The pop-up menu: its rows, the sub-menu chain it opens, the menus read
// from descriptions and the host that runs a context menu without waiting.

#include <memory>
#include <string>
#include <vector>

#include "tests/controls/ComboEditMenuFixture.h"
#include "controls/menus/NPopupMenu.h"
#include "gui/ControlFixture.h"
#include "core/containers/NException.h"
#include "io/xml/NXmlElement.h"
#include "core/containers/NVariant.h"

namespace {

// A menu that notes the order in which the chain hides it.
class RecordingMenu : public NPopupMenu {
public:
  // The list is held by reference, so the menus of one test write into the same sequence and the
  // list must outlive them; the name is copied.
  RecordingMenu(NControl* owner, const char* name, std::vector<std::string>& hidden)
      : NPopupMenu(owner, NString::FromAnsi(name)), mHidden(hidden), mName(name) {}
  // The name is noted before the base class handles the hide, and only while visible is still set.
  // A second OnHide on a menu that is already hidden therefore adds no entry, and the list can be
  // compared exactly.
  void OnHide() override {
    if (visible) mHidden.push_back(mName);
    NPopupMenu::OnHide();
  }

private:
  std::vector<std::string>& mHidden;
  std::string mName;
};

} // namespace

TEST(NPopupMenuRowTest, RowsAreTheIconCellBesideTheTextCell) {
  // Every expected row begins with this text and continues inside the still open icon cell: an
  // image may follow, or the cell is closed at once.
  const std::string head =
      "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
      "fillalpha=50 padding=3><center>";
  // The caption is escaped, while the help text passes through with its italic tags intact. Image
  // 30 yields the help icon, and -1 leaves the icon cell empty. A missing help text still leaves
  // its paragraph behind in MakeMenuRowMarkup, but BuildMenuItemRowMarkup writes neither that
  // paragraph nor autosize.
  struct Case {
    NString row;
    std::string expected;
  } cases[] = {
      {MakeMenuRowMarkup(NString("Save <as> & go"), NString("<i>keeps</i> markup"), 30),
       head + "<img icon=help align=center valign=center></center></td><td valign=center "
              "autosize=1><left><b>Save &lt;as&gt; &amp; go</b><p><alpha value=128><i>keeps</i> "
              "markup</td></tr>"},
      {MakeMenuRowMarkup(NString("Plain"), NString(), -1),
       head + "</center></td><td valign=center autosize=1><left><b>Plain</b><p><alpha "
              "value=128></td></tr>"},
      {BuildMenuItemRowMarkup(NString("On"), 93, true),
       head + "<img icon=checkboxon align=center valign=center></center></td><td "
              "valign=center><left><b>On</b></td></tr>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.row), c.expected);
}

TEST(NPopupMenuRowTest, AnItemWithHelpShowsItsRowWithoutBordersAndStartsPlain) {
  // The value does not fit in 32 bits, so any narrowing on the way into the item would show up in
  // the comparison of Value below.
  NMenuItem item(NString("Open"), NString("a file"), -1, 9000000000LL);
  ASSERT_TRUE(item.Caption.IsMarkup());
  EXPECT_EQ(Text(item.Caption.GetText()),
            Text(MakeMenuRowMarkup(NString("Open"), NString("a file"), -1)));
  EXPECT_EQ(item.Caption.Get()->BorderX, 0);
  EXPECT_EQ(item.Caption.Get()->BorderY, 0);
  EXPECT_EQ(item.Value, 9000000000LL);
  EXPECT_TRUE(item.IsEnabled());
  EXPECT_EQ(item.GetCheck(), 0);
  EXPECT_EQ(item.GetSubmenu(), nullptr);
}

// Root menus belong to windows and sub-menus to the item that opens them, so destroying a root
// releases its whole chain. All of them report their hides to the one hidden list.
class NPopupMenuTest : public ComboEditMenuTest {
protected:
  // The items carry the values 100, 101 and so on, which keeps a root's choice distinct from the
  // 200s of a sub-menu.
  NPopupMenu& MakePopup(int32_t count, const char* name = "Popup") {
    auto* menu = new RecordingMenu(main, name, hidden);
    windows.emplace_back(menu);
    Fill(*menu, count, 100);
    return *menu;
  }
  // A menu of count items that item index of parent opens (owned by the item).
  NPopupMenu& MakePopupBelow(NPopupMenu& parent, int32_t index, int32_t count, const char* name) {
    // This menu is deliberately not added to windows: the item takes ownership through the true
    // flag below, and a second owner would delete it twice.
    auto* menu = new RecordingMenu(main, name, hidden);
    Fill(*menu, count, 200);
    parent.GetMenuItem(index)->SetSubmenu(menu, true);
    return *menu;
  }
  // The fixed height makes positions predictable: row 2 starts 2 * 20 = 40 below row 0. Values
  // count up from first, so row 1 of a menu filled from 200 has the value 201.
  static void Fill(NPopupMenu& menu, int32_t count, int64_t first) {
    menu.FixedItemHeight = 20;
    for (int32_t i = 0; i < count; ++i)
      menu.AddItem(new NMenuItem(NString("Item"), -1, first + i, false));
  }
  std::vector<std::string> hidden;
};

TEST_F(NPopupMenuTest, OpenSubMenuClosesTheChainTopDownAndIgnoresAnUnchangedRequest) {
  // S1 hangs on row 0 and itself opens S2, while S3 hangs on row 2. Moving from row 0 to row 2
  // thus has to close two levels before S3 opens.
  NPopupMenu& menu = MakePopup(3);
  NPopupMenu& s1 = MakePopupBelow(menu, 0, 2, "S1");
  NPopupMenu& s2 = MakePopupBelow(s1, 1, 2, "S2");
  NPopupMenu& s3 = MakePopupBelow(menu, 2, 2, "S3");
  menu.ShowPopup();
  menu.OpenSubMenu(0, &s1);
  s1.OpenSubMenu(1, &s2);
  ASSERT_TRUE(Shown(s1) && Shown(s2));
  // Kept to show that the repeated request below does not place the sub-menu anew.
  const NPoint placed = s1.Pos;

  // The same row with the same sub-menu is no change: nothing is hidden, not even briefly, as the
  // empty list proves, and the deeper S2 stays open too.
  menu.OpenSubMenu(0, &s1);
  EXPECT_TRUE(hidden.empty());
  EXPECT_TRUE(Shown(s1) && Shown(s2));
  EXPECT_EQ(s1.Pos.X, placed.X);
  EXPECT_EQ(s1.Pos.Y, placed.Y);

  menu.OpenSubMenu(2, &s3);
  // The parent is hidden before its child, so the order is S1, then S2.
  EXPECT_EQ(hidden, (std::vector<std::string>{"S1", "S2"}));
  EXPECT_EQ(s1.OpenedSubmenu, nullptr);
  EXPECT_EQ(menu.OpenedSubmenu, &s3);
  EXPECT_EQ(s3.ParentMenu, &menu);
  EXPECT_EQ(s3.Pos.X, menu.Pos.X + menu.Size.Width);
  // Each sub-menu lines up with the row that opens it. S1 belongs to row 0 and S3 to row 2, so
  // they lie two rows of 20 apart.
  EXPECT_EQ(s3.Pos.Y, s1.Pos.Y + 2 * 20);

  // A null sub-menu closes whatever is open below this menu and clears OpenedSubmenu.
  menu.OpenSubMenu(2, nullptr);
  EXPECT_FALSE(Shown(s3));
  EXPECT_EQ(menu.OpenedSubmenu, nullptr);
}

TEST_F(NPopupMenuTest, ReachingADisabledItemWithASubMenuClosesTheChain) {
  NPopupMenu& menu = MakePopup(3);
  NPopupMenu& s1 = MakePopupBelow(menu, 1, 2, "S1");
  NPopupMenu& s2 = MakePopupBelow(menu, 2, 2, "S2");
  menu.GetMenuItem(2)->SetEnabled(false);
  menu.ShowPopup();
  Hover(menu, 1);
  ASSERT_TRUE(Shown(s1));
  // The list never makes a disabled row current itself; a caller may.
  menu.CurrentIndex = 2;
  // Setting CurrentIndex alone is not relied on to update the chain, so the change is reported by
  // hand. The handler has to close S1, which belongs to the row just left, without opening S2 of
  // the disabled row.
  NListEventData data;
  menu.OnCurrentItemChanged(data);
  EXPECT_FALSE(Shown(s1) || Shown(s2));
  EXPECT_EQ(menu.OpenedSubmenu, nullptr);
}

TEST_F(NPopupMenuTest, ASubMenuIsPulledInsideTheWorkAreaAndClearsACollapsedMenu) {
  NHeadlessDisplay::SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96}});
  NPopupMenu& menu = MakePopup(2);
  NPopupMenu& s1 = MakePopupBelow(menu, 0, 2, "S1");
  ::SetCursorPos(1900, 300);
  // The pointer is 20 pixels from the right edge, so a menu shown there leaves no room for a
  // sub-menu on its right. Only a correction of the position keeps both edges of S1 between 0 and
  // 1920.
  menu.ShowPopup();
  menu.OpenSubMenu(0, &s1);
  EXPECT_LE(s1.Pos.X + s1.Size.Width, 1920);
  EXPECT_GE(s1.Pos.X, 0);

  // Closing first makes the later request for the same row and sub-menu a real change, as an
  // unchanged one is ignored.
  menu.OpenSubMenu(0, nullptr);
  ::SetCursorPos(200, 300);
  menu.ShowPopup();
  menu.SetCollapsed(true);
  // The collapsed width is made 50 larger than the normal one, so the check below can tell which
  // of the two widths placed the sub-menu.
  menu.CollapsedSize = {menu.Size.Width + 50, 10};
  menu.OpenSubMenu(0, &s1);
  EXPECT_EQ(s1.Pos.X, menu.Pos.X + menu.CollapsedSize.Width);
}

// Escape closes the whole chain from whichever sub-menu receives it. Left closes the menu it is
// pressed in together with those below, except in the root, where nothing changes. Enter and Space
// choose an item without a sub-menu and close everything, but Enter on an item with one leaves the
// chain open.
TEST_F(NPopupMenuTest, KeysOverAThreeLevelChain) {
  // Each row starts on a freshly opened chain root -> middle -> deepest.
  struct Case {
    const char* name;
    int32_t level; // 0 root, 1 middle, 2 deepest
    int32_t key;
    bool rootShown, middleShown, deepestShown;
    // What the root reports afterwards: -1 for no choice, or 201 for row 1 of the deepest menu,
    // whose values start at 200.
    int64_t chosen;
  } cases[] = {
      {"Escape in the deepest", 2, 27, false, false, false, -1},
      {"Escape in the middle", 1, 27, false, false, false, -1},
      {"Left in the deepest", 2, 37, true, true, false, -1},
      {"Left in the middle", 1, 37, true, false, false, -1},
      {"Left in the root", 0, 37, true, true, true, -1},
      {"Enter in the deepest", 2, 13, false, false, false, 201},
      {"Space in the deepest", 2, 32, false, false, false, 201},
      {"Right on an item without a sub-menu", 2, 39, true, true, true, -1},
      {"Enter on an item with a sub-menu", 1, 13, true, true, true, -1},
  };
  for (const Case& c : cases) {
    // The levels use different rows, 1 in the root and 2 in the middle, so mixing up the index of
    // one level with that of another would not go unnoticed.
    NPopupMenu& top = MakePopup(4, "Root");
    NPopupMenu& mid = MakePopupBelow(top, 1, 3, "Middle");
    NPopupMenu& low = MakePopupBelow(mid, 2, 2, "Deepest");
    top.ShowPopup();
    Hover(top, 1);
    ASSERT_EQ(Key(top, 39), 1) << c.name;
    Hover(mid, 2);
    ASSERT_EQ(Key(mid, 39), 1) << c.name;
    Hover(low, 1);
    ASSERT_TRUE(Shown(top) && Shown(mid) && Shown(low)) << c.name;
    NPopupMenu* levels[] = {&top, &mid, &low};
    // The result 1 is expected for every case, including those such as Left in the root that leave
    // the chain as it was.
    EXPECT_EQ(Key(*levels[c.level], c.key), 1) << c.name;
    Drain();
    EXPECT_EQ(Shown(top), c.rootShown) << c.name;
    EXPECT_EQ(Shown(mid), c.middleShown) << c.name;
    EXPECT_EQ(Shown(low), c.deepestShown) << c.name;
    // The choice is read from the root although the key went to another level: a value picked deep
    // in the chain has to travel up.
    EXPECT_EQ(top.GetChosenValue(), c.chosen) << c.name;
    // The root, last made, takes its sub-menus with it.
    windows.pop_back();
  }
}

TEST_F(NPopupMenuTest, FocusMovingIntoTheChainKeepsIt) {
  NControl& other = Make("Other");
  Create(other);
  NPopupMenu& top = MakePopup(2, "Root");
  NPopupMenu& mid = MakePopupBelow(top, 1, 2, "Middle");
  top.ShowPopup();
  Hover(top, 1);
  ASSERT_TRUE(Shown(mid));
  // Bringing either menu of the chain to the front must not count as leaving it. Showing the
  // unrelated window further down does, and closes both without a choice.
  mid.BringToFront();
  top.BringToFront();
  EXPECT_TRUE(Shown(top) && Shown(mid));
  other.ShowWindow();
  EXPECT_FALSE(Shown(top) || Shown(mid));
  EXPECT_EQ(top.GetChosenValue(), -1);
}

TEST_F(NPopupMenuTest, SeparatorsAreDisabledRowsAfterTheFirstRow) {
  NPopupMenu& menu = MakePopup(0);
  // A separator in an empty menu is dropped, so the count stays 0. After the first item each call
  // adds a row, even two in succession, which gives 1 + 2 = 3.
  menu.AddSeparator();
  EXPECT_EQ(menu.GetCount(), 0);
  menu.AddItem(new NMenuItem(NString("A"), -1, 1, false));
  menu.AddSeparator();
  menu.AddSeparator();
  ASSERT_EQ(menu.GetCount(), 3);
  for (int32_t i : {1, 2}) {
    const NMenuItem& line = *menu.GetMenuItem(i);
    EXPECT_FALSE(line.IsEnabled());
    EXPECT_EQ(line.Value, 0);
    EXPECT_EQ(Text(line.Caption.GetText()), "<hline>");
    EXPECT_EQ(line.Caption.Get()->Alignment, 1);
  }
}

// -- Described menus ------------------------------------------------------------------

class NContextMenuReadTest : public NPopupMenuTest {
protected:
  NContextMenu& Read(NXmlElement& element) {
    auto* menu = new NContextMenu(main, NString());
    // The menu is handed to windows before it is read, so it is still released when ReadAttributes
    // throws on a description nested too deeply.
    windows.emplace_back(menu);
    menu->ReadAttributes(element);
    return *menu;
  }
  // An "item" below parent; icon null leaves the attribute out.
  static NXmlElement& Item(NXmlElement& parent, const char* text, const char* icon = nullptr,
                           int32_t id = 0) {
    // The new element is returned so that calls can be nested to build deeper levels. An id of 0
    // writes no attribute, just like a null icon.
    NXmlElement& item = parent.AddSubItem(NString("item"));
    item.SetAttribute("text", NVariant(NString::FromAnsi(text)));
    if (icon) item.SetAttribute("icon", NVariant(NString::FromAnsi(icon)));
    if (id) item.SetAttribute("id", NVariant(id));
    return item;
  }
};

TEST_F(NContextMenuReadTest, ItemsBecomeRowsAndNestedItemsSubMenus) {
  NXmlElement element;
  element.SetName(NString("menu"));
  // Set on the top element alone; the check on the sub-menu below shows that the setting is passed
  // down to nested menus.
  element.SetAttribute("multiselect", NVariant(true));
  Item(element, "Plain", nullptr, 7);
  Item(element, "Named", "HELP");
  Item(element, "Unknown", "nosuchicon");
  Item(element, "Empty", "");
  NXmlElement& more = Item(element, "More");
  Item(more, "A", nullptr, 1);
  // The inner call returns the element of B, so Deep becomes a child of B and turns B into an item
  // with a sub-menu of its own.
  Item(Item(more, "B", nullptr, 2), "Deep", nullptr, 3);

  NContextMenu& menu = Read(element);
  ASSERT_EQ(menu.GetCount(), 5);
  EXPECT_EQ(menu.GetMenuItem(0)->Value, 7);
  EXPECT_EQ(menu.GetMenuItem(1)->Value, 0);
  // No icon attribute gives -1, hence no image. HELP is found in spite of its capitals and gives
  // 30, while an unknown or empty name gives 0 rather than -1.
  const int32_t icons[] = {-1, 30, 0, 0};
  const char* texts[] = {"Plain", "Named", "Unknown", "Empty"};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Text(menu.GetMenuItem(i)->Caption.GetText()),
              Text(BuildMenuItemRowMarkup(NString::FromAnsi(texts[i]), icons[i], false)))
        << i;
    EXPECT_EQ(menu.GetMenuItem(i)->GetSubmenu(), nullptr) << i;
  }
  auto* sub = dynamic_cast<NContextMenu*>(menu.GetMenuItem(4)->GetSubmenu());
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->GetCount(), 2);
  EXPECT_TRUE(sub->IsMultiSelect());
  EXPECT_EQ(sub->GetMenuItem(1)->Value, 2);
  auto* deep = dynamic_cast<NContextMenu*>(sub->GetMenuItem(1)->GetSubmenu());
  ASSERT_NE(deep, nullptr);
  ASSERT_EQ(deep->GetCount(), 1);
  EXPECT_EQ(deep->GetMenuItem(0)->Value, 3);
}

TEST_F(NContextMenuReadTest, DescriptionsNestAtMost256Levels) {
  // levels menus: the top one and levels - 1 sub-menus below it.
  auto nested = [](NXmlElement& element, int32_t levels) {
    element.SetName(NString("menu"));
    NXmlElement* parent = &element;
    // Each item is placed inside the one before, and the last stays a plain row because it has no
    // children. With levels = 2 the first item opens a sub-menu holding the second: two menus in
    // all.
    for (int32_t i = 0; i < levels; ++i)
      parent = &Item(*parent, "x");
  };
  NXmlElement deepest;
  nested(deepest, 256);
  NPopupMenu* menu = &Read(deepest);
  int32_t levels = 1;
  // Every menu of the chain has an item 0, and the one in the last menu has no sub-menu, so the
  // null pointer ends the walk.
  while (auto* below = static_cast<NPopupMenu*>(menu->GetMenuItem(0)->GetSubmenu())) {
    menu = below;
    ++levels;
  }
  EXPECT_EQ(levels, 256);

  NXmlElement tooDeep;
  nested(tooDeep, 257);
  try {
    Read(tooDeep);
    FAIL() << "no exception";
  } catch (const NException& e) {
    EXPECT_EQ(Text(e.GetMessage()), "GUI description nested too deeply.");
  }
}

// -- The context menu host --------------------------------------------------------------

namespace {

// The number of rows is set by the constructor, and zero gives a host that adds nothing. Choices,
// owners and menus grow together, so entry i of each list belongs to the same call.
class RecordingHost : public NContextMenuHost {
public:
  explicit RecordingHost(int32_t count) : mCount(count) {}
  void FillContextMenu(NPopupMenu& menu) override {
    for (int32_t i = 0; i < mCount; ++i)
      menu.AddItem(new NMenuItem(NString("Item"), -1, 10 + i, false));
  }
  void OnContextMenuChoice(NPopupMenu& menu, int32_t value, NControl* owner) override {
    choices.push_back(value);
    owners.push_back(owner);
    // Kept as an address to compare with; the tests do not read through it after the choice has
    // been handed over.
    menus.push_back(&menu);
  }
  std::vector<int32_t> choices;
  std::vector<NControl*> owners;
  std::vector<NPopupMenu*> menus;

private:
  int32_t mCount;
};

} // namespace

TEST_F(NPopupMenuTest, TheContextMenuHostHandsBackTheChoiceOrMinusOne) {
  // Escape gives -1 whatever row is current. Enter on row 1 gives 10 + 1 = 11, since
  // FillContextMenu numbers its items from 10.
  struct Case {
    int32_t key;
    int32_t row;
    int32_t expected;
  } cases[] = {{27, 0, -1}, {13, 1, 11}};
  for (const Case& c : cases) {
    RecordingHost host(3);
    host.RunContextMenu(*main);
    // RunContextMenu has returned with the menu still open. The pointer is saved here because
    // host.Menu is null again once the choice has been delivered.
    NPopupMenu* menu = host.Menu;
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(Shown(*menu));
    menu->SetCurrentItem(c.row, false);
    Key(*menu, c.key);
    // Events and window messages are both run, then events once more for those the messages may
    // have raised. The size check that follows would also catch a choice delivered twice.
    Drain();
    system->ProcessPendingMessages();
    Drain();
    ASSERT_EQ(host.choices.size(), 1u) << c.key;
    EXPECT_EQ(host.choices[0], c.expected);
    EXPECT_EQ(host.owners[0], main);
    EXPECT_EQ(host.menus[0], menu);
    EXPECT_EQ(host.Menu, nullptr);
  }
}

TEST_F(NPopupMenuTest, AHostThatAddsNothingShowsNothing) {
  RecordingHost host(0);
  host.RunContextMenu(*main);
  // The menu object exists but stays hidden, and the host hears nothing at all, not even the -1 of
  // a cancelled menu.
  ASSERT_NE(host.Menu, nullptr);
  EXPECT_FALSE(Shown(*host.Menu));
  Drain();
  EXPECT_TRUE(host.choices.empty());
}
