#pragma once
// The drop-down menu of the combo-edit: a list box of menu items in a
// top-level window of its own, opened at the pointer, laid out in columns
// when the items do not fit the screen's height, with chains of sub-menus
// opened from items that carry one, driven by Enter, Space, Esc, Left and
// Right, and closed when it loses activation. The window is made once and
// reused for every opening. GUI thread.
//
// A chain is a root menu and the sub-menus opened below it, each linked to
// the one that opened it (ParentMenu) and to the one it opened
// (OpenSubmenu); the root records the choice and ends the run.

#include <cstdint>

#include "controls/lists/NListBox.h"

class NMenuItem;

class NComboEditMenu : public NListBox {
public:
  // The input event kind that tells the owner the menu closed: source and
  // other the menu, value the closing code.
  static constexpr int32_t kMenuClosedEvent = 21;
  static constexpr int32_t kElementMenu = 23;
  static constexpr int32_t kCursorLink = 4;
  static constexpr int32_t kCursorNo = 5;
  // The standard icon that marks an item with a sub-menu.
  static constexpr int32_t kIconSubmenu = 1;
  static constexpr int32_t kColorShape = 1;

  // A hidden menu window owned by owner's window, with an owned, empty
  // model of menu items and a "Close" button at the bottom.
  NComboEditMenu(NControl* owner, const NString& name);

  // -- NControl's and the list box's operations ----------------------------

  // The columns and rows the items take in the work area of the menu's
  // monitor; the list box's own extra size at least.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  int32_t OnMouse(NInputEvent& event) override;
  // The open chain below the menu goes with it, however the menu is hidden.
  void OnHide() override;
  // The list a combo edit drops.
  NBackendWindowKind GetWindowKind() const override { return NBackendWindowKind::kDropdownMenu; }
  // The link cursor over an item, "no" elsewhere.
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;
  // Placed at the pointer and run modally; 2 when nothing was chosen, else
  // 1 (Result holds the value).
  int32_t ShowModal() override;
  // Placed at the pointer and shown without a loop; ending it stores the
  // result and closes it.
  void ShowModeless() override;
  // The caption beside the sub-menu arrow strip, in the item's state.
  void PaintItemCaption(NDrawer& drawer, NCaptionHandle& caption, const NRect& rect, bool enabled,
                        int32_t index) override;
  // The list box's step, then Choose on a left release.
  void ItemClicked(NInputEvent& event, int32_t index) override;

  // -- Items, placement and the chain -----------------------------------------

  // Appends item to the owned model.
  NMenuItem& AddItem(NMenuItem* item);
  NMenuItem* GetMenuItem(int32_t index) const;
  // Takes over control's style (when given) and moves the window to the
  // pointer, inside the work area; clears the choice and the chain.
  void PlaceAtPointer(NControl* control);
  // Opens submenu beside item index (null: only closes the open chain).
  void OpenSubmenu(NComboEditMenu* submenu, int32_t index);
  // Hides and unlinks every menu opened below this one, deepest last.
  void CloseOpenChain();
  // Opens the current item's sub-menu, or closes the open chain.
  void OnCurrentItemChanged(NListEventData& data);
  // Opens the current item's sub-menu, or chooses the item.
  void Choose();
  // Closes the open chain, then tells the owner, or ends the window.
  void Close(int32_t code);
  // The menu at the top of the chain.
  NComboEditMenu& GetRoot();

  // -- Fields, in declaration order -------------------------------------------

  NMenuItem* ChosenItem = nullptr;
  // The chosen item's value; -1 while nothing is chosen.
  int32_t Result = -1;
  // Some item carries a sub-menu; set by every size computation.
  bool HasSubmenuItems = false;
  NComboEditMenu* OpenedSubmenu = nullptr;
  NComboEditMenu* ParentMenu = nullptr;
  // Told when the menu closes (kMenuClosedEvent); null: the menu ends as a
  // window.
  NControl* Owner = nullptr;
  int32_t ArrowSpacing = 12;

private:
  NComboEditMenu* SubmenuOf(int32_t index) const;
  bool IsInChain(const NWindowControl* window) const;
  void HideFromChain();
  void CancelChain();
  int32_t OnKeyDown(NInputEvent& event);
  int32_t OnLeft(NInputEvent& event);
  int32_t OnRight(NInputEvent& event);
  int32_t OnDeactivated(NInputEvent& event);
  int32_t SubmenuIconWidth(NDrawer& drawer) const;
  // The widest caption (plus extra) and the tallest, laid out for the work
  // area's width.
  void MeasureCaptions(NDrawer& drawer, int32_t extra, int32_t areaWidth, int32_t& widest,
                       int32_t& tallest);
};
