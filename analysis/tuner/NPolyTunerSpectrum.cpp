/*
 * Turns a packed spectrum into a list of peak bins: Setup sizes the array for the frame length,
 * and Analyze refreshes the inherited bins before FindPeaks scans their magnitudes.
 */
#include "analysis/tuner/NPolyTunerSpectrum.h"

#include <algorithm>

int32_t FindPeaks(const float* magnitudes, int32_t n, int32_t* peaks, int32_t* valleys,
                  int32_t maxCount) {
  if (n < 5 || maxCount <= 0) return 0;
  const float* m = magnitudes;
  int32_t count = 0;
  // The bounds keep j - 2 and j + 2 inside the array. Equal neighbours cancel each other, so a
  // flat top yields no peak.
  for (int32_t j = 2; j <= n - 3 && count < maxCount; ++j) {
    const float v = m[j];
    if (v > m[j - 2] && v > m[j - 1] && v > m[j + 1] && v > m[j + 2]) peaks[count++] = j;
  }
  if (valleys)
    for (int32_t i = 0; i + 1 < count; ++i)
      valleys[i] = static_cast<int32_t>(std::min_element(m + peaks[i], m + peaks[i + 1] + 1) - m);
  return count;
}

void NPolyTunerSpectrum::Setup(double overlapShare, double rate, int32_t frameLength) {
  NPitchSettings::Setup(overlapShare, rate, frameLength);
  const int32_t half = frameLength / 2;
  peaks.SetCount(std::max(half, 0));
  peakCount = 0;
}

void NPolyTunerSpectrum::Analyze(const float* spectrum) {
  const int32_t half = fftSize / 2;
  AnalyzeSpectrum(spectrum, 1, half - 1);
  peakCount = FindPeaks(magnitudes.Items(), std::min(half, magnitudes.Count()), peaks.Items(),
                        nullptr, peaks.Count());
}
