#pragma once
// The pitch detector on an FFT analyzer: the raw frame gives a period estimate
// by autocorrelation, the spectrum the instantaneous frequencies and the
// choice of the fundamental (NPitchSettings). Owners set the settings'
// options and sample rate, frameLength and overlap, call Setup and feed audio
// through Process; the detected frequency is settings.resultFrequency. One
// thread feeds an analyzer at a time.

#include <cstdint>

#include "dsp/spectral/NFFTAnalyzer.h"
#include "dsp/spectral/NPitchSettings.h"

class NPitchAnalyzer : public NFFTAnalyzer {
public:
  NPitchAnalyzer();

  // The analyzer's set-up, then (with a sample rate of at least 1) the pitch
  // settings' for its overlap and frame length, then a reset.
  void Setup() override;
  void ProcessFrame(int32_t n, const float* frame);
  void ProcessSpectrum(int32_t n, const float* spectrum);

  void OnFrame(int32_t n, float* frame) override { ProcessFrame(n, frame); }
  void OnSpectrum(int32_t n, float* spectrum) override { ProcessSpectrum(n, spectrum); }

  NPitchSettings settings;
};
