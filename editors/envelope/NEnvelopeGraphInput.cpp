// The envelope graph's input: the events of the mouse, touch pointers and
// keys, turned into drags (NEnvelopeGraphInputDrag.cpp), strokes, inserts
// and deletions (NEnvelopeGraphInputStroke.cpp), selections, double-click
// resets, wheel steps on smoothing rods and the context menu.

#include <algorithm>
#include <vector>

#include "core/threads/NScopedLock.h"
#include "editors/envelope/NEnvelopeGraph.h"
#include "editors/envelope/NEnvelopeGraphMenu.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphLayerInput.h"
#include "gui/export/NManualExporter.h"
#include "markup/export/NManualExport.h"
#include "windows/NInputEvent.h"

namespace {

constexpr int32_t kKeyA = 0x41;
// This is an absolute amount in envelope values, not pixels. It widens the selection rectangle on
// all four sides, so a point lying exactly on an edge isn't lost to rounding in the pixel
// conversion.
constexpr double kSelectTolerance = 1e-10;
constexpr double kWheelStep = 0.05;
constexpr int32_t kWheelNotch = 120;

// All four edges count as inside, so a press on the Right column or the Bottom row still belongs
// to the plot.
bool Holds(const NRect& rect, NPoint p) {
  return p.X >= rect.Left && p.X <= rect.Right && p.Y >= rect.Top && p.Y <= rect.Bottom;
}

// Holds the envelope's lock exclusively for one edit; an envelope without a
// lock is edited without.
NScopedLock EditHold(NEnvelopeGraph& graph) {
  return NScopedLock::NScopedLockOptional(graph.GetEnvelopeLock(), true, true);
}
// The shared counterpart of EditHold, for work that reads points and changes none of them, such as
// the hit tests before the menu opens.
NScopedLock ReadHold(NEnvelopeGraph& graph) {
  return NScopedLock::NScopedLockOptional(graph.GetEnvelopeLock(), true, false);
}

} // namespace

int32_t NEnvelopeGraph::OnMouse(NGraphControl& control, NInputEvent& event) {
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  if (!editor || !envelope) return 0;
  // This comes before the slot lookup because losing the focus ends the input of every pointer:
  // the release that would normally end a drag may never arrive.
  if (NGraphLayerInput::IsFocusLoss(event)) {
    ResetPointers(editor);
    return 0;
  }
  const int32_t slot = NGraphLayerInput::PointerOf(event);
  // The handlers below index pointers[slot] without a check of their own, so a slot outside the
  // array must stop here.
  if (!PointerAt(slot)) return 0;
  const NPoint p = NGraphLayerInput::LocalPoint(*editor, event);
  switch (event.type) {
  case NInputEvent::kLeftDown:
    return OnLeftDown(*editor, event, slot, p);
  case NInputEvent::kRightDown:
    return OnRightDown(*editor, event, slot, p);
  case NInputEvent::kMiddleDown:
    return OnMiddleDown(*editor, slot, p);
  case NInputEvent::kLeftUp:
    return OnLeftUp(*editor, event, slot);
  case NInputEvent::kRightUp:
    return OnRightUp(*editor, event, slot, p);
  case NInputEvent::kMiddleUp:
    return FireDeferred(pointers[slot], pointers[slot].index);
  case NInputEvent::kLeftDoubleClick:
    return OnDoubleClick(*editor, event, slot, p);
  case NInputEvent::kMove:
    return OnMove(*editor, event, slot, p);
  case NInputEvent::kWheel:
    return OnWheel(*editor, event, slot, p);
  case NInputEvent::kKeyUp:
    return OnKeyUp(*editor, event);
  default:
    return 0;
  }
}

// Announces a change that NotifyDrag left pending because kNotifyWhileDragging is off. When the
// drag steps have already fired their events, changed is false and the release adds no second one.
// Call it without holding the envelope's lock, since it fires the event.
int32_t NEnvelopeGraph::FireDeferred(PointerState& state, int32_t index) {
  if (!state.changed) return 0;
  NotifyPointChanged(index);
  return 1;
}

// -- Buttons -------------------------------------------------------------------------

int32_t NEnvelopeGraph::OnLeftDown(NGraphEditor& editor, NInputEvent& event, int32_t slot,
                                   NPoint p) {
  PointerState& state = pointers[slot];
  // Reset also zeroes the position, so lastX and lastY are set after it. A press outside the inner
  // area therefore leaves the slot idle but with a current position.
  state.Reset();
  state.lastX = p.X;
  state.lastY = p.Y;
  if (!Holds(editor.InnerRect, p)) return 0;
  // A stroke leaves index at -1, which is how OnMove tells it from a drag. Passing p.X as the
  // previous position too makes this first step zero pixels long.
  if ((event.modifiers & kModifierControl) || envelope->DrawingMode) {
    DrawStroke(editor, slot, p.X, p.Y, p.X);
    return 1;
  }
  const bool touch = slot > 0;
  {
    // Exclusive: the press may clear selection flags, which the owner's
    // readers see.
    NScopedLock hold = EditHold(*this);
    NEnvelope& points = *envelope;
    bool left = false;
    int32_t hit = HitTestPoint(editor, touch, p.X, p.Y);
    // The tests run from the smallest target to the largest: point, curvature handle, smoothing
    // rod, line. A hit that may not be edited falls through to the next test, so a press on a
    // locked point can still start a selection rectangle.
    if (hit >= 0 && IsMovable(points.Point(hit))) {
      // The whole selection moves if the grabbed point belongs to it and it has at least two
      // points. Otherwise the press drops the selection and drags the one point.
      const bool selection =
          points.Point(hit).Has(kPointSelected) && points.CountSelectedPoints() > 1;
      state.kind = selection ? Selection : Point;
      if (!selection) points.DeselectAll();
    } else if ((hit = HitTestCurvature(editor, touch, p.X, p.Y)) >= 0 &&
               !points.Point(hit).Has(kPointLocked)) {
      state.kind = Curvature;
    } else if ((hit = HitTestSmoothing(editor, touch, p.X, p.Y, left)) >= 0 &&
               !points.Point(hit).Has(kPointLocked)) {
      state.kind = left ? SmoothingLeft : SmoothingRight;
    } else if ((hit = HitTestLine(editor, touch, p.X, p.Y)) >= 0 &&
               !points.Point(hit).Has(kPointLocked) && !points.Point(hit + 1).Has(kPointLocked)) {
      state.kind = Line;
    } else {
      // The rectangle belongs to no point, but IsDragging needs an index of at least 0, so 0
      // merely marks the drag as running.
      hit = 0;
      state.kind = Rectangle;
      // Both corners start at the pointer, in envelope values rather than pixels, so they keep
      // their place in the envelope if the visible range changes during the drag.
      rectX1 = rectX2 = PixelToX(editor, p.X, false);
      rectY1 = rectY2 = PixelToY(editor, p.Y, false);
      if (!(event.modifiers & kModifierShift)) points.DeselectAll();
    }
    state.index = hit;
  }
  if (state.kind == Rectangle) editor.Invalidate();
  return 1;
}

int32_t NEnvelopeGraph::OnLeftUp(NGraphEditor& editor, NInputEvent& event, int32_t slot) {
  PointerState& state = pointers[slot];
  if (!state.IsDragging()) return FireDeferred(state, state.index);
  // The drag ends here, while kind stays readable for the rectangle test below.
  state.index = -1;
  if (state.kind == Rectangle) {
    NScopedLock hold = EditHold(*this);
    // Shift adds to the existing selection. Without it, a plain click on empty ground, whose
    // rectangle has no size, ends up clearing the selection.
    if (!(event.modifiers & kModifierShift)) envelope->DeselectAll();
    // The user may drag in any direction, so the corners are sorted first: a drag from x 0.8 back
    // to 0.2 selects 0.2 to 0.8.
    const double x1 = std::min(rectX1, rectX2), x2 = std::max(rectX1, rectX2);
    const double y1 = std::min(rectY1, rectY2), y2 = std::max(rectY1, rectY2);
    for (int32_t i = 0; i < envelope->PointCount(); ++i) {
      NEnvelopePoint& point = envelope->Point(i);
      if (x1 <= point.X + kSelectTolerance && point.X <= x2 + kSelectTolerance &&
          y1 <= point.Y + kSelectTolerance && point.Y <= y2 + kSelectTolerance)
        point.PointFlags |= kPointSelected;
    }
  }
  editor.Invalidate();
  // The lock's scope has ended by now, as the event must fire outside it. The index -1 reports all
  // points, since a drag may have moved several.
  FireDeferred(state, -1);
  return 1;
}

int32_t NEnvelopeGraph::OnRightDown(NGraphEditor& editor, NInputEvent& event, int32_t slot,
                                    NPoint p) {
  PointerState& state = pointers[slot];
  state.Reset();
  // A plain right press does nothing but make the slot idle; the menu opens on the release. With
  // Control the press starts an erasing stroke.
  if (!(event.modifiers & kModifierControl)) return 0;
  state.lastX = p.X;
  state.lastY = p.Y;
  EraseStroke(editor, slot, p.X, p.X);
  return 1;
}

int32_t NEnvelopeGraph::OnRightUp(NGraphEditor& editor, NInputEvent& event, int32_t slot,
                                  NPoint p) {
  PointerState& state = pointers[slot];
  // With Control or Shift held the release opens no menu; it just announces what is still pending.
  if (event.modifiers & (kModifierControl | kModifierShift))
    return FireDeferred(state, state.index);
  const bool touch = slot > 0;
  std::vector<NEnvelopePoint*> targets;
  // Stays true unless a point itself was hit; a handle, a rod or a line narrows the targets but
  // keeps the general menu.
  bool general = true;
  {
    NScopedLock hold = ReadHold(*this);
    NEnvelope& points = *envelope;
    bool left = false;
    int32_t hit = -1;
    if (points.DrawingMode) {
      CollectTargets(targets);
    } else if ((hit = HitTestPoint(editor, touch, p.X, p.Y)) >= 0) {
      general = false;
      // A right click on an unselected point, or on the sole selected one, targets that point
      // alone and leaves the selection flags as they are.
      if (points.Point(hit).Has(kPointSelected) && points.CountSelectedPoints() > 1)
        CollectTargets(targets);
      else
        targets.push_back(&points.Point(hit));
    } else if ((hit = HitTestCurvature(editor, touch, p.X, p.Y)) >= 0 ||
               (hit = HitTestSmoothing(editor, touch, p.X, p.Y, left)) >= 0) {
      targets.push_back(&points.Point(hit));
    } else if ((hit = HitTestLine(editor, touch, p.X, p.Y)) >= 0) {
      targets.push_back(&points.Point(hit));
      targets.push_back(&points.Point(hit + 1));
    } else {
      CollectTargets(targets);
    }
  }
  // The shared hold has ended, so the envelope's lock isn't kept while the menu is open.
  ShowMenu(editor, p, targets, general);
  return 1;
}

// The middle button draws without Control and without the envelope's drawing mode.
int32_t NEnvelopeGraph::OnMiddleDown(NGraphEditor& editor, int32_t slot, NPoint p) {
  PointerState& state = pointers[slot];
  state.lastX = p.X;
  state.lastY = p.Y;
  DrawStroke(editor, slot, p.X, p.Y, p.X);
  return 1;
}

int32_t NEnvelopeGraph::OnDoubleClick(NGraphEditor& editor, NInputEvent& event, int32_t slot,
                                      NPoint p) {
  (void)event;
  if (!Holds(editor.InnerRect, p)) return 0;
  // Deleting is tried first, so a double click on a deletable point removes it rather than
  // resetting a handle. All points are announced, because a removal shifts the indices after it.
  if (DeletePointAt(editor, slot, p.X, p.Y)) {
    NotifyChanged();
    return 1;
  }
  const bool touch = slot > 0;
  // Carries the reset point out of the locked block, so that the notification or the insertion
  // runs after the hold is released; -1 means that nothing was reset.
  int32_t reset = -1;
  {
    NScopedLock hold = EditHold(*this);
    NEnvelope& points = *envelope;
    bool left = false;
    int32_t hit = HitTestCurvature(editor, touch, p.X, p.Y);
    if (hit >= 0 && !points.Point(hit).Has(kPointLocked)) {
      points.Point(hit).CurvatureX = points.Point(hit).Curvature = 0;
      reset = hit;
    } else if ((hit = HitTestSmoothing(editor, touch, p.X, p.Y, left)) >= 0 &&
               !points.Point(hit).Has(kPointLocked)) {
      points.Point(hit).SmoothX1 = points.Point(hit).SmoothX2 = 0;
      reset = hit;
    } else {
      points.DeselectAll();
    }
  }
  if (reset >= 0) {
    editor.Invalidate();
    NotifyPointChanged(reset);
  } else {
    InsertPoint(editor, slot, p.X, p.Y, 0, true);
  }
  return 1;
}

// -- Moves -----------------------------------------------------------------------------

int32_t NEnvelopeGraph::OnMove(NGraphEditor& editor, NInputEvent& event, int32_t slot, NPoint p) {
  editor.Invalidate();
  PointerState& state = pointers[slot];
  const bool ctrl = (event.modifiers & kModifierControl) != 0;
  if (!state.IsDragging()) {
    // For a stroke, the previous position must be read before it is overwritten below, since the
    // stroke covers the columns between the two.
    const int32_t previousX = state.lastX;
    if (editor.MiddlePressed || (editor.LeftPressed && (envelope->DrawingMode || ctrl)))
      DrawStroke(editor, slot, p.X, p.Y, previousX);
    else if (editor.RightPressed && ctrl && !editor.LeftPressed)
      EraseStroke(editor, slot, p.X, previousX);
    else
      return 0;
    state.lastX = p.X;
    state.lastY = p.Y;
    return 1;
  }
  // Cleared before each step and set again by the fine modes, so letting go of the modifier in
  // mid-drag also frees the pointer.
  state.pointerHeld = false;
  switch (state.kind) {
  case Rectangle:
    rectX2 = PixelToX(editor, p.X, false);
    rectY2 = PixelToY(editor, p.Y, false);
    break;
  case Point:
  case Selection:
    DragPoints(editor, state, event.modifiers, p);
    break;
  case Curvature:
    DragCurvature(editor, state, event.modifiers, p);
    break;
  case Line:
    DragLine(editor, state, event.modifiers, p);
    break;
  case SmoothingLeft:
  case SmoothingRight:
    DragSmoothing(editor, state, p);
    break;
  default:
    break;
  }
  // A selection rectangle changes no envelope data until its release, so it isn't announced.
  if (state.kind != Rectangle) NotifyDrag(state);
  // In a fine drag the pointer is put back where the step began, and the position SetCursorPos
  // answers becomes the base of the next step. With last at x 100 and the mouse at 103, the step
  // counts 3 pixels and asks for 100 again.
  const NPoint last{state.lastX, state.lastY};
  const NPoint kept =
      state.pointerHeld && !(p == last) ? editor.SetCursorPos(last, p, slot > 0) : p;
  state.lastX = kept.X;
  state.lastY = kept.Y;
  return 1;
}

// -- Wheel and keys ----------------------------------------------------------------------

int32_t NEnvelopeGraph::OnWheel(NGraphEditor& editor, NInputEvent& event, int32_t slot, NPoint p) {
  if ((event.modifiers & (kModifierControl | kModifierAlt | kModifierShift)) ||
      envelope->DrawingMode)
    return 0;
  bool left = false;
  int32_t selected = 0;
  int32_t hit = -1;
  {
    NScopedLock hold = EditHold(*this);
    hit = HitTestSmoothing(editor, slot > 0, p.X, p.Y, left);
    if (hit < 0) return 0;
    NEnvelope& points = *envelope;
    selected = points.CountSelectedPoints();
    // The wheel turns every selected point when the rod under the mouse belongs to one of them,
    // otherwise just the point that was hit.
    const bool wholeSelection = selected > 0 && points.Point(hit).Has(kPointSelected);
    const int32_t delta = event.value;
    // Whole notches are counted and a remainder is dropped: 240 gives 2 steps, or 0.1, and 150
    // gives 1. Smaller amounts from fine wheels count as one step by their sign, so 30 gives 1 and
    // -30 gives -1.
    const int32_t step = (delta >= kWheelNotch || delta <= -kWheelNotch)
                             ? delta / kWheelNotch
                             : (delta > 0) - (delta < 0);
    for (int32_t i = 0; i < points.PointCount(); ++i) {
      NEnvelopePoint& point = points.Point(i);
      if (wholeSelection ? !point.Has(kPointSelected) : i != hit) continue;
      point.SmoothX1 = std::clamp(point.SmoothX1 + step * kWheelStep, 0.0, 1.0);
      // With locked sides the right factor takes the left one's new value instead of stepping by
      // itself.
      point.SmoothX2 = point.Has(kPointLockSides)
                           ? point.SmoothX1
                           : std::clamp(point.SmoothX2 + step * kWheelStep, 0.0, 1.0);
    }
  }
  // With two or more points selected the event reports all points, even if the wheel changed just
  // the one under the mouse.
  NotifyPointChanged(selected < 2 ? hit : -1);
  editor.Invalidate();
  return 1;
}

int32_t NEnvelopeGraph::OnKeyUp(NGraphEditor& editor, NInputEvent& event) {
  if (event.key == kKeyA && (event.modifiers & kModifierControl)) {
    {
      NScopedLock hold = EditHold(*this);
      // Selecting changes flags and no values, so it repaints without a change event.
      envelope->SelectAll();
    }
    editor.Invalidate();
    return 1;
  }
  if (event.key != kKeyDelete) return 0;
  {
    NScopedLock hold = EditHold(*this);
    // With nothing selected the key is answered with 0, as not handled, and no event fires.
    if (envelope->CountSelectedPoints() == 0) return 0;
    envelope->DeleteSelected();
  }
  NotifyChanged();
  editor.Invalidate();
  return 1;
}

// -- The menu --------------------------------------------------------------------------

void NEnvelopeGraph::ShowMenu(NGraphEditor& editor, NPoint position,
                              std::vector<NEnvelopePoint*>& targets, bool general) {
  NEnvelopeGraphMenu menu(editor, *this, position, targets, general);
  menu.ExecuteMenu();
}

void NEnvelopeGraph::DocumentSubWindows(NGraphControl& control, NManualExporter& exporter) {
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  if (!editor || !envelope || DocumentationMode() == 2) return;
  std::vector<NEnvelopePoint*> targets;
  CollectTargets(targets);
  // No pointer is involved, hence the position (0, 0). The menu is laid out and documented but
  // never executed.
  NEnvelopeGraphMenu menu(*editor, *this, NPoint{0, 0}, targets, true);
  menu.ComputeLayout();
  menu.DocumentAsSubWindow(exporter, NString(), exporter.NestingLevel);
}
