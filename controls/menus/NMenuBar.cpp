#include "controls/menus/NMenuBar.h"

#include <algorithm>
#include <memory>

#include "controls/menus/NPopupMenu.h"
#include "controls/standard/NWindowPainter.h"
#include "core/threads/NEntryGuard.h"
#include "core/events/NEventQueue.h"
#include "drawer/NDrawer.h"
#include "drawer/NDrawerClipScope.h"
#include "io/xml/NXmlElement.h"
#include "windows/styles/NStyleBase.h"

namespace {
// The control base's keyboard focus notices and its mouse-leave event.
constexpr int32_t kFocusGained = 16;
constexpr int32_t kFocusLost = 17;
constexpr int32_t kMouseLeave = 12;
// The closing codes of a menu's closed notice.
constexpr int32_t kMenuChosen = 1;
constexpr int32_t kMenuCancelled = 2;

constexpr uint32_t kMenuLinkTag = MakeSlotTag("MBAR");

int32_t ClientHeightOf(const NRect& client) { return client.Bottom - client.Top + 1; }

bool IsEnterOrArrow(int32_t key) { return key == kKeyEnter || key == kKeyLeft || key == kKeyRight; }

} // namespace

// -- NMenuBarItem -----------------------------------------------------------------

// Kept in the menu's data slots: clears the item's menu when the menu dies.
class NMenuBarItem::MenuLink : public NSlotData {
public:
  explicit MenuLink(NMenuBarItem& item) : mItem(&item) {}
  ~MenuLink() override {
    if (!mItem) return;
    mItem->Menu = nullptr;
    mItem->Link = nullptr;
    mItem->Owns = false;
  }
  void Forget() { mItem = nullptr; }

private:
  NMenuBarItem* mItem;
};

NMenuBarItem::NMenuBarItem(const NCaptionHandle& caption) : Caption(caption) {}

NMenuBarItem::~NMenuBarItem() {
  SetMenu(nullptr, false);
  Data.Release();
}

void NMenuBarItem::SetMenu(NComboEditMenu* menu, bool owns) {
  if (menu != Menu) {
    NComboEditMenu* old = Menu;
    const bool ownedOld = Owns;
    Unlink();
    if (ownedOld) delete old;
    Menu = menu;
    // A menu without a free slot for the link is not taken: the failed store
    // deleted the link, which cleared Menu.
    if (menu) {
      Link = new MenuLink(*this);
      if (StoreSlot(menu->Slots, kMenuLinkTag, NDataSlot::kOwned, Link) < 0) {
        Link = nullptr;
        if (owns) delete menu;
      }
    }
  }
  Owns = Menu && owns;
}

// Takes the link out of the menu's slots without touching the item.
void NMenuBarItem::Unlink() {
  if (Link && Menu) {
    Link->Forget();
    for (NDataSlot& slot : Menu->Slots)
      if (slot.tag == kMenuLinkTag && slot.data == Link) {
        slot.kind = NDataSlot::kPlain;
        delete Link;
        slot = NDataSlot();
        break;
      }
  }
  Link = nullptr;
  Menu = nullptr;
  Owns = false;
}

// -- NMenuBar ---------------------------------------------------------------------

NMenuBar::NMenuBar(NControl* parent, const NString& name) : NControl(parent, name) {
  StyleElement = kMenuBarElement;
}

void NMenuBar::ReadAttributes(NXmlElement& element) {
  NControl::ReadAttributes(element);
  NXmlSubItemIterator it;
  for (it.Begin(element, NString("item")); it.Next();) {
    NXmlElement& title = *it.Current();
    std::unique_ptr<NContextMenu> menu;
    NXmlSubItemIterator nested;
    nested.Begin(title, NString("item"));
    if (nested.Next()) {
      menu = std::make_unique<NContextMenu>(this, NString());
      menu->ReadItems(title);
    }
    NCaptionHandle caption;
    caption.Edit().ReadAttributes(title);
    AddItem(new NMenuBarItem(caption)).SetMenu(menu.release(), true);
  }
}

NMenuBarItem& NMenuBar::AddItem(NMenuBarItem* item) { return *Items.Add(item); }

NMenuBarItem* NMenuBar::GetItem(int32_t index) const {
  return index >= 0 && index < Items.Count() ? Items[index] : nullptr;
}

NMenuBar::Metrics NMenuBar::GetMetrics() {
  NStyleBase* style = GetStyleInstance();
  if (!style) return {0, 0, 0};
  return {style->GetMetric(kLeftSizeMetric), style->GetMetric(kRightSizeMetric),
          style->GetMetric(kOverlapSizeMetric)};
}

// -- Measuring and geometry ---------------------------------------------------------

void NMenuBar::GetExtraSize(int32_t& x, int32_t& y) {
  x = y = 0;
  if (Items.Count() == 0) return;
  MeasureItems(ClientHeightOf(ClientRect));
  const Metrics m = GetMetrics();
  for (int32_t i = 0; i < Items.Count(); ++i) {
    x += m.left + m.right + Items[i]->Width;
    y = std::max(y, Items[i]->Height);
  }
  x -= (Items.Count() - 1) * m.overlap;
}

void NMenuBar::Realign() {
  NControl::Realign();
  MeasureItems(ClientHeightOf(ClientRect));
}

void NMenuBar::MeasureItems(int32_t height) {
  NMeasuringDrawer measuring(*this);
  for (int32_t i = 0; i < Items.Count(); ++i) {
    NMenuBarItem& item = *Items[i];
    item.Width = item.Height = 0;
    if (!item.Caption.Get()) continue;
    NCaption& caption = item.Caption.Edit();
    caption.Alignment = 0;
    caption.GetSize(item.Caption, measuring.Get(), item.Width, item.Height);
    if (item.Height < height && caption.CanWrap()) {
      item.Width =
          std::max(caption.GetWidthForHeight(item.Caption, measuring.Get(), height), item.Width);
      item.Height = height;
    }
  }
}

NRect NMenuBar::GetItemRect(int32_t index) {
  const Metrics m = GetMetrics();
  int32_t left = ClientRect.Left;
  for (int32_t i = 0; i < index; ++i)
    left += m.left + m.right + Items[i]->Width - m.overlap;
  return {left, 0, left + m.left + m.right + Items[index]->Width - 1, Size.Height - 1};
}

int32_t NMenuBar::HitTest(int32_t x, int32_t y) {
  if (y < ClientRect.Top || y > ClientRect.Bottom) return -1;
  for (int32_t i = 0; i < Items.Count(); ++i) {
    const NRect cell = GetItemRect(i);
    if (x >= cell.Left && x <= cell.Right) return i;
  }
  return -1;
}

int32_t NMenuBar::GetCursorShape(NPoint point, NCursor*& custom) {
  const NMenuBarItem* item = GetItem(HitTest(point.X, point.Y));
  if (item && item->Enabled) {
    custom = nullptr;
    return kCursorHand;
  }
  return NControl::GetCursorShape(point, custom);
}

// -- Painting -----------------------------------------------------------------------

void NMenuBar::Paint(NDrawer& drawer) {
  NGuardedCall(
      "NMenuBar::Paint",
      [&] {
        if (Items.Count() == 0) return;
        uint8_t state = 0;
        GetState(state);
        for (int32_t i = 0; i < Items.Count(); ++i)
          if (i != HotIndex) PaintTitle(drawer, i, state);
        if (GetItem(HotIndex)) PaintTitle(drawer, HotIndex, state);
      },
      [](NException&) {});
}

void NMenuBar::PaintTitle(NDrawer& drawer, int32_t index, uint8_t state) {
  const NRect cell = GetItemRect(index);
  const NRect clip{std::max(cell.Left, ClientRect.Left), std::max(cell.Top, ClientRect.Top),
                   std::min(cell.Right, ClientRect.Right), std::min(cell.Bottom, ClientRect.Bottom)};
  if (clip.Right < clip.Left || clip.Bottom < clip.Top) return;
  NDrawerClipScope scope(drawer, clip, true);
  if (scope.IsEmpty()) return;
  if (NStyleBase* style = GetStyleInstance())
    style->PaintMenuBarItem(this, drawer, cell, index == HotIndex, Items[index]->Enabled);
  const Metrics m = GetMetrics();
  PaintItem(drawer, index,
            {cell.Left + m.left, ClientRect.Top, cell.Right - m.right, ClientRect.Bottom}, state);
}

void NMenuBar::PaintItem(NDrawer& drawer, int32_t index, const NRect& rect, uint8_t state) {
  const NMenuBarItem& item = *Items[index];
  const NCaption* caption = item.Caption.Get();
  if (!caption) return;
  const uint8_t saved = drawer.GetState();
  drawer.SetState(state);
  caption->Paint(item.Caption, drawer, rect, -1, 255);
  drawer.SetState(saved);
}

// -- The highlight and the menus ---------------------------------------------------

void NMenuBar::SetHotIndex(int32_t index) {
  if (index != HotIndex || !MenuOpen) HideHotMenu();
  if (index != HotIndex) {
    HotIndex = index;
    Invalidate();
    NControlEventData data;
    data.control = this;
    OnChange.Post(NEventQueue::ProcessQueue(), data);
  }
  OpenMenu(index);
}

// The hot title's menu and every sub-menu below it are hidden.
void NMenuBar::HideHotMenu() {
  const NMenuBarItem* item = GetItem(HotIndex);
  if (!item || !item->Enabled || !item->GetMenu()) return;
  item->GetMenu()->OnHide();
  NoActivationOnClick = false;
}

void NMenuBar::OpenMenu(int32_t index) {
  const NMenuBarItem* item = GetItem(index);
  if (!MenuOpen || !item || !item->Enabled || !item->GetMenu()) return;
  NComboEditMenu& menu = *item->GetMenu();
  menu.ComputeLayout();
  const NRect cell = GetItemRect(index);
  const NPoint window = Window ? Window->Pos : NPoint{};
  menu.PlaceOnScreen({window.X + TotalPos.X + cell.Left, window.Y + TotalPos.Y + Size.Height});
  menu.ChosenItem = nullptr;
  menu.Result = -1;
  menu.ParentMenu = nullptr;
  menu.Owner = this;
  menu.ShowWindow();
  menu.RepaintNow();
  NoActivationOnClick = true;
}

// -- Input --------------------------------------------------------------------------

int32_t NMenuBar::OnMouse(NInputEvent& event) {
  const int32_t middle = ClientRect.Top + ClientHeightOf(ClientRect) / 2;
  switch (event.type) {
  case NInputEvent::kLeftDown:
    MenuOpen = !MenuOpen;
    ClickTitle(HitTest(event.x - TotalPos.X, middle));
    return 1;
  case NInputEvent::kMove:
    SetHotIndex(HitTest(event.x - TotalPos.X, middle));
    return 1;
  case kMouseLeave:
    if (!IsFocused() && !MenuOpen) SetHotIndex(-1);
    return NControl::OnMouse(event);
  case NInputEvent::kKeyDown:
    return OnKeyDown(event);
  case NInputEvent::kKeyUp:
    if (IsEnterOrArrow(event.key)) return 1;
    HighlightFirstWhenNone();
    return NControl::OnMouse(event);
  case kFocusGained:
    HighlightFirstWhenNone();
    return NControl::OnMouse(event);
  case kFocusLost:
    SetHotIndex(-1);
    return NControl::OnMouse(event);
  case NComboEditMenu::kMenuClosedEvent:
    OnMenuClosed(event);
    return 1;
  default:
    return NControl::OnMouse(event);
  }
}

// A title without a menu is chosen at once (a disabled one only highlights);
// any other title, or none, becomes the hot one.
void NMenuBar::ClickTitle(int32_t index) {
  NMenuBarItem* item = GetItem(index);
  if (!item || item->GetMenu() || !item->Enabled) return SetHotIndex(index);
  NMenuBarItemEventData chosen;
  chosen.item = item;
  item->OnChosen.Post(NEventQueue::ProcessQueue(), chosen);
  NMenuBarEventData data;
  data.control = this;
  data.title = item;
  OnItemChosen.Post(NEventQueue::ProcessQueue(), data);
  SetHotIndex(-1);
  MenuOpen = false;
}

int32_t NMenuBar::OnKeyDown(NInputEvent& event) {
  switch (event.key) {
  case kKeyEnter:
    MenuOpen = true;
    OpenMenu(HotIndex);
    return 1;
  case kKeyLeft:
  case kKeyRight:
    if (Items.Count() > 0)
      SetHotIndex(std::clamp(HotIndex + (event.key == kKeyRight ? 1 : -1), 0, Items.Count() - 1));
    return 1;
  default:
    HighlightFirstWhenNone();
    return NControl::OnMouse(event);
  }
}

void NMenuBar::HighlightFirstWhenNone() {
  if (HotIndex == -1 && Items.Count() > 0) SetHotIndex(0);
}

void NMenuBar::OnMenuClosed(NInputEvent& event) {
  MenuOpen = false;
  if (event.value == kMenuCancelled) {
    SetHotIndex(HotIndex);
  } else if (event.value == kMenuChosen) {
    NMenuBarEventData data;
    data.control = this;
    data.menu = static_cast<NComboEditMenu*>(static_cast<NControl*>(event.source));
    data.chosen = data.menu->ChosenItem;
    OnItemChosen.Post(NEventQueue::ProcessQueue(), data);
    SetHotIndex(-1);
  }
  if (Window) Window->BringToFront();
}
