/*
 * Frames a rectangle with four corner children and four edge lines and hands on the middle.
 * Children arrive through ReadChildAttributes, which either fills a corner slot or passes the
 * child to one of the edge layouts. Measure and Place both start from MeasureEdges, so the space
 * asked for and the space cut off rest on the same side sizes. Rectangles include their last
 * pixel, hence the ones added and taken off around the inner bounds.
 */
#include "gui/layouts/NCornerLayout.h"

#include <algorithm>

#include "core/containers/NException.h"
#include "core/containers/NVariant.h"
#include "gui/controls/NControl.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "gui/layouts/NLineStack.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/KeywordSwitch.h"

using NLayoutMetrics::Sum;

namespace {

// The order carries meaning: the first four names match the corner enum and index Corner directly,
// the last four match the edges array in ReadChildAttributes once 4 is taken off. "bottom" is 7
// and so picks edges[3].
const char* const kTargets[] = {"corner0", "corner1", "corner2", "corner3",
                                "left",    "top",     "right",   "bottom"};
const KeywordSwitch kTargetSwitch(kTargets);

} // namespace

bool NCornerLayout::IsShown(int32_t corner) const {
  return Corner[corner] && Corner[corner]->visible;
}

int32_t NCornerLayout::CornerGap() const {
  const int32_t space = Controls.empty() ? 0 : NLayoutMetrics::Metric(*Controls.front(), 4);
  return std::max(0, Sum(space, LayoutSpace));
}

void NCornerLayout::SetCorner(int32_t corner, NControl& child) {
  // The old occupant has to go while the slot still points to it; once the slot held the new
  // child, this call would remove that one instead.
  if (Corner[corner]) RemoveChild(*Corner[corner]);
  InsertChild(child);
  child.layoutplacement = 0;
  Corner[corner] = &child;
}

void NCornerLayout::ReadChildAttributes(NControl& child, NXmlElement& element) {
  NString target;
  element.GetRequiredAttribute("target").ToText(target);
  const int32_t index = kTargetSwitch.Find(target);
  if (index < 0) NException::Raise(NString("Invalid target for corner layout."));
  if (index < 4) {
    SetCorner(index, child);
    return;
  }
  NLineLayout* edges[] = {&LeftEdge, &TopEdge, &RightEdge, &BottomEdge};
  NLineLayout& edge = *edges[index - 4];
  edge.InsertChild(child);
  child.space = 0;
  edge.ReadChildAttributes(child, element);
}

void NCornerLayout::RemoveChild(NControl& child) {
  NLayout::RemoveChild(child);
  for (NControl*& corner : Corner)
    if (corner == &child) corner = nullptr;
}

NCornerLayout::EdgeSizes NCornerLayout::MeasureEdges(NControl& control) {
  NLayoutTotals left, right, top, bottom;
  LeftEdge.ComputeMinimalSize(control, left);
  RightEdge.ComputeMinimalSize(control, right);
  TopEdge.ComputeMinimalSize(control, top);
  BottomEdge.ComputeMinimalSize(control, bottom);
  // Opposite edges share the larger of their needs along the side, since both span the same inner
  // stretch.
  EdgeSizes sizes{left.usedW,
                  right.usedW,
                  top.usedH,
                  bottom.usedH,
                  std::max(top.clientW, bottom.clientW),
                  std::max(left.clientH, right.clientH)};
  // Each shown corner widens its two sides to its minimal size.
  const auto widen = [&](int32_t corner, int32_t& side, int32_t& end) {
    if (!IsShown(corner)) return;
    // With a left edge 12 wide, a top edge 25 high and a 30 by 20 top left corner, Left grows to
    // 30 while Top stays 25.
    side = std::max(side, Corner[corner]->MinSize.Width);
    end = std::max(end, Corner[corner]->MinSize.Height);
  };
  widen(TopLeft, sizes.Left, sizes.Top);
  widen(TopRight, sizes.Right, sizes.Top);
  widen(BottomLeft, sizes.Left, sizes.Bottom);
  widen(BottomRight, sizes.Right, sizes.Bottom);
  return sizes;
}

NRect NCornerLayout::Place(NControl& control, const NRect& rect) {
  const EdgeSizes e = MeasureEdges(control);
  const int32_t g = CornerGap();
  const int32_t x0 = rect.Left, y0 = rect.Top, x1 = rect.Right, y1 = rect.Bottom;
  // For x from 0 to 99 with Left 20 and Right 10 the inner bounds are 20 and 89: left corners take
  // 0 to 19, right ones 90 to 99.
  const int32_t innerLeft = Sum(x0, e.Left), innerTop = Sum(y0, e.Top);
  const int32_t innerRight = Sum(x1, -int64_t{e.Right}), innerBottom = Sum(y1, -int64_t{e.Bottom});
  const NRect corners[4] = {
      {x0, y0, innerLeft - 1, innerTop - 1},
      {innerRight + 1, y0, x1, innerTop - 1},
      {x0, innerBottom + 1, innerLeft - 1, y1},
      {innerRight + 1, innerBottom + 1, x1, y1},
  };
  for (int32_t corner = 0; corner < 4; ++corner)
    if (IsShown(corner)) Corner[corner]->PlaceClientControl(corners[corner]);
  // An edge gives way by one gap only at an end where a shown corner stands; beside a hidden
  // corner it begins right at the inner bound.
  const auto gapBy = [&](int32_t corner) { return IsShown(corner) ? g : 0; };
  LeftEdge.Place(control,
                 {x0, innerTop + gapBy(TopLeft), innerLeft - 1, innerBottom - gapBy(BottomLeft)});
  TopEdge.Place(control,
                {innerLeft + gapBy(TopLeft), y0, innerRight - gapBy(TopRight), innerTop - 1});
  RightEdge.Place(
      control, {innerRight + 1, innerTop + gapBy(TopRight), x1, innerBottom - gapBy(BottomRight)});
  BottomEdge.Place(control, {innerLeft + gapBy(BottomLeft), innerBottom + 1,
                             innerRight - gapBy(BottomRight), y1});
  // The middle is set off by a gap only on sides that have a size; an empty side leaves that bound
  // of rect as it was.
  return {Sum(innerLeft, e.Left > 0 ? g : 0), Sum(innerTop, e.Top > 0 ? g : 0),
          Sum(innerRight, e.Right > 0 ? -int64_t{g} : 0),
          Sum(innerBottom, e.Bottom > 0 ? -int64_t{g} : 0)};
}

void NCornerLayout::Measure(NControl& control, NLayoutTotals& totals,
                            const NLayoutMeasurer& measurer) {
  // The edges always measure their minimal sizes.
  (void)measurer;
  const EdgeSizes e = MeasureEdges(control);
  const int32_t g = CornerGap();
  const int32_t lefts = IsShown(TopLeft) + IsShown(BottomLeft);
  const int32_t rights = IsShown(TopRight) + IsShown(BottomRight);
  const int32_t tops = IsShown(TopLeft) + IsShown(TopRight);
  const int32_t bottoms = IsShown(BottomLeft) + IsShown(BottomRight);
  const int64_t w = int64_t{e.Left} + e.Right + int64_t{g} * std::max(rights, lefts);
  const int64_t h = int64_t{e.Top} + e.Bottom + int64_t{g} * std::max(bottoms, tops);
  totals.usedW = Sum(totals.usedW, w);
  totals.usedH = Sum(totals.usedH, h);
  // What is left after the frame, but no less than the edges need: 100 less a frame of 40 leaves
  // 60, and a NeedW of 70 raises it to 70.
  totals.clientW = std::max({0, Sum(totals.clientW, -w), e.NeedW});
  totals.clientH = std::max({0, Sum(totals.clientH, -h), e.NeedH});
  totals.trimL = totals.trimT = totals.trimR = totals.trimB = 0;
}

void NCornerLayout::GetResizableDirections(int32_t& bits) {
  bits = 0;
  for (const NLineLayout* edge : {&LeftEdge, &RightEdge, &TopEdge, &BottomEdge})
    for (NControl* child : edge->Controls) {
      if (!child->visible) continue;
      int32_t answer = 0;
      child->GetResizableDirections(answer);
      // A child's answer counts only along an axis where it has a ratio: an answer of 3 with a
      // width ratio but no height ratio adds just bit 1.
      if (child->LayoutRatio.Width > 0) bits |= answer & 1;
      if (child->LayoutRatio.Height > 0) bits |= answer & 2;
    }
}
