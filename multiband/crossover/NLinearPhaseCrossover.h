#pragma once
// The FIR crossover of the frequency types: one K-tap kernel per band, every
// kernel centred at tap K/2 and prepared for FFT convolution (N = 2K), so
// the bands are aligned and add up to the input delayed by K/2 taps. Design
// off the audio thread; the band split reads the kernel spectra.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filters/NResampler.h"
#include "dsp/spectral/NFFT.h"

class NIIRCrossover;

class NLinearPhaseCrossover {
public:
  // Windowed-sinc bands for n bands split at f[0 .. n-2] Hz at rate sr with
  // K taps: band 0 the low-pass of split point 0, band i the low-pass of split
  // point i minus that of split point i - 1, the top band the complement of
  // the last low-pass. Hybrid shortens each split point's design to about
  // 12.5 periods of its frequency.
  void Design(int32_t n, const double* f, double sr, int32_t k, bool hybrid);
  // Zero-phase bands with the magnitudes of the analog design's band chains,
  // each bin's magnitudes scaled to add up to 1. K is a power of two from 2,
  // else NException "Invalid FFT size.".
  void DesignFromIIR(int32_t n, NIIRCrossover& design, int32_t k);

  int32_t bandCount = 0;
  std::vector<std::unique_ptr<NResampler>> kernels; // one per band

private:
  void ResizeKernels(int32_t n);

  NFFT mTransform; // the magnitude design's transform of K
};
