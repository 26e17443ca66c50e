/*
 * Picks an image variant, converts the corner to that variant's pixels and compensates in the
 * drawing scale, so that the choice of variant does not change the drawn corner size.
 */
#include "controls/skin/NSkinNinePart.h"

#include <algorithm>

#include "drawer/NDrawer.h"
#include "graphics/bitmap/NBitmap.h"

double PaintSkinNinePart(NDrawer& drawer, const NRect& rect, NImageSeries& series,
                         const NSkinNinePart& part) {
  if (series.Count() == 0) return 1.0;
  const NSize natural = SkinImageSize(series);
  NBitmap* picked = part.corner.X != 0
                        ? PickSkinImage(series, SkinRound(natural.Width * part.scale), false)
                        : PickSkinImage(series, part.controlWidth, true);
  const int64_t naturalWidth = std::max(natural.Width, 1);
  const int64_t naturalHeight = std::max(natural.Height, 1);
  const int64_t pickedWidth = std::max(picked->Width, 1);
  // With a natural width of 200 and a picked width of 100, a corner of 10 becomes 5. The ratio is
  // then 2, and doubling the scale draws the corner as large as before.
  const NPoint corner{
      static_cast<int32_t>(pickedWidth * part.corner.X / naturalWidth),
      static_cast<int32_t>(int64_t{part.corner.Y} * picked->Height / naturalHeight)};
  const double ratio = static_cast<double>(naturalWidth) / static_cast<double>(pickedWidth);
  const double used =
      drawer.PaintBitmapBorder(rect, *picked, {0, 0, picked->Width - 1, picked->Height - 1}, corner,
                               BitmapLayout::Stretch, BitmapLayout::Stretch, BitmapLayout::Stretch,
                               part.opacity, BlendMode::AlphaBlend, part.scale * ratio);
  // Takes the ratio out again, so the answer refers to pixels of the largest image.
  return used / ratio;
}
