/*
 * Draws one period of the generator's waveform and lets the mouse shift its phase. Dragging, the
 * wheel and a double click all write through the value pointer straight into the generator's edit
 * shape and then run the change event. Painting renders the preview table anew each time,
 * resamples it to the visible width and draws the fill, the curve and, where it applies, the
 * sample depth text.
 */
#include "editors/signal/NSignalGeneratorViewer.h"

#include <algorithm>
#include <cmath>

#include "drawer/NDrawer.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "dsp/kernels/oscillator/NOscTable.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "text/format/NUnits.h"
#include "windows/NCursor.h"
#include "windows/NInputEvent.h"

namespace {

constexpr int32_t kElementNoBackground = 1;
constexpr int32_t kCursorArrowLeftRight = 12;
constexpr int32_t kCursorHollow = 13;
constexpr uint8_t kAlignBottomLeft = 4;
constexpr int32_t kWaveLineWidth = 3;
// The narrowest and lowest visible rectangle (R - L, B - T) that shows a wave.
constexpr int32_t kLeastWaveWidth = 10;
constexpr int32_t kLeastWaveHeight = 11;

// A fraction of the alpha, counted from alpha + 1: 5/16 of 127 is 5 * 128 / 16 = 40. The fraction
// must stay below one, since the mask would turn a full 128 into 0.
uint8_t Share(uint8_t alpha, int32_t numerator, int32_t denominator) {
  return static_cast<uint8_t>((numerator * (alpha + 1) / denominator) & 0x7F);
}

NColor WithAlpha(NColor colour, uint8_t alpha) {
  colour.Alpha = alpha;
  return colour;
}

} // namespace

NSignalGeneratorViewer::NSignalGeneratorViewer(NControl* parent, const NString& name,
                                               NSignalGenerator& generator)
    : NControl(parent, name), generator(&generator) {
  StyleElement = kElementNoBackground;
  MinClientSize.Height = kMinimalClientHeight;
  tabstop = false;
  // The viewer edits the phase in place, so the generator must outlive it.
  value = &generator.EditShape.Phase;
}

NSignalGeneratorViewer::~NSignalGeneratorViewer() = default;

void NSignalGeneratorViewer::GetExtraSize(int32_t& x, int32_t& y) {
  x = 1;
  y = NLayoutMetrics::ScaleY(*this, kExtraHeight);
}

NString NSignalGeneratorViewer::DepthText(double depth) {
  // Written as a negation so that a NaN depth also gives no text.
  if (!(depth > kDepthShown)) return NString();
  NString text("Custom sample depth: ");
  text.Append(FormatPercent(depth));
  return text;
}

// The cycle is stored from index 1 with its neighbours repeated around it: the last sample before
// it and the first two after it. Reads just outside the period then continue the wave seamlessly.
// The copies must follow RenderPreview, which fills the cycle.
void NSignalGeneratorViewer::RenderTable() {
  float* cycle = mTable + 1;
  generator->RenderPreview(cycle);
  mTable[0] = cycle[kOscTableSize - 1];
  cycle[kOscTableSize] = cycle[0];
  cycle[kOscTableSize + 1] = cycle[1];
}

void NSignalGeneratorViewer::Paint(NDrawer& drawer) {
  const NRect rect = VisibleRect;
  // The rectangle's edges are inclusive, so equal edges still mean one pixel and only a smaller
  // right or bottom edge is empty.
  if (rect.Right < rect.Left || rect.Bottom < rect.Top) return;
  const NColor colour(drawer.GetColor(1));
  const int32_t middle = (rect.Top + rect.Bottom) / 2;
  const NPen centre{WithAlpha(colour, Share(colour.Alpha, 5, 16)), 1, BlendMode::AlphaBlend};
  drawer.Line(NPoint{rect.Left + kMargin, middle}, NPoint{rect.Right - kMargin, middle}, centre);
  RenderTable();
  // The limits keep PaintWave's arithmetic valid: a width of 10 leaves one point, so 1.0 / count
  // never divides by zero, and a height of 11 leaves an amplitude of 1.
  if (rect.Right - rect.Left >= kLeastWaveWidth && rect.Bottom - rect.Top >= kLeastWaveHeight)
    PaintWave(drawer, rect, colour, middle);
  PaintDepthText(drawer, rect);
}

void NSignalGeneratorViewer::PaintWave(NDrawer& drawer, const NRect& rect, NColor colour,
                                       int32_t middle) {
  const int32_t count = rect.Right - rect.Left - 9;
  points.resize(static_cast<size_t>(count));
  // The sample buffer only grows, so it can be longer than the wave; count and not its size sets
  // how much is used.
  if (mSamples.size() < points.size()) mSamples.resize(points.size());
  const NOscTable table{mTable + 1};
  // Steps of 1 / count from phase 0 spread exactly one period over the points, whatever the width.
  gSimdKernels.OscWavetablePhase(&table, mSamples.data(), 0.0, 1.0 / count, count);
  const int32_t amplitude = (rect.Bottom - rect.Top - 9) / 2;
  // Measured up from the bottom margin, so a sample of -1 lands exactly on it.
  const double y0 = rect.Bottom - kMargin - amplitude;
  for (int32_t i = 0; i < count; ++i)
    points[i] = {double(rect.Left + kMargin + i), y0 - double(mSamples[i]) * amplitude};
  // The fill gets a weaker alpha, 50 for a colour at 127, and is painted before the curve so that
  // the line stays on top.
  const NDrawPen brush{WithAlpha(colour, Share(colour.Alpha, 100, 256)).Value()};
  drawer.PaintHorizontalGraph(points.data(), count, middle, brush, BlendMode::AlphaBlend, {});
  const NDrawPen pen{colour.Value(), drawer.ScaleX(kWaveLineWidth)};
  drawer.PaintHorizontalPolyLine(points.data(), count, pen, BlendMode::AlphaBlend, {});
}

void NSignalGeneratorViewer::PaintDepthText(NDrawer& drawer, const NRect& rect) {
  const NString text = DepthText(generator->EditShape.CustomSampleDepth);
  if (text.IsEmpty()) return;
  const NFont* font = drawer.GetFont(0);
  if (!font) return;
  const NRect inner{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  drawer.AlignedTextOut(*font, inner, text, kAlignBottomLeft, NColor(drawer.GetColor(2)),
                        BlendMode::AlphaBlend);
}

// Callers check that value is not null. The change event runs even when clamping leaves the phase
// as it was.
void NSignalGeneratorViewer::SetValue(double next) {
  *value = std::clamp(next, -1.0, 1.0);
  ExecuteOnChange();
}

int32_t NSignalGeneratorViewer::OnMouse(NInputEvent& event) {
  // Relative to the control, as dragStart is.
  const NPoint position{event.x - TotalPos.X, event.y - TotalPos.Y};
  switch (event.type) {
  case NInputEvent::kLeftDown:
    dragging = false;
    // Without a value the press is still consumed, but no drag starts.
    if (!value) return 1;
    dragging = true;
    dragStart = position;
    return 1;
  case NInputEvent::kLeftUp:
    if (!value) break;
    dragging = false;
    return 1;
  case NInputEvent::kLeftDoubleClick:
    if (!value) break;
    *value = 0;
    ExecuteOnChange();
    return 1;
  case NInputEvent::kMove:
    if (!dragging || !value) break;
    return OnDrag(event, position);
  case NInputEvent::kWheel:
    return OnWheel(event);
  default:
    break;
  }
  return NControl::OnMouse(event);
}

int32_t NSignalGeneratorViewer::OnDrag(NInputEvent& event, NPoint position) {
  const int32_t width = VisibleRect.Right - VisibleRect.Left + 1;
  // A drag across the whole width is one cycle: 50 pixels in a width of 200 add 0.25.
  if (width > 0) SetValue(*value + double(position.X - dragStart.X) / width);
  if (position.X != dragStart.X || position.Y != dragStart.Y) {
    // Touch pointers stay where they are.
    const bool keepPointer = event.value > 0;
    // Each move adds only the distance since the previous one, so the point returned here becomes
    // the base for the next.
    dragStart = SetCursorPos(dragStart, position, keepPointer);
  }
  return 1;
}

int32_t NSignalGeneratorViewer::OnWheel(NInputEvent& event) {
  constexpr uint8_t kHeld = kModifierControl | kModifierAlt | kModifierShift;
  // With Ctrl, Alt or Shift held the wheel is left to the base class.
  if ((event.modifiers & kHeld) || !value) return NControl::OnMouse(event);
  const int32_t delta = event.value;
  int32_t steps = delta / kWheelNotch;
  // Whole notches are counted and the rest dropped, but a movement smaller than one notch still
  // counts as one step in its direction. A delta of 0 gives no step.
  if (std::abs(delta) < kWheelNotch) steps = (delta > 0) - (delta < 0);
  SetValue(*value + kWheelStep * steps);
  return 1;
}

int32_t NSignalGeneratorViewer::GetCursorShape(NPoint point, NCursor*& custom) {
  // Tested first, so the drag cursor wins over the one that invites dragging.
  if (dragging) return kCursorHollow;
  if (value) return kCursorArrowLeftRight;
  return NControl::GetCursorShape(point, custom);
}
