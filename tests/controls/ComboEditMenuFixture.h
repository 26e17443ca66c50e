#pragma once
// Combo-edit menus on the headless window system: a shown main window in a
// frameless style owns them, their rows are 20 pixels high, and keys and
// hovering reach them as the window routes them.

#include <gtest/gtest.h>

#include "controls/menus/NComboEditMenu.h"
#include "controls/menus/NMenuItem.h"
#include "core/events/NEventQueue.h"
#include "gui/WindowedControlFixture.h"

// A style whose controls have no frame: the content is the whole control.
class FramelessStyle : public FakeStyle {
public:
  using FakeStyle::FakeStyle;
  void GetContentRects(const NWindowControl* control, NRect& frame, NRect& content) override {
    frame = content = {0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
  }
};

class ComboEditMenuTest : public WindowedControlTest {
protected:
  void SetUp() override {
    WindowedControlTest::SetUp();
    main = &Make("Main");
    main->SetStyle(&style);
    Create(*main);
    main->ShowWindow();
  }
  void TearDown() override {
    windows.clear();
    WindowedControlTest::TearDown();
  }

  NComboEditMenu& MakeMenu(int32_t count) {
    auto* menu = new NComboEditMenu(main, NString("Menu"));
    windows.emplace_back(menu);
    menu->FixedItemHeight = 20;
    for (int32_t i = 0; i < count; ++i)
      menu->AddItem(new NMenuItem(NCaptionHandle(NString(), 8), 100 + i));
    return *menu;
  }
  // A menu of count items that item index of parent opens; parent's item owns it.
  NComboEditMenu& MakeSubmenu(NComboEditMenu& parent, int32_t index, int32_t count) {
    auto* menu = new NComboEditMenu(main, NString("Submenu"));
    menu->FixedItemHeight = 20;
    for (int32_t i = 0; i < count; ++i)
      menu->AddItem(new NMenuItem(NCaptionHandle(NString(), 8), 200 + i));
    parent.GetMenuItem(index)->SetSubmenu(menu, true);
    return *menu;
  }
  static int32_t Key(NControl& window, int32_t key, int32_t type = NInputEvent::kKeyDown) {
    NInputEvent event;
    event.source = &window;
    event.type = type;
    event.key = key;
    return window.RouteEvent(event);
  }
  static void Drain() { NEventQueue::ProcessQueue().ExecutePending(); }
  // Makes index current as a move over it does, and lets the menu react.
  static void Hover(NComboEditMenu& menu, int32_t index) {
    menu.SetCurrentItem(index, true);
    Drain();
  }
  bool Shown(NControl& window) { return system->IsVisible(&window); }
  // A three-level chain: root item 1 opens middle, middle's item 2 opens deepest.
  void OpenThreeLevels() {
    root = &MakeMenu(4);
    middle = &MakeSubmenu(*root, 1, 3);
    deepest = &MakeSubmenu(*middle, 2, 2);
    root->ShowModeless();
    Hover(*root, 1);
    ASSERT_EQ(Key(*root, 39), 1);
    Hover(*middle, 2);
    ASSERT_EQ(Key(*middle, 39), 1);
    ASSERT_TRUE(Shown(*root) && Shown(*middle) && Shown(*deepest));
    ASSERT_EQ(root->OpenedSubmenu, middle);
    ASSERT_EQ(middle->OpenedSubmenu, deepest);
    ASSERT_EQ(deepest->ParentMenu, middle);
    ASSERT_EQ(&deepest->GetRoot(), root);
  }

  FramelessStyle style{log};
  NControl* main = nullptr;
  NComboEditMenu* root = nullptr;
  NComboEditMenu* middle = nullptr;
  NComboEditMenu* deepest = nullptr;
};
