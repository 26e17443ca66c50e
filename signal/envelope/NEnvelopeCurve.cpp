#include "signal/envelope/NEnvelopeCurve.h"

#include <cmath>
#include <limits>

#include "platform/ipp/NIppVector.h"

void NEnvelopeCurve::Evaluate(float* out, const float* x, int32_t count) const {
  const int32_t last = Segments.Count() - 1;
  if (last < 0) {
    if (count > 0) ippsZero_32f(out, count);
    return;
  }
  const ShapeCurve* segments = Segments.Items();
  int32_t k = 0;
  for (int32_t i = 0; i < count;) {
    const double first = x[i];
    while (k > 0 && first < segments[k - 1].End())
      --k;
    while (k < last && first >= segments[k].End())
      ++k;
    const double hi = segments[k].End();
    const double lo = k > 0 ? segments[k - 1].End() : -std::numeric_limits<double>::infinity();
    int32_t n = 1;
    while (i + n < count) {
      const double next = x[i + n];
      if (!(next >= lo && next < hi)) break;
      ++n;
    }
    segments[k].RenderArray(out + i, x + i, n);
    i += n;
  }
}

int32_t NEnvelopeCurve::RenderRamp(float* out, double start, double step, int32_t count) {
  const int32_t last = Segments.Count() - 1;
  if (last < 0) {
    if (count > 0) ippsZero_32f(out, count);
    return 0;
  }
  const ShapeCurve* segments = Segments.Items();
  int32_t k = 0;
  while (k < last && !(segments[k].End() > start))
    ++k;
  int32_t remaining = count;
  while (remaining > 0) {
    int32_t n = remaining;
    bool next = false;
    if (k < last) {
      // Compared as a double: an empty step or a huge distance gives no int.
      const double e = std::ceil((segments[k].End() - start) / step);
      if (e < remaining) {
        n = e > 0 ? static_cast<int32_t>(e) : 0;
        next = true;
      }
    }
    if (n > 0) segments[k].RenderRamp(out, start, step, n);
    out += n;
    start += n * step;
    remaining -= n;
    if (next) ++k;
  }
  LastX = start;
  return k;
}

void NEnvelopeCurve::CopyFrom(const NEnvelopeCurve& other) {
  if (&other == this) return;
  Segments.Assign(other.Segments);
  LastX = other.LastX;
  SegmentIndex = other.SegmentIndex;
  RangeMinX = other.RangeMinX;
  RangeMaxX = other.RangeMaxX;
  ZeroTailX = other.ZeroTailX;
  BuiltVersion = -1;
  BuiltFrom = nullptr;
}

void NEnvelopeCurve::Clear() {
  BuiltFrom = nullptr;
  CurvePoints.Free();
  DeferredSegments.Free();
  Segments.Free();
}

ShapeCurve& NEnvelopeCurve::AppendSegment() {
  return Segments.Add(ShapeCurve{});
}
