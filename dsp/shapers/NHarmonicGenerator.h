#pragma once
// Adds harmonics 2 to 5 of a signal by Chebyshev polynomials: a full-scale
// sine through T_k comes out as its k-th harmonic. The owner fills the drive
// and the amounts before each block. Even harmonics enter as T_k(x) - T_k(0),
// so silence stays silent. Audio thread: allocates nothing; works in chunks of
// at most 1024 samples on the stack.

#include <cstdint>

class NHarmonicGenerator {
public:
  // In place on n samples.
  void Process(float* buffer, int32_t n) const;

  double drive = 1;                    // linear input gain
  double amounts[5] = {1, 0, 0, 0, 0}; // c1 (the fundamental) to c5

private:
  void ProcessChunk(float* buffer, int32_t n, int32_t highest) const;
};
