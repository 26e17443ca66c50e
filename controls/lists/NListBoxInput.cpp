// The list box's selection, checks, mouse and key input, reordering drags,
// drags out to other controls and window state.

#include <algorithm>

#include "controls/lists/NListBox.h"
#include "controls/scales/NScrollBar.h"
#include "io/xml/NXmlElement.h"
#include "windows/NInputEvent.h"

namespace {
constexpr int32_t kKeyA = 65;

bool Holds(const NRect& rect, NPoint point) {
  return point.X >= rect.Left && point.X <= rect.Right && point.Y >= rect.Top &&
         point.Y <= rect.Bottom;
}

bool IsNavigationKey(int32_t key) {
  return (key >= kKeyPageUp && key <= kKeyDown) || key == kKeyDelete;
}

} // namespace

// -- Selection ------------------------------------------------------------------

void NListBox::SelectItem(int32_t index, bool notify) {
  if (index < 0 || index >= GetCount() || index == CurrentIndex) return;
  CurrentIndex = AnchorIndex = index;
  Invalidate();
  ScrollToItem(index);
  if (notify) PostListEvent(OnSelectionChanged);
}

void NListBox::SetCurrentItem(int32_t index, bool notify) {
  if (!IsMultiSelect()) return SelectItem(index, notify);
  if (index < 0 || index >= GetCount()) return;
  if (index != CurrentIndex) {
    CurrentIndex = AnchorIndex = index;
    Invalidate();
    ScrollToItem(index);
  }
  DeselectAll();
  SetItemSelected(CurrentIndex, true, false);
  if (notify) PostListEvent(OnSelectionChanged);
}

void NListBox::SetItemSelected(int32_t index, bool selected, bool notify) {
  NListItem* item = GetItem(index);
  if (!IsMultiSelect() || !item || item->IsSelected() == selected) return;
  item->SetSelected(selected);
  InvalidateItem(index);
  if (notify) PostListEvent(OnSelectionChanged);
}

void NListBox::SetAllSelected(bool selected, bool notify) {
  if (!IsMultiSelect() || !Model) return;
  for (int32_t i = 0; i < Model->GetCount(); ++i) Model->GetItem(i).SetSelected(selected);
  if (notify) PostListEvent(OnSelectionChanged);
  Invalidate();
}

bool NListBox::AreAllSelected() const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (!Model->GetItem(i).IsSelected()) return false;
  return true;
}

bool NListBox::AnySelected() const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (Model->GetItem(i).IsSelected()) return true;
  return false;
}

void NListBox::DeselectAll() {
  for (int32_t i = 0; i < GetCount(); ++i) Model->GetItem(i).SetSelected(false);
  Invalidate();
}

// -- Checks ---------------------------------------------------------------------

void NListBox::SetItemCheck(int32_t index, int32_t check, bool notify) {
  NListItem* item = GetItem(index);
  if (!item || item->GetCheck() == check) return;
  item->SetCheck(check);
  InvalidateItem(index);
  if (!notify) return;
  NListEventData data;
  data.item = item;
  PostListEvent(OnItemChecked, data);
}

void NListBox::ToggleCheck(int32_t index, bool notify) {
  NListItem* item = GetItem(index);
  if (!item) return;
  const int32_t toggled = item->GetCheck() == 0 ? 1 : 0;
  if (IsMultiSelect() && item->IsSelected())
    SetCheckOfSelected(toggled, notify);
  else if (item->IsEnabled())
    SetItemCheck(index, toggled, notify);
}

void NListBox::SetCheckOfSelected(int32_t check, bool notify) {
  if (!IsMultiSelect()) return;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const NListItem& item = Model->GetItem(i);
    if (item.IsSelected() && item.IsEnabled()) SetItemCheck(i, check, notify);
  }
  Invalidate();
}

int32_t NListBox::FindItemById(const NString& text) const {
  if (text.IsEmpty() || GetCount() == 0 || !Model->GetItem(0).HasId()) return -1;
  NString id;
  for (int32_t i = 0; i < GetCount(); ++i) {
    Model->GetItem(i).GetId(id);
    if (EqualsNoCase(id, text)) return i;
  }
  return -1;
}

void NListBox::SetDragSource(const NString& text) {
  DragData = text;
  Flags |= kDragSource;
}

// -- Clicks ---------------------------------------------------------------------

void NListBox::ItemClicked(NInputEvent& event, int32_t index) {
  NListItem* item = GetItem(index);
  if (event.type == NInputEvent::kLeftUp || !item) return;
  bool handled = false;
  switch (event.type) {
  case NInputEvent::kLeftDown: handled = item->OnLeftDown(*this) || OnItemLeftDown(index); break;
  case NInputEvent::kLeftDoubleClick:
    handled = item->OnDoubleClick(*this) || OnItemDoubleClick(index);
    break;
  case NInputEvent::kRightDown: handled = item->OnRightDown(*this) || OnItemRightDown(index); break;
  default: break;
  }
  if (handled) return Invalidate();
  if (!IsMultiSelect()) return SelectItem(index, true);
  ClickMultiple(event, index);
  PostListEvent(OnSelectionChanged);
}

void NListBox::ClickMultiple(NInputEvent& event, int32_t index) {
  NListItem& item = Model->GetItem(index);
  if (event.modifiers & kModifierShift) {
    DeselectAll();
    for (int32_t i = std::min(index, AnchorIndex); i <= std::max(index, AnchorIndex); ++i)
      SetItemSelected(i, true, false);
    InvalidateItem(index);
    InvalidateItem(CurrentIndex);
    CurrentIndex = index;
    return;
  }
  if (event.modifiers & kModifierControl) {
    item.SetSelected(!item.IsSelected());
  } else if (index == CurrentIndex) {
    if (!item.IsSelected()) {
      DeselectAll();
      item.SetSelected(true);
    } else if (AreAllSelected()) {
      DeselectAll();
    }
  } else {
    const bool keep = IsWindow() && DragMovesWindow && item.IsSelected();
    if (!keep) DeselectAll();
    item.SetSelected(true);
  }
  InvalidateItem(index);
  SelectItem(index, false);
}

// -- Mouse ----------------------------------------------------------------------

bool NListBox::IsClientPoint(NPoint point) const { return Holds(ClientRect, point); }

int32_t NListBox::OnMouse(NInputEvent& event) {
  if (GetCount() == 0) return NItemListControl::OnMouse(event);
  switch (event.type) {
  case NInputEvent::kLeftDown:
  case NInputEvent::kLeftDoubleClick: return OnPress(event);
  case NInputEvent::kRightDown:
  case NInputEvent::kRightUp: {
    const int32_t index = HitTest({event.x - TotalPos.X, event.y - TotalPos.Y});
    if (index >= 0) ItemClicked(event, index);
    return 1;
  }
  case NInputEvent::kLeftUp: return OnRelease(event);
  case NInputEvent::kMove: return OnMove(event);
  case NInputEvent::kWheel: return OnWheel(event);
  case NInputEvent::kKeyDown: return OnKeyDown(event);
  case NInputEvent::kKeyUp: return OnKeyUp(event);
  case NInputEvent::kFocus:
    MousePressed = false;
    EndReorderDrag();
    return NItemListControl::OnMouse(event);
  default: return NItemListControl::OnMouse(event);
  }
}

int32_t NListBox::OnPress(NInputEvent& event) {
  const NPoint point{event.x - TotalPos.X, event.y - TotalPos.Y};
  DoubleClickPress = event.type == NInputEvent::kLeftDoubleClick;
  DragOrigin = DragTarget = -1;
  if (!IsClientPoint(point)) return 1;
  MousePressed = true;
  const int32_t index = HitTest(point);
  NListItem* item = GetItem(index);
  if (!item) return 1;
  if (event.type == NInputEvent::kLeftDown && ShowsCheckBox(index)) {
    NRect row;
    GetItemRect(row, index);
    if (Holds(GetCheckBoxRect(row), point)) {
      ToggleCheck(index, true);
      return 1;
    }
  }
  if ((Flags & kSkipDisabled) && !item->IsEnabled()) return 1;
  ItemClicked(event, index);
  return 1;
}

int32_t NListBox::OnRelease(NInputEvent& event) {
  MousePressed = DoubleClickPress = false;
  EndReorderDrag();
  const NPoint point{event.x - TotalPos.X, event.y - TotalPos.Y};
  if (!IsClientPoint(point)) return NItemListControl::OnMouse(event);
  const int32_t index = HitTest(point);
  if (index >= 0 && index == CurrentIndex) ItemClicked(event, index);
  return 1;
}

int32_t NListBox::OnMove(NInputEvent& event) {
  if (Flags & kSelectOnMove) return OnPress(event);
  if (!MousePressed) return 1;
  const int32_t index = HitTest({event.x - TotalPos.X, event.y - TotalPos.Y});
  if ((Flags & kDragSource) && index >= 0) StartDragDrop(this, DragData);
  if (!DoubleClickPress && (Flags & kItemMovable)) DragStep(index);
  return 1;
}

int32_t NListBox::OnWheel(NInputEvent& event) {
  if (event.modifiers & (kModifierControl | kModifierAlt | kModifierShift))
    return NItemListControl::OnMouse(event);
  if (Flags & kSelectOnMove) return 1;
  return ScrollBar->OnMouse(event);
}

// -- Reordering drags -------------------------------------------------------------

void NListBox::DragStep(int32_t index) {
  if (index < 0 || index >= GetCount() || index == CurrentIndex || CurrentIndex < 0) return;
  if (DragOrigin < 0) DragOrigin = CurrentIndex;
  if (IsMultiSelect())
    MoveSelected(index - CurrentIndex);
  else
    Model->MoveItem(CurrentIndex, index);
  CurrentIndex = AnchorIndex = DragTarget = index;
  ScrollToItem(index);
  Invalidate();
  NListEventData data;
  data.control = this;
  data.origin = DragOrigin;
  data.target = DragTarget;
  OnItemMoving.ExecuteImmediately(data);
}

void NListBox::MoveSelected(int32_t offset) {
  const int32_t count = Model->GetCount();
  if (offset < 0) {
    int32_t free = 0;
    for (int32_t j = 0; j < count; ++j) {
      if (!Model->GetItem(j).IsSelected()) continue;
      const int32_t target = std::max(j + offset, free);
      Model->MoveItem(j, std::clamp(target, 0, count - 1));
      free = target + 1;
    }
  } else if (offset > 0) {
    int32_t free = count - 1;
    for (int32_t j = count - 1; j >= 0; --j) {
      if (!Model->GetItem(j).IsSelected()) continue;
      const int32_t target = std::min(j + offset, free);
      Model->MoveItem(j, std::clamp(target, 0, count - 1));
      free = target - 1;
    }
  }
}

void NListBox::EndReorderDrag() {
  if (DragOrigin < 0) return;
  NListEventData data;
  data.origin = DragOrigin;
  data.target = DragTarget;
  PostListEvent(OnItemsMoved, data);
  DragOrigin = -1;
  PostListEvent(OnSelectionChanged);
}

void NListBox::DragDropFinished(NControl* target, const NString& text, NPoint point,
                                bool accepted) {
  (void)target, (void)text, (void)point;
  MousePressed = false;
  if (accepted)
    DragOrigin = -1;
  else
    EndReorderDrag();
}

// -- Keys -----------------------------------------------------------------------

void NListBox::KeyMove(NInputEvent& event, int32_t index) {
  ItemClicked(event, std::clamp(index, 0, GetCount() - 1));
}

int32_t NListBox::OnKeyDown(NInputEvent& event) {
  const int32_t count = GetCount();
  const int32_t rowsPerPage = RowHeight > 0 ? ScrollBar->PageSize / RowHeight : 0;
  switch (event.key) {
  case kKeyEnter:
    if (IsMultiSelect()) {
      if (NListItem* item = GetItem(CurrentIndex))
        SetItemSelected(CurrentIndex, !item->IsSelected(), true);
      return 1;
    }
    if (ShowsCheckBox(CurrentIndex)) {
      ToggleCheck(CurrentIndex, true);
      return 1;
    }
    return PostListEvent(OnItemActivated) ? 1 : NItemListControl::OnMouse(event);
  case kKeyEscape:
    if (!IsMultiSelect()) return NItemListControl::OnMouse(event);
    SetAllSelected(false, false);
    return 1;
  case kKeyPageUp:
    if (rowsPerPage > 0) KeyMove(event, CurrentIndex - rowsPerPage * ColumnCount);
    return 1;
  case kKeyPageDown:
    if (rowsPerPage > 0) KeyMove(event, CurrentIndex + rowsPerPage * ColumnCount);
    return 1;
  case kKeyEnd: KeyMove(event, count - 1); return 1;
  case kKeyHome: KeyMove(event, 0); return 1;
  case kKeyLeft:
    if (ColumnCount >= 2) KeyMove(event, CurrentIndex - 1);
    return 1;
  case kKeyUp: KeyMove(event, CurrentIndex - ColumnCount); return 1;
  case kKeyRight:
    if (ColumnCount >= 2) KeyMove(event, CurrentIndex + 1);
    return 1;
  case kKeyDown: KeyMove(event, CurrentIndex + ColumnCount); return 1;
  case kKeyDelete: return OnDeleteKey() ? 1 : NItemListControl::OnMouse(event);
  case kKeyA:
    if (!IsMultiSelect() || !(event.modifiers & kModifierControl))
      return NItemListControl::OnMouse(event);
    SetAllSelected(true, true);
    return 1;
  default: return NItemListControl::OnMouse(event);
  }
}

int32_t NListBox::OnKeyUp(NInputEvent& event) {
  if (IsNavigationKey(event.key)) return 1;
  if ((event.key == kKeyEscape || event.key == kKeyEnter) && IsMultiSelect()) return 1;
  if (event.key == kKeyEnter && (ShowsCheckBox(CurrentIndex) || OnItemActivated.IsConnected()))
    return 1;
  return NItemListControl::OnMouse(event);
}

// -- Window state -----------------------------------------------------------------

bool NListBox::SaveWindowState(NXmlElement& element) {
  bool written = NItemListControl::SaveWindowState(element);
  if (GetCount() == 0 || !Model->GetItem(0).HasId()) return written;
  NString id;
  if (NListItem* current = GetItem(CurrentIndex)) {
    current->GetId(id);
    if (!id.IsEmpty()) {
      element.SetAttribute("selected", NVariant(id));
      written = true;
    }
  }
  if (!IsMultiSelect() && !ItemCheckBoxes) return written;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const NListItem& item = Model->GetItem(i);
    item.GetId(id);
    if (id.IsEmpty()) continue;
    const int32_t check = ItemCheckBoxes ? item.GetCheck() : 0;
    const bool selected = IsMultiSelect() && item.IsSelected();
    if (check == 0 && !selected) continue;
    NXmlElement& entry = element.AddSubItem(NString("item"));
    entry.SetAttribute("id", NVariant(id));
    if (check != 0) entry.SetAttribute("check", NVariant(check));
    if (selected) entry.SetAttribute("selected", NVariant(int32_t{1}));
    written = true;
  }
  return written;
}

void NListBox::LoadWindowState(NXmlElement& element) {
  NItemListControl::LoadWindowState(element);
  if (!Model) return;
  for (int32_t i = 0; i < Model->GetCount(); ++i) {
    Model->GetItem(i).SetCheck(0);
    Model->GetItem(i).SetSelected(false);
  }
  if (GetCount() == 0 || !Model->GetItem(0).HasId()) return;
  if (element.HasAttribute("selected")) SelectItem(FindItemById(element.GetAttribute().ToString()), true);
  if (!IsMultiSelect() && !ItemCheckBoxes) return;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (ItemCheckBoxes) SetItemCheck(i, 0, true);
    SetItemSelected(i, false, true);
  }
  NXmlSubItemIterator it;
  for (it.Begin(element, NString("item")); it.Next();) {
    NXmlElement& entry = *it.Current();
    const int32_t index = FindItemById(entry.GetAttributeText("id", NString()));
    if (index < 0) continue;
    // A stored check outside the three states is read as the nearest one.
    if (ShowsCheckBox(index))
      SetItemCheck(index,
                   entry.HasAttribute("check") ? std::clamp(entry.GetAttribute().ToInt(), 0, 2) : 0,
                   true);
    if (IsMultiSelect())
      SetItemSelected(index, entry.HasAttribute("selected") && entry.GetAttribute().ToInt() != 0,
                      true);
  }
}
