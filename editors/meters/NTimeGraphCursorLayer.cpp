/*
 * Paints the sweep cursor as a horizontal gradient clipped to the graph area, its right edge set
 * by the position the owner stores before a repaint.
 */
#include "editors/meters/NTimeGraphCursorLayer.h"

#include <algorithm>

#include "drawer/NDrawerClipScope.h"

void NTimeGraphCursorLayer::Paint(NGraphControl& control, NDrawer& drawer) {
  const NRect area = control.GetGraphArea();
  NDrawerClipScope clip(drawer, area, true);
  if (clip.IsEmpty()) return;
  const NColor colour(GetColor(drawer));
  const int32_t alpha = std::max<int32_t>(colour.Alpha, 1);
  NColor faded = colour, strong = colour;
  faded.Alpha = 0;
  // Alpha 255 gives 256 * 120 / 256 = 120.
  strong.Alpha = static_cast<uint8_t>(((alpha + 1) * 120) / 256);
  const int32_t right = area.Left + position;
  const int32_t width = std::max(drawer.ScaleX(kWidth), 1);
  // Both edges are inclusive: with width 5 and right 10 the band covers columns 6 to 10.
  drawer.FillRectangleGradient({right - width + 1, area.Top, right, area.Bottom}, faded, strong, 1,
                               BlendMode::AlphaBlend);
}
