// The step layer's painting: one bar per step, or the generator's cycle as
// a filled outline, one point per pixel column.

#include "editors/steps/NStepSequenceGraphLayer.h"

#include <algorithm>
#include <cmath>

#include "drawer/NDrawerClipScope.h"
#include "editors/graph/NGraphLayerInput.h"
#include "platform/ipp/NIppVector.h"

namespace {

// Alpha of the cycle's fill, of 256 of the layer's.
constexpr uint32_t kFillOpacity = 100;
constexpr int32_t kOutlineWidth = 2;

uint32_t ScaleAlpha(uint32_t colour, uint32_t opacity) {
  const uint32_t alpha = (((colour >> 24) + 1) * opacity) >> 8;
  return (alpha << 24) | (colour & 0x00FFFFFFu);
}

} // namespace

NStepSequenceGraphLayer::NStepSequenceGraphLayer() {
  minimum = -1;
}

NStepSequenceGraphLayer::~NStepSequenceGraphLayer() = default;

int32_t NStepSequenceGraphLayer::StepCount() const {
  return count ? std::clamp(*count, 0, kMaxSteps) : 0;
}

void NStepSequenceGraphLayer::WriteColumn(int32_t step, double v) {
  if (generator && selectedType >= 0) {
    generator->StepTypes[step] = selectedType;
    NGeneratorItemData shape;
    shape.source = this;
    shape.index = step;
    generator->StepShapeChanged.ExecuteImmediately(shape);
  }
  values[step] = static_cast<float>(v);
}

void NStepSequenceGraphLayer::Paint(NGraphControl& control, NDrawer& drawer) {
  const int32_t n = StepCount();
  if (n <= 0 || !values) return;
  if (generator)
    PaintCycle(control, drawer);
  else
    PaintBars(control, drawer, n);
}

void NStepSequenceGraphLayer::PaintBars(NGraphControl& control, NDrawer& drawer, int32_t n) {
  using NGraphLayerInput::PixelOf;
  const NRect area = control.GetGraphArea();
  const NGraphView view = control.GetView();
  const double px = (area.Right - (area.Left + 1)) / (view.xEnd - view.xStart);
  const double w = px / n;
  if (!(w >= 1)) return; // the steps are too narrow to be seen
  NDrawerClipScope clip(drawer, {area.Left + 1, area.Top + 1, area.Right - 1, area.Bottom - 1},
                        true);
  if (clip.IsEmpty()) return;
  const NColor colour(ScaleAlpha(drawer.GetColor(barColorIndex), barOpacity));
  const double py = (area.Bottom - (area.Top + 1)) / (view.yEnd - view.yStart);
  // In 64 bits: a far zoom or a value far off the range gives extreme pixels.
  const auto pixels = [](double value) { return int64_t{PixelOf(value)}; };
  const auto height = [&](double v) {
    return pixels((v - minimum) / (maximum - minimum) * py - view.yStart * py);
  };
  const int64_t base = height(defaultValue);
  const int64_t left = area.Left + 1, right = area.Right - 1;
  const int64_t top = area.Top + 1, bottom = area.Bottom - 1;
  for (int32_t i = 0; i < n; ++i) {
    int64_t x0 = left + pixels(i * w - px * view.xStart);
    int64_t x1 = area.Left + pixels((i + 1) * w - px * view.xStart);
    if (x1 < left || x0 > right) continue; // outside the view
    const int64_t h = height(values[i]);
    const int64_t y0 = std::max(bottom - std::max(h, base), top);
    const int64_t y1 = std::min(bottom - std::min(h, base), bottom);
    // Wide bars stand apart, narrow ones touch.
    if (x1 - x0 + 1 >= 3) ++x0, --x1;
    const auto narrow = [](int64_t v, int64_t low, int64_t high) {
      return static_cast<int32_t>(std::clamp(v, low - 1, high + 1));
    };
    drawer.FillRectangle({narrow(x0, left, right), narrow(y0, top, bottom), narrow(x1, left, right),
                          narrow(y1, top, bottom)},
                         colour, BlendMode::AlphaBlend);
  }
  clip.Restore();
}

void NStepSequenceGraphLayer::PaintCycle(NGraphControl& control, NDrawer& drawer) {
  std::copy(values, values + kMaxSteps, mRenderShape.StepValues);
  generator->RenderSteps(mRenderShape, mCycle, 1.0);
  const NRect area = control.GetGraphArea();
  const NGraphView view = control.GetView();
  NDrawerClipScope clip(drawer, area, true);
  if (clip.IsEmpty()) return;
  NRect limits;
  drawer.GetClipRect(limits);
  const uint32_t colour = GetColor(drawer);
  // The horizontal zoom is ignored: the whole cycle spans the graph area.
  const int64_t width = int64_t{area.Right} - area.Left + 1;
  const double height = double(area.Bottom) - area.Top;
  const double span = view.yEnd - view.yStart;
  mPoints.clear();
  int32_t previous = -1;
  for (int32_t x = limits.Left; x <= limits.Right; ++x) {
    const auto k = static_cast<int32_t>(
        std::clamp<int64_t>((int64_t{x} - area.Left) * kCycleLength / width, 0, kCycleLength - 1));
    float s = mCycle[k];
    // Each column shows the highest sample since the previous one.
    if (previous >= 0 && k > previous) ippsMax_32f(mCycle + previous + 1, k - previous, &s);
    previous = k;
    // A sample that is not a number reads as the bottom.
    const double level = NGraphLayerInput::Clamp(s, -1.0, 1.0);
    mPoints.push_back({double(x), area.Bottom - height * ((level + 1) / 2 - view.yStart) / span});
  }
  const double zero = std::round(area.Bottom + height * (view.yStart - 0.5) / span);
  const auto count = static_cast<int32_t>(mPoints.size());
  drawer.PaintHorizontalGraph(mPoints.data(), count, zero,
                              NDrawPen{ScaleAlpha(colour, kFillOpacity), 1}, BlendMode::AlphaBlend,
                              {});
  drawer.PaintHorizontalPolyLine(mPoints.data(), count,
                                 NDrawPen{colour, drawer.ScaleX(kOutlineWidth)},
                                 BlendMode::AlphaBlend, {});
  clip.Restore();
}
