/*
 * Lines up the shown children along one axis and claims the whole rectangle, even when nothing is
 * shown. Place and Measure follow the same path: pick the orientation, build an NLineStack over
 * the child list, gather fixed lengths and ratio sums, then place the cells or turn the sums into
 * a required length. Gathering also writes the sizes of plastic children, so it comes first in
 * both.
 */
#include "gui/layouts/NLineLayout.h"

#include <algorithm>

#include "gui/controls/NControl.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "gui/layouts/NLineStack.h"

using NLayoutMetrics::Sum;

void NLineLayout::ReadChildAttributes(NControl& child, NXmlElement& element) {
  NReadChildSpace(child, element);
}

// One shown, expanded child is enough to keep Orientation; with the flip on, an empty or fully
// hidden list flips just as a collapsed one does. Place and Measure both ask here, so they agree
// on the axis.
int32_t NLineLayout::EffectiveOrientation() const {
  if (!FlipWhenCollapsed) return Orientation;
  for (NControl* child : Controls)
    if (child->visible && !child->IsCollapsed()) return Orientation;
  return Orientation == Vertical ? Horizontal : Vertical;
}

NRect NLineLayout::Place(NControl& control, const NRect& rect) {
  (void)control;
  const NLineStack stack(Controls, Gap(), Reverse);
  if (EffectiveOrientation() == Vertical) {
    // Edges are inclusive, hence the 1: Left 0 and Right 99 are 100 pixels.
    const NLineGather gather =
        stack.GatherVertical(Sum(int64_t{rect.Right} - rect.Left, 1), CurrentMeasurer);
    if (gather.Count > 0)
      stack.PlaceVertical(rect, Sum(gather.Fixed, gather.PlasticFixed), gather.RatioSum);
  } else {
    const NLineGather gather =
        stack.GatherHorizontal(Sum(int64_t{rect.Bottom} - rect.Top, 1), CurrentMeasurer);
    stack.PlaceHorizontal(rect, Sum(gather.Fixed, gather.PlasticFixed), gather.RatioSum);
  }
  return NRect{};
}

void NLineLayout::Measure(NControl& control, NLayoutTotals& totals,
                          const NLayoutMeasurer& measurer) {
  (void)control;
  if (Controls.empty()) return;
  const int32_t gap = Gap();
  const NLineStack stack(Controls, gap, Reverse);
  int32_t thickness;
  if (EffectiveOrientation() == Vertical) {
    if (stack.LargestWidth(measurer, thickness)) {
      const NLineGather gather = stack.GatherVertical(thickness, measurer);
      // Plastic ratio children reserve their sizes too.
      const int32_t need = stack.VerticalRequirement(
          Sum(Sum(gather.Fixed, gather.PlasticFixed), gather.PlasticRatio), gather.RatioSum,
          measurer);
      // Thickness 80 and gap 4 against a client width of 50 add 84 to usedW and leave clientW at
      // 0, not at -34.
      const int64_t taken = int64_t{thickness} + gap;
      totals.usedW = Sum(totals.usedW, taken);
      totals.clientW = std::max(0, Sum(totals.clientW, -taken));
      totals.clientH = std::max(totals.clientH, need);
    }
  } else if (stack.LargestHeight(measurer, thickness)) {
    const NLineGather gather = stack.GatherHorizontal(thickness, measurer);
    const int32_t need = stack.HorizontalRequirement(
        Sum(Sum(gather.Fixed, gather.PlasticFixed), gather.PlasticRatio), gather.RatioSum,
        measurer);
    const int64_t taken = int64_t{thickness} + gap;
    totals.usedH = Sum(totals.usedH, taken);
    totals.clientH = std::max(0, Sum(totals.clientH, -taken));
    totals.clientW = std::max({0, totals.clientW, need});
  }
  totals.trimL = totals.trimT = totals.trimR = totals.trimB = 0;
}

void NLineLayout::GetResizableDirections(int32_t& bits) {
  bits = 0;
  for (NControl* child : Controls) {
    if (!child->visible) continue;
    int32_t answer = 0;
    child->GetResizableDirections(answer);
    // An answer counts on an axis only if the child has a positive ratio there; bit 1 is width,
    // bit 2 height.
    if (child->LayoutRatio.Width > 0) bits |= answer & 1;
    if (child->LayoutRatio.Height > 0) bits |= answer & 2;
  }
}
