#pragma once
// The static waveshaper of the saturation family: every sample goes through
// one of nine odd curves (ShaperType) with an optional linear knee, folding
// beyond full scale for the folder types, an optional anti-aliased form
// (first-order antiderivative, in double), a dry/wet mix and an added
// even-harmonic term. Whole blocks run through the SIMD kernel that SetShape
// takes from slot ShaperSelect; the per-sample function serves gliding
// parameters and the curve display and computes the same values to a few
// units in the last place. The output is normalised: full scale in gives
// full scale out.
//
// One thread uses a shaper; only Type() and Amount() may be read from
// another. SetShape, Process, ProcessChannels and ProcessSample allocate,
// lock and throw nothing.

#include <atomic>
#include <cstdint>

#include "dsp/kernels/shaper/NShaperKernel.h"

// The global "SaturationAntialiasing" setting: the anti-aliased form is used
// only while it is on (the default). Any thread; relaxed.
bool SaturationAntialiasing();
void SetSaturationAntialiasing(bool on);

class NShaper : public NShaperRecord {
public:
  // (shaper, channel state, sample) -> the shaped and mixed sample.
  using SampleFunction = float (*)(const NShaper& shaper, NShaperState& state, float x);

  // Soft 1 without knee and without anti-aliasing, mix 1, no even harmonics.
  NShaper();
  NShaper(const NShaper&) = delete;
  NShaper& operator=(const NShaper&) = delete;

  // type: a ShaperType (outside 0..8 passes samples through); amount: the
  // knee in [0, 1), magnitudes below it pass linearly; allowAntiAlias: the
  // caller's permission for the anti-aliased form. Returns at once when type,
  // form and amount (within 1e-10 after narrowing) are unchanged, so it may
  // be called every block. The channel states are kept across any change.
  void SetShape(int32_t type, double amount, bool allowAntiAlias);

  // One channel with the mix gliding by mixStep per sample (per-sample
  // function) or, when |mixStep| < 1e-10, held at mixStart (block kernel).
  // in may be out. count <= 0 does nothing.
  void Process(NShaperState* state, const float* in, float* out, int32_t count, double mixStart,
               double mixStep);

  // channels blocks, each with its own state; out[c] may be in[c]. Without
  // interpolate: mix and even-harmonic amount set once, the input gain (a
  // ramp, a constant or a copy) applied into out, then the block kernel in
  // place. With interpolate: mix, even amount and gain ramp per sample from
  // their starts in every channel through the per-sample function.
  void ProcessChannels(NShaperState* states, const float* const* in, float* const* out,
                       int32_t count, int32_t channels, bool interpolate, double mixStart,
                       double mixStep, double gainStart, double gainStep, double evenStart,
                       double evenStep);

  // The per-sample function of the installed shape, for one sample.
  float ProcessSample(NShaperState& state, float x) const { return mSample(*this, state, x); }

  ShaperKernel Kernel() const { return mKernel; }

  // The type and amount of the last change, for a reader on another thread.
  int32_t Type() const { return mPublishedType.load(std::memory_order_relaxed); }
  float Amount() const { return mPublishedAmount.load(std::memory_order_relaxed); }

private:
  void InstallShape(bool knee);

  ShaperKernel mKernel = nullptr;
  SampleFunction mSample = nullptr;
  std::atomic<int32_t> mPublishedType{-1};
  std::atomic<float> mPublishedAmount{0.0f};
};
