/*
 * Evaluates a compiled curve over arrays of x and along ramps by cutting the samples into runs
 * that lie in one segment and handing each run to that segment's kernel. Segment k covers the x
 * from the End of segment k - 1 up to, but not including, its own End, so the searches rely on
 * ends that never decrease. Without segments both renderers write zeros.
 */
#include "signal/envelope/NEnvelopeCurve.h"

#include <emmintrin.h>

#include <cmath>
#include <limits>

#include "platform/ipp/NIppVector.h"

namespace {

// How many of x[0 .. count) from x[0] on lie in [lo, hi), x[0] counted as
// inside: the samples are compared as doubles, four a step while all of
// them are inside, then one at a time (NaN lies nowhere).
int32_t RunInside(const float* x, int32_t count, double lo, double hi) {
  const __m128d low = _mm_set1_pd(lo), high = _mm_set1_pd(hi);
  int32_t n = 1;
  for (; n + 4 <= count; n += 4) {
    const __m128 f = _mm_loadu_ps(x + n);
    const __m128d a = _mm_cvtps_pd(f), b = _mm_cvtps_pd(_mm_movehl_ps(f, f));
    const __m128d inA = _mm_and_pd(_mm_cmpge_pd(a, low), _mm_cmplt_pd(a, high));
    const __m128d inB = _mm_and_pd(_mm_cmpge_pd(b, low), _mm_cmplt_pd(b, high));
    // A step with a sample outside is not counted; the scalar loop goes over the same four again
    // and finds the exact end.
    if (_mm_movemask_pd(_mm_and_pd(inA, inB)) != 3) break;
  }
  for (; n < count; ++n) {
    const double next = x[n];
    if (!(next >= lo && next < hi)) break;
  }
  return n;
}

} // namespace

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
    // The first sample is counted untested, so a NaN, which moves neither search loop, still
    // advances i by one.
    const int32_t n = RunInside(x + i, count - i, lo, hi);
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
      // With End 1, start 0 and step 0.25, e is 4: the samples 0 to 0.75 stay here and the one at
      // 1 opens the next segment. An infinite or NaN e fails the test, and this segment takes all
      // that remain.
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
  // A null BuiltFrom makes IsBuiltFrom fail for every envelope, whatever its version.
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
