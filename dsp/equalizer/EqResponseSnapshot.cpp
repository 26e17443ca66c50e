#include "dsp/equalizer/EqResponseSnapshot.h"

#include <algorithm>
#include <cmath>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "dsp/equalizer/NEqualizer.h"
#include "dsp/filters/NComplex.h"

namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr double kLinearToDb = 8.685889638065037; // 20 / ln 10
constexpr double kTwoPi = 6.283185307179586;
constexpr double kMagnitudeFloor = 1e-10;

EqSectionCopy CopyOf(const NBiquadFilter& filter) {
  EqSectionCopy copy;
  copy.b0 = filter.b0;
  copy.b1 = filter.b1;
  copy.b2 = filter.b2;
  copy.a1 = filter.a1;
  copy.a2 = filter.a2;
  return copy;
}

EqSectionCopy CopyOf(const EqFilterSection& section) {
  EqSectionCopy copy = CopyOf(section.filter);
  copy.enabled[0] = section.enabled[0];
  copy.enabled[1] = section.enabled[1];
  copy.band = section.band;
  return copy;
}

// z^-1 and z^-2 of one frequency, shared by every section.
struct UnitDelays {
  NComplex z1;
  NComplex z2;
};

// The numerator and denominator of H(z) at one frequency.
struct SectionTerms {
  NComplex numerator;
  NComplex denominator;
};

SectionTerms Terms(const EqSectionCopy& s, const UnitDelays& z) {
  SectionTerms t{z.z1 * s.b1 + z.z2 * s.b2, z.z1 * -s.a1 + z.z2 * -s.a2};
  t.numerator.re += s.b0;
  t.denominator.re += 1;
  return t;
}

NComplex Response(const EqSectionCopy& s, const UnitDelays& z) {
  SectionTerms t = Terms(s, z);
  return t.numerator /= t.denominator;
}

// |H|^2 of a section: |N|^2 / |D|^2, so a series needs no complex division
// and one square root at its end.
double SquaredMagnitude(const EqSectionCopy& s, const UnitDelays& z) {
  const SectionTerms t = Terms(s, z);
  return NComplex::NormRatio(t.numerator, t.denominator);
}

double CascadeMagnitude(const EqSectionCopy* sections, int32_t count, const UnitDelays& z) {
  double squared = 1;
  for (int32_t i = 0; i < count; ++i)
    squared *= SquaredMagnitude(sections[i], z);
  return std::sqrt(squared);
}

// The sections in series (|H| of the enabled ones multiplied), or in
// parallel: |sum H| with 1 for a section off on this side, averaged in
// mode 1.
double SectionsMagnitude(const EqSectionCopy* sections, int32_t used, int32_t parallelMode,
                         int32_t side, const UnitDelays& z) {
  if (parallelMode == 0) {
    double squared = 1;
    for (int32_t i = 0; i < used; ++i)
      if (sections[i].enabled[side]) squared *= SquaredMagnitude(sections[i], z);
    return std::sqrt(squared);
  }
  NComplex sum;
  for (int32_t i = 0; i < used; ++i)
    sum += sections[i].enabled[side] ? Response(sections[i], z) : NComplex(1, 0);
  const double m = sum.Magnitude();
  return parallelMode == 2 ? m : m / used;
}

} // namespace

void EqResponseSnapshot::Take(NEqualizer& equalizer, const EqBand* solo) {
  const double rate = equalizer.sampleRate;
  if (!(rate >= 1)) return; // the previous copy stays
  NGuardedCall(
      "EqShapeGraph::Paint",
      [&] {
        NScopedLock held = NScopedLock::NScopedLockOptional(equalizer.lock, false, true);
        sampleRate = rate;
        soloBand = solo;
        nyquist = std::log10(rate * 0.5);
        CopySections(equalizer);
        parallelMode = equalizer.parallel ? equalizer.combinationMode : 0;
        CopyCascades(equalizer);
      },
      [](NException&) {});
}

void EqResponseSnapshot::CopySections(NEqualizer& equalizer) {
  const EqFilterSectionList& list = equalizer.cascade;
  const int32_t count = std::clamp(equalizer.cascadeCount, 0, list.Count());
  if (sections.Count() < count) sections.SetCount(count);
  used = 0;
  if (soloBand && (!soloBand->enabled || soloBand->mute)) return;
  for (int32_t i = 0; i < count; ++i) {
    const EqFilterSection& section = list[i];
    const bool shown = soloBand ? section.band == soloBand : section.band && !section.band->mute;
    if (shown) sections[used++] = CopyOf(section);
  }
}

void EqResponseSnapshot::CopyCascades(NEqualizer& equalizer) {
  // The low cut is the high-pass cascade, the high cut the low-pass one.
  highPassOn = !soloBand && equalizer.lowCutActive;
  lowPassOn = !soloBand && equalizer.highCutActive;
  cascadesOn = highPassOn || lowPassOn;
  if (highPassOn) {
    highPassCount = std::clamp(equalizer.lowCutCount, 0, kCutSections);
    for (int32_t i = 0; i < highPassCount; ++i)
      highPass[i] = CopyOf(equalizer.lowCut[i]);
  }
  if (lowPassOn) {
    lowPassCount = std::clamp(equalizer.highCutCount, 0, kCutSections);
    for (int32_t i = 0; i < lowPassCount; ++i)
      lowPass[i] = CopyOf(equalizer.highCut[i]);
  }
}

double EqResponseSnapshot::GetResponseDb(double x, int32_t channel) const {
  if (soloBand && used == 0) return 0.0;
  if (x >= nyquist) return kAboveNyquistDb;
  if (used == 0 && !cascadesOn) return 0.0;
  const double w = kTwoPi * std::exp(x * kLn10) / sampleRate;
  const NComplex z(std::cos(w), std::sin(w));
  const NComplex one(1, 0);
  const UnitDelays delays{one / z, one / (z * z)};
  // Without sections only the cuts count (a parallel average of none would
  // be 0 / 0).
  double m =
      used > 0 ? SectionsMagnitude(sections.Items(), used, parallelMode, channel & 1, delays) : 1;
  if (highPassOn) m *= CascadeMagnitude(highPass, highPassCount, delays);
  if (lowPassOn) m *= CascadeMagnitude(lowPass, lowPassCount, delays);
  return std::log(m > kMagnitudeFloor ? m : kMagnitudeFloor) * kLinearToDb; // NaN too
}
