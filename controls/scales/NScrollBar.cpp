// The scroll bar's range, clamps, thumb, zones, mouse, wheel, keys and state.

#include "controls/scales/NScrollBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/containers/NRounding.h"
#include "io/xml/NXmlElement.h"
#include "windows/NInputEvent.h"
#include "windows/styles/NStyleBase.h"

namespace {

constexpr int32_t kLinesPerPage = 16;
constexpr int32_t kWheelNotch = 120;

constexpr uint8_t kCentreBoth = 0;

// Treats the codes from kKeyPageUp to kKeyDown as one unbroken run, so OnMouse can match a key
// release without listing the keys OnKeyDown handles.
bool IsScrollKey(int32_t key) { return key >= kKeyPageUp && key <= kKeyDown; }

// Pins a 64-bit result at the 32-bit limits instead of letting it wrap; the callers add in 64
// bits, so a page step close to INT32_MAX stops at the limit.
int32_t ToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A fraction of the range held to 0 .. 1; anything not >= 0, NaN too, is 0.
double UnitFraction(double value) { return value >= 0.0 ? std::min(value, 1.0) : 0.0; }

} // namespace

NScrollBar::NScrollBar(NControl* parent, const NString& name, int32_t orientation,
                       int32_t minimum, int32_t maximum, int32_t position, int32_t pageSize)
    : NControl(parent, name), PageSize(pageSize), Minimum(minimum), Maximum(maximum) {
  SetOrientation(orientation == kHorizontal);
  tabstop = false;
  useparenthelp = true;
  HoverFeedback = true;
  PressFeedback = true;
  layoutplacement = kCentreBoth;
  // Comes last because the clamp reads Minimum, Maximum and PageSize, which the initialiser list
  // has set by now.
  Position = ClampPosition(position);
}

NScrollBar::~NScrollBar() = default;

// IsHorizontal reads the orientation back from StyleElement, so changing that number also changes
// the axis used for geometry, wheel and arrow keys.
void NScrollBar::SetOrientation(bool horizontal) {
  StyleElement = horizontal ? kHorizontalElement : kVerticalElement;
  LayoutRatio = horizontal ? NSize{100, 0} : NSize{0, 100};
}

// -- Attributes and window state ----------------------------------------------

void NScrollBar::ReadAttributes(NXmlElement& element) {
  NControl::ReadAttributes(element);
  // GetAttribute takes no name and reads the attribute the preceding HasAttribute found, so each
  // pair of calls must stay together.
  const bool vertical = element.HasAttribute("vertical") ? element.GetAttribute().ToBool() : true;
  SetOrientation(!vertical);
  if (element.HasAttribute("mmin")) Minimum = element.GetAttribute().ToInt();
  if (element.HasAttribute("mmax")) Maximum = element.GetAttribute().ToInt();
  if (element.HasAttribute("pagesize")) PageSize = element.GetAttribute().ToInt();
  if (element.HasAttribute("position")) Position = element.GetAttribute().ToInt();
}

bool NScrollBar::SaveWindowState(NXmlElement& element) {
  NControl::SaveWindowState(element);
  element.SetAttribute("mmin", NVariant(Minimum));
  element.SetAttribute("mmax", NVariant(Maximum));
  // The state uses "pos" where ReadAttributes uses "position"; LoadWindowState expects the short
  // name.
  element.SetAttribute("pos", NVariant(Position));
  element.SetAttribute("pagesize", NVariant(PageSize));
  return true;
}

void NScrollBar::LoadWindowState(NXmlElement& element) {
  NControl::LoadWindowState(element);
  // An absent attribute keeps the bar's present value, so a partial state still gives a complete
  // range.
  const auto read = [&element](const NXmlKey& key, int32_t current) {
    return element.HasAttribute(key) ? element.GetAttribute().ToInt() : current;
  };
  const int32_t pageSize = read("pagesize", PageSize);
  const int32_t position = read("pos", Position);
  const int32_t maximum = read("mmax", Maximum);
  const int32_t minimum = read("mmin", Minimum);
  // All four values go in together because the limits of page and position depend on the range
  // being loaded.
  ApplyRange(minimum, maximum, position, pageSize);
}

// -- Range and position ---------------------------------------------------------

int32_t NScrollBar::ClampPosition(int32_t position) const {
  if (position < Minimum) return Minimum;
  if (int64_t{position} + PageSize - 1 > Maximum) return ToInt32(int64_t{Maximum} - PageSize + 1);
  return position;
}

void NScrollBar::ApplyRange(int32_t minimum, int32_t maximum, int32_t position,
                            int32_t pageSize) {
  Minimum = minimum;
  Maximum = maximum;
  const int64_t units = int64_t{maximum} - minimum + 1;
  // The page is limited before the position, whose upper limit is computed from it.
  PageSize = ToInt32(std::min<int64_t>(pageSize, units));
  // Zero and negative pages become 1, as does the negative unit count of an inverted range.
  if (PageSize < 2) PageSize = 1;
  // Minimum is applied last and so wins: an inverted range 10 .. 5 has page 1 and position 10.
  Position = ToInt32(std::max<int64_t>(
      std::min<int64_t>(position, int64_t{maximum} - PageSize + 1), minimum));
  // The same as more units than the page: on 0 .. 100 a page of 100 still leaves one step, a page
  // of 101 none.
  Enable(int64_t{Maximum} >= int64_t{Minimum} + PageSize);
  Invalidate();
}

void NScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t pageSize,
                          bool notify) {
  ApplyRange(minimum, maximum, position, pageSize);
  if (notify) ExecuteOnChange();
}

// Paging, lines, keys, wheel and dragging all end here. Position is stored before OnChange fires,
// so a handler reads the new value, and pushing against an end neither repaints nor notifies.
bool NScrollBar::MoveTo(int32_t position, bool notify) {
  const int32_t clamped = ClampPosition(position);
  if (clamped == Position) return false;
  Position = clamped;
  Invalidate();
  if (notify) ExecuteOnChange();
  return true;
}

bool NScrollBar::SetPosition(int32_t position, bool notify) { return MoveTo(position, notify); }

void NScrollBar::ScrollIntoView(int32_t first, int32_t end, bool notify) {
  if (Position <= first && int64_t{Position} + PageSize >= end) return;
  // A block shorter than the page that lies further on is brought in at the page's end: at
  // position 0 with page 10, units 12 .. 14 (end 15) give position 5. A block that is longer, or
  // starts before Position, is aligned at its first unit instead.
  const bool shortBelow = int64_t{end} - first < PageSize && first >= Position;
  MoveTo(shortBelow ? ToInt32(int64_t{end} - PageSize) : first, notify);
}

void NScrollBar::Reset(bool notify) {
  Minimum = 0;
  Maximum = 100;
  PageSize = 100;
  Position = 0;
  Enable(true);
  Invalidate();
  if (notify) ExecuteOnChange();
  // Disabled explicitly, since page 100 on 101 units would count as scrollable in ApplyRange. It
  // follows the notification, so an OnChange handler still finds the bar enabled.
  Enable(false);
}

void NScrollBar::PageUp(bool notify) { MoveTo(ToInt32(int64_t{Position} - PageSize), notify); }

void NScrollBar::PageDown(bool notify) { MoveTo(ToInt32(int64_t{Position} + PageSize), notify); }

void NScrollBar::ScrollToStart(bool notify) { MoveTo(Minimum, notify); }

// Passing Maximum relies on the clamp, which pulls it back to the last full page.
void NScrollBar::ScrollToEnd(bool notify) { MoveTo(Maximum, notify); }

int32_t NScrollBar::GetLineSize() const { return std::max(PageSize / kLinesPerPage, 1); }

bool NScrollBar::MoveLines(int32_t lines, bool notify) {
  return MoveTo(ToInt32(int64_t{Position} + int64_t{lines} * GetLineSize()), notify);
}

// -- Thumb and zones ------------------------------------------------------------

int32_t NScrollBar::GetAxisLength() const {
  return IsHorizontal() ? Size.Width : Size.Height;
}

void NScrollBar::ComputeThumb(int32_t arrowLength, int32_t minThumbLength) {
  // The distance from the track's first pixel to its last, hence the extra 1. With length 121 and
  // arrows of 10 it is 100; position 20 and page 30 on 0 .. 99 then give a thumb from 30 to 60.
  const double track = double(GetAxisLength()) - 2.0 * arrowLength - 1.0;
  double start = 0.0, end = 1.0;
  // An inverted range skips the division and leaves the thumb filling the track.
  if (int64_t{Maximum} - Minimum >= 0) {
    const double units = double(Maximum) - Minimum + 1.0;
    start = UnitFraction((double(Position) - Minimum) / units);
    end = UnitFraction((double(Position) + PageSize - Minimum) / units);
  }
  start *= track;
  end *= track;
  // Both ends are inclusive, so the length is end - start + 1. A short thumb grows equally both
  // ways, and what would stick out at one end is moved to the other. On a track of 100 with
  // minimum 11, 98 .. 99 grows to 93.5 .. 103.5 and is shifted to 90 .. 100.
  if (end - start + 1.0 < minThumbLength) {
    const double grow = (minThumbLength - (end - start + 1.0)) / 2.0;
    start -= grow;
    end += grow;
    if (start < 0.0) end -= start;
    start = std::max(start, 0.0);
    if (end > track) start = std::max(start - (end - track), 0.0);
    end = std::min(end, track);
  }
  ThumbStart = ToInt32(static_cast<int64_t>(RoundHalfEven(arrowLength + start)));
  ThumbEnd = ToInt32(static_cast<int64_t>(RoundHalfEven(arrowLength + end)));
}

int32_t NScrollBar::AxisOffset(NPoint point) const {
  // A pointer dragged off the bar counts as being at its nearest end. The inner max keeps the
  // upper bound from falling below 0 on a bar without length, which std::clamp does not allow.
  return std::clamp(IsHorizontal() ? point.X : point.Y, 0, std::max(GetAxisLength() - 1, 0));
}

int32_t NScrollBar::ArrowLength() {
  NStyleBase* style = GetStyleInstance();
  return style ? style->GetScrollBarArrowLength(this) : NStyleBase::kScrollBarArrow;
}

int32_t NScrollBar::GetCursorShape(NPoint point, NCursor*& custom) {
  (void)custom;
  const int32_t offset = AxisOffset(point);
  const NStyleBase::NScrollBarSpan span{GetAxisLength(), ThumbStart, ThumbEnd, Dragging != 0};
  if (NStyleBase* style = GetStyleInstance()) return style->GetScrollBarCursor(this, offset, span);
  return NStyleBase::ScrollBarCursorAt(NStyleBase::kScrollBarArrow, offset, span);
}

// -- Mouse, wheel and keys --------------------------------------------------------

void NScrollBar::OnTrackMouse(int32_t arrowLength, NInputEvent& event) {
  const int32_t offset = AxisOffset({event.x - TotalPos.X, event.y - TotalPos.Y});
  const bool press = event.type == NInputEvent::kLeftDown;
  // The zones count only while no drag runs; a thumb being dragged keeps following the pointer
  // over the arrows, and its release is handled wherever it happens.
  if (!Dragging) {
    if (offset < arrowLength) {
      if (press) MoveLines(-1, true);
      return;
    }
    if (offset > GetAxisLength() - arrowLength) {
      if (press) MoveLines(1, true);
      return;
    }
    if (offset < ThumbStart || offset > ThumbEnd) {
      DragOffset = -1;
      if (press) offset < ThumbStart ? PageUp(true) : PageDown(true);
      return;
    }
  }
  switch (event.type) {
  case NInputEvent::kLeftDown:
    // Remembers where the thumb was gripped, so it does not jump to the pointer on the first move.
    DragOffset = offset - ThumbStart;
    Dragging = 1;
    break;
  case NInputEvent::kMove: DragThumb(offset, arrowLength); break;
  case NInputEvent::kLeftUp:
    DragOffset = -1;
    Dragging = 0;
    break;
  default: break;
  }
}

void NScrollBar::DragThumb(int32_t offset, int32_t arrowLength) {
  // A move over the thumb without a press on it arrives here with -1 and must not scroll.
  if (DragOffset < 0) {
    DragOffset = -1;
    return;
  }
  // A bar no longer than its arrows has no track to drag along.
  const double track = double(GetAxisLength()) - 2.0 * arrowLength;
  if (track <= 0.0) return;
  const double units = double(Maximum) - Minimum + 1.0;
  // The reverse of ComputeThumb, from pixels to units. With a track of 100, arrows of 10, 200
  // units and a grip of 5, offset 45 gives (45 - 10 - 5) * 200 / 100 = 60 units past Minimum.
  // MoveTo clamps the rest.
  const double moved = std::trunc((double(offset) - arrowLength - DragOffset) * units / track);
  MoveTo(ToInt32(static_cast<int64_t>(Minimum + moved)), true);
}

int32_t NScrollBar::OnMouse(NInputEvent& event) {
  switch (event.type) {
  case NInputEvent::kLeftDown:
  case NInputEvent::kLeftUp: OnTrackMouse(ArrowLength(), event); return 1;
  case NInputEvent::kMove:
    if (!LeftPressed) return NControl::OnMouse(event);
    OnTrackMouse(ArrowLength(), event);
    return 1;
  case NInputEvent::kWheel: return OnWheel(event);
  case NInputEvent::kKeyDown: return OnKeyDown(event);
  case NInputEvent::kKeyUp: return IsScrollKey(event.key) ? 1 : NControl::OnMouse(event);
  default: return NControl::OnMouse(event);
  }
}

int32_t NScrollBar::OnWheel(const NInputEvent& event) {
  const int32_t delta = event.value;
  // Less than a full notch counts as one in its direction, and 0 moves nothing. A value of 180
  // with page 48 is 1.5 notches of 3 units, 4.5, rounded half to even to 4.
  const double notches = std::abs(delta) >= kWheelNotch ? double(delta) / kWheelNotch
                                                        : double((delta > 0) - (delta < 0));
  const int64_t amount = static_cast<int64_t>(RoundHalfEven(notches * GetLineSize()));
  // A positive wheel value moves a vertical bar towards Minimum but a horizontal one towards
  // Maximum.
  MoveTo(ToInt32(IsHorizontal() ? Position + amount : Position - amount), true);
  // Handled even when the bar is already at its end, so the wheel is not offered elsewhere.
  return 1;
}

int32_t NScrollBar::OnKeyDown(NInputEvent& event) {
  // Left and Right follow a horizontal bar's direction; on a vertical one
  // Right goes back and Left forward.
  const int32_t sideways = IsHorizontal() ? 1 : -1;
  switch (event.key) {
  case kKeyPageUp: PageUp(true); return 1;
  case kKeyPageDown: PageDown(true); return 1;
  case kKeyEnd: ScrollToEnd(true); return 1;
  case kKeyHome: ScrollToStart(true); return 1;
  case kKeyLeft: MoveLines(-sideways, true); return 1;
  case kKeyUp: MoveLines(-1, true); return 1;
  case kKeyRight: MoveLines(sideways, true); return 1;
  case kKeyDown: MoveLines(1, true); return 1;
  default: return NControl::OnMouse(event);
  }
}
