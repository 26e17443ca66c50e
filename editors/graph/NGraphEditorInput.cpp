// The graph editor's own input: rectangle zoom and scroll drags with Alt,
// Alt double clicks, the wheel, the arrow keys; zooming about a pixel and
// snapping to the painted grid.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/scales/NScrollBar.h"
#include "controls/scales/NZoomer.h"
#include "editors/graph/NGraphEditor.h"
#include "windows/NInputEvent.h"

namespace {

constexpr double kSmallestZoomExtent = 1e-10;
constexpr double kSnapTolerance = 1e-10;
constexpr int32_t kWheelNotch = 120;
constexpr uint8_t kKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;

bool AltWithoutShift(uint8_t modifiers) {
  return (modifiers & kModifierAlt) != 0 && (modifiers & kModifierShift) == 0;
}

// Whole notches, or one step either way for a smaller delta.
int32_t WheelSteps(int32_t delta) {
  // Division drops the remainder: -300 gives -2 steps, 60 gives 1, and 0 gives 0.
  if (std::abs(delta) >= kWheelNotch) return delta / kWheelNotch;
  return (delta > 0) - (delta < 0);
}

// Moves the page to start when that changes it, without notification.
void MovePage(NZoomer& zoomer, double start) {
  if (start == zoomer.PageStart.Get()) return;
  zoomer.PageStart.Set(start);
  zoomer.ApplyRange(false);
}

} // namespace

// -- View and zoom ------------------------------------------------------------------

NPointD NGraphEditor::ToView(NPoint pixel) const {
  const NGraphView view = GetViewFractions();
  // A plot one pixel wide or high maps that pixel to the view's start.
  const double width = std::max(1, PlotRect.Right - PlotRect.Left);
  // The divisor is the distance between the edges, so the last pixel maps exactly to the view's
  // end. A plot from 100 to 300 showing 0.2 to 0.6 maps pixel 200 to 0.4. Points outside the plot
  // are extrapolated, not clamped; y counts upwards from the bottom edge.
  const double height = std::max(1, PlotRect.Bottom - PlotRect.Top);
  return {view.xStart + (view.xEnd - view.xStart) * (pixel.X - PlotRect.Left) / width,
          view.yStart + (view.yEnd - view.yStart) * (PlotRect.Bottom - pixel.Y) / height};
}

// Callers change both zoomers first and then call this once, so one update covers both axes.
void NGraphEditor::ViewFromZoomers() {
  NControlEventData data;
  data.control = this;
  OnZoomerChanged(data);
}

void NGraphEditor::ZoomAt(NPoint point, int32_t axes, bool in) {
  const NPointD at = ToView(point);
  const auto zoom = [in](NZoomer& zoomer, double x, bool force) {
    if (in)
      zoomer.ZoomInAt(x, false, force);
    else
      zoomer.ZoomOutAt(x, false, force);
  };
  // Left of the plot or below it, the position alone picks the axis, and neither axes nor the zoom
  // flags are consulted. In the lower left corner the first test wins and Y is zoomed. ZoomerY
  // runs from the top down while the view runs upwards, hence 1 - y.
  if (point.X < PlotRect.Left) {
    zoom(*ZoomerY, 1 - at.y, true);
  } else if (point.Y > PlotRect.Bottom) {
    zoom(*ZoomerX, at.x, true);
  } else {
    if ((axes & kZoomX) && (Flags & kXZoom)) zoom(*ZoomerX, at.x, false);
    if ((axes & kZoomY) && (Flags & kYZoom)) zoom(*ZoomerY, 1 - at.y, false);
  }
  ViewFromZoomers();
}

void NGraphEditor::ZoomInAt(NPoint point, int32_t axes) {
  ZoomAt(point, axes, true);
}

void NGraphEditor::ZoomOutAt(NPoint point, int32_t axes) {
  ZoomAt(point, axes, false);
}

// -- Snapping -----------------------------------------------------------------------

double NGraphEditor::Snap(std::vector<double>& positions, bool& prepared, double value) {
  if (positions.empty()) return value;
  // The ends 0 and 1 are added and the list sorted once per preparation; the flag keeps later
  // calls from adding them again. With at least one recorded position the list now has three
  // entries, so the clamp below has a valid range.
  if (!prepared) {
    positions.push_back(0);
    positions.push_back(1);
    std::sort(positions.begin(), positions.end());
    prepared = true;
  }
  // The pair around value: the first above it (within the tolerance) and
  // the one before, kept inside the list at either end.
  const auto above = std::upper_bound(positions.begin(), positions.end(), value - kSnapTolerance);
  const size_t upper =
      std::clamp<size_t>(static_cast<size_t>(above - positions.begin()), 1, positions.size() - 1);
  // With 0, 0.25, 0.5 and 1, a value of 0.3 lies between 0.25 and 0.5 and snaps to 0.25. A tie
  // such as 0.375 goes to the higher one, and 1.2 ends at 1.
  const double low = positions[upper - 1], high = positions[upper];
  return value - low < high - value - kSnapTolerance ? low : high;
}

double NGraphEditor::SnapX(double value) {
  return Snap(XSnapPositions, XSnapPrepared, value);
}

double NGraphEditor::SnapY(double value) {
  return Snap(YSnapPositions, YSnapPrepared, value);
}

// -- Mouse and keys -----------------------------------------------------------------

int32_t NGraphEditor::OnMouse(NInputEvent& event) {
  const NPoint point{event.x - TotalPos.X, event.y - TotalPos.Y};
  // Order decides who gets an event: the Alt drags come before the layers, and the wheel, arrow
  // keys and context menu see only what the layers returned 0 for.
  if (Flags & (kXZoom | kYZoom))
    if (const int32_t result = OnDrag(event, point)) return result;
  if (const int32_t result = DispatchToLayers(event)) return result;
  if (event.type == NInputEvent::kWheel && (event.modifiers & kModifierAlt) == 0)
    return OnWheel(event, point);
  if (const int32_t result = OnArrowKey(event)) return result;
  if (event.type == NInputEvent::kRightUp && ShowContextMenu()) return 1;
  return NControl::OnMouse(event);
}

int32_t NGraphEditor::OnDrag(NInputEvent& event, NPoint point) {
  const bool inside = IsInPlot(point);
  const bool onlyAlt = (event.modifiers & kKeyModifiers) == kModifierAlt;
  switch (event.type) {
  case NInputEvent::kLeftDown: {
    if (!inside || !AltWithoutShift(event.modifiers)) return 0;
    Flags |= (event.modifiers & kModifierControl) ? kScrollDrag : kRectangleDrag;
    const NPointD at = ToView(point);
    // The anchor is kept in view coordinates, not pixels, so it can be compared directly with
    // zoomer positions.
    ZoomRect = {at.x, at.y, at.x, at.y};
    Invalidate();
    return 1;
  }
  case NInputEvent::kLeftUp:
    Invalidate();
    Flags &= static_cast<uint8_t>(~kScrollDrag);
    // The end of a scroll drag returns 0 and so still reaches the layers; only a rectangle drag
    // consumes the release.
    if ((Flags & kRectangleDrag) == 0) return 0;
    FinishRectangleZoom();
    return 1;
  case NInputEvent::kLeftDoubleClick:
  case NInputEvent::kRightDoubleClick:
    if (!inside || !onlyAlt) return 0;
    if (event.type == NInputEvent::kLeftDoubleClick)
      ZoomOutAt(point, kZoomX | kZoomY);
    else
      ZoomInAt(point, kZoomX | kZoomY);
    return 1;
  case NInputEvent::kMove:
    // Repaints so the readout or crosshair follows the pointer; without a drag the move still goes
    // on to the layers.
    if ((GridFlags & (kValueReadout | kVerticalCrosshair)) ||
        (CrosshairFlags & kHorizontalCrosshair))
      Invalidate();
    if (Flags & kScrollDrag) {
      ScrollDragTo(point);
      return 1;
    }
    if (Flags & kRectangleDrag) {
      const NPointD at = ToView(point);
      ZoomRect.Right = at.x;
      ZoomRect.Bottom = at.y;
      Invalidate();
      return 1;
    }
    return 0;
  default:
    return 0;
  }
}

void NGraphEditor::FinishRectangleZoom() {
  Flags &= static_cast<uint8_t>(~kRectangleDrag);
  ZoomRect = {std::min(ZoomRect.Left, ZoomRect.Right), std::min(ZoomRect.Top, ZoomRect.Bottom),
              std::max(ZoomRect.Left, ZoomRect.Right), std::max(ZoomRect.Top, ZoomRect.Bottom)};
  const double width = ZoomRect.Right - ZoomRect.Left, height = ZoomRect.Bottom - ZoomRect.Top;
  // A plain Alt click gives a rectangle of extent 0 and leaves the view alone. The negated form
  // also rejects NaN.
  if (!(width >= kSmallestZoomExtent && height >= kSmallestZoomExtent)) return;
  ZoomerX->SetPageSize(NDoubleBinding(width), false);
  ZoomerX->SetPageStart(NDoubleBinding(ZoomRect.Left), false);
  ZoomerY->SetPageSize(NDoubleBinding(height), false);
  // The view's upper edge is the zoomer's start: a rectangle from 0.2 to 0.5 in y gives page size
  // 0.3 and start 0.5.
  ZoomerY->SetPageStart(NDoubleBinding(1 - ZoomRect.Bottom), false);
  ViewFromZoomers();
}

void NGraphEditor::ScrollDragTo(NPoint point) {
  // The view value under the pointer becomes the drag's anchor again.
  const NPointD at = ToView(point);
  // Moves the page by anchor minus pointer: anchor 0.4 with the pointer now at 0.35 adds 0.05. Y
  // has the opposite sign because its zoomer runs downwards.
  MovePage(*ZoomerX, ZoomerX->PageStart.Get() + ZoomRect.Left - at.x);
  MovePage(*ZoomerY, ZoomerY->PageStart.Get() - ZoomRect.Top + at.y);
  ViewFromZoomers();
  // Must be read after the view was updated. If the page moved less than asked, keeping the old
  // anchor would let the difference pile up over further moves.
  const NPointD anchor = ToView(point);
  ZoomRect.Left = anchor.x;
  ZoomRect.Top = anchor.y;
}

int32_t NGraphEditor::OnWheel(const NInputEvent& event, NPoint point) {
  // Steps count for scrolling only; a zoom is one call per event whatever the delta. Shift takes
  // precedence over Ctrl.
  const int32_t steps = WheelSteps(event.value);
  if (event.modifiers & kModifierShift)
    ZoomerX->Scroll(steps, true);
  else if (event.modifiers & kModifierControl)
    ZoomerY->Scroll(steps, true);
  else if (event.value >= 0)
    ZoomInAt(point, kZoomX | kZoomY);
  else
    ZoomOutAt(point, kZoomX | kZoomY);
  return 1;
}

int32_t NGraphEditor::OnArrowKey(const NInputEvent& event) {
  if (event.type != NInputEvent::kKeyDown && event.type != NInputEvent::kKeyUp) return 0;
  // Relies on the four arrow codes lying together, with kKeyLeft lowest and kKeyDown highest.
  if (event.key < kKeyLeft || event.key > kKeyDown) return 0;
  const bool horizontal = event.key == kKeyLeft || event.key == kKeyRight;
  NZoomer* zoomer = horizontal ? ZoomerX : ZoomerY;
  if (!zoomer || !zoomer->ScrollBar) return 0;
  // Only the press scrolls; the release is consumed as well, so it does not travel on alone to the
  // base class.
  if (event.type == NInputEvent::kKeyDown)
    zoomer->ScrollBar->MoveLines(event.key == kKeyLeft || event.key == kKeyUp ? -1 : 1, true);
  return 1;
}
