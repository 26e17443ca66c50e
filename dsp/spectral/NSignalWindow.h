#pragma once
// One analysis window of N float values and its two sums. Built at set-up
// time; reading the values is free on any thread.

#include <cstdint>

#include "core/containers/NArray.h"

enum SignalWindowType : int32_t {
  kWindowRectangular = 0,
  kWindowHamming = 1,
  kWindowHann = 2,
  kWindowBlackman = 3,
  kWindowCosine = 4,
  kWindowLanczos = 5,
  kWindowBartlett = 6,
  kWindowGauss = 7,
  kWindowKaiser = 8,
};

// The modified Bessel function of the first kind of order 0 (at most 25 terms
// of its series).
double BesselI0(double x);

class NSignalWindow {
public:
  NSignalWindow(int32_t type, int32_t length, double kaiserAttenuation);

  // Rebuilds only when N or the type differ (the complementary flag is not
  // compared).
  void Set(int32_t n, int32_t type, bool complementary);
  // Always rebuilds. A type outside 0..8 with N >= 1 raises NException
  // "Unknown signal window type." before anything changes. Complementary
  // makes w[i] = 1 - w[i + N/2] in the first half, so a Hann window sums to a
  // constant under overlap-add with a hop dividing N/2.
  void Create(int32_t n, int32_t type, bool complementary);

  const float* Values() const { return data.Items(); }

  NArray<float, 0, NAlignedHeap> data;
  int32_t type;
  int32_t length;
  float sum = 0;            // sum of w[i] after the last build
  float sumSquares = 0;     // sum of w[i]^2 after the last build
  double kaiserAttenuation; // dB, for the Kaiser type

private:
  void Compute();
  void MakeComplementary();
};
