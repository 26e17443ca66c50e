// The tab set: tab geometry, fitting or scrolling, selection, painting,
// input, the context menu, help and the window state.

#include "controls/standard/NTabSet.h"

#include <algorithm>

#include "controls/standard/NButton.h"
#include "controls/menus/NMenuHost.h"
#include "controls/standard/NWindowPainter.h"
#include "core/threads/NEntryGuard.h"
#include "core/events/NEventQueue.h"
#include "core/containers/NException.h"
#include "core/containers/NVariant.h"
#include "drawer/NDrawer.h"
#include "drawer/NDrawerClipScope.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NXmlElement.h"
#include "windows/NInputEvent.h"
#include "windows/styles/NStyleBase.h"

namespace {
constexpr int32_t kIconRightTriangle = 8;
constexpr int32_t kIconLeftTriangle = 9;
constexpr int32_t kShapeColour = 1;

// All four edges count as inside, so a rectangle with Left equal to Right still holds one column;
// an inverted one holds nothing.
bool Holds(const NRect& rect, NPoint p) {
  return p.X >= rect.Left && p.X <= rect.Right && p.Y >= rect.Top && p.Y <= rect.Bottom;
}

// Replaces the top byte and keeps the lower 24 bits. The cap at 255 keeps a larger alpha from
// losing its high bits in the shift.
uint32_t WithAlpha(uint32_t colour, uint32_t alpha) {
  return (colour & 0xFFFFFFu) | std::min<uint32_t>(alpha, 255) << 24;
}

const char* const kHelpItems[] = {
    "<control>Left mouse button</control> selects a tab.",
    "<control>Ctrl + Left mouse button or Right mouse button</control> displays the whole tab in "
    "a pop-up window (this is not used for all sets of tabs). This comes handy when you want to "
    "have multiple tabs visible at the same time.",
    "<control>Left and Right arrows</control> select the neighbouring tab.",
    "Click on one of the buttons on the border to scroll the control and show tabs that are "
    "currently invisible.",
};

} // namespace

NTabSet::NTabSet(NControl* parent, const NString& name, bool fitAllTabs)
    : NControl(parent, name), FitAllTabs(fitAllTabs) {
  StyleElement = kTabSetElement;
  LayoutRatio.Height = 0;
  HoverFeedback = true;
  PressFeedback = true;
  LeftButton = MakeButton("Left", kIconLeftTriangle, NSideLayout::Left);
  LeftButton->OnClicked.Connect(*this, &NTabSet::OnScrollLeft);
  RightButton = MakeButton("Right", kIconRightTriangle, NSideLayout::Right);
  RightButton->OnClicked.Connect(*this, &NTabSet::OnScrollRight);
  // Must follow both MakeButton calls, because UpdateButtons uses the two pointers without testing
  // them.
  UpdateButtons();
}

NTabSet::~NTabSet() {
  // The menu goes first: its callback holds this and reads Tabs, so it shouldn't outlive them.
  ContextMenu.reset();
  Tabs.clear();
}

// A repeat button of the icon in a side layout of its own.
NRepeatButton* NTabSet::MakeButton(const char* name, int32_t icon, int32_t side) {
  NCaptionHandle caption;
  caption.Edit().SetIcon(icon);
  caption.Edit().Alignment = 0;
  auto* button = new NRepeatButton(this, NString::FromAnsi(name), caption);
  button->useparenthelp = true;
  button->ComputeLayout();
  (new NSideLayout(*this, side))->AddChild(*button);
  return button;
}

NTabSet::Metrics NTabSet::GetMetrics() {
  NStyleBase* style = GetStyleInstance();
  if (!style) return {};
  return {style->GetMetric(kLeftSizeMetric), style->GetMetric(kRightSizeMetric),
          style->GetMetric(kOverlapSizeMetric)};
}

// -- Tabs ----------------------------------------------------------------------

void NTabSet::ReadAttributes(NXmlElement& element) {
  NControl::ReadAttributes(element);
  // GetAttribute takes no name and reads the attribute that HasAttribute has just found, so no
  // other look-up may come between the two.
  if (element.HasAttribute("fitallbuttons")) FitAllTabs = element.GetAttribute().ToBool();
  // A description without "items" gets an empty one here, and the loop then adds nothing.
  NXmlElement& items = element.GetOrAddSubItem(NString("items"));
  for (NXmlElement* item = items.GetSubItems().First(); item; item = item->Next()) {
    if (!EqualsNoCase(item->GetName(), NString("item"))) continue;
    NCaptionHandle caption;
    caption.Edit().ReadAttributes(*item);
    // Appends to the tabs already present; reading a second description adds its tabs after the
    // first ones.
    AddTab(caption);
  }
}

void NTabSet::AddTab(const NCaptionHandle& caption) {
  // Only the caption is set here. GetExtraSize measures the width that GetTabRect builds on, so
  // the geometry is right only after a measuring pass.
  auto tab = std::make_unique<Tab>();
  tab->Caption = caption;
  Tabs.push_back(std::move(tab));
}

// Walks the row from the left edge up to the tab, adding widths in 64 bits and clamping at the
// end. The result may reach beyond ClientRect in scrolling mode, so callers clip it or test the
// area themselves.
NRect NTabSet::GetTabRect(int32_t index) {
  const NRect area = ClientRect;
  const int32_t n = GetTabCount();
  // With no tabs or an inverted area there is no row to lay out, and the area itself is the
  // answer.
  if (n == 0 || area.Right < area.Left || area.Bottom < area.Top) return area;
  const Metrics m = GetMetrics();
  // What a tab adds to the row besides its caption width; the overlap is taken off because
  // neighbours share it. With left 10, right 10 and overlap 4, f is 16: a tab with a caption of 50
  // covers 70 columns, and the next begins 66 further on.
  const int64_t f = int64_t{m.left} + m.right - m.overlap;
  int64_t left = area.Left, right = 0;
  if (FitAllTabs) {
    // The room left after all captions and margins. It turns negative when the tabs need more than
    // the area has, and the shares below then narrow the tabs.
    int64_t unshared = int64_t{area.Right} - area.Left - n * f;
    for (const auto& tab : Tabs) unshared -= tab->Width;
    for (int32_t i = 0; i < n; ++i) {
      // Dividing what remains by the tabs that remain loses no pixel to rounding: 10 over three
      // tabs gives 3, then 7 / 2 = 3, then 4.
      const int64_t share = unshared / (n - i);
      unshared -= share;
      if (i == index) {
        right = left + m.left + m.right + share + Tabs[static_cast<size_t>(i)]->Width;
        break;
      }
      left += f + share + Tabs[static_cast<size_t>(i)]->Width;
    }
  } else {
    // A larger Scroll moves the whole row to the left.
    left -= Scroll;
    for (int32_t i = 0; i < index && i < n; ++i) left += f + Tabs[static_cast<size_t>(i)]->Width;
    const int32_t width = index >= 0 && index < n ? Tabs[static_cast<size_t>(index)]->Width : 0;
    // Right is inclusive, hence the - 1: margins of 10 and a caption of 50 starting at 0 end at
    // 69.
    right = left + m.left + m.right + width - 1;
  }
  const auto clamp = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return {clamp(left), area.Top, clamp(right), area.Bottom};
}

// The first match wins, so a point in an overlap belongs to the tab on the left: with tab 0 over
// columns 0 to 69 and tab 1 from 66, column 67 gives 0. A point outside the tabs gives -1.
int32_t NTabSet::TabAt(NPoint point) {
  for (int32_t i = 0; i < GetTabCount(); ++i)
    if (Holds(GetTabRect(i), point)) return i;
  return -1;
}

// -- Sizes ---------------------------------------------------------------------

void NTabSet::GetExtraSize(int32_t& x, int32_t& y) {
  UpdateButtons();
  const int32_t n = GetTabCount();
  if (n == 0) {
    x = y = 0;
    return;
  }
  NMeasuringDrawer measuring(*this);
  NDrawer& drawer = measuring.Get();
  // The row starts at the height the caller passes in y and grows to the tallest caption, so the
  // result is never below that y.
  int32_t d = y;
  int64_t total = 0;
  int32_t widest = 0;
  for (const auto& tab : Tabs) {
    int32_t w = 0, h = 0;
    const NCaption* caption = tab->Caption.Get();
    if (caption) caption->GetSize(tab->Caption, drawer, w, h);
    // Stores the width from GetSize for GetTabRect; the narrower wrapped width found below only
    // lowers the size asked for.
    tab->Width = w;
    // A caption lower than the row so far may use the spare height by wrapping. d grows along the
    // loop, so the outcome for a tab depends on the tabs before it.
    if (caption && h < d && caption->CanWrap() && !caption->GetTextFrom) {
      const int32_t wrapped = caption->GetWidthForHeight(tab->Caption, drawer, d);
      // Taken only when wrapping really narrows the tab. Both assignments belong to the if.
      if (wrapped < w) w = wrapped, h = d;
    }
    d = std::max(d, h);
    total += w;
    widest = std::max(widest, w);
  }
  const Metrics m = GetMetrics();
  // Fitting asks for all tabs side by side, scrolling just for the widest one. Captions of 50, 30
  // and 40 with margins of 10 and an overlap of 4 need 120 + 60 - 8 = 172 when fitted and 50 + 20
  // = 70 when scrolled.
  const int64_t width = FitAllTabs
                            ? total + int64_t{n} * (m.left + m.right) - int64_t{n - 1} * m.overlap
                            : int64_t{widest} + m.left + m.right;
  x = static_cast<int32_t>(std::clamp<int64_t>(width, 0, INT32_MAX));
  y = d;
}

void NTabSet::GetResizableDirections(int32_t& bits) { bits = FitAllTabs ? 0 : 3; }

void NTabSet::Realign() {
  // The base goes first, so that the scrolling and the buttons work from the area it leaves.
  NControl::Realign();
  Actualise();
  // Actualise returns early without tabs or when it is already running; this call brings the
  // buttons up to date in those cases too.
  UpdateButtons();
}

// -- Scrolling -----------------------------------------------------------------

void NTabSet::Actualise() {
  // A call that comes in while another is running returns at once, which stops a loop if a step
  // below leads back here through Realign.
  if (ActualiseDepth > 0 || Tabs.empty()) return;
  ++ActualiseDepth;
  try {
    ScrollToTab(GetSelectedIndex());
    UpdateButtons();
  } catch (NException&) {
    // A failed scroll leaves the row where it was.
  } catch (...) {
    // As above: nothing here is worth stopping the GUI for.
  }
  // Reached on every path because neither handler rethrows. If the count stayed raised, all later
  // calls would return at the top.
  --ActualiseDepth;
}

void NTabSet::ScrollToTab(int32_t index) {
  const int32_t n = GetTabCount();
  if (n <= 1) {
    // A single tab has nowhere to scroll to, so the row returns to its start.
    Scroll = 0;
    return;
  }
  if (FitAllTabs) return;
  const NRect area = ClientRect;
  const int32_t old = Scroll;
  const NRect last = GetTabRect(n - 1);
  // Closes a gap after the last tab, such as one left by widening the control: with the area
  // ending at 299 and the last tab at 249, Scroll drops by 50. It may fall below 0 here, which the
  // std::max further down corrects.
  if (last.Right < area.Right) Scroll -= area.Right - last.Right;
  // Read after the correction above, since GetTabRect depends on Scroll.
  const NRect tab = GetTabRect(index);
  if (tab.Left < area.Left) {
    // The difference is negative here, so the row moves right until the tab's left edge meets the
    // area's.
    Scroll += tab.Left - area.Left;
  } else if (tab.Right > area.Right || tab.Top < area.Top || tab.Bottom > area.Bottom) {
    // A tab narrower than the area is lined up at the right edge: in an area of 0 to 299, a tab at
    // 280 to 349 adds 50. One that can't fit is lined up at its left edge, so its beginning shows.
    Scroll += tab.Right - tab.Left < area.Right - area.Left ? tab.Right - area.Right
                                                           : tab.Left - area.Left;
  }
  // A row shorter than the area stays at the left edge instead of being pushed to the right.
  Scroll = std::max(Scroll, 0);
  if (Scroll == old) return;
  Invalidate();
  UpdateButtons();
}

void NTabSet::UpdateButtons() {
  const bool shown = !FitAllTabs && !Tabs.empty();
  LeftButton->SetVisible(shown);
  RightButton->SetVisible(shown);
  if (!shown) return;
  const Metrics m = GetMetrics();
  const NRect area = ClientRect;
  // Probed inside the edge by the width of a tab's right margin, so a tab with no more than that
  // margin still showing counts as scrolled out and the button stays enabled. The right edge is
  // probed likewise with the left margin.
  const int32_t first = TabAt({area.Left + m.right, area.Top});
  const int32_t last = TabAt({area.Right - m.left, area.Bottom});
  LeftButton->Enable(first > 0);
  // TabAt gives -1 when the row ends before the probe; nothing is hidden on the right then, and
  // the button is disabled.
  RightButton->Enable(last >= 0 && last < GetTabCount() - 1);
}

void NTabSet::OnScrollLeft(NControlEventData&) {
  if (Scroll <= 0) return;
  const int32_t first = TabAt({ClientRect.Left, ClientRect.Top});
  // Brings in the tab before the one at the left edge: 3 leads to 2, while 0 and -1 both lead to
  // 0.
  ScrollToTab(std::max(first, 1) - 1);
}

void NTabSet::OnScrollRight(NControlEventData&) {
  if (Tabs.empty()) return;
  const int32_t last = TabAt({ClientRect.Right, ClientRect.Bottom});
  // Brings in the tab after the one at the right edge, held to the last: with five tabs, 4 + 1 is
  // cut back to 4.
  ScrollToTab(std::clamp(last + 1, 0, GetTabCount() - 1));
}

// -- Selection -----------------------------------------------------------------

int32_t NTabSet::GetSelectedIndex() const {
  // The stored selection can lie outside the tabs, as a binding may carry any number. It is
  // clamped on each read and not written back here.
  return Tabs.empty() ? 0 : std::clamp(Selection.Get(), 0, GetTabCount() - 1);
}

void NTabSet::SelectTab(const NIntBinding& b, bool notify) {
  if (Tabs.empty()) return;
  // Has to be read before Bind, which changes what Selection.Get answers.
  const int32_t before = Selection.Get();
  Selection.Bind(b);
  // The new binding stays in place even when its value is the old one; only the scrolling, the
  // repaint and the notice are left out.
  if (Selection.Get() == before) return;
  // Stores the index brought into range: a bound 9 with five tabs becomes 4.
  Selection.Set(GetSelectedIndex());
  Actualise();
  // Needed besides Actualise, which repaints only when the row moved, while a new selection
  // changes the look of two tabs.
  Invalidate();
  if (notify) PostChange();
}

void NTabSet::SelectTab(int32_t index, bool notify) {
  const NIntBinding b(index);
  SelectTab(b, notify);
}

void NTabSet::PostChange() {
  NControlEventData data;
  data.source = this;
  data.control = this;
  // The notice goes through the process queue, so handlers run from there and not in the middle of
  // the input code that made the selection.
  OnChange.Post(NEventQueue::ProcessQueue(), data);
}

// -- Painting ------------------------------------------------------------------

void NTabSet::Paint(NDrawer& drawer) {
  NGuardedCall(
      "NTabSet::Paint",
      [&] {
        if (Tabs.empty()) return;
        uint8_t state = 0;
        GetState(state);
        // The hover bit describes the whole control here; PaintTab sets it again for the one tab
        // under the pointer.
        state &= static_cast<uint8_t>(~kStateHovered);
        if (StyleElement != kTabSetElement) {
          const uint32_t shape = GetStyleColor(kShapeColour);
          NRect clip;
          drawer.GetClipRect(clip);
          // Scales the alpha to about 30/256 of its value, as a faint tint: 255 gives 7680 / 256 =
          // 30, 128 gives 15 and 0 gives 0.
          drawer.FillRectangle(clip, NColor(WithAlpha(shape, ((shape >> 24) * 30 + 30) / 256)),
                               BlendMode::AlphaBlend);
        }
        const int32_t selected = GetSelectedIndex();
        for (int32_t i = 0; i < GetTabCount(); ++i)
          if (i != selected) PaintTab(drawer, i, false, state);
        // The selected tab is painted after the others, so it lies on top where tabs overlap.
        PaintTab(drawer, selected, true, state);
      },
      [](NException&) {});
}

// One tab across the control's height, clipped to the area's columns.
void NTabSet::PaintTab(NDrawer& drawer, int32_t index, bool selected, uint8_t state) {
  const NRect tab = GetTabRect(index);
  const NRect rect{tab.Left, 0, tab.Right, Size.Height - 1};
  // Cuts the tab at the sides of ClientRect, so a partly scrolled one doesn't paint over the
  // scroll buttons. Top and bottom keep the control's full height.
  const NRect clip{std::max(rect.Left, ClientRect.Left), rect.Top,
                   std::min(rect.Right, ClientRect.Right), rect.Bottom};
  if (clip.Right < clip.Left || clip.Bottom < clip.Top) return;
  NDrawerClipScope scope(drawer, clip, true);
  if (scope.IsEmpty()) return;
  // The style gets the uncut rectangle, so a half hidden tab keeps its real shape and the clip
  // scope does the cutting.
  if (NStyleBase* style = GetStyleInstance()) style->PaintTabItem(this, drawer, rect, selected);
  const Metrics m = GetMetrics();
  const uint8_t tabState = index == Hover ? static_cast<uint8_t>(state | kStateHovered) : state;
  PaintTabCaption(drawer, index, {tab.Left + m.left, tab.Top, tab.Right - m.right, tab.Bottom},
                  tabState);
}

void NTabSet::PaintTabCaption(NDrawer& drawer, int32_t index, const NRect& rect, uint8_t state) {
  const Tab& tab = *Tabs[static_cast<size_t>(index)];
  const NCaption* caption = tab.Caption.Get();
  if (!caption) return;
  // The drawer goes on to other tabs and controls, so the state set for this caption is put back
  // afterwards.
  const uint8_t saved = drawer.GetState();
  drawer.SetState(state);
  caption->Paint(tab.Caption, drawer, rect, -1, 255);
  drawer.SetState(saved);
}

// -- Input ---------------------------------------------------------------------

int32_t NTabSet::OnWindowEvent(NControl*, NInputEvent&) { return 0; }

int32_t NTabSet::OnMouse(NInputEvent& event) {
  // An event whose handling throws counts as handled: the handler returns 1.
  return NGuardedCall(
      "NTabSet::OnMouse", [&] { return HandleEvent(event); }, [](NException&) { return 1; }, 1);
}

void NTabSet::UpdateHover(NPoint point) {
  const int32_t hover = TabAt(point);
  // Moves within one tab stop here, so the control repaints only when the pointer reaches another
  // tab or leaves them.
  if (hover == Hover) return;
  Hover = hover;
  Invalidate();
}

int32_t NTabSet::HandleEvent(NInputEvent& event) {
  const NPoint p{event.x - TotalPos.X, event.y - TotalPos.Y};
  const int32_t selected = GetSelectedIndex();
  switch (event.type) {
  case NInputEvent::kLeftDown:
  case NInputEvent::kLeftDoubleClick:
    // Tested as well as TabAt, because the rectangle of a partly scrolled tab reaches beyond the
    // area and would catch clicks next to it.
    if (Holds(ClientRect, p)) {
      const int32_t tab = TabAt(p);
      if (tab >= 0) {
        SelectTab(tab, true);
        Pressed = tab;
      }
    }
    UpdateHover(p);
    return 1;
  case NInputEvent::kMove:
    UpdateHover(p);
    return 1;
  case NInputEvent::kLeftUp:
    Pressed = -1;
    return NControl::OnMouse(event);
  case NInputEvent::kRightDown:
    return 1;
  case NInputEvent::kRightUp:
    // With fitting, the whole row is laid out in the area and no list of tabs is offered; the base
    // handles the click.
    if (FitAllTabs) return NControl::OnMouse(event);
    ShowContextMenu();
    return 1;
  case NInputEvent::kKeyDown:
    if (event.key == kKeyRight) {
      // The selection stops at the ends and doesn't wrap round, but the key is claimed there too.
      if (selected < GetTabCount() - 1) SelectTab(selected + 1, true);
      return 1;
    }
    if (event.key == kKeyLeft) {
      if (selected > 0) SelectTab(selected - 1, true);
      return 1;
    }
    return NControl::OnMouse(event);
  case NInputEvent::kKeyUp:
    if (event.key == kKeyLeft || event.key == kKeyRight) return 1;
    return NControl::OnMouse(event);
  default:
    return NControl::OnMouse(event);
  }
}

int32_t NTabSet::GetCursorShape(NPoint point, NCursor*& custom) {
  const int32_t tab = TabAt(point);
  // The link cursor marks a tab that a click would select; the selected tab keeps the base's
  // cursor.
  if (tab >= 0 && tab != GetSelectedIndex()) return kCursorLink;
  return NControl::GetCursorShape(point, custom);
}

// -- Context menu --------------------------------------------------------------

void NTabSet::ShowContextMenu() {
  // A popup from an earlier click is dropped before the new one is built.
  ContextMenu.reset();
  NMenuRequest menu;
  for (int32_t i = 0; i < GetTabCount(); ++i) {
    const NCaptionHandle& caption = Tabs[static_cast<size_t>(i)]->Caption;
    NPopupMenuItem item;
    if (caption.Get()) caption.GetText(item.text);
    // The command is the tab's index, and items and captions are filled in step, so one index fits
    // all three lists.
    item.command = i;
    menu.items.push_back(item);
    menu.captions.push_back(caption);
  }
  ContextMenu = NMenuHost::Get().ShowPopup(*this, menu,
                                           [this](int32_t index) { OnContextMenuChoice(index); });
}

void NTabSet::OnContextMenuChoice(int32_t index) {
  // Tabs may have changed since the menu was built, so the index is checked against the present
  // count.
  if (index < 0 || index >= GetTabCount()) return;
  // Selects silently and posts the change itself: SelectTab stays quiet when the index is
  // unchanged, while a choice from the menu is reported even for the tab already selected.
  SelectTab(index, false);
  PostChange();
}

// -- Help and window state -----------------------------------------------------

void NTabSet::ExportHelp(NXmlElement& element) {
  NControl::ExportHelp(element);
  element.SetAttribute(NString("controlname"), NVariant(NString("Tab-set")));
  element.SetAttribute(
      NString("control"),
      NVariant(NString("Tab-set is typically used wherever there is too much to edit, but not "
                       "enough space to display it all. It can be also used to switch between "
                       "possible alternatives.")));
  for (const char* line : kHelpItems)
    element.AddSubItem(NString("controlitem")).GetValue() = NVariant(NString::FromAnsi(line));
}

bool NTabSet::SaveWindowState(NXmlElement& element) {
  NControl::SaveWindowState(element);
  element.SetAttribute("selected", NVariant(GetSelectedIndex()));
  return true;
}

void NTabSet::LoadWindowState(NXmlElement& element) {
  NControl::LoadWindowState(element);
  // Without a saved index, the current selection is kept.
  int32_t index = Selection.Get();
  if (element.HasAttribute("selected")) index = element.GetAttribute().ToInt();
  // The state may have been saved with more tabs than there are now: 7 with four tabs becomes 3.
  index = Tabs.empty() ? 0 : std::clamp(index, 0, GetTabCount() - 1);
  // Restoring the window posts no change notice.
  SelectTab(index, false);
}
