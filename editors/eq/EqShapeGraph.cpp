/*
 * Paints the equaliser's response as a filled curve with an optional line, for a whole equaliser
 * or a single band. ShowEqualizer or ShowBand chooses the subject, and Update sets the axis limits
 * from the equaliser's level scale. Each paint then takes a snapshot of the equaliser, computes
 * one point per visible pixel column and passes the same points to the area and the line.
 */
#include "editors/eq/EqShapeGraph.h"

#include <algorithm>
#include <cmath>

#include "drawer/NDrawerClipScope.h"
#include "dsp/equalizer/EqBand.h"
#include "dsp/equalizer/NEqualizer.h"

namespace {

// A fill or line whose alpha factor is at or below this is skipped altogether.
constexpr float kAlphaFloor = 1e-10f;

// The colour with its alpha scaled by factor, limited to 0..255 and
// truncated.
uint32_t ScaledAlpha(uint32_t colour, float factor) {
  const float alpha = std::clamp(static_cast<float>(colour >> 24) * factor, 0.0f, 255.0f);
  return (static_cast<uint32_t>(alpha) << 24) | (colour & 0x00ffffffu);
}

// A NaN (a plot without width) lands on the lower edge.
double ClampLevel(double v, double low, double high) {
  // Written as a negated comparison because a NaN fails every comparison; v < low would let it
  // through.
  if (!(v >= low)) return low;
  return v > high ? high : v;
}

} // namespace

void EqShapeGraph::Paint(NGraphControl& control, NDrawer& drawer) {
  (void)control, (void)drawer;
  if (equalizer) snapshot.Take(*equalizer, soloBand);
}

void EqShapeGraphScaled::GetLevelRange(double& low, double& high) const {
  low = NEqualizer::kGainMin;
  high = NEqualizer::kGainMax;
  if (!equalizer) return;
  low = equalizer->levelScale.min;
  high = equalizer->levelScale.max;
}

// The limits are read again at every update, so a changed level scale takes effect without the
// curve being set up anew.
void EqShapeGraphScaled::Update(NGraphControl& control) {
  xMin = kXMin;
  xMax = kXMax;
  GetLevelRange(yMin, yMax);
  NScaledGraphLayer::Update(control);
}

void EqShapeCurve::ShowEqualizer(NEqualizer& shown, int32_t curveChannel) {
  equalizer = &shown;
  channel = curveChannel;
  fillAlpha = 0.4f;
  // Drops a band left from an earlier ShowBand, so the snapshot is again taken without a solo
  // band.
  soloBand = nullptr;
}

// Leaves the equaliser pointer as it was. The band is kept by address and must live as long as it
// is shown.
void EqShapeCurve::ShowBand(const EqBand& band) {
  channel = 0;
  fillAlpha = 0.3f;
  soloBand = &band;
}

void EqShapeCurve::Paint(NGraphControl& control, NDrawer& drawer) {
  NDrawerClipScope clip(drawer, control.GetGraphArea(), true);
  if (clip.IsEmpty()) return;
  // The base class takes the snapshot before any response is asked for below.
  EqShapeGraph::Paint(control, drawer);
  double low, high;
  GetLevelRange(low, high);
  NRect area;
  drawer.GetClipRect(area);
  // Both edges are included: 10 .. 19 is 10 columns. Using the clip rectangle limits the work to
  // the part being repainted.
  const int32_t columns = area.Right - area.Left + 1;
  mPoints.SetCount(columns);
  NDrawPoint* points = mPoints.Items();
  for (int32_t i = 0; i < columns; ++i) {
    const double c = area.Left + i;
    const double x = (c - xOrigin) * xInverseScale - xOffset;
    // Clamped in level units before the conversion, so extreme responses run along the edge of the
    // range.
    const double v = ClampLevel(GetResponseDb(x), low, high);
    points[i] = {c, ToPixelY(v)};
  }
  const uint32_t colour = GetColor(drawer);
  // The area goes first, so that the line lies on top of it.
  if (fillAlpha > kAlphaFloor) PaintArea(drawer, colour);
  if (lineAlpha > kAlphaFloor) PaintLine(drawer, colour);
  clip.Restore();
}

void EqShapeCurve::PaintArea(NDrawer& drawer, uint32_t colour) const {
  NDrawPen brush;
  brush.color = ScaledAlpha(colour, fillAlpha);
  // Rounded to a whole pixel row, which gives the fill a sharp edge along the baseline.
  const double baseRow = std::round(ToPixelY(baseline));
  drawer.PaintHorizontalGraph(mPoints.Items(), mPoints.Count(), baseRow, brush);
}

void EqShapeCurve::PaintLine(NDrawer& drawer, uint32_t colour) const {
  NDrawPen pen;
  pen.color = ScaledAlpha(colour, lineAlpha);
  // Widths under 2 are not scaled, so a hairline stays a hairline at higher display scales.
  pen.width = lineWidth >= 2 ? drawer.ScaleX(lineWidth) : lineWidth;
  drawer.PaintHorizontalPolyLine(mPoints.Items(), mPoints.Count(), pen);
}
