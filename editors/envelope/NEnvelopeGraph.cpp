/*
 * Ties an envelope, owned or borrowed, to a layer of the graph editor. Update copies the
 * envelope's range into the layer; the mapping between pixels and envelope values then serves the
 * hit tests, the cursor choice and the position texts. Edits are reported through the envelope's
 * own change event, after its version is advanced. Reads that may meet another thread take the
 * envelope's lock shared, and loading a preset takes it exclusively. State and presets go through
 * one store function that works in both directions.
 */
#include "editors/envelope/NEnvelopeGraph.h"

#include <algorithm>
#include <cmath>

#include "core/threads/NScopedLock.h"
#include "core/containers/NVariant.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphLayerInput.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "windows/NInputEvent.h"
#include "windows/styles/NStyle.h"

namespace {

// Grab distances in pixels before style scaling; the hit tests scale them with ScaledLength and
// double them for touch.
constexpr int32_t kPointRadius = 6;
constexpr int32_t kCurvatureRadius = 4;
constexpr int32_t kLineRadius = 2;
constexpr int32_t kRodVerticalRadius = 6;
constexpr int32_t kRodHorizontalRadius = 8;
// Stands for the distance to a neighbour that does not exist. It is close to the largest double,
// so std::min picks the side that has a neighbour.
constexpr double kNoNeighbour = 1.7e308;
// A range narrower than this snaps to its start: no division by it.
constexpr double kLeastSpan = 1e-10;

// Cursor numbers of the window system.
constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorHand = 4;
constexpr int32_t kCursorDraw = 6;
constexpr int32_t kCursorMove = 9;
constexpr int32_t kCursorVertical = 11;
constexpr int32_t kCursorHorizontal = 12;
constexpr int32_t kCursorNone = 13;

const char* const kHelpText =
    "Envelope graph provides an extremely advanced way to edit any kind of shape that you can "
    "imagine. An envelope has a potentially unlimited number of points, connected by several "
    "types of curves with adjustable curvature (drag the dot in the middle of each arc) and the "
    "surroundings of each point can also be automatically smoothed using the smoothness "
    "(horizontal pull rod) control. You can also literally draw the shape in drawing mode "
    "(available via the main context menu).";
const char* const kHelpItems[] = {
    "<control>Left mouse button</control> can be used to select points. If there is a "
    "<i>point</i>, you can move it (or the entire selection) by dragging it. If there is a "
    "<i>curvature circle</i>, you can set up its tension by dragging it. If there is a "
    "<i>line</i>, you can drag both edge points of it. If there is a <i>smoothing "
    "controller</i>, you can drag its size. Hold <control>Shift</control> to drag more "
    "precisely. Hold <control>Ctrl</control> to create a new point and to remove any points "
    "above or below.",
    "<control>Left mouse button double click</control> can be used to create a new point. If "
    "there is a <i>point</i>, it will be removed instead. If there is a <i>curvature "
    "circle</i>, zero tension will be set. If there is a <i>smoothing controller</i>, zero size "
    "will be set.",
    "<control>Right mouse button</control> shows a context menu relevant to the object under "
    "the cursor or to the entire selection. Hold <control>Ctrl</control> to create or remove "
    "any points above or below.",
    "<control>Middle mouse button</control> drag creates a new point and removes any points "
    "above or below. It is the same as holding Ctrl and dragging using left mouse button.",
    "<control>Mouse wheel</control> over a point modifies its smoothing controller. If no point "
    "is selected, then all points are modified.",
    "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all "
    "selected points.",
};

bool Within(int32_t a, int32_t b, int32_t radius) {
  // Widened to 64 bits first, because the difference of two int32 pixels can overflow. The radius
  // itself counts as inside: with radius 6, pixels 10 and 16 match and 10 and 17 do not.
  return std::abs(int64_t{a} - b) <= radius;
}

// The lock is held for as long as the caller keeps the returned object, so it must be stored in a
// named variable and not dropped as a temporary.
NScopedLock SharedHold(const NEnvelope& envelope) {
  return NScopedLock::NScopedLockOptional(envelope.Lock, true, false);
}

} // namespace

// -- Construction ---------------------------------------------------------------------

NEnvelopeGraph::NEnvelopeGraph() {
  alphaFactor = 1.0f;
  CreateEnvelope();
  // Built at once from the new envelope, so that the curve can be asked for values before the
  // first change arrives.
  curve.Build(*envelope, false, true);
  xUnits.SetIntegerRange(0, 10, 1);
  yUnits.SetIntegerRange(0, 10, 1);
}

// The editor may outlive this layer and holds plain pointers to its scales and lock. Each is
// cleared only if it still points at this graph's member, since another layer may have put its own
// there.
NEnvelopeGraph::~NEnvelopeGraph() {
  if (owner) {
    if (auto* editor = NGraphLayerInput::EditorOf(*owner)) {
      if (editor->XScaleOverride == &xUnits) editor->XScaleOverride = nullptr;
      if (editor->YScaleOverride == &yUnits) editor->YScaleOverride = nullptr;
      if (editor->GraphPaintLock == &scaleLock) editor->GraphPaintLock = nullptr;
    }
  }
  if (graphFlags & kOwnsEnvelope) delete envelope;
}

void NEnvelopeGraph::CreateEnvelope() {
  SetEnvelope(new NEnvelope(), true);
}

// An owned envelope is deleted here, so whoever listens to it must disconnect first. Passing the
// bound envelope again deletes nothing and only changes who owns it, which lets a caller hand over
// or take back ownership.
void NEnvelopeGraph::SetEnvelope(NEnvelope* newEnvelope, bool own) {
  if ((graphFlags & kOwnsEnvelope) && envelope != newEnvelope) delete envelope;
  envelope = newEnvelope;
  graphFlags = own ? (graphFlags | kOwnsEnvelope) : (graphFlags & ~kOwnsEnvelope);
}

NLockable* NEnvelopeGraph::GetEnvelopeLock() {
  return envelope ? envelope->Lock : nullptr;
}

// -- Change notification ------------------------------------------------------------------

void NEnvelopeGraph::FireChanged(int32_t index) {
  envelope->BumpVersion();
  NEnvelopeGraphEventData data;
  // The cast selects the NGraphLayer base, so listeners get the same address they would compare
  // against a layer pointer.
  data.source = static_cast<NGraphLayer*>(this);
  data.pointIndex = index;
  envelope->ChangedEvent.ExecuteImmediately(data);
}

void NEnvelopeGraph::NotifyChanged() {
  if (envelope) FireChanged(-1);
}

void NEnvelopeGraph::NotifyPointChanged(int32_t index) {
  if (envelope) FireChanged(index);
}

// With kNotifyWhileDragging off, a drag step only advances the version and marks the pointer state
// as changed. With it on, the event runs for each point the step moved: both ends of a line, all
// selected points, or the single one.
void NEnvelopeGraph::NotifyDrag(PointerState& state) {
  if (!envelope) return;
  if ((graphFlags & kNotifyWhileDragging) == 0) {
    envelope->BumpVersion();
    state.changed = true;
    return;
  }
  // A line is left out of the selection case because dragging it moves its two ends, whatever else
  // is selected. A line at index 3 therefore reports points 3 and 4.
  if (state.kind != Line && envelope->CountSelectedPoints() > 1) {
    // The list may change under a listener: each index is checked anew.
    for (int32_t i = 0; i < envelope->PointCount(); ++i)
      if (envelope->Point(i).Has(kPointSelected)) FireChanged(i);
    return;
  }
  FireChanged(state.index);
  if (state.kind == Line) FireChanged(state.index + 1);
}

// -- Mapping --------------------------------------------------------------------------------

double NEnvelopeGraph::PixelToX(NGraphEditor& editor, double pixel, bool snap) const {
  const double x = (pixel - xOrigin) * xInverseScale;
  if (!snap) return x - xOffset;
  const double span = envelope->MaxX - envelope->MinX;
  // Written as a negated comparison so that a span that is not a number also takes this way out.
  if (!(std::abs(span) >= kLeastSpan)) return envelope->MinX;
  const double t = editor.SnapX((x - (xOffset + envelope->MinX)) / span);
  return envelope->MinX + t * span;
}

double NEnvelopeGraph::PixelToY(NGraphEditor& editor, double pixel, bool snap) const {
  const double y = (pixel - yOrigin) * yInverseScale;
  if (!snap) return y - yOffset;
  const double span = envelope->MaxY - envelope->MinY;
  if (!(std::abs(span) >= kLeastSpan)) return envelope->MinY;
  const double t = editor.SnapY((y - (yOffset + envelope->MinY)) / span);
  return envelope->MinY + t * span;
}

// An axis that follows the control shows only the view's part of the range: with MinX 0, MaxX 4
// and a view from 0.25 to 0.75, x runs from 1 to 3. An axis that does not follow gives its full
// range.
void NEnvelopeGraph::GetVisibleRange(NGraphEditor& editor, double& x0, double& y0, double& x1,
                                     double& y1) const {
  const NGraphView view = editor.GetView();
  const bool xFollows = (flags & kHorizontalRangeFromControl) != 0;
  const bool yFollows = (flags & kVerticalRangeFromControl) != 0;
  const double dx = envelope->MaxX - envelope->MinX, dy = envelope->MaxY - envelope->MinY;
  x0 = envelope->MinX + dx * (xFollows ? view.xStart : 0.0);
  x1 = envelope->MinX + dx * (xFollows ? view.xEnd : 1.0);
  y0 = envelope->MinY + dy * (yFollows ? view.yStart : 0.0);
  y1 = envelope->MinY + dy * (yFollows ? view.yEnd : 1.0);
}

// Goes from pixel to share of the plot, to share of the full axis, to axis value. With a plot from
// 100 to 300, a view from 0 to 0.5 and an axis from 0 to 100, pixel 200 is half the plot, 0.25 of
// the axis and so 25.
NString NEnvelopeGraph::FormatPosition(NGraphEditor& editor, NPointD position) const {
  const NGraphView view = editor.GetView();
  const NRect& plot = editor.PlotRect;
  const double u = view.xStart + (view.xEnd - view.xStart) * (position.x - plot.Left) /
                                     double(plot.Right - plot.Left);
  // Measured up from the bottom edge, because pixel rows grow downwards while values grow upwards.
  const double v = view.yStart + (view.yEnd - view.yStart) * (plot.Bottom - position.y) /
                                     double(plot.Bottom - plot.Top);
  return editor.FormatPoint(editor.XRange.min + (editor.XRange.max - editor.XRange.min) * u,
                            editor.YRange.min + (editor.YRange.max - editor.YRange.min) * v);
}

NString NEnvelopeGraph::FormatPoint(NGraphEditor& editor, const NEnvelopePoint& point) const {
  // A text function set by the user of the graph takes precedence over the editor's own format.
  if (pointText) {
    NString text;
    return pointText(text, *this, point);
  }
  return FormatPosition(editor, {ToPixelX(point.X), ToPixelY(point.Y)});
}

void NEnvelopeGraph::Update(NGraphControl& control) {
  if (envelope) {
    // Copied on each update, before the base class runs, so that the layer's range follows an
    // envelope whose limits have changed.
    xMin = envelope->MinX, xMax = envelope->MaxX;
    yMin = envelope->MinY, yMax = envelope->MaxY;
  }
  NScaledGraphLayer::Update(control);
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  if (!editor || !envelope) return;
  // A lock already set by another layer is kept and shared. The exclusive hold below keeps
  // painting under that lock from reading the scales while their marks are rebuilt.
  if (!editor->GraphPaintLock) editor->GraphPaintLock = &scaleLock;
  const NScopedLock hold(*editor->GraphPaintLock, true, true);
  FillUnitScale(xUnits, envelope->OverrideUnitsX, editor->XScaleOverride);
  FillUnitScale(yUnits, envelope->OverrideUnitsY, editor->YScaleOverride);
}

// The last parameter is a reference to the editor's own pointer, so assigning it switches the axis
// scale. From 3 to 100 units are shown as whole numbers: 16 gives marks from 1 to 16. Other
// counts, such as 2 or 101, take the override away.
void NEnvelopeGraph::FillUnitScale(NGraphScale& scale, int32_t units, NGraphScale*& override) {
  if (units < 3 || units > 100) {
    override = nullptr;
    return;
  }
  scale.ClearMarks(false);
  scale.SetIntegerRange(1, units, 1);
  override = &scale;
}

void NEnvelopeGraph::GetRange(double& x0, double& x1, double& y0, double& y1) const {
  if (!envelope) return NGraphLayer::GetRange(x0, x1, y0, y1);
  x0 = envelope->MinX, x1 = envelope->MaxX, y0 = envelope->MinY, y1 = envelope->MaxY;
}

void NEnvelopeGraph::GetMinimalSize(int32_t& width, int32_t& height, NGraphControl& control) {
  (void)control;
  width = 0, height = 0;
}

// Also used for vertical distances, so grab areas keep their proportions. Without a style the
// length stays as it is.
int32_t NEnvelopeGraph::ScaledLength(NGraphEditor& editor, int32_t length) {
  NStyleBase* style = editor.GetStyleInstance();
  return style ? style->ScaleX(length) : length;
}

// -- Hit tests -----------------------------------------------------------------------------

int32_t NEnvelopeGraph::HitTestPoint(NGraphEditor& editor, bool touch, int32_t x, int32_t y) {
  const int32_t r = ScaledLength(editor, kPointRadius) * (touch ? 2 : 1);
  const NScopedLock hold = SharedHold(*envelope);
  for (int32_t i = 0; i < envelope->PointCount(); ++i) {
    const NEnvelopePoint& p = envelope->Point(i);
    if (Within(NGraphLayerInput::PixelOf(ToPixelX(p.X)), x, r) &&
        Within(NGraphLayerInput::PixelOf(ToPixelY(p.Y)), y, r))
      return i;
  }
  return -1;
}

int32_t NEnvelopeGraph::HitTestCurvature(NGraphEditor& editor, bool touch, int32_t x, int32_t y) {
  const int32_t r = ScaledLength(editor, kCurvatureRadius) * (touch ? 2 : 1);
  const NScopedLock hold = SharedHold(*envelope);
  // A handle belongs to the segment from point i to i + 1, so the last point has none, and an
  // envelope with fewer than two points skips the loop.
  for (int32_t i = 0; i + 1 < envelope->PointCount(); ++i) {
    if (!HasCurvatureHandle(envelope->Point(i).Type)) continue;
    double hx, hy;
    GetCurvatureHandle(*envelope, i, hx, hy);
    if (Within(NGraphLayerInput::PixelOf(ToPixelX(hx)), x, r) &&
        Within(NGraphLayerInput::PixelOf(ToPixelY(hy)), y, r))
      return i;
  }
  return -1;
}

// Compares only the vertical distance between the pointer and the curve at the pointer's column,
// so the grab zone of a steep segment is narrow. The result is the index of the segment's left
// point.
int32_t NEnvelopeGraph::HitTestLine(NGraphEditor& editor, bool touch, int32_t x, int32_t y) {
  const int32_t r = ScaledLength(editor, kLineRadius) * (touch ? 2 : 1);
  const NScopedLock hold = SharedHold(*envelope);
  const double vx = PixelToX(editor, x, false);
  const double vy = curve.ValueAt(vx);
  if (!Within(NGraphLayerInput::PixelOf(ToPixelY(vy)), y, r)) return -1;
  const int32_t index = envelope->FindSegment(vx);
  // The last point starts no segment. Leaving it out lets callers use index + 1 freely.
  return index < envelope->PointCount() - 1 ? index : -1;
}

int32_t NEnvelopeGraph::HitTestSmoothing(NGraphEditor& editor, bool touch, int32_t x, int32_t y,
                                         bool& left) {
  left = false;
  const int32_t factor = touch ? 2 : 1;
  const int32_t rv = ScaledLength(editor, kRodVerticalRadius) * factor;
  const int32_t rh = ScaledLength(editor, kRodHorizontalRadius) * factor;
  const NScopedLock hold = SharedHold(*envelope);
  // GetSmoothingArea needs at least one neighbour to measure from.
  if (envelope->PointCount() < 2) return -1;
  for (int32_t i = 0; i < envelope->PointCount(); ++i) {
    const NEnvelopePoint& p = envelope->Point(i);
    if (!Within(NGraphLayerInput::PixelOf(ToPixelY(p.Y)), y, rv)) continue;
    double a, b;
    GetSmoothingRod(*envelope, i, a, b);
    const int32_t px = NGraphLayerInput::PixelOf(ToPixelX(p.X));
    const int32_t pa = NGraphLayerInput::PixelOf(ToPixelX(a));
    const int32_t pb = NGraphLayerInput::PixelOf(ToPixelX(b));
    // Either near the point itself or anywhere along the rod; std::min and std::max accept the two
    // ends in either order. The point's own column counts as the right side.
    if (Within(px, x, rh) || (x >= std::min(pa, pb) && x <= std::max(pa, pb))) {
      left = x < px;
      return i;
    }
  }
  return -1;
}

// -- Geometry ---------------------------------------------------------------------------------

bool NEnvelopeGraph::HasCurvatureHandle(int32_t type) {
  return (EnvelopePointTypeUsage(type) & (kTypeUsesCurvatureX | kTypeUsesCurvature)) != 0;
}

bool NEnvelopeGraph::IsMovable(const NEnvelopePoint& point) {
  return !point.Has(kPointLocked) && !point.Has(kPointFixedX | kPointFixedY);
}

// One of the three flags is enough to keep a point, so a point fixed only in X cannot be deleted.
bool NEnvelopeGraph::IsDeletable(const NEnvelopePoint& point) {
  return (point.PointFlags & (kPointFixedX | kPointFixedY | kPointLocked)) == 0;
}

// Takes the lock for callers that do not hold it. The overload below takes none and relies on its
// caller.
void NEnvelopeGraph::GetCurvatureHandle(int32_t index, double& x, double& y) {
  const NScopedLock hold = SharedHold(*envelope);
  GetCurvatureHandle(*envelope, index, x, y);
}

// index + 1 must exist. For types with fine curvature the handle sits on the curve at the middle
// of the segment. For the others the curvature slides it between the two points: -1 is the left
// one, 0 the middle, 1 the right one. With X at 0 and 4 and CurvatureX 0.5, x is (0 * 0.5 + 4 *
// 1.5) / 2 = 3.
void NEnvelopeGraph::GetCurvatureHandle(const NEnvelope& points, int32_t index, double& x,
                                        double& y) {
  const NEnvelopePoint& p = points.Point(index);
  const NEnvelopePoint& q = points.Point(index + 1);
  if (EnvelopePointTypeUsage(p.Type) & kTypeFineCurvature) {
    // In a nearly vertical segment the curve passes many values at one x, so the middle height is
    // used instead.
    if (std::abs(p.X - q.X) >= 1e-5) {
      x = (p.X + q.X) / 2;
      y = curve.ValueAt(x);
    } else {
      x = p.X;
      y = (p.Y + q.Y) / 2;
    }
    return;
  }
  x = (p.X * (1 - p.CurvatureX) + q.X * (1 + p.CurvatureX)) / 2;
  y = (p.Y * (1 - p.Curvature) + q.Y * (1 + p.Curvature)) / 2;
}

// The area reaches halfway to each neighbour. For points at 0, 2 and 10 the middle one gets 1 to
// 6; if it is proportional, both sides take the smaller distance, which gives 1 to 3.
void NEnvelopeGraph::GetSmoothingArea(const NEnvelope& points, int32_t index, double& left,
                                      double& right) {
  const int32_t count = points.PointCount();
  const double x = points.Point(index).X;
  const bool first = index == 0, last = index == count - 1;
  if (points.Point(index).Has(kPointProportional)) {
    const double toLeft = first ? kNoNeighbour : (x - points.Point(index - 1).X) / 2;
    const double toRight = last ? kNoNeighbour : (points.Point(index + 1).X - x) / 2;
    const double h = std::min(toLeft, toRight);
    left = x - h, right = x + h;
    return;
  }
  left = first ? 0 : (points.Point(index - 1).X + x) / 2;
  right = last ? 0 : (x + points.Point(index + 1).X) / 2;
  // The outer side of an end point mirrors its inner side, replacing the 0 set above: a first
  // point at 0 with the next at 2 has right 1 and left -1.
  if (first) left = 2 * x - right;
  if (last) right = 2 * x - left;
}

// Each smoothness is the share of the area its side covers, from 0 at the point to 1 at the area's
// edge. With a point at 2, an area from 1 to 6, SmoothX1 0.5 and SmoothX2 0.25, the rod runs from
// 1.5 to 3. With locked sides SmoothX1 serves both, and the right end is 4.
void NEnvelopeGraph::GetSmoothingRod(const NEnvelope& points, int32_t index, double& left,
                                     double& right) {
  double a, b;
  GetSmoothingArea(points, index, a, b);
  const NEnvelopePoint& p = points.Point(index);
  left = p.X + (a - p.X) * p.SmoothX1;
  right = p.X + (b - p.X) * (p.Has(kPointLockSides) ? p.SmoothX1 : p.SmoothX2);
}

// -- Pointers and menu targets -------------------------------------------------------------

void NEnvelopeGraph::ResetPointers(NGraphEditor* editor) {
  for (PointerState& state : pointers)
    state.Reset();
  if (editor) editor->Invalidate();
}

NEnvelopeGraph::PointerState* NEnvelopeGraph::PointerAt(int32_t slot) {
  return slot >= 0 && slot < kPointerCount ? &pointers[slot] : nullptr;
}

// Gives the selected points, or all points when none is selected. The pointers lead into the
// envelope's own list, so use them before points are added or removed.
void NEnvelopeGraph::CollectTargets(std::vector<NEnvelopePoint*>& targets) {
  targets.clear();
  if (!envelope) return;
  for (int32_t i = 0; i < envelope->PointCount(); ++i)
    if (envelope->Point(i).Has(kPointSelected)) targets.push_back(&envelope->Point(i));
  if (!targets.empty()) return;
  for (int32_t i = 0; i < envelope->PointCount(); ++i)
    targets.push_back(&envelope->Point(i));
}

// -- Cursor and help ---------------------------------------------------------------------------

int32_t NEnvelopeGraph::GetCursor(NGraphControl& control, NPoint point) {
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  if (!editor || !envelope) return -1;
  const PointerState& mouse = pointers[0];
  if (mouse.IsDragging()) {
    if (mouse.pointerHeld) return kCursorNone;
    switch (mouse.kind) {
    case Rectangle:
      return kCursorArrow;
    case Point:
    case Selection:
      return kCursorMove;
    case Curvature:
      return kCursorHand;
    case Line:
      return kCursorVertical;
    default:
      return kCursorHorizontal;
    }
  }
  const uint8_t modifiers = editor->GetModifierKeys();
  if (modifiers & kModifierAlt) return -1;
  if (envelope->DrawingMode) return kCursorDraw;
  // Held across all the tests, so an index found by one is still valid when its point is read. The
  // hit tests take the same lock again, which works because it is re-entrant.
  const NScopedLock hold = SharedHold(*envelope);
  const auto locked = [&](int32_t i) { return envelope->Point(i).Has(kPointLocked); };
  const int32_t hit = HitTestPoint(*editor, false, point.X, point.Y);
  if (hit >= 0 && IsMovable(envelope->Point(hit))) return kCursorMove;
  const int32_t handle = HitTestCurvature(*editor, false, point.X, point.Y);
  if (handle >= 0 && !locked(handle)) return kCursorHand;
  bool left;
  const int32_t rod = HitTestSmoothing(*editor, false, point.X, point.Y, left);
  if (rod >= 0 && !locked(rod)) return kCursorHorizontal;
  const int32_t line = HitTestLine(*editor, false, point.X, point.Y);
  // Dragging a line moves both of its ends, so a lock on either one rules it out.
  if (line >= 0 && !locked(line) && !locked(line + 1)) return kCursorVertical;
  return (modifiers & kModifierControl) ? kCursorDraw : kCursorArrow;
}

void NEnvelopeGraph::GetHelp(NXmlElement& element) {
  if ((flags & kInteractive) == 0) return;
  element.SetAttribute("controlname", NVariant(NString("Envelope graph")));
  element.SetAttribute("control", NVariant(NString::FromAnsi(kHelpText)));
  for (const char* item : kHelpItems)
    element.AddSubItem(NString("controlitem")).GetValue() = NVariant(NString::FromAnsi(item));
}

// -- State and presets --------------------------------------------------------------------------

void NEnvelopeGraph::StoreEnvelope(const NStoreContext& context) {
  if (envelope) envelope->Store(context, true);
}

bool NEnvelopeGraph::StoreState(NXmlElement& element) {
  StoreEnvelope(NStoreContext{NStoreContext::kWrite, &element});
  return true;
}

void NEnvelopeGraph::LoadState(NXmlElement& element) {
  StoreEnvelope(NStoreContext{0, &element});
}

bool NEnvelopeGraph::EditNewPresetInfo(NXmlElement& element, int32_t index, void* window, bool flag,
                                       NString& name) {
  // The base class asks the user first; a false result ends here before anything of the envelope
  // is written.
  if (!NPresetable::EditNewPresetInfo(element, index, window, flag, name)) return false;
  if (!envelope) return true;
  // One shared hold over the store and the range ends (the lock is
  // re-entrant), taken only after the questions were answered.
  const NScopedLock hold = SharedHold(*envelope);
  StoreEnvelope(NStoreContext{NStoreContext::kWrite, &element});
  // Always written, also at their defaults: a preset records the ranges it
  // was drawn in. Loading never reads them back.
  element.SetAttribute("minx", NVariant(envelope->MinX));
  element.SetAttribute("maxx", NVariant(envelope->MaxX));
  element.SetAttribute("miny", NVariant(envelope->MinY));
  element.SetAttribute("maxy", NVariant(envelope->MaxY));
  return true;
}

bool NEnvelopeGraph::LoadPresetInfo(NXmlElement& element) {
  if (!envelope) return false;
  {
    // The inner block ends the exclusive hold before the change is announced, so listeners do not
    // run under it.
    const NScopedLock hold = NScopedLock::NScopedLockOptional(envelope->Lock, true, true);
    StoreEnvelope(NStoreContext{0, &element});
  }
  NotifyEnvelopeChanged();
  return true;
}

bool NEnvelopeGraph::GetPresetName(NXmlElement& element, NString& name) {
  // The base class may fill in the name, but its result is not used: this always reports success.
  NPresetable::GetPresetName(element, name);
  return true;
}
