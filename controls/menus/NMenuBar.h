#pragma once
// A strip of menu titles, left to right: a title drops its pop-up menu down
// below itself, or, without a menu, acts as a button. The mouse and the Left
// and Right keys (also from inside an open menu) move the highlight; once a
// menu is open, moving to another title opens that title's menu. A choice is
// reported through OnItemChosen. GUI thread.

#include <cstdint>

#include "controls/lists/NListItems.h"
#include "core/containers/NArray.h"
#include "gui/controls/NControl.h"
#include "params/values/NCaptionHandle.h"

class NComboEditMenu;
class NMenuBar;
class NMenuBarItem;
class NMenuItem;

struct NMenuBarItemEventData : NEventData {
  NMenuBarItem* item = nullptr;
};

// A choice on the bar: a title without a menu (menu null, chosen null) or a
// menu item chosen in the bar's menu (menu the root menu).
struct NMenuBarEventData : NEventData {
  NMenuBar* control = nullptr;
  NComboEditMenu* menu = nullptr;
  NMenuBarItem* title = nullptr;
  NMenuItem* chosen = nullptr;
};

class NMenuBarItem : public NEventTarget {
public:
  // A title showing caption, enabled, without a menu.
  explicit NMenuBarItem(const NCaptionHandle& caption);
  // Deletes an owned menu and owned data.
  ~NMenuBarItem() override;
  NMenuBarItem(const NMenuBarItem&) = delete;
  NMenuBarItem& operator=(const NMenuBarItem&) = delete;

  // The menu the title drops down (null: none); with owns the item deletes
  // it. A menu deleted elsewhere leaves the title without a menu.
  void SetMenu(NComboEditMenu* menu, bool owns);
  NComboEditMenu* GetMenu() const { return Menu; }
  bool OwnsMenu() const { return Owns; }

  NCaptionHandle Caption;
  bool Enabled = true;
  // The caption's measured size (NMenuBar::MeasureItems).
  int32_t Width = 0;
  int32_t Height = 0;
  NItemAttachment Data;
  // Posted with the item when the title, having no menu, is clicked.
  NEvent<NMenuBarItemEventData> OnChosen;

private:
  class MenuLink;
  friend class MenuLink;

  void Unlink();

  NComboEditMenu* Menu = nullptr;
  MenuLink* Link = nullptr;
  bool Owns = false;
};

class NMenuBar : public NControl {
public:
  static constexpr int32_t kMenuBarElement = 24;
  // Style metrics: room left and right of a caption, overlap of neighbours.
  static constexpr int32_t kLeftSizeMetric = 15;
  static constexpr int32_t kRightSizeMetric = 16;
  static constexpr int32_t kOverlapSizeMetric = 17;
  static constexpr int32_t kCursorHand = 4;

  NMenuBar(NControl* parent, const NString& name);

  // -- NControl's operations --------------------------------------------------

  // The base's attributes, then a title per direct "item" element, its
  // caption read from it; an "item" holding "item" elements gets a context
  // menu read from it, which the title owns.
  void ReadAttributes(NXmlElement& element) override;

  // The titles side by side, overlapping, and the tallest caption.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  void Realign() override;
  // Every title, the hot one last so that it lies over its neighbours.
  void Paint(NDrawer& drawer) override;
  int32_t OnMouse(NInputEvent& event) override;
  // The hand over an enabled title.
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;

  // -- Titles -----------------------------------------------------------------

  // Appends item; the bar owns it and deletes it with itself.
  NMenuBarItem& AddItem(NMenuBarItem* item);
  int32_t GetCount() const { return Items.Count(); }
  NMenuBarItem* GetItem(int32_t index) const;
  // Paints title index's caption into rect with the drawer in state.
  virtual void PaintItem(NDrawer& drawer, int32_t index, const NRect& rect, uint8_t state);
  // Measures every caption, wrapping ones to height where they can.
  void MeasureItems(int32_t height);
  // Title index's cell, across the bar's height (control coordinates).
  NRect GetItemRect(int32_t index);
  // The first title whose cell holds x while y lies in the client area; -1.
  int32_t HitTest(int32_t x, int32_t y);
  // Moves the highlight to index (-1: none), closing and opening menus.
  void SetHotIndex(int32_t index);
  // Drops title index's menu down while in menu mode.
  void OpenMenu(int32_t index);

  NPointerArray<NMenuBarItem> Items;
  int32_t HotIndex = -1;
  // Moving to a title opens its menu.
  bool MenuOpen = false;
  NEvent<NMenuBarEventData> OnItemChosen;

private:
  struct Metrics {
    int32_t left, right, overlap;
  };
  Metrics GetMetrics();
  void PaintTitle(NDrawer& drawer, int32_t index, uint8_t state);
  void HideHotMenu();
  void ClickTitle(int32_t index);
  void OnMenuClosed(NInputEvent& event);
  int32_t OnKeyDown(NInputEvent& event);
  void HighlightFirstWhenNone();
};
