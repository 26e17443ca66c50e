#pragma once
// One analyser of a tuner: the overlapped transform whose spectra the tuner's
// pitch engine takes through its hooks, the engine's callbacks bound to it,
// and the lock that keeps the GUI's reading of its results apart from the
// feed.
//
// Threads: Feed on the audio thread, which only tries the lock; the GUI
// thread holds the lock while it reads the results.

#include <cstdint>

#include "core/NCriticalSection.h"
#include "core/NEvent.h"
#include "dsp/spectral/NFFTAnalyzer.h"

class NTunerAnalyzer : public NFFTAnalyzer, public NEventTarget {
public:
  NTunerAnalyzer() = default;
  // Unhooks the callbacks before the lock and the buffers go.
  ~NTunerAnalyzer() override;

  NCriticalSection& GetLock() { return mLock; }
  // Takes count samples unless the lock is busy; false when the block was
  // skipped. Allocates nothing; an exception of a hook ends the call.
  bool Feed(const float* samples, int32_t count) noexcept;

private:
  NCriticalSection mLock;
};
