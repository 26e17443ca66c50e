#pragma once
// A graph of points exposed as numbered parameters, four per point: index / 4
// is the point, index mod 4 which of its values (x, y, curvature, and the
// value of its two further fields). Each value arrives as a position 0..1.
//
// The graph's owner keeps the points and their lock; the binding writes
// under that lock and counts every write in the graph's version, which the
// renderers compare to learn of changes.

#include <cstdint>

#include "core/NArray.h"
#include "core/NLockable.h"

struct NGraphPoint {
  // Blocks writes of every value; of x; of y.
  static constexpr uint8_t kLocked = 0x40;
  static constexpr uint8_t kFixedX = 0x01;
  static constexpr uint8_t kFixedY = 0x02;

  double x = 0;
  double y = 0;
  double curvature = 0; // -1..1
  double further[2] = {0, 0};
  uint8_t flags = 0;
};

struct NPointGraph {
  NArray<NGraphPoint> points; // by rising x
  double xMin = 0;
  double xMax = 1;
  double yMin = 0;
  double yMax = 1;
  NLockable* lock = nullptr; // none: the graph is not shared
  int32_t version = 0;
};

class NPointGraphBinding {
public:
  // Consecutive points stay at least this far apart in x.
  static constexpr double kMinimumGap = 1e-10;

  explicit NPointGraphBinding(NPointGraph& graph) : mGraph(graph) {}
  virtual ~NPointGraphBinding() = default;

  // While active (a count above 0), writes value number index mod 4 of point
  // index / 4 under the graph's lock and counts the write in its version; an
  // index beyond the points writes nothing.
  virtual void SetValue(int32_t index, double position);

  void SetCount(int32_t count) { mCount = count; }
  bool IsActive() const { return mCount > 0; }
  NPointGraph& GetGraph() { return mGraph; }

private:
  // The point-writing rule; false when index names no point.
  bool WritePoint(int32_t index, double position);

  NPointGraph& mGraph;
  int32_t mCount = 0;
};
