#include "dsp/dynamics/TransferCurve.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NArray.h"

namespace {

constexpr double kToDecibels = 8.685889638065037;
constexpr double kFromDecibels = 0.11512925464970228;
constexpr double kTolerance = 1e-10;
constexpr double kBottom = -140;       // dB, the scale's lowest level
constexpr double kLowestLevel = 1e-7;  // the level of kBottom
constexpr double kLowestFloor = 1e-40; // the floor level's least value
constexpr double kUnlimited = 96;      // dB of range
constexpr double kInfinity = 1.7e308;
constexpr double kExtendedX = 1584.893192461114; // 64 dB
constexpr double kExtendedDecibels = 64;

// One node of the chain: the straight piece to its right rises by dx / r.
struct Node {
  double x; // dB
  double a; // -1 compressing, else the expansion ratio
  double r;
  double knee;
  double range; // dB
  double y;     // dB
};
// Each threshold makes at most two nodes, the ends and the floor four more:
// up to six thresholds the chain stays on the stack.
constexpr int32_t kInlineNodes = 16;
using Nodes = NArray<Node, kInlineNodes>;

double Decibels(double level) {
  return kToDecibels * std::log(level);
}

double Level(double decibels) {
  return decibels > kBottom + kTolerance ? std::exp(decibels * kFromDecibels) : 0;
}

// NaN counts as the least level too.
double AtLeast(double level, double least) {
  return level >= least ? level : least;
}

bool IsUnlimited(double range) {
  return std::abs(range - kUnlimited) <= kTolerance;
}

double EffectiveRatio(double ratio) {
  return std::abs(ratio - 20) <= kTolerance ? kInfinity : ratio;
}

// Removes the nodes 1 .. end - 1.
void RemoveAfterFirst(Nodes& nodes, int32_t end) {
  for (int32_t j = end - 1; j >= 1; --j)
    nodes.RemoveAt(j);
}

void ShiftBefore(Nodes& nodes, int32_t end, double dy) {
  for (int32_t j = 0; j < end; ++j)
    nodes[j].y += dy;
}

// The expanding node i, whose y the pass has just set; returns the next i.
int32_t Expand(Nodes& nodes, int32_t i, double dy) {
  const Node p = nodes[i - 1];
  Node& c = nodes[i];
  const double ks = IsUnlimited(c.range) ? kBottom : c.x - c.range;
  if (p.x < ks - kTolerance || std::abs(p.r - 1) >= kTolerance) {
    const double xs = std::max(ks, (p.x + c.x) / 2);
    const double ys = (xs - c.x) * c.a + c.y;
    if (ys > kBottom) {
      c.r = p.r;
      const double adjust = std::min(ys - p.y - dy / 2, 0.0);
      const Node start{xs, c.a, c.a, c.knee, kUnlimited, ys};
      nodes.Insert(i, start);
      ShiftBefore(nodes, i, adjust);
      return i + 2;
    }
    const Node zero{c.x + (kBottom - c.y) / c.a, c.a, c.r, c.knee, kUnlimited, kBottom};
    RemoveAfterFirst(nodes, i);
    nodes.Insert(1, zero);
    return 3;
  }
  const double yb = c.y - (c.x - p.x) * c.a;
  if (yb >= kBottom) {
    if (yb - p.y != 0) ShiftBefore(nodes, i, yb - p.y);
    nodes[i - 1].r = c.a;
    return i + 1;
  }
  const Node zero{c.x + (kBottom - c.y) / c.a, c.a, c.a, c.knee, c.range, kBottom};
  nodes.Insert(i, zero);
  RemoveAfterFirst(nodes, i);
  return 3;
}

// The compressing node i: a limited range ends in a node where the slope
// before the threshold returns.
int32_t Compress(Nodes& nodes, int32_t i) {
  const Node p = nodes[i - 1];
  const Node c = nodes[i];
  if (c.r > 0 && i < nodes.Count() - 1 && !IsUnlimited(c.range)) {
    const double xe = c.x + c.range;
    if (xe < nodes[i + 1].x - kTolerance)
      nodes.Insert(i + 1, Node{xe, -1, p.r, c.knee, kUnlimited, c.y});
  }
  return i + 1;
}

void ApplyThresholds(Nodes& nodes) {
  for (int32_t i = 1; i < nodes.Count();) {
    const Node& p = nodes[i - 1];
    Node& c = nodes[i];
    const double dy = (c.x - p.x) / p.r;
    c.y = p.y + dy;
    i = c.a > 0 ? Expand(nodes, i, dy) : Compress(nodes, i);
  }
}

// The y on the line through nodes lo and hi at x; the right node's y across
// a zero gap.
double Interpolate(const Node& lo, const Node& hi, double x) {
  const double gap = hi.x - lo.x;
  return gap != 0 ? lo.y + (hi.y - lo.y) * (x - lo.x) / gap : hi.y;
}

// Nodes below the scale move up onto it where the chain crosses -140 dB.
void ClampToBottom(Nodes& nodes) {
  int32_t u = 0;
  while (u < nodes.Count() && !(nodes[u].y + kTolerance >= kBottom))
    ++u;
  if (u == 0 || u == nodes.Count()) return;
  const Node lo = nodes[u - 1], hi = nodes[u];
  nodes[u - 1].x = lo.x + (hi.x - lo.x) * (kBottom - lo.y) / (hi.y - lo.y);
  for (int32_t j = 0; j < u; ++j)
    nodes[j].y = kBottom;
}

void ApplyFloor(Nodes& nodes, const TransferFloor& floor) {
  const double xr = Decibels(AtLeast(floor.level, kLowestLevel));
  const double yf = Decibels(floor.floorLevel > kLowestFloor ? floor.floorLevel : kLowestFloor);
  const int32_t count = nodes.Count();
  int32_t v = count - 1;
  if (count > 2) {
    for (int32_t k = 1; k < count; ++k)
      if (xr <= nodes[k].x + kTolerance) {
        v = k;
        break;
      }
  }
  const double yr = Interpolate(nodes[v - 1], nodes[v], xr);
  RemoveAfterFirst(nodes, v);
  nodes.Insert(1, Node{xr, -1, 1, floor.knee, kUnlimited, yr});
  nodes.Insert(1, Node{xr - floor.range, -1, 1, floor.knee, kUnlimited, yf});
  nodes[0].y = std::min(nodes[0].y, yf);
}

void AppendPoint(NEnvelope& envelope, double x, double y, double knee) {
  NEnvelopePoint* point = envelope.AddNewPoint(x, y, 0);
  point->SmoothX1 = point->SmoothX2 = knee;
}

} // namespace

double BuildTransferCurve(const TransferSegment* segments, int32_t count,
                          const TransferFloor* floor, NEnvelope& envelope, double top,
                          bool extend) {
  envelope.AddNewPoint(0, 0, 0);
  Nodes nodes;
  nodes.Add({kBottom, -1, 1, 0, kUnlimited, kBottom});
  double lowest = kInfinity;
  for (int32_t k = 0; k < count; ++k) {
    const TransferSegment& s = segments[k];
    const double threshold = AtLeast(s.threshold, kLowestLevel);
    lowest = std::min(lowest, threshold);
    const double ratio = EffectiveRatio(s.ratio);
    nodes.Add(
        {Decibels(threshold), s.compress ? -1 : ratio, s.compress ? ratio : 1, s.knee, s.range, 0});
  }
  nodes.Add({top, -1, 1, 0, kUnlimited, 0});
  nodes.Sort([](const Node& a, const Node& b) { return (a.x > b.x) - (a.x < b.x); });
  ApplyThresholds(nodes);
  ClampToBottom(nodes);
  if (floor) ApplyFloor(nodes, *floor);
  for (int32_t k = 0; k < nodes.Count(); ++k)
    AppendPoint(envelope, Level(nodes[k].x), Level(nodes[k].y), nodes[k].knee);
  const Node &last = nodes[nodes.Count() - 1], &previous = nodes[nodes.Count() - 2];
  if (extend && std::abs(last.x - previous.x) >= kTolerance) {
    const double slope = (last.y - previous.y) / (last.x - previous.x);
    const double y = (kExtendedDecibels - last.x) * slope + last.y;
    AppendPoint(envelope, kExtendedX, std::exp(y * kFromDecibels), 0);
  }
  envelope.SortPoints();
  envelope.RemoveDuplicates();
  envelope.Point(0).PointFlags |= kPointFixedX;
  envelope.Point(envelope.PointCount() - 1).PointFlags |= kPointFixedX;
  return lowest;
}
