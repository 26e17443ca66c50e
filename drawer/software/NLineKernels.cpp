/*
 * Scales a segment to unit length: (0, 0) to (3, 4) gives (0.6, 0.8).
 */
#include "drawer/software/NLineKernels.h"

#include <cmath>

NLineStep LineStepOf(const NPointD& from, const NPointD& to) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return {};
  return {dx / length, dy / length};
}
