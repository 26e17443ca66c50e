#pragma once
// The system's real FFT: a power-of-two transform of float frames into the
// packed spectrum [Re 0, Re N/2, Re 1, Im 1, ..., Re N/2-1, Im N/2-1] and back.
// The forward transform is unscaled; the inverse divides by N when
// normalizeInverse is set at the time it runs. SetSize plans and allocates
// (set-up time only); Forward and Inverse allocate, lock and throw nothing, so
// they may run on the audio thread. One thread uses an NFFT at a time.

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

  // In place on `size` floats; nothing while no size is set.
  void Forward(float* data) const;
  void Inverse(float* data) const;

  int32_t size = 0;
  int32_t order = 0;            // floor(log2 N)
  bool normalizeInverse = true; // the inverse divides by N
  float scale = 1.0f;           // a gain an owner applies after the inverse

private:
  void Release();

  uint8_t* mWorkBuffer = nullptr;
  int32_t mWorkSize = 0; // bytes
  IppsFFTSpec_R_32f* mSpecification = nullptr;
  uint8_t* mSpecificationMemory = nullptr;
};
