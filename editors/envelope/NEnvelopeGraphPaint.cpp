// The envelope graph's painting and its preset pictures.

#include <algorithm>

#include "editors/envelope/NEnvelopeGraph.h"

void NEnvelopeGraph::RenderSamples(NEnvelopeCurve& curve, float* out, double start, double step,
                                   int32_t count) {
  if (count <= 0) return;
  const int32_t segment = curve.RenderRamp(out, start, step, count);
  curve.SegmentIndex = std::clamp(segment, 0, std::max(curve.Segments.Count() - 1, 0));
  curve.LastX = start + (count - 1) * step;
}

uint32_t NEnvelopeGraph::HandleFillColor(uint32_t line) {
  const uint32_t r = (line >> 16) & 0xff, g = (line >> 8) & 0xff, b = line & 0xff;
  const uint32_t m = std::max({r, g, b});
  uint32_t rgb;
  if (m >= 128)
    rgb = 0;
  else if (m == 0)
    rgb = 0xffffff;
  else
    rgb = ((r * 255 / m) << 16) | ((g * 255 / m) << 8) | (b * 255 / m);
  return (line & 0xff000000u) | rgb;
}

void NEnvelopeGraph::Paint(NGraphControl& control, NDrawer& drawer) {
  (void)control, (void)drawer;
}

bool NEnvelopeGraph::GetPresetCaption(NXmlElement& element, NCaptionHandle& caption) {
  (void)element, (void)caption;
  return false;
}

void NEnvelopeGraph::PaintThumbnail(const NEnvelope& envelope, NDrawer& drawer, BlendMode mode) {
  (void)envelope, (void)drawer, (void)mode;
}
