/*
 * Writes single values of a graph's points from normalised positions. SetValue takes the graph's
 * lock, lets WritePoint apply the rules and then advances the version, so points and version
 * change under one lock.
 */
#include "params/NPointGraphBinding.h"

#include <algorithm>
#include <limits>

#include "core/NScopedLock.h"

void NPointGraphBinding::SetValue(int32_t index, double position) {
  if (!IsActive()) return;
  NScopedLock lock = NScopedLock::NScopedLockOptional(mGraph.lock, true, true);
  if (!WritePoint(index, position)) return;
  // The version wraps to 0, never into the negative numbers readers reserve.
  const int32_t version = mGraph.version;
  mGraph.version = version == std::numeric_limits<int32_t>::max() || version < -1 ? 0 : version + 1;
}

bool NPointGraphBinding::WritePoint(int32_t index, double position) {
  // The sign is tested separately because -1 / 4 is 0 and would name the first point. Index 6 is
  // point 1, value 2: its curvature.
  if (index < 0 || index / 4 >= mGraph.points.Count()) return false;
  const int32_t at = index / 4;
  NGraphPoint& point = mGraph.points[at];
  // A locked point still counts as found, so the version advances although nothing changed; the
  // same goes for a fixed x or y.
  if ((point.flags & NGraphPoint::kLocked) != 0) return true;
  switch (index % 4) {
  case 0: {
    if ((point.flags & NGraphPoint::kFixedX) != 0) break;
    double x = mGraph.xMin + position * (mGraph.xMax - mGraph.xMin);
    // The neighbours limit x so that the points stay in rising order. With a range of 0..2,
    // position 0.5 asks for 1, but a next point at 0.8 holds it just below 0.8.
    if (at > 0) x = std::max(x, mGraph.points[at - 1].x + kMinimumGap);
    if (at + 1 < mGraph.points.Count()) x = std::min(x, mGraph.points[at + 1].x - kMinimumGap);
    point.x = x;
    break;
  }
  case 1:
    if ((point.flags & NGraphPoint::kFixedY) == 0)
      point.y = mGraph.yMin + position * (mGraph.yMax - mGraph.yMin);
    break;
  case 2:
    point.curvature = 2 * position - 1;
    break;
  default:
    point.further[0] = position;
    point.further[1] = position;
    break;
  }
  return true;
}
