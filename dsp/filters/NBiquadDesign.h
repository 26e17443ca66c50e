#pragma once
// The filter types NBiquadFilter::Setup designs, and the section Q values of
// Butterworth cascades.

#include <cstdint>

#include "dsp/kernels/filter/NBiquadFilter.h"

// Setup takes the value as an int32_t (a stored type may be any number).
enum class BiquadType : int32_t {
  Peak = 0,
  PeakNyquist = 1, // peak matched to the analogue response up to Nyquist
  LowShelf = 2,
  HighShelf = 3,
  LowPass = 4,
  HighPass = 5,
  OnePoleLowPass = 6,
  OnePoleHighPass = 7,
  BandPass = 8, // 0 dB at the centre
  Notch = 9,
  AllPass = 10,
  OnePoleAllPass = 11,
  OnePoleLowPassZero = 12,  // unity gain at 0 Hz
  OnePoleHighPassZero = 13, // one minus type 12
  BilinearLowPass = 14,
  BilinearHighPass = 15, // one minus type 14
};

// A Butterworth low-pass or high-pass of order 2 m: m sections of type 4 or 5
// at one frequency with these Q values, in this order.
struct ButterworthSectionSet {
  int32_t count; // m
  double q[10];  // the first m are used
};
// Index m - 1 for m = 1 .. 10 sections.
extern const ButterworthSectionSet ButterworthSections[10];

// The two sections of the BS.1770 K-weighting prefilter at `rate` Hz: a
// +4 dB treble shelf, then a bass high-pass scaled to unit gain above it.
void SetupKWeighting(NBiquadFilter* sections, double rate);

// Lets a cascade of `count` sections run its adjacent pairs merged where the
// merged form keeps the output within 1e-5 of its peak (not for poles close to
// z = 1, as low corners at high rates have), and then makes the merged sections
// now, so the audio thread does not allocate them. Call it after every design.
void PrepareCascadePairs(NBiquadFilter* sections, int32_t count);
