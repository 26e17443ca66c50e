// The zoomer's page, its scroll bar on the fixed scale, the zoom steps, the
// buttons, help and window state.

#include "controls/scales/NZoomer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/standard/NButton.h"
#include "controls/scales/NScrollBar.h"
#include "core/containers/NVariant.h"
#include "gui/descriptions/NStandardNames.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NXmlElement.h"

namespace {

// The bar's scale as a real number.
constexpr double kUnits = NZoomer::kScrollUnits;
// The bar runs from 0 to kScrollUnits inclusive, one unit more than its highest position number.
constexpr int32_t kWholeBar = NZoomer::kScrollUnits + 1;
// Below this width the range is not used as a divisor in ApplyRange.
constexpr double kNarrowestRange = 1e-10;
// Keeps a page that has just reached a limit from still enabling its button.
constexpr double kLimitMargin = 2.3e-308;
constexpr int32_t kCaptionBorder = 4;
constexpr int32_t kRedColour = 2;
constexpr uint8_t kCentreBoth = 0;

const char* const kHelpItems[] = {
    "<control><img icon=zoomin> Plus button</control> zooms-in.",
    "<control><img icon=zoomout> Minus button</control> zooms-out.",
    "<control><img icon=zoomdefault> Zoom default button</control> zooms to the default ratio, "
    "which typically means full zoom-out.",
    "<control><img icon=lock> Lock button</control> locks the zoom ratio.",
};

// The icon alone, the caption's border along the zoomer's axis its own.
NCaptionHandle IconCaption(int32_t icon, bool horizontal) {
  NCaptionHandle handle(NString(), 0);
  NCaption& caption = handle.Edit();
  caption.SetIcon(icon);
  caption.Alignment = 0;
  if (horizontal) {
    caption.BorderX = kCaptionBorder;
    caption.Flags |= NCaption::OwnBorderX;
  } else {
    caption.BorderY = kCaptionBorder;
    caption.Flags |= NCaption::OwnBorderY;
  }
  return handle;
}

} // namespace

// Starts with the page covering the whole range. The bar is created before the buttons, which take
// their orientation from it, and ApplyRange comes last because it fills in the bar and enables the
// buttons.
NZoomer::NZoomer(NControl* parent, const NString& name, int32_t orientation, double totalMinimum,
                 double totalMaximum, int32_t buttons, double minPageSize)
    : NControl(parent, name), TotalMinimum(totalMinimum), TotalMaximum(totalMaximum),
      MinPageSize(minPageSize), mOrientation(orientation) {
  InitZoomer();
  PageStart.Set(totalMinimum);
  PageSize.Set(totalMaximum - totalMinimum);
  CreateScrollBar(orientation);
  CreateButtons(buttons);
  ApplyRange(false);
}

// Leaves the zoomer without bar and buttons until ReadAttributes creates them, which is why the
// other methods test those pointers.
NZoomer::NZoomer(NControl* parent, const NString& name) : NControl(parent, name) {
  InitZoomer();
  PageStart.Set(0.0);
  PageSize.Set(1.0);
}

NZoomer::~NZoomer() = default;

void NZoomer::InitZoomer() {
  StyleElement = 0;
  tabstop = false;
}

// The bar decides once it exists; mOrientation only serves until then.
bool NZoomer::IsHorizontal() const {
  return ScrollBar ? ScrollBar->IsHorizontal() : mOrientation == kHorizontal;
}

void NZoomer::CreateScrollBar(int32_t orientation) {
  // The numbers are placeholders that the next ApplyRange replaces.
  ScrollBar = new NScrollBar(this, NString("ScrollBar"), orientation, 0, 100, 0, 10);
  ScrollBar->useparenthelp = true;
  SetClientControl(ScrollBar);
  ScrollBar->OnChange.Connect(*this, &NZoomer::OnScrollBarChanged);
}

void NZoomer::CreateButtons(int32_t buttons) {
  const bool horizontal = IsHorizontal();
  const auto add = [&](int32_t bit, NButton*& button, const char* name, const char* icon,
                       void (NZoomer::*handler)(NControlEventData&), NBoolBinding* lock) {
    // A button that already exists is kept, so ReadAttributes can ask for the full set without
    // creating duplicates.
    if (!(buttons & bit) || button) return;
    const int32_t iconIndex = StdIconFromName(NString::FromAnsi(icon));
    button = AddButton(horizontal, NString::FromAnsi(name), iconIndex,
                       NEventCallback::Bind(*this, handler), lock);
  };
  add(kZoomDefault, DefaultButton, "ZoomDefault", "zoomdefault", &NZoomer::OnZoomDefault, nullptr);
  add(kZoomOut, ZoomOutButton, "ZoomOut", "zoomout", &NZoomer::OnZoomOut, nullptr);
  add(kZoomIn, ZoomInButton, "ZoomIn", "zoomin", &NZoomer::OnZoomIn, nullptr);
  add(kZoomLock, LockButton, "ZoomLock", "lock", &NZoomer::OnZoomLock, &Lock);
}

NButton* NZoomer::AddButton(bool horizontal, const NString& name, int32_t icon,
                            const NEventCallback& onClick, NBoolBinding* lock) {
  NButton* button = new NButton(this, name, IconCaption(icon, horizontal), onClick);
  button->useparenthelp = true;
  button->StyleElement = NButton::kElementNoBackground;
  button->tabstop = false;
  button->layoutplacement = kCentreBoth;
  if (lock) {
    button->Flags |= NButton::kSwitchable;
    // The button switches the shared Lock value itself, so a click changes the lock without any
    // code in OnZoomLock.
    button->Switched.Bind(lock->Share());
    button->Invalidate();
    NButton::SetColoredStateCaption(*button, kRedColour);
  }
  NSideLayout* side = new NSideLayout(*this, horizontal ? NSideLayout::Right : NSideLayout::Bottom);
  side->AddChild(*button);
  return button;
}

// -- Range ----------------------------------------------------------------------

void NZoomer::SetRange(double totalMinimum, double totalMaximum, double pageStart, double pageSize,
                       bool notify) {
  TotalMinimum = totalMinimum;
  TotalMaximum = totalMaximum;
  PageStart.Set(pageStart);
  PageSize.Set(pageSize);
  ApplyRange(notify);
}

void NZoomer::ApplyRange(bool notify) {
  const double total = TotalMaximum - TotalMinimum;
  // The size is settled before the start, whose upper limit depends on it. On 0 .. 10 a page of 5
  // starting at 8 is moved back to 5. The minimum is applied last, so MinPageSize wins over a
  // smaller total, and the start then falls on TotalMinimum.
  PageSize.Set(std::max(std::min(total, PageSize.Get()), MinPageSize));
  PageStart.Set(std::max(std::min(TotalMaximum - PageSize.Get(), PageStart.Get()), TotalMinimum));
  if (ScrollBar) {
    // Bar units per unit of the real range; a range of practically no width uses kUnits, which
    // avoids dividing by zero.
    const double scale = std::fabs(total) < kNarrowestRange ? kUnits : kUnits / total;
    // Rounds to the nearest whole unit, and a tiny page still keeps one.
    const double page = std::floor(std::max(PageSize.Get() * scale, 1.0) + 0.5);
    const int32_t barPage = static_cast<int32_t>(std::clamp(page, 1.0, double(kWholeBar)));
    const double position = std::trunc((PageStart.Get() - TotalMinimum) * scale);
    // The fields are written directly, so the bar's OnChange does not fire. OnScrollBarChanged
    // would replace the exact PageStart with the bar's coarser position and call ApplyRange again.
    ScrollBar->PageSize = barPage;
    // The position at which the bar's page ends at its Maximum.
    const double lastPosition = double(kWholeBar - barPage);
    ScrollBar->Position = static_cast<int32_t>(std::clamp(position, 0.0, lastPosition));
    ScrollBar->Minimum = 0;
    ScrollBar->Maximum = kScrollUnits;
    // A page of the whole length is kScrollUnits, one unit short of the
    // bar's range: nothing is left to scroll then.
    ScrollBar->Enable(barPage < kScrollUnits);
    ScrollBar->Invalidate();
  }
  UpdateButtons();
  if (notify) ExecuteOnChange();
}

void NZoomer::UpdateButtons() {
  // The lock disables zooming in, out and to the default, but not the lock button, which has to
  // stay usable for unlocking.
  const bool locked = IsLocked();
  const double size = PageSize.Get();
  if (ZoomInButton) ZoomInButton->Enable(size > MinPageSize + kLimitMargin && !locked);
  // Zooming out and the default zoom share one condition: the page must still be smaller than the
  // total range.
  const bool widens = size < TotalMaximum - kLimitMargin - TotalMinimum && !locked;
  if (ZoomOutButton) ZoomOutButton->Enable(widens);
  if (DefaultButton) DefaultButton->Enable(widens);
}

// -- Zoom -----------------------------------------------------------------------

void NZoomer::FireRequest(bool in) {
  NControlEventData data;
  data.control = this;
  (in ? OnZoomInRequest : OnZoomOutRequest).ExecuteImmediately(data);
}

// Keeps the middle of the page in place until ApplyRange clamps it at a limit. A locked zoomer
// ignores the call unless force is set.
void NZoomer::ZoomAboutCentre(bool in, bool notify, bool force) {
  if (IsLocked() && !force) return;
  const double start = PageStart.Get(), size = PageSize.Get();
  if (ExternalZoom) {
    FireRequest(in);
    // The request's handlers may have changed PageSize; half the difference restores the old
    // centre. Start 2 and size 4 shrunk to 2 give start 3, with the centre still at 4.
    PageStart.Set(start + (size - PageSize.Get()) / 2.0);
  } else if (in) {
    // With ZoomFactor 0.5, start 0 and size 8 become start 2 and size 4. Zooming out from there
    // gives 0 and 8 again.
    PageStart.Set(start + (0.5 - ZoomFactor / 2.0) * size);
    PageSize.Set(size * ZoomFactor);
  } else {
    // Set before the start, because the next line computes with the new, larger size.
    PageSize.Set(size / ZoomFactor);
    PageStart.Set(start - 0.5 * PageSize.Get() * (1.0 - ZoomFactor));
  }
  ApplyRange(notify);
}

void NZoomer::ZoomAbout(double x, bool in, bool notify, bool force) {
  if (IsLocked() && !force) return;
  // The handlers get only the direction, not x, and the range is not applied here afterwards.
  if (ExternalZoom) {
    FireRequest(in);
    return;
  }
  const double factor = in ? ZoomFactor : 1.0 / ZoomFactor;
  // Scales the distance from x to the page start, so x keeps its relative place. For start 0, size
  // 10, x 2 and factor 0.5 the page becomes 1 .. 6, with x one fifth of the way in both times.
  // Clamping in ApplyRange can still shift it.
  PageStart.Set((PageStart.Get() - x) * factor + x);
  PageSize.Set(PageSize.Get() * factor);
  ApplyRange(notify);
}

void NZoomer::ZoomIn(bool notify, bool force) {
  ZoomAboutCentre(true, notify, force);
}

void NZoomer::ZoomOut(bool notify, bool force) {
  ZoomAboutCentre(false, notify, force);
}

void NZoomer::ZoomInAt(double x, bool notify, bool force) {
  ZoomAbout(x, true, notify, force);
}

void NZoomer::ZoomOutAt(double x, bool notify, bool force) {
  ZoomAbout(x, false, notify, force);
}

void NZoomer::Scroll(int32_t lines, bool notify) {
  if (!ScrollBar) return;
  // Positive lines go back towards TotalMinimum. The bar moves line by line, so with notify each
  // step that changes its position runs OnScrollBarChanged.
  const int32_t step = lines > 0 ? -1 : 1;
  for (int32_t i = 0; i < std::abs(lines); ++i)
    ScrollBar->MoveLines(step, notify);
}

void NZoomer::SetPageStart(const NDoubleBinding& value, bool notify) {
  SetPage(PageStart, value, notify);
}

void NZoomer::SetPageSize(const NDoubleBinding& value, bool notify) {
  SetPage(PageSize, value, notify);
}

void NZoomer::SetPage(NDoubleBinding& page, const NDoubleBinding& value, bool notify) {
  if (value.IsShared() || value.IsAssigned()) page.SetAssigned();
  // A plain assigned number is copied into the existing binding, and an equal one changes nothing.
  // Anything else is bound, and the range is applied only when Bind reports true.
  if (!value.IsShared() && value.IsAssigned()) {
    if (value.Get() == page.Get()) return;
    page.Set(value.Get());
    ApplyRange(notify);
  } else if (page.Bind(value)) {
    ApplyRange(notify);
  }
}

void NZoomer::BindLock(const NBoolBinding& binding, bool notify) {
  // Applying the range also refreshes the buttons, whose state depends on the lock.
  if (Lock.Bind(binding)) ApplyRange(notify);
  if (!LockButton) return;
  LockButton->Flags |= NButton::kSwitchable;
  // Repeated after Lock has been rebound, so that the button switches and shows the new shared
  // value.
  LockButton->Switched.Bind(Lock.Share());
  LockButton->Invalidate();
}

// -- Handlers ---------------------------------------------------------------------

void NZoomer::OnZoomDefault(NControlEventData&) {
  if (IsLocked()) return;
  PageSize.Set(TotalMaximum - TotalMinimum);
  PageStart.Set(TotalMinimum);
  ApplyRange(true);
}

void NZoomer::OnZoomOut(NControlEventData&) {
  ZoomOut(true, false);
}

void NZoomer::OnZoomIn(NControlEventData&) {
  ZoomIn(true, false);
}

void NZoomer::OnZoomLock(NControlEventData&) {
  // The click has already switched Lock and the range is unchanged, so this only brings the
  // buttons up to date and does not notify.
  ApplyRange(false);
}

void NZoomer::OnScrollBarChanged(NControlEventData&) {
  // The reverse of the position computed in ApplyRange: a bar at half of kScrollUnits on a range 0
  // .. 10 gives start 5. The page size stays, and ApplyRange passes the move on through the
  // zoomer's own OnChange.
  PageStart.Set(ScrollBar->Position / kUnits * (TotalMaximum - TotalMinimum) + TotalMinimum);
  ApplyRange(true);
}

// -- Attributes, help and window state ------------------------------------------------

void NZoomer::ReadAttributes(NXmlElement& element) {
  NControl::ReadAttributes(element);
  const bool vertical = element.HasAttribute("vertical") ? element.GetAttribute().ToBool() : true;
  mOrientation = vertical ? 0 : kHorizontal;
  if (element.HasAttribute("mmin")) TotalMinimum = element.GetAttribute().ToDouble();
  if (element.HasAttribute("mmax")) TotalMaximum = element.GetAttribute().ToDouble();
  if (element.HasAttribute("minpagesize")) MinPageSize = element.GetAttribute().ToDouble();
  if (element.HasAttribute("pagesize")) PageSize.Set(element.GetAttribute().ToDouble());
  if (element.HasAttribute("position")) PageStart.Set(element.GetAttribute().ToDouble());
  // Created only after "vertical" has been read, since a bar takes its orientation at creation; an
  // existing bar keeps the one it has.
  if (!ScrollBar) CreateScrollBar(mOrientation);
  CreateButtons(kZoomDefault | kZoomOut | kZoomIn | kZoomLock);
  ApplyRange(false);
}

void NZoomer::ExportHelp(NXmlElement& element) {
  NControl::ExportHelp(element);
  element.SetAttribute("controlname", NVariant(NString("Zoomer")));
  element.SetAttribute(
      "control",
      NVariant(NString("Zoomer provides a simple way to zoom and move in an enlargeable view. ")));
  for (const char* item : kHelpItems)
    element.AddSubItem(NString("controlitem")).GetValue() = NVariant(NString::FromAnsi(item));
}

bool NZoomer::SaveWindowState(NXmlElement& element) {
  NControl::SaveWindowState(element);
  element.SetAttribute("mmin", NVariant(TotalMinimum));
  element.SetAttribute("mmax", NVariant(TotalMaximum));
  // Stored as "pos", the name LoadWindowState looks for, while ReadAttributes reads "position".
  element.SetAttribute("pos", NVariant(PageStart.Get()));
  element.SetAttribute("pagesize", NVariant(PageSize.Get()));
  return true;
}

void NZoomer::LoadWindowState(NXmlElement& element) {
  NControl::LoadWindowState(element);
  const auto read = [&element](const NXmlKey& key, double current) {
    if (!element.HasAttribute(key)) return current;
    const double value = element.GetAttribute().ToDouble();
    // Infinity and NaN are dropped in favour of the current value, as they would otherwise spread
    // through the clamps and the bar's scale.
    return std::isfinite(value) ? value : current;
  };
  PageSize.Set(read("pagesize", PageSize.Get()));
  PageStart.Set(read("pos", PageStart.Get()));
  TotalMaximum = read("mmax", TotalMaximum);
  TotalMinimum = read("mmin", TotalMinimum);
  // Applied once after all four are set, so no value is clamped against a mixture of old and new
  // limits.
  ApplyRange(false);
}
