// The band points layer's input: presses, releases, double clicks, the wheel
// and the loss of focus, each in the slot of its pointer (0 the mouse, 1 to
// 15 touch points). The drags of moves: EqPointsLayerEdits.cpp. Band data
// changes under the equaliser's lock held exclusively; the events fire once
// it is released.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/threads/NScopedLock.h"
#include "dsp/equalizer/NEqualizer.h"
#include "editors/eq/EqPointsLayer.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphLayerInput.h"

namespace {

// Only OnLeftDown reads this mask: a press on empty ground with Ctrl, Alt or Shift held clears the
// selection but starts no rubber band.
constexpr uint8_t kAnyModifier = kModifierControl | kModifierAlt | kModifierShift;

// All four edges count as inside, so a press exactly on Right or Bottom is still accepted.
bool Inside(const NRect& rect, int32_t x, int32_t y) {
  return x >= rect.Left && x <= rect.Right && y >= rect.Top && y <= rect.Bottom;
}

// delta / 120 for a notch or more, else its sign.
int32_t WheelSteps(int32_t delta) {
  // The division drops the remainder: 240 gives 2 steps and -180 gives -1. Smaller deltas, as from
  // a finely resolving wheel, would divide to 0, so they count as one whole step: 30 gives 1, -30
  // gives -1, and 0 stays 0.
  if (std::abs(delta) >= 120) return delta / 120;
  return (delta > 0) - (delta < 0);
}

} // namespace

// Sends each event to its handler together with the slot of the pointer that caused it, and
// returns 1 when the layer handled it, 0 when not. The handlers dereference GetBands() without a
// test of their own and rely on the one made here.
int32_t EqPointsLayer::OnMouse(NGraphControl& control, NInputEvent& event) {
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  if (!editor || !GetBands()) return 0;
  // Focus loss concerns all pointers at once, so it is dealt with before a pointer index is read
  // from the event.
  if (NGraphLayerInput::IsFocusLoss(event)) {
    for (EqPointerSlot& slot : mSlots)
      slot.Clear();
    return 0;
  }
  const int32_t index = NGraphLayerInput::PointerOf(event);
  // mSlots has room for kPointerSlots pointers; an event from a pointer beyond them is ignored
  // instead of indexing past the array.
  if (index < 0 || index >= kPointerSlots) return 0;
  EqPointerSlot& slot = mSlots[index];
  switch (event.type) {
  case NInputEvent::kLeftDown:
    return OnLeftDown(*editor, event, slot, index);
  case NInputEvent::kMove:
    return OnMove(*editor, event, slot, index);
  case NInputEvent::kLeftUp:
    return OnLeftUp(*editor, slot);
  case NInputEvent::kRightDown:
    return OnRightDown(*editor, event, slot, index);
  case NInputEvent::kRightUp:
    return OnRightUp(*editor, event, index);
  case NInputEvent::kLeftDoubleClick:
    return OnDoubleClick(*editor, event, slot, index);
  case NInputEvent::kWheel:
    return OnWheel(*editor, event, slot, index);
  default:
    return 0;
  }
}

// Takes no lock itself: the callers already hold the band lock exclusively. An index that matches
// no band leaves nothing selected.
void EqPointsLayer::SelectOnly(int32_t index) {
  NEqBandList& bands = *GetBands();
  for (int32_t i = 0; i < bands.Count(); ++i)
    bands[i].selected = i == index;
}

// Looks for a band's point first, then a width handle, then a gain handle, and treats the rest as
// empty ground. What was hit stays in the slot for the events that follow from the same pointer.
int32_t EqPointsLayer::OnLeftDown(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot,
                                  int32_t index) {
  // Cleared before the bounds test, so a press outside the client area also ends whatever this
  // pointer still held.
  slot.Clear();
  if (!Inside(editor.ClientRect, event.x, event.y)) return 0;
  NEqBandList& bands = *GetBands();
  slot.point = HitPoint(event.x, event.y);
  slot.start = {event.x, event.y};
  if (const int32_t hit = slot.point; hit >= 0) {
    SetEditIndex(hit);
    // Declared outside the locked block because the event that depends on it fires after the lock
    // is released.
    bool selected;
    {
      const NScopedLock held = NScopedLock::NScopedLockOptional(BandLock(), true, true);
      EqBand& band = bands[hit];
      const bool was = band.selected;
      // Shift toggles this band alone. A plain press on an unselected band makes it the only
      // selected one, while a plain press on a selected band leaves the selection whole, so a
      // group survives being grabbed by one of its members.
      if (event.modifiers & kModifierShift)
        band.selected = !was;
      else if (!was)
        SelectOnly(hit);
      // True just for the change from unselected to selected; a Shift press that deselects the
      // band fires no PointSelected.
      selected = !was && band.selected;
    }
    Post(PointClicked, hit);
    Fire(PointChanged, hit);
    FirePressed(PointPressed, hit, event);
    if (selected) Fire(PointSelected, hit);
    editor.Invalidate();
    return 1;
  }
  slot.width = HitWidthHandle(editor, index, event.x, event.y);
  // The gain handles are tried only when no width handle was hit, so where both lie under the
  // pointer the width handle wins.
  if (slot.width < 0) slot.gain = HitGainHandle(editor, index, event.x, event.y);
  if (const int32_t hit = slot.width >= 0 ? slot.width : slot.gain; hit >= 0) {
    SetEditIndex(hit);
    if (!bands[hit].selected) {
      {
        const NScopedLock held = NScopedLock::NScopedLockOptional(BandLock(), true, true);
        SelectOnly(hit);
      }
      editor.Invalidate();
    }
    FirePressed(slot.width >= 0 ? WidthHandlePressed : GainHandlePressed, hit, event);
    return 1;
  }
  // Gathered in the same pass that clears the selection, since a rubber band is of no use when no
  // band is enabled.
  bool anyEnabled = false;
  {
    const NScopedLock held = NScopedLock::NScopedLockOptional(BandLock(), true, true);
    for (int32_t i = 0; i < bands.Count(); ++i) {
      bands[i].selected = false;
      anyEnabled = anyEnabled || bands[i].enabled;
    }
  }
  if ((displayFlags & kAreaSelection) && (event.modifiers & kAnyModifier) == 0 && anyEnabled) {
    slot.rubber = true;
    // The corners are kept in value units, not pixels; PaintRubberBand converts them back with the
    // scale in force when it paints.
    rubberStartX = rubberEndX = FromPixelX(event.x);
    rubberStartY = rubberEndY = FromPixelY(event.y);
  }
  editor.Invalidate();
  // The press on empty ground is reported as unhandled even though it changed the selection and
  // may have started a rubber band.
  return 0;
}

// Ends the pointer's edit: fires PointChanged for the bands marked during it and for the edited
// one, then resets the edit state. The slot is read first and cleared last, because its marks
// decide which events fire.
int32_t EqPointsLayer::OnLeftUp(NGraphEditor& editor, EqPointerSlot& slot) {
  int32_t handled = slot.HoldsBand() ? 1 : 0;
  if (handled) editor.Invalidate();
  const int32_t edited = GetEditIndex();
  // The marks cover kRememberedBands bands; the smaller of the two counts keeps test() within the
  // bit set and the index within the list.
  const int32_t last = std::min(EqPointerSlot::kRememberedBands, GetBandCount());
  for (int32_t i = 0; i < last; ++i) {
    // A band that is both marked and edited still fires once. With bands 2 and 5 marked and band 2
    // edited, the events are for 2 and 5.
    if (!slot.changed.test(size_t(i)) && i != edited) continue;
    Fire(PointChanged, i);
    handled = 1;
  }
  SetEditIndex(-1);
  if (momentaryOutput) *momentaryOutput = false;
  slot.Clear();
  return handled;
}

int32_t EqPointsLayer::OnRightDown(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot,
                                   int32_t index) {
  slot.Clear();
  if (!Inside(editor.ClientRect, event.x, event.y)) return 0;
  // Same order of precedence as a left press: point, width handle, gain handle. The band index is
  // kept for OnRightUp, which compares it with what lies under the release.
  rightPressIndex = HitPoint(event.x, event.y);
  if (rightPressIndex < 0) rightPressIndex = HitWidthHandle(editor, index, event.x, event.y);
  if (rightPressIndex < 0) rightPressIndex = HitGainHandle(editor, index, event.x, event.y);
  return rightPressIndex >= 0 ? 1 : 0;
}

// Acts only when the release lands on the band that was pressed: on its point it posts the menu,
// on one of its handles it restores that handle's default.
int32_t EqPointsLayer::OnRightUp(NGraphEditor& editor, NInputEvent& event, int32_t index) {
  if (!Inside(editor.ClientRect, event.x, event.y) || rightPressIndex < 0) return 0;
  const int32_t pressed = rightPressIndex;
  if (HitPoint(event.x, event.y) == pressed) {
    Post(PointMenu, pressed);
    return 1;
  }
  const bool width = HitWidthHandle(editor, index, event.x, event.y) == pressed;
  if (!width) {
    const int32_t gain = HitGainHandle(editor, index, event.x, event.y);
    // With no gain handle here either, the release is unhandled. On the gain handle of another
    // band it is handled but changes nothing.
    if (gain < 0) return 0;
    if (gain != pressed) return 1;
  }
  // The handle goes back to its default, on every selected band with it.
  NEqBandList& bands = *GetBands();
  // The selection joins in only when at least two bands are selected. The pressed band is reset in
  // any case, selected or not.
  const bool together = CountSelected() >= 2;
  std::vector<int32_t> others;
  {
    const NScopedLock held = NScopedLock::NScopedLockOptional(BandLock(), true, true);
    for (int32_t i = 0; i < bands.Count(); ++i) {
      if (i != pressed && !(together && bands[i].selected)) continue;
      if (width)
        bands[i].width = EqBand::kDefaultWidth;
      else
        bands[i].dynamicGain = 0;
      // Remembered so that the events can fire after the lock is released, the pressed band's
      // first.
      if (i != pressed) others.push_back(i);
    }
  }
  Fire(PointChanged, pressed);
  for (int32_t i : others)
    Fire(PointChanged, i);
  editor.Invalidate();
  return 1;
}

// On a point it toggles the band, on a handle it restores the default of that one band, and on
// empty ground it brings back a disabled band.
int32_t EqPointsLayer::OnDoubleClick(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot,
                                     int32_t index) {
  slot.Clear();
  if (!Inside(editor.ClientRect, event.x, event.y)) return 0;
  NEqBandList& bands = *GetBands();
  if (const int32_t hit = HitPoint(event.x, event.y); hit >= 0) {
    const bool together = CountSelected() >= 2;
    std::vector<int32_t> others;
    {
      const NScopedLock held = NScopedLock::NScopedLockOptional(BandLock(), true, true);
      // The other selected bands take the hit band's new state instead of toggling their own. If
      // the hit band was enabled, all of them end up disabled, including those that already were.
      const bool enabled = !bands[hit].enabled;
      bands[hit].enabled = enabled;
      for (int32_t i = 0; together && i < bands.Count(); ++i) {
        if (i == hit || !bands[i].selected) continue;
        bands[i].enabled = enabled;
        others.push_back(i);
      }
    }
    Fire(PointEnabledChanged, hit);
    // The other bands are only marked as changed for this pointer; PointEnabledChanged fires for
    // the hit band alone.
    for (int32_t i : others)
      MarkChanged(index, i);
    editor.Invalidate();
    return 1;
  }
  const int32_t width = HitWidthHandle(editor, index, event.x, event.y);
  const int32_t hit = width >= 0 ? width : HitGainHandle(editor, index, event.x, event.y);
  if (hit >= 0) {
    {
      const NScopedLock held = NScopedLock::NScopedLockOptional(BandLock(), true, true);
      if (width >= 0)
        bands[hit].width = EqBand::kDefaultWidth;
      else
        bands[hit].dynamicGain = 0;
    }
    Fire(PointChanged, hit);
    editor.Invalidate();
    return 1;
  }
  return AddNearestDisabled(editor, event, slot);
}

// The disabled band nearest to the click (in value units; the first of equal
// ones) comes back there as a new band.
int32_t EqPointsLayer::AddNearestDisabled(NGraphEditor& editor, NInputEvent& event,
                                          EqPointerSlot& slot) {
  NEqBandList& bands = *GetBands();
  const double x = FromPixelX(event.x), y = FromPixelY(event.y);
  int32_t nearest = -1;
  double best = 0;
  for (int32_t i = 0; i < bands.Count(); ++i) {
    const EqBand& band = bands[i];
    if (band.enabled) continue;
    // The squared distance orders the bands just as the distance would. For a click at (100, 0), a
    // band at (90, 0) scores 100 and one at (100, 5) scores 25, so the second is taken.
    const double distance = (band.x - x) * (band.x - x) + (band.y - y) * (band.y - y);
    if (nearest < 0 || distance < best) nearest = i, best = distance;
  }
  if (nearest < 0) return 0;
  {
    const NScopedLock held = NScopedLock::NScopedLockOptional(BandLock(), true, true);
    EqBand& band = bands[nearest];
    // Reset comes first, so that the state and position set below are not overwritten by it.
    band.Reset();
    band.enabled = true;
    band.x = NGraphLayerInput::Clamp(x, xMin, xMax);
    band.y = NGraphLayerInput::Clamp(y, yMin, yMax);
  }
  // The slot and the edit index are filled as for a press on an existing point, so the new band
  // counts as held by this pointer.
  slot.point = nearest;
  slot.start = {event.x, event.y};
  SetEditIndex(nearest);
  Fire(PointEnabledChanged, nearest);
  editor.Invalidate();
  return 1;
}

// Changes the width of the band under the pointer, and with it that of the other selected bands.
// The pointer must be on the point itself; handles do not react to the wheel.
int32_t EqPointsLayer::OnWheel(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot,
                               int32_t index) {
  (void)slot;
  if ((event.modifiers & kModifierAlt) || !Inside(editor.ClientRect, event.x, event.y)) return 0;
  NEqBandList& bands = *GetBands();
  const int32_t hit = HitPoint(event.x, event.y);
  if (hit < 0 || !HasWidthHandles(bands[hit].type)) return 0;
  const HandleSpan span = SpanOf(editor);
  // One notch moves a width handle by about one pixel; with Ctrl finer.
  const double step = (event.modifiers & kModifierControl)
                          ? 0.0005
                          : 1.0 / std::max(1, span.farDistance - span.nearDistance);
  const bool together = CountSelected() >= 2;
  std::vector<int32_t> others;
  {
    const NScopedLock held = NScopedLock::NScopedLockOptional(BandLock(), true, true);
    EqBand& band = bands[hit];
    const double before = band.width;
    band.width = NGraphLayerInput::Clamp(before + WheelSteps(event.value) * step, 0, 1);
    // Measured after clamping, so the other bands move by what the hit band really moved: from
    // 0.98 with a step of 0.05 it stops at 1, and the others get 0.02.
    const double change = band.width - before;
    for (int32_t i = 0; together && i < bands.Count(); ++i) {
      if (i == hit || !bands[i].selected) continue;
      bands[i].width = NGraphLayerInput::Clamp(bands[i].width + change, 0, 1);
      others.push_back(i);
    }
    ClampPoints();
  }
  MarkWithSelection(index, hit, others);
  editor.Invalidate();
  return 1;
}
