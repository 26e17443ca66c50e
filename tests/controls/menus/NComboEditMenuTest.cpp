/*
 * Drives the combo edit menu window and its items over a headless window system, with synthetic
 * keys, clicks and pointer positions. The fixture supplies chains of menus named root, middle and
 * deepest, joined downwards by OpenedSubmenu and upwards by ParentMenu. However deep a key or
 * click lands, the outcome of the run is read from the root's Result, ModalResult and ChosenItem.
 * A Result of -1 stands for no choice; a choice replaces it with the value of the chosen item. The
 * last two tests need no window and check the row markup and the state of a menu item.
 */
#include <gtest/gtest.h>

#include "tests/controls/ComboEditMenuFixture.h"
#include "controls/scales/NScrollBar.h"
#include "gui/ControlFixture.h"

namespace {

TEST_F(ComboEditMenuTest, IsAHiddenMenuWindowOfItsOwnerWithACloseButton) {
  NComboEditMenu& menu = MakeMenu(0);
  EXPECT_TRUE(menu.HasNativeWindow);
  EXPECT_FALSE(Shown(menu));
  EXPECT_EQ(menu.OwnerWindow, main);
  EXPECT_EQ(menu.StyleElement, 23);
  EXPECT_EQ(menu.CaptionType, 0);
  EXPECT_TRUE(menu.CancelOnDeactivate);
  // The mask leaves other flag bits out of the comparison, so the menu may set more of them
  // without failing here.
  EXPECT_EQ(menu.Flags & (NListBox::kSkipDisabled | NListBox::kSelectOnMove | NListBox::kOwnsModel),
            NListBox::kSkipDisabled | NListBox::kSelectOnMove | NListBox::kOwnsModel);
  EXPECT_FALSE(menu.ScrollBar->visible);
  EXPECT_EQ(menu.MinClientSize.Width, 100);
  ASSERT_EQ(menu.Children.size(), 2u);
  EXPECT_EQ(Text(menu.Children[1]->Name), "Close");
  EXPECT_EQ(menu.Children[1]->StyleElement, 1);
}

TEST_F(ComboEditMenuTest, HundredItemsTakeTwoColumnsOnAWorkArea1080High) {
  // A column of 1080 pixels holds 1080 / 20 = 54 rows, so 100 items need two columns; shared
  // evenly, that makes 50 rows or 1000 pixels.
  NHeadlessDisplay::SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 96}});
  NComboEditMenu& menu = MakeMenu(100);
  int32_t x = 0, y = 0;
  menu.GetExtraSize(x, y);
  EXPECT_EQ(menu.RowHeight, 20);
  EXPECT_EQ(menu.FixedItemHeight, 20);
  EXPECT_TRUE(menu.HeightScaled);
  EXPECT_EQ(menu.ColumnCount, 2);
  EXPECT_EQ(y, 50 * 20);
  EXPECT_FALSE(menu.HasSubmenuItems);

  // Fewer items later keep the columns: the count never shrinks.
  static_cast<NItemArrayModel&>(*menu.GetModel()).Items.Truncate(10);
  // Ten items would fit into one column of 200 pixels, but the two columns of the first call
  // remain, which gives 5 rows and a height of 100.
  menu.GetExtraSize(x, y);
  EXPECT_EQ(menu.ColumnCount, 2);
  EXPECT_EQ(y, 5 * 20);
}

TEST_F(ComboEditMenuTest, OpensAtThePointerInsideTheWorkArea) {
  // A task bar of 100 pixels on the left.
  NHeadlessDisplay::SetMonitors({{{0, 0, 1920, 1080}, {100, 0, 1920, 1040}, 96}});
  // The flags name the edge of the work area that the menu is pushed against; where all three are
  // false, its top left corner lies at the pointer.
  struct Case {
    NPoint pointer;
    bool atRight, atLeft, atBottom;
  } cases[] = {
      {{500, 400}, false, false, false},
      {{1910, 400}, true, false, false},
      {{20, 400}, false, true, false},
      {{500, 1035}, false, false, true},
  };
  NComboEditMenu& menu = MakeMenu(5);
  for (const Case& c : cases) {
    ::SetCursorPos(c.pointer.X, c.pointer.Y);
    menu.ShowModeless();
    const NRect rect = system->GetRect(&menu);
    // Rectangles include their last pixel, so a work area ending at 1920 has 1919 as its last
    // column. A menu opened at 1910 is moved left until its right side is 1919, and one opened at
    // 20 is moved right to 100, beside the task bar.
    EXPECT_EQ(rect.Left, c.atLeft    ? 100
                         : c.atRight ? 1919 - (rect.Right - rect.Left)
                                     : c.pointer.X)
        << c.pointer.X;
    EXPECT_EQ(rect.Right == 1919, c.atRight) << c.pointer.X;
    EXPECT_EQ(rect.Top, c.atBottom ? 1039 - (rect.Bottom - rect.Top) : c.pointer.Y) << c.pointer.Y;
    EXPECT_EQ(menu.Result, -1);
    // Esc closes the menu before the next case shows the same object again at another pointer
    // position.
    Key(menu, 27);
    EXPECT_FALSE(Shown(menu));
  }
}

TEST_F(ComboEditMenuTest, EscInTheThirdLevelClosesTheWholeChainWithoutAChoice) {
  OpenThreeLevels();
  // The key goes to the deepest menu, yet the cancel result arrives in the root. The parent links
  // of both submenus are cleared too, so neither refers to a menu it no longer hangs below.
  EXPECT_EQ(Key(*deepest, 27), 1);
  EXPECT_FALSE(Shown(*root) || Shown(*middle) || Shown(*deepest));
  EXPECT_EQ(root->Result, -1);
  EXPECT_EQ(root->ModalResult, NControl::kResultCancel);
  EXPECT_EQ(root->ChosenItem, nullptr);
  EXPECT_EQ(root->OpenedSubmenu, nullptr);
  EXPECT_EQ(middle->ParentMenu, nullptr);
  EXPECT_EQ(deepest->ParentMenu, nullptr);
}

TEST_F(ComboEditMenuTest, LeftClosesOnlyTheSubmenuAndThoseBelowIt) {
  OpenThreeLevels();
  // The root's run goes on after this key: its Result remains -1, and its link to the submenu is
  // cleared so that another one can be opened from it.
  EXPECT_EQ(Key(*middle, 37), 1);
  EXPECT_TRUE(Shown(*root));
  EXPECT_FALSE(Shown(*middle) || Shown(*deepest));
  EXPECT_EQ(root->OpenedSubmenu, nullptr);
  EXPECT_EQ(middle->ParentMenu, nullptr);
  EXPECT_EQ(root->Result, -1);
  // Left in a root without owner does nothing.
  EXPECT_EQ(Key(*root, 37), 1);
  EXPECT_TRUE(Shown(*root));
}

TEST_F(ComboEditMenuTest, TheCloseButtonClosesTheWholeChain) {
  OpenThreeLevels();
  // No click is sent: the test ends the root directly with the cancel result, which has to take
  // the submenus down as well.
  root->EndModal(NControl::kResultCancel);
  EXPECT_FALSE(Shown(*root) || Shown(*middle) || Shown(*deepest));
  EXPECT_EQ(root->OpenedSubmenu, nullptr);
  EXPECT_EQ(root->Result, -1);
}

TEST_F(ComboEditMenuTest, ChoosingInASubmenuEndsTheRootWithTheItemsValue) {
  OpenThreeLevels();
  // Keeps the source of the event, which shows that the item names itself as sender and not the
  // menu it stands in.
  struct Listener : NEventTarget {
    void OnChosen(NEventData& data) { source = data.source; }
    void* source = nullptr;
  } listener;
  NMenuItem& item = *deepest->GetMenuItem(1);
  item.OnChosen.Connect(listener, &Listener::OnChosen);
  Hover(*deepest, 1);
  EXPECT_EQ(Key(*deepest, 13), 1);
  Drain();
  EXPECT_EQ(listener.source, &item);
  EXPECT_EQ(root->ChosenItem, &item);
  // The value of the deepest menu's item travels up to the root, so a caller that holds only the
  // root can read the choice there.
  EXPECT_EQ(root->Result, 201);
  EXPECT_EQ(root->ModalResult, NControl::kResultOk);
  EXPECT_FALSE(Shown(*root) || Shown(*middle) || Shown(*deepest));
}

TEST_F(ComboEditMenuTest, HoveringOpensAndLeavesSubmenusAndKeepsTheFocus) {
  root = &MakeMenu(3);
  middle = &MakeSubmenu(*root, 1, 2);
  root->ShowModeless();
  Hover(*root, 1);
  EXPECT_TRUE(Shown(*middle));
  EXPECT_EQ(middle->ParentMenu, root);
  EXPECT_EQ(system->GetForegroundControl(), root);
  // Beside the item: right of the root, at the item's row.
  EXPECT_EQ(middle->Pos.X, root->Pos.X + root->Size.Width);
  // Row 1 starts one row height of 20 pixels below the top of the root's client area, and the top
  // of the submenu is aligned with it.
  EXPECT_EQ(middle->Pos.Y, root->Pos.Y + root->ClientRect.Top + 20);
  // Row 2 has no submenu, so moving there closes the one opened from row 1.
  Hover(*root, 2);
  EXPECT_FALSE(Shown(*middle));
  EXPECT_EQ(root->OpenedSubmenu, nullptr);
  EXPECT_TRUE(Shown(*root));
}

TEST_F(ComboEditMenuTest, DisabledItemsNeitherChooseNorOpen) {
  root = &MakeMenu(3);
  middle = &MakeSubmenu(*root, 1, 2);
  root->GetMenuItem(0)->SetEnabled(false);
  root->GetMenuItem(1)->SetEnabled(false);
  root->ShowModeless();
  // The current index is set directly, which puts it on a disabled row; the keys must then be
  // refused because of the item's state. They still answer 1, so they count as handled.
  root->CurrentIndex = 0;
  EXPECT_EQ(Key(*root, 13), 1);
  root->CurrentIndex = 1;
  EXPECT_EQ(Key(*root, 39), 1);
  EXPECT_EQ(Key(*root, 32), 1);
  EXPECT_TRUE(Shown(*root));
  EXPECT_FALSE(Shown(*middle));
  EXPECT_EQ(root->Result, -1);
  EXPECT_EQ(root->ChosenItem, nullptr);
}

TEST_F(ComboEditMenuTest, AClickOnADisabledItemKeepsTheMenuOpenAndOnAnEnabledOneChooses) {
  root = &MakeMenu(3);
  root->GetMenuItem(1)->SetEnabled(false);
  root->ShowModeless();
  // A click is a press and a release. Row n begins at n * 20, and the added 5 keeps the point
  // inside the row: row 2 is hit at y 45.
  const auto click = [&](int32_t row) {
    for (int32_t type : {NInputEvent::kLeftDown, NInputEvent::kLeftUp}) {
      NInputEvent event;
      event.source = root;
      event.type = type;
      event.x = 10;
      event.y = row * 20 + 5;
      root->RouteEvent(event);
      Drain();
    }
  };
  click(1);
  EXPECT_TRUE(Shown(*root));
  EXPECT_EQ(root->Result, -1);
  click(2);
  EXPECT_FALSE(Shown(*root));
  EXPECT_EQ(root->Result, 102);
  EXPECT_EQ(root->ChosenItem, root->GetMenuItem(2));
}

TEST_F(ComboEditMenuTest, LosingActivationOutsideTheChainClosesItWithoutAChoice) {
  NControl& other = Make("Other");
  Create(other);
  // The other window exists before the chain opens, so its ShowWindow further down is the step
  // that moves activation out of the chain.
  OpenThreeLevels();
  // Activation moving inside the chain keeps it open.
  root->BringToFront();
  EXPECT_TRUE(Shown(*root) && Shown(*middle) && Shown(*deepest));
  other.ShowWindow();
  EXPECT_FALSE(Shown(*root) || Shown(*middle) || Shown(*deepest));
  EXPECT_EQ(root->Result, -1);
  EXPECT_EQ(root->ModalResult, NControl::kResultCancel);
}

TEST_F(ComboEditMenuTest, AMenuOfTheChainIsNotOpenedBelowItself) {
  root = &MakeMenu(2);
  middle = &MakeSubmenu(*root, 1, 2);
  // Row 1 of the middle menu points back to the root, which makes a loop in the item data.
  middle->GetMenuItem(1)->SetSubmenu(root, false);
  root->ShowModeless();
  Hover(*root, 1);
  ASSERT_EQ(root->OpenedSubmenu, middle);
  Hover(*middle, 1);
  EXPECT_EQ(middle->OpenedSubmenu, nullptr);
  // Opening the root below the middle menu would give it a parent and turn the chain into a ring
  // without a root. Its parent therefore stays null, and GetRoot still ends there.
  EXPECT_EQ(root->ParentMenu, nullptr);
  EXPECT_EQ(&middle->GetRoot(), root);
}

TEST_F(ComboEditMenuTest, ShowModalAnswersWhetherAnItemWasChosen) {
  NComboEditMenu& menu = MakeMenu(3);
  // ShowModal returns only when the run has ended, so the key that ends it is posted beforehand
  // and dispatched inside the modal loop.
  PostKey(menu, 27);
  EXPECT_EQ(menu.ShowModal(), NControl::kResultCancel);
  EXPECT_EQ(menu.Result, -1);
  // The main loop runs between the openings and takes the first run's request.
  system->ProcessPendingMessages();
  menu.CurrentIndex = 2;
  PostKey(menu, 13);
  EXPECT_EQ(menu.ShowModal(), NControl::kResultOk);
  EXPECT_EQ(menu.Result, 102);
  EXPECT_FALSE(Shown(menu));
}

TEST_F(ComboEditMenuTest, TheCursorIsALinkOverAnItem) {
  NComboEditMenu& menu = MakeMenu(2);
  menu.ShowModeless();
  NCursor* custom = nullptr;
  // With rows of 20 pixels, y 25 lies in the second row, while y 45 lies below the last one and
  // gets a different shape.
  EXPECT_EQ(menu.GetCursorShape({10, 25}, custom), 4);
  EXPECT_EQ(menu.GetCursorShape({10, 45}, custom), 5);
}

// A window that notes the input it is given.
class OwnerWindow : public NControl {
public:
  using NControl::NControl;
  // Answers 1 for every event, so the menu sees its keys as handled, but records key presses and
  // close notices alone.
  int32_t OnMouse(NInputEvent& event) override {
    if (event.type == NInputEvent::kKeyDown || event.type == NComboEditMenu::kMenuClosedEvent)
      seen.push_back(
          {event.type, event.type == NInputEvent::kKeyDown ? event.key : event.value, event.other});
    return 1;
  }

  // The value is the key of a key press or the result code of a close notice; in a notice, other
  // is the menu that sent it.
  struct Seen {
    int32_t type, value;
    NWindowControl* other;
  };
  std::vector<Seen> seen;
};

TEST_F(ComboEditMenuTest, AnOwnerIsToldOfTheCloseAndGetsTheSideKeys) {
  OwnerWindow& owner = Make<OwnerWindow>("Owner");
  Create(owner);
  root = &MakeMenu(2);
  middle = &MakeSubmenu(*root, 1, 2);
  root->ShowModeless();
  root->Owner = &owner;
  EXPECT_EQ(Key(*root, 37), 1);
  // Row 0 has no submenu, so Right has nothing to open and goes to the owner.
  root->CurrentIndex = 0;
  EXPECT_EQ(Key(*root, 39), 1);
  EXPECT_EQ(Key(*root, 27), 1);
  ASSERT_EQ(owner.seen.size(), 3u);
  EXPECT_EQ(owner.seen[0].value, 37);
  EXPECT_EQ(owner.seen[1].value, 39);
  EXPECT_EQ(owner.seen[2].type, NComboEditMenu::kMenuClosedEvent);
  EXPECT_EQ(owner.seen[2].value, NControl::kResultCancel);
  EXPECT_EQ(owner.seen[2].other, root);
  // The owner decides: the menu is still shown, and losing activation leaves it so.
  EXPECT_TRUE(Shown(*root));
  owner.ShowWindow();
  EXPECT_TRUE(Shown(*root));
}

TEST_F(ComboEditMenuTest, KeyReleasesOfTheMenuKeysAreConsumed) {
  NComboEditMenu& menu = MakeMenu(2);
  for (int32_t key : {13, 27, 32, 37, 39})
    EXPECT_EQ(Key(menu, key, NInputEvent::kKeyUp), 1) << key;
}

TEST(NMenuItemTest, RowHoldsTheEscapedTextBesideTheIcon) {
  const std::string head =
      "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
      "fillalpha=50 padding=3><center>";
  EXPECT_EQ(Text(BuildMenuItemRowMarkup(NString("Save"), 17, false)),
            head + "<img icon=eye align=center valign=center></center></td>"
                   "<td valign=center><left>Save</td></tr>");
  // An icon of -1 leaves the icon cell empty but keeps it, so texts line up with those of rows
  // that have an icon. The less-than sign and the ampersand are escaped, so the text cannot act as
  // markup inside the bold tags.
  EXPECT_EQ(Text(BuildMenuItemRowMarkup(NString("a<b & c"), -1, true)),
            head + "</center></td><td valign=center><left><b>a&lt;b &amp; c</b></td></tr>");
}

TEST(NMenuItemTest, TextItemsShowTheirRowMarkupWithoutBorders) {
  NMenuItem item(NString("Open"), 17, 5, true);
  ASSERT_NE(item.Caption.Get(), nullptr);
  EXPECT_TRUE(item.Caption.IsMarkup());
  EXPECT_EQ(Text(item.Caption.GetText()), Text(BuildMenuItemRowMarkup(NString("Open"), 17, true)));
  EXPECT_EQ(item.Caption.Get()->BorderX, 0);
  EXPECT_EQ(item.Caption.Get()->BorderY, 0);
  EXPECT_EQ(item.Value, 5);
  EXPECT_TRUE(item.IsEnabled());
  // A value passed to the constructor does not count as an id.
  EXPECT_FALSE(item.HasId());
  EXPECT_EQ(item.GetSubmenu(), nullptr);

  const NCaptionHandle caption(NString("Plain"), 8);
  // Built from a finished caption, the item shares that caption object instead of making row
  // markup, and it keeps a negative value as given.
  NMenuItem shared(caption, -3);
  EXPECT_EQ(shared.Caption.Get(), caption.Get());
  EXPECT_EQ(shared.Value, -3);
}

} // namespace
