#pragma once
// The pop-up menu of the GUI: the combo-edit's menu window (sizing into
// columns, the sub-menu arrow, the chain, keys and focus loss) under the
// names context menus, described menus and the menu bar use, with
// separators, a 64-bit chosen value, menus read from "item" elements, and a
// host that fills a menu on request and hands the choice back when it
// closes. GUI thread.

#include <cstdint>

#include "controls/menus/NComboEditMenu.h"
#include "core/events/NEvent.h"

class NMenuItem;
class NXmlElement;

class NPopupMenu : public NComboEditMenu {
public:
  // Menu descriptions nest at most this many "item" levels.
  static constexpr int32_t kMaxDescriptionDepth = 256;

  // An empty, hidden menu window over owner (see NComboEditMenu).
  NPopupMenu(NControl* owner, const NString& name);

  // Placed at the pointer and shown without a modal loop.
  void ShowPopup();
  NBackendWindowKind GetWindowKind() const override { return NBackendWindowKind::kPopupMenu; }
  // The hot row's item is chosen, or its sub-menu opened.
  void ActivateHotItem() { Choose(); }
  // Closes the chain below this menu and opens subMenu beside row (null:
  // only closes); an unchanged request does nothing.
  void OpenSubMenu(int32_t row, NPopupMenu* subMenu);
  // Appends a disabled "<hline>" row; nothing on a menu without rows.
  void AddSeparator();
  // The chosen item's value, read on the root; -1 while nothing is chosen.
  int64_t GetChosenValue();
};

// The menu context menus and described menus make: its attributes are the
// list box's and one row per direct "item" element; an "item" holding
// "item" elements opens a sub-menu read from it.
class NContextMenu : public NPopupMenu {
public:
  NContextMenu(NControl* owner, const NString& name);

  void ReadAttributes(NXmlElement& element) override;
  // The list box's attributes, then the rows; deeper than
  // kMaxDescriptionDepth raises "GUI description nested too deeply.".
  void ReadItems(NXmlElement& element, int32_t depth = 0);

private:
  // A sub-menu under the same parent that takes over this menu's settings.
  NContextMenu* MakeSubMenu();
};

// Shows a context menu on request without waiting: the owner fills it, and
// the choice (-1 without one) comes back once the menu has closed.
class NContextMenuHost : public NEventTarget {
public:
  NContextMenuHost() = default;
  ~NContextMenuHost() override;
  NContextMenuHost(const NContextMenuHost&) = delete;
  NContextMenuHost& operator=(const NContextMenuHost&) = delete;

  virtual void FillContextMenu(NPopupMenu& menu) = 0;
  virtual void OnContextMenuChoice(NPopupMenu& menu, int32_t value, NControl* owner) = 0;

  // Builds a new menu over owner, lets FillContextMenu fill it and, when it
  // has rows, shows it as a pop-up.
  void RunContextMenu(NControl& owner);
  // The menu's window closed: hands the choice on, then deletes the menu.
  void OnPopupClosed(NControlEventData& data);

  NPopupMenu* Menu = nullptr;
  NControl* OwnerControl = nullptr;
};
