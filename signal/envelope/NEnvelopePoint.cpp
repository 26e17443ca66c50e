/*
 * Holds the rules of a single control point: which shape parameters a segment type reads, how
 * curvature becomes a count of repeated shapes and a display text, and how two points are ordered.
 * The curve build uses the same usage bits, count and order, so a change here alters compiled
 * curves as well as texts.
 */
#include "signal/envelope/NEnvelopePoint.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NRounding.h"
#include "text/format/NFormat.h"

namespace {

constexpr double kTolerance = 1e-10;

// Singular and plural item names of the multi-shape types 8 to 12.
struct ItemNames {
  const char* one;
  const char* many;
};
// Indexed by Type - kPointStairs, so the rows must keep the order of the type values.
constexpr ItemNames kItemNames[] = {{"1 stair", " stairs"},
                                    {"1 pulse", " pulses"},
                                    {"1 tooth", " teeth"},
                                    {"1 triangle", " triangles"},
                                    {"1 wave", " waves"}};

int64_t Percent(double curvature) {
  // Halves go to the even neighbour: 0.125 gives 12 and 0.375 gives 38.
  return static_cast<int64_t>(RoundHalfEven(curvature * 100));
}

} // namespace

uint8_t EnvelopePointTypeUsage(int32_t type) {
  switch (type) {
  case kPointMode1:
  case kPointMode2:
  case kPointMode3:
  case kPointDouble1:
  case kPointDouble2:
    return kTypeUsesCurvature | kTypeFineCurvature;
  case kPointFree1:
    return kTypeUsesCurvatureX | kTypeUsesCurvature;
  case kPointSmooth1:
  case kPointSmooth2:
    return kTypeFineCurvature;
  case kPointStairs:
  case kPointPulses:
  case kPointSaw:
  case kPointTriangles:
  case kPointSines:
    return kTypeUsesCurvature;
  default:
    return 0;
  }
}

void NEnvelopePoint::ResetShape() {
  CurvatureX = Curvature = SmoothX1 = SmoothX2 = 0;
  Type = kPointMode2;
  SmoothingType = kSmoothingMode1;
  // Bits within 0x33 survive, the default bits are set, and the others are cleared.
  PointFlags = static_cast<uint8_t>((PointFlags & 0x33) | kDefaultPointFlags);
}

void NEnvelopePoint::CopyShape(const NEnvelopePoint& other) {
  Type = other.Type;
  SmoothingType = other.SmoothingType;
  constexpr uint8_t shape = kDefaultPointFlags;
  // Only the shape bits come from other; the position, curvatures and remaining flags stay.
  PointFlags = static_cast<uint8_t>((PointFlags & ~shape) | (other.PointFlags & shape));
}

double NEnvelopePoint::MultiShapeCount() const {
  // Squaring drops the sign: 0.25 and -0.25 both give 4, and 0.5 gives 16.
  const double t = 64 * Curvature * Curvature;
  if (Has(kPointIntegralCurvature)) return std::max(std::floor(t + 0.5), 1.0);
  // The floor of 0.5 keeps the n - 0.5 periods of triangles and sines from going negative.
  return std::max(t, 0.5);
}

NString NEnvelopePoint::GetCurvatureText() const {
  if (Type == kPointFree1)
    return NFormat("{0}% x {1}%").ArgInt(Percent(CurvatureX)).ArgInt(Percent(Curvature)).GetText();
  if (Type >= kPointStairs && Type <= kPointSines) {
    const ItemNames& names = kItemNames[Type - kPointStairs];
    // The text shows a whole number even where the curve uses a fraction: curvature 0.3 gives 5.76
    // and reads as 6.
    const double n = RoundHalfEven(MultiShapeCount());
    if (n < 2) return NString::FromAnsi(names.one);
    return NString::FromInt(static_cast<int64_t>(n), 10, 0, u' ')
        .Append(NString::FromAnsi(names.many));
  }
  if (EnvelopePointTypeUsage(Type) & kTypeUsesCurvature)
    return NString::FromInt(Percent(Curvature), 10, 0, u' ').Append(NString("%"));
  return NString();
}

int32_t CompareEnvelopePoints(const NEnvelopePoint& a, const NEnvelopePoint& b) {
  if (a.X < b.X - kTolerance) return -1;
  if (a.X > b.X + kTolerance) return 1;
  constexpr uint8_t fixed = kPointFixedX | kPointFixedY;
  const bool aFixed = a.Has(fixed), bFixed = b.Has(fixed);
  // At one x a fixed point precedes a free one; two of a kind compare equal, so a stable sort
  // keeps their order.
  if (aFixed && !bFixed) return -1;
  if (bFixed && !aFixed) return 1;
  return 0;
}
