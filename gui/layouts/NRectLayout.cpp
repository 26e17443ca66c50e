/*
 * Cuts a scaled border off the rectangle and charges a border to the totals, without placing a
 * child. Place moves the left and top edges first, because the right and bottom edges are then
 * held against them.
 */
#include "gui/layouts/NRectLayout.h"

#include <algorithm>

#include "core/containers/NVariant.h"
#include "gui/controls/NControl.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "io/xml/NXmlElement.h"

using NLayoutMetrics::Sum;

void NRectLayout::ReadAttributes(NXmlElement& element) {
  NLayout::ReadAttributes(element);
  const auto read = [&element](const NXmlKey& key, int32_t& value) {
    if (element.HasAttribute(key)) value = element.GetAttribute().ToInt();
  };
  read("x1", X1);
  read("y1", Y1);
  read("x2", X2);
  read("y2", Y2);
}

NRect NRectLayout::Place(NControl& control, const NRect& rect) {
  NRect left = rect;
  left.Left = Sum(left.Left, NLayoutMetrics::ScaleX(control, X1));
  left.Top = Sum(left.Top, NLayoutMetrics::ScaleY(control, Y1));
  // Edges are inclusive, so equal edges still leave one pixel: 0..9 with scaled offsets 6 and 6
  // gives Left 6 and Right max(6, 3) = 6.
  left.Right = std::max(left.Left, Sum(left.Right, -int64_t{NLayoutMetrics::ScaleX(control, X2)}));
  left.Bottom = std::max(left.Top, Sum(left.Bottom, -int64_t{NLayoutMetrics::ScaleY(control, Y2)}));
  return left;
}

void NRectLayout::Measure(NControl& control, NLayoutTotals& totals,
                          const NLayoutMeasurer& measurer) {
  (void)measurer;
  const int64_t g = Gap();
  const int32_t hw = NLayoutMetrics::ScaleX(control, Sum(X1, X2));
  const int32_t hh = NLayoutMetrics::ScaleY(control, Sum(Y1, Y2));
  // The order of the two strips matters. With gap 0, a client of 4 x 2 and a border of 10 x 6 in
  // all, the top strip leaves clientH 0 and raises clientW to 10; the left strip then takes those
  // 10 and raises clientH to 6.
  totals.usedH = Sum(totals.usedH, hh + g);
  totals.clientH = std::max(0, Sum(totals.clientH, -(hh + g)));
  totals.clientW = std::max(totals.clientW, hw);
  totals.usedW = Sum(totals.usedW, hw + g);
  totals.clientW = std::max(0, Sum(totals.clientW, -(hw + g)));
  totals.clientH = std::max(totals.clientH, hh);
  totals.trimL = totals.trimT = totals.trimR = totals.trimB = 0;
}
