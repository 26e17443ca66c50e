// The meter bar control: its label, background, bars and span painting.

#include "editors/meters/NMeterControl.h"

#include <algorithm>
#include <cmath>

#include "controls/standard/NButton.h"
#include "drawer/NDrawer.h"
#include "gui/layouts/NSideLayout.h"

namespace {

// Style metrics: the segment pitch, the alpha of a span and that of the
// background.
constexpr int32_t kSegmentPitchMetric = 29;
constexpr int32_t kSpanAlphaMetric = 30;
constexpr int32_t kBackgroundAlphaMetric = 31;
// The alpha factor of a solid span when the style names none, of 256.
constexpr int32_t kSolidSpanAlpha = 200;
// A span longer than this many pixels is refused rather than drawn.
constexpr int32_t kLongestSpan = 9999;
constexpr int32_t kNoBackground = 1;

// A factor of 256 keeps the alpha: 255 gives 256, capped to 255. A factor of 200 turns 255 into
// 200.
uint8_t ScaleAlpha(uint8_t alpha, int32_t factor) {
  return static_cast<uint8_t>(std::min(255, ((alpha + 1) * factor) / 256));
}

// In the default rounding mode halves go to the even number: 2.5 gives 2, 3.5 gives 4.
int32_t Nearest(double x) {
  return static_cast<int32_t>(std::nearbyint(x));
}

// Each of red, green and blue moved 32 towards the middle: darker for a
// bright colour, lighter for a dark one.
NColor ContrastOf(NColor colour) {
  // The largest channel moves by 32 and the others keep their ratio to it: 200, 100, 50 has target
  // 168 and becomes 168, 84, 42. Black has no ratio to keep and would divide by zero, so it is
  // handled apart.
  const int32_t d = std::max({colour.Red, colour.Green, colour.Blue});
  if (d == 0) {
    colour.Red = colour.Green = colour.Blue = 32;
    return colour;
  }
  const int32_t target = d >= 128 ? d - 32 : d + 32;
  const auto scale = [&](uint8_t channel) { return static_cast<uint8_t>(channel * target / d); };
  colour.Red = scale(colour.Red);
  colour.Green = scale(colour.Green);
  colour.Blue = scale(colour.Blue);
  return colour;
}

} // namespace

void NMeterBar::Update() {
  from = *fromSource;
  to = *toSource;
}

// For a span wholly above the threshold the first call gets its ends reversed, and PaintSpan drops
// it. With threshold 0.5, a marker at 0.7 asks for 0.7 to 0.5 and is painted only by the second
// call.
void NMeterBar::Paint(NMeterControl& control, NDrawer& drawer, uint8_t state) {
  (void)state;
  control.PaintSpan(drawer, from, std::min(threshold, to),
                    control.GetBarColor(drawer, firstColorIndex, firstColorMask));
  if (to > threshold)
    control.PaintSpan(drawer, std::max(from, threshold), to,
                      control.GetBarColor(drawer, secondColorIndex, secondColorMask));
}

void NMeterBar3::Paint(NMeterControl& control, NDrawer& drawer, uint8_t state) {
  (void)state;
  control.PaintSpan(drawer, from, std::min(threshold, to),
                    control.GetBarColor(drawer, firstColorIndex, firstColorMask));
  if (to > threshold)
    control.PaintSpan(drawer, std::max(from, threshold), std::min(to, threshold2),
                      control.GetBarColor(drawer, secondColorIndex, secondColorMask));
  if (to > threshold2)
    control.PaintSpan(drawer, std::max(from, threshold2), to,
                      control.GetBarColor(drawer, thirdColorIndex, thirdColorMask));
}

NMeterControl::NMeterControl(NControl* parent, const NString& name, bool withLabel, bool horizontal,
                             int32_t labelFont, int32_t labelWidth, int32_t labelHeight)
    : NControl(parent, name) {
  StyleElement = kNoBackground;
  tabstop = false;
  if (!withLabel) return;
  Label =
      new NButton(this, NString("text"), NCaptionHandle(NString(" "), NCaptionHandle::kCentred));
  Label->StyleElement = kNoBackground;
  Label->Font = labelFont;
  Label->tabstop = false;
  if (horizontal) {
    Label->MinClientSize = {labelWidth, 0};
    (new NSideLayout(*this, NSideLayout::Right))->AddChild(*Label);
  } else {
    Label->MinClientSize = {0, labelHeight};
    (new NSideLayout(*this, NSideLayout::Bottom))->AddChild(*Label);
  }
  Label->OnClicked.Connect(*this, &NMeterControl::OnLabelClicked);
}

// Passes the click on with this control in place of the button, so receivers see the meter bar as
// the origin.
void NMeterControl::OnLabelClicked(NControlEventData& data) {
  NControlEventData forwarded = data;
  forwarded.source = this;
  forwarded.control = this;
  OnLabelClick.ExecuteImmediately(forwarded);
}

// Rectangles here include their right and bottom edges, hence the -1 terms: a label starting at x
// = 60 leaves the bar ending at 59. A hidden label takes no room.
NRect NMeterControl::GetBarRect() const {
  NRect rect = ClientRect;
  if (!Label || !Label->visible) return rect;
  const NRect label = {Label->Pos.X, Label->Pos.Y, Label->Pos.X + Label->Size.Width - 1,
                       Label->Pos.Y + Label->Size.Height - 1};
  if (Label->OwnerLayout &&
      static_cast<NSideLayout*>(Label->OwnerLayout)->Side == NSideLayout::Right)
    rect.Right = std::min(rect.Right, label.Left - 1);
  else
    rect.Bottom = std::min(rect.Bottom, label.Top - 1);
  return rect;
}

// By aspect, the area without the label decides, and a square one counts as vertical.
bool NMeterControl::IsHorizontal() const {
  const NRect rect = GetBarRect();
  return Orientation == kHorizontal ||
         (Orientation == kByAspect && rect.Right - rect.Left > rect.Bottom - rect.Top);
}

NColor NMeterControl::GetBarColor(NDrawer& drawer, int32_t index, uint32_t mask) {
  NColor colour(index == 1 ? GetStyleColor(1) : drawer.GetColor(index));
  const NColor tint(mask);
  // The mask's colour replaces the index's colour entirely, but the alphas multiply: 255 under a
  // mask alpha of 128 gives 128.
  if (tint.Alpha == 0) return colour;
  const uint8_t alpha = static_cast<uint8_t>((colour.Alpha * (tint.Alpha + 1)) / 256);
  colour = tint;
  colour.Alpha = alpha;
  return colour;
}

void NMeterControl::Paint(NDrawer& drawer) {
  NColor background(drawer.GetColor(1));
  const int32_t factor = drawer.GetMetric(kBackgroundAlphaMetric);
  // PaintSpan scales this alpha again. With neither metric set, an opaque background becomes 32
  // here and 25 when drawn solid.
  background.Alpha = factor > 0 ? ScaleAlpha(background.Alpha, factor)
                                : static_cast<uint8_t>(((background.Alpha + 1) / 8) & 0x3F);
  PaintSpan(drawer, Minimum, Maximum, background);
  const uint8_t state = drawer.GetState();
  // All bars take their values before the first one paints.
  for (NMeterBar* bar : Bars)
    if (bar->enabled) bar->Update();
  for (NMeterBar* bar : Bars)
    if (bar->enabled) bar->Paint(*this, drawer, state);
}

void NMeterControl::PaintSpan(NDrawer& drawer, double a, double b, NColor colour) {
  // Drops empty and reversed spans, which the bars' Paint methods rely on when they split at
  // thresholds.
  if (b - 1e-6 < a) return;
  const double range = Maximum - Minimum;
  double from = (a - Minimum) / range;
  if (from - 1e-10 > 1) return;
  double to = (b - Minimum) / range;
  // Written as a negation so that a NaN also returns; past this point it would reach the
  // conversion to an integer.
  if (!(to > 1e-10) || std::isnan(from)) return;
  from = std::clamp(from, 0.0, 1.0);
  to = std::clamp(to, 0.0, 1.0);

  const NRect rect = GetBarRect();
  const bool horizontal = IsHorizontal();
  const int32_t pitch =
      SegmentPitch > 0 ? SegmentPitch : std::max(1, drawer.GetMetric(kSegmentPitchMetric));
  // A pitch below 2 means solid and is not scaled by the drawer.
  const int32_t m = pitch >= 2 ? std::max(1, drawer.ScaleY(pitch)) : 1;
  // Without a style alpha only solid spans are dimmed; segmented ones keep the colour's alpha.
  const int32_t spanAlpha = drawer.GetMetric(kSpanAlphaMetric);
  if (spanAlpha > 0)
    colour.Alpha = ScaleAlpha(colour.Alpha, spanAlpha);
  else if (m == 1)
    colour.Alpha = ScaleAlpha(colour.Alpha, kSolidSpanAlpha);

  // The anchors run from first to last, m pixels apart: left to right
  // across a horizontal bar, top to bottom down a vertical one.
  const int32_t n = (horizontal ? rect.Right - rect.Left : rect.Bottom - rect.Top) / m;
  // Vertical bars swap the ends because anchor counts up from the bottom: the higher value is the
  // upper edge.
  const int32_t first = horizontal ? Nearest(from * n) : Nearest(to * n);
  const int32_t last = horizontal ? Nearest(to * n) : Nearest(from * n);
  const int32_t steps = horizontal ? last - first : first - last;
  if (steps < 0 || static_cast<int64_t>(steps) * m > kLongestSpan) return;
  const auto anchor = [&](int32_t k) {
    return horizontal ? rect.Left + m * k : rect.Bottom - m * k;
  };
  const BlendMode mode = BlendMode::AlphaBlend;

  if (m == 1) {
    drawer.FillRectangle(horizontal ? NRect{anchor(first), rect.Top, anchor(last), rect.Bottom}
                                    : NRect{rect.Left, anchor(first), rect.Right, anchor(last)},
                         colour, mode);
    return;
  }
  const NColor contrast = ContrastOf(colour);
  // Both ends are included, so a marker whose ends round to the same anchor still gets one
  // segment.
  for (int32_t i = 0; i <= steps; ++i) {
    const int32_t p = anchor(horizontal ? first + i : first - i);
    if (m == 2) {
      drawer.FillRectangle(horizontal ? NRect{p, rect.Top, p, rect.Bottom}
                                      : NRect{rect.Left, p, rect.Right, p},
                           colour, mode);
    } else if (horizontal) {
      // A segment fills m - 1 pixels and leaves one as the gap: with m = 5 it covers p to p + 3.
      drawer.FillRectangleGradient({p, rect.Top, p + m - 2, rect.Bottom}, colour, contrast, 1,
                                   mode);
    } else if (m == 4) {
      drawer.FillRectangle({rect.Left, p - 2, rect.Right, p - 2}, contrast, mode);
      drawer.FillRectangle({rect.Left, p - 1, rect.Right, p - 1}, colour, mode);
      drawer.FillRectangle({rect.Left, p, rect.Right, p}, contrast, mode);
    } else {
      drawer.FillRectangleGradient({rect.Left, p - m + 2, rect.Right, p}, colour, contrast, 0,
                                   mode);
    }
  }
}
