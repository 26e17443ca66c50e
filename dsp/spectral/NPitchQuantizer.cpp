/*
 * Moves a note number toward the nearest allowed note by a smoothed deviation times a depth that
 * grows from 0 to 1. UpdateCoefficients must run after a change of speeds or time scale; Process
 * then carries target, depth and deviation from block to block.
 */
#include "dsp/spectral/NPitchQuantizer.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NRounding.h"

void NPitchQuantizer::UpdateCoefficients() {
  // A speed of 0.5 at 48000 samples per second gives 0.0625 * 48000 = 3000, so full depth takes
  // 3001 samples; a speed of 1 takes one.
  const double attack = std::pow(1 - attackSpeed, 4);
  depthRate = 1 / (attack * timeScale + 1);
  smoothingLength = std::pow(1 - smoothingSpeed, 4) * timeScale;
}

bool NPitchQuantizer::InScale(int64_t note) const {
  // The second modulo maps negative notes too: -1 becomes class 11.
  const int64_t pitchClass = ((note % 12) + 12) % 12;
  return scale[pitchClass];
}

int32_t NPitchQuantizer::NearestNote(double x) const {
  const double rounded = RoundHalfEven(x);
  // Written as a negation so that NaN is refused as well.
  if (!(rounded >= 0)) return -1;
  if (rounded > 2147483647.0) return -1;
  const int64_t r = static_cast<int64_t>(rounded);
  if (InScale(r)) return static_cast<int32_t>(r);
  // The side x lies on is nearer and goes first: 60.6 rounds to 61, and if 61 is not in the scale,
  // 60 is tried before 62. Six steps down or up reach all twelve classes.
  const int64_t firstSide = x <= rounded ? -1 : 1;
  for (int64_t distance = 1; distance <= 6; ++distance) {
    if (InScale(r + firstSide * distance)) return static_cast<int32_t>(r + firstSide * distance);
    if (distance < 6 && InScale(r - firstSide * distance))
      return static_cast<int32_t>(r - firstSide * distance);
  }
  return -1;
}

void NPitchQuantizer::Process(double x, int32_t m) {
  inputNote = x;
  const int32_t nearest = NearestNote(x);
  if (nearest < 0) {
    outputNote = x;
    // Forgetting the target makes the next note found start its attack from zero.
    targetNote = -1;
    return;
  }
  if (nearest != targetNote) {
    correctionDepth = 0;
    smoothedDeviation = 0;
  }
  targetNote = nearest;
  const double samples = std::max(m, 0); // a negative block counts as none
  const double deviation = x - nearest;
  // No smoothing length means the deviation is followed at once, whatever m.
  const double e = (smoothingLength == 0 || std::abs(smoothingLength / samples) < 1e-10)
                       ? 0.0
                       : std::exp(-samples / smoothingLength);
  smoothedDeviation = (smoothedDeviation - deviation) * e + deviation;
  // Uses the depth from before this block, so the first block on a new note passes unchanged. A
  // settled deviation of 0.4 at depth 0.5 turns 60.4 into 60.2.
  outputNote = x - smoothedDeviation * correctionDepth;
  correctionDepth = std::min(correctionDepth + samples * depthRate, 1.0);
}
