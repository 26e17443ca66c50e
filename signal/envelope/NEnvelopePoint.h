#pragma once
// One control point of an envelope: its position, the shape of the segment
// that starts at it and the smoothing of the corner it makes. A plain record:
// envelopes own points through pointers, compiled curves copy them by value.

#include <cstdint>

#include "text/strings/NString.h"

struct NStoreContext;

// The shape of the segment from a point to the next one; stored by name.
enum EnvelopePointType : int32_t {
  kPointMode1 = 0,      // "Mode 1": quadratic
  kPointMode2 = 1,      // "Mode 2": quartic
  kPointMode3 = 2,      // "Mode 3": power
  kPointFree1 = 3,      // "Free 1": quadratic Bezier, curved in both axes
  kPointDouble1 = 4,    // "Double 1": two quartic halves
  kPointDouble2 = 5,    // "Double 2": two power halves
  kPointSmooth1 = 6,    // "Smooth 1": cubic matching the neighbouring segments
  kPointSmooth2 = 7,    // "Smooth 2": cubic with tangents from the neighbouring points
  kPointStairs = 8,     // "Stairs" and the other multi-shape types: Curvature sets the count
  kPointPulses = 9,     // "Pulses"
  kPointSaw = 10,       // "Saw"
  kPointTriangles = 11, // "Triangles"
  kPointSines = 12,     // "Sines"
};
inline constexpr int32_t kEnvelopePointTypeCount = 13;

// How the corner at a point is rounded: 0 "Mode 1" (a quadratic Bezier where
// the tangents meet inside the range), 1 "Mode 2" (a cubic).
enum EnvelopeSmoothingType : int32_t {
  kSmoothingMode1 = 0,
  kSmoothingMode2 = 1,
};

// PointFlags bits.
enum : uint8_t {
  kPointFixedX = 0x01,
  kPointFixedY = 0x02,
  kPointLockSides = 0x04,    // SmoothX2 follows SmoothX1
  kPointProportional = 0x08, // the smoothing area is defined by the smaller side
  kPointSelected = 0x10,
  kPointLocked = 0x40,            // editors and point parameters leave the point alone
  kPointIntegralCurvature = 0x80, // multi-shape counts are whole numbers
};
inline constexpr uint8_t kDefaultPointFlags =
    kPointLockSides | kPointProportional | kPointIntegralCurvature;

// The usage bits of a type: which curvature its segment reads, and whether
// editors change the curvature in fine steps. 0 for a type outside 0 .. 12.
enum : uint8_t {
  kTypeUsesCurvatureX = 0x01,
  kTypeUsesCurvature = 0x02,
  kTypeFineCurvature = 0x04,
};
uint8_t EnvelopePointTypeUsage(int32_t type);

struct NEnvelopePoint {
  NEnvelopePoint() = default;
  NEnvelopePoint(double x, double y, double curvature) : X(x), Y(y), Curvature(curvature) {}

  // Back to the default shape; FixedX, FixedY, Selected and bit 5 stay.
  void ResetShape();
  // Takes the type, smoothing type and the smoothing-shape flags of other,
  // not its amounts.
  void CopyShape(const NEnvelopePoint& other);
  // The editors' description of the curvature ("-35%", "4 stairs", ...).
  NString GetCurvatureText() const;
  // N of the multi-shape types: 64 Curvature^2, rounded to a whole number of
  // at least 1 with IntegralCurvature, else at least 0.5.
  double MultiShapeCount() const;

  // Writes or reads the point's attributes; a read takes the older flag
  // forms and keeps every number finite and within its range.
  void Store(const NStoreContext& context);

  bool Has(uint8_t flags) const { return (PointFlags & flags) == flags; }

  double X = 0;
  double Y = 0;
  uint8_t PointFlags = kDefaultPointFlags;
  double CurvatureX = 0; // -1 .. 1, read by "Free 1" only
  double Curvature = 0;  // -1 .. 1
  double SmoothX1 = 0;   // 0 .. 1 of the left half gap
  double SmoothX2 = 0;   // 0 .. 1 of the right half gap
  int32_t Type = kPointMode2;
  int32_t SmoothingType = kSmoothingMode1;
};
static_assert(sizeof(NEnvelopePoint) == 64);

// -1, 0 or 1: the order of points: by X, values within 1e-10 being equal,
// and among equal ones a point fixed in both axes first.
int32_t CompareEnvelopePoints(const NEnvelopePoint& a, const NEnvelopePoint& b);
