// The saturator's curve display layer.

#include "modules/saturator/SaturatorCurveLayer.h"

#include <algorithm>

#include "modules/saturator/SaturatorModule.h"

namespace {

// The alpha in the top byte is a placeholder for Pen, which replaces it and keeps only the colour.
const uint32_t kGradient[9] = {0xff500000u, 0xffff0000u, 0xffff7600u, 0xffffe600u, 0xff17b82fu,
                               0xff02dcf8u, 0xff1d0298u, 0xff8f2fe6u, 0xffb40aeeu};

uint32_t WithAlpha(uint32_t color, uint32_t alpha) {
  // The cap keeps a larger alpha from wrapping: 300 becomes 255, where a plain shift would leave
  // 44.
  return (color & 0x00ffffffu) | (std::min(alpha, 255u) << 24);
}

} // namespace

// Copies only the type and amount into a shaper of the layer's own, fully wet and without even
// harmonics, so drawing does not disturb the state used for audio.
void SaturatorCurveLayer::RefreshShape() {
  if (!mModule) return;
  const NShaper& source = mModule->GetState().shaper;
  mShaper.SetShape(source.Type(), source.Amount(), false);
  mShaper.mix = 1.0f;
  mShaper.evenHarmonics = 0.0f;
}

void SaturatorCurveLayer::Update(NGraphControl& control) {
  mXRange =
      (flags & kHorizontalRangeFromControl) ? control.GetHorizontalRange() : NGraphValueRange{0, 1};
  mYRange =
      (flags & kVerticalRangeFromControl) ? control.GetVerticalRange() : NGraphValueRange{0, 1};
  const NDrawRect rect = control.GetRect();
  // Measured from bottom to top, with the origin at the bottom, so the largest value lands on the
  // top edge. Width and both value spans are divisors or divided by one, so the ranges must not be
  // empty.
  const double width = rect.right - rect.left, height = rect.top - rect.bottom;
  mXOffset = -mXRange.min;
  mXOrigin = rect.left;
  mXPixelsPerValue = width / (mXRange.max - mXRange.min);
  mValuesPerPixel = (mXRange.max - mXRange.min) / width;
  mYOffset = -mYRange.min;
  mYOrigin = rect.bottom;
  mYPixelsPerValue = height / (mYRange.max - mYRange.min);
}

double SaturatorCurveLayer::ValueAt(double x) {
  // A fresh state for every point makes the result depend on x alone and not on the points drawn
  // before.
  mShaperState = NShaperState{};
  return mShaper.ProcessSample(mShaperState, static_cast<float>(x));
}

uint32_t SaturatorCurveLayer::LayerColor(const NDrawer& drawer) const {
  const uint32_t style = drawer.GetColor(styleColorIndex);
  const uint32_t styleAlpha = style >> 24;
  const uint32_t own = color >> 24;
  uint32_t result;
  // An alpha of zero in the layer's own colour means that the style colour is used.
  if (own != 0) {
    const auto scaled = static_cast<uint32_t>(std::min(own * alphaFactor, 255.0f));
    // Adding 1 lets full opacity pass the style alpha unchanged: 256 * 200 / 256 = 200. An own
    // alpha of 128 gives 129 * 200 / 256 = 100.
    result = WithAlpha(color, (scaled + 1) * styleAlpha / 256);
  } else {
    result = WithAlpha(style, static_cast<uint32_t>(std::min(styleAlpha * alphaFactor, 255.0f)));
  }
  if (adjustColor) result = drawer.AdjustColor(result);
  return (result >> 24) == 0 ? WithAlpha(result, 1) : result;
}

// The pen keeps a pointer to the caller's array, which must hold nine entries and outlive the pen.
NDrawPen SaturatorCurveLayer::Pen(uint32_t base, uint32_t* gradient) const {
  NDrawPen pen;
  pen.color = base;
  if (multiColorPen) {
    const auto alpha =
        static_cast<uint32_t>(std::min(alphaFactor * 255.0f * penAlphaFactor, 255.0f));
    for (int32_t k = 0; k < 9; ++k)
      gradient[k] = WithAlpha(kGradient[k], alpha);
    pen.gradient = gradient;
    pen.gradientCount = 9;
  }
  return pen;
}

void SaturatorCurveLayer::Paint(NGraphControl& control, NDrawer& drawer) {
  if (!mModule) return;
  const NDrawRect clip = drawer.GetClipRect();
  // Drawing is limited to the part of the control inside the current clip; the old clip is put
  // back at the end.
  const NDrawRect rect = control.GetRect().Intersect(clip);
  if (rect.IsEmpty()) return;
  drawer.SetClipRect(rect);
  RefreshShape();
  const uint32_t base = LayerColor(drawer);
  uint32_t gradient[9];
  const NDrawPen pen = Pen(base, gradient);
  if (barCount >= 1)
    PaintBars(drawer, base, pen.gradient);
  else
    PaintCurve(rect, drawer, base);
  drawer.SetClipRect(clip);
}

void SaturatorCurveLayer::PaintCurve(const NDrawRect& rect, NDrawer& drawer, uint32_t base) {
  // One point per pixel column with both edges included, so a width of 10 needs 11 points.
  const auto points = static_cast<size_t>(rect.Width() + 1);
  mCurve.resize(points);
  if (twoSided) mLower.resize(points);
  for (int32_t x = rect.left; x <= rect.right; ++x) {
    // The origin is that of the whole control, not of the clipped rect, so a partial repaint draws
    // the same curve. With the origin at 100, a width of 200 and a range of 0 to 1, pixel 150
    // gives 0.25.
    const double v = (x - mXOrigin) * mValuesPerPixel - mXOffset;
    const double y = ValueAt(v);
    const size_t i = static_cast<size_t>(x - rect.left);
    mCurve[i] = {static_cast<double>(x), PixelY(std::clamp(y, 0.0, 1.0))};
    if (twoSided)
      mLower[i] = {static_cast<double>(x), PixelY(std::clamp(std::min(y, 0.0), 0.0, 1.0))};
  }
  uint32_t gradient[9];
  const uint32_t alpha = base >> 24;
  if (fillAlpha > 1e-10f) {
    NDrawPen brush = Pen(WithAlpha(base, static_cast<uint32_t>(fillAlpha * alpha)), gradient);
    const auto n = static_cast<int32_t>(points);
    if (twoSided)
      drawer.PaintHorizontalIntervalGraph(mCurve.data(), mLower.data(), n, brush);
    else
      drawer.PaintHorizontalGraph(mCurve.data(), n, PixelY(fillBase), brush);
  }
  if (lineAlpha > 1e-10f) {
    NDrawPen line =
        Pen(WithAlpha(base, static_cast<uint32_t>(std::min(lineAlpha * alpha, 255.0f))), gradient);
    // Only widths above 1 are scaled with the display; thinner lines keep their width.
    line.width = lineWidth > 1 ? drawer.ScaleX(lineWidth) : lineWidth;
    drawer.PaintHorizontalPolyLine(mCurve.data(), static_cast<int32_t>(points), line);
  }
}

void SaturatorCurveLayer::PaintBars(NDrawer& drawer, uint32_t base, const uint32_t* gradient) {
  const uint32_t alpha = base >> 24;
  // Bars without a gradient get about 100/256 of the layer's opacity: an alpha of 255 becomes 100.
  const uint32_t barColor = WithAlpha(base, (100 * alpha + 100) / 256);
  double left = PixelX(0);
  for (int32_t i = 1; i <= barCount; ++i) {
    const double right = PixelX(static_cast<double>(i) / barCount);
    // Each bar shows the curve at its middle: with four bars the first is sampled at 0.125.
    const double y = std::clamp(ValueAt((i - 0.5) / barCount), 0.0, 1.0);
    NDrawRect bar{static_cast<int32_t>(left), static_cast<int32_t>(PixelY(y)),
                  static_cast<int32_t>(right), static_cast<int32_t>(PixelY(fillBase))};
    // Spreads the nine colours over the bars and never passes index 8: four bars take 0, 2, 4 and
    // 6.
    const uint32_t c = gradient ? gradient[(i - 1) * 9 / barCount] : barColor;
    drawer.FillRectangleGradient(bar, c, c);
    // Leaves a gap of two pixels; right edges come from the index, so the gaps do not add up.
    left = right + 2;
  }
}
