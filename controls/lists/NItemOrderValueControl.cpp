// The item-order control's items, switches, selection and input; painting
// in NItemOrderValueControlPaint.cpp.

#include "controls/lists/NItemOrderValueControl.h"

#include <algorithm>

#include "core/threads/NEntryGuard.h"
#include "core/events/NEventQueue.h"
#include "multiparams/NMultiParameter.h"
#include "params/parameters/NParameterBase.h"
#include "params/values/NValue.h"
#include "plugin/object/NAudioPlugin.h"
#include "windows/NInputEvent.h"

namespace {

constexpr int32_t kDisplayElement = 5;
constexpr int32_t kArrowCursor = 0;
// A switch counts as on from the middle of the normalized range up: 0.5 is on, 0.49 is off.
constexpr double kSwitchedOn = 0.5;

bool Holds(const NRect& rect, int32_t x, int32_t y) {
  return x >= rect.Left && x <= rect.Right && y >= rect.Top && y <= rect.Bottom;
}

} // namespace

NItemOrderValueControl::NItemOrderValueControl(NControl* parent, const NString& name, NValue* value)
    : NValueControl(parent, name), OrderValue(value) {
  StyleElement = kDisplayElement;
  HoverFeedback = true; // repainted on presses and releases
  UpperCaseAllowed = false;
}

NItemOrderValueControl::~NItemOrderValueControl() = default;

// -- Items and the order --------------------------------------------------------

void NItemOrderValueControl::AddItem(const NCaptionHandle& caption, uint32_t colour) {
  Item item;
  item.Caption = caption.Get() ? caption : NCaptionHandle(NString(), 0);
  item.Caption.Edit().Alignment = 0;
  item.Colour = colour;
  Items.push_back(std::move(item));
}

void NItemOrderValueControl::SetOrder(NItemOrder* order) {
  Order = order ? order : &OwnOrder;
}

void NItemOrderValueControl::SetSelectedPosition(int32_t position, bool notify) {
  if (position == *SelectedPosition) return;
  *SelectedPosition = position;
  RefreshForSelection();
  if (notify) PostChange();
}

void NItemOrderValueControl::BindSelectedPosition(int32_t* variable, bool notify) {
  int32_t* bound = variable ? variable : &OwnSelectedPosition;
  if (bound == SelectedPosition) return;
  SelectedPosition = bound;
  RefreshForSelection();
  if (notify) PostChange();
}

// With no positions the upper bound is max(-1, 0), so the selection rests at 0. Before the layout
// is active nothing but this clamping happens; later a control that is itself a window is laid out
// again, while a shown child is repainted and its tree realigned.
void NItemOrderValueControl::RefreshForSelection() {
  *SelectedPosition = std::clamp(*SelectedPosition, 0, std::max(PositionCount() - 1, 0));
  if (!Window->LayoutActive) return;
  if (IsWindow()) {
    RelayoutWindow();
  } else if (IsShownInTree()) {
    Invalidate();
    RealignTree();
  }
}

void NItemOrderValueControl::PostChange() {
  NControlEventData data;
  data.source = static_cast<NControl*>(this);
  data.control = this;
  OnChange.Post(NEventQueue::ProcessQueue(), data);
}

// -- The multiparameter's interface -----------------------------------------

void NItemOrderValueControl::SetItemCount(int32_t count) {
  Items.clear();
  Switches.clear();
  // The count has to be set before the refresh, which clamps the selection against it: going from
  // 8 positions to 3 moves a selection of 7 to 2. Until AddItem has refilled the list, positions
  // refer to items that do not exist yet, hence the IsValidItem tests elsewhere.
  Order->SetItemCount(count);
  ClearDrag();
  RefreshForSelection();
}

void NItemOrderValueControl::AddItem(const NString& caption, uint32_t colour) {
  AddItem(NCaptionHandle(caption, NCaptionHandle::kCentred), colour);
}

void NItemOrderValueControl::AddBoundParameter(NParameterBase* parameter) {
  // Matched to items by index, so the calls must come in item order, with null holding the place
  // of an item without a switch.
  Switches.push_back(parameter);
}

void NItemOrderValueControl::SetHelp(const NString& help) {
  NControl::SetHelp(help);
}

// PaintItems calls this ahead of its layout, so a bound value overrides whatever the order record
// holds at that moment.
void NItemOrderValueControl::ReadValue() {
  if (OrderValue) Order->SetNormalized(OrderValue->GetNormalized());
}

void NItemOrderValueControl::OnBoundValueChanged(NParameterEventData&) {
  // Repainting is enough, because it reads the order and the switches afresh.
  Invalidate();
}

// -- Switches -------------------------------------------------------------------

bool NItemOrderValueControl::IsItemOn(int32_t position) {
  if (position < 0 || position >= PositionCount()) return false;
  // Switches go by item, not by position: if position 0 holds item 2, Switches[2] decides.
  const int32_t item = Order->ItemAt(position);
  if (item < 0 || item >= static_cast<int32_t>(Switches.size()) || !Switches[item]) return true;
  return Switches[item]->GetNormalized() >= kSwitchedOn;
}

bool NItemOrderValueControl::SetItemOn(int32_t position, bool on) {
  if (position < 0 || position >= PositionCount()) return false;
  const int32_t item = Order->ItemAt(position);
  if (item < 0 || item >= static_cast<int32_t>(Switches.size())) return false;
  NParameterBase* parameter = Switches[item];
  // Reported as handled although nothing changes, so a double-click ends there instead of being
  // taken as a press.
  if (!parameter) return true;
  // States are compared, not values: switching on a parameter at 0.7 leaves it at 0.7 and signals
  // nothing.
  if ((parameter->GetNormalized() >= kSwitchedOn) == on) return false;
  parameter->SetNormalized(on ? 1.0 : 0.0);
  parameter->SignalChange(true, false, true);
  if (Plugin) {
    for (auto& multi : Plugin->GetMultiParameters())
      if (auto* multiParameter = dynamic_cast<NMultiParameter*>(multi.get()))
        multiParameter->UpdateControls();
    Plugin->RebuildEditor();
  }
  return true;
}

// -- Sizing ---------------------------------------------------------------------

void NItemOrderValueControl::GetResizableDirections(int32_t& bits) {
  bits = LayoutFlags & kVertical ? 2 : 1;
}

void NItemOrderValueControl::Realign() {
  NControl::Realign();
  Actualise();
}

// -- Input ------------------------------------------------------------------------

int32_t NItemOrderValueControl::MainAxis(const NInputEvent& event) const {
  // Brings the pointer into the coordinates of ClientRect and the item rectangles: x = 130 in a
  // control at 100 gives 30.
  return LayoutFlags & kVertical ? event.y - TotalPos.Y : event.x - TotalPos.X;
}

int32_t NItemOrderValueControl::HitTest(int32_t coordinate) const {
  for (int32_t p = 0; p < PositionCount(); ++p) {
    const int32_t item = Order->ItemAt(p);
    if (!IsValidItem(item)) continue;
    // Filled by LayOutItems during painting, so hits refer to the last painted layout; an item not
    // laid out yet has an empty rectangle and cannot be hit. A coordinate in a gap belongs to no
    // position.
    const NRect& r = Items[item].Rect;
    const int32_t start = LayoutFlags & kVertical ? r.Top : r.Left;
    const int32_t end = LayoutFlags & kVertical ? r.Bottom : r.Right;
    if (coordinate >= start && coordinate <= end) return p;
  }
  return -1;
}

void NItemOrderValueControl::ClearDrag() {
  DragOffset = 0;
  DragPosition = -1;
}

int32_t NItemOrderValueControl::OnMouse(NInputEvent& event) {
  return NGuardedCall(
      "NItemOrderValueControl::OnMouse", [&] { return HandleEvent(event); },
      [](NException&) { return 0; }, 0);
}

int32_t NItemOrderValueControl::HandleEvent(NInputEvent& event) {
  switch (event.type) {
  case NInputEvent::kLeftDown:
    return OnLeftDown(event);
  case NInputEvent::kLeftDoubleClick:
    return OnLeftDoubleClick(event);
  case NInputEvent::kMove:
    return OnPointerMove(event);
  case NInputEvent::kLeftUp:
    // The new order was stored step by step during the drag, so a release has nothing to commit;
    // without a drag position the next paint puts the item in its slot.
    ClearDrag();
    Invalidate();
    return NValueControl::OnMouse(event);
  case NInputEvent::kKeyDown: {
    const int32_t selected = GetSelectedPosition();
    if (event.key == kKeyRight) {
      // At either end the selection stays put, without wrapping, and the key still counts as used.
      if (selected < PositionCount() - 1) SetSelectedPosition(selected + 1, true);
      return 1;
    }
    if (event.key == kKeyLeft) {
      if (selected > 0) SetSelectedPosition(selected - 1, true);
      return 1;
    }
    return NValueControl::OnMouse(event);
  }
  case NInputEvent::kKeyUp:
    if (event.key == kKeyLeft || event.key == kKeyRight) return 1;
    return NValueControl::OnMouse(event);
  default:
    return NValueControl::OnMouse(event);
  }
}

int32_t NItemOrderValueControl::OnLeftDown(NInputEvent& event) {
  // HitTest looks along the main axis alone, so this test is what rejects points beside the row or
  // column.
  if (!Holds(ClientRect, event.x - TotalPos.X, event.y - TotalPos.Y))
    return NValueControl::OnMouse(event);
  const int32_t position = HitTest(MainAxis(event));
  if (position < 0) return NValueControl::OnMouse(event);
  SetSelectedPosition(position, true);
  if (DragPosition == -1) {
    const NRect& r = Items[Order->ItemAt(position)].Rect;
    DragPosition = LayoutFlags & kVertical ? r.Top : r.Left;
    // Keeps the grabbed point under the pointer: an item starting at 40 and pressed at 47 gives
    // -7, and a move to 60 then starts it at 53.
    DragOffset = DragPosition - MainAxis(event);
  }
  return 1;
}

int32_t NItemOrderValueControl::OnLeftDoubleClick(NInputEvent& event) {
  if (!Holds(ClientRect, event.x - TotalPos.X, event.y - TotalPos.Y))
    return NValueControl::OnMouse(event);
  const int32_t position = HitTest(MainAxis(event));
  // An item that cannot be switched falls through to the ordinary press, which selects it and may
  // begin a drag.
  if (position >= 0 && SetItemOn(position, !IsItemOn(position))) {
    ClearDrag();
    PostChange();
    Invalidate();
    return 1;
  }
  return OnLeftDown(event);
}

int32_t NItemOrderValueControl::OnPointerMove(NInputEvent& event) {
  if (!LeftPressed || DragPosition == -1) return 1;
  const int32_t coordinate = MainAxis(event);
  DragPosition = coordinate + DragOffset;
  const int32_t target = HitTest(coordinate);
  const int32_t selected = GetSelectedPosition();
  if (target >= 0 && target != selected) {
    Order->Move(selected, target);
    // The selection must follow the moved item, because painting draws the selected item at the
    // drag position. No OnChange is posted for that; OrderChanged tells of the step.
    SetSelectedPosition(target, false);
    // Stored before the handlers run and before the next paint, whose ReadValue would otherwise
    // bring back the old order.
    if (OrderValue) OrderValue->SetNormalized(Order->GetNormalized());
    NControlEventData data;
    data.source = static_cast<NControl*>(this);
    data.control = this;
    OrderChanged.ExecuteImmediately(data);
  }
  Invalidate();
  return 1;
}

int32_t NItemOrderValueControl::GetCursorShape(NPoint, NCursor*&) {
  return kArrowCursor;
}
