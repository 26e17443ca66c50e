/*
 * Fades out the jump that a changed table puts into an LFO block, and brings a vibrato's state to
 * its start; Init has to run before the first Apply, since it gives each smoother its ramp length.
 */
#include "modules/vibrato/VibratoState.h"

#include <algorithm>

void ShapeChangeSmoother::Reset(double sampleRate) {
  previous = last = correction = step = 0;
  pending = false;
  remaining = 0;
  length = static_cast<int32_t>(sampleRate);
  inverseLength = sampleRate > 0 ? 1.0 / sampleRate : 0;
}

void ShapeChangeSmoother::Apply(double* block, int32_t n) noexcept {
  if (n < 1) return;
  if (pending) {
    pending = false;
    // With previous 0.2, last 0.3 and a new first value of 0.9 the line would go on to 0.4, so
    // jump is -0.5 and fades to 0.
    const double jump = 2.0 * last - previous - block[0];
    step = static_cast<float>(-jump * inverseLength);
    correction = static_cast<float>(jump + step);
    remaining = length;
  }
  if (remaining > 0) {
    const int32_t count = std::min(remaining, n);
    for (int32_t k = 0; k < count; ++k) {
      block[k] += correction;
      correction += step;
    }
    remaining -= count;
    if (remaining == 0) correction = step = 0;
  }
  // The history is taken after the correction, so a change arriving mid-ramp starts from the
  // values put out. With n of 1 the old last moves to previous, hence this order.
  previous = n > 1 ? static_cast<float>(block[n - 2]) : last;
  last = static_cast<float>(block[n - 1]);
}

void VibratoState::Init(int32_t channels, double sampleRate, int32_t maxDelay, bool sinc) {
  phase = increment = 0;
  const int32_t count = std::max(channels, 0);
  smoothers.SetCount(count);
  for (int32_t c = 0; c < count; ++c)
    smoothers[c].Reset(sampleRate);
  lines.SetCount(count);
  for (int32_t c = 0; c < count; ++c)
    lines[c].Setup(maxDelay, sinc);
  currentDelay = kNoDelayYet;
  targetDelay = delayStep = lastTarget = 0;
}
