#pragma once
// The static transfer curve of the dynamics: thresholds with ratios, knees
// and ranges turned into an envelope that maps an input level to an output
// level, both linear. Worked out on a decibel scale from -140 dB to a top
// level as a chain of straight pieces; knees become the points' smoothing.
// Up to six thresholds it takes no heap block beyond the envelope's points,
// so an envelope with reserved points is refilled without allocating.

#include <cstdint>

#include "signal/envelope/NEnvelope.h"

struct TransferSegment {
  double threshold; // linear level; below 1e-7 (-140 dB) counts as 1e-7
  double ratio;     // 20 (within 1e-10) is infinite
  double knee;      // the smoothing of the points this threshold makes
  double range;     // dB the action reaches from the threshold; 96 is unlimited
  bool compress;    // above the threshold, else expand below it
};

// The lowest output, reached below level.
struct TransferFloor {
  double level; // linear; below 1e-7 counts as 1e-7
  double knee;
  double range;      // dB below level where the floor is reached
  double floorLevel; // linear; 1e-40 or less counts as 1e-40
};

// Appends the curve's points to envelope (passed empty), sorted and without
// duplicates, the first and last fixed in x; top in dB; extend continues the
// last piece to 64 dB. Returns the lowest threshold (as counted), 1.7e308
// for no segment.
double BuildTransferCurve(const TransferSegment* segments, int32_t count,
                          const TransferFloor* floor, NEnvelope& envelope, double top, bool extend);
