#pragma once
// The filter record the section and cascade kernels run: one second-order
// section (biquad) or first-order recursion, its block matrix for the
// four-samples-per-step kernels, and the merged fourth-order section it forms
// with the next filter of a cascade.
//
// y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] + a1 y[n-1] + a2 y[n-2]
// (feedback coefficients carry a plus sign).
//
// Kernel sources include this header; everything they call of it is out of
// line (NBiquadFilter.cpp), so no instruction-set build emits its code.

#include <cstdint>
#include <mutex>

// The state of one section between blocks: y[n-1], x[n-1], y[n-2], x[n-2].
// Zero-filled is silence (value-initialise it: NBiquadState s{}). Owned by the
// caller, one per section and channel. Trivial, so kernels emit no constructor.
struct NBiquadState {
  double v[4];
};

// The state of one fourth-order section: x[n-1..n-4], then y[n-1..n-4].
struct NIir4State {
  double v[8];
};

// Two biquads multiplied into one fourth-order section, owned by the first
// filter of the pair.
struct NIir4Section {
  double f0 = 0, f1 = 0, f2 = 0, f3 = 0, f4 = 0; // feed-forward of x[n] .. x[n-4]
  double d1 = 0, d2 = 0, d3 = 0, d4 = 0;         // feedback of y[n-1] .. y[n-4]
  bool dirty = false;     // set by the merge, cleared when the matrix is rebuilt
  bool hasMatrix = false; // the matrix below has been built once
  // 12 rows of 4 lanes: the outputs y[n..n+3] for a unit input in the row's
  // place (x[n-1..n-4], x[n..n+3], y[n-1..n-4]).
  alignas(32) double matrix[48] = {};
  // Serialises the dirty check and matrix rebuild of the matrix kernels.
  std::mutex lock;

  // Out of line, so the kernels never emit the library's lock code.
  void Lock();
  void Unlock();
};

class NBiquadFilter {
public:
  double gainDb = 0;     // dB, second-order types
  double frequency = 0;  // Hz
  double sampleRate = 0; // Hz
  double q = 0;
  double b0 = 0;
  double a1 = 0;
  double b1 = 0;
  double a2 = 0;
  double b2 = 0;
  bool dirty = false;     // the coefficients changed since the matrix was built
  bool pairFlag = false;  // first filter of a cascade: its pairs may run merged
  int32_t type = 0;       // a BiquadType
  double cosW = 0;        // cos(w) of the last second-order design
  double alpha = 0;       // sin(w) / (2 q) of the last second-order design
  double w = 0;           // 2 pi frequency / sampleRate
  bool hasMatrix = false; // the matrix below has been built once
  // 6 rows of 4 lanes: y[n..n+3] for a unit y[n-2], y[n-1], u0 .. u3, where
  // u_k = b0 x[n+k] + b1 x[n+k-1] + b2 x[n+k-2]. Kept inside the filter, so a
  // copied or moved filter reads its own.
  alignas(32) double matrix[24] = {};
  // The merged section of this filter and the next one; created by the first
  // PreparePair, owned by this filter, never shared by a copy.
  NIir4Section* section = nullptr;

  NBiquadFilter() = default;
  // A copy has the coefficients and no section, and is dirty; a move takes the
  // section along.
  NBiquadFilter(const NBiquadFilter& other);
  NBiquadFilter(NBiquadFilter&& other) noexcept;
  NBiquadFilter& operator=(const NBiquadFilter& other);
  NBiquadFilter& operator=(NBiquadFilter&& other) noexcept;
  ~NBiquadFilter();

  // The merged fourth-order section of this filter and `second`, re-merged
  // when either was redesigned. Its first call creates the section (the only
  // allocation) and zeroes both states; a null state is skipped.
  NIir4Section* PreparePair(NBiquadFilter* second, NBiquadState* firstState,
                            NBiquadState* secondState);

  // Designs the coefficients (dsp/filters/NBiquadDesign.cpp). Raises NException for a
  // type outside BiquadType. Set-up only.
  void Setup(int32_t filterType, double gain, double frequencyHz, double rate, double quality);
  // The second-order types from the stored type, cosW, alpha, w and q, with A
  // the amplitude factor 10^(gainDb / 40). Only Setup calls it.
  void Design(double amplitude);

private:
  void CopyCoefficients(const NBiquadFilter& other);
  void TakeFrom(NBiquadFilter& other);
  void ReleaseSection();
};
