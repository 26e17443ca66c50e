/*
 * Turns mouse, wheel and key events into selection, opening and check changes on the tree. OnMouse
 * dispatches by event type, OnPress maps a point to a row and then to a cell in it, and OnKeyDown
 * works from the row of the current selection. The hit tests repeat the geometry used for
 * painting, so the two must change together. What the tree does not handle goes to the base
 * control.
 */
#pragma once
// The tree template's keys, clicks, wheel and cursor. Included by
// NTreeControl.h.

#include <algorithm>

#include "controls/scales/NScrollBar.h"
#include "controls/trees/NTreeControl.h"
#include "windows/NInputEvent.h"

// -- Hit tests ------------------------------------------------------------------------

template <class Item>
int32_t NTreeControlT<Item>::HitRow(NPoint point) const {
  if (RowHeight <= 0) return -1;
  const int32_t y = point.Y - ClientRect.Top + ScrollBar->Position;
  // Division truncates towards zero, so a point just above the first row would otherwise count as
  // row 0. With rows 20 high, scrolled by 30, a point 15 below the top gives 45 / 20, row 2.
  if (y < 0) return -1;
  const int32_t row = y / RowHeight;
  return row < GetRowCount() ? row : -1;
}

template <class Item>
bool NTreeControlT<Item>::HitsCheckBox(const Item& item, int32_t x) const {
  if (!ItemCheckBoxes || !(item.Flags & NTreeItemFlags::kHasCheckBox)) return false;
  // The same x at which PaintItem starts the row's content. With margin 2, indent 14 and level 2,
  // the box starts 30 from the client edge.
  const int32_t left = ClientRect.Left + LeftMargin + GetLevel(item) * Indent;
  return x >= left && x <= left + CheckBoxSize;
}

// The expander cell is the indent step before the item's content.
template <class Item>
bool NTreeControlT<Item>::HitsExpander(Item& item, int32_t x) const {
  if (!item.CanOpen()) return false;
  // At level 2 the cell runs from 16 to 30 with both ends included. It shares x = 30 with the
  // check box, which OnPress tests first.
  const int32_t left = ClientRect.Left + LeftMargin + (GetLevel(item) - 1) * Indent;
  return x >= left && x <= left + Indent;
}

// -- Input ------------------------------------------------------------------------------

template <class Item>
int32_t NTreeControlT<Item>::OnMouse(NInputEvent& event) {
  if (!Root) return NItemListControl::OnMouse(event);
  switch (event.type) {
  case NInputEvent::kLeftDown:
  case NInputEvent::kLeftDoubleClick: return OnPress(event);
  case NInputEvent::kWheel: return OnWheel(event);
  case NInputEvent::kKeyDown:
    return Selected ? OnKeyDown(event) : NItemListControl::OnMouse(event);
  case NInputEvent::kKeyUp: return OnKeyUp(event);
  default: return NItemListControl::OnMouse(event);
  }
}

template <class Item>
int32_t NTreeControlT<Item>::OnPress(NInputEvent& event) {
  const NPoint point{event.x - TotalPos.X, event.y - TotalPos.Y};
  if (point.X < ClientRect.Left || point.X > ClientRect.Right || point.Y < ClientRect.Top ||
      point.Y > ClientRect.Bottom)
    return NItemListControl::OnMouse(event);
  const int32_t row = HitRow(point);
  Item* item = GetRow(row);
  if (!item) return 1;
  if (HitsCheckBox(*item, point.X)) {
    ToggleCheck(item);
    return 1;
  }
  if (HitsExpander(*item, point.X)) {
    ToggleOpen(item);
    return 1;
  }
  if (OpenOnClick) {
    // Closes the top-level items, then reopens the path down to the clicked one, which is opened
    // too.
    if (CloseOthersOnClick) SetOpenAll(Root, false, false);
    for (Item* open = item; open; open = open->Parent) open->Flags |= NTreeItemFlags::kOpen;
    // row still indexes the old Rows, so the selection comes before Refresh; afterwards the item
    // may have moved and is looked up again.
    SelectRow(row, true);
    Refresh();
    ScrollToRow(FindRow(item));
    return 1;
  }
  SelectRow(row, true);
  if (event.type == NInputEvent::kLeftDoubleClick) ToggleOpen(item);
  return 1;
}

template <class Item>
int32_t NTreeControlT<Item>::OnWheel(NInputEvent& event) {
  if (event.modifiers & (kModifierControl | kModifierAlt | kModifierShift))
    return NItemListControl::OnMouse(event);
  return ScrollBar->OnMouse(event);
}

template <class Item>
int32_t NTreeControlT<Item>::OnKeyDown(NInputEvent& event) {
  const int32_t row = FindRow(Selected);
  const int32_t last = GetRowCount() - 1;
  const int32_t page = RowHeight > 0 ? ScrollBar->PageSize / RowHeight : 0;
  // 64-bit arithmetic keeps row plus or minus page from overflowing, and the guard is needed
  // because clamp requires 0 <= last.
  const auto selectClamped = [&](int64_t index) {
    if (last >= 0) SelectRow(static_cast<int32_t>(std::clamp<int64_t>(index, 0, last)), true);
  };
  switch (event.key) {
  case kKeyEnter: ToggleOpen(Selected); return 1;
  case kKeySpace:
    // A disabled item with a check box ignores the key, since ToggleCheck refuses it; it is not
    // opened instead.
    if (ItemCheckBoxes && (Selected->Flags & NTreeItemFlags::kHasCheckBox))
      ToggleCheck(Selected);
    else
      ToggleOpen(Selected);
    return 1;
  case kKeyPageUp: selectClamped(int64_t{row} - page); return 1;
  case kKeyPageDown: selectClamped(int64_t{row} + page); return 1;
  case kKeyEnd: SelectRow(last, true); return 1;
  case kKeyHome: SelectRow(0, true); return 1;
  case kKeyUp:
    if (row > 0) SelectRow(row - 1, true);
    return 1;
  // On the last row the index runs past the end and SelectRow ignores it.
  case kKeyDown: SelectRow(row < 0 ? 0 : row + 1, true); return 1;
  default: return NItemListControl::OnMouse(event);
  }
}

template <class Item>
int32_t NTreeControlT<Item>::OnKeyUp(NInputEvent& event) {
  // Consumes the releases of the keys that OnKeyDown handles, so the base does not see half a
  // keystroke.
  switch (event.key) {
  case kKeyEnter:
  case kKeySpace:
  case kKeyPageUp:
  case kKeyPageDown:
  case kKeyEnd:
  case kKeyHome:
  case kKeyUp:
  case kKeyDown: return 1;
  default: return NItemListControl::OnMouse(event);
  }
}

template <class Item>
int32_t NTreeControlT<Item>::GetCursorShape(NPoint point, NCursor*& custom) {
  if (Item* item = Root ? GetRow(HitRow(point)) : nullptr)
    if (HitsCheckBox(*item, point.X) || HitsExpander(*item, point.X)) return kCursorHand;
  return NItemListControl::GetCursorShape(point, custom);
}
