#pragma once
// The display side of one analysis set-up: the maps from an FFT's bins onto
// the 1024 display points (one for the full spectrum, one per resolution
// level) and the work buffers that turn averaged spectra into a display
// curve. Built off the audio thread with the set-up it belongs to; rendering
// runs on the display thread and allocates, locks and throws nothing.

#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/spectral/NSpectrumMapper.h"
#include "multiband/analyzer/NAnalyzerSizing.h"

class NSpectrumAverager;

// Moves the power of harmonics of each bin back onto it: bin k takes the
// summed power around bins 2k and 3k, and by amount (0..1) everything else
// fades towards 0. The maximum stays where it was. copy: n scratch values.
// Sums past the end of p count the missing bins as 0.
void DeharmonizeSpectrum(float* p, int32_t n, double amount, float* copy);

class NSpectrumCore {
public:
  // Maps for an FFT of n at the analysis rate; with levels, also the five
  // level maps at the rate halved per level. Raises std::bad_alloc (the core
  // is then unusable and is thrown away with its set-up).
  void BuildMaps(int32_t n, double rate, bool levels);

  // The display curve (1024 values, linear power) from the averaging units of
  // one kind: units[level] for each of the five levels with levels, units[0]
  // alone without. logValues: the units hold natural logarithms. A missing
  // unit, or one of another bin count, gives a cleared curve; so do points
  // where nothing above the floor was measured (silence).
  void RenderSpectrum(const NSpectrumAverager* const* units, bool levels, bool logValues,
                      float* output, double deharmonize);

  int32_t GetBinCount() const { return mBins; }
  bool HasLevels() const { return mLevels; }
  const NSpectrumMapper& GetMap() const { return mMap; }
  const NSpectrumMapper& GetLevelMap(int32_t level) const { return mLevelMaps[level]; }

private:
  bool Fits(const NSpectrumAverager* unit) const;
  // The unit's result in the work buffer, linear, deharmonized.
  void LoadSpectrum(const NSpectrumAverager& unit, bool logValues, double deharmonize);
  void AddLevel(int32_t level, float* output);
  void RenderNothing();
  void ClearNothing(float* output) const noexcept;

  int32_t mBins = 0; // n / 2
  bool mLevels = false;
  NSpectrumMapper mMap;
  NSpectrumMapper mLevelMaps[kAnalyzerLevels];
  // n / 2 values and two zeros: the maps read one bin beyond the spectrum.
  NAlignedArray<float> mWork;
  NAlignedArray<float> mCopy; // the deharmonizer's
  NAlignedArray<float> mLevelCurve;
  NAlignedArray<float> mNothing; // the render of a spectrum at the floor
};
