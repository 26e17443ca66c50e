#pragma once
// A copy of an equaliser's filter sections and cut cascades, taken under
// the equaliser's lock, and the magnitude response of that copy: what the
// response curves draw, so that a paint never reads the live sections.
//
// Threads: Take and GetResponseDb run on the GUI thread. Take only tries
// the equaliser's lock (the audio thread may hold it), so a busy lock
// keeps the previous copy instead of waiting.

#include <cstdint>

#include "core/containers/NArray.h"

class EqBand;
class NEqualizer;

// The part of a section the response reads: H(z) = (b0 + b1 z^-1 + b2 z^-2)
// / (1 - a1 z^-1 - a2 z^-2), with the channel enables and the band that
// built it.
struct EqSectionCopy {
  double b0 = 0;
  double b1 = 0;
  double b2 = 0;
  double a1 = 0;
  double a2 = 0;
  bool enabled[2] = {false, false};
  const EqBand* band = nullptr;
};

class EqResponseSnapshot {
public:
  static constexpr int32_t kCutSections = 10;
  // The level a frequency at or above half the sample rate shows.
  static constexpr double kAboveNyquistDb = -200.0;

  // Without a solo band: every section built by a band that is not muted,
  // and both cut cascades. With one: only that band's sections, and only
  // while it is enabled and not muted; no cascades. Keeps the previous copy
  // for a sample rate below 1. An NException (the lock busy: "Could not
  // acquire lock.") is swallowed and anything else logged; either way the
  // lock is released and the copy holds what it got. GUI thread.
  void Take(NEqualizer& equalizer, const EqBand* soloBand);

  // The magnitude in dB at 10^x Hz of the sections enabled for channel
  // (mod 2), in series or as the equaliser's parallel combination, times
  // the cut cascades; -200 dB at or above half the sample rate, 0 dB for a
  // solo band without sections. The divisions for z^-1 and z^-2 raise
  // "Complex division by zero." should z underflow to 0.
  double GetResponseDb(double x, int32_t channel) const;

  double sampleRate = 0;
  double nyquist = 0; // log10 of half the sample rate
  const EqBand* soloBand = nullptr;
  // Grown to the equaliser's section count, never shrunk; the first used
  // entries are valid.
  NArray<EqSectionCopy> sections;
  int32_t used = 0;
  // 0 serial; 1 averages the parallel sections, 2 sums them.
  int32_t parallelMode = 0;
  bool highPassOn = false;
  bool lowPassOn = false;
  bool cascadesOn = false;
  EqSectionCopy highPass[kCutSections];
  EqSectionCopy lowPass[kCutSections];
  int32_t highPassCount = 0;
  int32_t lowPassCount = 0;

private:
  void CopySections(NEqualizer& equalizer);
  void CopyCascades(NEqualizer& equalizer);
};
