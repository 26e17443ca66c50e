#pragma once
// The spectrum part of the multi-string tuner: the pitch settings' magnitude
// and refined frequency per bin, and the peak list of the current frame.
// Setup (set-up time) sizes everything; a frame allocates nothing.

#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/spectral/NPitchSettings.h"

class NPolyTunerSpectrum : public NPitchSettings {
public:
  // The pitch settings' set-up, and a peak array of half the frame.
  void Setup(double overlap, double rate, int32_t frameLength);
  // This frame's bins and peaks from a packed spectrum of fftSize floats.
  void Analyze(const float* spectrum);

  int32_t peakCount = 0;
  NArray<int32_t, 0, NAlignedHeap> peaks; // bin indices, ascending
};

// The bins j from 2 to n - 3 whose magnitude is strictly above those of
// j - 2, j - 1, j + 1 and j + 2, ascending, at most maxCount of them, into
// peaks; none when n < 5. valleys (null: not wanted) receives, between each
// two consecutive peaks, the bin of the smallest magnitude. Returns the count.
int32_t FindPeaks(const float* magnitudes, int32_t n, int32_t* peaks, int32_t* valleys,
                  int32_t maxCount);
