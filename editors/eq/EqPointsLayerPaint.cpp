// The band points layer's painting: every band from the last to the first
// (band 0 on top) with its guide lines, width and dynamic-gain handles,
// selection ring and disc or bitmap, then the rubber band and the value
// hint of the band under the mouse's edit. The bands are read under the
// equaliser's lock held shared.

#include <algorithm>
#include <cmath>

#include "core/threads/NScopedLock.h"
#include "drawer/NDrawer.h"
#include "drawer/NDrawerClipScope.h"
#include "dsp/equalizer/NEqualizer.h"
#include "editors/eq/EqPointsLayer.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphLayerInput.h"
#include "graphics/bitmap/NBitmap.h"
#include "windows/styles/NStyleBase.h"

namespace {

constexpr int32_t kPointAlphaMetric = 41;
constexpr int32_t kGuideAlphaMetric = 42;
constexpr int32_t kRingGap = 8; // design pixels between the disc and the ring's rim

// Out-of-range alphas are held to 0 .. 255 before the cast, which would otherwise wrap: 300
// becomes 255, not 44.
NColor WithAlpha(uint32_t rgb, int32_t alpha) {
  NColor color(rgb);
  color.Alpha = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
  return color;
}

// std::round takes halves away from zero, so 2.5 gives 3; the conversion to a pixel comes after
// that.
int32_t Rounded(double v) {
  return NGraphLayerInput::PixelOf(std::round(v));
}

// A band's table colour at the brightness of style colour 1 (its largest
// channel held to 50 .. 200).
uint32_t BrightenedColor(uint32_t table, uint32_t style) {
  const int32_t brightest =
      std::max({int32_t(style >> 16 & 0xFF), int32_t(style >> 8 & 0xFF), int32_t(style & 0xFF)});
  // The limits keep bands visible on a style with a very dark colour 1 and from glaring on a very
  // bright one.
  const int32_t level = std::clamp(brightest, 50, 200);
  int32_t channels[3] = {int32_t(table >> 16 & 0xFF), int32_t(table >> 8 & 0xFF),
                         int32_t(table & 0xFF)};
  const int32_t largest = std::max({channels[0], channels[1], channels[2]});
  // Scaling all channels by the same ratio keeps the hue. With level 200, the channels 255, 128, 0
  // become 200, 100, 0. A black table colour has no ratio to keep and would divide by zero, so it
  // becomes a grey of that level.
  for (int32_t& c : channels)
    c = largest != 0 ? c * level / largest : level;
  return uint32_t(channels[0]) << 16 | uint32_t(channels[1]) << 8 | uint32_t(channels[2]);
}

} // namespace

// Values worked out once per paint and shared by all bands. It holds references to Paint's
// arguments and must not outlive that call.
struct EqPointsLayer::PaintContext {
  NGraphEditor& editor;
  NDrawer& drawer;
  const NEqBandList& bands;
  int32_t layerAlpha;
  int32_t pointFactor; // metric 41
  NColor guide;
  int32_t nearDistance, farDistance, t3, t6;
};

// Prepares the shared values, then paints the bands, the rubber band and the hint under one shared
// lock, so that all three show the same state of the bands.
void EqPointsLayer::Paint(NGraphControl& control, NDrawer& drawer) {
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  const NEqBandList* bands = GetBands();
  if (!editor || !bands || bands->Count() == 0) return;
  NDrawerClipScope frame(drawer, editor->FrameRect, true);
  if (frame.IsEmpty()) return;
  NStyleBase* style = editor->GetStyleInstance();
  // Without a style both metrics are 0, which brings the guides and the discs down to alpha 0;
  // icons do not use the metric and stay visible.
  const int32_t m41 = style ? style->GetMetric(kPointAlphaMetric) : 0;
  const int32_t m42 = style ? style->GetMetric(kGuideAlphaMetric) : 0;
  const uint32_t layerColor = GetColor(drawer);
  const auto layerAlpha = int32_t(layerColor >> 24);
  // Adding 1 to the layer alpha lets 255 act as a full factor in the shift by 8: with a metric of
  // 128 the guide alpha is (256 * 128) >> 8 = 128, not 127.
  PaintContext context{*editor,
                       drawer,
                       *bands,
                       layerAlpha,
                       m41,
                       WithAlpha(layerColor, ((layerAlpha + 1) * m42) >> 8),
                       drawer.ScaleX(radius + 10),
                       drawer.ScaleX(radius + 50),
                       drawer.ScaleX(3),
                       drawer.ScaleX(6)};
  // Set before any band is painted, since the handles, rings and discs all measure from it; a band
  // with an icon replaces it in PaintBand.
  scaledRadius = drawer.ScaleX(radius);

  const NScopedLock held = NScopedLock::NScopedLockOptional(BandLock(), true, false);
  NDrawerClipScope layer(drawer, editor->LayerRect, true);
  if (layer.IsEmpty()) return;
  // The test decrements i, so the body sees Count() - 1 down to 0, and band 0 is drawn last.
  for (int32_t i = bands->Count(); i-- > 0;)
    PaintBand(context, i);
  // Only the mouse's slot is looked at; a rubber band flagged in a touch slot is not drawn here.
  if (mSlots[0].rubber) PaintRubberBand(drawer);
  PaintValueHint(*editor);
}

// Paints from the bottom up: guide lines, handles, ring, then the disc or icon, so the point
// covers the inner ends of its lines.
void EqPointsLayer::PaintBand(PaintContext& context, int32_t index) {
  const EqBand& band = context.bands[index];
  NDrawer& drawer = context.drawer;
  const NBitmap* icon = band.bitmap;
  // A bitmap with no width or height counts as none, and the band gets a disc.
  const bool hasIcon = icon && icon->Width != 0 && icon->Height != 0;
  int32_t w = 0, h = 0;
  if (hasIcon) {
    // An icon 64 pixels wide with a PixelScale of 2 stands for 32 pixels before scaling. The floor
    // of 1 guards the divisions below against a scale of 0.
    const int32_t density = std::max<int32_t>(icon->PixelScale, 1);
    w = drawer.ScaleX(icon->Width) / density;
    h = drawer.ScaleY(icon->Height) / density;
    // The icon's half width stands for the radius in later hit tests too.
    radius = scaledRadius = w / 2;
  }
  // A disabled band keeps about a fifth of the layer's alpha: 255 becomes 50.
  const int32_t pointAlpha = band.enabled ? context.layerAlpha : (context.layerAlpha * 51) >> 8;
  const NPoint p = RoundedPixelOf(band);
  // While the mouse holds this band, the editor's mouse position is put on the point's drawn
  // centre.
  if (index == mSlots[0].point) context.editor.MousePos = p;

  const uint32_t table = BandColor(index);
  const uint32_t rgb = BrightenedColor(table, drawer.GetColor(1));
  // Three factors multiply: the layer's alpha (already reduced for a disabled band), the style
  // metric and the table colour's own alpha. With 255, 127 and 255 the result is 127.
  const int32_t alpha =
      (((pointAlpha * (context.pointFactor + 1)) >> 8) * (int32_t(table >> 24) + 1)) >> 8;
  const NColor color = WithAlpha(rgb, alpha);

  // Guide lines and handles belong to enabled bands; a disabled one shows at most its ring and its
  // disc or icon.
  if (band.enabled) {
    PaintGuideLines(context.editor, drawer, band, context.editor.FrameRect, p, context.guide,
                    color);
    if ((editFlags & kWidthHandles) && HasWidthHandles(band.type))
      PaintWidthHandles(context, band, p, color);
    if ((editFlags & kGainHandles) && CarriesDynamicGain(band.type) && band.dynamicOn)
      PaintGainHandles(context, band, p, color);
  }
  // Leaving only here keeps the guide lines and handles on screen when the points themselves are
  // switched off.
  if ((displayFlags & kShowPoints) == 0) return;
  if (band.selected) PaintRing(drawer, p, color, alpha);
  if (!hasIcon) {
    drawer.FillCircle(p, scaledRadius, color, BlendMode::AlphaBlend);
  } else if (icon->Width == w && icon->Height == h) {
    // The rectangle includes its right and bottom edges, hence the - 1: a width of 5 around X 10
    // covers 8 .. 12.
    const NRect target{p.X - w / 2, p.Y - h / 2, p.X - w / 2 + w - 1, p.Y - h / 2 + h - 1};
    // Icons use pointAlpha, without the style metric and the table alpha that dim the disc.
    drawer.BitBlt(target, *icon, {0, 0}, uint8_t(pointAlpha), BlendMode::AlphaBlend);
  } else {
    drawer.StretchBltCentred(p, *icon, {w, h}, uint8_t(pointAlpha), BlendMode::AlphaBlend);
  }
}

void EqPointsLayer::PaintGuideLines(NGraphEditor& editor, NDrawer& drawer, const EqBand& band,
                                    const NRect& rect, NPoint position, NColor guide,
                                    NColor point) {
  (void)editor, (void)band;
  // With the points hidden, the lines are all that shows a band, so they take the band's colour
  // instead of the common guide colour.
  const NColor color = (displayFlags & kShowPoints) ? guide : point;
  const bool left = displayFlags & kGuideLeft, right = displayFlags & kGuideRight;
  const bool top = displayFlags & kGuideTop, bottom = displayFlags & kGuideBottom;
  if (left || right) {
    // A side that is off ends at the point. Both sides together make one rectangle, so the pixel
    // at the point is blended once.
    const int32_t from = left ? rect.Left : position.X, to = right ? rect.Right : position.X;
    drawer.FillRectangle({from, position.Y, to, position.Y}, color, BlendMode::AlphaBlend);
  }
  if (top || bottom) {
    const int32_t from = top ? rect.Top : position.Y, to = bottom ? rect.Bottom : position.Y;
    drawer.FillRectangle({position.X, from, position.X, to}, color, BlendMode::AlphaBlend);
  }
}

// Turns the width 0 .. 1 into a distance from the point, between nearDistance and farDistance, and
// draws a stem and a tick on each side whose distance is not -1.
void EqPointsLayer::PaintWidthHandles(PaintContext& context, const EqBand& band, NPoint p,
                                      NColor color) {
  const double w = band.width;
  const int32_t nearDistance = context.nearDistance, span = context.farDistance - nearDistance;
  // With distances of 20 and 60, a width of 0.25 lies at 0.25 * 40 + 20 = 30 pixels.
  const int32_t d = Rounded(w * span + nearDistance);
  int32_t left = -1, right = -1; // distances of the drawn handles
  if ((editFlags & kWidthBySide) == 0) {
    left = right = d;
  } else if ((editFlags & kWidthLeft) && (editFlags & kWidthRight)) {
    // With both sides on, each side shows one half of the range, and the middle shows both handles
    // at the near distance. For 20 and 60, a width of 0.25 puts the left handle at 60 - 0.25 * 2 *
    // 40 = 40, and 0.75 puts the right one at 40; at 0 and 1 the handle reaches 60.
    if (std::fabs(w - 0.5) < 0.001)
      left = right = nearDistance;
    else if (w < 0.5)
      left = Rounded(context.farDistance - w * 2 * span);
    else
      right = Rounded((w - 0.5) * 2 * span + nearDistance);
  } else if (editFlags & kWidthLeft) {
    left = d;
  } else if (editFlags & kWidthRight) {
    right = d;
  }
  const int32_t t3 = context.t3, t6 = context.t6;
  NDrawer& drawer = context.drawer;
  const auto tick = [&](int32_t hx) {
    drawer.FillRectangle({hx - t3 / 2, p.Y - t6 / 2, hx + t3 / 2, p.Y + t6 / 2}, color,
                         BlendMode::AlphaBlend);
  };
  if (left >= 0) {
    const int32_t hx = p.X - left;
    // The stem runs from the tick's inner edge to the disc's rim and covers neither.
    drawer.FillRectangle({hx + t3 / 2, p.Y - t3 / 2, p.X - scaledRadius, p.Y + t3 / 2}, color,
                         BlendMode::AlphaBlend);
    tick(hx);
  }
  if (right >= 0) {
    const int32_t hx = p.X + right;
    drawer.FillRectangle({p.X + scaledRadius, p.Y - t3 / 2, hx - t3 / 2, p.Y + t3 / 2}, color,
                         BlendMode::AlphaBlend);
    tick(hx);
  }
}

// The vertical counterpart of PaintWidthHandles: the gain is first brought to a 0 .. 1 scale, then
// placed above or below the point by the same distances.
void EqPointsLayer::PaintGainHandles(PaintContext& context, const EqBand& band, NPoint p,
                                     NColor color) {
  // Gains of -24 .. 24 become -0.5 .. 0.5 in g and 0 .. 1 in n. A gain of 12 gives g 0.25 and n
  // 0.75, which for distances of 20 and 60 is 50 pixels.
  const double g = band.dynamicGain / 48;
  const double n = g + 0.5;
  const int32_t nearDistance = context.nearDistance, span = context.farDistance - nearDistance;
  const int32_t d = Rounded(n * span + nearDistance);
  int32_t up = -1, down = -1;
  if ((editFlags & kGainBySide) == 0) {
    up = down = d;
  } else if ((editFlags & kGainAbove) && (editFlags & kGainBelow)) {
    // With both sides on, the sign picks the side and the size sets the distance: for 20 and 60, a
    // gain of 12 puts the upper handle at 40 and -12 puts the lower one at 40. Near zero both sit
    // at the near distance.
    if (std::fabs(g) < 0.001)
      up = down = nearDistance;
    else if (g >= 0)
      up = Rounded(g * 2 * span + nearDistance);
    else
      down = Rounded(context.farDistance - n * 2 * span);
  } else if (editFlags & kGainAbove) {
    up = d;
  } else if (editFlags & kGainBelow) {
    down = d;
  }
  const int32_t t3 = context.t3, t6 = context.t6;
  NDrawer& drawer = context.drawer;
  const auto tick = [&](int32_t hy) {
    drawer.FillRectangle({p.X - t6 / 2, hy - t3 / 2, p.X + t6 / 2, hy + t3 / 2}, color,
                         BlendMode::AlphaBlend);
  };
  if (up >= 0) {
    // Pixel rows count downwards, so the upper handle is at a smaller Y than the point.
    const int32_t hy = p.Y - up;
    drawer.FillRectangle({p.X - t3 / 2, hy + t3 / 2, p.X + t3 / 2, p.Y - scaledRadius}, color,
                         BlendMode::AlphaBlend);
    tick(hy);
  }
  if (down >= 0) {
    const int32_t hy = p.Y + down;
    drawer.FillRectangle({p.X - t3 / 2, p.Y + scaledRadius, p.X + t3 / 2, hy - t3 / 2}, color,
                         BlendMode::AlphaBlend);
    tick(hy);
  }
}

// Draws the selection ring through an alpha mask that is kept between paints and rebuilt when its
// size changes, as after a change of scale or radius.
void EqPointsLayer::PaintRing(NDrawer& drawer, NPoint p, NColor color, int32_t alpha) {
  const int32_t rim = drawer.ScaleX(kRingGap) + scaledRadius;
  // An odd size gives the mask a true centre pixel: a scaled gap of 8 and a radius of 6 make a rim
  // of 14 and a size of 29.
  const int32_t size = 2 * rim + 1;
  if (mRing.Width != size) {
    // The disc of the rim, with every pixel the point's disc touches cut out.
    mRing.Create(size, size);
    mRing.Fill(0);
    mRing.FillCircle({rim, rim}, rim, 255);
    NAlphaMask hole;
    hole.Create(size, size);
    hole.Fill(0);
    hole.FillCircle({rim, rim}, scaledRadius, 255);
    for (int32_t y = 0; y < size; ++y) {
      uint8_t* row = mRing.Row(y);
      const uint8_t* cut = hole.Row(y);
      for (int32_t x = 0; x < size; ++x)
        if (cut[x] != 0) row[x] = 0;
    }
  }
  const NRect target{p.X - rim, p.Y - rim, p.X + rim, p.Y + rim};
  // The ring has a little under a quarter of the point's alpha: 255 gives 60.
  drawer.AlphaMask(target, mRing, {0, 0}, WithAlpha(color.Value(), ((alpha + 1) * 60) >> 8),
                   BlendMode::AlphaBlend);
}

void EqPointsLayer::PaintRubberBand(NDrawer& drawer) {
  const int32_t x0 = Rounded(ToPixelX(rubberStartX)), x1 = Rounded(ToPixelX(rubberEndX));
  const int32_t y0 = Rounded(ToPixelY(rubberStartY)), y1 = Rounded(ToPixelY(rubberEndY));
  // A drag may run up or to the left, so the corners are sorted before the rectangle is used.
  const NRect rect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
  const uint32_t fill = drawer.GetColor(3);
  // The fill keeps about a fifth of the style colour's alpha: 255 gives (12750 + 50) >> 8 = 50.
  drawer.FillRectangle(rect, WithAlpha(fill, (int32_t(fill >> 24) * 50 + 50) >> 8),
                       BlendMode::AlphaBlend);
  drawer.Rectangle(rect, NColor(0xFF030000u), BlendMode::AlphaBlend);
}

void EqPointsLayer::PaintValueHint(NGraphEditor& editor) {
  const EqPointerSlot& mouse = mSlots[0];
  const NEqBandList& bands = *GetBands();
  NString text;
  // The index was stored at an earlier event, and the list may have become shorter since, so it is
  // checked against the present count.
  if (mouse.point >= 0 && mouse.point < bands.Count()) {
    const EqBand& band = bands[mouse.point];
    if (textFunction) {
      // A text function replaces the whole standard text, the width and gain lines too. It runs
      // while Paint still holds the band lock shared.
      text = textFunction(*this, band);
    } else {
      text = editor.FormatPoint(band.x, band.y);
      if ((editFlags & kWidthHandles) && HasWidthHandles(band.type))
        text.Append(NString(u"\n")).Append(GetWidthText(band));
      if ((editFlags & kGainHandles) && CarriesDynamicGain(band.type) && band.dynamicOn)
        text.Append(NString(u"\n")).Append(GetDynamicGainText(band));
    }
  } else if (mouse.width >= 0 && mouse.width < bands.Count()) {
    text = GetWidthText(bands[mouse.width]);
  } else if (mouse.gain >= 0 && mouse.gain < bands.Count()) {
    text = GetDynamicGainText(bands[mouse.gain]);
  } else {
    // With no band held by the mouse the editor's hint is left as it is, not cleared.
    return;
  }
  editor.SetValueHint(text, 0);
}
