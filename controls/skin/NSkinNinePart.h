#pragma once
// The nine-part background image that the skinned slider and XY pad stretch
// over a rectangle: the variant is picked for the width the corners are
// designed at, and the corners keep their design size at the control's
// scale whichever variant is drawn. GUI thread only.

#include <cstdint>

#include "controls/skin/NSkinConventions.h"

class NDrawer;

struct NSkinNinePart {
  // The nine-part corner in pixels of the series' largest image.
  NPoint corner;
  // Design pixels to drawn pixels along x (the scale, times any resize).
  double scale = 1.0;
  // The control's width: the wanted width when there is no corner.
  int32_t controlWidth = 0;
  // The opacity, the bitmap alpha already combined.
  uint8_t opacity = 255;
};

// Draws the series' picked image whole into rect: with a corner x the image
// is picked for its natural width times the scale without half-size copies,
// else for the control's width with them. Answers the corner scale the
// drawer used over the ratio of natural to picked width (1 for an empty
// series): the factor by which design pixels of the image are drawn.
double PaintSkinNinePart(NDrawer& drawer, const NRect& rect, NImageSeries& series,
                         const NSkinNinePart& part);
