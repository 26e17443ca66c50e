#pragma once
// The per-band weights of the stereo-position and mid/side crossovers: band
// i takes A[i] of one channel (left or mid) and B[i] of the other. Computed
// off the audio thread; the previous weights and ramp flags let the band
// split move from the old weights to the new ones over a block.

#include <cstdint>
#include <vector>

struct NBandWeight {
  bool ramp = false;
  double a = 0;
  double b = 0;
  double previousA = 0;
  double previousB = 0;
};

class NBandWeights {
public:
  // Weights for n bands from the split positions x[0 .. n-2] (0 .. 1): A
  // falls and B rises with the position, each family scaled to sum to 1
  // ("Panorama") or 0.5 (mid/side). Answers band 0's entry, B weights in
  // each entry's b.
  const NBandWeight* Compute(int32_t n, const double* x, bool midSide);
  // Forgets the band count and every ramp, so the next Compute starts afresh.
  void Reset();

  int32_t bandCount = 0;
  bool midSide = false;
  std::vector<NBandWeight> bands;
};
