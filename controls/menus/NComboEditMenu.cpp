/*
 * Runs a drop-down menu as a list box in its own window, from sizing and placing to reporting the
 * choice. PlaceAtPointer clears the last run's state and sizes the window, with GetExtraSize
 * fitting rows and columns to the monitor's work area. A change of the current item, a click or a
 * key then leads to OpenSubmenu or Choose. Menus of a chain are linked both ways through
 * ParentMenu and OpenedSubmenu, and the outcome is written to the root, whose Close hides the
 * menus below it. The same links tell a focus change inside the chain from one that cancels it.
 */
#include "controls/menus/NComboEditMenu.h"

#include <algorithm>
#include <vector>

#include "controls/standard/NButton.h"
#include "controls/menus/NMenuGeometry.h"
#include "controls/menus/NMenuItem.h"
#include "controls/scales/NScrollBar.h"
#include "controls/standard/NWindowPainter.h"
#include "drawer/NColor.h"
#include "drawer/NDrawer.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "gui/layouts/NRectLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindowsModule.h"
#include "windows/styles/NStyleBase.h"

namespace {
constexpr int32_t kBottomBorder = 8;
constexpr int32_t kMinClientWidth = 100;

// The module's root control becomes the parent; control's own window stands in where there is no
// module or its root is not an NControl.
NControl* RootOf(NControl& control) {
  NControl* root =
      control.GuiModule ? dynamic_cast<NControl*>(control.GuiModule->GetRootControl()) : nullptr;
  return root ? root : control.Window;
}

// The work area of the window's monitor (the primary one without a native
// window); empty without a window system.
NRect WorkAreaOf(NControl& window) {
  // Edges are inclusive, so this start value has width and height -1 - 0 + 1 = 0.
  NRect area{0, 0, -1, -1};
  NWindowSystem* system = window.GetWindowSystem();
  if (!system) return area;
  if (window.HasNativeWindow)
    system->GetWorkArea(area, &window);
  else
    system->GetWorkAreaAt(area, nullptr);
  return area;
}

} // namespace

NComboEditMenu::NComboEditMenu(NControl* owner, const NString& name)
    : NListBox(RootOf(*owner), name) {
  SetModel(new NItemArrayModel(true), true);
  Flags |= kOwnsModel | kSkipDisabled | kSelectOnMove;
  movetoscreencenter = autosavestate = false;
  // The 1 by 1 size only serves to create the window; PlaceAtPointer and OpenSubmenu compute the
  // layout before showing it.
  CreateWindow(owner, NString(), true, {0, 0}, {1, 1}, false);
  // This connection is what opens and closes sub-menus as the current item changes.
  OnSelectionChanged.Connect(*this, &NComboEditMenu::OnCurrentItemChanged);
  ScrollBar->SetVisible(false);
  MinVisibleRows = 0;
  MinClientSize.Width = kMinClientWidth;
  CaptionType = 0;
  StyleElement = kElementMenu;
  CancelOnDeactivate = true;
  if (LayoutActive) RelayoutWindow();
  auto* close = new NButton(this, NString("Close"), StandardButtonType::Close);
  close->StyleElement = NButton::kElementNoBackground;
  // The keys are the menu's: a focused button would take Enter and Space.
  close->tabstop = false;
  (new NSideLayout(*this, NSideLayout::Bottom))->AddChild(*close);
  new NRectLayout(*this, 0, 0, 0, kBottomBorder);
}

// -- Items -----------------------------------------------------------------------

NMenuItem& NComboEditMenu::AddItem(NMenuItem* item) {
  // The cast is unchecked: it holds as long as the model is the NItemArrayModel set in the
  // constructor. The model takes over item, which must not be null.
  static_cast<NItemArrayModel&>(*Model).Add(item);
  return *item;
}

NMenuItem* NComboEditMenu::GetMenuItem(int32_t index) const {
  return static_cast<NMenuItem*>(GetItem(index));
}

// Null for no item, no sub-menu, or a sub-menu of another class. An item of that last kind is
// painted without an arrow and is chosen like a plain one.
NComboEditMenu* NComboEditMenu::SubmenuOf(int32_t index) const {
  const NMenuItem* item = GetMenuItem(index);
  return item ? dynamic_cast<NComboEditMenu*>(item->GetSubmenu()) : nullptr;
}

// -- Size ------------------------------------------------------------------------

int32_t NComboEditMenu::SubmenuIconWidth(NDrawer& drawer) const {
  const NAlphaMask* icon = drawer.GetIcon(kIconSubmenu);
  return icon ? icon->Width : 0;
}

// widest and tallest are raised from the values passed in. With extra 40 and an area 1000 wide, a
// caption of 900 gives 940 and stays on one row. One of 980 would need 1020, so widest restarts at
// 0 and the second pass wraps every caption to 960; if the widest then uses 950, the result is
// 990.
void NComboEditMenu::MeasureCaptions(NDrawer& drawer, int32_t extra, int32_t areaWidth,
                                     int32_t& widest, int32_t& tallest) {
  const int32_t count = Model->GetCount();
  std::vector<NCaptionHandle> captions(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    uint8_t state = 0;
    GetItemState(state, i);
    Model->GetItem(i).GetCaption(captions[i], *this, state);
  }
  // Each on one row, unless one is wider than the work area: then every
  // caption wraps to it.
  for (const NCaptionHandle& caption : captions) {
    if (!caption.Get()) continue;
    // The 2 taken off here is the same margin that GetExtraSize adds to the tallest caption.
    const int32_t width = caption.Get()->GetWidthForHeight(caption, drawer, RowHeight - 2) + extra;
    if (width > areaWidth) {
      widest = 0;
      break;
    }
    widest = std::max(widest, width);
  }
  for (const NCaptionHandle& caption : captions) {
    if (!caption.Get()) continue;
    int32_t used = 0;
    tallest = std::max(tallest,
                       caption.Get()->GetHeightForWidth(caption, drawer, areaWidth - extra, &used));
    widest = std::max(widest, used + extra);
  }
}

void NComboEditMenu::GetExtraSize(int32_t& x, int32_t& y) {
  NListBox::GetExtraSize(x, y);
  if (!Model) return;
  // Refresh may rebuild the items, so it comes before the count and the captions are read.
  Model->Refresh();
  const NRect area = WorkAreaOf(*this);
  const int32_t areaWidth = area.Right - area.Left + 1, areaHeight = area.Bottom - area.Top + 1;
  NMeasuringDrawer measuring(*this);
  NDrawer& drawer = measuring.Get();
  const int32_t count = Model->GetCount();
  HasSubmenuItems = false;
  for (int32_t i = 0; i < count && !HasSubmenuItems; ++i)
    HasSubmenuItems = GetMenuItem(i)->GetSubmenu() != nullptr;
  // Has to match the strip that PaintItemCaption cuts off the right side, or captions would be
  // painted in less room than was measured.
  int32_t extra = HasSubmenuItems ? SubmenuIconWidth(drawer) + ArrowSpacing : 0;
  if (ItemCheckBoxes) extra += CheckBoxSize + 2 * CheckBoxSpacing;

  int32_t widest = 0, tallest = 0;
  MeasureCaptions(drawer, extra, areaWidth, widest, tallest);

  const NStyleBase* style = GetStyleInstance();
  const int32_t metric = style ? style->ScaleY(style->GetMetric(kMetricItemHeight)) : 0;
  // RowHeight is one of the candidates, so this step can raise it but not lower it, also when the
  // menu is opened again.
  RowHeight = std::max({tallest + 2, metric, RowHeight});
  FixedItemHeight = RowHeight;
  HeightScaled = true;

  const NMenuGrid grid =
      ComputeMenuGrid(count, RowHeight, widest + 4, ColumnCount, areaWidth, areaHeight);
  // ColumnCount goes into the grid computation and is replaced by its outcome, which OpenSubmenu
  // later uses to find an item's row.
  ColumnCount = grid.columns;
  x = std::max(x, grid.width);
  y = std::max(y, grid.height);
}

// -- Painting and the cursor ------------------------------------------------------

void NComboEditMenu::PaintItemCaption(NDrawer& drawer, NCaptionHandle& caption, const NRect& rect,
                                      bool enabled, int32_t index) {
  NRect captionRect = rect;
  if (HasSubmenuItems) {
    const NAlphaMask* icon = drawer.GetIcon(kIconSubmenu);
    const int32_t iconWidth = icon ? icon->Width : 0;
    NRect strip = rect;
    // With ArrowSpacing 12, an icon 8 wide and a rect from 0 to 199, the strip is 180 to 199, the
    // caption ends at 179 and the icon covers 186 to 193.
    strip.Left = rect.Right - (ArrowSpacing + iconWidth) + 1;
    captionRect.Right = strip.Left - 1;
    if (icon && SubmenuOf(index)) {
      // Centred in the strip, cut to it.
      const int32_t left = strip.Left + (strip.Right - strip.Left + 1 - icon->Width) / 2;
      const int32_t top = strip.Top + (strip.Bottom - strip.Top + 1 - icon->Height) / 2;
      // An icon larger than the strip loses its overhang on both sides. One 24 high in a strip
      // from 0 to 19 gets top -2, is placed at 0 to 19, and is read from its row 2 on.
      const NRect placed{std::max(left, strip.Left), std::max(top, strip.Top),
                         std::min(left + icon->Width - 1, strip.Right),
                         std::min(top + icon->Height - 1, strip.Bottom)};
      if (!placed.IsEmpty())
        drawer.AlphaMask(placed, *icon, {placed.Left - left, placed.Top - top},
                         NColor(drawer.GetColor(kColorShape)), BlendMode::AlphaBlend);
    }
  }
  NListBox::PaintItemCaption(drawer, caption, captionRect, enabled, index);
}

int32_t NComboEditMenu::GetCursorShape(NPoint point, NCursor*& custom) {
  custom = nullptr;
  return HitTest(point) >= 0 ? kCursorLink : kCursorNo;
}

// -- Showing and placing ------------------------------------------------------------

int32_t NComboEditMenu::ShowModal() {
  PlaceAtPointer(nullptr);
  NControl::ShowModal();
  // PlaceAtPointer has set Result to -1, so a choice from an earlier opening cannot be reported
  // again.
  return Result == -1 ? kResultCancel : kResultOk;
}

void NComboEditMenu::ShowModeless() {
  PlaceAtPointer(nullptr);
  NControl::ShowModeless();
}

void NComboEditMenu::PlaceAtPointer(NControl* control) {
  if (control) AdoptStyleOf(control->Window);
  const NPoint pointer = HasNativeWindow ? GetScreenCursorPos() : NPoint{};
  // Placed twice: first to bring the window to the pointer's monitor, whose work area the layout
  // is computed for, then again because the new size may no longer fit at that spot.
  PlaceOnScreen(pointer);
  ComputeLayout();
  PlaceOnScreen(pointer);
  ChosenItem = nullptr;
  Result = -1;
  CloseOpenChain();
  ParentMenu = nullptr;
  // An Owner has to be set after this call. ShowModal and ShowModeless come through here too and
  // would drop one set earlier.
  Owner = nullptr;
}

// -- The chain ------------------------------------------------------------------------

NComboEditMenu& NComboEditMenu::GetRoot() {
  NComboEditMenu* root = this;
  while (root->ParentMenu)
    root = root->ParentMenu;
  return *root;
}

// The menu itself is not counted, and a null window is in no chain.
bool NComboEditMenu::IsInChain(const NWindowControl* window) const {
  for (const NComboEditMenu* menu = OpenedSubmenu; menu; menu = menu->OpenedSubmenu)
    if (static_cast<const NWindowControl*>(menu) == window) return true;
  for (const NComboEditMenu* menu = ParentMenu; menu; menu = menu->ParentMenu)
    if (static_cast<const NWindowControl*>(menu) == window) return true;
  return false;
}

void NComboEditMenu::OnHide() {
  CloseOpenChain();
  NListBox::OnHide();
}

void NComboEditMenu::HideFromChain() {
  OnHide();
  ShowWithOwner = false;
}

void NComboEditMenu::CloseOpenChain() {
  NComboEditMenu* menu = OpenedSubmenu;
  // Each link is cleared before its menu is hidden, because hiding runs OnHide, which calls
  // CloseOpenChain again and must find nothing left to close. The next menu is read first for the
  // same reason.
  OpenedSubmenu = nullptr;
  while (menu) {
    NComboEditMenu* below = menu->OpenedSubmenu;
    menu->OpenedSubmenu = menu->ParentMenu = nullptr;
    menu->HideFromChain();
    menu = below;
  }
}

void NComboEditMenu::OpenSubmenu(NComboEditMenu* submenu, int32_t index) {
  // Selecting the same item again leaves its open sub-menu, and whatever is open below it,
  // untouched.
  if (submenu && submenu == OpenedSubmenu) return;
  CloseOpenChain();
  // A menu of this chain opened again below itself would close the chain
  // into a ring.
  if (!submenu || submenu == this || IsInChain(submenu)) return;
  submenu->AdoptStyleOf(this);
  submenu->ComputeLayout();
  const int32_t columns = std::max(1, ColumnCount);
  // Items fill the rows from left to right, so index / columns is the row. Index 7 in 3 columns is
  // row 2; with Pos.Y 100, client top 4, rows of 20 and no scrolling, y is 144. The sum is made in
  // 64 bits so that it cannot overflow on the way.
  const int64_t y = int64_t{Pos.Y} + ClientRect.Top + int64_t{RowHeight} * (index / columns) -
                    GetScrollPosition();
  // A collapsed menu is as wide as its collapsed size where that is wider.
  submenu->PlaceOnScreen({Pos.X + GetEffectiveSize().Width, static_cast<int32_t>(y)});
  submenu->ChosenItem = nullptr;
  submenu->CloseOpenChain();
  // Both links are set before the window is shown, so that a focus change caused by showing it is
  // seen as inside the chain and does not cancel the menu.
  submenu->ParentMenu = this;
  OpenedSubmenu = submenu;
  submenu->ShowWindow();
  // This menu returns to the front; moving on into the sub-menu is left to OnRight.
  BringToFront();
}

void NComboEditMenu::OnCurrentItemChanged(NListEventData& data) {
  (void)data;
  const NMenuItem* item = GetMenuItem(CurrentIndex);
  // Without a current item the open chain stays as it is.
  if (!item) return;
  OpenSubmenu(item->IsEnabled() ? SubmenuOf(CurrentIndex) : nullptr, CurrentIndex);
}

void NComboEditMenu::Choose() {
  NMenuItem* item = GetMenuItem(CurrentIndex);
  if (!item) return;
  // An item with a sub-menu is never itself the choice; a disabled one only closes the open chain.
  if (NComboEditMenu* submenu = SubmenuOf(CurrentIndex)) {
    OpenSubmenu(item->IsEnabled() ? submenu : nullptr, CurrentIndex);
    return;
  }
  if (!item->IsEnabled()) return;
  NComboEditMenu& root = GetRoot();
  root.ChosenItem = item;
  NEventData chosen;
  chosen.source = item;
  item->OnChosen.Post(NEventQueue::ProcessQueue(), chosen);
  // Stored before Close, since the owner may read ChosenItem and Result while it handles the
  // closing event.
  root.Result = static_cast<int32_t>(item->Value);
  root.Close(kResultOk);
}

void NComboEditMenu::Close(int32_t code) {
  CloseOpenChain();
  // With an owner the menu does not end its own window here; the owner gets the event and the code
  // instead.
  if (Owner) {
    NInputEvent closed;
    closed.source = this;
    closed.type = kMenuClosedEvent;
    closed.other = this;
    closed.value = code;
    Owner->RouteEvent(closed);
    return;
  }
  if (HasNativeWindow) EndModal(code);
}

void NComboEditMenu::CancelChain() {
  // Both this menu and the root are reset, as the cancel can start in any menu of the chain.
  Result = -1;
  NComboEditMenu& root = GetRoot();
  root.Result = -1;
  root.Close(kResultCancel);
}

// -- Input ------------------------------------------------------------------------------

void NComboEditMenu::ItemClicked(NInputEvent& event, int32_t index) {
  NListBox::ItemClicked(event, index);
  // Choose works on CurrentIndex rather than index, so the list box has to handle the click first.
  if (event.type == NInputEvent::kLeftUp) Choose();
}

int32_t NComboEditMenu::OnMouse(NInputEvent& event) {
  switch (event.type) {
  case NInputEvent::kKeyDown:
    return OnKeyDown(event);
  case NInputEvent::kKeyUp:
    // The releases of the keys handled in OnKeyDown are swallowed, so the list box does not see
    // half of a key stroke.
    switch (event.key) {
    case kKeyEnter:
    case kKeyEscape:
    case kKeySpace:
    case kKeyLeft:
    case kKeyRight:
      return 1;
    default:
      return NListBox::OnMouse(event);
    }
  case NInputEvent::kFocus:
    // Once ModalResult is set, a focus loss goes to the list box; cancelling then would overwrite
    // Result with -1.
    if (!event.focus && ModalResult == 0 && CancelOnDeactivate) return OnDeactivated(event);
    return NListBox::OnMouse(event);
  default:
    return NListBox::OnMouse(event);
  }
}

int32_t NComboEditMenu::OnKeyDown(NInputEvent& event) {
  switch (event.key) {
  case kKeyEnter:
  case kKeySpace:
    Choose();
    return 1;
  case kKeyEscape:
    CancelChain();
    return 1;
  case kKeyLeft:
    return OnLeft(event);
  case kKeyRight:
    return OnRight(event);
  default:
    return NListBox::OnMouse(event);
  }
}

int32_t NComboEditMenu::OnLeft(NInputEvent& event) {
  if (NComboEditMenu* parent = ParentMenu) {
    // The parent comes to the front while the links still stand, so this menu's loss of focus
    // counts as a move within the chain. Unlinking first would let OnDeactivated cancel the menu.
    parent->BringToFront();
    parent->OpenedSubmenu = nullptr;
    CloseOpenChain();
    ParentMenu = nullptr;
    HideFromChain();
    return 1;
  }
  return Owner ? ForwardEvent(Owner, event) : 1;
}

int32_t NComboEditMenu::OnRight(NInputEvent& event) {
  const NMenuItem* item = GetMenuItem(CurrentIndex);
  NComboEditMenu* submenu = SubmenuOf(CurrentIndex);
  if (item && submenu) {
    OpenSubmenu(item->IsEnabled() ? submenu : nullptr, CurrentIndex);
    // OpenSubmenu refuses a menu that is already in the chain, so the sub-menu comes to the front
    // only if it really is the open one.
    if (item->IsEnabled() && OpenedSubmenu == submenu) submenu->BringToFront();
    return 1;
  }
  return Owner ? ForwardEvent(Owner, event) : 1;
}

int32_t NComboEditMenu::OnDeactivated(NInputEvent& event) {
  // Under an owner, losing the focus does not cancel; closing is then up to the owner. Otherwise a
  // focus that goes to no window, or to one outside the chain, cancels everything.
  if (GetRoot().Owner || IsInChain(event.other)) return 1;
  CancelChain();
  return 1;
}
