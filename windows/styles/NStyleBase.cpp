/*
 * Supplies default geometry and plain painting for trackers, sliders, knobs, scroll bars, menu
 * bars, lists, trees, tabs and splitters. Sizes pass through ScaleX and ScaleY, and colours come
 * from GetColor or the drawer, so these defaults follow the scale and palette of the style in use.
 * The paint methods keep no state: they work from their arguments, the control and the drawer.
 * Rectangles include their right and bottom edges, hence the + 1 and - 1 in the arithmetic.
 */
#include "windows/styles/NStyleBase.h"

#include <algorithm>

#include "core/containers/NException.h"
#include "core/module/NModule.h"
#include "drawer/NDrawer.h"
#include "windows/NWindowControl.h"

NString NStyleBase::GetStyleFolder() const {
  // A folder set on the style wins over the global data path.
  if (!mFolder.IsEmpty()) return mFolder;
  return NModule::GetDataPath_Global(NString("NStyles"));
}

std::unique_ptr<NStyleBase> NStyleBase::Clone() const {
  NException::Raise(NString("Service \"Clone style\" is not implemented."), 1);
}

// -- Geometry of the value controls ---------------------------------------------

namespace {

NRect CentredIn(const NRect& outer, NSize size) {
  // In an outer span of 0 to 99 a width of 20 gives left 40 and right 59. A size larger than outer
  // hangs over on both sides.
  const int32_t left = outer.Left + (outer.Right - outer.Left + 1 - size.Width) / 2;
  const int32_t top = outer.Top + (outer.Bottom - outer.Top + 1 - size.Height) / 2;
  return {left, top, left + size.Width - 1, top + size.Height - 1};
}

} // namespace

NRect NStyleBase::GetTrackerTextRect(const NWindowControl* control, const NRect& client,
                                     NSize textSize, bool textRoom) {
  (void)control;
  // With inclusive edges, a right and bottom of -1 make an empty rectangle.
  if (!textRoom || textSize.Width <= 0 || textSize.Height <= 0) return {0, 0, -1, -1};
  return CentredIn(client, textSize);
}

double NStyleBase::GetTrackerPosition(const NWindowControl* control, const NRect& client,
                                      bool textRoom, int32_t x) {
  (void)control, (void)textRoom;
  // The span is one less than the width, so the last pixel gives exactly 1.0. The result is not
  // clamped: for a client from 10 to 110, x 60 gives 0.5 and x 120 gives 1.1. A client one pixel
  // wide gives 0.
  const int32_t span = client.Right - client.Left;
  return span > 0 ? static_cast<double>(x - client.Left) / span : 0.0;
}

NRect NStyleBase::GetVerticalSliderTextRect(const NWindowControl* control, const NRect& client,
                                            NSize textSize) {
  (void)control;
  if (textSize.Height <= 0) return {0, 0, -1, -1};
  // The text sits at the bottom: with Bottom 99 and a height of 16 it starts at 84. Text taller
  // than the client is cut to start at the client's top.
  return {client.Left, std::max(client.Top, client.Bottom - textSize.Height + 1), client.Right,
          client.Bottom};
}

NSize NStyleBase::GetKnobExtraSize(const NWindowControl* control, NSize labelSize) {
  (void)control;
  // A label taller than the knob enlarges the knob's square. A scaled knob side of 30 with a 50 x
  // 40 label gives 90 x 40.
  const int32_t side = std::max(ScaleY(kKnobSide), labelSize.Height);
  return {side + std::max(0, labelSize.Width), side};
}

int32_t NStyleBase::GetScrollBarArrowLength(const NWindowControl* control) const {
  return control->StyleElement == 15 ? ScaleX(kScrollBarArrow) : ScaleY(kScrollBarArrow);
}

int32_t NStyleBase::GetScrollBarMinThumbLength(const NWindowControl* control) const {
  // Tied to the arrow length, so a change there moves this minimum too.
  return GetScrollBarArrowLength(control);
}

// -- Menu bar ---------------------------------------------------------------------

void NStyleBase::PaintMenuBarItem(NWindowControl* control, NDrawer& drawer, const NRect& cell,
                                  bool hot, bool enabled) {
  // An item that is not hot, or is disabled, gets no background at all.
  if (!hot || !enabled) return;
  uint32_t shape = 0;
  GetColor(shape, 1, control, 1);
  drawer.FillRectangle(cell, NColor(shape), BlendMode::AlphaBlend);
}

// -- Selector ------------------------------------------------------------------

void NStyleBase::GetSelectorColor(uint32_t& colour, const NWindowControl* control) {
  GetColor(colour, 1, control, control ? control->GetStateFlags() : 0);
}

// -- Element parts ---------------------------------------------------------------

namespace {

constexpr int32_t kTextColour = 0;
constexpr int32_t kShapeColour = 1;
constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorLink = 4;
constexpr int32_t kCursorMove = 9;
constexpr int32_t kTabSetElement = 22;
// The uint8_t alphas here go through WithAlpha, which multiplies them with the colour's own alpha;
// the uint32_t ones go through ReplacedAlpha, which discards it.
constexpr uint8_t kRowTintAlpha = 112;
constexpr uint8_t kUncheckedAlpha = 112;
constexpr uint8_t kTreeLineAlpha = 96;
constexpr uint8_t kExpanderFrameAlpha = 160;
constexpr uint32_t kTabAlpha = 0x38;
constexpr uint32_t kSelectedTabAlpha = 0x90;
constexpr uint32_t kSplitterAlpha = 0x60;
constexpr uint32_t kDraggedSplitterAlpha = 0xC0;

NColor WithAlpha(uint32_t value, uint8_t alpha) {
  NColor colour(value);
  // The + 1 keeps full strength exact: a factor of 255 leaves any alpha unchanged. With a factor
  // of 112, alpha 255 becomes 112 and alpha 127 becomes 56.
  colour.Alpha = static_cast<uint8_t>((colour.Alpha + 1) * alpha >> 8);
  return colour;
}

uint32_t ReplacedAlpha(uint32_t colour, uint32_t alpha) {
  return (colour & 0xFFFFFFu) | (alpha & 0xFFu) << 24;
}

NPen PenIn(NColor colour) {
  NPen pen;
  pen.Color = colour;
  return pen;
}

} // namespace

int32_t NStyleBase::GetScrollBarCursor(const NWindowControl* bar, int32_t offset,
                                       const NScrollBarSpan& span) {
  return ScrollBarCursorAt(GetScrollBarArrowLength(bar), offset, span);
}

int32_t NStyleBase::ScrollBarCursorAt(int32_t arrow, int32_t offset, const NScrollBarSpan& span) {
  // Dragging is tested first, so the move cursor stays while the pointer strays off the locator.
  // Both locator ends count as part of it.
  if (span.Dragging || (offset >= span.LocatorStart && offset <= span.LocatorEnd))
    return kCursorMove;
  if (offset < arrow || offset > span.Length - arrow) return kCursorLink;
  return kCursorArrow;
}

void NStyleBase::PaintCheckIcon(NDrawer& drawer, int32_t check, const NRect& rect) {
  const bool enabled = (drawer.GetState() & 1) != 0;
  drawer.Rectangle(rect, WithAlpha(drawer.GetColor(kTextColour), enabled ? 255 : kUncheckedAlpha),
                   BlendMode::AlphaBlend);
  // The frame is already drawn, so 0 leaves an empty box. A check of 2 gets a faint mark, other
  // values a full one; the enabled state dims only the frame.
  if (check == 0) return;
  const NRect mark{rect.Left + 3, rect.Top + 3, rect.Right - 3, rect.Bottom - 3};
  drawer.FillRectangle(mark,
                       WithAlpha(drawer.GetColor(kShapeColour), check == 2 ? kUncheckedAlpha : 255),
                       BlendMode::AlphaBlend);
}

void NStyleBase::PaintListItem(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                               uint8_t itemFlags, bool highlighted) {
  (void)control;
  // Selection and highlight are independent. The tint is painted first so that the outline lies
  // over it when a row has both.
  if (itemFlags & kItemSelected)
    drawer.FillRectangle(rect, WithAlpha(drawer.GetColor(kShapeColour), kRowTintAlpha),
                         BlendMode::AlphaBlend);
  if (highlighted)
    drawer.Rectangle(rect, WithAlpha(drawer.GetColor(kShapeColour), 255), BlendMode::AlphaBlend);
}

void NStyleBase::PaintTreeExpander(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                                   int32_t centreX, int32_t centreY, bool expanded) {
  (void)control;
  drawer.Rectangle(rect, WithAlpha(drawer.GetColor(kTextColour), kExpanderFrameAlpha),
                   BlendMode::AlphaBlend);
  const NPen pen = PenIn(WithAlpha(drawer.GetColor(kTextColour), 255));
  drawer.Line(NPoint{rect.Left + 2, centreY}, NPoint{rect.Right - 2, centreY}, pen);
  // The horizontal stroke is drawn in both states; the vertical one turns the minus into a plus
  // for a collapsed node.
  if (!expanded) drawer.Line(NPoint{centreX, rect.Top + 2}, NPoint{centreX, rect.Bottom - 2}, pen);
}

void NStyleBase::PaintTreeLine(NWindowControl* control, NDrawer& drawer, int32_t x0, int32_t y0,
                               int32_t x1, int32_t y1) {
  (void)control;
  drawer.Line(NPoint{x0, y0}, NPoint{x1, y1},
              PenIn(WithAlpha(drawer.GetColor(kTextColour), kTreeLineAlpha)));
}

void NStyleBase::PaintTabItem(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                              bool selected) {
  uint32_t shape = 0;
  GetColor(shape, kShapeColour, control, control->GetStateFlags());
  // In this element every tab is filled, the selected one more strongly. Elsewhere only the
  // selected tab is filled, with the shape colour's own alpha.
  if (control->StyleElement == kTabSetElement)
    drawer.FillRectangle(rect,
                         NColor(ReplacedAlpha(shape, selected ? kSelectedTabAlpha : kTabAlpha)),
                         BlendMode::AlphaBlend);
  else if (selected)
    drawer.FillRectangle(rect, NColor(shape), BlendMode::AlphaBlend);
}

void NStyleBase::PaintSplitter(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                               int32_t direction, bool dragging) {
  (void)direction;
  uint32_t shape = 0;
  GetColor(shape, kShapeColour, control, control->GetStateFlags());
  // The alpha GetColor returns is replaced, so the control's state can change the hue but not the
  // strength, which depends on dragging alone.
  drawer.FillRectangle(
      rect, NColor(ReplacedAlpha(shape, dragging ? kDraggedSplitterAlpha : kSplitterAlpha)),
      BlendMode::AlphaBlend);
}
