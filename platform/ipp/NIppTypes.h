#pragma once
// The scalar types and status codes of the vector-library stand-in.

#include <cstdint>

using Ipp8u = uint8_t;
using Ipp32s = int32_t;
using Ipp32f = float;
using Ipp64f = double;

struct Ipp32fc {
  Ipp32f re;
  Ipp32f im;
};

// Every operation reports one of these; on an error nothing is written.
enum IppStatus : int32_t {
  ippStsNoErr = 0,
  ippStsSizeErr = -6,      // a length below 1 (below 3 for the window multipliers)
  ippStsNullPtrErr = -8,   // a null pointer argument
  ippStsStepErr = -14,     // an image row step shorter than a row
  ippStsFftOrderErr = -15, // an FFT order out of range
  ippStsFftFlagErr = -16,  // an unknown FFT scaling flag
  ippStsFftPlanErr = -17,  // the FFT library made no plan
};

// The summation hint; every sum of the stand-in accumulates in double.
enum IppHintAlgorithm : int32_t { ippAlgHintNone = 0, ippAlgHintFast = 1, ippAlgHintAccurate = 2 };

// The size of an image region in pixels.
struct IppiSize {
  int width;
  int height;
};
