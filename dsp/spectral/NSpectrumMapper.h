#pragma once
// Maps a magnitude spectrum of FFT bins onto n display points spaced
// logarithmically in frequency: interpolated where the points are closer than
// the bins, reduced to the maximum or mean of each group of bins where they
// are farther apart. Set up at set-up time; Map allocates nothing.

#include <cstdint>

#include "core/containers/NArray.h"

class NSpectrumMapper {
public:
  // Log-spaced point frequencies from fmin to fmax; false (nothing done) when
  // the count and the range are unchanged (within 1e-10).
  bool SetFrequencies(int32_t pointCount, double minFrequency, double maxFrequency);
  // Sets the points and their bin positions for an FFT of fftSize at the
  // rate. Returns the bins Map reads, or 0 when the FFT size, the rate and
  // the points are unchanged. Under 2 points, a range that is not positive
  // and rising, or a rate below 2 Hz map nothing: 0, and Map writes zeros.
  int32_t Setup(int32_t fftSize, int32_t pointCount, double sampleRate, double minFrequency,
                double maxFrequency);
  // spectrum: at least binsNeeded magnitudes; output: pointCount values.
  // useMax reduces groups of bins to their maximum instead of their mean;
  // linear interpolates the magnitudes instead of their logarithms.
  void Map(const float* spectrum, float* output, bool useMax, bool linear);
  // Releases the arrays; their counts become 0.
  void Free();

  NArray<float, 0, NAlignedHeap> frequencies; // Hz
  int32_t pointCount = 0;
  double minFrequency = 0;
  double maxFrequency = 0;
  double logMinFrequency = 0;
  double logMaxFrequency = 0;
  double pointsPerDecade = 0;
  NArray<float, 0, NAlignedHeap> work;      // N/2 values for the owners' use
  NArray<float, 0, NAlignedHeap> positions; // fractional bin of each point
  int32_t interpolatedCount = 0;            // points below it are interpolated
  int32_t binsNeeded = 0;
  NArray<float, 0, NAlignedHeap> spectrumCopy;
  int32_t fftSize = 0;
  double sampleRate = 0;

private:
  void PlacePoints();
  void Interpolate(float* output, bool linear) const;
  void Reduce(const float* spectrum, float* output, bool useMax) const;

  bool mMaps = false; // the last Setup was valid
};
