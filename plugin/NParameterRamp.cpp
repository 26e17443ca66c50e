/*
 * Moves a parameter's value along its breakpoints and links the ramps into lists. Start lays down
 * the first segment, AddPoint extends or cuts the path, and Advance shifts it towards the current
 * point, which ValueNow reads. The slope belongs to the first segment and has to be renewed
 * whenever one of the first two points changes other than by a common shift. The lists use the
 * links inside the ramps, so a ramp can be in only one list at a time.
 */
#include "plugin/NParameterRamp.h"

#include <algorithm>

void NParameterRamp::Start(int32_t index, double current, int32_t position, double target,
                           bool shortBlocks) {
  parameterIndex = index;
  points[0] = {0, current};
  points[1] = {position, target};
  pointCount = 2;
  subBlock = shortBlocks;
  UpdateSlope();
}

void NParameterRamp::ResolveEndOfBlock(int32_t samples) {
  // Until this has run, the slope is spread over the huge placeholder distance and the value
  // hardly moves.
  if (points[1].position != kEndOfBlock) return;
  points[1].position = samples;
  UpdateSlope();
}

void NParameterRamp::UpdateSlope() {
  // Taken in 64 bits because an end-of-block target less a negative start would overflow 32. From
  // 0.2 at 0 to 0.7 at 100 the slope is 0.005; a span of 0 gives 0.
  const int64_t span = int64_t{points[1].position} - points[0].position;
  mSlope = span > 0 ? (points[1].value - points[0].value) / static_cast<double>(span) : 0;
}

void NParameterRamp::AddPoint(int32_t position, double value) {
  if (position == kEndOfBlock) {
    points[1] = {kEndOfBlock, value};
    pointCount = 2;
    UpdateSlope();
    return;
  }
  int32_t k = 0;
  while (k < pointCount && points[k].position < position)
    ++k;
  // With points at 0, 50 and 100, a change at 50 keeps the middle point and replaces the last,
  // giving a jump at 50. A change at 100 just replaces the last value.
  if (k < pointCount - 1 && points[k].position == position) ++k;
  k = std::min(k, kMaxPoints - 1);
  points[k] = {position, value};
  pointCount = static_cast<int8_t>(k + 1);
  // Later points do not touch the first segment, so its slope stays valid.
  if (k == 1) UpdateSlope();
}

double NParameterRamp::ValueNow() const {
  const Point& p0 = points[0];
  const Point& p1 = points[1];
  if (p0.position > 0) return p0.value;
  const int64_t passed = -int64_t{p0.position};
  // Also catches a segment of no length. Otherwise, with 0.2 at -25 and 0.6 at 75, 25 samples have
  // passed at 0.004 each and the value is 0.3.
  if (passed >= int64_t{p1.position} - p0.position) return std::clamp(p1.value, 0.0, 1.0);
  return std::clamp(p0.value + mSlope * static_cast<double>(passed), 0.0, 1.0);
}

bool NParameterRamp::Advance(int32_t samples) {
  for (int32_t i = 0; i < pointCount; ++i)
    points[i].position -= samples;
  int32_t passed = 0;
  // Two points always remain, so the final value can still be read. Points at 0, 50, 100 and 200
  // advanced by 120 leave -20 and 80.
  while (pointCount - passed > 2 && points[passed + 1].position <= 0)
    ++passed;
  if (passed > 0) {
    std::copy(points + passed, points + pointCount, points);
    pointCount = static_cast<int8_t>(pointCount - passed);
    UpdateSlope();
  }
  return IsComplete();
}

NParameterRampList::~NParameterRampList() {
  while (NParameterRamp* ramp = PopFront())
    delete ramp;
}

void NParameterRampList::PushFront(NParameterRamp* ramp) {
  ramp->previous = nullptr;
  ramp->next = mHead;
  if (mHead)
    mHead->previous = ramp;
  else
    mTail = ramp;
  mHead = ramp;
  ++mCount;
}

NParameterRamp* NParameterRampList::PopFront() {
  NParameterRamp* ramp = mHead;
  if (ramp) Unlink(ramp);
  return ramp;
}

// The ramp must be in this list. A missing neighbour means it is the head or tail, which is then
// moved instead; the ramp is not deleted.
void NParameterRampList::Unlink(NParameterRamp* ramp) {
  (ramp->previous ? ramp->previous->next : mHead) = ramp->next;
  (ramp->next ? ramp->next->previous : mTail) = ramp->previous;
  ramp->previous = ramp->next = nullptr;
  --mCount;
}

void NParameterRampList::AppendAll(NParameterRampList& other) {
  // An empty list has no head to link. other must be a different list; it is emptied below so that
  // its destructor does not delete the ramps moved here.
  if (other.IsEmpty()) return;
  other.mHead->previous = mTail;
  (mTail ? mTail->next : mHead) = other.mHead;
  mTail = other.mTail;
  mCount += other.mCount;
  other.mHead = other.mTail = nullptr;
  other.mCount = 0;
}

NParameterRamp* NParameterRampList::Find(int32_t index) const {
  for (NParameterRamp* ramp = mHead; ramp; ramp = ramp->next)
    if (ramp->parameterIndex == index) return ramp;
  return nullptr;
}

void NParameterRampList::Reserve(int32_t count) {
  // If an allocation throws, the ramps added so far stay in the list.
  while (mCount < count)
    PushFront(new NParameterRamp());
}
