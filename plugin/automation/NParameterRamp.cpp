/*
 * Edits a ramp's breakpoints and manages the list that owns ramps. A point added cuts off the path
 * from its position on, and the slope is refreshed when the first segment changes.
 */
#include "plugin/automation/NParameterRamp.h"

#include <algorithm>

void NParameterRamp::ResolveEndOfBlock(int32_t samples) {
  if (Path()[1].position != kEndOfBlock) return;
  Path()[1].position = samples;
  UpdateSlope();
}

void NParameterRamp::AddPoint(int32_t position, double value) {
  Settle();
  if (position == kEndOfBlock) {
    points[1] = {kEndOfBlock, value};
    pointCount = 2;
    UpdateSlope();
    return;
  }
  // Changes usually arrive in order, after every point: the search is
  // spared then.
  int32_t k = pointCount;
  // With points at 0, 50 and 90, a new 50 goes to place 2: it replaces 90 and makes a jump at 50.
  if (pointCount > 0 && points[pointCount - 1].position >= position) {
    k = 0;
    while (k < pointCount && points[k].position < position)
      ++k;
    if (k < pointCount - 1 && points[k].position == position) ++k;
  }
  k = std::min(k, kMaxPoints - 1);
  points[k] = {position, value};
  pointCount = static_cast<int8_t>(k + 1);
  // Only the first segment has a stored slope; later ones get theirs when Pass reaches them.
  if (k == 1) UpdateSlope();
}

NParameterRampList::~NParameterRampList() {
  while (NParameterRamp* ramp = PopFront())
    delete ramp;
}

void NParameterRampList::AppendAll(NParameterRampList& other) {
  if (other.IsEmpty()) return;
  other.mHead->previous = mTail;
  (mTail ? mTail->next : mHead) = other.mHead;
  mTail = other.mTail;
  mCount += other.mCount;
  // Emptied, or both lists would delete the same ramps.
  other.mHead = other.mTail = nullptr;
  other.mCount = 0;
}

NParameterRamp* NParameterRampList::Find(int32_t index) const {
  for (NParameterRamp* ramp = mHead; ramp; ramp = ramp->next)
    if (ramp->parameterIndex == index) return ramp;
  return nullptr;
}

void NParameterRampList::Reserve(int32_t count) {
  while (mCount < count)
    PushFront(new NParameterRamp());
}
