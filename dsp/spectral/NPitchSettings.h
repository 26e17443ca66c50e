#pragma once
// The settings and running state of the pitch detector: the instantaneous
// frequency of each bin from the phase advance between frames, the bin of the
// fundamental by mode ("Robust", "Spectrum", "Loudest frequency"), harmonic
// confirmation, hold and stabilization of the reported frequency. Owners write
// the option fields and call the matching update; Setup (set-up time) sizes
// every array and the autocorrelation transform, so the per-frame operations
// allocate and throw nothing.

#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/spectral/NFFT.h"

enum PitchDetectionMode : int32_t {
  kPitchRobust = 0,
  kPitchSpectrum = 1,
  kPitchLoudestFrequency = 2,
};

class NPitchSettings {
public:
  NPitchSettings();

  void Setup(double overlap, double sampleRate, int32_t fftSize);
  void UpdateFrameRate();
  void UpdateSmoothing();
  void UpdateBinRange();

  // Phases, instantaneous frequencies (bins first .. min(end, N/2 - 1)),
  // magnitudes and the folding passes of a packed spectrum of N floats.
  void AnalyzeSpectrum(const float* spectrum, int32_t first, int32_t end);
  // The local maximum near the tracked bin within [first, last].
  int32_t TrackPeak(int32_t first, int32_t last);
  // The fundamental among the harmonics of the spectrum, or -1.
  int32_t FindPeakRobust();
  void SetResult(int32_t bin);
  // Chooses this frame's bin by mode and reports it through the hold logic.
  void DetectPitch();

  int32_t fftSize = 0;        // N
  double overlap = 0.875;     // fraction of a frame shared with the next
  double overlapFraction = 0; // e / N
  double hopFraction = 0;     // 1 - overlap
  int32_t overlapSamples = 0; // e; the hop is N - e
  double sampleRate = 0;      // Hz
  int32_t firstBin = 0;
  int32_t lastBin = 0;
  double expectedPhaseAdvance = 0; // radians a bin-1 sinusoid turns over one hop
  double binWidth = 0;             // Hz
  double binsPerHertz = 0;         // N / rate
  int32_t trackedBin = -1;
  NFFT transform; // the autocorrelation's, 2N rounded up to a power of two
  NArray<float, 0, NAlignedHeap> correlation; // the autocorrelation's work block, transform.size
  bool periodValid = false;
  NArray<float, 0, NAlignedHeap> magnitudes;   // N/2
  NArray<float, 0, NAlignedHeap> phases;       // N/2, set over the analysed bins
  NArray<float, 0, NAlignedHeap> work;         // N/2
  NArray<double, 0, NAlignedHeap> frequencies; // N/2, Hz
  NArray<double, 0, NAlignedHeap> previousPhases;
  float maxMagnitude = 0;
  double candidateFrequency = 0; // Hz
  double holdTime = 0;           // seconds a new pitch must last
  int32_t holdFrames = 0;
  int32_t holdCountdown = 0;
  double stabilizationSpeed = 1.0; // below 1 limits the change per result
  double maxChange = 0;            // decades per result
  bool stabilizationOn = false;
  int32_t mode = kPitchRobust;
  double levelThreshold = -1.0;
  double minFrequency = 20.0;   // Hz
  double maxFrequency = 1000.0; // Hz
  int32_t resultBin = -1;
  double resultFrequency = -1.0; // Hz
  int32_t harmonicCount = 0;
  int32_t foldingPasses = 0;

private:
  void FoldSpectrum();
  int32_t Climb(int32_t i, int32_t first, int32_t last) const;
  int32_t StrongestBin(const float* values, int32_t first, int32_t end) const;
  int32_t HarmonicWeights(int32_t p);
  int32_t LowestSubharmonic(int32_t w) const;
  double HarmonicMedian(int32_t bin, double frequency);
  bool HoldAllows(double frequency);

  NArray<double> mEstimates; // harmonic estimates of SetResult, N/2
};

// The period in samples of a frame of n samples by autocorrelation, or -1 for
// silence; *periods receives n / period (-1 for silence). fft must have the
// size 2n rounded up to a power of two (2 for n = 1), else the result is -1;
// work holds fft.size floats.
int32_t AutocorrelationPeriod(int32_t n, const float* frame, int32_t* periods, const NFFT& fft,
                              float* work);
