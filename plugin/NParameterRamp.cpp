#include "plugin/NParameterRamp.h"

#include <algorithm>

void NParameterRamp::Start(int32_t index, double current, int32_t position, double target,
                           bool shortBlocks) {
  parameterIndex = index;
  points[0] = {0, current};
  points[1] = {position, target};
  pointCount = 2;
  subBlock = shortBlocks;
}

void NParameterRamp::AddPoint(int32_t position, double value) {
  if (position == kEndOfBlock) {
    points[1] = {kEndOfBlock, value};
    pointCount = 2;
    return;
  }
  int32_t k = 0;
  while (k < pointCount && points[k].position < position)
    ++k;
  if (k < pointCount - 1 && points[k].position == position) ++k;
  k = std::min(k, kMaxPoints - 1);
  points[k] = {position, value};
  pointCount = static_cast<int8_t>(k + 1);
}

double NParameterRamp::ValueNow() const {
  const Point& p0 = points[0];
  const Point& p1 = points[1];
  if (p0.position > 0) return p0.value;
  const int64_t span = int64_t{p1.position} - p0.position;
  if (span <= 0) return p1.value;
  const int64_t passed = std::min(span, -int64_t{p0.position});
  const double value =
      p0.value + (p1.value - p0.value) * static_cast<double>(passed) / static_cast<double>(span);
  return std::clamp(value, 0.0, 1.0);
}

bool NParameterRamp::Advance(int32_t samples) {
  for (int32_t i = 0; i < pointCount; ++i)
    points[i].position -= samples;
  int32_t passed = 0;
  while (pointCount - passed > 2 && points[passed + 1].position <= 0)
    ++passed;
  if (passed > 0) {
    std::copy(points + passed, points + pointCount, points);
    pointCount = static_cast<int8_t>(pointCount - passed);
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

void NParameterRampList::Unlink(NParameterRamp* ramp) {
  (ramp->previous ? ramp->previous->next : mHead) = ramp->next;
  (ramp->next ? ramp->next->previous : mTail) = ramp->previous;
  ramp->previous = ramp->next = nullptr;
  --mCount;
}

void NParameterRampList::AppendAll(NParameterRampList& other) {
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
  while (mCount < count)
    PushFront(new NParameterRamp());
}
