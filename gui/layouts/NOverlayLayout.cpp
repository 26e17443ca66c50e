/*
 * Gives the whole rectangle to the first shown child and passes it on untouched when none is
 * shown. Measuring raises the client area to the largest child on each axis instead of adding the
 * sizes up.
 */
#include "gui/layouts/NOverlayLayout.h"

#include <algorithm>

#include "gui/controls/NControl.h"
#include "gui/layouts/NLayoutMetrics.h"

NRect NOverlayLayout::Place(NControl& control, const NRect& rect) {
  (void)control;
  for (NControl* child : Controls)
    if (child->visible) {
      child->PlaceClientControl(rect);
      return NRect{};
    }
  return rect;
}

void NOverlayLayout::Measure(NControl& control, NLayoutTotals& totals,
                             const NLayoutMeasurer& measurer) {
  (void)control;
  const auto measured = [this](const NControl& child) { return MeasureHidden || child.visible; };
  int32_t height = 0;
  for (NControl* child : Controls)
    if (measured(*child)) height = std::max(height, measurer.height(*child));
  // Needs the finished height: a plastic child's width is computed for the largest height of all
  // measured children, so the two loops cannot be merged.
  int32_t width = 0;
  for (NControl* child : Controls)
    if (measured(*child))
      width = std::max(width, child->plastic ? NLayoutMetrics::PlasticWidth(*child, height)
                                             : measurer.width(*child));
  totals.clientW = std::max(totals.clientW, width);
  totals.clientH = std::max(totals.clientH, height);
  totals.trimL = totals.trimT = totals.trimR = totals.trimB = 0;
}

void NOverlayLayout::GetResizableDirections(int32_t& bits) {
  bits = 0;
  // Hidden children answer too, whatever MeasureHidden says.
  for (NControl* child : Controls) {
    int32_t answer = 0;
    child->GetResizableDirections(answer);
    bits |= answer;
  }
}
