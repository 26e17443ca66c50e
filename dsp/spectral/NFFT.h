#pragma once
// The system's real FFT: a power-of-two transform of float frames into the
// packed spectrum [Re 0, Re N/2, Re 1, Im 1, ..., Re N/2-1, Im N/2-1] and back.
// The forward transform is unscaled; the inverse divides by N when
// normalizeInverse is set at the time it runs. SetSize plans and allocates
// (set-up time only); Forward and Inverse allocate, lock and throw nothing, so
// they may run on the audio thread. One thread uses an NFFT at a time.
//
// Every transform of one size shares one plan of the FFT engine: the first
// SetSize to a size makes it, the last transform of that size gives it back.
// Making a plan allocates inside the engine, and an out-of-memory there ends
// the process (the engine has no way to report it). Every other block SetSize
// needs is the framework's own: when one cannot be had, SetSize raises
// std::bad_alloc and the transform stays as it was.

#include <cstdint>

struct IppsFFTSpec_R_32f;

class NFFT {
public:
  NFFT() = default;
  // A copy makes a transform of its own of the same size and scaling.
  NFFT(const NFFT& other);
  NFFT& operator=(const NFFT& other);
  ~NFFT();

  // N = 0 releases the transform; other N must be a power of two from 2, else
  // NException "Invalid FFT size." (code 2) and nothing changes. The current N
  // keeps the transform as it is.
  void SetSize(int32_t n);
  // Raises SetSize's NException unless n is 0 or a power of two from 2.
  static void CheckSize(int32_t n);
  // Exchanges the transforms (size, order, plan and work memory); the scaling
  // settings stay with each object. For owners that build a new transform
  // beside the one in use and take it only when the rest of a set-up exists.
  void SwapTransforms(NFFT& other) noexcept;

  // In place on `size` floats; nothing while no size is set.
  void Forward(float* data) const;
  void Inverse(float* data) const;

  int32_t size = 0;
  int32_t order = 0;            // floor(log2 N)
  bool normalizeInverse = true; // the inverse divides by N
  float scale = 1.0f;           // a gain an owner applies after the inverse

private:
  void Release() noexcept;

  uint8_t* mWorkBuffer = nullptr;
  const IppsFFTSpec_R_32f* mSpecification = nullptr; // shared by the transforms of this size
  int32_t mPlanOrder = 0;                            // the order of the plan held
};

// x *= h over two packed real spectra of n floats (DC and Nyquist real):
// the spectrum of a circular convolution.
void MultiplyPackedSpectrum(float* x, const float* h, int32_t n);
