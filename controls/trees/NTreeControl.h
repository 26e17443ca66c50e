#pragma once
// The tree control: a hierarchy of items shown as rows, one row per visible
// item, indented by its depth, with optional connecting lines, an expander
// for items that can open, an optional check box and the item's caption, in
// the scrolled row area of NItemListControl. GUI thread; its events are
// posted.
//
// NTreeControlT is written over its item type, so trees whose items list
// their children on demand share it. An item type provides:
//   Item* Parent, *Next, *Previous; int32_t Depth; NTreeItemListT<Item>
//   Children; uint8_t Flags (the NTreeItemFlags bits), and
//   NCaptionHandle GetCaption(uint8_t paintFlags) const  - what a row shows;
//   NString GetId() const        - the text the item is named by;
//   bool CanOpen()               - whether an expander is shown;
//   void EnsureListed()          - fills Children when they are made lazily;
//   void ForgetChildren()        - drops lazily made children when closing.
// NTreeItem is the plain item: its children exist as long as it does.
//
// Where the operations live: the plain item, the help, the painting helpers
// and the "treecontrol" reader in NTreeControl.cpp; the template's rows,
// opening and checks in NTreeControlRows.h, its input in
// NTreeControlInput.h, its painting in NTreeControlPaint.h; its stored
// state in NTreeControlState.h, which a file instantiating the template for
// another item type includes.

#include <cstdint>
#include <vector>

#include "controls/lists/NItemListControl.h"
#include "params/values/NCaptionHandle.h"

class NDrawer;

// The bits of an item's Flags; the layout of the list item state byte.
struct NTreeItemFlags {
  static constexpr uint8_t kCheckMask = 0x03;
  static constexpr uint8_t kEnabled = 0x04;
  // Handed to the style for the enabled selection; never stored.
  static constexpr uint8_t kSelected = 0x08;
  static constexpr uint8_t kOpen = 0x10;
  static constexpr uint8_t kHasCheckBox = 0x20;
  // Enabled, open, with a check box, unchecked.
  static constexpr uint8_t kNew = kEnabled | kOpen | kHasCheckBox;
};

// An item's children in display order; the items are the list's.
template <class Item>
class NTreeItemListT {
public:
  NTreeItemListT() = default;
  NTreeItemListT(const NTreeItemListT&) = delete;
  NTreeItemListT& operator=(const NTreeItemListT&) = delete;
  ~NTreeItemListT() { Clear(false, true); }

  int32_t Count() const { return static_cast<int32_t>(mItems.size()); }
  Item* operator[](int32_t index) const { return mItems[static_cast<size_t>(index)]; }
  Item* Last() const { return mItems.empty() ? nullptr : mItems.back(); }
  auto begin() const { return mItems.begin(); }
  auto end() const { return mItems.end(); }

  // Appends item (taken over) and links it after the last child of parent.
  Item& Append(Item* item, Item* parent);
  // Unless forgetOnly each item is deleted (its data when owned, its caption
  // reference, its children); with freeArray the storage goes too.
  void Clear(bool forgetOnly, bool freeArray);

  // -- Lookup by name ---------------------------------------------------------
  // The index of the first item whose id compares equal to name in natural
  // order without case; -1 for none. Numbers compare by value only where they
  // start a word: "Take 1" finds "Take 01", "Take1" does not find "Take01".
  int32_t FindByName(const NString& name) const {
    for (size_t i = 0; i < mItems.size(); ++i)
      if (CompareNaturalNoCase(mItems[i]->GetId(), name) == 0) return static_cast<int32_t>(i);
    return -1;
  }

private:
  std::vector<Item*> mItems;
};

// What an owning code attaches to an item; deleted with it when owned.
class NTreeItemData {
public:
  virtual ~NTreeItemData() = default;
};

// The plain item record.
struct NTreeItem {
  // Data is deleted with the item.
  static constexpr int32_t kDataOwned = 2;

  NTreeItem();
  NTreeItem(const NTreeItem&) = delete;
  NTreeItem& operator=(const NTreeItem&) = delete;
  ~NTreeItem();

  // A new child with the flags of a new item and its own empty caption,
  // appended to Children.
  NTreeItem& AddChild();
  // Reads this item and its descendants from an element of a "treecontrol"
  // description ("text", "icon" and the other caption keys, "check",
  // "hascheckbox", "enabled", "open", "selected", one child per "item"
  // sub-element). depth counts the elements above; deeper than
  // kMaxTreeDescriptionDepth raises "GUI description nested too deeply.".
  // Returns the last item in document order whose "selected" is not 0, or
  // null.
  NTreeItem* ReadAttributes(NXmlElement& element, int32_t depth = 0);

  // The item concept of NTreeControlT.
  NCaptionHandle GetCaption(uint8_t paintFlags) const { return (void)paintFlags, Caption; }
  NString GetId() const;
  bool CanOpen() const { return Children.Count() > 0; }
  void EnsureListed() {}
  void ForgetChildren() {}

  NTreeItem* Parent = nullptr;
  NTreeItem* Next = nullptr;
  NTreeItem* Previous = nullptr;
  int32_t Depth = 0;
  NTreeItemListT<NTreeItem> Children;
  uint8_t Flags = NTreeItemFlags::kNew;
  NCaptionHandle Caption;
  int32_t DataOwnership = 0;
  NTreeItemData* Data = nullptr;
};

// The record of the tree's item events: control is the tree.
template <class Item>
struct NTreeEventData : NControlEventData {
  Item* item = nullptr;
};

// Tree description elements nest at most this deep.
constexpr int32_t kMaxTreeDescriptionDepth = 256;

template <class Item>
class NTreeControlT : public NItemListControl {
public:
  using EventData = NTreeEventData<Item>;

  // Style metrics: the tree row height and the check box side.
  static constexpr int32_t kMetricItemHeight = 10;
  static constexpr int32_t kMetricCheckBoxSize = 11;

  NTreeControlT(NControl* parent, const NString& name);
  ~NTreeControlT() override;

  // -- NControl's operations ----------------------------------------------------

  // The row-list attributes, then "showroot".
  void ReadAttributes(NXmlElement& element) override;
  // Width 0, height MinVisibleRows rows.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  // The base's realignment, then RebuildRows.
  void Realign() override;
  void Paint(NDrawer& drawer) override;
  void ExportHelp(NXmlElement& element) override;
  int32_t OnMouse(NInputEvent& event) override;
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;

  void Actualise() override { RebuildRows(); }

  // -- The tree's own operations, in slot order ---------------------------------

  // RebuildRows, then a repaint.
  virtual void Refresh();
  // Paints row index into rowRect.
  virtual void PaintItem(NDrawer& drawer, const NRect& rowRect, const NRect& clientRect,
                         int32_t index);
  // A new reference to what item's row shows.
  virtual NCaptionHandle GetItemCaption(Item& item, uint8_t paintFlags) {
    return item.GetCaption(paintFlags);
  }

  // -- Root, rows and scrolling ---------------------------------------------------

  // A fresh root (empty caption, the flags of a new item), set with SetRoot.
  Item& NewRoot();
  // Replaces the root (the old one deleted when OwnsRoot); once the window
  // has been laid out the selection is cleared and the rows rebuilt.
  void SetRoot(Item* item);
  // Lists the visible items into Rows and updates the scroll range and the
  // selection.
  void RebuildRows();
  void UpdateMetrics();
  // Brings item's row into view, opening its ancestors when it is no row.
  void ScrollToItem(Item* item);
  void ScrollToRow(int32_t index);
  // Makes row index the selection; nothing outside Rows or when selected.
  void SelectRow(int32_t index, bool notify);
  // The row of item; -1 when it is none.
  int32_t FindRow(const Item* item) const;
  Item* GetRow(int32_t index) const {
    return index >= 0 && index < GetRowCount() ? Rows[static_cast<size_t>(index)] : nullptr;
  }
  int32_t GetRowCount() const { return static_cast<int32_t>(Rows.size()); }

  // -- Opening and checks ---------------------------------------------------------

  void ToggleOpen(Item* item);
  // An enabled item's check state 0 becomes 1, any other 0.
  void ToggleCheck(Item* item);
  // Below item (null: the root): opening opens the whole subtree, closing
  // only the direct children; item's ancestors follow.
  void SetOpenAll(Item* item, bool open, bool refresh);

  // -- Hit tests ------------------------------------------------------------------

  // The row under a point in control coordinates; -1 when none.
  int32_t HitRow(NPoint point) const;
  bool HitsCheckBox(const Item& item, int32_t x) const;
  bool HitsExpander(Item& item, int32_t x) const;
  // The level an item is painted at: its depth, one deeper with the root shown.
  int32_t GetLevel(const Item& item) const { return item.Depth + (ShowRoot ? 1 : 0); }

  // -- Fields, in declaration order -------------------------------------------

  Item* Root = nullptr;
  Item* Selected = nullptr;
  // The visible items in display order.
  std::vector<Item*> Rows;
  // Non-zero: connecting lines and expanders are painted.
  int32_t ShowLines = 1;
  int32_t LeftMargin = 2;
  int32_t Indent = 14;
  int32_t LineOffset = 5;
  int32_t LineGap = 2;
  int32_t ExpanderSize = 9;
  // Scrolled to once the rows have a height.
  Item* PendingScrollItem = nullptr;
  // A check box was toggled (item set).
  NEvent<EventData> OnItemCheck;
  // An item was opened or closed (item set).
  NEvent<EventData> OnItemOpen;
  bool OwnsRoot : 1 = true;
  bool ShowRoot : 1 = true;
  bool OpenOnClick : 1 = false;
  bool CloseOthersOnClick : 1 = true;

private:
  void OnScrollChanged(NControlEventData& data);
  void DeleteRoot();
  // The pre-order walk of RebuildRows; true when it met Selected.
  bool ListRows(Item* item);
  void UpdateScrollRange();
  void OpenAncestors(Item* item);
  // Whether ancestor lies above item.
  static bool IsBelow(const Item* item, const Item* ancestor);
  void InvalidateRow(int32_t index);
  void PostItemEvent(NEvent<EventData>& event, Item* item);
  // Input steps (NTreeControlInput.h).
  int32_t OnPress(NInputEvent& event);
  int32_t OnKeyDown(NInputEvent& event);
  int32_t OnKeyUp(NInputEvent& event);
  int32_t OnWheel(NInputEvent& event);
  // Paint steps (NTreeControlPaint.h).
  void PaintLines(NDrawer& drawer, Item& item, const NRect& row, int32_t x0, int32_t x);

  // -- Stored state ---------------------------------------------------------------
  // Open items, check states and the selection in the window-state element,
  // items named by their ids (NTreeControlState.h).
public:
  // The base's attributes, "selected" with the path to the selection, and
  // the root's "open", "check" and "item" elements. True when the base or
  // the path wrote anything.
  bool SaveWindowState(NXmlElement& element) override;
  // The base's attributes, then open states, checks and the selection.
  void LoadWindowState(NXmlElement& element) override;
  // Writes item's state and its descendants' into element; true when
  // anything was written.
  virtual bool StoreItem(Item& item, NXmlElement& element);
  // Reads item's state and its descendants' from element. The call on the
  // root ends, with OpenOnClick, by closing the root's children.
  virtual void LoadItem(Item& item, NXmlElement& element);
  // "check" = 1 when checks are shown and item is checked in any state.
  bool StoreCheck(Item& item, NXmlElement& element);
  // A sub-element name holding one "item" per named item from below the
  // root down to item; true when it holds any.
  bool StoreSelectedPath(Item* item, NXmlElement& element, const NString& name);
  // The deepest item the "item" steps of sub-element name lead to from the
  // root; the root when there is no such sub-element (an empty one is added).
  Item* FindItemByPath(NXmlElement& element, const NString& name);
  // The first child whose id equals id ignoring case; -1 for none or an
  // empty id.
  int32_t FindChildById(Item& item, const NString& id) const;
  // item and its descendants closed and unchecked.
  void ClearOpenAndChecks(Item& item);
};

// The tree over plain items, the control behind the "treecontrol" element.
class NTreeControl : public NTreeControlT<NTreeItem> {
public:
  NTreeControl(NControl* parent, const NString& name);
  ~NTreeControl() override;

  // The tree's attributes, then the item tree from the element's first
  // "item" sub-element (an empty one is added when there is none), the
  // candidate selection, "checkboxes", "showroot" and "open".
  void ReadItemTree(NXmlElement& element);
};

// Shared by every instance of the template (NTreeControl.cpp).
namespace NTreeControlDetail {
// The five help lines of every tree.
void ExportTreeHelp(NXmlElement& element);
NRect Intersect(const NRect& a, const NRect& b);
} // namespace NTreeControlDetail

#include "controls/trees/NTreeControlInput.h"
#include "controls/trees/NTreeControlPaint.h"
#include "controls/trees/NTreeControlRows.h"
