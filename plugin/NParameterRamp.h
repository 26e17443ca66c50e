#pragma once
// One parameter's path over processing samples: breakpoints {position,
// normalised value} that the block interpolation walks, and the lists that
// hold the ramps in play and the spare ones. Positions count from the
// current point of the block; points stay sorted, equal positions allowed.
// Inside a block the points after the first two may lag behind (Pass);
// Settle catches them up, and every other operation finds them caught up.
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
  double LastValue() const { return points[pointCount - 1].value; }
  // The next position at which the path bends.
  int32_t NextBreakpoint() const {
    return points[0].position > 0 ? points[0].position : points[1].position;
  }
  // Moves every point samples closer and drops the segments passed; true
  // when the whole path has been passed.
  bool Advance(int32_t samples);
  // Advance for a sub-block: the points after the first two keep their
  // positions and owe the samples until a segment is passed or Settle, so
  // that a sub-block costs the same however many points are still ahead.
  bool Pass(int32_t samples);
  // Moves the points that lag behind to where Advance would have them.
  void Settle();
  bool IsComplete() const { return pointCount <= 2 && points[1].position <= 0; }

private:
  // The first segment's value change per sample, kept so that the value
  // needs no division per sub-block.
  void UpdateSlope();
  double mSlope = 0;
  // Samples passed that the points after the first two still owe.
  int32_t mTailOwed = 0;

public:
  // Last, so that the links, the count, the slope and the first points that
  // every sub-block reads share the ramp's first cache line.
  Point points[kMaxPoints];
};

// The per-sub-block work, inline for the audio thread.
inline double NParameterRamp::ValueNow() const {
  const Point& p0 = points[0];
  const Point& p1 = points[1];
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

// The per-sub-block work, inline: a call to memmove costs more than the
// few points a ramp carries.
inline bool NParameterRamp::Pass(int32_t samples) {
  // Most ramps are one segment: no point to drop, and the slope stays.
  if (pointCount == 2) {
    points[0].position -= samples;
    points[1].position -= samples;
    return points[1].position <= 0;
  }
  if (pointCount < 2) {
    for (int32_t i = 0; i < pointCount; ++i)
      points[i].position -= samples;
    return IsComplete();
  }
  points[0].position -= samples;
  points[1].position -= samples;
  mTailOwed += samples;
  if (points[1].position > 0) return false;
  // The points kept catch up as they shift, in one pass.
  const int32_t owed = mTailOwed;
  mTailOwed = 0;
  int32_t passed = 1;
  while (pointCount - passed > 2 && points[passed + 1].position - owed <= 0)
    ++passed;
  const int32_t kept = pointCount - passed;
  if (passed > 1) points[passed].position -= owed;
  points[0] = points[passed];
  for (int32_t i = 1; i < kept; ++i)
    points[i] = {points[i + passed].position - owed, points[i + passed].value};
  pointCount = static_cast<int8_t>(kept);
  UpdateSlope();
  return IsComplete();
}

inline void NParameterRamp::Settle() {
  if (mTailOwed == 0) return;
  for (int32_t i = 2; i < pointCount; ++i)
    points[i].position -= mTailOwed;
  mTailOwed = 0;
}

inline void NParameterRamp::Start(int32_t index, double current, int32_t position, double target,
                                  bool shortBlocks) {
  parameterIndex = index;
  points[0] = {0, current};
  points[1] = {position, target};
  pointCount = 2;
  subBlock = shortBlocks;
  mTailOwed = 0;
  UpdateSlope();
}

inline void NParameterRamp::UpdateSlope() {
  const int64_t span = int64_t{points[1].position} - points[0].position;
  mSlope = span > 0 ? (points[1].value - points[0].value) / static_cast<double>(span) : 0;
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
