/*
 * Turns a graph's averaged spectrum into a painted curve with peak labels. ComputeCurve renders
 * and processes mCurve; Paint lets the data object update that curve, normalises it, converts a
 * copy to mDisplay on a 0..1 scale, samples mPixels from it, and draws labels and area from these.
 * Each step reads what the one before left in the members, so their order matters. Colour and
 * opacity may change from another thread and are therefore read once per paint, under a lock.
 */
#include "multiband/analyzer/NSpectrumCurveLayer.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NArraySort.h"
#include "core/threads/NScopedLock.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "multiband/analyzer/NCurveDrawer.h"
#include "platform/ipp/NIppVector.h"
#include "text/format/NUnits.h"

namespace {

constexpr float kTiny = 1e-10f;
constexpr int32_t kLastPoint = kDisplayPoints - 1;
// 20 / ln(10): a natural logarithm of a gain times this is its level in dB.
constexpr float kLnToDecibel = 8.68588924407959f;

// Takes 0..1 over the whole display range, not the zoomed view: 0.5 gives 2.801, about 632 Hz.
double LogFrequencyAt(double position) {
  return NSpectrumCurveLayer::kLogMinFrequency +
         (NSpectrumCurveLayer::kLogMaxFrequency - NSpectrumCurveLayer::kLogMinFrequency) * position;
}

// Bins 2 to 1021 above a tenth of the maximum and their two neighbours on
// each side, largest first; values within 1e-10 keep their order.
std::vector<int32_t> PeakBins(const float* y, float maximum) {
  std::vector<int32_t> bins;
  // The bounds keep i - 2 and i + 2 inside the curve. As the comparisons are strict, a flat top of
  // equal values yields no peak, and two peaks lie at least three points apart.
  for (int32_t i = 2; i <= kDisplayPoints - 3; ++i) {
    const float v = y[i] - kTiny;
    if (v > maximum * 0.1f && v > y[i - 2] && v > y[i - 1] && v > y[i + 1] && v > y[i + 2])
      bins.push_back(i);
  }
  NMergeSort(bins.data(), static_cast<int32_t>(bins.size()), [y](int32_t a, int32_t b) {
    return NCompareWithTolerance(y[b], y[a]); // larger values first
  });
  return bins;
}

// The parabola's vertex through the exponentials around bin i, in bins.
double VertexOffset(const float* y, int32_t i) {
  const double before = std::exp(double{y[i - 1]});
  const double at = std::exp(double{y[i]});
  const double after = std::exp(double{y[i + 1]});
  const double denominator = 2 * (before - 2 * at + after);
  return std::fabs(denominator) < 1e-10 ? 0 : (before - after) / denominator;
}

} // namespace

NSpectrumCurveLayer::~NSpectrumCurveLayer() {
  if (mGraph) mGraph->RemoveListener(*this);
}

void NSpectrumCurveLayer::SetGraph(NSpectrumGraph* graph) {
  // Binding the same graph again must not register the layer twice.
  if (graph == mGraph) return;
  if (mGraph) mGraph->RemoveListener(*this);
  mGraph = graph;
  if (mGraph) mGraph->AddListener(*this);
}

void NSpectrumCurveLayer::OnGraphDestroyed(NSpectrumGraph& graph) {
  // Dropping the pointer keeps the destructor and SetGraph from calling RemoveListener on a graph
  // that is gone.
  if (&graph == mGraph) mGraph = nullptr;
}

void NSpectrumCurveLayer::Update(NGraphControl& control) {
  xMin = yMin = 0;
  xMax = yMax = 1;
  flags |= kHorizontalRangeFromControl | kVerticalRangeFromControl;
  NScaledGraphLayer::Update(control);
}

void NSpectrumCurveLayer::Render(float* output) {
  if (!renderer || !mGraph) {
    ippsZero_32f(output, kDisplayPoints);
    return;
  }
  renderer->RenderSpectrum(*mGraph, output, kind, processor.GetDeharmonize());
}

// ComputeCurve reaches this through the virtual call, so a stored curve still passes the
// prefilter, decay and display processing.
void NComparisonCurveLayer::Render(float* output) {
  ippsCopy_32f(stored.data(), output, kDisplayPoints);
}

// Has to follow each change to mCurve, since Paint decides from this maximum whether to look for
// labels.
void NSpectrumCurveLayer::UpdateMaximum() {
  ippsMax_32f(mCurve.data(), kDisplayPoints, &mCurveMaximum);
}

void NSpectrumCurveLayer::NormalizeCurve(bool isNew) {
  processor.Normalize(mCurve.data(), isNew);
  UpdateMaximum();
}

float NSpectrumCurveLayer::ComputeCurve() {
  if (!decay) {
    Render(mCurve.data());
    if (renderer) renderer->ApplyPrefilter(mCurve.data());
  } else {
    Curve fresh;
    Render(fresh.data());
    if (renderer) renderer->ApplyPrefilter(fresh.data());
    // A decay value of 0.81 keeps 0.9 of the old curve per update; zero or less keeps nothing.
    const double fall = *decay > 0 ? std::sqrt(*decay) : 0.0;
    ippsMulC_32f_I(static_cast<float>(fall), mDecayed.data(), kDisplayPoints);
    ippsMaxEvery_32f_I(fresh.data(), mDecayed.data(), kDisplayPoints);
    // Processing works on a copy, so its changes do not feed back into mDecayed at the next
    // update.
    mCurve = mDecayed;
  }
  ApplyDisplayProcessing();
  UpdateMaximum();
  return mCurveMaximum;
}

void NSpectrumCurveLayer::ApplyDisplayProcessing() {
  processor.Process(mCurve.data());
}

void NSpectrumCurveLayer::ToDecibels(float* curve) {
  // Raising zeros first keeps the logarithm finite: the lowest level comes out near -200 dB, and
  // 0.5 gives about -6 dB.
  ippsThreshold_LT_32f_I(curve, kDisplayPoints, kTiny);
  ippsAddC_32f_I(1e-15f, curve, kDisplayPoints);
  ippsLn_32f_I(curve, kDisplayPoints);
  ippsMulC_32f_I(kLnToDecibel, curve, kDisplayPoints);
}

void NSpectrumCurveLayer::MapToUnitRange(const float* converted, float* display) const {
  const float bottom = GetBottomLevel();
  // With a bottom of -80, a level of -20 dB becomes (-20 + 80) / 80 = 0.75. The bottom has to be
  // below 0, as the scale divides by it.
  gSimdKernels.VecAddMulClamp(display, converted, kDisplayPoints, -bottom, -1.0f / bottom, 0.0f,
                              1.0f);
}

float NSpectrumCurveLayer::ReadPixel(const float* display, double x, double pointsPerPixel) {
  const double point = x * kLastPoint;
  // Stopping at the last point but one keeps display[j + 1] valid; an x outside 0..1 reads the
  // nearest end.
  const int32_t j = static_cast<int32_t>(std::clamp(point, 0.0, double{kLastPoint - 1}));
  if (pointsPerPixel <= 1) {
    const float t = static_cast<float>(std::clamp(point - j, 0.0, 1.0));
    return display[j] + (display[j + 1] - display[j]) * t;
  }
  if (pointsPerPixel <= 3) return std::max(display[j], display[j + 1]);
  // With many points per pixel the largest one counts, so a narrow peak cannot vanish between two
  // columns. At 8 points per pixel, half is 4 and nine points are searched.
  const int32_t half = static_cast<int32_t>(std::min(pointsPerPixel / 2, double{kLastPoint}));
  const int32_t first = std::clamp(j - half, 0, kLastPoint);
  const int32_t last = std::clamp(j + half, 0, kLastPoint);
  return *std::max_element(display + first, display + last + 1);
}

std::vector<NPeakLabel> NSpectrumCurveLayer::FindPeakLabels(const float* display) {
  std::vector<NPeakLabel> labels;
  float maximum = 0;
  ippsMax_32f(display, kDisplayPoints, &maximum);
  if (!(maximum > kTiny)) return labels;
  const std::vector<int32_t> bins = PeakBins(display, maximum);
  for (size_t k = 0; k < bins.size() && k < kMaxLabels; ++k) {
    const int32_t i = bins[k];
    // Bin 341 without an offset lies at 1/3, which is 200 Hz. Only the position is refined; the
    // label's value stays that of the bin itself.
    const double position = (i + VertexOffset(display, i)) / kLastPoint;
    const double frequency = std::pow(10.0, LogFrequencyAt(position));
    if (frequency < 20.0 || frequency > 20000.0) continue;
    labels.push_back({position, frequency, display[i], FormatFrequency(frequency),
                      FrequencyToNoteName(frequency)});
  }
  return labels;
}

uint32_t NSpectrumCurveLayer::LabelColor(uint32_t curveColor, uint8_t opacity) {
  const uint32_t r = (curveColor >> 16) & 0xFF, g = (curveColor >> 8) & 0xFF, b = curveColor & 0xFF;
  // The weights add up to 65535, so the limit of 2^23 falls just above grey 128: that grey still
  // gets white text, 129 gets black.
  const uint32_t luminance = 19595 * r + 38469 * g + 7471 * b;
  const uint32_t rgb = luminance < (1u << 23) ? 0xFFFFFFu : 0x000000u;
  return (uint32_t{opacity} << 24) | rgb;
}

uint8_t NSpectrumCurveLayer::GetOpacity() const {
  // Takes no lock itself; TakeStyle calls it while holding mStyleLock. An alpha of 200 with factor
  // 0.5 gives 100.
  const double alpha = double(color >> 24) * alphaFactor;
  return static_cast<uint8_t>(std::clamp(alpha, 0.0, 255.0));
}

void NSpectrumCurveLayer::SetStyle(uint32_t newColor, float newAlphaFactor) {
  NScopedLock hold(mStyleLock, true, true);
  color = newColor;
  alphaFactor = newAlphaFactor;
}

NSpectrumCurveLayer::Style NSpectrumCurveLayer::TakeStyle() {
  NScopedLock hold(mStyleLock, true, true);
  return Style{color, GetOpacity()};
}

void NSpectrumCurveLayer::Paint(NGraphControl& control, NDrawer& drawer) {
  if (!data) return;
  const Style style = TakeStyle();
  // 1 and 2: the normalised curve, converted and laid over the level range.
  NormalizeCurve(data->UpdateCurve(mCurve.data()));
  // Conversion runs on a copy, so mCurve keeps its normalised values.
  Curve converted = mCurve;
  data->ConvertForDisplay(converted.data());
  MapToUnitRange(converted.data(), mDisplay.data());

  // 3: one sample per pixel column over the visible part of the range.
  const NDrawRect area = control.GetRect();
  const int32_t width = std::max(area.Width(), 1);
  const NGraphValueRange view = control.GetHorizontalRange();
  const double span = kLogMaxFrequency - kLogMinFrequency;
  const double start = (view.min - kLogMinFrequency) / span;
  const double visible = (view.max - view.min) / span;
  // Zooming in lowers this and so selects how ReadPixel samples: the full range on 256 pixels
  // gives 4, a third of it on 500 pixels about 0.68.
  const double pointsPerPixel = visible * kDisplayPoints / width;
  mPixels.resize(width);
  for (int32_t p = 0; p < width; ++p)
    mPixels[p] =
        ReadPixel(mDisplay.data(), start + visible * p / std::max(width - 1, 1), pointsPerPixel);

  // 4 and 5: labels for the curve itself only.
  mLabels.clear();
  auto* textDrawer = dynamic_cast<NCurveDrawer*>(&drawer);
  if (textDrawer && GetCurveSelection() == 0 && peakLabels && mCurveMaximum > kTiny) {
    mLabels = FindPeakLabels(mDisplay.data());
    DrawLabels(control, *textDrawer, style);
  }
  DrawCurve(control, drawer, style);
}

// 6: the curve as the area under it, inside the layer's part of the clip.
void NSpectrumCurveLayer::DrawCurve(NGraphControl& control, NDrawer& drawer, const Style& style) {
  const NDrawRect area = control.GetRect();
  const NDrawRect saved = drawer.GetClipRect();
  const NDrawRect clip = area.Intersect(saved);
  // Returns before the clip is changed, so there is nothing to restore.
  if (clip.IsEmpty()) return;
  drawer.SetClipRect(clip);
  const int32_t width = static_cast<int32_t>(mPixels.size());
  const double height = area.bottom - area.top;
  mPoints.resize(width);
  for (int32_t p = 0; p < width; ++p)
    mPoints[p] = {double(area.left + p), area.bottom - mPixels[p] * height};
  NDrawPen brush;
  brush.color = (uint32_t{style.opacity} << 24) | (style.color & 0xFFFFFFu);
  drawer.PaintHorizontalGraph(mPoints.data(), width, area.bottom, brush);
  drawer.SetClipRect(saved);
}

void NSpectrumCurveLayer::DrawLabels(NGraphControl& control, NCurveDrawer& drawer,
                                     const Style& style) const {
  const NDrawRect area = control.GetRect();
  const NGraphValueRange view = control.GetHorizontalRange();
  const double span = view.max - view.min;
  const uint32_t textColor = LabelColor(style.color, style.opacity);
  for (const NPeakLabel& label : mLabels) {
    const double logFrequency = LogFrequencyAt(label.position);
    // Positions span the full range and have to be converted to the zoomed view: in a view from
    // 200 Hz to 2 kHz, a 632 Hz peak lands in the middle. An empty view puts labels at the left
    // edge.
    const double x = area.left + (span > 0 ? (logFrequency - view.min) / span : 0) * area.Width();
    const double y = area.bottom - label.value * (area.bottom - area.top);
    NString text = label.frequencyText;
    text.Append(NString(u"\n")).Append(label.noteText);
    drawer.DrawText(x, y, text, textColor);
  }
}
