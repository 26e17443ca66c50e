/*
 * Does the pitch follower's conversions on plain numbers, without state: sizes for the analysis,
 * then notes, shifts and range forms for a detected frequency.
 */
#include "modulation/NLFOPitchMapping.h"

#include <algorithm>
#include <cmath>

#include "modulation/NLFORandomValues.h"

namespace NLFOPitchMapping {

namespace {

// Into 0..1; not a number gives 0.
double Clamp01(double x) {
  return x > 0 ? (x < 1 ? x : 1) : 0;
}

} // namespace

int32_t FrameLength(int32_t exponent, double sampleRate) noexcept {
  // Exponent 12 at 44100 Hz wants 3763 samples; 4096 is 333 away and 2048 is 1715 away, so the
  // frame is 4096.
  const double wanted = std::ldexp(1.0, std::clamp(exponent, 0, 24)) * sampleRate / 48000;
  const int64_t length =
      std::clamp<int64_t>(NLFORandom::RoundHalfAway(wanted), 0, int64_t{1} << 30);
  int64_t power = 1;
  while (power < length)
    power <<= 1;
  if (length < 3) power = length;
  const int64_t half = power / 2;
  const int64_t result = std::llabs(power - length) < std::llabs(half - length) ? power : half;
  return static_cast<int32_t>(result);
}

double Shift(double frequency, int32_t octaves, int32_t semitones, double cents) noexcept {
  const double octavesTotal =
      octaves + semitones * 0.08333333333333333 + cents * 0.0008333333333333334;
  return frequency * std::exp(octavesTotal * 0.6931471805599453);
}

double NoteOf(double frequency) noexcept {
  // The factors are 1 / 440 and 12 / ln 2: 880 Hz gives 12 + 69 = 81, and FrequencyOf(81) gives
  // 440 * 2^1 again.
  return std::log(frequency * 0.0022727272727272726) * 17.31234049066756 + 69;
}

double FrequencyOf(double note) noexcept {
  return 440 * std::exp2(note * 0.08333333333333333 - 5.75);
}

void FixRange(double& lo, double& hi) noexcept {
  // The negated test also replaces a range with a limit that is not a number.
  if (!(hi > lo + 1e-10)) {
    lo = kDefaultMinimum;
    hi = kDefaultMaximum;
  }
}

double LinearForm(double frequency, double lo, double hi) noexcept {
  const double a = std::pow(10.0, lo), b = std::pow(10.0, hi);
  // A frequency at the lower limit gives 0.0001 and one at the upper limit 1; the max keeps the
  // divisor above zero.
  return Clamp01((frequency - a) * 0.9998999834060669 / (std::max(a + 1e-5, b) - a) +
                 9.999999747378752e-05);
}

double LogForm(double frequency, double lo, double hi) noexcept {
  return 2 * Clamp01((std::log10(frequency) - lo) / (hi - lo)) - 1;
}

} // namespace NLFOPitchMapping
