// The XY pad's painting: axes, grid and axis names on a square pad, the
// circle and corner dots on a circular one, a line from every corner to the
// point as opaque as the corner's weight, corner captions, the handle and
// the value text.

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/editing/NXYPad.h"
#include "core/threads/NEntryGuard.h"
#include "drawer/NDrawer.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NTextLayout.h"
#include "multiparams/NXYPadWeights.h"
#include "params/values/NValue.h"
#include "text/format/NFormat.h"

namespace {

// Below this an origin coordinate counts as zero, and the largest corner weight as too small to
// divide by.
constexpr double kTiny = 1e-10;
// Compared after Paint has scaled the weights so that the largest is 1.
constexpr double kLeastLineWeight = 1e-5;

// Replaces the alpha rather than scaling it. The cast keeps only the low eight bits, so alpha must
// lie in 0..255.
NColor WithAlpha(uint32_t colour, int32_t alpha) {
  NColor result(colour);
  result.Alpha = static_cast<uint8_t>(alpha);
  return result;
}

int32_t AlphaOf(uint32_t colour) {
  return static_cast<int32_t>(colour >> 24);
}

void VerticalLine(NDrawer& drawer, int32_t x, int32_t top, int32_t bottom, NColor colour) {
  drawer.FillRectangle({x, top, x, bottom}, colour, BlendMode::AlphaBlend);
}

void HorizontalLine(NDrawer& drawer, int32_t y, int32_t left, int32_t right, NColor colour) {
  drawer.FillRectangle({left, y, right, y}, colour, BlendMode::AlphaBlend);
}

// Two strokes from the barbs to the tip.
void Arrowhead(NDrawer& drawer, NPoint barb1, NPoint barb2, NPoint tip, const NPen& pen) {
  drawer.Line(barb1, tip, pen);
  drawer.Line(barb2, tip, pen);
}

// Rectangles include their right and bottom edges: 0 to 99 is 100 pixels wide.
int32_t Width(const NRect& r) {
  return r.Right - r.Left + 1;
}

int32_t Height(const NRect& r) {
  return r.Bottom - r.Top + 1;
}

} // namespace

void NXYPad::Paint(NDrawer& drawer) {
  NGuardedCall(
      "NXYPad::Paint", [&] { Paint(drawer, drawer.GetColor(1), true, true); }, [](NException&) {});
}

// The order of the steps is the stacking order: axes and grid lie lowest, the lines to the corners
// cover them, and the handle and the value text come last.
NPoint NXYPad::Paint(NDrawer& drawer, uint32_t colour, bool perCornerColours, bool drawHandle) {
  if (!Value || !UpperValue) return {0, 0};
  const NRect pad = GetPadRect();
  double x, y;
  GetPadPosition(x, y);
  const NPoint point = PixelOf(pad, x, y);
  const int32_t count = GetCornerCount();
  if (count < 3) return {0, 0};

  std::vector<double> weights(static_cast<size_t>(count));
  // Holds x and y in turn, so corner 1 has its position at indexes 2 and 3.
  std::vector<double> positions(2 * static_cast<size_t>(count));
  XYPadCornerWeights(count, x, y, weights.data(), positions.data(), *Exponent);
  const double largest = *std::max_element(weights.begin(), weights.end());
  // Scaled so that the strongest corner gets a line of full opacity: 0.5, 0.25 and 0.25 become 1,
  // 0.5 and 0.5. Weights that are all near zero stay as they are, which avoids a division by zero.
  if (largest > kTiny)
    for (double& w : weights)
      w /= largest;
  std::vector<NPoint> corners(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    corners[i] = {RoundToPixel(pad.Left + Width(pad) * positions[2 * i]),
                  RoundToPixel(pad.Top + Height(pad) * positions[2 * i + 1])};

  // SetCornerCount ties this flag to the count: four corners give the axes and the grid here,
  // other counts the circle below.
  if (!(GeometryFlags & kCircular)) {
    PaintAxes(drawer, NColor(colour), pad);
    PaintGrid(drawer, colour, pad);
    if (DisplayFlags & kAxisNames) PaintAxisNames(drawer, NColor(colour), pad);
  }
  if (count != 4) {
    const NPoint centre{(pad.Left + pad.Right) / 2, (pad.Top + pad.Bottom) / 2};
    const int32_t radius = std::min(Width(pad), Height(pad)) / 2;
    // An opaque colour, alpha 255, gives 256 * 50 >> 8 = 50.
    drawer.Circle(centre, radius, WithAlpha(colour, ((AlphaOf(colour) + 1) * 50) >> 8),
                  BlendMode::AlphaBlend);
  }
  PaintCorners(drawer, weights.data(), corners.data(), point, colour, perCornerColours);
  if (count == 4 && (DisplayFlags & kCornerCaptions)) PaintCornerCaptions(drawer, pad);
  if (drawHandle) drawer.FillCircle(point, ScaleLength(4), NColor(colour), BlendMode::AlphaBlend);
  if (DisplayFlags & kValueText) PaintValueText(drawer, NColor(colour), pad, point);
  return point;
}

// OriginY is measured in the direction in which Y grows. With a height of 100 and OriginY 0.25 the
// offset is 25, taken up from the bottom when the maximum is at the top, else down from the top.
NPoint NXYPad::AxisOrigin(const NRect& pad) const {
  const int32_t x = RoundToPixel(OriginX * Width(pad)) + pad.Left;
  const int32_t offset = RoundToPixel(Height(pad) * OriginY);
  return {x, GeometryFlags & kYInverted ? pad.Bottom - offset : pad.Top + offset};
}

// One coordinate away from zero is enough: (0.5, 0) already gives the crossed axes with four
// arrowheads.
bool NXYPad::HasOrigin() const {
  return std::abs(OriginX) >= kTiny || std::abs(OriginY) >= kTiny;
}

void NXYPad::PaintAxes(NDrawer& drawer, NColor colour, const NRect& pad) {
  if (!(GeometryFlags & kAxes)) return;
  const int32_t k = ScaleLength(2);
  const NPen pen{colour, 1, BlendMode::AlphaBlend};
  if (HasOrigin()) {
    const NPoint o = AxisOrigin(pad);
    VerticalLine(drawer, o.X, pad.Top, pad.Bottom, colour);
    HorizontalLine(drawer, o.Y, pad.Left, pad.Right, colour);
    Arrowhead(drawer, {o.X - k, pad.Top + k}, {o.X + k, pad.Top + k}, {o.X, pad.Top}, pen);
    Arrowhead(drawer, {o.X - k, pad.Bottom - k}, {o.X + k, pad.Bottom - k}, {o.X, pad.Bottom}, pen);
    Arrowhead(drawer, {pad.Right - k, o.Y - k}, {pad.Right - k, o.Y + k}, {pad.Right, o.Y}, pen);
    Arrowhead(drawer, {pad.Left + k, o.Y - k}, {pad.Left + k, o.Y + k}, {pad.Left, o.Y}, pen);
    return;
  }
  // Without an origin the axes run along the edges and point one way each, up and to the right.
  // Half of each arrowhead lies outside the pad.
  VerticalLine(drawer, pad.Left, pad.Top, pad.Bottom, colour);
  HorizontalLine(drawer, pad.Bottom, pad.Left, pad.Right, colour);
  Arrowhead(drawer, {pad.Left - k, pad.Top + k}, {pad.Left + k, pad.Top + k}, {pad.Left, pad.Top},
            pen);
  Arrowhead(drawer, {pad.Right - k, pad.Bottom - k}, {pad.Right - k, pad.Bottom + k},
            {pad.Right, pad.Bottom}, pen);
}

void NXYPad::PaintGrid(NDrawer& drawer, uint32_t colour, const NRect& pad) {
  // Alpha 255 gives 5 * 256 >> 5 = 40.
  const NColor faint = WithAlpha(colour, (5 * (AlphaOf(colour) + 1)) >> 5);
  const int32_t w = Width(pad), h = Height(pad);
  // The quarter k = 4 lies one pixel outside the inclusive pad.
  for (int32_t k = 0; k <= 4; ++k) {
    // Multiplying before dividing keeps the rounding error from growing with k: for w = 102 and k
    // = 3 this is 306 / 4 = 76, where 3 * (102 / 4) would be 75.
    VerticalLine(drawer, pad.Left + k * w / 4, pad.Top, pad.Bottom, faint);
    HorizontalLine(drawer, pad.Bottom - k * h / 4, pad.Left, pad.Right, faint);
  }
}

void NXYPad::PaintAxisNames(NDrawer& drawer, NColor colour, const NRect& pad) {
  NFont* font = GetFont();
  if (!font) return;
  // The mask is rendered once and then reused until ReleaseStyleResources frees it, so until then
  // it shows the name and the font of that rendering.
  if (!YName.IsEmpty() && YLabelMask.Area() == 0)
    font->RenderTextToAlphaMask(YName, YLabelMask, true);
  NRect xRect, yRect;
  if (DisplayFlags & kAxisNamesOutside) {
    // These are the strips that GetPadRect left free below and to the left of the pad.
    xRect = {pad.Left, pad.Bottom, ClientRect.Right, ClientRect.Bottom};
    yRect = {ClientRect.Left, ClientRect.Top, pad.Left, pad.Bottom};
  } else {
    const NPoint o = AxisOrigin(pad);
    // Inside the pad both names share one rectangle, X at its bottom right and Y at its top left.
    // With an origin set it is the quadrant above and to the right of the crossing, two pixels
    // clear of the axes.
    xRect = HasOrigin() ? NRect{o.X + 2, pad.Top + 2, pad.Right - 2, o.Y - 2}
                        : NRect{pad.Left + 2, pad.Top + 2, pad.Right - 2, pad.Bottom - 2};
    yRect = xRect;
  }
  if (!XName.IsEmpty())
    drawer.AlignedTextOut(*font, xRect, XName, TextSingleLine | TextAlignBottom | TextAlignRight,
                          colour, BlendMode::AlphaBlend);
  if (!YName.IsEmpty() && YLabelMask.Area() > 0) {
    // At the top left of its rectangle, clipped to it.
    const NRect target{yRect.Left, yRect.Top,
                       std::min(yRect.Right, yRect.Left + YLabelMask.Width - 1),
                       std::min(yRect.Bottom, yRect.Top + YLabelMask.Height - 1)};
    // A rectangle too small for any part of the name leaves nothing to paint.
    if (!target.IsEmpty())
      drawer.AlphaMask(target, YLabelMask, {0, 0}, colour, BlendMode::AlphaBlend);
  }
}

void NXYPad::PaintCorners(NDrawer& drawer, const double* weights, const NPoint* corners,
                          NPoint point, uint32_t colour, bool perCornerColours) {
  const int32_t count = GetCornerCount();
  for (int32_t i = 0; i < count; ++i) {
    uint32_t cornerColour = colour;
    if (perCornerColours && AlphaOf(CornerColours[i]) != 0) cornerColour = CornerColours[i];
    // The dots come before the weight tests, so a corner of a circular pad stays visible even when
    // its line is left out.
    if (count != 4)
      drawer.FillCircle(corners[i], ScaleLength(6), NColor(cornerColour), BlendMode::AlphaBlend);
    if (weights[i] < kLeastLineWeight) continue;
    // The weight scales the colour's own alpha: 255 at weight 0.5 gives 127.5, painted as 127.
    const float alpha = std::clamp(
        static_cast<float>(AlphaOf(cornerColour)) * static_cast<float>(weights[i]), 0.0f, 255.0f);
    // A weight that passed the first test can still round down to nothing: 255 * 0.003 is 0.765,
    // which becomes 0.
    if (static_cast<int32_t>(alpha) == 0) continue;
    drawer.Line(corners[i], point,
                {WithAlpha(cornerColour, static_cast<int32_t>(alpha)), 1, BlendMode::AlphaBlend});
  }
}

// Indexes four captions without checking, so it may be called only with four corners, as Paint
// does. The order is top left, top right, bottom left, bottom right.
void NXYPad::PaintCornerCaptions(NDrawer& drawer, const NRect& pad) {
  for (int32_t i = 0; i < 4; ++i) {
    const NCaption* caption = CornerCaptions[i].Get();
    if (!caption) continue;
    int32_t w = 0, h = 0;
    caption->GetSize(CornerCaptions[i], drawer, w, h);
    const int32_t left = i % 2 == 0 ? pad.Left : pad.Right - w;
    const int32_t top = i < 2 ? pad.Top : pad.Bottom - h;
    caption->Paint(CornerCaptions[i], drawer, {left, top, left + w, top + h}, -1, 255);
  }
}

void NXYPad::PaintValueText(NDrawer& drawer, NColor colour, const NRect& pad, NPoint point) {
  NFont* font = GetFont();
  if (!font) return;
  const NString text = DisplayFlags & kValueTextNames ? NFormat(NString("{0} = {1}\n{2} = {3}"))
                                                            .Arg(XName)
                                                            .Arg(Value->GetValueText())
                                                            .Arg(YName)
                                                            .Arg(UpperValue->GetValueText())
                                                            .GetText()
                                                      : NFormat(NString("{0}\n{1}"))
                                                            .Arg(Value->GetValueText())
                                                            .Arg(UpperValue->GetValueText())
                                                            .GetText();
  // The height of both lines together.
  const int32_t th = font->GetTextSize(text).Height;
  const int32_t mid = (pad.Top + pad.Bottom) / 2;
  // The text starts four handle radii from the middle but keeps at least 5/4 of its height as
  // room. In a pad from 0 to 199 with th = 24 and r = 4, mid is 99: text below starts at min(169,
  // 115) = 115, and text above ends at max(30, 83) = 83.
  const int32_t r = ScaleLength(4);
  // Fainter than the handle: alpha 255 becomes 256 * 150 >> 8 = 150.
  colour.Alpha = static_cast<uint8_t>(((colour.Alpha + 1) * 150) >> 8);
  // Away from the handle: below the middle when it stands above, else above.
  if (point.Y < mid)
    drawer.AlignedTextOut(
        *font, {pad.Left, std::min(pad.Bottom - 5 * th / 4, mid + 4 * r), pad.Right, pad.Bottom},
        text, TextAlignHCenter, colour, BlendMode::AlphaBlend);
  else
    drawer.AlignedTextOut(
        *font, {pad.Left, pad.Top, pad.Right, std::max(pad.Top + 5 * th / 4, mid - 4 * r)}, text,
        TextAlignHCenter | TextAlignBottom, colour, BlendMode::AlphaBlend);
}
