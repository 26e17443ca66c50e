#pragma once
// The signal path of one analysis set-up in front of the averaging units: the
// rate reduction (an 8th-order Butterworth low-pass at 24900 Hz, then every
// factor-th sample, keeping its phase across blocks), and the analysis of a
// full frame into its power spectrum (window, FFT, power per bin, the peak
// emphasis and the logarithm). Set up off the audio thread for the largest
// block; Reduce and Analyse allocate, lock and throw nothing.

#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/kernels/filter/NBiquadFilter.h"
#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NSignalWindow.h"

// The anti-alias filter and the phase of one reduced stream.
class NAnalyzerRateReducer {
public:
  static constexpr int32_t kSections = 4;

  // factor 1 passes samples through. Raises std::bad_alloc.
  void Setup(int32_t factor, double rate, int32_t maxBlock);
  // Filters count samples (at most the set-up's block) and writes every
  // factor-th into output; returns how many. A longer block is cut to the
  // set-up's length.
  int32_t Reduce(const float* input, int32_t count, float* output) noexcept;
  int32_t GetFactor() const { return mFactor; }

private:
  int32_t mFactor = 1;
  int32_t mPhase = 0; // input samples to skip before the next one taken
  int32_t mMaxBlock = 0;
  NBiquadFilter mSections[kSections];
  NBiquadState mStates[kSections] = {};
  NAlignedArray<float> mFiltered;
};

// The settings that shape a spectrum, fixed for a set-up.
struct NFrameAnalysisSettings {
  int32_t fftSize = 4096;
  int32_t windowLength = 4096;
  int32_t windowType = 2;
  bool logValues = true;
  double peakAmount = 0;      // 0..1: non-peak bins lose up to 120 dB
  double peakThreshold = -40; // dB below the largest bin
};

class NSpectrumFrameAnalysis {
public:
  NSpectrumFrameAnalysis();

  // Raises std::bad_alloc or the window's NException; the analysis is then
  // left unusable and is thrown away with its set-up.
  void Setup(const NFrameAnalysisSettings& settings);
  // The N / 2 bin powers of frame (N samples, of which the first window
  // length are analysed) into spectrum.
  void Analyse(const float* frame, float* spectrum) noexcept;

  int32_t GetFFTSize() const { return mSettings.fftSize; }
  int32_t GetBinCount() const { return mSettings.fftSize / 2; }
  int32_t GetWindowLength() const { return mSettings.windowLength; }

private:
  void EmphasisePeaks(float* spectrum) noexcept;

  NFrameAnalysisSettings mSettings;
  NFFT mFFT;
  NSignalWindow mWindow;
  float mNormalisation = 1; // 1 / the window's sum
  NAlignedArray<float> mWork;
};

// The decimation sections of the resolution levels: an 8th-order
// Butterworth low-pass at a quarter of the level's rate.
void SetupDecimationSections(NBiquadFilter* sections);
