/*
 * Keeps the flat list of visible rows in step with the item hierarchy, and with it the selection
 * and scroll range. Changes to open bits or the root take effect through RebuildRows, which walks
 * the open items and then settles selection and scrolling. Rows, Selected and PendingScrollItem
 * are bare pointers into the tree, so they are cleared or moved before items go away. ScrollToItem
 * and RebuildRows can call each other, and the order of their steps keeps that finite.
 */
#pragma once
// The tree template's construction, root, rows, scrolling, opening and
// checks. Included by NTreeControl.h.

#include <algorithm>

#include "controls/scales/NScrollBar.h"
#include "controls/trees/NTreeControl.h"
#include "graphics/fonts/NFont.h"
#include "io/xml/NXmlElement.h"
#include "windows/styles/NStyleBase.h"

// -- Item lists -------------------------------------------------------------------

template <class Item>
Item& NTreeItemListT<Item>::Append(Item* item, Item* parent) {
  // Depth comes from the parent at this moment and is not updated later, so a parent must be in
  // its own place before it receives children.
  Item* last = Last();
  item->Parent = parent;
  item->Depth = parent ? parent->Depth + 1 : 0;
  item->Previous = last;
  item->Next = nullptr;
  mItems.push_back(item);
  if (last) last->Next = item;
  return *item;
}

template <class Item>
void NTreeItemListT<Item>::Clear(bool forgetOnly, bool freeArray) {
  // Deleting an item destroys its Children list, which clears itself in turn, so the whole subtree
  // goes. With forgetOnly the items stay alive and someone else must hold them.
  if (!forgetOnly)
    for (Item*& item : mItems) {
      delete item;
      item = nullptr;
    }
  mItems.clear();
  if (freeArray) mItems.shrink_to_fit();
}

// -- Construction -----------------------------------------------------------------

template <class Item>
NTreeControlT<Item>::NTreeControlT(NControl* parent, const NString& name)
    : NItemListControl(parent, name) {
  if (NStyleBase* style = GetStyleInstance()) FixedItemHeight = style->GetMetric(kMetricItemHeight);
  StyleElement = kElementControl;
  TextEffect = false;
  ScrollBar->OnChange.Connect(*this, &NTreeControlT::OnScrollChanged);
}

template <class Item>
NTreeControlT<Item>::~NTreeControlT() {
  DeleteRoot();
}

template <class Item>
void NTreeControlT<Item>::OnScrollChanged(NControlEventData& data) {
  (void)data;
  Invalidate();
}

template <class Item>
void NTreeControlT<Item>::DeleteRoot() {
  Item* root = Root;
  // The pointers are dropped before the delete so that none refers to a deleted item. A root that
  // is not owned is left to its owner.
  Root = Selected = PendingScrollItem = nullptr;
  Rows.clear();
  if (OwnsRoot) delete root;
}

template <class Item>
void NTreeControlT<Item>::ReadAttributes(NXmlElement& element) {
  NItemListControl::ReadAttributes(element);
  if (element.HasAttribute("showroot")) ShowRoot = element.GetAttribute().ToBool();
}

template <class Item>
void NTreeControlT<Item>::ExportHelp(NXmlElement& element) {
  NItemListControl::ExportHelp(element);
  NTreeControlDetail::ExportTreeHelp(element);
}

// -- Root -----------------------------------------------------------------------------

template <class Item>
Item& NTreeControlT<Item>::NewRoot() {
  // OwnsRoot is not changed here: while it is false the new root is not deleted by the tree, which
  // is why ReadItemTree sets it.
  auto* root = new Item;
  SetRoot(root);
  return *root;
}

template <class Item>
void NTreeControlT<Item>::SetRoot(Item* item) {
  // Without this check, setting the current root again would delete it and then keep using it.
  if (item == Root) return;
  DeleteRoot();
  Root = item;
  // Before the window is laid out only the pointer is stored; Realign lists the rows later.
  if (Window && Window->Aligned) Refresh();
}

// -- Rows -----------------------------------------------------------------------------

template <class Item>
void NTreeControlT<Item>::UpdateMetrics() {
  NStyleBase* style = GetStyleInstance();
  // Without a style the previous row height and box size stay in force.
  if (!style) return;
  const int32_t line = style->GetFont(Font, this).GetTextSize(NString("Xg")).Height;
  const int32_t fixed = HeightScaled ? FixedItemHeight : style->ScaleY(FixedItemHeight);
  // The tallest of text, fixed height and style metric wins: 16, 20 and 18 give rows of 20.
  RowHeight = std::max({line, fixed, style->ScaleY(style->GetMetric(kMetricItemHeight))});
  CheckBoxSize = style->ScaleX(style->GetMetric(kMetricCheckBoxSize));
}

template <class Item>
void NTreeControlT<Item>::Realign() {
  NItemListControl::Realign();
  RebuildRows();
}

template <class Item>
void NTreeControlT<Item>::Refresh() {
  RebuildRows();
  Invalidate();
}

template <class Item>
void NTreeControlT<Item>::GetExtraSize(int32_t& x, int32_t& y) {
  UpdateMetrics();
  x = 0;
  y = MinVisibleRows * RowHeight;
}

// Every child of a hidden root is a top-level row.
template <class Item>
void NTreeControlT<Item>::RebuildRows() {
  UpdateMetrics();
  Rows.clear();
  bool metSelected = false;
  if (Root) {
    if (ShowRoot) {
      metSelected = ListRows(Root);
    } else {
      Root->EnsureListed();
      // ListRows stands on the left of the || so that it runs for every child; the other way
      // round, listing would stop once the selection was met.
      for (Item* child : Root->Children) metSelected = ListRows(child) || metSelected;
    }
    // A selection hidden in a closed branch falls back to the first row. With no rows it becomes
    // null, which ends the cycle through ScrollToItem and Refresh.
    if (!metSelected) Selected = Rows.empty() ? nullptr : Rows.front();
  }
  // The deferred scroll runs against the new range.
  UpdateScrollRange();
  if (Item* pending = PendingScrollItem) {
    // Cleared before the call, because ScrollToItem may store the item again while rows have no
    // height, or rebuild the rows itself.
    PendingScrollItem = nullptr;
    ScrollToItem(pending);
  }
  if (!metSelected || !Aligned) ScrollToItem(Selected);
}

template <class Item>
bool NTreeControlT<Item>::ListRows(Item* item) {
  Rows.push_back(item);
  bool met = item == Selected;
  // A closed item is listed but its descendants are not: an open root with closed A, holding A1,
  // and B gives root, A, B.
  if (!(item->Flags & NTreeItemFlags::kOpen)) return met;
  item->EnsureListed();
  for (Item* child : item->Children) met = ListRows(child) || met;
  return met;
}

template <class Item>
void NTreeControlT<Item>::UpdateScrollRange() {
  const int32_t content = GetRowCount() * RowHeight;
  const int32_t page = std::max(ClientRect.Bottom - ClientRect.Top + 1, 1);
  // Positions are inclusive pixels: 10 rows of 20 give the range 0 to 199. The lower bounds keep
  // an empty tree or client area from producing negative values.
  ScrollBar->SetRange(0, std::max(content - 1, 0), ScrollBar->Position, page, false);
}

template <class Item>
int32_t NTreeControlT<Item>::FindRow(const Item* item) const {
  if (!item) return -1;
  const auto found = std::find(Rows.begin(), Rows.end(), item);
  return found == Rows.end() ? -1 : static_cast<int32_t>(found - Rows.begin());
}

// -- Scrolling and selection --------------------------------------------------------

template <class Item>
void NTreeControlT<Item>::OpenAncestors(Item* item) {
  for (Item* up = item->Parent; up; up = up->Parent) up->Flags |= NTreeItemFlags::kOpen;
}

template <class Item>
void NTreeControlT<Item>::ScrollToItem(Item* item) {
  if (!item) return;
  if (Rows.empty()) {
    OpenAncestors(item);
    return Refresh();
  }
  if (RowHeight <= 0) {
    PendingScrollItem = item;
    return;
  }
  const int32_t row = FindRow(item);
  // The item lies in a closed branch or the rows are out of date. Its ancestors are opened, not
  // the item itself, and the rows listed anew.
  if (row < 0) {
    OpenAncestors(item);
    return Refresh();
  }
  ScrollBar->ScrollIntoView(row * RowHeight, (row + 1) * RowHeight, true);
  Invalidate();
}

template <class Item>
void NTreeControlT<Item>::ScrollToRow(int32_t index) {
  if (Rows.empty()) return;
  // An index outside the rows is moved to the nearest one, whereas SelectRow ignores it.
  index = std::clamp(index, 0, GetRowCount() - 1);
  if (RowHeight <= 0) {
    PendingScrollItem = GetRow(index);
    return;
  }
  ScrollBar->ScrollIntoView(index * RowHeight, (index + 1) * RowHeight, true);
  Invalidate();
}

template <class Item>
void NTreeControlT<Item>::SelectRow(int32_t index, bool notify) {
  Item* item = GetRow(index);
  // Selecting the current row again posts no event.
  if (!item || item == Selected) return;
  Selected = item;
  ScrollToItem(item);
  Invalidate();
  if (notify) PostListEvent(OnSelectionChanged);
}

// -- Opening and checks ---------------------------------------------------------------

template <class Item>
void NTreeControlT<Item>::ToggleOpen(Item* item) {
  if (!item || !item->CanOpen()) return;
  if (item->Flags & NTreeItemFlags::kOpen) {
    item->Flags &= static_cast<uint8_t>(~NTreeItemFlags::kOpen);
    // Children made lazily go with the closing: nothing may point at them.
    if (IsBelow(Selected, item)) Selected = item;
    if (IsBelow(PendingScrollItem, item)) PendingScrollItem = nullptr;
    // Rows can still hold the forgotten children here, so nothing may read its items until Refresh
    // has rebuilt it.
    item->ForgetChildren();
  } else {
    item->Flags |= NTreeItemFlags::kOpen;
    item->EnsureListed();
    // The new children are usually not in Rows yet, so this call rebuilds them and the scroll to
    // item then runs against the larger range.
    if (Item* last = item->Children.Last()) ScrollToItem(last);
    ScrollToItem(item);
  }
  Refresh();
  PostItemEvent(OnItemOpen, item);
  PostListEvent(OnSelectionChanged);
}

template <class Item>
bool NTreeControlT<Item>::IsBelow(const Item* item, const Item* ancestor) {
  // Starts at the parent, so an item is not below itself, and a null item gives false.
  for (const Item* up = item ? item->Parent : nullptr; up; up = up->Parent)
    if (up == ancestor) return true;
  return false;
}

template <class Item>
void NTreeControlT<Item>::ToggleCheck(Item* item) {
  if (!item || !(item->Flags & NTreeItemFlags::kEnabled)) return;
  // State 2 also goes to 0: flags 0x36 become 0x34, and the next toggle gives 0x35.
  const uint8_t check = (item->Flags & NTreeItemFlags::kCheckMask) == 0 ? 1 : 0;
  item->Flags = static_cast<uint8_t>((item->Flags & ~NTreeItemFlags::kCheckMask) | check);
  InvalidateRow(FindRow(item));
  PostItemEvent(OnItemCheck, item);
}

template <class Item>
void NTreeControlT<Item>::SetOpenAll(Item* item, bool open, bool refresh) {
  if (!item) item = Root;
  if (!item) return;
  const auto setOpen = [open](Item& target) {
    target.Flags = static_cast<uint8_t>(open ? target.Flags | NTreeItemFlags::kOpen
                                             : target.Flags & ~NTreeItemFlags::kOpen);
  };
  // Works through an explicit stack rather than recursion. EnsureListed is not called, so only
  // children already listed are reached. When closing, deeper items keep their open bits and
  // reappear as they were once their parent is opened.
  std::vector<Item*> pending(item->Children.begin(), item->Children.end());
  while (!pending.empty()) {
    Item* child = pending.back();
    pending.pop_back();
    setOpen(*child);
    if (open) pending.insert(pending.end(), child->Children.begin(), child->Children.end());
  }
  for (Item* up = item->Parent; up; up = up->Parent) setOpen(*up);
  // Without refresh the rows no longer match the open bits, and the caller must rebuild them.
  if (refresh) Refresh();
}

template <class Item>
void NTreeControlT<Item>::InvalidateRow(int32_t index) {
  if (index < 0) return InvalidateRect(NRect{});
  // Converts from content to control coordinates: row 3 of height 20 at position 50 covers 10 to
  // 29 below the client top.
  const int32_t top = ClientRect.Top + index * RowHeight - ScrollBar->Position;
  InvalidateRect({ClientRect.Left, top, ClientRect.Right, top + RowHeight - 1});
}

template <class Item>
void NTreeControlT<Item>::PostItemEvent(NEvent<EventData>& event, Item* item) {
  EventData data;
  data.control = this;
  data.item = item;
  event.Post(NEventQueue::ProcessQueue(), data);
}
