/*
 * Keeps a list of captioned cells, one of them current, and holds that index in step with an
 * optional bound value. Clicks, arrow keys and restored state go through SetCurrentIndex, which
 * clamps the index, selects the item in the value and, for user input, posts OnChange.
 * InvalidateAll goes the other way and takes the index from the value without a notice. Cell
 * rectangles come from LayoutCells during Realign; painting and hit testing both rely on them, so
 * cells added later stay invisible and unclickable until the next Realign.
 */
#include "controls/standard/NSelector.h"

#include <algorithm>
#include <cmath>

#include "controls/standard/NWindowPainter.h"
#include "core/threads/NEntryGuard.h"
#include "core/events/NEventQueue.h"
#include "core/containers/NVariant.h"
#include "drawer/NDrawer.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValue.h"
#include "windows/NInputEvent.h"
#include "windows/styles/NStyleBase.h"

namespace {

// The size a selector without cells asks for, design pixels.
constexpr int32_t kEmptySize = 16;
// The style metric of the current cell's gradient depth; 0 fills it plainly.
constexpr int32_t kGradientMetric = 34;
// Double vertical gradient: the first colour at both edges.
constexpr int32_t kMirroredVertical = 2;
// Caption text flags of the described items: one line, centred vertically.
constexpr int32_t kItemTextFlags = NCaptionHandle::kCentred;
// Caption placement: neither bit of an axis centres it.
constexpr uint8_t kCentredBothWays = 0;
constexpr int32_t kMouseLeave = 12;

// All four edges belong to the rectangle, which is why LayoutCells ends each cell one pixel before
// the next begins.
bool Holds(const NRect& rect, NPoint point) {
  return point.X >= rect.Left && point.X <= rect.Right && point.Y >= rect.Top &&
         point.Y <= rect.Bottom;
}

bool IsEmpty(const NRect& rect) {
  return rect.Right < rect.Left || rect.Bottom < rect.Top;
}

// The middle colour of the current cell's gradient: the selection colour
// darkened by depth when it is bright, brightened when it is dark; its alpha
// kept.
NColor GradientCompanion(NColor s, int32_t depth) {
  // Scaling all channels by the same ratio keeps the hue. With m = 200 and depth 40, a channel of
  // 100 becomes 100 * 160 / 200 = 80. Black has no ratio to scale by, so it becomes a grey of
  // depth instead of dividing by zero.
  const int32_t m = std::max({int32_t{s.Red}, int32_t{s.Green}, int32_t{s.Blue}});
  NColor c = s;
  uint8_t* bytes[] = {&c.Red, &c.Green, &c.Blue};
  for (uint8_t* byte : bytes) {
    if (m >= 128)
      *byte = static_cast<uint8_t>(*byte * std::max(m - depth, 0) / m);
    else if (m == 0)
      *byte = static_cast<uint8_t>(std::min(m + depth, 255));
    else
      *byte = static_cast<uint8_t>(*byte * std::min(m + depth, 255) / m);
  }
  return c;
}

} // namespace

NSelector::NSelector(NControl* parent, const NString& name, NValue* value, bool ownsValue,
                     bool fill)
    : NValueControl(parent, name, value, ownsValue) {
  StyleElement = kElementSelector;
  PressFeedback = true;
  if (value && fill) AddItemsFromValue(*value);
}

NSelector::~NSelector() {
  Items.clear();
}

// -- Cells ----------------------------------------------------------------------

void NSelector::AddItem(const NCaptionHandle& caption) {
  Item item;
  item.Caption = caption;
  if (item.Caption.Get()) item.Caption.Edit().Alignment = kCentredBothWays;
  Items.push_back(std::move(item));
}

// Appends without clearing, so a caller replacing the cells empties Items first. The index is set
// last because ClampIndex needs the cells to be there.
void NSelector::AddItemsFromValue(NValue& value) {
  const int32_t count = value.GetItemCount();
  for (int32_t i = 0; i < count; ++i) AddItem(value.GetItemCaption(i));
  SetCurrentIndex(IndexFromValue(value), false);
}

void NSelector::SetValueObject(NValue* value, bool owns) {
  Items.clear();
  // The hover index refers to the cells just removed and would otherwise highlight an unrelated
  // new one.
  HoverIndex = -1;
  NValueControl::SetValue(value, owns);
  if (value) AddItemsFromValue(*value);
  Update();
}

void NSelector::SetValue(NValue* value, bool owned) {
  SetValueObject(value, owned);
}

int32_t NSelector::IndexFromValue(const NValue& value) {
  const int32_t n = value.GetItemCount();
  if (n < 2) return 0;
  // Five items at position 0.6 give 4 * 0.6 = 2.4, so item 2; four items at 0.5 give 1.5, which
  // rounds to 2.
  const double index = std::nearbyint((n - 1) * value.GetNormalized());
  // NaN and positions outside 0 .. 1 end at the nearer end.
  return index >= 0.0 ? static_cast<int32_t>(std::min(index, static_cast<double>(n - 1))) : 0;
}

int32_t NSelector::ClampIndex(int32_t index) const {
  // An empty list needs its own answer, since std::clamp is undefined when the upper bound, here
  // -1, is below the lower.
  return Items.empty() ? 0 : std::clamp(index, 0, GetItemCount() - 1);
}

void NSelector::SetCurrentIndex(int32_t index, bool notify) {
  // This return also keeps a refresh from InvalidateAll from writing to a value whose item already
  // matches.
  if (index == CurrentIndex) return;
  ApplyIndex(index);
  // Posted after ApplyIndex, so a handler finds the new index and the value's new item in place.
  if (notify) PostChange();
}

void NSelector::ApplyIndex(int32_t index) {
  CurrentIndex = ClampIndex(index);
  if (Value) Value->SelectItem(CurrentIndex);
  Update();
}

void NSelector::PostChange() {
  NControlEventData data;
  data.control = this;
  OnChange.Post(NEventQueue::ProcessQueue(), data);
}

int32_t NSelector::FindItemAt(NPoint point) const {
  // A cell not laid out yet has Right and Bottom of -1 and can hold no point, so it is passed
  // over.
  for (size_t i = 0; i < Items.size(); ++i)
    if (Holds(Items[i].Rect, point)) return static_cast<int32_t>(i);
  return -1;
}

// -- Description and refresh --------------------------------------------------------

void NSelector::ReadAttributes(NXmlElement& element) {
  NStaticText::ReadAttributes(element);
  NXmlSubItemIterator items;
  items.Begin(element, NString("item"));
  while (items.Next()) {
    NString text;
    items.Current()->GetValue().ToText(text);
    AddItem(NCaptionHandle(text, kItemTextFlags));
  }
}

void NSelector::InvalidateAll() {
  Invalidate();
  UpdateText();
  if (Value) SetCurrentIndex(IndexFromValue(*Value), false);
}

// -- Layout ---------------------------------------------------------------------------

void NSelector::Realign() {
  InvalidateAll();
  NValueControl::Realign();
  // The cells are cut from ClientRect, so they are laid out after the base class has done its own
  // realigning.
  LayoutCells();
}

void NSelector::LayoutCells() {
  if (Items.empty()) return;
  const int64_t n = GetItemCount();
  const int64_t c = Grid ? std::max(Columns, 1) : n;
  // Rounds up to whole rows: 7 cells in 3 columns give (6 + 3) / 3 = 3. Outside grid mode c equals
  // n and this gives one row.
  const int64_t r = (n - 1 + c) / c;
  const NRect& client = ClientRect;
  const int64_t w = int64_t{client.Right} - client.Left + 1;
  const int64_t h = int64_t{client.Bottom} - client.Top + 1;
  for (int64_t k = 0; k < n; ++k) {
    const int64_t column = k % c, row = k / c;
    NRect& rect = Items[static_cast<size_t>(k)].Rect;
    // Each edge is computed from the full width, so rounding never adds up and neighbours meet
    // without gaps: 100 pixels in 3 columns give 0-32, 33-65 and 66-99. The 64-bit products cannot
    // overflow.
    rect.Left = static_cast<int32_t>(w * column / c + client.Left);
    rect.Top = static_cast<int32_t>(h * row / r + client.Top);
    rect.Right = static_cast<int32_t>(w * (column + 1) / c + client.Left - 1);
    rect.Bottom = static_cast<int32_t>(h * (row + 1) / r + client.Top - 1);
  }
}

void NSelector::GetExtraSize(int32_t& x, int32_t& y) {
  if (Items.empty()) {
    x = y = NLayoutMetrics::ScaleX(*this, kEmptySize);
    return;
  }
  NMeasuringDrawer measuring(*this);
  NDrawer& drawer = measuring.Get();
  int32_t w = 0, h = 0;
  for (const Item& item : Items) {
    int32_t width = 0, height = 0;
    if (const NCaption* caption = item.Caption.Get())
      caption->GetSize(item.Caption, drawer, width, height);
    w = std::max(w, width), h = std::max(h, height);
  }
  // Every cell gets the size of the largest caption plus spacing. A largest caption of 40 x 12
  // with spacing 2 makes cells of 42 x 14; five of them in 2 columns ask for 84 x 42.
  w += ItemSpacing, h += ItemSpacing;
  const int32_t n = GetItemCount();
  if (Grid) {
    const int32_t columns = std::max(Columns, 1);
    x = w * columns;
    y = h * ((n - 1 + columns) / columns);
  } else {
    x = w * n;
    y = h;
  }
}

void NSelector::GetResizableDirections(int32_t& bits) {
  if (Grid)
    bits = 3;
  else
    NValueControl::GetResizableDirections(bits);
}

// -- Painting ---------------------------------------------------------------------------

void NSelector::Paint(NDrawer& drawer) {
  NGuardedCall("NSelector::Paint", [&] { PaintCells(drawer); }, [](NException&) {});
}

void NSelector::PaintCells(NDrawer& drawer) {
  NStyleBase* style = GetStyleInstance();
  uint32_t selection = 0;
  if (style) style->GetSelectorColor(selection, this);
  const NColor s(selection);
  const int32_t depth = style ? style->GetMetric(kGradientMetric) : 0;
  NColor hover = s;
  // Hover is a faint version of the selection colour: an alpha of 255 becomes 30 * 256 >> 8 = 30.
  hover.Alpha = static_cast<uint8_t>((30 * (s.Alpha + 1)) >> 8);
  for (size_t i = 0; i < Items.size(); ++i) {
    const Item& item = Items[i];
    // Besides cells awaiting layout, this skips those squeezed to nothing, as when 3 cells share 2
    // pixels and the first gets Right = -1.
    if (IsEmpty(item.Rect)) continue;
    if (static_cast<int32_t>(i) == CurrentIndex) {
      if (depth == 0)
        drawer.FillRectangle(item.Rect, s, BlendMode::AlphaBlend);
      else
        drawer.FillDoubleGradient(item.Rect, s, GradientCompanion(s, depth), kMirroredVertical,
                                  BlendMode::AlphaBlend);
    } else if (static_cast<int32_t>(i) == HoverIndex) {
      drawer.FillRectangle(item.Rect, hover, BlendMode::AlphaBlend);
    }
    if (const NCaption* caption = item.Caption.Get())
      caption->Paint(item.Caption, drawer, item.Rect, -1, 255);
  }
}

// -- Input ------------------------------------------------------------------------------

void NSelector::SetHover(int32_t index) {
  // Mouse moves within one cell end here, so they cause no repaint.
  if (index == HoverIndex) return;
  HoverIndex = index;
  Invalidate();
}

int32_t NSelector::OnMouse(NInputEvent& event) {
  return NGuardedCall(
      "NSelector::OnMouse", [&] { return HandleInput(event); }, [](NException&) { return 1; },
      1);
}

int32_t NSelector::HandleInput(NInputEvent& event) {
  // Cell rectangles and ClientRect are relative to the control, so the event's position is
  // converted before any test.
  const NPoint point{event.x - TotalPos.X, event.y - TotalPos.Y};
  switch (event.type) {
  case NInputEvent::kLeftDown: {
    const int32_t hit = Holds(ClientRect, point) ? FindItemAt(point) : -1;
    // Clicking the cell that is already current posts nothing, because SetCurrentIndex returns
    // early.
    if (hit >= 0) SetCurrentIndex(hit, true);
    SetHover(FindItemAt(point));
    return 1;
  }
  case NInputEvent::kMove: SetHover(FindItemAt(point)); return 1;
  case NInputEvent::kRightUp:
    // The value is read back after a true result, and OnChange is posted if its item now differs
    // from the current cell.
    if (ResetOrShowMenu(&event) && Value) SetCurrentIndex(IndexFromValue(*Value), true);
    return 1;
  case kMouseLeave: SetHover(-1); return 1;
  case NInputEvent::kKeyDown: return OnKeyDown(event);
  case NInputEvent::kKeyUp:
    // The matching presses are consumed in OnKeyDown, so the releases are kept from the base class
    // too.
    if (event.key == kKeyLeft || event.key == kKeyRight) return 1;
    return NValueControl::OnMouse(event);
  default: return NValueControl::OnMouse(event);
  }
}

int32_t NSelector::OnKeyDown(NInputEvent& event) {
  if (event.key == kKeyRight) {
    // The arrows stop at the ends without wrapping, yet the key still counts as handled there.
    if (CurrentIndex + 1 < GetItemCount()) SetCurrentIndex(CurrentIndex + 1, true);
    return 1;
  }
  if (event.key == kKeyLeft) {
    if (CurrentIndex > 0) SetCurrentIndex(CurrentIndex - 1, true);
    return 1;
  }
  return NValueControl::OnMouse(event);
}

// -- Window state -------------------------------------------------------------------------

bool NSelector::SaveWindowState(NXmlElement& element) {
  NStaticText::SaveWindowState(element);
  element.SetAttribute("selected", NVariant(CurrentIndex));
  return true;
}

void NSelector::LoadWindowState(NXmlElement& element) {
  if (!element.HasAttribute("selected")) {
    NValueControl::LoadWindowState(element);
    return;
  }
  // Must be read before the base class gets the element, since GetAttribute depends on the
  // HasAttribute lookup above.
  const int32_t index = element.GetAttribute().ToInt();
  NStaticText::LoadWindowState(element);
  // Clamping first brings an index saved with more cells to the last one: 7 becomes 3 when four
  // cells remain.
  SetCurrentIndex(ClampIndex(index), false);
}
