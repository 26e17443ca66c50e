#pragma once
// One parameter's path over processing samples: breakpoints {position,
// normalised value} that the block interpolation walks, and the lists that
// hold the ramps in play and the spare ones. Positions count from the
// current point of the block; points stay sorted, equal positions allowed.
// Inside a block (Pass) the path may start further into the array and the
// points after its first two may lag behind; Settle puts it back in place.
// Between blocks, and after every other operation, a ramp is settled: its
// pointCount points are points[0] onwards, in place.
// Nothing here allocates except the spares made by Reserve.

#include <algorithm>
#include <climits>
#include <cstdint>

class NParameterBase;

struct NParameterRamp {
  static constexpr int32_t kMaxPoints = 64;
  // A change for anywhere in the next block; set to the block length there.
  static constexpr int32_t kEndOfBlock = INT32_MAX;

  struct Point {
    int32_t position;
    double value;
  };

  NParameterRamp* previous = nullptr;
  NParameterRamp* next = nullptr;
  int32_t parameterIndex = -1;
  int8_t pointCount = 0;
  bool subBlock = false; // the parameter asks for short sub-blocks while it ramps
  // The registry's parameter of the index, while the ramp is in play.
  NParameterBase* parameter = nullptr;

  // From the current value now to target at position.
  void Start(int32_t index, double current, int32_t position, double target, bool shortBlocks);
  // An end-of-block target moves to the block's end.
  void ResolveEndOfBlock(int32_t samples);
  // Call after changing the points of a settled ramp directly.
  void PointsChanged() { UpdateSlope(); }
  // A further change: replaces the points at and after position (an equal
  // position that is not the last point is kept, the new point follows it);
  // an end-of-block change becomes the only target; a full ramp replaces
  // its last point.
  void AddPoint(int32_t position, double value);
  // The value at position 0: the first point's until the ramp starts, then
  // along the first segment, limited to 0..1. A segment of no length gives
  // its later point's value.
  double ValueNow() const;
  double LastValue() const { return Path()[pointCount - 1].value; }
  // The next position at which the path bends.
  int32_t NextBreakpoint() const {
    return Path()[0].position > 0 ? Path()[0].position : Path()[1].position;
  }
  // Moves every point samples closer and drops the segments passed; true
  // when the whole path has been passed.
  bool Advance(int32_t samples);
  // Advance for a sub-block, leaving the ramp unsettled: a sub-block costs
  // the same however many points are still ahead, and a passed segment
  // only moves the start of the path.
  bool Pass(int32_t samples);
  // Puts the path back in place, as Advance would have left it.
  void Settle();
  bool IsComplete() const { return pointCount <= 2 && Path()[1].position <= 0; }

private:
  // The first point of the path.
  const Point* Path() const { return points + mFirst; }
  Point* Path() { return points + mFirst; }
  // The first segment's value change per sample, kept so that the value
  // needs no division per sub-block.
  void UpdateSlope();
  double mSlope = 0;
  // Where the path starts in points; 0 when settled.
  int32_t mFirst = 0;
  // Samples passed that the path's points after its first two still owe.
  int32_t mTailOwed = 0;

public:
  // Last, so that the links, the count and the slope that every sub-block
  // reads share the ramp's first cache line.
  Point points[kMaxPoints];
};

// The per-sub-block work, inline for the audio thread.
inline double NParameterRamp::ValueNow() const {
  const Point& p0 = Path()[0];
  const Point& p1 = Path()[1];
  if (p0.position > 0) return p0.value;
  const int64_t passed = -int64_t{p0.position};
  if (passed >= int64_t{p1.position} - p0.position) return std::clamp(p1.value, 0.0, 1.0);
  return std::clamp(p0.value + mSlope * static_cast<double>(passed), 0.0, 1.0);
}

inline bool NParameterRamp::Advance(int32_t samples) {
  const bool complete = Pass(samples);
  Settle();
  return complete;
}

inline bool NParameterRamp::Pass(int32_t samples) {
  Point* path = Path();
  // Most ramps are one segment: no point to drop, and the slope stays.
  if (pointCount == 2) {
    path[0].position -= samples;
    path[1].position -= samples;
    return path[1].position <= 0;
  }
  if (pointCount < 2) {
    for (int32_t i = 0; i < pointCount; ++i)
      path[i].position -= samples;
    return IsComplete();
  }
  path[0].position -= samples;
  path[1].position -= samples;
  mTailOwed += samples;
  if (path[1].position > 0) return false;
  // The path starts at the last point passed; its first two catch up.
  int32_t passed = 1;
  while (pointCount - passed > 2 && path[passed + 1].position - mTailOwed <= 0)
    ++passed;
  if (passed > 1) path[passed].position -= mTailOwed;
  path[passed + 1].position -= mTailOwed;
  mFirst += passed;
  pointCount = static_cast<int8_t>(pointCount - passed);
  UpdateSlope();
  return IsComplete();
}

inline void NParameterRamp::Settle() {
  if (mFirst == 0 && mTailOwed == 0) return;
  for (int32_t i = 0; i < pointCount; ++i)
    points[i] = {points[mFirst + i].position - (i >= 2 ? mTailOwed : 0), points[mFirst + i].value};
  mFirst = 0;
  mTailOwed = 0;
}

inline void NParameterRamp::Start(int32_t index, double current, int32_t position, double target,
                                  bool shortBlocks) {
  parameterIndex = index;
  points[0] = {0, current};
  points[1] = {position, target};
  pointCount = 2;
  subBlock = shortBlocks;
  mFirst = 0;
  mTailOwed = 0;
  UpdateSlope();
}

inline void NParameterRamp::UpdateSlope() {
  const Point* path = Path();
  const int64_t span = int64_t{path[1].position} - path[0].position;
  mSlope = span > 0 ? (path[1].value - path[0].value) / static_cast<double>(span) : 0;
}

// An intrusive list of ramps; it owns them and deletes them at its end.
class NParameterRampList {
public:
  NParameterRampList() = default;
  ~NParameterRampList();
  NParameterRampList(const NParameterRampList&) = delete;
  NParameterRampList& operator=(const NParameterRampList&) = delete;

  NParameterRamp* Head() const { return mHead; }
  int32_t Count() const { return mCount; }
  bool IsEmpty() const { return mCount == 0; }
  void PushFront(NParameterRamp* ramp);
  // Null when empty.
  NParameterRamp* PopFront();
  void Unlink(NParameterRamp* ramp);
  // Moves every ramp of other, in order, behind this list's tail.
  void AppendAll(NParameterRampList& other);
  // The first ramp of the parameter, searched from the head.
  NParameterRamp* Find(int32_t index) const;
  // Adds new ramps until the list holds count.
  void Reserve(int32_t count);

private:
  NParameterRamp* mHead = nullptr;
  NParameterRamp* mTail = nullptr;
  int32_t mCount = 0;
};

// Every ramp started or retired passes through these: inline.
inline void NParameterRampList::PushFront(NParameterRamp* ramp) {
  ramp->previous = nullptr;
  ramp->next = mHead;
  if (mHead)
    mHead->previous = ramp;
  else
    mTail = ramp;
  mHead = ramp;
  ++mCount;
}

inline NParameterRamp* NParameterRampList::PopFront() {
  NParameterRamp* ramp = mHead;
  if (ramp) Unlink(ramp);
  return ramp;
}

inline void NParameterRampList::Unlink(NParameterRamp* ramp) {
  (ramp->previous ? ramp->previous->next : mHead) = ramp->next;
  (ramp->next ? ramp->next->previous : mTail) = ramp->previous;
  ramp->previous = ramp->next = nullptr;
  --mCount;
}
