#pragma once
// One analyser of a tuner: the overlapped transform whose spectra the tuner's
// pitch engine takes through its hooks, the engine's callbacks bound to it,
// and the lock that keeps the GUI's reading of its results apart from the
// feed.
//
// Threads: Feed on the audio thread, which only tries the lock; the GUI
// thread holds the lock while it resizes the analysis or changes what the
// engine reads on the feeding thread.

#include <cstdint>

#include "core/threads/NCriticalSection.h"
#include "core/events/NEvent.h"
#include "dsp/spectral/NFFTAnalyzer.h"

// What a tuner engine takes of its analyser: each raw frame and each packed
// spectrum of n samples. Called where the analyser is fed, under its lock;
// allocates nothing and raises nothing.
class NTunerEngine {
public:
  virtual void OnTunerFrame(int32_t n, const float* frame) { (void)n, (void)frame; }
  virtual void OnTunerSpectrum(int32_t n, const float* spectrum) = 0;

protected:
  ~NTunerEngine() = default;
};

class NTunerAnalyzer : public NFFTAnalyzer, public NEventTarget {
public:
  NTunerAnalyzer() = default;
  // Unhooks the callbacks before the lock and the buffers go.
  ~NTunerAnalyzer() override;

  NCriticalSection& GetLock() { return mLock; }
  // Takes count samples unless the lock is busy; false when the block was
  // skipped. Allocates nothing; an exception of a hook ends the call.
  bool Feed(const float* samples, int32_t count) noexcept;

  // The engine the hooks go to; null for none. Set before the analyser is
  // fed, or under its lock.
  void SetEngine(NTunerEngine* engine) { mEngine = engine; }
  NTunerEngine* GetEngine() const { return mEngine; }

  void OnFrame(int32_t n, float* frame) override;
  void OnSpectrum(int32_t n, float* spectrum) override;

private:
  NCriticalSection mLock;
  NTunerEngine* mEngine = nullptr;
};
