/*
 * Turns linearly spaced FFT bins into log-spaced display points. Setup computes the point
 * frequencies, converts them to fractional bin positions and finds the index where the points
 * become sparser than the bins. Map then interpolates the points below that index from a working
 * copy, by default in the logarithm, and reduces groups of the input's bins for the rest. The
 * positions and the copy are sized in Setup, so Map depends on a valid Setup and otherwise writes
 * zeros.
 */
#include "dsp/spectral/NSpectrumMapper.h"

#include <cmath>

#include "platform/ipp/NIppVector.h"

namespace {

bool Differs(double a, double b) {
  return std::fabs(a - b) >= 1e-10;
}

} // namespace

bool NSpectrumMapper::SetFrequencies(int32_t count, double fmin, double fmax) {
  // The array's own count is compared too, because Free empties it and a refused Setup stores a
  // new pointCount without resizing it.
  if (count == pointCount && !Differs(fmin, minFrequency) && !Differs(fmax, maxFrequency) &&
      frequencies.Count() == count)
    return false;
  pointCount = count;
  minFrequency = fmin;
  maxFrequency = fmax;
  logMinFrequency = std::log10(fmin);
  logMaxFrequency = std::log10(fmax);
  pointsPerDecade = count / (logMaxFrequency - logMinFrequency);
  frequencies.SetCount(count);
  // Dividing by count - 1 puts the last point on fmax: 4 points from 20 to 20000 Hz give 20, 200,
  // 2000 and 20000.
  const double step = (logMaxFrequency - logMinFrequency) / (count - 1);
  for (int32_t i = 0; i < count; ++i)
    frequencies[i] = static_cast<float>(std::pow(10.0, logMinFrequency + i * step));
  return true;
}

int32_t NSpectrumMapper::Setup(int32_t n, int32_t count, double rate, double fmin, double fmax) {
  const bool valid = count >= 2 && fmin > 0 && fmax > fmin && rate >= 2;
  if (!valid) {
    mMaps = false;
    // Kept so that Map knows how many zeros to write.
    pointCount = count;
    return 0;
  }
  const bool pointsChanged = SetFrequencies(count, fmin, fmax);
  if (mMaps && !pointsChanged && n == fftSize && !Differs(rate, sampleRate)) return 0;
  fftSize = n;
  sampleRate = rate;
  work.SetCount(std::max(n / 2, 0));
  PlacePoints();
  mMaps = true;
  return binsNeeded;
}

void NSpectrumMapper::PlacePoints() {
  positions.SetCount(pointCount);
  // Stays 1 Hz under Nyquist: at 48000 Hz with N = 4096 the highest position is 2047.91, which
  // makes binsNeeded 2049.
  const double highest = sampleRate / 2 - 1;
  for (int32_t i = 0; i < pointCount; ++i)
    positions[i] = static_cast<float>(std::fmin(frequencies[i], highest) * fftSize / sampleRate);
  // Gaps between log-spaced points grow with frequency, so the first gap above one bin separates
  // interpolated from grouped points. Point 0 has no predecessor and is interpolated.
  interpolatedCount = pointCount;
  for (int32_t v = 1; v < pointCount; ++v)
    if (positions[v] - positions[v - 1] > 1) {
      interpolatedCount = v;
      break;
    }
  binsNeeded = static_cast<int32_t>(positions[pointCount - 1]) + 2;
  spectrumCopy.SetCount(binsNeeded);
}

void NSpectrumMapper::Map(const float* spectrum, float* output, bool useMax, bool linear) {
  if (!mMaps) {
    if (pointCount > 0) ippsZero_32f(output, pointCount);
    return;
  }
  float* copy = spectrumCopy.Items();
  if (spectrum != copy) ippsCopy_32f(spectrum, copy, binsNeeded);
  if (!linear) {
    // A bin of 0 becomes 1e-15 before the logarithm.
    ippsAddC_32f_I(1e-15f, copy, binsNeeded);
    ippsLn_32f_I(copy, binsNeeded);
  }
  Interpolate(output, linear);
  Reduce(spectrum, output, useMax);
}

void NSpectrumMapper::Interpolate(float* output, bool linear) const {
  const float* copy = spectrumCopy.Items();
  const int32_t b = binsNeeded;
  for (int32_t v = 0; v < interpolatedCount; ++v) {
    const float x = positions[v];
    const int32_t d = static_cast<int32_t>(x);
    const float f = x - d;
    const float e = copy[d];
    const float fNext = copy[d + 1];
    float g = fNext - e;
    // The curve also needs copy[d - 1] and copy[d + 2], hence the bounds. With h = 0, e = 1, fNext
    // = 0, i = 0 and f = 0.5 it gives 0.5625, where the straight line gives 0.5.
    if (d >= 1 && d < b - 2) {
      const float h = copy[d - 1];
      const float i = copy[d + 2];
      const bool peakAtE = e > h && e > fNext;
      const bool peakAtF = e < fNext && fNext > i;
      // Cubic (Catmull-Rom) next to a peak, so peaks are drawn smoothly.
      if (peakAtE || peakAtF)
        g = (fNext - h) / 2 + f * ((f * (i + 3 * (e - fNext) - h) - 5 * e - i) / 2 + h + 2 * fNext);
    }
    output[v] = e + f * g;
  }
  if (!linear && interpolatedCount > 0) ippsExp_32f_I(output, interpolatedCount);
}

void NSpectrumMapper::Reduce(const float* spectrum, float* output, bool useMax) const {
  for (int32_t v = interpolatedCount; v < pointCount; ++v) {
    // The group runs from the previous point's bin up to, but without, this point's: positions
    // 10.4 and 13.7 take bins 10, 11 and 12, and the next group starts at 13.
    const int32_t first = static_cast<int32_t>(positions[v - 1]);
    const int32_t end = static_cast<int32_t>(positions[v]);
    if (end <= first) {
      // Points held below the Nyquist frequency: this one and all later are 0.
      ippsZero_32f(output + v, pointCount - v);
      return;
    }
    if (useMax) {
      ippsMax_32f(spectrum + first, end - first, output + v);
    } else {
      float sum = 0;
      ippsSum_32f(spectrum + first, end - first, &sum, ippAlgHintAccurate);
      output[v] = sum / static_cast<float>(end - first);
    }
  }
}

void NSpectrumMapper::Free() {
  mMaps = false;
  frequencies.Free();
  work.Free();
  positions.Free();
  spectrumCopy.Free();
}
