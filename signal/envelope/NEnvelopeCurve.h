#pragma once
// The compiled, evaluable form of an NEnvelope: its segments sorted by End,
// evaluated at one x with a remembered segment, at arrays of x and along
// ramps through the curve kernels.
//
// A curve belongs to one user and is read and rebuilt on that user's thread
// (normally the audio thread, once per block). Evaluation takes no lock,
// allocates and throws nothing; Build takes the envelope's Lock shared and is
// a version check when nothing changed. Nothing in a built curve refers to
// the envelope, so it stays valid while the envelope changes.

#include <cstdint>

#include "core/containers/NArray.h"
#include "signal/envelope/NEnvelopePoint.h"
#include "signal/envelope/ShapeCurve.h"

class NEnvelope;

// The open ends of a curve; minus it marks a placeholder during a build.
inline constexpr double kCurveInfinity = 1.7e308;

// A "Smooth 1" or "Smooth 2" stretch, completed after the first pass from the
// points around it: i - 2, i - 1, i and i + 1 (clamped to the ends), the
// stretch running from point i - 1 to point i.
struct NDeferredSegment {
  int32_t Index; // of the placeholder segment
  int32_t Type;
  NCurvePoint Points[4];
};
static_assert(sizeof(NDeferredSegment) == 72);

class NEnvelopeCurve {
public:
  NEnvelopeCurve() = default;
  NEnvelopeCurve(const NEnvelopeCurve&) = delete;
  NEnvelopeCurve& operator=(const NEnvelopeCurve&) = delete;

  // Compiles the envelope when force is set, its Version is 0 or differs from
  // the last build, or it is another envelope; returns whether it rebuilt.
  // ignoreSlots false takes bound point parameters from the envelope's slots.
  // Every call restarts sequential evaluation at MinX. Raises "Invalid
  // control point type." for a type outside 0 .. 12, leaving a curve that
  // evaluates inside its segments. Takes the envelope's Lock shared.
  bool Build(const NEnvelope& envelope, bool ignoreSlots, bool force);
  // Whether Build without force would keep the curve: it was built from
  // envelope at its present Version. Reads the Version without the Lock,
  // so the caller holds the Lock or is the envelope's one writer.
  bool IsBuiltFrom(const NEnvelope& envelope) const;
  // Build with both flags off, for renderers that fill buffers from the
  // curve: a member curve rebuilt in place allocates nothing once its arrays
  // hold the envelope's points.
  bool BuildFrom(const NEnvelope& envelope) { return Build(envelope, false, false); }
  // Holds the storage a build of an envelope of up to points points needs
  // (its segments, smoothed corners included, and the working copies), so
  // that no later build within that size allocates. Set-up; raises
  // std::bad_alloc and then holds what it reserved so far.
  void Reserve(int32_t points);

  // Sequential evaluation from the segment of the last call: increasing x
  // costs one comparison in the common case. 0 for a curve never built.
  double ValueAt(double x) {
    const int32_t last = Segments.Count() - 1;
    if (last < 0) return 0;
    const ShapeCurve* segments = Segments.Items();
    int32_t k = SegmentIndex;
    if (x < LastX)
      while (k > 0 && x < segments[k - 1].End())
        --k;
    while (k < last && x >= segments[k].End())
      ++k;
    SegmentIndex = k;
    LastX = x;
    return segments[k].ValueAt(x);
  }

  // The same value without the search state: a binary search over the
  // segment ends, so a reader on another thread (a display) never writes the
  // cache the sequential evaluation keeps.
  double ValueAtWithoutCache(double x) const {
    const int32_t last = Segments.Count() - 1;
    if (last < 0) return 0;
    const ShapeCurve* segments = Segments.Items();
    int32_t low = 0, high = last;
    while (low < high) {
      const int32_t middle = low + (high - low) / 2;
      if (x >= segments[middle].End())
        low = middle + 1;
      else
        high = middle;
    }
    return segments[low].ValueAt(x);
  }

  // One value per x, in any order: one kernel call per run of x inside one
  // segment. Leaves SegmentIndex and LastX alone.
  void Evaluate(float* out, const float* x, int32_t count) const;
  // out[i] at start + i step; returns the segment the rendering ended in
  // (one more when the last run stopped at that segment's end) and leaves
  // LastX at the x after the last sample.
  int32_t RenderRamp(float* out, double start, double step, int32_t count);

  // Takes other's segments and evaluation state; the next build always rebuilds.
  void CopyFrom(const NEnvelopeCurve& other);
  // Frees the arrays and forgets the envelope.
  void Clear();
  // A new record at the end of Segments, for the build to fill.
  ShapeCurve& AppendSegment();

  // The x interval smoothed around curve point f.
  void GetSmoothingRange(int32_t f, double& left, double& right) const;
  // Orders CurvePoints like NEnvelope::SortPoints.
  void SortPoints();

  NSmallArray<NEnvelopePoint, 8, NAlignedHeap> CurvePoints;
  NSmallArray<NDeferredSegment, 8, NAlignedHeap> DeferredSegments;
  NSmallArray<ShapeCurve, 8, NAlignedHeap> Segments;
  int32_t BuiltVersion = -1;
  const NEnvelope* BuiltFrom = nullptr;
  double LastX = 0;
  int32_t SegmentIndex = 0;
  double RangeMinX = 0;
  double RangeMaxX = 1;
  double ZeroTailX = kCurveInfinity;

private:
  void CopyPoints(const NEnvelope& envelope, bool useSlots);
  void AppendStretch(int32_t i);
  void CompleteDeferred(const NDeferredSegment& entry);
  void EndFailedBuild(int32_t i);
  void SmoothCorners();
  void SmoothCorner(int32_t f, bool& seen);

  NArray<NEnvelopePoint, 0, NAlignedHeap> mSortScratch; // used beyond the stack's share
};
