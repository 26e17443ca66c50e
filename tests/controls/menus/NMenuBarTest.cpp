// The menu bar over the headless window system: the highlight and menu mode
// as the mouse, the keys and the menus' closing notices drive them, titles
// without a menu, disabled titles, the overlap of neighbouring cells, and a
// title whose menu is deleted elsewhere.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/controls/ComboEditMenuFixture.h"
#include "controls/menus/NMenuBar.h"
#include "controls/menus/NPopupMenu.h"
#include "controls/standard/NStandardControlCreators.h"
#include "gui/ControlFixture.h"
#include "gui/DescriptionText.h"
#include "drawer/RecordingDrawer.h"

namespace {

// Metrics 15, 16, 17: 4 and 6 pixels around a caption, neighbours
// overlapping by 3; title backgrounds go to the log.
class MenuBarStyle : public FramelessStyle {
public:
  using FramelessStyle::FramelessStyle;
  // Other metrics are 0, so the cell positions in these tests follow from the three values alone.
  int32_t GetMetric(int32_t index) const override {
    switch (index) {
    case NMenuBar::kLeftSizeMetric: return 4;
    case NMenuBar::kRightSizeMetric: return 6;
    case NMenuBar::kOverlapSizeMetric: return 3;
    default: return 0;
    }
  }
  // Logs the cell's left edge and its state instead of drawing; the order of the entries is the
  // order of painting.
  void PaintMenuBarItem(NWindowControl*, NDrawer&, const NRect& cell, bool hot,
                        bool enabled) override {
    cells.push_back(std::to_string(cell.Left) + (hot ? " hot" : "") + (enabled ? "" : " off"));
  }
  std::vector<std::string> cells;
};

// "change", "title <index>", "bar <index>" (a title without a menu),
// "bar menu <value>" (an item chosen in a menu).
struct BarLog : NEventTarget {
  // Connects to the titles present at this moment, so it has to run after they were added; a later
  // one would go unheard.
  void Listen(NMenuBar& bar) {
    this->bar = &bar;
    bar.OnChange.Connect(*this, &BarLog::Change);
    bar.OnItemChosen.Connect(*this, &BarLog::Chosen);
    for (int32_t i = 0; i < bar.GetCount(); ++i)
      bar.GetItem(i)->OnChosen.Connect(*this, &BarLog::Title);
  }
  // Compares addresses, and answers -1 for an item that is not in the bar.
  int32_t IndexOf(const NMenuBarItem* item) const {
    for (int32_t i = 0; i < bar->GetCount(); ++i)
      if (bar->GetItem(i) == item) return i;
    return -1;
  }
  void Change(NControlEventData&) { entries.push_back("change"); }
  void Title(NMenuBarItemEventData& data) {
    entries.push_back("title " + std::to_string(IndexOf(data.item)));
  }
  // One event serves two cases. With a menu, the entry carries the value of the chosen item, or -1
  // if there is none; without a menu, it names the title itself.
  void Chosen(NMenuBarEventData& data) {
    if (data.menu)
      entries.push_back("bar menu " + std::to_string(data.chosen ? data.chosen->Value : -1));
    else
      entries.push_back("bar " + std::to_string(IndexOf(data.title)));
  }
  // Runs the pending queue first, so that handlers still waiting there add their entries, then
  // empties the log. Each call thus covers what happened since the one before.
  std::vector<std::string> Take() {
    NEventQueue::ProcessQueue().ExecutePending();
    return std::exchange(entries, {});
  }

  NMenuBar* bar = nullptr;
  std::vector<std::string> entries;
};

class NMenuBarTest : public ComboEditMenuTest {
public:
  // Titles 30, 40, 50 and 20 pixels wide: cells at 0, 37, 84 and 141, the
  // first three with menus of two items, the last without one.
  void SetUp() override {
    ComboEditMenuTest::SetUp();
    main->SetStyle(&barStyle);
    bar = new NMenuBar(main, NString("Bar"));
    bar->Size = {200, 20};
    bar->ComputeTotalPos();
    bar->VisibleRect = bar->InnerRect = bar->ClientRect = {0, 0, 199, 19};
    const int32_t widths[] = {30, 40, 50, 20};
    for (int32_t i = 0; i < 4; ++i) {
      NMenuBarItem& item = bar->AddItem(new NMenuBarItem(NCaptionHandle()));
      // Widths are set by hand instead of being measured. Title 0 takes 4 + 30 + 6 = 40 pixels, so
      // title 1 starts at 40 - 3 = 37, title 2 at 37 + 50 - 3 = 84 and title 3 at 84 + 60 - 3 =
      // 141.
      item.Width = widths[i];
      item.Height = 14;
      if (i < 3) {
        menus[i] = &MakeMenu(2);
        // The title becomes the owner of the menu in SetMenu below, so the fixture has to let go
        // of its pointer; otherwise the menu would be deleted twice.
        windows.back().release();
        windows.pop_back();
        item.SetMenu(menus[i], true);
      }
    }
    events.Listen(*bar);
  }
  void TearDown() override {
    // Waiting events are run while the bar and its titles still exist, before the base class takes
    // the windows down.
    events.Take();
    ComboEditMenuTest::TearDown();
  }

  // The x counts from the bar's left edge and is turned into window coordinates through TotalPos,
  // which SetUp has computed; y is fixed halfway down the 20 pixel bar.
  int32_t Mouse(int32_t type, int32_t x) {
    NInputEvent event;
    event.source = main;
    event.type = type;
    event.x = bar->TotalPos.X + x;
    event.y = bar->TotalPos.Y + 10;
    return bar->OnMouse(event);
  }
  int32_t BarKey(int32_t key) {
    NInputEvent event;
    event.source = main;
    event.type = NInputEvent::kKeyDown;
    event.key = key;
    return bar->OnMouse(event);
  }
  // Hands the bar the notice that a menu sends its owner at its end, without the menu taking part,
  // so a test can pick the result code.
  void Closed(NComboEditMenu& menu, int32_t code) {
    NInputEvent event;
    event.type = NComboEditMenu::kMenuClosedEvent;
    event.source = event.other = &menu;
    event.value = code;
    bar->OnMouse(event);
  }
  // "-" or the indices of the bar's menus on screen.
  std::string ShownMenus() {
    // The entry of a deleted menu is null and is skipped. Two menus shown at once would give a
    // text such as 01, so a menu left open by mistake is noticed too.
    std::string shown;
    for (int32_t i = 0; i < 3; ++i)
      if (menus[i] && Shown(*menus[i])) shown += std::to_string(i);
    return shown.empty() ? "-" : shown;
  }

  MenuBarStyle barStyle{log};
  NMenuBar* bar = nullptr;
  NComboEditMenu* menus[3] = {};
  BarLog events;
};

// One action and the state of the bar expected after it; events holds only what was logged since
// the previous step.
struct Step {
  const char* what;
  std::function<void(NMenuBarTest&)> act;
  int32_t hot;
  bool menuOpen;
  const char* shown;
  std::vector<std::string> events;
};

TEST_F(NMenuBarTest, TheHighlightAndMenuModeFollowTheMouseKeysAndClosingNotices) {
  using T = NMenuBarTest;
  // Each step starts from the state the one before it left, so their order matters. Right, for
  // example, opens the menu of title 2 only because the click on title 0 two steps earlier began
  // menu mode.
  const Step steps[] = {
      {"move over title 0", [](T& t) { t.Mouse(NInputEvent::kMove, 5); }, 0, false, "-", {"change"}},
      {"click title 0", [](T& t) { t.Mouse(NInputEvent::kLeftDown, 5); }, 0, true, "0", {}},
      {"move to title 1", [](T& t) { t.Mouse(NInputEvent::kMove, 50); }, 1, true, "1", {"change"}},
      {"Right", [](T& t) { t.BarKey(39); }, 2, true, "2", {"change"}},
      {"click title 2 again", [](T& t) { t.Mouse(NInputEvent::kLeftDown, 100); }, 2, false, "-", {}},
      {"Left", [](T& t) { t.BarKey(37); }, 1, false, "-", {"change"}},
      {"Enter", [](T& t) { t.BarKey(13); }, 1, true, "1", {}},
      {"menu 1 cancelled", [](T& t) { t.Closed(*t.menus[1], 2); }, 1, false, "-", {}},
      {"Left, Left on the first", [](T& t) { t.BarKey(37), t.BarKey(37); }, 0, false, "-", {"change"}},
      {"Enter on title 0", [](T& t) { t.BarKey(13); }, 0, true, "0", {}},
      {"item chosen in menu 0",
       [](T& t) {
         // The bar reads the choice from the menu, so it is set before the notice arrives. Row 1
         // has the value 101, which the log shows as "bar menu 101".
         t.menus[0]->ChosenItem = t.menus[0]->GetMenuItem(1);
         t.Closed(*t.menus[0], 1);
       },
       -1, false, "-", {"bar menu 101", "change"}},
      {"click the title without a menu", [](T& t) { t.Mouse(NInputEvent::kLeftDown, 150); }, -1,
       false, "-", {"title 3", "bar 3"}},
      {"Right five times, the last on the last title",
       [](T& t) {
         // Starting without a highlight at -1, four presses reach titles 0, 1, 2 and 3 and the
         // fifth stays on 3, so four changes are logged.
         for (int i = 0; i < 5; ++i) t.BarKey(39);
       },
       3, false, "-", {"change", "change", "change", "change"}},
      {"move off every title", [](T& t) { t.Mouse(NInputEvent::kMove, 190); }, -1, false, "-", {"change"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(*this);
    EXPECT_EQ(bar->HotIndex, step.hot);
    EXPECT_EQ(bar->MenuOpen, step.menuOpen);
    EXPECT_EQ(ShownMenus(), step.shown);
    // The flag has to be set exactly while one of the menus is on screen.
    EXPECT_EQ(bar->NoActivationOnClick, std::string(step.shown) != "-");
    EXPECT_EQ(events.Take(), step.events);
  }
}

TEST_F(NMenuBarTest, AnOpenMenuDropsBelowItsTitleAndLeftAndRightInsideItMoveAlongTheBar) {
  Mouse(NInputEvent::kLeftDown, 50);
  ASSERT_EQ(ShownMenus(), "1");
  EXPECT_EQ(menus[1]->Owner, bar);
  EXPECT_EQ(menus[1]->Result, -1);
  // The 37 is the left edge of title 1 and the 20 below is the height of the bar, so the menu
  // hangs directly under its title's cell.
  EXPECT_EQ(menus[1]->Pos.X, main->Pos.X + bar->TotalPos.X + 37);
  EXPECT_EQ(menus[1]->Pos.Y, main->Pos.Y + bar->TotalPos.Y + 20);
  // The menu gets the key and passes it to its owner, the bar, which closes this menu and opens
  // the neighbour's.
  Key(*menus[1], 39);
  EXPECT_EQ(bar->HotIndex, 2);
  EXPECT_EQ(ShownMenus(), "2");
  Key(*menus[2], 37);
  Key(*menus[1], 37);
  EXPECT_EQ(bar->HotIndex, 0);
  EXPECT_EQ(ShownMenus(), "0");
}

TEST_F(NMenuBarTest, ADisabledTitleHighlightsButOpensNothingAndShowsTheNormalCursor) {
  bar->GetItem(1)->Enabled = false;
  bar->GetItem(3)->Enabled = false;
  NCursor* custom = nullptr;
  EXPECT_EQ(bar->GetCursorShape({5, 10}, custom), NMenuBar::kCursorHand);
  EXPECT_NE(bar->GetCursorShape({50, 10}, custom), NMenuBar::kCursorHand);
  // Title 1 has a menu and title 3 has none. Both take the highlight when clicked, but an enabled
  // title 3 would also have logged "title 3" and "bar 3".
  Mouse(NInputEvent::kLeftDown, 50);
  EXPECT_EQ(bar->HotIndex, 1);
  EXPECT_EQ(ShownMenus(), "-");
  Mouse(NInputEvent::kLeftDown, 150);
  EXPECT_EQ(bar->HotIndex, 3);
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"change", "change"})) << "nothing chosen";
}

TEST_F(NMenuBarTest, APointInTheOverlapBelongsToTheLeftTitleAndTheHotTitleIsPaintedLast) {
  const NRect first = bar->GetItemRect(0);
  const NRect second = bar->GetItemRect(1);
  EXPECT_EQ(first.Right, 39);
  EXPECT_EQ(second.Left, 37);
  EXPECT_EQ(second.Right, 86);
  // The cells of titles 0 and 1 share the columns 37 to 39. Column 38 lies in both and goes to the
  // first, 40 lies in the second alone, and y 20 is just below the bar, whose last row is 19.
  EXPECT_EQ(bar->HitTest(38, 10), 0);
  EXPECT_EQ(bar->HitTest(40, 10), 1);
  EXPECT_EQ(bar->HitTest(40, 20), -1);
  bar->GetItem(2)->Enabled = false;
  bar->SetHotIndex(1);
  RecordingDrawer drawer;
  drawer.clip = {0, 0, 199, 19};
  bar->Paint(drawer);
  // Titles 0, 2 and 3 come in bar order and the hot title 1 after them, so its cell covers both
  // neighbours where they overlap.
  EXPECT_EQ(barStyle.cells, (std::vector<std::string>{"0", "84 off", "141", "37 hot"}));
}

TEST_F(NMenuBarTest, ATitleWhoseMenuIsDeletedElsewhereIsLeftWithoutAMenu) {
  Mouse(NInputEvent::kLeftDown, 50);
  // The menu is deleted while it is open and owned by its title. The title must drop both pointer
  // and ownership, or it would delete the menu a second time.
  delete menus[1];
  menus[1] = nullptr;
  EXPECT_EQ(bar->GetItem(1)->GetMenu(), nullptr);
  EXPECT_FALSE(bar->GetItem(1)->OwnsMenu());
  // Moving to title 0 opens its menu, so menu mode outlasts the loss of the open one.
  Mouse(NInputEvent::kMove, 5);
  EXPECT_EQ(ShownMenus(), "0");
  // A title that forgets its menu leaves nothing behind in the menu.
  auto* kept = new NComboEditMenu(main, NString("Kept"));
  {
    NMenuBarItem item(NCaptionHandle(NString(), 8));
    item.SetMenu(kept, false);
  }
  delete kept;
}

// A menu that reports its end.
struct WatchedMenu : NComboEditMenu {
  WatchedMenu(NControl* owner, bool& deleted) : NComboEditMenu(owner, NString("Watched")), deleted(deleted) {}
  ~WatchedMenu() override { deleted = true; }
  // Held by reference, so the flag has to outlive the menu.
  bool& deleted;
};

TEST_F(NMenuBarTest, AMenuWithoutAFreeDataSlotIsNotTakenAndAnOwnedOneIsDeleted) {
  NSlotData filler;
  bool deleted = false;
  auto* full = new WatchedMenu(main, deleted);
  // With each free slot taken, the title has nowhere to leave its link in the menu, so SetMenu
  // refuses it. As ownership was handed over with the call, the refused menu is deleted at once,
  // and the title then acts like one without a menu.
  for (uint32_t i = 0; i < NWindowControl::kSlotCount; ++i)
    if (full->Slots[i].tag == NDataSlot::kFree) full->Slots[i] = {i, NDataSlot::kPlain, &filler};
  NMenuBarItem& item = *bar->GetItem(3);
  item.SetMenu(full, true);
  EXPECT_EQ(item.GetMenu(), nullptr);
  EXPECT_FALSE(item.OwnsMenu());
  EXPECT_TRUE(deleted);
  Mouse(NInputEvent::kLeftDown, 150);
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"title 3", "bar 3"}));
}

TEST_F(NMenuBarTest, TheDescribedBarHasATitlePerItemAndAMenuWhereTheItemHoldsItems) {
  // The creators are installed before the description is read, since reading it has to turn the
  // menubar element into a control.
  InstallStandardControlCreators();
  NXmlElement root;
  ParseDescription(root, R"(<window><menubar>
      <item text="File"><item text="Open" id="7"/><item text="More"><item text="Deep"/></item></item>
      <item text="Help"/>
    </menubar></window>)");
  // The bar made in SetUp is already a child of the window, so the described one is recognised as
  // the one child added at the end.
  const size_t before = main->Children.size();
  main->ReadAttributes(root);
  ASSERT_EQ(main->Children.size(), before + 1);
  auto* described = dynamic_cast<NMenuBar*>(main->Children.back());
  ASSERT_NE(described, nullptr);
  ASSERT_EQ(described->GetCount(), 2);
  NMenuBarItem& file = *described->GetItem(0);
  NMenuBarItem& help = *described->GetItem(1);
  EXPECT_EQ(Text(file.Caption.GetText()), "File");
  EXPECT_EQ(Text(help.Caption.GetText()), "Help");
  EXPECT_TRUE(file.Enabled && help.Enabled);
  EXPECT_EQ(help.GetMenu(), nullptr);
  auto* menu = dynamic_cast<NContextMenu*>(file.GetMenu());
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(file.OwnsMenu());
  ASSERT_EQ(menu->GetCount(), 2);
  // The id attribute becomes the item's value, and an item that itself holds items gets a submenu.
  EXPECT_EQ(menu->GetMenuItem(0)->Value, 7);
  EXPECT_NE(menu->GetMenuItem(1)->GetSubmenu(), nullptr);
}

} // namespace
