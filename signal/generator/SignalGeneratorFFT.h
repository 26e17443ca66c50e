#pragma once
// The signal generators' shared 8192-point real FFT (the inverse divided by
// 8192). Each use leases a transform of its own from a process-wide pool:
// the last one returned, or a new one when none is free, so once a use has
// run on every thread at a time the pool allocates nothing. The pool lock is
// held only to unlink or link one transform; transforms run without it.
// Every transform made stays in the pool until the process ends.

#include <cstdint>

class NFFT;

inline constexpr int32_t kSignalGeneratorFFTSize = 8192;

class SignalGeneratorFFT {
public:
  // Raises std::bad_alloc when a new transform cannot be had.
  SignalGeneratorFFT();
  ~SignalGeneratorFFT();
  SignalGeneratorFFT(const SignalGeneratorFFT&) = delete;
  SignalGeneratorFFT& operator=(const SignalGeneratorFFT&) = delete;

  const NFFT& Transform() const;

  struct Instance;

private:
  Instance* mInstance;
};
