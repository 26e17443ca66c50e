// The range bars' rows, fills, outlines and captions.

#include "editors/eq/EqRangeBarLayer.h"

#include <algorithm>
#include <cmath>

#include "core/threads/NScopedLock.h"
#include "drawer/NDrawerClipScope.h"
#include "dsp/equalizer/NGraphAreas.h"
#include "editors/graph/NGraphLayerInput.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NTextLayout.h"
#include "params/sets/NGraphArea.h"

namespace {

constexpr uint8_t kCentred = TextAlignHCenter | TextAlignVCenter;
// How far a caption that does not fit its bar may reach out on each side.
constexpr int32_t kCaptionOverhang = 999;
// Bars far outside the plot are held this far out, so no pixel overflows.
constexpr double kPixelMargin = 1e6;

// 255 times a factor, held to a byte (no number counts as 0).
int32_t AlphaByte(double factor) {
  // The fraction is cut off, not rounded: a factor of 0.5 gives 127.
  return static_cast<int32_t>(NGraphLayerInput::Clamp(255 * factor, 0.0, 255.0));
}

// The pixel truncated, held near low .. high.
int32_t PixelNear(double pixel, int32_t low, int32_t high) {
  return NGraphLayerInput::PixelOf(
      NGraphLayerInput::Clamp(pixel, low - kPixelMargin, high + kPixelMargin));
}

// Replaces the colour's own alpha and keeps just the low byte of the new one, so callers must pass
// 0 .. 255.
NColor WithAlpha(uint32_t colour, int32_t alpha) {
  return NColor((colour & 0x00FFFFFFu) | static_cast<uint32_t>(alpha & 0xFF) << 24);
}

} // namespace

int64_t EqRangeBarLayer::Rows::RowOf(const NGraphArea& area) const {
  int64_t row = area.row;
  // Mirroring swaps the ends of the range in use. With rows 2 .. 7 in use, an area at row 2 of
  // height 1 goes to 2 + 7 - 2 - 1 = 6, and fitting then moves it to 4, counted from the lowest
  // row.
  if (mirrored) row = lowest + highest - row - area.height;
  return fitted ? row - lowest : row;
}

// Finds the range of rows covered by the enabled areas, then the base and pitch that turn a row
// into a pixel. Disabled areas do not influence the fit or the mirroring.
bool EqRangeBarLayer::LayOutRows(const NDrawer& drawer, const NRect& plot, Rows& rows) const {
  NPointerArray<NGraphArea>& areas = mAreas.Areas();
  bool shown = false;
  for (int32_t i = 0; i < areas.Count(); ++i) {
    const NGraphArea& area = *areas[i];
    if (!area.IsEnabled()) continue;
    // Widened before the addition, so a large row plus its height cannot overflow 32 bits.
    const int64_t top = int64_t{area.row} + area.height;
    // The first enabled area sets both limits outright; otherwise the initial 0 would count as a
    // row in use.
    rows.lowest = shown ? std::min(rows.lowest, int64_t{area.row}) : area.row;
    rows.highest = shown ? std::max(rows.highest, top) : top;
    shown = true;
  }
  if (!shown) return false;
  rows.mirrored = mAreas.invertRows;
  rows.fitted = mAreas.maximizeRows;
  double height = drawer.ScaleY(mAreas.rowHeight);
  const int32_t gap = drawer.ScaleY(0);
  const int64_t used = rows.highest - rows.lowest;
  // Rows that cover no height keep the row height they have unfitted.
  if (rows.fitted && used > 0)
    height = (double(plot.Bottom) - (double(plot.Top) + double(used - 1) * gap)) / double(used);
  rows.base = mAreas.fromTop ? plot.Top : plot.Bottom;
  // PaintBar subtracts row * pitch from the base, so a negative height makes the rows run
  // downwards: from base 0 with pitch -20, row 2 starts at 40.
  if (mAreas.fromTop) height = -height;
  rows.pitch = gap + height;
  return true;
}

// The lock is held until the return, so the areas measured for the layout are the same ones that
// are painted afterwards.
void EqRangeBarLayer::Paint(NGraphControl& control, NDrawer& drawer) {
  const NScopedLock hold(mAreas.GetLock(), true, true);
  NPointerArray<NGraphArea>& areas = mAreas.Areas();
  if (areas.Count() == 0) return;
  const NRect plot = control.GetGraphArea();
  NDrawerClipScope clip(drawer, plot, true);
  if (clip.IsEmpty()) return;
  Rows rows;
  if (!LayOutRows(drawer, plot, rows)) return;
  for (int32_t i = 0; i < areas.Count(); ++i)
    if (areas[i]->IsEnabled()) PaintBar(control, drawer, *areas[i], rows);
}

void EqRangeBarLayer::PaintBar(NGraphControl& control, NDrawer& drawer, const NGraphArea& area,
                               const Rows& rows) const {
  const NRect plot = control.GetGraphArea();
  const NGraphView view = control.GetView();
  // Maps a normalized value through the visible part of the axis. With a plot of 0 .. 400 and a
  // view of 0.25 .. 0.75, the value 0.5 lands at 0.25 * 400 / 0.5 = 200.
  const auto xOf = [&](double n) {
    return PixelNear(plot.Left + (n - view.xStart) * (double(plot.Right) - plot.Left) /
                                     (view.xEnd - view.xStart),
                     plot.Left, plot.Right);
  };
  const int32_t x0 = xOf(area.min.GetNormalized()), x1 = xOf(area.max.GetNormalized());
  const int64_t row = rows.RowOf(area);
  // The rows' products to the nearest pixel.
  const auto yOf = [&](int64_t at) {
    // Rounding the product, not the row pitch, keeps a fractional pitch from adding up an error
    // over many rows, and bars in adjoining rows share the same edge.
    return PixelNear(rows.base - std::rint(double(at) * rows.pitch), plot.Top, plot.Bottom);
  };
  const int32_t y0 = yOf(row), y1 = yOf(row + area.height);
  // Sorted because the Y order depends on the direction of the rows, and the X order on which of
  // min and max is larger.
  const NRect bar{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};

  const int32_t fillAlpha = AlphaByte(mAreas.alpha);
  const int32_t outlineAlpha = AlphaByte(mAreas.borderAlpha);
  const uint32_t colour = area.color;
  // The fill's alpha times 256, kept unshifted for the test below. The limit of 32768 is 128 *
  // 256, so a fill counts as strong from alpha 128 upwards: an opaque colour with fillAlpha 127
  // gives 32512 and is still weak.
  const int32_t weight = (int32_t(colour >> 24) + 1) * fillAlpha;
  drawer.FillRectangle(bar, WithAlpha(colour, weight >> 8), BlendMode::AlphaBlend);

  NColor line;
  if (weight >= 32768) {
    // A strong fill: white on dark colours, black on light ones.
    const uint32_t luminance =
        (19595 * (colour >> 16 & 0xFF) + 38469 * (colour >> 8 & 0xFF) + 7471 * (colour & 0xFF)) >>
        16;
    line = WithAlpha(luminance < 128 ? 0xFFFFFFu : 0, ((fillAlpha + 1) * outlineAlpha) >> 8);
  } else {
    // Through a weak fill the background dominates, so the outline takes the style's colour rather
    // than a contrast to the bar's own.
    const uint32_t base = drawer.GetColor(kBaseColor);
    line = WithAlpha(base, ((int32_t(base >> 24) + 1) * outlineAlpha) >> 8);
  }
  drawer.Rectangle(bar, line, BlendMode::AlphaBlend);
  PaintCaption(drawer, bar, area.name, line);
}

// Chooses between the caption inside the bar and one word per line reaching past it. Paint's clip
// still cuts off what leaves the plot.
void EqRangeBarLayer::PaintCaption(NDrawer& drawer, const NRect& bar, const NString& caption,
                                   NColor colour) const {
  const NFont* font = drawer.GetFont(kCaptionFont);
  if (!font || caption.IsEmpty()) return;
  const NString space(" ");
  const int32_t firstSpace = caption.Find(space, 0);
  // Only the first word is measured, against the width left after one pixel on each side: a bar
  // from 10 to 60 offers 49. A caption without a space takes the second way and stays on one line.
  if (firstSpace >= 0 &&
      font->GetTextWidth(caption.Mid(0, firstSpace)) <= int64_t{bar.Right} - bar.Left - 1) {
    drawer.AlignedTextOut(*font, NRect{bar.Left + 1, bar.Top + 1, bar.Right - 1, bar.Bottom - 1},
                          caption, kCentred, colour, BlendMode::AlphaBlend);
    return;
  }
  // A word per line, centred over the bar and free to reach past it.
  NString broken = caption;
  broken.ReplaceChar(u' ', u'\n');
  drawer.AlignedTextOut(
      *font,
      NRect{bar.Left - kCaptionOverhang, bar.Top + 1, bar.Right + kCaptionOverhang, bar.Bottom - 1},
      broken, kCentred, colour, BlendMode::AlphaBlend);
}
