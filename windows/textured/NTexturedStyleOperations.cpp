// What the controls ask of their textured element: content rectangles and
// outer sizes, the scroll bar's lengths and cursor, the tracker's value
// geometry and the knob's text size. The part painters are in
// NTexturedStylePartPainters.cpp.

#include <algorithm>

#include "gui/controls/NControl.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/textured/NTexturedStyle.h"

namespace {

constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorLink = 4;
constexpr int32_t kCursorMove = 9;

// The control's size as its element is laid out: while collapsed the
// larger width and the collapsed height.
NSize LaidOutSize(const NWindowControl* control) {
  // GetEffectiveSize is asked of an NControl only; any other window control is taken at its plain
  // width and height.
  if (const auto* own = dynamic_cast<const NControl*>(control)) return own->GetEffectiveSize();
  return {control->GetWidth(), control->GetHeight()};
}

// Right and Bottom are inclusive, hence the minus one: a control of 100 by 20 gives {0, 0, 99,
// 19}. It takes the plain size, so unlike LaidOutSize it makes no allowance for a collapsed
// control.
NRect FullRect(const NWindowControl* control) {
  return {0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
}

void Move(NRect& rect, int32_t dx, int32_t dy) {
  rect.Left += dx;
  rect.Right += dx;
  rect.Top += dy;
  rect.Bottom += dy;
}

} // namespace

// -- Knob geometry ----------------------------------------------------------------

namespace {

// The designed height of the knob's frame: the first normal bitmap's frame
// (square for a strip that follows the value) over its Oversampling; 0
// without a bitmap.
int32_t KnobFrameSize(const NStyleKnobElement& knob) {
  const NStyleImage& normal = knob.Image.Images[NStyleStateImages::kNormal];
  // The order of the tests matters: front() may not be called on an empty list, and the first
  // entry may itself be null.
  if (normal.Bitmaps.empty() || !normal.Bitmaps.front()) return 0;
  const NStyleBitmap& bitmap = *normal.Bitmaps.front();
  // At least 1, so an Oversampling of zero cannot cause a division by zero below. A value strip 64
  // wide with an Oversampling of 2 gives 32, however many frames its height holds.
  const int32_t oversampling = std::max(bitmap.Oversampling, 1);
  const int32_t side = normal.Value ? bitmap.Bitmap.Width : bitmap.Bitmap.Height;
  return side / oversampling;
}

} // namespace

// -- Content rectangles and outer sizes ---------------------------------------------

void NTexturedStyle::GetContentRects(const NWindowControl* control, NRect& frame, NRect& content) {
  // The content is placed by a tracker's value button, by the knob's frame or, when placed stays
  // false, by the base class.
  const int32_t element = control->StyleElement;
  bool placed = false;
  if ((element == kTracker || element == kVTracker) && WantsValueButton(control) &&
      (element == kTracker ? Tracker : VTracker).EnableValueButton) {
    content = element == kTracker ? GetTrackerValueButtonRect(control)
                                  : GetVTrackerValueButtonRect(control);
    // An empty button rectangle offers no place for the content, so the base class lays it out
    // after all.
    placed = !content.IsEmpty();
    frame = content;
  } else if (element == kRotator || element == kKnob) {
    const NStyleKnobElement& knob = GetKnobFor(control);
    const NSize size = LaidOutSize(control);
    // The frame is treated as square: s is used both as the knob's height and as the width it
    // takes from the text, so one scaling serves both directions.
    const int32_t s = ScaleY(KnobFrameSize(knob));
    const int32_t top = (size.Height - s) / 2, bottom = top + s - 1;
    const ElementEntry& entry = GetElementEntry(element);
    const int32_t bx = ScaleX(entry.BorderX), by = ScaleY(entry.BorderY);
    // With a value button the text starts at the knob's right edge; without one it lies over the
    // knob from the left border on. For a control of 100 by 40 with s 32, scaled borders of 2 and
    // a value button, top is 4, bottom is 35 and content becomes {33, 6, 97, 33}.
    content = {knob.EnableValueButton ? bx + s - 1 : bx, top + by, size.Width - bx - 1,
               bottom - by};
    frame = content;
    placed = true;
  }
  if (!placed) NStyle::GetContentRects(control, frame, content);

  const ElementEntry& entry = GetElementEntry(element);
  int32_t dx = entry.ContentOffsetX, dy = entry.ContentOffsetY;
  // The pressed shift comes on top of the element's own offset and is worked out anew from the
  // state flags on each call, so nothing has to be undone when the button is released.
  if ((element == kButton || element == kCaptionButton) &&
      (control->GetStateFlags() & NStyleStateImages::kClickedFlag) != 0) {
    const NStyleButtonElement& button = element == kButton ? Button : CaptionButton;
    dx += button.ContentMoveX;
    dy += button.ContentMoveY;
  }
  // Both rectangles move by the same amount whichever way they were placed, so the distance
  // between frame and content is kept.
  Move(frame, dx, dy);
  Move(content, dx, dy);
}

NSize NTexturedStyle::GetOuterSize(const NWindowControl* control, NSize content, int32_t kind) {
  const int32_t element = control->StyleElement;
  const int32_t w = content.Width, h = content.Height;
  if (element == kRotator || element == kKnob) {
    const NStyleKnobElement& knob = GetKnobFor(control);
    const NSize border = GetElementBorder(element, 0);
    const int32_t bx = ScaleX(border.Width), by = ScaleY(border.Height);
    const int32_t s = ScaleY(KnobFrameSize(knob));
    // Beside a value button the knob adds its width to the text's; without one they share the
    // space and the larger counts. Content of 40 by 14 with s 32 and borders of 2 needs 76 by 32
    // with the button and 44 by 32 without.
    const int32_t width = knob.EnableValueButton ? w + s + 2 * bx : std::max(w + 2 * bx, s);
    return {width, std::max(h + 2 * by, s)};
  }
  if (element == kHScrollBar || element == kVScrollBar) {
    const NStyleScrollBarElement& bar = element == kHScrollBar ? HScrollBar : VScrollBar;
    const NStyleImage& normal = bar.Image.Images[NStyleStateImages::kNormal];
    // Scroll bars bypass the base class: each side is the largest of the content, ScrollBarSize
    // and the normal image, with no border added.
    const int32_t z = bar.ScrollBarSize;
    const int32_t ih = normal.Value ? normal.Width : normal.Height;
    return {std::max(w, std::max(z, normal.Width)), std::max(h, std::max(z, ih))};
  }
  NSize outer = NStyle::GetOuterSize(control, content, kind);
  if (element == kProgressBar) {
    // The image is a lower limit on what the base class returned. For a strip that follows the
    // value the width stands in for the height, since the strip's full height covers all its
    // frames.
    const NStyleImage& normal = ProgressBar.Image.Images[NStyleStateImages::kNormal];
    outer.Width = std::max(outer.Width, normal.Width);
    outer.Height = std::max(outer.Height, normal.Value ? normal.Width : normal.Height);
  }
  return outer;
}

// -- Scroll bars ---------------------------------------------------------------------

int32_t NTexturedStyle::GetScrollBarArrowLength(const NWindowControl* control) const {
  // Lengths run along the bar, so a horizontal one uses the width and a vertical one the height.
  // PaintScrollBar hands the same fields to ComputeThumb, which keeps hit areas and painting in
  // step.
  return control->StyleElement == kHScrollBar ? HScrollBar.ArrowSize.Width
                                              : VScrollBar.ArrowSize.Height;
}

int32_t NTexturedStyle::GetScrollBarMinThumbLength(const NWindowControl* control) const {
  return control->StyleElement == kHScrollBar ? HScrollBar.LocatorMinimalSize.Width
                                              : VScrollBar.LocatorMinimalSize.Height;
}

int32_t NTexturedStyle::GetScrollBarCursor(const NWindowControl* bar, int32_t offset,
                                           const NScrollBarSpan& span) {
  // Tested first, so the move cursor stays while a drag carries the pointer off the thumb.
  // Otherwise, with Length 200, arrows of 16 and a thumb from 50 to 90, offset 10 gives the link
  // cursor, 30 the arrow and 70 the move cursor.
  if (span.Dragging) return kCursorMove;
  const int32_t arrow = GetScrollBarArrowLength(bar);
  if (offset < arrow || offset > span.Length - arrow) return kCursorLink;
  return offset < span.LocatorStart || offset > span.LocatorEnd ? kCursorArrow : kCursorMove;
}

// -- Trackers ------------------------------------------------------------------------

double NTexturedStyle::TrackerPositionToValue(const NWindowControl* control,
                                              int32_t position) const {
  const NStyleTrackerElement::Geometry geometry =
      Tracker.ComputeGeometry(control, FullRect(control), WantsValueButton(control));
  // A track without length would divide by zero. Otherwise the result is linear and not clamped:
  // with P 10 and Q 110, position 35 gives 0.25 and position 120 gives 1.1, so callers must expect
  // values outside 0 to 1.
  if (geometry.Q == geometry.P) return 0.0;
  return (static_cast<double>(position) - geometry.P) /
         (static_cast<double>(geometry.Q) - geometry.P);
}

NRect NTexturedStyle::GetTrackerValueButtonRect(const NWindowControl* control) const {
  return Tracker.ComputeGeometry(control, FullRect(control), WantsValueButton(control)).ValueButton;
}

NRect NTexturedStyle::GetVTrackerValueButtonRect(const NWindowControl* control) const {
  return VTracker.ComputeGeometry(control, FullRect(control), WantsValueButton(control))
      .ValueButton;
}

double NTexturedStyle::GetTrackerPosition(const NWindowControl* control, const NRect& client,
                                          bool textRoom, int32_t x) {
  (void)client, (void)textRoom;
  return TrackerPositionToValue(control, x);
}

NRect NTexturedStyle::GetTrackerTextRect(const NWindowControl* control, const NRect& client,
                                         NSize textSize, bool textRoom) {
  const NRect button = GetTrackerValueButtonRect(control);
  // The text belongs in the value button when there is one; an empty rectangle means there is
  // none, and the base class decides.
  return button.IsEmpty() ? NStyle::GetTrackerTextRect(control, client, textSize, textRoom)
                          : button;
}

NRect NTexturedStyle::GetVerticalSliderTextRect(const NWindowControl* control, const NRect& client,
                                                NSize textSize) {
  const NRect button = GetVTrackerValueButtonRect(control);
  return button.IsEmpty() ? NStyle::GetVerticalSliderTextRect(control, client, textSize) : button;
}

// -- Knob texts ----------------------------------------------------------------------

void NTexturedStyle::MeasureKnobText(NWindowControl* control, int32_t& width, int32_t& height) {
  (control->StyleElement == kRotator ? Rotator : Knob).MeasureText(control, width, height);
}

NSize NTexturedStyle::MeasureText(const NWindowControl* control) {
  NSize size;
  // Measuring sets the control's font, as painting its texts does.
  MeasureKnobText(const_cast<NWindowControl*>(control), size.Width, size.Height);
  return size;
}

NSize NTexturedStyle::GetKnobExtraSize(const NWindowControl* control, NSize labelSize) {
  (void)labelSize; // the element measures the label in its own font
  return MeasureText(control);
}
