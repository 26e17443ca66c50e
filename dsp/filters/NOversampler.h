#pragma once
// Runs processing at an integer multiple of the host rate: Upsample
// zero-stuffs and filters each input block, the owner processes the longer
// blocks, and Downsample filters and decimates them back. The filter is
// either the linear-phase FIR of NResampler (used to interpolate and to
// decimate, its delay reported as latency) or a 20th-order Butterworth
// low-pass of ten biquads. Setup and ResetChannel run under the owner's
// exclusive lock; Upsample, PrepareOutput and Downsample on the audio thread.

#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/filters/NResampler.h"
#include "dsp/kernels/filter/NBiquadFilter.h"

class NOversampler : public NResampler {
public:
  static constexpr int32_t kSectionCount = 10;

  // One processed channel's filter states and oversampled blocks.
  struct ChannelState {
    NResampler::ChannelState up;
    NResampler::ChannelState down;
    NBiquadState iirUp[kSectionCount] = {};
    NBiquadState iirDown[kSectionCount] = {};
    // The blocks only grow (to the longest block seen), so blocks of varying
    // size never reallocate on the audio thread; length is the current one.
    NAlignedArray<float> input;  // length samples of the current block
    NAlignedArray<float> output; // length samples the processing writes
    int32_t length = 0;          // n x factor; 0 when a block could not grow
  };

  NOversampler();

  // Returns false and keeps the filters for a rate that is not positive and
  // finite, and when rate (within 1e-10), factor and mode are unchanged; a
  // factor below 1 counts as 1.
  bool Setup(double rate, int32_t newFactor, bool newLinearPhase);
  // Designs the filters for the stored rate and factor; nothing below 2.
  void UpdateFilters();
  // Clears the channel's filter history, keeping its storage.
  void ResetChannel(ChannelState& state) const;
  // Sizes the channel's blocks and filter queues for blocks of up to n
  // samples, so that processing them allocates nothing. Under the owner's
  // exclusive lock; may raise std::bad_alloc.
  void ReserveChannel(ChannelState& state, int32_t n) const;
  // Samples at the base rate.
  int32_t GetLatency() const;
  int32_t GetTailLength() const;

  // The channel's oversampled input of n x factor samples; a null input gives
  // silence without advancing the interpolation filter.
  void Upsample(ChannelState& state, const float* input, int32_t n) noexcept;
  // Sets the oversampled output to n x factor zeros (the length stays 0 when
  // the block could not grow).
  void PrepareOutput(ChannelState& state, int32_t n) noexcept;
  // Filters the oversampled output in place and writes n decimated samples
  // (zeros when the block could not grow).
  void Downsample(ChannelState& state, float* output, int32_t n) noexcept;

  NBiquadFilter sections[kSectionCount];
  int32_t sectionCount = kSectionCount;
  double baseRate = 0; // Hz
  int32_t factor = 1;
  bool linearPhase = true;

private:
  void DesignLinearPhase();
  void DesignIir();
  // Sets the block length to m = n x factor (0 for n below 1), growing both
  // arrays when m exceeds them; a growth that fails, or an m beyond the int32
  // range, sets 0. Returns the length.
  static int32_t SizeBlocks(ChannelState& state, int32_t n, int32_t factor) noexcept;
  void Filter(NResampler::ChannelState& fir, NBiquadState* iir, float* block, int32_t m) noexcept;
};
