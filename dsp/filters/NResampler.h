#pragma once
// A linear-phase FIR filter applied by FFT fast convolution: each block of
// N/2 input samples is transformed, multiplied by the filter's spectrum and
// overlap-added, so one stage delays by N/2 + (L - 1)/2 samples for a
// symmetric filter of L taps. The design runs at set-up time; Process runs on
// the audio thread and allocates only while its queues grow to a new block
// length.

#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/buffers/NSampleFifo.h"
#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NSignalWindow.h"

class NResampler {
public:
  // The convolution state of one filtered channel, owned by the caller.
  struct ChannelState {
    NSampleFifo input;            // samples waiting for a full block of N/2
    NSampleFifo output;           // filtered samples waiting to be read
    NAlignedArray<float> overlap; // the second half of the previous block's convolution
    bool reset = true;            // the next Process primes the output with N/2 zeros

    // Restarts the channel: queues emptied (storage kept), overlap zeroed.
    void Reset();
  };

  NResampler() = default;
  NResampler(const NResampler&) = default;
  NResampler& operator=(const NResampler&) = default;
  ~NResampler() { Free(); }

  // A windowed-sinc low-pass of `length` taps made odd, cut-off fc at rate fs
  // (Hz). A positive transition width (Hz) shortens the design to about 12.5
  // periods of it; the taps beyond the design length are zero. Windowing
  // multiplies the designed taps by a Kaiser window.
  void DesignLowPass(double fc, double fs, int32_t length, double transitionWidth, bool windowing);
  // Multiplies the design-length taps, centred in the array, by the Kaiser
  // window of the design length (rebuilt only when that length changes).
  void ApplyWindow();
  // The complement of a low-pass: the designed taps negated, plus 1 at the
  // array's centre sample (count / 2).
  void Invert();
  // Resizes the tap array to count taps; added taps are zero.
  void SetLength(int32_t count);
  // N = 2L - 2 rounded up to a power of two (at least 2), and the spectrum of
  // the zero-padded coefficients divided by N; the transform's inverse is
  // then left unscaled.
  void PrepareSpectrum();

  // Filters n samples; src and dst may be the same buffer. Without a spectrum
  // src is copied to dst. An allocation failure gives silence.
  void Process(ChannelState& state, const float* src, float* dst, int32_t n) noexcept;

  // Releases every array and the transform, leaving all counts 0.
  void Free();

  NAlignedArray<float> coefficients; // L taps, symmetric about (L - 1)/2
  NAlignedArray<float> auxiliary;    // copied along with the filter by its owners
  int32_t designLength = 0;          // taps the last design filled
  NSignalWindow window{kWindowHann, 0, 170.0};
  NAlignedArray<float> spectrum; // packed real spectrum of N values, over N
  // The work space of one transform block of N values, made with the
  // spectrum, so filtering takes no memory. One thread filters at a time.
  NAlignedArray<float> workspace;
  int32_t fftSize = 0; // N
  NFFT transform;

private:
  void ConvolveBlock(ChannelState& state, const float* fresh, float* block) const;
  void ConvolveSamples(ChannelState& state, const float* src, int32_t n, float* block) const;
};
