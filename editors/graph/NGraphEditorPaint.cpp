// The graph editor's paint: the axes (NGraphEditorAxes.cpp), the layers,
// the crosshair, the hint and the zoom rectangle; the placement of hint
// boxes.

#include <algorithm>
#include <cmath>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "drawer/NDrawer.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphEditorHint.h"
#include "graphics/fonts/NFont.h"
#include "windows/styles/NStyleBase.h"

namespace {

constexpr int32_t kHintGap = 20;
constexpr int32_t kHintPadding = 4;
constexpr int32_t kZoomRectangleColorIndex = 4;
constexpr int32_t kCrosshairColorIndex = 1;

// One edge of a hint box of extent length at position: after the gap, or
// before the position when it would pass the far edge; never before first.
int32_t PlaceHintEdge(int32_t position, int32_t first, int32_t last, int32_t length, int32_t gap) {
  // Forward placement with position 100, edges 0 and 400, length 50 and gap 20 gives 120, and 120
  // + 50 stays within 400.
  const int32_t start = std::max(first, position) + gap;
  if (start + length <= last) return start;
  // At position 380 the box would pass 400, so it flips: 380 - 50 - 1 - 20 = 309. The outer max
  // wins when the box fits on neither side, so it then starts at first and may pass last.
  return std::max(first, std::min(position, last) - length - 1 - gap);
}

} // namespace

// The order matters: OnPaint handlers and the level range come before the axes. HoverText is
// emptied before the layers paint because they refill it while painting, and the hint is chosen
// only after they are done. The zoom rectangle comes last and so covers everything else painted
// here.
void NGraphEditor::Paint(NDrawer& drawer) {
  if (PlotRect.IsEmpty()) return;
  NControlEventData data;
  data.control = this;
  OnPaint.ExecuteImmediately(data);
  RequestLevelRange();
  PaintAxes(drawer, ComputeAxisColors());
  HoverText = NString();
  MousePos = GetCursorPos();
  PaintLayers(drawer);
  PaintCrosshair(drawer);
  if (!HoverText.IsEmpty())
    PaintHint(drawer, HoverText, HoverColor, HoverPos);
  else
    PaintPointerHint(drawer);
  PaintZoomRectangle(drawer);
}

void NGraphEditor::RequestLevelRange() {
  // The handlers run synchronously and write their answer into this record. With no handler the
  // record's default maximum is taken over.
  NAnalyzerRangeData range;
  range.source = this;
  GetRangeRequestEvent().ExecuteImmediately(range);
  LevelRangeMaximum = range.maximum;
}

void NGraphEditor::PaintAxes(NDrawer& drawer, const AxisColors& colors) {
  // The snap positions belong to one paint, so the old ones go before the axes are painted again.
  XSnapPositions.clear();
  YSnapPositions.clear();
  XSnapPrepared = YSnapPrepared = false;
  NGuardedCall(
      "NGraphEditor::Paint axes",
      [&] {
        // The lock is held for the whole axis paint and released when the lambda ends, also by an
        // exception.
        const NScopedLock lock = NScopedLock::NScopedLockOptional(GraphPaintLock, true, true);
        PaintAxesLocked(drawer, colors);
        return 0;
      },
      [](NException&) { return 0; }, 0);
}

void NGraphEditor::PaintLayers(NDrawer& drawer) {
  // From the last to the first, so the first lies on top; late layers in a
  // second pass above all others; a layer with its own control paints there.
  bool late = false;
  // The test comes before the decrement, so the unsigned index never wraps: three layers give 2,
  // 1, 0, and an empty list gives no pass.
  for (size_t i = mLayers.size(); i-- > 0;) {
    NGraphLayer& layer = *mLayers[i];
    // A layer with a host is painted by NGraphLayerHost::Paint; painting it here too would draw it
    // twice.
    if (layer.host) continue;
    if (layer.IsLate()) {
      late = true;
      continue;
    }
    if (layer.IsVisible()) layer.Paint(*this, drawer);
  }
  if (!late) return;
  for (size_t i = mLayers.size(); i-- > 0;) {
    NGraphLayer& layer = *mLayers[i];
    if (!layer.host && layer.IsLate() && layer.IsVisible()) layer.Paint(*this, drawer);
  }
}

void NGraphEditor::PaintCrosshair(NDrawer& drawer) {
  const bool vertical = (GridFlags & kVerticalCrosshair) != 0;
  const bool horizontal = (CrosshairFlags & kHorizontalCrosshair) != 0;
  if ((!vertical && !horizontal) || !IsInPlot(MousePos)) return;
  const uint32_t base = drawer.GetColor(kCrosshairColorIndex);
  // Scales the palette colour's alpha to about 80/256: 255 becomes 20480 >> 8 = 80, 128 becomes
  // 40, and 0 stays 0. The colour bits are kept.
  const uint32_t alpha = ((base >> 24) * 80 + 80) >> 8;
  const NColor color((base & 0x00FFFFFFu) | alpha << 24);
  // The rectangle's edges are inclusive, so equal top and bottom give a line one pixel high.
  if (horizontal)
    drawer.FillRectangle({PlotRect.Left, MousePos.Y, PlotRect.Right, MousePos.Y}, color,
                         BlendMode::AlphaBlend);
  if (vertical)
    drawer.FillRectangle({MousePos.X, PlotRect.Top, MousePos.X, PlotRect.Bottom}, color,
                         BlendMode::AlphaBlend);
}

void NGraphEditor::PaintPointerHint(NDrawer& drawer) {
  if ((GridFlags & kValueReadout) == 0 || !IsInPlot(MousePos)) return;
  const NPointD at = ToView(MousePos);
  // The view position is a fraction of the total range, not of the visible part: over 0 to 200, a
  // fraction of 0.25 reads 50.
  const double x = XRange.min + (XRange.max - XRange.min) * at.x;
  const double y = YRange.min + (YRange.max - YRange.min) * at.y;
  // An analyzer's readout, when one was enabled, words the point.
  PaintHint(drawer, Readout ? Readout(x, y) : FormatPoint(x, y), 0,
            {kHintAtPointer, kHintAtPointer});
}

void NGraphEditor::PaintZoomRectangle(NDrawer& drawer) {
  if ((Flags & kRectangleDrag) == 0) return;
  // ZoomRect holds fractions of the total range, so it is mapped through the current view. With a
  // view of 0.25 to 0.75, a width of 400 and a left edge of 40, x = 0.5 lands at 0.25 * 400 / 0.5
  // + 40 = 240.
  const NGraphView view = GetViewFractions();
  const double width = PlotRect.Right - PlotRect.Left, height = PlotRect.Bottom - PlotRect.Top;
  const auto pixelX = [&](double x) {
    return static_cast<int32_t>(
        std::lround((x - view.xStart) * width / (view.xEnd - view.xStart) + PlotRect.Left));
  };
  // Y fractions grow upward and pixels downward, so the difference is reversed and counted from
  // the bottom edge.
  const auto pixelY = [&](double y) {
    return static_cast<int32_t>(
        std::lround((view.yStart - y) * height / (view.yEnd - view.yStart) + PlotRect.Bottom));
  };
  NRect rect{pixelX(ZoomRect.Left), pixelY(ZoomRect.Top), pixelX(ZoomRect.Right),
             pixelY(ZoomRect.Bottom)};
  PaintSelectionRectangle(drawer, rect, kZoomRectangleColorIndex);
}

// -- Hints ------------------------------------------------------------------------------

void NGraphEditor::PaintHint(NDrawer& drawer, const NString& text, uint32_t color, NPoint anchor) {
  NFont* font = GetFont();
  if (!font) return;
  const NSize textSize = font->GetTextSize(text);
  // The padding is the total for both sides of an axis, not the amount for each side.
  const NSize size{textSize.Width + kHintPadding, textSize.Height + kHintPadding};
  NRect box;
  // kHintAtPointer in X marks a hint that follows the pointer, kept clear of it by the gap on both
  // axes. Any other anchor is used as the exact point, without a gap.
  if (anchor.X == kHintAtPointer)
    PlaceHintBox(box, GetCursorPos(), size, true, true);
  else
    PlaceHintBox(box, anchor, size, false, false);
  uint32_t textColor = color;
  // A colour with zero alpha, such as the 0 from PaintPointerHint, means none was chosen, so one
  // contrasting with palette colour 1 is used.
  if ((textColor >> 24) == 0) textColor = GraphContrastColor(drawer.GetColor(1));
  // The box takes the grey of the text's contrast colour but the text's own alpha, so both fade
  // together.
  const uint32_t boxColor =
      (GraphGreyOf(GraphContrastColor(textColor)) & 0x00FFFFFFu) | (textColor & 0xFF000000u);
  PaintHintBox(drawer, text, textColor, boxColor, *font, box);
}

void NGraphEditor::PlaceHintBox(NRect& box, NPoint point, NSize size, bool offsetX, bool offsetY) {
  NStyleBase* style = GetStyleInstance();
  // The gap is scaled once by the horizontal factor and serves both axes; without a style it stays
  // at 20.
  const int32_t gap = style ? style->ScaleX(kHintGap) : kHintGap;
  box.Top = PlaceHintEdge(point.Y, PlotRect.Top, PlotRect.Bottom, size.Height, offsetY ? gap : 0);
  box.Left = PlaceHintEdge(point.X, PlotRect.Left, PlotRect.Right, size.Width, offsetX ? gap : 0);
  // Right and bottom are inclusive: left 100 and width 50 give right 149.
  box.Right = box.Left + size.Width - 1;
  box.Bottom = box.Top + size.Height - 1;
}
