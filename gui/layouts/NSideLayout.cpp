/*
 * Docks the children as a strip along one side of the rectangle and hands back the rest, less a
 * gap. The strip is as thick as the thickest shown child; along it, NLineStack gathers the sizes
 * and places the cells. A lone plastic child is fitted to the strip's length before the thickness
 * is measured. When nothing is shown or the thickness is not positive, Place returns the rectangle
 * whole and Measure leaves the totals as they were.
 */
#include "gui/layouts/NSideLayout.h"

#include <algorithm>

#include "core/containers/NException.h"
#include "gui/controls/NControl.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "gui/layouts/NLineStack.h"

using NLayoutMetrics::Sum;

void NSideLayout::ReadChildAttributes(NControl& child, NXmlElement& element) {
  NReadChildSpace(child, element);
}

void NSideLayout::CheckSide() const {
  if (Side < Left || Side > Bottom) NException::Raise(NString("Invalid side-layout direction."));
}

// With a single child nothing else sets the thickness, so the strip's length decides it: the
// plastic size across the strip goes into MinSize and overwrites what was there. Several children,
// or a hidden or non-plastic one, are left alone.
void NSideLayout::FitLonePlasticChild(int32_t length) {
  if (Controls.size() != 1) return;
  NControl& child = *Controls.front();
  if (!child.plastic || !child.visible) return;
  if (IsVertical())
    child.MinSize.Width = NLayoutMetrics::PlasticWidth(child, length);
  else
    child.MinSize.Height = NLayoutMetrics::PlasticHeight(child, length);
}

NRect NSideLayout::Place(NControl& control, const NRect& rect) {
  (void)control;
  if (Controls.empty()) return rect;
  CheckSide();
  const int32_t gap = Gap();
  const NLineStack stack(Controls, gap, Reverse);
  NRect left = rect;
  int32_t thickness;
  if (IsVertical()) {
    FitLonePlasticChild(Sum(int64_t{rect.Bottom} - rect.Top, 1));
    if (!stack.LargestWidth(CurrentMeasurer, thickness)) return rect;
    // Runs before the thickness test, so plastic children get their new Size even when the strip
    // is then given up.
    const NLineGather gather = stack.GatherVertical(thickness, CurrentMeasurer);
    if (thickness <= 0) return rect;
    // Thickness 20 in 0..99 is 0..19 on the left or 80..99 on the right; with a gap of 4 the rest
    // is 24..99 or 0..75.
    const NRect strip =
        Side == Left
            ? NRect{rect.Left, rect.Top, Sum(rect.Left, thickness - 1), rect.Bottom}
            : NRect{Sum(rect.Right, 1 - int64_t{thickness}), rect.Top, rect.Right, rect.Bottom};
    stack.PlaceVertical(strip, Sum(gather.Fixed, gather.PlasticFixed), gather.RatioSum);
    if (Side == Left)
      left.Left = Sum(left.Left, int64_t{thickness} + gap);
    else
      left.Right = Sum(left.Right, -(int64_t{thickness} + gap));
  } else {
    FitLonePlasticChild(Sum(int64_t{rect.Right} - rect.Left, 1));
    if (!stack.LargestHeight(CurrentMeasurer, thickness)) return rect;
    const NLineGather gather = stack.GatherHorizontal(thickness, CurrentMeasurer);
    if (thickness <= 0) return rect;
    const NRect strip =
        Side == Top
            ? NRect{rect.Left, rect.Top, rect.Right, Sum(rect.Top, thickness - 1)}
            : NRect{rect.Left, Sum(rect.Bottom, 1 - int64_t{thickness}), rect.Right, rect.Bottom};
    stack.PlaceHorizontal(strip, Sum(gather.Fixed, gather.PlasticFixed), gather.RatioSum);
    if (Side == Top)
      left.Top = Sum(left.Top, int64_t{thickness} + gap);
    else
      left.Bottom = Sum(left.Bottom, -(int64_t{thickness} + gap));
  }
  return left;
}

void NSideLayout::Measure(NControl& control, NLayoutTotals& totals,
                          const NLayoutMeasurer& measurer) {
  (void)control;
  if (Controls.empty()) return;
  CheckSide();
  const int32_t gap = Gap();
  const NLineStack stack(Controls, gap, Reverse);
  int32_t thickness;
  if (IsVertical()) {
    if (!stack.LargestWidth(measurer, thickness)) return;
    const NLineGather gather = stack.GatherVertical(thickness, measurer);
    if (thickness <= 0) return;
    // PlasticRatio is not passed on, unlike in NLineLayout::Measure: a plastic child with a ratio
    // reserves just its gap and space.
    const int32_t need = stack.VerticalRequirement(Sum(gather.Fixed, gather.PlasticFixed),
                                                   gather.RatioSum, measurer);
    const int64_t taken = int64_t{thickness} + gap;
    totals.usedW = Sum(totals.usedW, taken);
    // May fall below 0, and the trim reads that shortfall, so the clamp has to come after it.
    // Client width 14 less thickness 12 and gap 4 is -2: the trim is 2 and clientW ends at 0.
    // Client width 10 gives -6, and the trim stops at the gap, 4.
    totals.clientW = Sum(totals.clientW, -taken);
    // The part of the gap that the rest of the control does not need.
    (Side == Left ? totals.trimL : totals.trimR) = std::max(0, std::min(-totals.clientW, gap));
    totals.trimT = totals.trimB = 0;
    totals.clientW = std::max(0, totals.clientW);
    totals.clientH = std::max(totals.clientH, need);
  } else {
    if (!stack.LargestHeight(measurer, thickness)) return;
    const NLineGather gather = stack.GatherHorizontal(thickness, measurer);
    if (thickness <= 0) return;
    const int32_t need = stack.HorizontalRequirement(Sum(gather.Fixed, gather.PlasticFixed),
                                                     gather.RatioSum, measurer);
    const int64_t taken = int64_t{thickness} + gap;
    totals.usedH = Sum(totals.usedH, taken);
    totals.clientH = Sum(totals.clientH, -taken);
    totals.trimL = totals.trimR = 0;
    (Side == Top ? totals.trimT : totals.trimB) = std::max(0, std::min(-totals.clientH, gap));
    totals.clientH = std::max(0, totals.clientH);
    totals.clientW = std::max({0, totals.clientW, need});
  }
}

void NSideLayout::ComputeMinimalSize(NControl& control, NLayoutTotals& totals) {
  // MinClientSize is a design length, so it is scaled before it serves as the strip's length. The
  // fit comes before Measure, which derives the thickness from the child.
  if (IsVertical())
    FitLonePlasticChild(NLayoutMetrics::ScaleY(control, control.MinClientSize.Height));
  else if (Side == Top || Side == Bottom)
    FitLonePlasticChild(NLayoutMetrics::ScaleX(control, control.MinClientSize.Width));
  Measure(control, totals, MinimalMeasurer);
}

void NSideLayout::GetResizableDirections(int32_t& bits) {
  bits = 0;
  for (NControl* child : Controls) {
    if (!child->visible) continue;
    int32_t answer = 0;
    if (IsVertical() && child->LayoutRatio.Height > 0) {
      child->GetResizableDirections(answer);
      // Just the direction along the strip is reported, 2 for a vertical strip and 1 for a
      // horizontal one, even when a child answers with both bits.
      if (answer & 2) bits = 2;
    } else if (!IsVertical() && child->LayoutRatio.Width > 0) {
      child->GetResizableDirections(answer);
      if (answer & 1) bits = 1;
    }
  }
}
