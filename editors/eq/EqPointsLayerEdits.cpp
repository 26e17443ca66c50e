// The band points layer's drags: a point (position, or with Alt and Shift
// position and width), a width handle, a dynamic-gain handle and the rubber
// band. The selected bands follow the dragged one by its actual change. The
// handle drags and the fine (Ctrl) point drag are relative: the pointer is
// sent back to where the last move was measured from.

#include <algorithm>
#include <vector>

#include "core/threads/NScopedLock.h"
#include "dsp/equalizer/NEqualizer.h"
#include "editors/eq/EqPointsLayer.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphLayerInput.h"

namespace {

using NGraphLayerInput::Clamp;

// Change of a normalised value per pixel.
double StepOf(const NInputEvent& event) {
  // A full 0 to 1 sweep takes 200 pixels, or 2000 with Ctrl held.
  return (event.modifiers & kModifierControl) ? 0.0005 : 0.005;
}

constexpr double kDynamicSpan = 48; // dB from -24 to +24

} // namespace

// Returns 1 when a drag used the move, else 0. At most one kind of drag runs per move, in the
// order point, width, gain, rubber band.
int32_t EqPointsLayer::OnMove(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot,
                              int32_t index) {
  const int32_t count = GetBandCount();
  // The band list may have shrunk since the press. One index out of range ends the slot's whole
  // drag, and the move then counts as idle.
  if (slot.point >= count || slot.width >= count || slot.gain >= count) slot.Clear();
  if (slot.point >= 0) {
    MovePoint(editor, event, slot, index);
  } else if (slot.width >= 0) {
    MoveWidth(editor, event, slot, index);
  } else if (slot.gain >= 0) {
    MoveGain(editor, event, slot, index);
  } else if (slot.rubber) {
    MoveRubberBand(event, slot);
    editor.Invalidate();
  } else {
    // While idle the start follows the pointer.
    slot.start = {event.x, event.y};
    return 0;
  }
  return 1;
}

void EqPointsLayer::MovePoint(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot,
                              int32_t index) {
  NEqBandList& bands = *GetBands();
  const uint8_t modifiers = event.modifiers;
  const bool fine = modifiers & kModifierControl;
  const bool alt = modifiers & kModifierAlt, shift = modifiers & kModifierShift;
  const bool together = CountSelected() >= 2;
  const NGraphView view = editor.GetViewFractions();
  const bool xFollows = flags & kHorizontalRangeFromControl;
  const bool yFollows = flags & kVerticalRangeFromControl;
  bool sendBack = fine;
  std::vector<int32_t> others;
  {
    const NScopedLock held = NScopedLock::NScopedLockOptional(BandLock(), true, true);
    EqBand& band = bands[slot.point];
    // The old values are needed twice: as the base of the move and to work out the change the
    // other selected bands follow.
    const double x0 = band.x, y0 = band.y, w0 = band.width;
    // A type without width handles falls to the other branch, where Shift holds x and Alt holds y,
    // so with both keys nothing moves.
    if (alt && shift && HasWidthHandles(band.type)) {
      // Position and width together: the width follows the vertical move.
      band.x = Clamp(FromPixelX(event.x), xMin, xMax);
      // Upward movement makes d positive. With side unset, 20 pixels up take a width of 0.5 to 0.5
      // - 20 * 0.005 = 0.4; with side set they take it to 0.6.
      const int32_t d = slot.start.Y - event.y;
      band.width = Clamp(w0 - (slot.side ? -d : d) * StepOf(event), 0, 1);
      if (momentaryOutput) *momentaryOutput = true;
    } else {
      if (momentaryOutput) *momentaryOutput = false;
      const int32_t dx = event.x - slot.start.X, dy = event.y - slot.start.Y;
      if (!fine) {
        if (!shift) band.x = Clamp(x0 + dx * xInverseScale, xMin, xMax);
        if (!alt) band.y = Clamp(y0 + dy * yInverseScale, yMin, yMax);
      } else {
        // Zooming in makes the fine step smaller: with a quarter of the range in view the factor
        // is 0.25. An axis that does not follow the control uses 1.
        const double xView = xFollows ? view.xEnd - view.xStart : 1;
        const double yView = yFollows ? view.yEnd - view.yStart : 1;
        if (!shift) band.x = Clamp(x0 + (xMax - xMin) * 0.0005 * xView * dx, xMin, xMax);
        // Pixels count downwards, hence the minus. For a y range 48 wide and fully in view, 10
        // pixels up add 48 * 0.0005 * 10 = 0.24.
        if (!alt) band.y = Clamp(y0 - (yMax - yMin) * 0.0005 * yView * dy, yMin, yMax);
      }
    }
    // Measured after clamping, so the others do not run on once the dragged band has stopped: a
    // band at 23 pulled up by 3 under a limit of 24 passes on a change of 1.
    const double dx = band.x - x0, dy = band.y - y0, dw = band.width - w0;
    for (int32_t i = 0; together && i < bands.Count(); ++i) {
      if (i == slot.point || !bands[i].selected) continue;
      EqBand& other = bands[i];
      // Each band is clamped on its own, so one that meets a limit loses its distance to the rest,
      // and dragging back does not restore it.
      other.x = Clamp(other.x + dx, xMin, xMax);
      other.y = Clamp(other.y + dy, yMin, yMax);
      other.width = Clamp(other.width + dw, 0, 1);
      others.push_back(i);
    }
    ClampPoints();
  }
  // Runs after the hold has ended, because MarkChanged may fire handlers at once. The indices were
  // collected under the lock, so a handler that alters the selection does not change who is
  // marked.
  MarkWithSelection(index, slot.point, others);
  editor.Invalidate();
  // A fine drag returns the pointer and so has unlimited travel. Otherwise the start moves along,
  // and the next move is measured from here.
  if (sendBack)
    SendPointerBack(editor, {event.x, event.y}, slot, index);
  else
    slot.start = {event.x, event.y};
}

void EqPointsLayer::MoveWidth(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot,
                              int32_t index) {
  NEqBandList& bands = *GetBands();
  const bool together = CountSelected() >= 2;
  std::vector<int32_t> others;
  {
    const NScopedLock held = NScopedLock::NScopedLockOptional(BandLock(), true, true);
    // Makes an outward drag widen the band from either handle: 10 pixels left on the left handle,
    // or right on the right one, give d = -10 and raise a width of 0.5 to 0.55. With kWidthBySide
    // the hit test sets side on both handles, the two flips cancel, and a drag to the right widens
    // from either.
    int32_t d = slot.start.X - event.x;
    if (slot.side) d = -d;
    if (editFlags & kWidthBySide) d = -d;
    EqBand& band = bands[slot.width];
    const double before = band.width;
    band.width = Clamp(before - d * StepOf(event), 0, 1);
    // The others receive the same change in normalised width, which is not the same change in Q.
    const double change = band.width - before;
    for (int32_t i = 0; together && i < bands.Count(); ++i) {
      if (i == slot.width || !bands[i].selected) continue;
      bands[i].width = Clamp(bands[i].width + change, 0, 1);
      others.push_back(i);
    }
    ClampPoints();
  }
  MarkWithSelection(index, slot.width, others);
  editor.Invalidate();
  SendPointerBack(editor, {event.x, event.y}, slot, index);
}

void EqPointsLayer::MoveGain(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot,
                             int32_t index) {
  NEqBandList& bands = *GetBands();
  const bool together = CountSelected() >= 2;
  std::vector<int32_t> others;
  {
    const NScopedLock held = NScopedLock::NScopedLockOptional(BandLock(), true, true);
    // The handle above has side set, so dragging it up raises the gain, as does dragging the one
    // below down. With kGainBySide side is set for both, and up raises it from either.
    int32_t d = slot.start.Y - event.y;
    if (slot.side) d = -d;
    // The gain as a normalised n = g / 48 + 0.5.
    EqBand& band = bands[slot.gain];
    // From 0 dB, n is 0.5; 10 pixels outward make it 0.55, which is 48 * 0.55 - 24 = +2.4 dB. A
    // stored gain outside -24 to +24 dB is pulled into range first, and the change is measured
    // from there.
    const double before = Clamp(band.dynamicGain / kDynamicSpan + 0.5, 0, 1);
    const double after = Clamp(before - d * StepOf(event), 0, 1);
    band.dynamicGain = kDynamicSpan * after - kDynamicSpan / 2;
    const double change = after - before;
    for (int32_t i = 0; together && i < bands.Count(); ++i) {
      if (i == slot.gain || !bands[i].selected) continue;
      EqBand& other = bands[i];
      // Another band at +23 dB given a change of 0.05 would reach about 1.03, so it stops at 1,
      // which is +24 dB.
      const double n = Clamp(other.dynamicGain / kDynamicSpan + 0.5 + change, 0, 1);
      other.dynamicGain = kDynamicSpan * n - kDynamicSpan / 2;
      others.push_back(i);
    }
    ClampPoints();
  }
  MarkWithSelection(index, slot.gain, others);
  editor.Invalidate();
  SendPointerBack(editor, {event.x, event.y}, slot, index);
}

// Rebuilds the selection from scratch on each move, so bands outside the rectangle lose their mark
// even if they were selected before. No change event is raised here.
void EqPointsLayer::MoveRubberBand(NInputEvent& event, EqPointerSlot& slot) {
  rubberEndX = FromPixelX(event.x);
  rubberEndY = FromPixelY(event.y);
  // Taking the smaller and larger corner lets the drag go in any direction. The small margin keeps
  // points lying exactly on an edge inside.
  const double left = std::min(rubberStartX, rubberEndX) - 1e-10;
  const double right = std::max(rubberStartX, rubberEndX) + 1e-10;
  const double bottom = std::min(rubberStartY, rubberEndY) - 1e-10;
  const double top = std::max(rubberStartY, rubberEndY) + 1e-10;
  NEqBandList& bands = *GetBands();
  {
    const NScopedLock held = NScopedLock::NScopedLockOptional(BandLock(), true, true);
    for (int32_t i = 0; i < bands.Count(); ++i) {
      EqBand& band = bands[i];
      band.selected =
          band.enabled && band.x >= left && band.x <= right && band.y >= bottom && band.y <= top;
    }
  }
  slot.start = {event.x, event.y};
}

void EqPointsLayer::SendPointerBack(NGraphEditor& editor, NPoint position, EqPointerSlot& slot,
                                    int32_t index) {
  // With no distance covered there is nothing to undo. The move that setting the cursor may itself
  // cause ends here too when it arrives at the new start.
  if (position == slot.start) return;
  // The start takes the position the editor reports, so the way back is not counted as a drag by
  // the next move. Slots above 0 are touch points, which the last argument tells the editor.
  slot.start = editor.SetCursorPos(slot.start, position, index > 0);
}

void EqPointsLayer::MarkWithSelection(int32_t slot, int32_t band,
                                      const std::vector<int32_t>& others) {
  // The dragged band comes first, so with immediate events its handler runs before those of the
  // bands that followed.
  MarkChanged(slot, band);
  for (int32_t i : others)
    MarkChanged(slot, i);
}
