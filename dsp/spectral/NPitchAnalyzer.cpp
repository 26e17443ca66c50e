/*
 * Ties the pitch settings to the analyzer's hooks: the raw frame comes first and leaves a seed in
 * periodValid and trackedBin, which the spectrum step then uses to choose the pitch.
 */
#include "dsp/spectral/NPitchAnalyzer.h"

NPitchAnalyzer::NPitchAnalyzer() {
  overlap = 0.5;
}

void NPitchAnalyzer::Setup() {
  NFFTAnalyzer::Setup();
  if (settings.sampleRate < 1) return;
  settings.Setup(overlap, settings.sampleRate, frameLength);
  NFFTAnalyzer::Reset();
}

void NPitchAnalyzer::ProcessFrame(int32_t n, const float* frame) {
  NPitchSettings& s = settings;
  if (s.maxFrequency >= 5001) {
    s.periodValid = false;
    return;
  }
  int32_t periods = -1;
  const int32_t period = AutocorrelationPeriod(n, frame, &periods, s.transform, s.correlation.Items());
  // The number of periods in a frame is also the bin of the fundamental: 1024 samples with a
  // period of 100 give bin 10. The frequencies tested next are still those of an earlier frame.
  s.trackedBin = periods;
  // Bins at or beyond N/2 have no frequency; the estimate does not seed then.
  const bool low = periods < 1 || (periods < s.frequencies.Count() && s.frequencies[periods] < 500);
  if (low) {
    s.periodValid = period > 0;
  } else {
    s.periodValid = false;
    s.trackedBin = -1;
  }
}

void NPitchAnalyzer::ProcessSpectrum(int32_t, const float* spectrum) {
  NPitchSettings& s = settings;
  // HarmonicMedian reads frequencies above lastBin. With a harmonicCount of 1 it returns its input
  // whatever it finds, so the shorter range is enough.
  s.AnalyzeSpectrum(spectrum, s.firstBin, s.harmonicCount >= 2 ? s.fftSize / 2 : s.lastBin);
  s.DetectPitch();
}
