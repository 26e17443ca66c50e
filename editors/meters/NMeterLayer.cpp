// The meter layer's look, settings and history.

#include "editors/meters/NMeterLayer.h"

#include <algorithm>
#include <cmath>

#include "analysis/NMeterSource.h"
#include "analysis/NTimeGraph.h"
#include "editors/graph/NGraphEditor.h"
#include "io/store/NStoreContext.h"

bool NMeterGraph::UpdateHistory(int32_t points) {
  return source ? source->SetHistoryLength(points) : false;
}

// Scales the three channels by one ratio, so the hue stays: 100, 50, 0 becomes 200, 100, 0 against
// a reference whose brightest channel is 200. Against one at 40, 255, 100, 0 becomes 128, 50, 0,
// and a colour no brighter than 128 is unchanged. No channel exceeds f, so each result fits a
// byte.
uint32_t NMeterLayer::AdaptColor(uint32_t colour, uint32_t reference) {
  NColor c(colour);
  const NColor r(reference);
  const int32_t f = std::max({c.Red, c.Green, c.Blue});
  const int32_t brightest = std::max({r.Red, r.Green, r.Blue});
  const int32_t scale = brightest >= 128 ? brightest : std::min(f, 128);
  const auto channel = [&](uint8_t v) {
    // Black has no ratio to keep: it turns grey at the reference's brightness on a light style and
    // stays black on a dark one, where scale is 0.
    return static_cast<uint8_t>(f > 0 ? v * scale / f : scale);
  };
  c.Red = channel(c.Red);
  c.Green = channel(c.Green);
  c.Blue = channel(c.Blue);
  return c.Value();
}

void NMeterLayer::UpdateLayout() {
  if (host && !host->enabled.load(std::memory_order_relaxed)) {
    curve.flags &= ~NGraphLayer::kVisible;
    return;
  }
  // The adapted colour goes to the curve only. Written back to color, it would be stored as the
  // setting and lose the brightness chosen for other styles.
  const uint32_t adapted =
      colorReference ? AdaptColor(color, colorReference->GetStyleColor(1)) : color;
  if (IsViewEnabled() && IsViewVisible())
    curve.flags |= NGraphLayer::kVisible;
  else
    curve.flags &= ~NGraphLayer::kVisible;
  curve.alphaFactor = alpha;
  curve.color = adapted;
  if (onTop)
    curve.flags |= NGraphLayer::kLate;
  else
    curve.flags &= ~NGraphLayer::kLate;
  curve.fillOpacity = filled ? fillOpacity : 0.0f;
  curve.lineOpacity = lineOpacity;
  curve.lineWidth = lineWidth;
  curve.dotOpacity = dotSize > 0 ? 1.0f : 0.0f;
  curve.dotSize = dotSize;
  curve.baseLine = source ? source->neutral : 0.0;
}

void NMeterLayer::Reset() {
  if (source) source->ClearHistory();
}

void NMeterLayer::Store(const NStoreContext& context) {
  bool shown = visible.load(std::memory_order_relaxed);
  context.StoreBool("Visible", shown, defaultVisible);
  visible.store(shown, std::memory_order_relaxed);
  double a = alpha;
  context.StoreDouble("Alpha", a, defaultAlpha);
  alpha = static_cast<float>(a);
  if (colorStored) context.StoreColor("Color", color, defaultColor);
}

void NMeterLayer::RestoreDefaultLook() {
  visible.store(defaultVisible, std::memory_order_relaxed);
  alpha = defaultAlpha;
  color = defaultColor;
}

void NMeterLayer::AttachToGraph(NGraphEditor& editor) {
  curve.points = history.Items();
  curve.pointCount = history.Count();
  editor.AddLayer(curve, true);
}

bool NMeterLayer::UpdateHistory(int32_t points) {
  if (!source) return false;
  // The length is set before the copy, and the curve's pointer and count are taken after it, so
  // that they match the array as the copy left it. The copy runs even when the length could not be
  // set.
  const bool resized = NMeterGraph::UpdateHistory(points);
  source->CopyHistory(history, curve.startPosition);
  curve.points = history.Items();
  curve.pointCount = history.Count();
  return resized;
}

void NMeterLayer::ShowDisplay() {
  if (!curve.owner) return;
  const NRect area = curve.owner->GetGraphArea();
  // Right is inclusive: an area from 10 to 109 asks for 100 points, one per column.
  UpdateHistory(std::max(0, area.Right - area.Left + 1));
  curve.owner->RepaintLayer(curve);
}
