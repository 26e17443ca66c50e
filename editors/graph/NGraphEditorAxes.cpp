// The graph editor's axes: axis lines, labels and grid lines from an axis
// scale or, without a usable one, evenly spaced from the axis's text
// function. Scale-based grid lines are recorded for snapping.

#include <algorithm>
#include <cmath>

#include "controls/scales/NGraphScale.h"
#include "drawer/NDrawer.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphEditorHint.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NTextLayout.h"
#include "windows/styles/NStyleBase.h"

namespace {

// Picks the drawer font for labels; PaintScale hands the same index to the scale's Layout, so the
// captions are laid out with the font they are painted in.
constexpr int32_t kLabelFont = 3;
constexpr int32_t kVerticalLayout = 2;
constexpr int32_t kCaptionGap = 4;
constexpr int32_t kLabelStripGap = 4;
constexpr int32_t kLabelHalfHeight = 10;
constexpr int32_t kMetricGridMajor = 38;
constexpr int32_t kMetricGridMinor = 39;
constexpr int32_t kMetricLabel = 40;

constexpr uint8_t kTextCentred = TextSingleLine | TextAlignVCenter | TextAlignHCenter;
constexpr uint8_t kTextLeft = TextSingleLine | TextAlignVCenter;
constexpr uint8_t kTextRight = TextSingleLine | TextAlignVCenter | TextAlignRight;
constexpr uint8_t kTextTopRight = TextSingleLine | TextAlignRight;
constexpr uint8_t kTextBottomRight = TextSingleLine | TextAlignBottom | TextAlignRight;
// Left and top have no bit of their own: they are what remains when no other alignment is set.
constexpr uint8_t kTextTopLeft = TextSingleLine;
constexpr uint8_t kTextBottomLeft = TextSingleLine | TextAlignBottom;

// Clamps alpha before shifting. A product such as 256 * 300 >> 8 = 300 becomes 255 here;
// unclamped, its upper bits would be shifted out and leave a much fainter colour.
uint32_t WithAlpha(uint32_t color, uint32_t alpha) {
  return (color & 0x00FFFFFFu) | (std::min<uint32_t>(alpha, 255) << 24);
}

// Rectangles that don't overlap give crossed edges (Left > Right or Top > Bottom) rather than an
// error, which is why PaintScale tests IsEmpty before using the result as a clip.
NRect Intersect(const NRect& a, const NRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

// Rounds halves away from zero, so 10.5 becomes 11.
int32_t Pixel(double pixel) {
  return static_cast<int32_t>(std::lround(pixel));
}

// One axis as the paint sees it: where its labels go, how its lines run,
// and what it records.
struct Axis {
  bool horizontal = true;   // labels below, vertical grid lines
  NRect strip;              // the label strip given to the scale
  NRect clip;               // labels and lines of the scale stay inside
  uint8_t captionFlags = 0; // alignment of the scale's captions
  bool labels = false;      // captions shown
  bool grid = false;        // grid lines drawn
  // With 0 a scale without ticks gets major lines only, while the computed grid draws nothing,
  // because its interval count becomes 0.
  int32_t subdivisions = 0; // minor lines per label interval
  double viewStart = 0, viewEnd = 1;
  // Points at the editor's own snap lists, so painting a scale's grid appends to them. The right
  // axis leaves it null and records nothing.
  std::vector<double>* positions = nullptr; // recorded grid positions, or none
};

// Lives for one paint. For each axis the caller tries PaintScale first and turns to the computed
// methods only when that returns false, so an axis is never painted both ways.
class AxisPainter {
public:
  AxisPainter(const NRect& plot, NDrawer& drawer, uint32_t label, uint32_t major, uint32_t minor)
      : mDrawer(drawer), mFont(drawer.GetFont(kLabelFont)), mLabel(label), mMajor(major),
        mMinor(minor), mPlot(plot) {}

  // Labels and grid of axis from scale; false when the scale's layout is
  // not usable (nothing is drawn then).
  bool PaintScale(NGraphScale& scale, const Axis& axis, bool skipEnds) {
    NGraphScaleLayout layout;
    NGraphScaleLayoutOptions options;
    options.spacing = kCaptionGap;
    // With labels off the captions still supply the grid positions, but their text is not drawn,
    // so no measuring is asked for.
    options.measureCaptions = axis.labels;
    const int32_t orientation = axis.horizontal ? NGraphScale::kHorizontal : kVerticalLayout;
    // Runs before the clip is touched: a failed layout leaves the drawer as it was, and the caller
    // can paint the computed axis instead.
    if (!scale.Layout(mDrawer, axis.strip, orientation, layout, options, axis.viewStart,
                      axis.viewEnd, kLabelFont))
      return false;
    NRect saved;
    mDrawer.GetClipRect(saved);
    const NRect clip = Intersect(axis.clip, saved);
    // Returning true means handled, so no computed labels are painted in its place. The clip has
    // not been changed yet and needs no restoring, but no grid positions are recorded on this path
    // either.
    if (clip.IsEmpty()) return true;
    mDrawer.SetClipRect(clip);
    if (axis.labels && mFont)
      for (const NGraphScaleCaption& mark : layout.captions)
        if (const NCaption* caption = mark.caption.Get())
          Text(mark.rect, caption->GetPreparedText(mark.caption), axis.captionFlags);
    if (axis.grid) PaintScaleGrid(layout, axis, skipEnds);
    // Captions and grid both ran under the narrowed clip; the caller's clip must be back before
    // the next axis is painted, since that one intersects with it.
    mDrawer.SetClipRect(saved);
    return true;
  }

  // Evenly spaced labels: first and last value at the ends, count - 1
  // between them, each value's text from text.
  template <class TextOf>
  void PaintComputedLabels(const Axis& axis, int32_t distance, double first, double last,
                           TextOf text, uint8_t firstFlags, uint8_t lastFlags, uint8_t middleFlags,
                           int32_t halfWidth) {
    if (!mFont) return;
    // Needs distance >= 1. An extent of 400 with distance 60 gives count 6, so labels stand
    // between the ends at offsets 66, 133, 200, 266 and 333. A count of 0 or 1 leaves just the two
    // end labels, and the division by count is never reached.
    const int32_t extent = Extent(axis), count = extent / distance;
    // Both end labels get the whole strip, and their flags push them to its ends. Centred on the
    // plot's edges like the others, they would reach beyond the strip.
    Text(axis.strip, text(first), firstFlags);
    Text(axis.strip, text(last), lastFlags);
    for (int32_t k = 1; k < count; ++k) {
      // Value and pixel use the same fraction k / count, so label and place agree even when the
      // value is not round: 0 to 10 with count 4 gives 2.5, 5 and 7.5.
      const double value = first + k * (last - first) / count;
      const int32_t at = Along(axis, extent * k / count);
      // halfWidth matters to a horizontal axis only; a vertical one uses the strip's width and a
      // fixed height about the pixel, so its callers pass 0.
      const NRect box =
          axis.horizontal ? NRect{at - halfWidth, axis.strip.Top, at + halfWidth, axis.strip.Bottom}
                          : NRect{axis.strip.Left, at - kLabelHalfHeight, axis.strip.Right,
                                  at + kLabelHalfHeight};
      Text(box, text(value), middleFlags);
    }
  }

  // Evenly spaced grid lines, every subdivisions-th one major.
  void PaintComputedGrid(const Axis& axis, int32_t distance, int32_t otherDistance) {
    const int32_t extent = Extent(axis);
    // The last factor brings major lines closer when this axis has the wider label spacing. Extent
    // 400, distance 100, other distance 50 and 5 subdivisions give 4 * 5 * 2 = 40 intervals of 10
    // pixels, with a major line every 50. With 0 subdivisions n is 0, so the remainder in the loop
    // never divides by zero.
    const int32_t n =
        (extent / distance) * axis.subdivisions * std::max(1, distance / otherDistance);
    for (int32_t l = 1; l < n; ++l)
      Line(axis, Along(axis, extent * l / n), l % axis.subdivisions == 0 ? mMajor : mMinor);
  }

  void PaintAxisLines() {
    const NPen pen{NColor(mLabel), 1, BlendMode::AlphaBlend};
    mDrawer.Line(NPoint{mPlot.Left, mPlot.Bottom}, NPoint{mPlot.Right, mPlot.Bottom}, pen);
    mDrawer.Line(NPoint{mPlot.Left, mPlot.Top}, NPoint{mPlot.Left, mPlot.Bottom}, pen);
  }

private:
  // Major lines stand at the captions. Minor lines come from the scale's ticks if it has any, and
  // otherwise from dividing the gaps between captions.
  void PaintScaleGrid(const NGraphScaleLayout& layout, const Axis& axis, bool skipEnds) {
    const auto& marks = layout.captions;
    for (size_t i = 0; i < marks.size(); ++i) {
      // The framing axis lines already mark the plot's edges. A skipped caption is not recorded
      // either; Snap adds 0 and 1 to the list itself.
      if (skipEnds && (i == 0 || i + 1 == marks.size())) continue;
      Line(axis, Pixel(marks[i].pixel), mMajor);
      Record(axis, marks[i].position);
    }
    if (!layout.ticks.empty()) {
      for (const NGraphScaleTick& tick : layout.ticks) {
        Line(axis, Pixel(tick.pixel), mMinor);
        Record(axis, tick.position);
      }
      // Ticks replace the subdivisions; continuing would put a second set of minor lines between
      // the captions.
      return;
    }
    const int32_t n = axis.subdivisions;
    if (n <= 0) return;
    // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < marks.size(); ++i) {
      // Lines are divided in whole pixels, positions in doubles, so snapping does not inherit the
      // rounding. Captions at pixels 100 and 150 with n = 4 give lines at 112, 125 and 137;
      // positions 0.2 and 0.4 give 0.25, 0.3 and 0.35. Descending pixels, as on an upward axis,
      // work too.
      const int32_t a = Pixel(marks[i].pixel), b = Pixel(marks[i + 1].pixel);
      const double p = marks[i].position, q = marks[i + 1].position;
      for (int32_t k = 1; k < n; ++k) {
        Line(axis, a + k * (b - a) / n, mMinor);
        Record(axis, p + k * (q - p) / n);
      }
    }
  }

  int32_t Extent(const Axis& axis) const {
    // Both plot edges count as pixels, hence the + 1: a plot from 10 to 409 is 400 wide.
    return axis.horizontal ? mPlot.Right - mPlot.Left + 1 : mPlot.Bottom - mPlot.Top + 1;
  }
  // The pixel offset along the axis: rightwards from the plot's left edge,
  // upwards from its bottom edge.
  int32_t Along(const Axis& axis, int32_t offset) const {
    return axis.horizontal ? mPlot.Left + offset : mPlot.Bottom - offset;
  }
  void Line(const Axis& axis, int32_t at, uint32_t color) {
    // Equal edges on one side make a line one pixel thick, as rectangle edges are inclusive here.
    const NRect line = axis.horizontal ? NRect{at, mPlot.Top, at, mPlot.Bottom}
                                       : NRect{mPlot.Left, at, mPlot.Right, at};
    mDrawer.FillRectangle(line, NColor(color), BlendMode::AlphaBlend);
  }
  static void Record(const Axis& axis, double position) {
    if (axis.positions) axis.positions->push_back(position);
  }
  void Text(const NRect& box, const NString& text, uint8_t flags) {
    mDrawer.AlignedTextOut(*mFont, box, text, flags, NColor(mLabel), BlendMode::AlphaBlend);
  }

  NDrawer& mDrawer;
  // May be null. PaintScale and PaintComputedLabels check it before calling Text, which
  // dereferences it; grid lines are painted without a font.
  NFont* mFont;
  uint32_t mLabel, mMajor, mMinor;
  NRect mPlot;
};

// Null when neither scale is set, so callers must test the result before dereferencing it.
NGraphScale* ScaleOf(NGraphScale* override, NGraphScale* fallback) {
  return override ? override : fallback;
}

} // namespace

NGraphEditor::AxisColors NGraphEditor::ComputeAxisColors() {
  NStyleBase* style = GetStyleInstance();
  // Negative metrics become 0, since the cast would otherwise turn them into huge values and so
  // into full opacity. Without a style the factor is 255.
  const auto metric = [style](int32_t index) -> uint32_t {
    return style ? static_cast<uint32_t>(std::max(0, style->GetMetric(index))) : 255u;
  };
  const uint32_t base = GetStyleColor(1);
  // The + 1 lets a fully opaque base pass the metric through unchanged: 256 * m >> 8 is m. A base
  // alpha of 127 with metric 100 gives 128 * 100 >> 8 = 50.
  const uint32_t baseAlpha = (base >> 24) + 1;
  const uint32_t contrast = GraphContrastColor(base);
  AxisColors colors;
  // An alpha of 0 in LabelColor or GridColor means not set, and the colour is then derived from
  // the style.
  colors.label =
      (LabelColor >> 24) ? LabelColor : WithAlpha(base, (baseAlpha * metric(kMetricLabel)) >> 8);
  if (GridColor >> 24) {
    colors.major = GridColor;
    // Minor lines get half the alpha, rounded up: 255 gives 128, and 1 stays 1.
    colors.minor = WithAlpha(GridColor, ((GridColor >> 24) + 1) / 2);
  } else {
    colors.major = WithAlpha(contrast, (baseAlpha * metric(kMetricGridMajor)) >> 8);
    colors.minor = WithAlpha(contrast, (baseAlpha * metric(kMetricGridMinor)) >> 8);
  }
  return colors;
}

void NGraphEditor::PaintAxesLocked(NDrawer& drawer, const AxisColors& colors) {
  AxisPainter painter(PlotRect, drawer, colors.label, colors.major, colors.minor);
  const bool axisLines = (GridFlags & kFramedPlot) != 0;
  if (axisLines) painter.PaintAxisLines();
  NStyleBase* style = GetStyleInstance();
  // A spacing of 0 would leave no room between labels: one pixel at least.
  const auto scaled = [style](int32_t length) {
    return std::max(1, style ? style->ScaleX(length) : length);
  };
  // Both spacings are used as divisors, in the label count and in the grid's distance ratio, so
  // the lower bound of 1 also prevents a division by zero.
  const int32_t xDistance = scaled(LabelSpacingX), yDistance = scaled(LabelSpacingY);
  const NGraphView view = GetViewFractions();
  const NRect& plot = PlotRect;

  // Bottom axis.
  Axis bottom;
  bottom.strip = {plot.Left, plot.Bottom + 1, plot.Right, ClientRect.Bottom};
  // Takes in the plot as well as the strip, because the same clip holds for labels and grid lines.
  bottom.clip = {plot.Left, plot.Top, plot.Right, ClientRect.Bottom};
  bottom.captionFlags = kTextCentred;
  bottom.labels = (Flags & kXLabels) != 0;
  bottom.grid = (GridFlags & kVerticalGrid) != 0;
  bottom.subdivisions = SubdivisionsX;
  bottom.viewStart = view.xStart, bottom.viewEnd = view.xEnd;
  bottom.positions = &XSnapPositions;
  NGraphScale* xScale = ScaleOf(XScaleOverride, XScale);
  if (!xScale || !painter.PaintScale(*xScale, bottom, axisLines)) {
    // View fractions pick the visible part of the range: 0 to 200 viewed from 0.25 to 0.5 is
    // labelled 50 to 100.
    const double span = XRange.max - XRange.min;
    if (bottom.labels)
      painter.PaintComputedLabels(
          bottom, xDistance, XRange.min + span * view.xStart, XRange.min + span * view.xEnd,
          [this](double value) { return FormatX(value); }, kTextLeft, kTextRight, kTextCentred,
          LabelSpacingX);
    if (bottom.grid) painter.PaintComputedGrid(bottom, xDistance, yDistance);
  }

  // Left axis.
  Axis left;
  left.horizontal = false;
  left.strip = {ClientRect.Left, plot.Top, plot.Left - kLabelStripGap, plot.Bottom};
  left.clip = {ClientRect.Left, plot.Top, plot.Right, plot.Bottom};
  left.captionFlags = kTextRight;
  left.labels = (Flags & kYLabels) != 0;
  left.grid = (GridFlags & kHorizontalGrid) != 0;
  left.subdivisions = SubdivisionsY;
  const bool leftFollows = (Flags & kYLabelsFollowView) != 0;
  // Unless the labels follow the view, they span the whole range at every zoom.
  left.viewStart = leftFollows ? view.yStart : 0, left.viewEnd = leftFollows ? view.yEnd : 1;
  left.positions = &YSnapPositions;
  NGraphScale* yScale = ScaleOf(YScaleOverride, YScale);
  if (!yScale || !painter.PaintScale(*yScale, left, axisLines)) {
    const double span = YRange.max - YRange.min;
    if (left.labels)
      painter.PaintComputedLabels(
          left, yDistance, YRange.min + span * left.viewStart, YRange.min + span * left.viewEnd,
          [this](double value) { return FormatY(value); }, kTextBottomRight, kTextTopRight,
          kTextRight, 0);
    if (left.grid) painter.PaintComputedGrid(left, yDistance, xDistance);
  }

  // Right axis: labels only.
  Axis right;
  right.horizontal = false;
  right.strip = {plot.Right + kLabelStripGap, plot.Top, ClientRect.Right, plot.Bottom};
  right.clip = {plot.Right, plot.Top, ClientRect.Right, plot.Bottom};
  right.captionFlags = kTextLeft;
  // Having a secondary scale is enough to show its labels; kSecondaryLabels is consulted only for
  // the computed ones below.
  right.labels = true;
  const bool rightFollows = (GridFlags & kSecondaryFollowsView) != 0;
  right.viewStart = rightFollows ? view.yStart : 0, right.viewEnd = rightFollows ? view.yEnd : 1;
  NGraphScale* secondary = ScaleOf(SecondaryScaleOverride, SecondaryScale);
  // Leaves the whole method, so anything painted after the right axis would be skipped whenever a
  // secondary scale is used.
  if (secondary && painter.PaintScale(*secondary, right, false)) return;
  if ((Flags & kSecondaryLabels) == 0) return;
  const double span = SecondaryRange.max - SecondaryRange.min;
  painter.PaintComputedLabels(
      right, yDistance, SecondaryRange.min + span * right.viewStart,
      SecondaryRange.min + span * right.viewEnd,
      [this](double value) { return FormatSecondary(value); }, kTextBottomLeft, kTextTopLeft,
      kTextLeft, 0);
}
